// The writers' turn on a data file: byte locks that belong to one open of the lock file
// (lock_file.h), so they also order two connections of one process and are released by the system
// when a process dies. The bounded wait runs the blocking calls on a helper thread, joined when it
// is done within the bound; when the bound passes, that thread is left to end by itself: it keeps
// the open file and closes it (giving up whatever it got) as soon as its calls return. (Only such
// a thread is detached: under Wine on a busy machine, MinGW-w64's thread library was seen to start
// one of these threads with a null argument, a crash, while every helper was detached at its start.)
#include "runtime/table/sqlite/writer_lock.h"

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace zovrt::table::sqlite {
namespace {

constexpr int kTurn = 0;     // held by the writer whose turn it is
constexpr int kWaiting = 1;  // held by the one writer waiting next

// A blocking wait handed to a helper thread.
struct Wait {
  std::mutex m;
  std::condition_variable cv;
  LockFile file;
  bool have_waiting = false;  // the waiting room is held already
  bool done = false;
  bool abandoned = false;
  int err = 0;
};

void waitForTurn(const std::shared_ptr<Wait> &w) {
  int err = 0;
  if (!w->have_waiting) err = w->file.lock(kWaiting, true);
  if (!err) err = w->file.lock(kTurn, true);
  w->file.unlock(kWaiting);
  std::lock_guard<std::mutex> lock(w->m);
  w->done = true;
  w->err = err;
  if (w->abandoned) w->file.close();  // gives the turn up again at once
  w->cv.notify_one();
}

}  // namespace

std::string writerLockFile(const std::string &data_file) { return data_file + "-writer"; }

WriterLock::~WriterLock() = default;

int WriterLock::acquire(std::chrono::milliseconds bound) {
  if (file_.isOpen() && !file_.ours()) {  // inherited: the parent's open file is not ours
    file_.close();
    held_ = false;
  }
  if (held_) return 0;
  if (!file_.isOpen()) {
    int err = file_.open(path_);
    if (err) return err;
  }
  // Without contention: the waiting room, then the turn, then out of the waiting room.
  int err = file_.lock(kWaiting, false);
  if (err && !lockBusy(err)) return err;
  const bool have_waiting = err == 0;
  if (have_waiting) {
    err = file_.lock(kTurn, false);
    if (err == 0) {
      file_.unlock(kWaiting);
      held_ = true;
      return 0;
    }
    if (!lockBusy(err)) {
      file_.unlock(kWaiting);
      return err;
    }
  }
  // Someone has the turn: wait in line, at most `bound`.
  auto w = std::make_shared<Wait>();
  w->file = std::move(file_);  // the helper has it until it is done
  w->have_waiting = have_waiting;
  std::thread helper;
  try {
    helper = std::thread(waitForTurn, w);
  } catch (const std::system_error &e) {  // no thread to wait with: SQLite's own wait serves
    file_ = std::move(w->file);
    if (have_waiting) file_.unlock(kWaiting);
    return e.code().value() ? e.code().value() : EAGAIN;
  }
  std::unique_lock<std::mutex> lock(w->m);
  if (!w->cv.wait_for(lock, bound, [&] { return w->done; })) {
    w->abandoned = true;
    lock.unlock();
    helper.detach();
    return EBUSY;
  }
  lock.unlock();
  helper.join();  // done: it only returns
  file_ = std::move(w->file);
  if (w->err) return w->err;
  held_ = true;
  return 0;
}

void WriterLock::release() {
  if (!held_) return;
  held_ = false;
  if (file_.isOpen() && file_.ours()) file_.unlock(kTurn);
}

}  // namespace zovrt::table::sqlite
