// Another process on a data file this process keeps open between uses: its write is seen by the
// next open, a child opens the file afresh instead of using the parent's connection, and a
// write-back after another process changed a key field of the record still leaves key images
// that match the stored fields.
#include <gtest/gtest.h>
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

class WarmProcesses : public ::testing::TestWithParam<EngineCase> {
 protected:
  void SetUp() override {
    dir_ = freshTestFolder("driver-warm");
    path_ = GetParam().data_file(dir_, "SHARED.TPS") + "\\!RECORDS";
    TestTable tt;
    tt.setPath(path_);
    FILE_CREATE(tt.t());
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    ASSERT_TRUE(open(tt));
    add(tt, 1, "alpha", 1, 10, 100);
    add(tt, 2, "beta", 2, 20, 200);
  }

  bool open(TestTable &tt) {
    tt.setPath(path_);
    FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
    if (ERRCODE() == 0) return true;
    std::fprintf(stderr, "open: %d %s\n", ERRCODE(), ERROR_TEXT());
    return false;
  }

  // Runs `body` in a child process once a byte arrives on the returned pipe end (go()); the child
  // leaves through exit(), so the library's own exit handling runs in it too.
  template <typename Body>
  pid_t spawn(Body body, int &go) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      ::close(fds[1]);
      char c;
      if (::read(fds[0], &c, 1) != 1) std::exit(9);
      std::exit(body());
    }
    ::close(fds[0]);
    go = fds[1];
    return pid;
  }
  static void go(int &fd) {
    EXPECT_EQ(::write(fd, "g", 1), 1);
    ::close(fd);
  }
  static void expectExitedWell(pid_t pid) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  }

  // Record `id` read through a fresh open: false when there is none.
  bool fetch(TestTable &tt, int32_t id) {
    if (!open(tt)) return false;
    tt.set(id);
    FILE_GETfk(tt.t(), &tt.id_key);
    return ERRCODE() == 0;
  }

  fs::path dir_;
  std::string path_;
};

// A record added by another process while this one keeps the data file between uses is there at
// the next open: the kept connection holds no snapshot and no stale pages.
TEST_P(WarmProcesses, WriteOfAnotherProcessIsSeenByTheNextOpen) {
  int pipe_end = -1;
  pid_t child = spawn(
      [&] {
        TestTable tt;
        if (!open(tt)) return 2;
        tt.set(3, "fresh", 3, 30, 300);
        FILE_ADD(tt.t());
        return ERRCODE() == 0 ? 0 : 3;
      },
      pipe_end);
  ASSERT_GT(child, 0);
  {
    TestTable tt;  // opened and closed after the fork: kept between uses from here on
    ASSERT_TRUE(open(tt));
    FILE_SETf(tt.t());
    EXPECT_EQ(readIds(tt), (std::vector<int32_t>{1, 2}));
  }
  go(pipe_end);
  expectExitedWell(child);
  TestTable tt;
  ASSERT_TRUE(fetch(tt, 3)) << ERROR_TEXT();
  EXPECT_EQ(tt.text(F_NAME), "fresh     ");
  FILE_SETf(tt.t());
  EXPECT_EQ(readIds(tt), (std::vector<int32_t>{1, 2, 3}));
}

// A child of a process that has the data file open, or kept between uses, opens it for itself;
// both go on using the file afterwards.
TEST_P(WarmProcesses, ForkedChildOpensTheFileForItself) {
  TestTable held;
  ASSERT_TRUE(open(held));  // open in the parent across the fork
  int pipe_end = -1;
  pid_t child = spawn(
      [&] {
        TestTable tt;
        if (!open(tt)) return 2;
        tt.set(3, "child");
        FILE_ADD(tt.t());
        if (ERRCODE() != 0) return 3;
        FILE_SETf(tt.t());
        int n = 0;
        for (FILE_NEXT(tt.t()); ERRCODE() == 0; FILE_NEXT(tt.t())) ++n;
        return n == 3 ? 0 : 4;
      },
      pipe_end);
  ASSERT_GT(child, 0);
  go(pipe_end);
  expectExitedWell(child);
  add(held, 4, "parent");
  FILE_CLOSE(held.t());
  TestTable tt;
  ASSERT_TRUE(open(tt));
  FILE_SETf(tt.t());
  EXPECT_EQ(readIds(tt), (std::vector<int32_t>{1, 2, 3, 4}));
}

// This process reads record 1 outside a transaction; another process changes its name (a key
// field) and writes it back; this process then changes a field of no key and writes back. The
// whole record as this process had it is stored, and its name key image is that of the stored
// name: the record is found by that name and not by the other process's.
TEST_P(WarmProcesses, WriteBackAfterAnotherProcessChangedAKeyField) {
  TestTable mine;
  ASSERT_TRUE(fetch(mine, 1)) << ERROR_TEXT();
  int pipe_end = -1;
  pid_t child = spawn(
      [&] {
        TestTable tt;
        if (!fetch(tt, 1)) return 2;
        tt.setText(F_NAME, "gamma");
        FILE_PUTf(tt.t());
        return ERRCODE() == 0 ? 0 : 3;
      },
      pipe_end);
  ASSERT_GT(child, 0);
  go(pipe_end);
  expectExitedWell(child);

  mine.setNumber(F_COUNT, 5);
  FILE_PUTf(mine.t());
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  FILE_CLOSE(mine.t());

  TestTable tt;
  ASSERT_TRUE(fetch(tt, 1)) << ERROR_TEXT();
  EXPECT_EQ(tt.text(F_NAME), "alpha     ");
  EXPECT_EQ(tt.number(F_COUNT), 5);
  tt.set(0, "alpha", 0, 10, 100);
  FILE_GETfk(tt.t(), &tt.name_key);
  EXPECT_EQ(ERRCODE(), 0) << "not found by its stored name: " << ERROR_TEXT();
  EXPECT_EQ(tt.number(F_ID), 1);
  tt.set(0, "gamma", 0, 10, 100);
  FILE_GETfk(tt.t(), &tt.name_key);
  EXPECT_EQ(ERRCODE(), ZOV_ENOTFOUND) << "found by the name another process had written";
  FILE_SETkk(&tt.name_key, nullptr);
  std::vector<int32_t> ids;
  for (FILE_NEXT(tt.t()); ERRCODE() == 0; FILE_NEXT(tt.t())) ids.push_back(tt.number(F_ID));
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2}));
}

INSTANTIATE_TEST_SUITE_P(Engines, WarmProcesses, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
