// The SQLite engine's idle connections (pool.h): kept after the driver lets go of a data file,
// taken again by the next open of the same file, let go after a bounded time or count, closed
// before a fork and when the library goes away. Connections are closed outside the pool's lock,
// since a close may checkpoint.
#include "runtime/table/sqlite/pool.h"

#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <vector>

namespace zovrt::table::sqlite {
namespace {

using Clock = std::chrono::steady_clock;
using Files = std::vector<std::unique_ptr<File>>;

struct Pool {
  std::mutex m;
  Files idle;       // oldest first
  Files inherited;  // opened by a parent process: never used and never closed here
  bool closed = false;  // the library is going away: nothing more is kept
};

Pool &pool() {
  static Pool *p = new Pool;  // lives until exit: a table may be closed after the library's destructors
  return *p;
}

void noteContent(Warm &w, const FileState &st) {
  w.file.size = st.size;
  w.file.mtime = st.mtime;
  w.file.ctime = st.ctime;
}

// A connection whose file's name now leads to another file, or to none, is closed without the
// checkpoint and the removal of the WAL and shared-memory files that a close does otherwise: those
// files are found by name, and may be another data file's by now.
void markStale(File &f) { sqlite3_db_config(f.db(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

// Whether an idle connection may stay idle: opened by this process (else it moves to the
// inherited ones) and not too old; with `st`, also its name must still lead to its file with the
// same permissions (`st` is then that file's state). Moves a connection that may not into
// `doomed` (or `inherited`) and returns false.
bool keep(Pool &p, std::unique_ptr<File> &f, pid_t me, Clock::time_point now, Files &doomed, FileState *st) {
  Warm &w = f->warm();
  if (w.pid != me) {
    p.inherited.push_back(std::move(f));
    return false;
  }
  if (st && (!fileState(f->name(), *st) || !sameFile(w.file, *st))) {
    markStale(*f);
    doomed.push_back(std::move(f));
    return false;
  }
  if ((st && !sameAccess(w.file, *st)) || now - w.idle_since > std::chrono::seconds(kIdleSeconds)) {
    doomed.push_back(std::move(f));
    return false;
  }
  return true;
}

// Lets the idle connections that are too old go. One whose file went meanwhile goes when the
// next open of its name looks for it, or with its time.
void sweep(Pool &p, pid_t me, Clock::time_point now, Files &doomed) {
  Files kept;
  for (auto &f : p.idle)
    if (keep(p, f, me, now, doomed, nullptr)) kept.push_back(std::move(f));
  p.idle = std::move(kept);
}

// Closes every idle connection of this process: before a fork (the child would share SQLite's
// state of the file with it, and the parent's locks are not the child's) and when the library
// is unloaded or the process exits (a close checkpoints the WAL into the data file).
void closeAll(Pool &p) {
  Files doomed;
  const pid_t me = ::getpid();
  for (auto &f : p.idle)
    if (f->warm().pid == me)
      doomed.push_back(std::move(f));
    else
      p.inherited.push_back(std::move(f));
  p.idle.clear();
  doomed.clear();
}

#if defined(_WIN32)
void watchForks() {}  // Windows has no fork
#else
void beforeFork() {
  pool().m.lock();
  closeAll(pool());
}
void afterFork() { pool().m.unlock(); }

void watchForks() {
  static std::once_flag once;
  std::call_once(once, [] { pthread_atfork(beforeFork, afterFork, afterFork); });
}
#endif

struct Shutdown {
  ~Shutdown() {
    std::lock_guard<std::mutex> lock(pool().m);
    pool().closed = true;
    closeAll(pool());
  }
} shutdown;

}  // namespace

void identify(File &f, const FileState *before, bool read_only) {
  Warm &w = f.warm();
  FileState st;
  w.read_only = read_only;
  w.pid = ::getpid();
  w.changes = sqlite3_total_changes64(f.db());
  w.known = fileState(f.name(), st) && st.regular && (!before || sameFile(*before, st));
  if (!w.known) return;
  w.file = st;
}

std::unique_ptr<File> takeIdle(const std::string &file, const FileState *st, bool read_only) {
  watchForks();
  Pool &p = pool();
  Files doomed;
  std::unique_ptr<File> found;
  const Clock::time_point now = Clock::now();
  std::lock_guard<std::mutex> lock(p.m);
  Files kept;
  const pid_t me = ::getpid();
  for (auto &f : p.idle) {
    Warm &w = f->warm();
    if (w.pid != me) {
      p.inherited.push_back(std::move(f));
    } else if (f->name() == file && (!st || !sameFile(w.file, *st))) {
      markStale(*f);  // an earlier file of this name: closed before the new one is opened
      doomed.push_back(std::move(f));
    } else if (now - w.idle_since > std::chrono::seconds(kIdleSeconds)) {
      doomed.push_back(std::move(f));
    } else if (!found && f->name() == file && w.read_only == read_only) {
      if (sameAccess(w.file, *st)) {
        // Written since: by another process's checkpoint, or copied over. Its pages are read again
        // (the statements stay; SQLite reloads the schema itself when it changed).
        if (!sameContent(w.file, *st)) sqlite3_db_release_memory(f->db());
        found = std::move(f);
      } else {
        doomed.push_back(std::move(f));  // opened again, as the file's permissions now allow
      }
    } else {
      kept.push_back(std::move(f));
    }
  }
  p.idle = std::move(kept);
  // `doomed` closes after the lock is released (declared before it, it is destroyed after it).
  return found;
}

void closeIdle(const std::string &file) {
  FileState st;
  if (!fileState(file, st)) return;
  Pool &p = pool();
  Files doomed;
  const pid_t me = ::getpid();
  std::lock_guard<std::mutex> lock(p.m);
  Files kept;
  for (auto &f : p.idle)
    if (f->warm().pid == me && sameFile(f->warm().file, st))
      doomed.push_back(std::move(f));
    else
      kept.push_back(std::move(f));
  p.idle = std::move(kept);
  // `doomed` closes after the lock is released (declared before it, it is destroyed after it).
}

Lease::~Lease() {
  std::unique_ptr<File> f = std::move(f_);
  Pool &p = pool();
  Files doomed;
  const pid_t me = ::getpid();
  {
    std::lock_guard<std::mutex> lock(p.m);
    if (f->warm().pid != me) {  // a child never closes (or keeps) its parent's connection
      p.inherited.push_back(std::move(f));
      return;
    }
  }
  if (!f->warm().known || !f->quiesce()) return;  // closed
  const Clock::time_point now = Clock::now();
  f->warm().idle_since = now;
  std::lock_guard<std::mutex> lock(p.m);
  if (p.closed) {
    doomed.push_back(std::move(f));
    return;
  }
  sweep(p, me, now, doomed);
  FileState st;
  if (!keep(p, f, me, now, doomed, &st)) return;
  noteContent(f->warm(), st);
  p.idle.push_back(std::move(f));
  while (p.idle.size() > kMaxIdle) {
    doomed.push_back(std::move(p.idle.front()));
    p.idle.erase(p.idle.begin());
  }
}

}  // namespace zovrt::table::sqlite
