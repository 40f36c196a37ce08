// The writers' turn on a data file: open-file-description locks (F_OFD_SETLK/F_OFD_SETLKW), which
// belong to one open of the lock file, so they also order two connections of one process and are
// released by the kernel when a process dies. The bounded wait runs the blocking calls on a helper
// thread; when the bound passes, that thread keeps the open file and closes it (giving up whatever
// it got) as soon as its calls return.
#include "runtime/table/sqlite/writer_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace zovrt::table::sqlite {

int lockByte(int fd, off_t byte, short type, bool wait) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

bool lockBusy(int err) { return err == EAGAIN || err == EACCES; }

namespace {

constexpr off_t kTurn = 0;     // held by the writer whose turn it is
constexpr off_t kWaiting = 1;  // held by the one writer waiting next

// A blocking wait handed to a helper thread.
struct Wait {
  std::mutex m;
  std::condition_variable cv;
  int fd = -1;
  bool have_waiting = false;  // the waiting room is held already
  bool done = false;
  bool abandoned = false;
  int err = 0;
};

void waitForTurn(const std::shared_ptr<Wait> &w) {
  int err = 0;
  if (!w->have_waiting) err = lockByte(w->fd, kWaiting, F_WRLCK, true);
  if (!err) err = lockByte(w->fd, kTurn, F_WRLCK, true);
  lockByte(w->fd, kWaiting, F_UNLCK, false);
  std::lock_guard<std::mutex> lock(w->m);
  w->done = true;
  w->err = err;
  if (w->abandoned) {
    ::close(w->fd);  // gives the turn up again at once
    w->fd = -1;
  }
  w->cv.notify_one();
}

}  // namespace

std::string writerLockFile(const std::string &data_file) { return data_file + "-writer"; }

WriterLock::~WriterLock() {
  if (fd_ >= 0 && pid_ == ::getpid()) ::close(fd_);
}

int WriterLock::acquire(std::chrono::milliseconds bound) {
  if (fd_ >= 0 && pid_ != ::getpid()) {  // inherited: the parent's open file is not ours
    ::close(fd_);
    fd_ = -1;
    held_ = false;
  }
  if (held_) return 0;
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) return errno;
    pid_ = ::getpid();
  }
  // Without contention: the waiting room, then the turn, then out of the waiting room.
  int err = lockByte(fd_, kWaiting, F_WRLCK, false);
  if (err && !lockBusy(err)) return err;
  const bool have_waiting = err == 0;
  if (have_waiting) {
    err = lockByte(fd_, kTurn, F_WRLCK, false);
    if (err == 0) {
      lockByte(fd_, kWaiting, F_UNLCK, false);
      held_ = true;
      return 0;
    }
    if (!lockBusy(err)) {
      lockByte(fd_, kWaiting, F_UNLCK, false);
      return err;
    }
  }
  // Someone has the turn: wait in line, at most `bound`.
  auto w = std::make_shared<Wait>();
  w->fd = fd_;
  w->have_waiting = have_waiting;
  try {
    std::thread(waitForTurn, w).detach();
  } catch (const std::system_error &e) {  // no thread to wait with: SQLite's own wait serves
    if (have_waiting) lockByte(fd_, kWaiting, F_UNLCK, false);
    return e.code().value() ? e.code().value() : EAGAIN;
  }
  fd_ = -1;  // the helper has it until it is done
  std::unique_lock<std::mutex> lock(w->m);
  if (!w->cv.wait_for(lock, bound, [&] { return w->done; })) {
    w->abandoned = true;
    return EBUSY;
  }
  fd_ = w->fd;
  if (w->err) return w->err;
  held_ = true;
  return 0;
}

void WriterLock::release() {
  if (!held_) return;
  held_ = false;
  if (fd_ >= 0 && pid_ == ::getpid()) lockByte(fd_, kTurn, F_UNLCK, false);
}

}  // namespace zovrt::table::sqlite
