// Several processes on one data file through the table driver: eight processes increment one
// counter inside FILE_BEGIN/FILE_COMMIT and no increment is lost; a writer killed with SIGKILL in
// the middle of its commits loses nothing it committed and leaves a sound data file; writers take
// turns, and a wait past the bound is the busy error.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/table/testing_engines.h"
#include "runtime/table/testing_tables.h"
#include "zov/driver.h"

namespace fs = std::filesystem;
using namespace zovtest;

namespace {

class SharedFile : public ::testing::TestWithParam<EngineCase> {
 protected:
  void SetUp() override {
    dir_ = freshTestFolder("driver");
    path_ = GetParam().data_file(dir_, "SHARED.TPS") + "\\!COUNTERS";
    TestTable tt;  // the shared table, created empty and closed before any test forks
    tt.setPath(path_);
    FILE_CREATE(tt.t());
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  }

  // Opens the shared table in `tt`; false with a message on stderr when that fails.
  bool open(TestTable &tt) {
    tt.setPath(path_);
    FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
    if (ERRCODE() == 0) return true;
    std::fprintf(stderr, "open: %d %s\n", ERRCODE(), ERROR_TEXT());
    return false;
  }

  // Runs `body` in a child process; the child exits with body's result and never returns here.
  template <typename Body>
  pid_t spawn(Body body) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    return pid;
  }

  fs::path dir_;
  std::string path_;
};

// Read-modify-write of one LONG field in eight processes at once: the total is exact.
TEST_P(SharedFile, ConcurrentIncrementsInsideTransactionsAreNeverLost) {
  constexpr int kProcesses = 8, kRounds = 500;
  {
    TestTable tt;
    ASSERT_TRUE(open(tt));
    tt.set(1, "counter");
    FILE_ADD(tt.t());
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  }  // closed: no connection crosses the fork

  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    children.push_back(spawn([&] {
      TestTable tt;
      if (!open(tt)) return 2;
      for (int i = 0; i < kRounds; ++i) {
        FILE_BEGIN(tt.t());
        if (ERRCODE()) return std::fprintf(stderr, "begin: %s\n", ERROR_TEXT()), 3;
        tt.set(1);
        FILE_GETfk(tt.t(), &tt.id_key);
        if (ERRCODE()) return std::fprintf(stderr, "get: %s\n", ERROR_TEXT()), 4;
        tt.setNumber(F_COUNT, tt.number(F_COUNT) + 1);
        FILE_PUTf(tt.t());
        if (ERRCODE()) return std::fprintf(stderr, "put: %s\n", ERROR_TEXT()), 5;
        FILE_COMMIT(tt.t());
        if (ERRCODE()) return std::fprintf(stderr, "commit: %s\n", ERROR_TEXT()), 6;
      }
      FILE_CLOSE(tt.t());
      return 0;
    }));
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  }
  TestTable tt;
  ASSERT_TRUE(open(tt));
  tt.set(1);
  FILE_GETfk(tt.t(), &tt.id_key);
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  EXPECT_EQ(tt.number(F_COUNT), kProcesses * kRounds);
}

