// One open of a lock file, and locks on single bytes of it that belong to that open alone: two
// opens in one process exclude each other as two processes do, and the system gives a dying
// process's locks up. The platform's form: open-file-description locks on Linux
// (lock_file_posix.cpp), LockFileEx on Windows (lock_file_win32.cpp). One thread uses an open at
// a time.
#ifndef ZOV_RUNTIME_TABLE_SQLITE_LOCK_FILE_H
#define ZOV_RUNTIME_TABLE_SQLITE_LOCK_FILE_H

#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <string>

namespace zovrt::table::sqlite {

// Whether a lock's errno says that another open holds the byte.
inline bool lockBusy(int err) { return err == EAGAIN || err == EACCES; }

#if !defined(_WIN32)
// The Linux form underneath: an open-file-description lock (F_WRLCK or F_RDLCK) or unlock
// (F_UNLCK) of one byte of an open file descriptor, waiting for it or not: 0 or an errno.
int lockByte(int fd, off_t byte, short type, bool wait);
#endif

class LockFile {
 public:
  LockFile() = default;
  // Closes the open (giving its locks up), unless a parent process made it (ours() false).
  ~LockFile();
  LockFile(LockFile &&other) noexcept;
  LockFile &operator=(LockFile &&other) noexcept;
  LockFile(const LockFile &) = delete;
  LockFile &operator=(const LockFile &) = delete;

  // Opens `path`, creating it: 0, or an errno value (EACCES where this user may not).
  int open(const std::string &path);
  bool isOpen() const { return handle_ != -1; }
  // Whether this process made the open: after fork() a child's inherited open is its parent's.
  bool ours() const;
  // Closes the open, whoever made it (a child closing its copy of its parent's leaves the
  // parent's locks alone).
  void close();

  // Locks byte `byte`: 0; an errno that lockBusy() knows when another open holds it and `wait` is
  // false; another errno.
  // With `wait` the call returns once the lock is had.
  int lock(int byte, bool wait);
  void unlock(int byte);

 private:
  intptr_t handle_ = -1;  // the file descriptor (Linux) or HANDLE (Windows); -1 when not open
  int pid_ = 0;           // the process that made the open
};

}  // namespace zovrt::table::sqlite

#endif
