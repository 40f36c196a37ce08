// Fairness of writers on one data file: N processes each run short read-modify-write transactions
// on one counter for S seconds, first on raw SQLite connections (BEGIN IMMEDIATE with a 10 s busy
// timeout, SQLite's own polling wait), then through the table driver (FILE_BEGIN). Reports per
// phase: commits, busy errors, the slowest and fastest worker's commits and their ratio, and the
// longest wait for the write lock. Usage: writers_bench [--writers N] [--seconds S] (default 32, 5;
// the full run is --seconds 40).
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "runtime/table/testing_tables.h"
#include "zov/driver.h"

namespace fs = std::filesystem;
using namespace zovtest;
using Clock = std::chrono::steady_clock;

namespace {

// Crosses the pipe from worker to parent as raw bytes, so it must stay trivially copyable. A
// string or pointer member would mean nothing in the other process.
struct Result {
  long commits = 0;
  long busy = 0;
  long other = 0;  // any other error
  double longest_wait_ms = 0;
};

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// One worker through the driver, until `end`.
Result driverWorker(const std::string &path, Clock::time_point end) {
  Result r;
  TestTable tt;
  tt.setPath(path);
  FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
  if (ERRCODE()) {
    std::fprintf(stderr, "open: %s\n", ERROR_TEXT());
    r.other++;
    return r;
  }
  // The clock is checked only between transactions, so one begun just before `end` still runs to
  // its commit and is counted.
  while (Clock::now() < end) {
    auto t0 = Clock::now();
    FILE_BEGIN(tt.t());
    // Taken before the error checks, so a wait that ends in a busy error counts towards the
    // longest wait too.
    r.longest_wait_ms = std::max(r.longest_wait_ms, msSince(t0));
    if (ERRCODE() == ZOV_EBUSY) {
      r.busy++;
      continue;
    }
    if (ERRCODE()) {
      std::fprintf(stderr, "begin: %s\n", ERROR_TEXT());
      r.other++;
      break;
    }
    // Record 1 is read after FILE_BEGIN, within the transaction, so the value that gets one added
    // is not stale.
    tt.set(1);
    FILE_GETfk(tt.t(), &tt.id_key);
    if (ERRCODE() == 0) {
      tt.setNumber(F_COUNT, tt.number(F_COUNT) + 1);
      FILE_PUTf(tt.t());
    }
    // Covers both calls above: when the get fails, the put is skipped and its error is the one
    // reported here.
    if (ERRCODE()) {
      std::fprintf(stderr, "update: %s\n", ERROR_TEXT());
      r.other++;
      FILE_ROLLBACK(tt.t());
      continue;
    }
    FILE_COMMIT(tt.t());
    if (ERRCODE()) {
      r.other++;
      continue;
    }
    r.commits++;
  }
  FILE_CLOSE(tt.t());
  return r;
}

// One worker on a raw SQLite connection as the driver used to write: BEGIN IMMEDIATE, a 10 s busy
// timeout, WAL and synchronous=FULL.
Result rawWorker(const std::string &file, Clock::time_point end) {
  Result r;
  sqlite3 *db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    r.other++;
    return r;
  }
  sqlite3_busy_timeout(db, 10000);
  // This setting belongs to the connection, so each worker makes it. WAL mode is stored in the
  // file, so setting it once in main is enough.
  sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  sqlite3_stmt *begin, *commit, *read, *write;
  sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
  sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
  sqlite3_prepare_v2(db, "SELECT n FROM counter WHERE id = 1", -1, &read, nullptr);
  sqlite3_prepare_v2(db, "UPDATE counter SET n = ?1 WHERE id = 1", -1, &write, nullptr);
  while (Clock::now() < end) {
    auto t0 = Clock::now();
    // With the busy timeout set, this step itself sleeps and retries, so SQLITE_BUSY comes back
    // only after SQLite gives up waiting.
    int rc = sqlite3_step(begin);
    sqlite3_reset(begin);
    r.longest_wait_ms = std::max(r.longest_wait_ms, msSince(t0));
    if (rc == SQLITE_BUSY) {
      r.busy++;
      continue;
    }
    if (rc != SQLITE_DONE) {
      r.other++;
      break;
    }
    sqlite3_step(read);
    int64_t n = sqlite3_column_int64(read, 0);
    // The reset ends the row, so the column has to be read before it.
    sqlite3_reset(read);
    sqlite3_bind_int64(write, 1, n + 1);
    sqlite3_step(write);
    sqlite3_reset(write);
    rc = sqlite3_step(commit);
    sqlite3_reset(commit);
    if (rc != SQLITE_DONE) {
      r.other++;
      // A COMMIT that fails can leave the transaction open, and the next BEGIN IMMEDIATE would
      // then be refused.
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      continue;
    }
    r.commits++;
  }
  // Statements go first, because sqlite3_close refuses to close a connection that still has
  // unfinalized ones.
  for (sqlite3_stmt *s : {begin, commit, read, write}) sqlite3_finalize(s);
  sqlite3_close(db);
  return r;
}