// A writer adds records, single ones and groups of five in one transaction, and reports each
// commit through a pipe; it is killed with SIGKILL mid-stream. Every reported commit is there,
// no group is there in part, and SQLite's integrity check passes.
TEST_P(SharedFile, WriterKilledMidStreamLosesNothingCommitted) {
  constexpr int kGroup = 5;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t writer = spawn([&] {
    close(fds[0]);
    TestTable tt;
    if (!open(tt)) return 2;
    for (int32_t id = 1;; id += kGroup) {
      bool group = (id / kGroup) % 2 == 1;
      if (group) FILE_BEGIN(tt.t());
      for (int32_t i = id; i < id + kGroup; ++i) {
        tt.set(i, "rec", 0, i, i);
        FILE_ADD(tt.t());
        if (ERRCODE()) return std::fprintf(stderr, "add: %s\n", ERROR_TEXT()), 3;
        if (!group && write(fds[1], &i, sizeof i) != sizeof i) return 4;
      }
      if (group) {
        FILE_COMMIT(tt.t());
        if (ERRCODE()) return std::fprintf(stderr, "commit: %s\n", ERROR_TEXT()), 5;
        int32_t last = id + kGroup - 1;
        if (write(fds[1], &last, sizeof last) != sizeof last) return 4;
      }
    }
  });
  close(fds[1]);
  // Let it commit a few hundred records, then kill it without warning.
  int32_t reported = 0, id = 0;
  int reports = 0;
  while (reports < 300 && read(fds[0], &id, sizeof id) == sizeof id) {
    reported = id;
    ++reports;
  }
  ASSERT_EQ(kill(writer, SIGKILL), 0);
  while (read(fds[0], &id, sizeof id) == sizeof id) reported = id;  // reports already sent
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: status " << status;
  ASSERT_GT(reported, 0);

  TestTable tt;
  ASSERT_TRUE(open(tt));
  int64_t n = FILE_RECORDS(tt.t());
  EXPECT_GE(n, reported);
  // Record order holds ids 1..n without a gap; a group is there whole or not at all.
  FILE_SETf(tt.t());
  for (int32_t want = 1; want <= n; ++want) {
    FILE_NEXT(tt.t());
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    ASSERT_EQ(tt.number(F_ID), want);
  }
  int32_t groupStart = ((n - 1) / kGroup) * kGroup + 1;
  if ((groupStart / kGroup) % 2 == 1) { EXPECT_EQ(n % kGroup, 0) << "a group of adds was stored in part"; }
  // Still a sound, writable data file.
  tt.set(static_cast<int32_t>(n + 1));
  FILE_ADD(tt.t());
  EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  FILE_CLOSE(tt.t());

  if (!GetParam().sqlite_files) return;
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((dir_ / "SHARED.TPS").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt *st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "ok");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// Writers of one data file take turns: a writer waiting in FILE_BEGIN gets the data file before
// the writer that just committed can begin again, however quickly it begins.
TEST_P(SharedFile, AWaitingWriterGoesBeforeTheOneThatJustCommitted) {
  int holding[2], go[2], waiting[2];
  ASSERT_EQ(pipe(holding), 0);
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(waiting), 0);
  char c = 0;
  pid_t first = spawn([&] {
    TestTable tt;
    if (!open(tt)) return 2;
    FILE_BEGIN(tt.t());
    if (ERRCODE()) return 3;
    if (write(holding[1], "h", 1) != 1 || read(go[0], &c, 1) != 1) return 4;
    tt.set(1, "first");
    FILE_ADD(tt.t());
    FILE_COMMIT(tt.t());
    if (ERRCODE()) return 5;
    FILE_BEGIN(tt.t());  // at once: the waiting writer must come first
    if (ERRCODE()) return 6;
    tt.set(3, "again");
    FILE_ADD(tt.t());
    FILE_COMMIT(tt.t());
    return ERRCODE() ? 7 : 0;
  });
  ASSERT_EQ(read(holding[0], &c, 1), 1);
  pid_t second = spawn([&] {
    TestTable tt;
    if (!open(tt)) return 2;
    if (write(waiting[1], "w", 1) != 1) return 4;
    FILE_BEGIN(tt.t());
    if (ERRCODE()) return std::fprintf(stderr, "begin: %s\n", ERROR_TEXT()), 3;
    tt.set(2, "waited");
    FILE_ADD(tt.t());
    FILE_COMMIT(tt.t());
    return ERRCODE() ? 5 : 0;
  });
  ASSERT_EQ(read(waiting[0], &c, 1), 1);
  usleep(500 * 1000);  // the second writer is inside FILE_BEGIN by now, waiting for the first
  ASSERT_EQ(write(go[1], "g", 1), 1);
  for (pid_t pid : {first, second}) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  }
  for (int fd : {holding[0], holding[1], go[0], go[1], waiting[0], waiting[1]}) close(fd);
  TestTable tt;
  ASSERT_TRUE(open(tt));
  FILE_SETf(tt.t());
  std::vector<int32_t> order;
  for (;;) {
    FILE_NEXT(tt.t());
    if (ERRCODE()) break;
    order.push_back(tt.number(F_ID));
  }
  EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 3})) << "the writer that had just committed went first again";
}

// A writer that waits longer than the bound gets the busy error and nothing else changes: once
// the holder commits, the same writer and a third one write as usual.
TEST_P(SharedFile, AWaitPastTheBoundIsBusyAndLeavesNothingBehind) {
  int holding[2], release[2];
  ASSERT_EQ(pipe(holding), 0);
  ASSERT_EQ(pipe(release), 0);
  char c = 0;
  pid_t holder = spawn([&] {
    TestTable tt;
    if (!open(tt)) return 2;
    FILE_BEGIN(tt.t());
    if (ERRCODE()) return 3;
    tt.set(1, "holder");
    FILE_ADD(tt.t());
    if (write(holding[1], "h", 1) != 1 || read(release[0], &c, 1) != 1) return 4;
    FILE_COMMIT(tt.t());
    return ERRCODE() ? 5 : 0;
  });
  ASSERT_EQ(read(holding[0], &c, 1), 1);
  TestTable tt;
  ASSERT_TRUE(open(tt));
  FILE_BEGIN(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_EBUSY) << ERROR_TEXT();
  EXPECT_NE(std::string(ERROR_TEXT()).find("locked by another process"), std::string::npos) << ERROR_TEXT();
  ASSERT_EQ(write(release[1], "r", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "holder status " << status;
  for (int fd : {holding[0], holding[1], release[0], release[1]}) close(fd);

  FILE_BEGIN(tt.t());
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  tt.set(2, "after");
  FILE_ADD(tt.t());
  FILE_COMMIT(tt.t());
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  pid_t third = spawn([&] {
    TestTable other;
    if (!open(other)) return 2;
    other.set(3, "third");
    FILE_ADD(other.t());
    return ERRCODE() ? 3 : 0;
  });
  ASSERT_EQ(waitpid(third, &status, 0), third);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "third writer status " << status;
  EXPECT_EQ(FILE_RECORDS(tt.t()), 3);
}

INSTANTIATE_TEST_SUITE_P(Engines, SharedFile, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
