// Lock files on Linux (lock_file.h): open-file-description locks (F_OFD_SETLK/F_OFD_SETLKW),
// which belong to one open of the file, not to the process.
#include "runtime/table/sqlite/lock_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace zovrt::table::sqlite {

int lockByte(int fd, off_t byte, short type, bool wait) {
  // Zeroing also leaves l_pid at 0, which the F_OFD_ commands require: they fail with EINVAL
  // otherwise.
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return 0;
    // A signal may interrupt the wait, so EINTR repeats the request; another errno, such as EAGAIN
    // for a held byte, ends it.
    if (errno != EINTR) return errno;
  }
}

LockFile::~LockFile() {
  if (isOpen() && ours()) close();
}

// The source is left at -1, so its destructor closes nothing and the descriptor keeps one owner.
LockFile::LockFile(LockFile &&other) noexcept
    : handle_(std::exchange(other.handle_, -1)), pid_(std::exchange(other.pid_, 0)) {}

LockFile &LockFile::operator=(LockFile &&other) noexcept {
  if (this != &other) {
    if (isOpen() && ours()) close();
    handle_ = std::exchange(other.handle_, -1);
    pid_ = std::exchange(other.pid_, 0);
  }
  return *this;
}

int LockFile::open(const std::string &path) {
  // Without O_CLOEXEC a program started by exec would inherit the open and keep its locks held.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  handle_ = fd;
  pid_ = ::getpid();
  return 0;
}

bool LockFile::ours() const { return pid_ == ::getpid(); }

void LockFile::close() {
  if (!isOpen()) return;
  ::close(static_cast<int>(handle_));
  // Makes a repeated close() harmless: the descriptor's number may belong to another open by then.
  handle_ = -1;
}

int LockFile::lock(int byte, bool wait) { return lockByte(static_cast<int>(handle_), byte, F_WRLCK, wait); }

void LockFile::unlock(int byte) { lockByte(static_cast<int>(handle_), byte, F_UNLCK, false); }

}  // namespace zovrt::table::sqlite