// Forks one process per writer and runs `work` in each. `work` must open its own database
// connection, since a SQLite connection may not be carried across a fork.
template <typename Work>
std::vector<Result> runWorkers(int writers, double seconds, Work work) {
  std::vector<std::pair<pid_t, int>> children;
  std::fflush(nullptr);
  // Every worker starts at the same moment and stops at the same moment.
  auto start = Clock::now() + std::chrono::milliseconds(300);
  auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (int w = 0; w < writers; ++w) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      std::this_thread::sleep_until(start);
      Result r = work(end);
      // A Result is far smaller than a pipe's buffer, so the child can write it and exit even
      // while the parent is still reading from another worker.
      ssize_t n = write(fds[1], &r, sizeof r);
      // _exit skips the exit handlers and static destructors inherited from the parent.
      _exit(n == sizeof r ? 0 : 1);
    }
    // With the parent's copy of the write end closed, a child that dies without writing gives end
    // of file below instead of a read that blocks forever.
    close(fds[1]);
    children.emplace_back(pid, fds[0]);
  }
  std::vector<Result> results;
  for (auto &[pid, fd] : children) {
    Result r;
    // A worker that delivers no full result counts as one other error with 0 commits, which also
    // pulls the slowest figure and the ratio to 0.
    if (read(fd, &r, sizeof r) != sizeof r) r.other++;
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    results.push_back(r);
  }
  return results;
}

void report(const char *what, const std::vector<Result> &rs, double seconds) {
  long total = 0, busy = 0, other = 0, lo = -1, hi = 0;
  double wait = 0;
  for (const Result &r : rs) {
    total += r.commits;
    busy += r.busy;
    other += r.other;
    // -1 marks that no worker has been seen yet, as 0 is a real count. Workers with 40 and 50
    // commits give lo 40, hi 50 and ratio 0.800.
    lo = lo < 0 ? r.commits : std::min(lo, r.commits);
    hi = std::max(hi, r.commits);
    wait = std::max(wait, r.longest_wait_ms);
  }
  std::printf("%-34s %8ld commits (%6.0f/s)  busy errors %4ld  other errors %ld\n", what, total, total / seconds, busy, other);
  std::printf("%-34s slowest worker %6ld, fastest %6ld, ratio %.3f;  longest wait %.1f ms\n", "", lo, hi,
              hi ? double(lo) / double(hi) : 0.0, wait);
}

}  // namespace

int main(int argc, char **argv) {
  int writers = 32;
  double seconds = 5;
  for (int i = 1; i < argc; ++i) {
    // An option given last without its value fails the `i + 1 < argc` test and ends in the usage
    // message.
    if (!std::strcmp(argv[i], "--writers") && i + 1 < argc) writers = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = std::atof(argv[++i]);
    else {
      std::fprintf(stderr, "usage: writers_bench [--writers N] [--seconds S]\n");
      return 2;
    }
  }
  fs::path dir = fs::temp_directory_path() / ("zov-writers-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::printf("%d writer processes, %.0f s each phase, one counter, one data file\n", writers, seconds);

  // Raw SQLite: a table of its own in a file of its own.
  const std::string raw = (dir / "RAW.DB").string();
  {
    // The block closes this connection before runWorkers forks, so no child inherits it.
    sqlite3 *db = nullptr;
    sqlite3_open(raw.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE counter(id INTEGER PRIMARY KEY, n INTEGER); INSERT INTO counter VALUES(1, 0);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  auto rawResults = runWorkers(writers, seconds, [&](Clock::time_point end) { return rawWorker(raw, end); });
  report("raw SQLite, busy timeout", rawResults, seconds);

  const std::string path = (dir / "SHARED.TPS").string() + "\\!COUNTERS";
  {
    TestTable tt;
    tt.setPath(path);
    FILE_CREATE(tt.t());
    FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
    // The workers look up this same id, 1, so the record must exist before they start.
    tt.set(1, "counter");
    FILE_ADD(tt.t());
    if (ERRCODE()) {
      std::fprintf(stderr, "setup: %s\n", ERROR_TEXT());
      return 1;
    }
  }
  auto driverResults = runWorkers(writers, seconds, [&](Clock::time_point end) { return driverWorker(path, end); });
  report("table driver, FILE_BEGIN", driverResults, seconds);
  {
    TestTable tt;
    tt.setPath(path);
    FILE_SHARE(tt.t(), 0x40);
    tt.set(1);
    FILE_GETfk(tt.t(), &tt.id_key);
    // Each counted commit added one to the record, so printing the stored counter beside the total
    // lets a reader spot lost updates. The exit status does not depend on it.
    long total = 0;
    for (const Result &r : driverResults) total += r.commits;
    std::printf("%-34s counter %d after %ld commits\n", "", tt.number(F_COUNT), total);
  }
  fs::remove_all(dir);
  return 0;
}
