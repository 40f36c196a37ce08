// A data file in a folder this user may read but not write: a read-only open (40h) reads it while
// a writer has it open (SQLite's read-only WAL reader uses the -wal and -shm files the writer
// keeps there), and otherwise fails with an error that names the folder's permission. The reader
// is a child process that drops to the user nobody when the tests run as root (root may write any
// folder); as another user the folder's own mode keeps the reader out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/table/testing_engines.h"
#include "runtime/table/testing_tables.h"
#include "zov/driver.h"

namespace fs = std::filesystem;
using namespace zovtest;

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

class ReadOnlyFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = freshTestFolder("table-readonly") / "ARCHIVE";
    fs::create_directories(dir_);
    ::chmod(dir_.c_str(), 0755);
    path_ = (dir_ / "ZOV.TPS").string();
    // A data file with three records, made before the folder is closed to writing.
    pid_t pid = spawn([&] {
      int rc;
      {
        TestTable tt;
        tt.setPath(path_);
        FILE_CREATE(tt.t());
        FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
        for (int32_t id = 1; id <= 3; ++id) {
          tt.set(id, "rec");
          FILE_ADD(tt.t());
        }
        rc = ERRCODE() ? 2 : 0;
      }
      // Ended as a process ends, so that the connection the library kept after the close is
      // closed too and takes the -wal and -shm files with it.
      std::exit(rc);
      return rc;
    });
    ASSERT_EQ(reap(pid), 0);
    ::chmod(path_.c_str(), 0644);
  }
  void TearDown() override { ::chmod(dir_.c_str(), 0755); }

  template <typename Body>
  pid_t spawn(Body body) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    return pid;
  }
  static int reap(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  }

  // In a child that may not write the folder: opens the data file 40h and reads it. Exit 0 when
  // it reads 3 records and a write is refused; 10 + the driver's code when the open fails, with
  // the error text written to `text`.
  int readAsAnotherUser(std::string &text) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = spawn([&] {
      close(fds[0]);
      if (::geteuid() == 0 && (::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0)) return 3;
      TestTable tt;
      tt.setPath(path_);
      FILE_SHARE(tt.t(), 0x40);
      if (ERRCODE()) {
        std::string t = ERROR_TEXT();
        if (write(fds[1], t.data(), t.size()) < 0) return 4;
        return 10 + ERRCODE();
      }
      if (FILE_RECORDS(tt.t()) != 3) return 5;
      FILE_SETf(tt.t());
      for (int32_t id = 1; id <= 3; ++id) {
        FILE_NEXT(tt.t());
        if (ERRCODE() || tt.number(F_ID) != id) return 6;
      }
      tt.set(4);
      FILE_ADD(tt.t());
      return ERRCODE() == ZOV_EACCESS ? 0 : 7;
    });
    close(fds[1]);
    char buf[1024];
    ssize_t n;
    text.clear();
    while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    return reap(pid);
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(ReadOnlyFolder, ReadWhileAWriterHasTheFileOpen) {
  // The writer keeps the file open (and with it the -wal and -shm files) until told to stop.
  int ready[2], stop[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(stop), 0);
  pid_t writer = spawn([&] {
    close(ready[0]);
    close(stop[1]);
    TestTable tt;
    tt.setPath(path_);
    FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
    if (ERRCODE() || FILE_RECORDS(tt.t()) != 3) return 2;
    char c;
    if (write(ready[1], "r", 1) != 1 || read(stop[0], &c, 1) < 0) return 3;
    return 0;
  });
  close(ready[1]);
  close(stop[0]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_TRUE(fs::exists(path_ + "-shm") && fs::exists(path_ + "-wal"));
  ::chmod(dir_.c_str(), 0555);
  std::string text;
  EXPECT_EQ(readAsAnotherUser(text), 0) << text;
  close(stop[1]);  // the writer ends
  EXPECT_EQ(reap(writer), 0);
  close(ready[0]);
}

TEST_F(ReadOnlyFolder, WithoutAWriterTheErrorNamesTheFoldersPermission) {
  ASSERT_FALSE(fs::exists(path_ + "-shm"));
  ::chmod(dir_.c_str(), 0555);
  std::string text;
  EXPECT_EQ(readAsAnotherUser(text), 10 + ZOV_EACCESS) << text;
  EXPECT_NE(text.find(dir_.string()), std::string::npos) << text;
  EXPECT_NE(text.find("may not be written"), std::string::npos) << text;
  EXPECT_NE(text.find("permission"), std::string::npos) << text;
}

}  // namespace
