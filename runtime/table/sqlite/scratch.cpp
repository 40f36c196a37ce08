// Whole data files on the file system: a data file built as "NAME~zov-copy" beside its own name
// and renamed to it when whole, and a data file removed with its -wal, -shm and lock files.
//
// A build holds byte 2 of its temporary data file's lock file ("NAME~zov-copy-writer") for its
// whole life, and writes its mark into that file before it makes the temporary data file; the
// kernel gives the lock up when the process dies. So a temporary data file whose lock file bears
// the mark and whose byte is free is what a build that ended left behind, in whatever state it was
// cut short (an empty file, an SQLite file with a hot journal, a data file half filled), and the
// next build in the folder removes it. Without the mark nothing is removed.
//
// Before the rename every connection to the temporary data file is closed, which checkpoints its
// write-ahead log into it and removes the -wal and -shm files: the renamed file holds every
// record, and nothing named after the temporary file is left to be taken for the new one's.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <thread>

#include "runtime/table/scratch.h"
#include "runtime/table/sqlite/sqlite_engine.h"
#include "runtime/table/sqlite/header.h"
#include "runtime/table/sqlite/pool.h"
#include "runtime/table/state.h"

namespace zovrt::table::sqlite {
namespace {

using namespace std::chrono_literals;

// How long a build waits for another build of the same data file to end (as a writer waits).
constexpr auto kReserveWait = 10s;

// SQLite's unix VFS: every connection that uses a data file's WAL holds a read lock on this byte
// of its -shm file for as long as it has the file open (the "dead man switch").
constexpr off_t kShmOpenByte = 128;

// The files beside a data file that are its: the write-ahead log, its index, a rollback journal,
// and the writers' lock file.
const char *const kCompanions[] = {"-wal", "-shm", "-journal", "-writer"};

std::string strerr(int err) { return std::strerror(err); }

off_t sizeOf(const std::string &path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

void syncPath(const std::string &path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The process that has data file `file` open through SQLite, 0 when none does (nor this one).
pid_t openBy(const std::string &file) {
  int fd = ::open((file + "-shm").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kShmOpenByte;
  fl.l_len = 1;
  int rc = ::fcntl(fd, F_OFD_GETLK, &fl);
  ::close(fd);
  if (rc != 0 || fl.l_type == F_UNLCK) return 0;
  return fl.l_pid > 0 ? fl.l_pid : -1;
}

// Removes a data file and the files beside it that are its, the log first: a removal cut short
// leaves the file as it was at its last checkpoint, never a log beside a file it does not belong to.
// With `keep_lock`, the lock file stays (its byte is still held). 0 or the errno of the first failure.
int removeFiles(const std::string &file, bool keep_lock) {
  int err = 0;
  auto remove = [&](const std::string &path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT && !err) err = errno;
  };
  remove(file + "-wal");
  if (!err) remove(file);
  if (!err) remove(file + "-shm");
  if (!err) remove(file + "-journal");
  if (!err && !keep_lock) remove(writerLockFile(file));
  syncPath(folderOf(file), O_RDONLY | O_DIRECTORY);
  return err;
}

// The mark of a build in its temporary data file's lock file.
constexpr char kMark[] = "zov db copy: the temporary data file of a copy being built\n";

// A build's hold on its temporary data file: byte kBuildingByte of the file's lock file.
class BuildLock {
 public:
  BuildLock() = default;
  ~BuildLock() { release(); }
  BuildLock(const BuildLock &) = delete;
  BuildLock &operator=(const BuildLock &) = delete;

  // Takes the byte of lock file `path`, waiting up to `bound` for another holder; with `create`
  // the lock file is made when missing. 0, EBUSY (still held), ENOENT or another errno. The
  // byte held is always that of the file the name leads to (a holder may remove the file).
  int take(const std::string &path, std::chrono::milliseconds bound, bool create) {
    const auto until = std::chrono::steady_clock::now() + bound;
    for (;;) {
      int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
      if (fd < 0) return errno;
      int err = lockByte(fd, kBuildingByte, F_WRLCK, false);
      if (err == 0) {
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
          fd_ = fd;
          return 0;
        }
        ::close(fd);  // removed meanwhile by its last holder: the name's file now
        continue;
      }
      ::close(fd);
      if (!lockBusy(err)) return err;
      if (std::chrono::steady_clock::now() >= until) return EBUSY;
      std::this_thread::sleep_for(50ms);
    }
  }
  bool held() const { return fd_ >= 0; }
  // Whether the lock file bears a build's mark.
  bool marked() const {
    char buf[sizeof kMark - 1];
    return held() && ::pread(fd_, buf, sizeof buf, 0) == static_cast<ssize_t>(sizeof buf) &&
           std::memcmp(buf, kMark, sizeof buf) == 0;
  }
  // Marks the lock file as a build's; false when it cannot be written.
  bool mark() const {
    return ::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, kMark, sizeof kMark - 1, 0) == static_cast<ssize_t>(sizeof kMark - 1) &&
           ::fsync(fd_) == 0;
  }
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// The temporary data files of ended builds in `folder`, other than `own` (a leaf), removed; one
// whose lock file lacks a build's mark is left alone.
void sweep(const std::string &folder, const std::string &own) {
  std::set<std::string> found;
  if (DIR *d = ::opendir(folder.c_str())) {
    while (const dirent *e = ::readdir(d)) {
      std::string name = e->d_name;
      for (const char *companion : kCompanions) {
        const size_t n = std::strlen(companion);
        if (name.size() > n && name.compare(name.size() - n, n, companion) == 0 && isScratchLeaf(name.substr(0, name.size() - n))) {
          name.resize(name.size() - n);
          break;
        }
      }
      if (isScratchLeaf(name) && name != own) found.insert(name);
    }
    ::closedir(d);
  }
  for (const std::string &leaf : found) {
    const std::string file = (folder == "/" ? "/" : folder + "/") + leaf;
    BuildLock lock;
    if (lock.take(writerLockFile(file), 0ms, false) != 0) continue;  // a build still running, or no lock file
    if (!lock.marked() || openBy(file) != 0) continue;
    removeFiles(file, false);
  }
}

class SqliteScratch final : public Scratch {
 public:
  SqliteScratch(std::string file, std::string temp) : file_(std::move(file)), temp_(std::move(temp)) {}
  ~SqliteScratch() override {
    if (published_ || !ready_) return;
    closeIdle(temp_);
    removeFiles(temp_, true);
    ::unlink(writerLockFile(temp_).c_str());
  }

  Failure reserve() {
    const std::string folder = folderOf(file_);
    const int err = lock_.take(writerLockFile(temp_), std::chrono::duration_cast<std::chrono::milliseconds>(kReserveWait), true);
    if (err == EBUSY)
      return fail(ZOV_EBUSY, "Another copy is building data file " + file_ + " (as " + temp_ + "); try again when it has ended.");
    if (err == EACCES || err == EPERM || err == EROFS)
      return fail(ZOV_EACCESS, "Cannot build data file " + file_ + ": the folder " + folder + " may not be written (" + strerr(err) + ").");
    if (err != 0) return fail(ZOV_ESTORAGE, "Cannot build data file " + file_ + ": cannot lock " + writerLockFile(temp_) + " (" + strerr(err) + ").");
    sweep(folder, temp_.substr(temp_.rfind('/') + 1));
    // What an earlier build of the same data file left: removed when its lock file is marked.
    struct stat st;
    if (::stat(temp_.c_str(), &st) == 0 && !lock_.marked())
      return fail(ZOV_ENOTDATA, "Cannot build data file " + file_ + ": the temporary name " + temp_ +
                                    " is taken by a file that no copy made; it was left untouched.");
    if (int e = removeFiles(temp_, true); e != 0)
      return fail(ZOV_EACCESS, "Cannot build data file " + file_ + ": cannot remove the earlier temporary file " + temp_ + " (" + strerr(e) + ").");
    if (!lock_.mark())
      return fail(ZOV_EACCESS, "Cannot build data file " + file_ + ": cannot write " + writerLockFile(temp_) + " (" + strerr(errno) + ").");
    ready_ = true;
    return ok();
  }

  const std::string &name() const override { return temp_; }

  Failure publish() override {
    const std::string what = "Cannot give the copy its name " + file_;
    if (openHere(filePlace(temp_))) return fail(ZOV_ETRANS, what + ": a table of " + temp_ + " is still open.");
    closeIdle(temp_);
    if (pid_t by = openBy(temp_); by != 0)
      return fail(ZOV_EBUSY, what + ": " + temp_ + " is open in process " + std::to_string(by) + ".");
    if (sizeOf(temp_ + "-wal") > 0)
      return fail(ZOV_ESTORAGE, what + ": the write-ahead log of " + temp_ + " could not be merged into it.");
    syncPath(temp_, O_RDONLY);
    for (const char *log : {"-wal", "-journal"})
      if (sizeOf(file_ + log) > 0)
        return fail(ZOV_ENOTDATA, what + ": " + file_ + log + " is beside it, left by another database; it was left untouched.");
    struct stat st;
    bool replace = false;
    if (::lstat(file_.c_str(), &st) == 0) {
      if (!S_ISREG(st.st_mode) || st.st_size != 0)
        return fail(ZOV_EEXIST, what + ": " + file_ + " was made meanwhile; it was left as it is.");
      // An empty file made for the data file: the data file takes its permissions and owner.
      replace = true;
      ::chmod(temp_.c_str(), st.st_mode & 07777);
      if (::chown(temp_.c_str(), static_cast<uid_t>(-1), st.st_gid) != 0) {
        // Only the group is taken where the owner may give it; the rest stays the builder's.
      }
    }
    if (int err = rename(replace); err != 0) {
      if (err == EEXIST) return fail(ZOV_EEXIST, what + ": " + file_ + " was made meanwhile; it was left as it is.");
      return fail(ZOV_ESTORAGE, what + ": " + strerr(err) + ".");
    }
    syncPath(folderOf(file_), O_RDONLY | O_DIRECTORY);
    published_ = true;
    ::unlink((temp_ + "-wal").c_str());
    ::unlink((temp_ + "-shm").c_str());
    ::unlink(writerLockFile(temp_).c_str());
    lock_.release();
    return ok();
  }

 private:
  // Renames the temporary file to the data file's name: over an empty file with `replace`,
  // otherwise only while that name is free. 0 or an errno.
  int rename(bool replace) {
    if (replace) return ::rename(temp_.c_str(), file_.c_str()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, file_.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without an exclusive rename: a second link, then the first one goes.
    if (::link(temp_.c_str(), file_.c_str()) != 0) return errno;
    ::unlink(temp_.c_str());
    return 0;
  }

  std::string file_, temp_;
  BuildLock lock_;
  bool ready_ = false;  // the temporary name is this build's: what is under it goes with the build
  bool published_ = false;
};

}  // namespace

Failure reserveScratch(const std::string &file, std::unique_ptr<Scratch> &out) {
  const std::string folder = folderOf(file);
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return fail(ZOV_ENOFILE, "The folder " + folder + " of data file " + file + " does not exist.");
  auto s = std::make_unique<SqliteScratch>(file, scratchFile(file));
  if (Failure f = s->reserve(); f.failed()) return f;
  out = std::move(s);
  return ok();
}

Failure dropFile(const std::string &file) {
  const std::string what = "Cannot remove data file " + file;
  closeIdle(file);
  if (openHere(filePlace(file))) return fail(ZOV_EBUSY, what + ": a table of it is open in this process.");
  FileKind kind;
  if (Failure f = inspectFile(file, true, kind); f.failed()) return f;  // it says what the file is, and that it stays
  if (kind == FileKind::kUnreadable) return fail(ZOV_EACCESS, what + ": it cannot be read here, so it cannot be told to be one of ours.");
  if (kind != FileKind::kOurs)
    return fail(ZOV_ENOTDATA, what + ": it is " + (kind == FileKind::kEmpty ? "an empty file" : "an SQLite database without the mark of our data files") +
                                  ", not a data file of this system; it was left untouched.");
  if (pid_t by = openBy(file); by != 0)
    return fail(ZOV_EBUSY, what + ": it is open in " + (by > 0 ? "process " + std::to_string(by) : std::string("another process")) +
                               " (a dialog, a host or a zov command); close it there and try again. Nothing was removed.");
  if (int err = removeFiles(file, false); err != 0) {
    const int code = err == EACCES || err == EPERM || err == EROFS ? ZOV_EACCESS : ZOV_ESTORAGE;
    return fail(code, what + ": " + strerr(err) + ".");
  }
  return ok();
}

}  // namespace zovrt::table::sqlite
