// A server of its own stopped at once (immediate) while a writer streams groups of adds inside
// transactions, then started again: every committed group is there whole, nothing of a group
// whose transaction failed, and the writer got a clear error and went on after reconnecting.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "runtime/table/testing_engines.h"
#include "runtime/table/testing_tables.h"
#include "tests/pg/private_server.h"
#include "zov/driver.h"

using namespace zovtest;

namespace {

// One line of the writer's log: a group of adds and what became of its attempt.
struct Report {
  char kind;  // 'C' committed, 'A' failed before its commit (rolled back), 'U' commit not known,
              // 'B' could not begin (the server away)
  int32_t group;
  int32_t attempt;
  int32_t named;  // 1 when the error text named the server
};

// The server is stopped once 40 groups are committed. A writer that the scheduler lets run ahead
// of the test waits in the middle of group 80 until the server is stopped, so that it always
// meets the stopped server, at a moment the race decides.
constexpr int kGroup = 5, kGroups = 160, kHaltAfter = 40, kWaitAt = 80;

int writer(const std::string &path, const std::string &server, int out, int halted) {
  alarm(120);
  TestTable tt;
  tt.setPath(path);
  FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
  if (ERRCODE()) return 2;
  auto say = [&](char kind, int32_t group, int32_t attempt) {
    Report r{kind, group, attempt, std::string(ERROR_TEXT()).find(server) != std::string::npos ? 1 : 0};
    return write(out, &r, sizeof r) == sizeof r;
  };
  int32_t attempt = 0;
  bool unknown = false;  // the last commit of this group may have been stored
  bool waited = false;
  for (int32_t g = 0; g < kGroups;) {
    ++attempt;
    FILE_BEGIN(tt.t());
    if (ERRCODE()) {  // the server is away: try again shortly
      if (!say('B', g, attempt)) return 3;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    bool failed = false;
    for (int32_t i = 0; i < kGroup && !failed; ++i) {
      if (g == kWaitAt && i == 2 && !waited) {
        waited = true;
        char c;
        if (read(halted, &c, 1) != 1) return 4;
      }
      tt.set(g * kGroup + i + 1, "streamed", 0, g, 0, attempt);
      FILE_ADD(tt.t());
      if (ERRCODE() == ZOV_EDUPKEY && unknown) {  // the uncertain commit was stored after all
        FILE_ROLLBACK(tt.t());
        unknown = false;
        ++g;
        failed = true;
        break;
      }
      if (ERRCODE()) {
        if (!say('A', g, attempt)) return 3;
        FILE_ROLLBACK(tt.t());
        failed = true;
      }
    }
    if (failed) continue;
    FILE_COMMIT(tt.t());
    if (ERRCODE()) {
      if (!say('U', g, attempt)) return 3;
      unknown = true;
      continue;
    }
    if (!say('C', g, attempt)) return 3;
    unknown = false;
    ++g;
  }
  return 0;
}

TEST(PgRestart, ServerStoppedWhileAWriterStreamsTransactions) {
  PrivateServer server;
  ASSERT_TRUE(server.run("start")) << "cannot start a private PostgreSQL server in " << server.dir();
  const std::string path = server.uri() + "\\RESTART.TPS";
  {
    TestTable tt;
    createAndOpen(tt, path);
  }
  int fds[2], halted_fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(pipe(halted_fds), 0);
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    close(halted_fds[1]);
    _exit(writer(path, server.uri(), fds[1], halted_fds[0]));
  }
  close(fds[1]);
  close(halted_fds[0]);
  std::map<int32_t, int32_t> committed;          // group -> attempt
  std::set<std::pair<int32_t, int32_t>> failed;  // (group, attempt) rolled back
  int errors = 0, named = 0;
  bool halted = false, resumed = false;
  Report r;
  while (read(fds[0], &r, sizeof r) == sizeof r) {
    if (r.kind == 'C') committed[r.group] = r.attempt;
    if (r.kind == 'A') failed.insert({r.group, r.attempt});
    if (r.kind != 'C') ++errors, named += r.named;
    if (!halted && committed.size() == kHaltAfter) {
      halted = true;
      ASSERT_TRUE(server.run("halt"));
      ASSERT_EQ(write(halted_fds[1], "h", 1), 1);
    }
    // The server comes back once the writer has met it stopped.
    if (halted && !resumed && r.kind != 'C') {
      resumed = true;
      ASSERT_TRUE(server.run("resume"));
    }
  }
  close(fds[0]);
  close(halted_fds[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer did not finish: " << status;
  EXPECT_TRUE(halted);
  EXPECT_TRUE(resumed) << "the writer never saw the server go";
  EXPECT_EQ(named, errors) << "an error did not name the server";

  TestTable tt;
  tt.setPath(path);
  FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  EXPECT_EQ(FILE_RECORDS(tt.t()), kGroups * kGroup);
  std::map<int32_t, std::set<int32_t>> attempts;  // group -> attempts stored
  std::map<int32_t, int> count;
  FILE_SETkk(&tt.id_key, nullptr);
  for (FILE_NEXT(tt.t()); ERRCODE() == 0; FILE_NEXT(tt.t())) {
    attempts[tt.number(F_DAY)].insert(tt.number(F_COUNT));
    ++count[tt.number(F_DAY)];
  }
  for (int32_t g = 0; g < kGroups; ++g) {
    SCOPED_TRACE(g);
    EXPECT_EQ(count[g], kGroup) << "a group stored in part";
    ASSERT_EQ(attempts[g].size(), 1u) << "records of two attempts of one group";
    int32_t a = *attempts[g].begin();
    EXPECT_EQ(failed.count({g, a}), 0u) << "a rolled-back attempt left records";
    if (committed.count(g)) {
      EXPECT_EQ(committed[g], a);
    }
  }
}

}  // namespace
