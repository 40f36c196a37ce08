// Another workstation that holds the write lock of a cover sheet data file, for the tests that
// need one: the program ZOV_LOCKCOUNT_HOLDER (tests/faxentry/lockcount_holder.cpp) run as a
// process of its own.
#ifndef ZOV_TESTS_FAXENTRY_LOCK_HOLDER_H
#define ZOV_TESTS_FAXENTRY_LOCK_HOLDER_H

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace zov::faxtest {

// Another workstation (a process of its own) holding the write lock of a cover sheet data file
// from construction until release(), or until `ms` milliseconds have passed when given.
class WriteLockHolder {
 public:
  explicit WriteLockHolder(const std::filesystem::path &folder, int ms = 0) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe";
      return;
    }
    const std::string msArg = std::to_string(ms);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      execl(ZOV_LOCKCOUNT_HOLDER, ZOV_LOCKCOUNT_HOLDER, folder.c_str(), msArg.c_str(), static_cast<char *>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    release_ = in[1];
    char said[5] = {};
    EXPECT_EQ(read(out[0], said, 4), 4) << "the holder did not take the write lock";
    EXPECT_STREQ(said, "held");
    close(out[0]);
  }
  ~WriteLockHolder() { release(); }
  WriteLockHolder(const WriteLockHolder &) = delete;
  WriteLockHolder &operator=(const WriteLockHolder &) = delete;

  void release() {
    if (release_ >= 0) close(release_);
    release_ = -1;
    if (pid_ <= 0) return;
    int status = 0;
    EXPECT_EQ(waitpid(pid_, &status, 0), pid_);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "holder status " << status;
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
};

}  // namespace zov::faxtest

#endif
