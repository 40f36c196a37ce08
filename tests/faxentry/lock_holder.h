// Another workstation that holds the write lock of a cover sheet data file, for the tests that
// need one: the program ZOV_LOCKCOUNT_HOLDER (tests/faxentry/lockcount_holder.cpp) run as a
// process of its own.
#ifndef ZOV_TESTS_FAXENTRY_LOCK_HOLDER_H
#define ZOV_TESTS_FAXENTRY_LOCK_HOLDER_H

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/platform/child.h"

namespace zov::faxtest {

// Another workstation (a process of its own) holding the write lock of a cover sheet data file
// from construction until release(), or until `ms` milliseconds have passed when given.
class WriteLockHolder {
 public:
  explicit WriteLockHolder(const std::filesystem::path &folder, int ms = 0) {
    zovtest::ChildSetup setup;
    setup.input_pipe = setup.output_pipe = true;
    holder_ = std::make_unique<zovtest::Child>(ZOV_LOCKCOUNT_HOLDER,
                                               std::vector<std::string>{folder.string(), std::to_string(ms)}, setup);
    char said[5] = {};
    EXPECT_TRUE(holder_->read(said, 4)) << "the holder did not take the write lock";
    EXPECT_STREQ(said, "held");
  }
  ~WriteLockHolder() { release(); }
  WriteLockHolder(const WriteLockHolder &) = delete;
  WriteLockHolder &operator=(const WriteLockHolder &) = delete;

  // Ends the holder's standard input, which lets the lock go, and waits for it to end.
  void release() {
    if (!holder_) return;
    holder_->closeInput();
    EXPECT_EQ(holder_->wait(), 0) << "holder: " << holder_->ended();
    holder_.reset();
  }

 private:
  std::unique_ptr<zovtest::Child> holder_;
};

}  // namespace zov::faxtest

#endif
