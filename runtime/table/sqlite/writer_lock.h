// A fair turn for the writers of one SQLite data file, across processes and within one: two
// byte locks of one open (lock_file.h) on a small lock file beside the data file, taken before BEGIN
// IMMEDIATE with a bounded wait. SQLite's own busy handler polls with sleeps, so a writer that
// commits and begins again at once keeps the lock while others sleep; here a writer first takes
// the waiting room (byte 1) and holds it while it waits for the turn (byte 0), so the one who just
// had the turn waits behind it and the turn passes on.
#ifndef ZOV_RUNTIME_TABLE_SQLITE_WRITER_LOCK_H
#define ZOV_RUNTIME_TABLE_SQLITE_WRITER_LOCK_H

#include <chrono>
#include <string>

#include "runtime/table/sqlite/lock_file.h"

namespace zovrt::table::sqlite {

// The bytes of a data file's lock file: the writers' turn (0) and waiting room (1), and the byte
// held while a copy builds the data file under its temporary name (scratch.h).
inline constexpr int kBuildingByte = 2;

// The name of the lock file of a data file.
std::string writerLockFile(const std::string &data_file);

class WriterLock {
 public:
  explicit WriterLock(std::string data_file) : path_(writerLockFile(data_file)) {}
  ~WriterLock();
  WriterLock(const WriterLock &) = delete;
  WriterLock &operator=(const WriterLock &) = delete;

  // Waits up to `bound` for the turn. Returns 0 with the turn held, EBUSY when the bound passed,
  // or another errno when the lock file cannot be used (a folder this process may not write):
  // the caller then relies on SQLite's own wait.
  int acquire(std::chrono::milliseconds bound);
  // Gives the turn up (nothing when it is not held).
  void release();
  bool held() const { return held_; }

 private:
  std::string path_;
  LockFile file_;  // a child after fork() opens its own
  bool held_ = false;
};

}  // namespace zovrt::table::sqlite

#endif
