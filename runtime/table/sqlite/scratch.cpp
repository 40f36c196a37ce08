// Whole data files on the file system: a data file built as "NAME~zov-copy" beside its own name
// and renamed to it when whole, and a data file removed with its -wal, -shm and lock files.
//
// A build holds byte 2 of its temporary data file's lock file ("NAME~zov-copy-writer") for its
// whole life, and writes its mark into that file before it makes the temporary data file; the
// system gives the lock up when the process dies. So a temporary data file whose lock file bears
// the mark and whose byte is free is what a build that ended left behind, in whatever state it was
// cut short (an empty file, an SQLite file with a hot journal, a data file half filled), and the
// next build in the folder removes it. Without the mark nothing is removed. The calls on files that
// differ by platform are scratch_files.h's.
//
// Before the rename every connection to the temporary data file is closed, which checkpoints its
// write-ahead log into it and removes the -wal and -shm files: the renamed file holds every
// record, and nothing named after the temporary file is left to be taken for the new one's.
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>

#include "runtime/table/scratch.h"
#include "runtime/table/sqlite/fs.h"
#include "runtime/table/sqlite/header.h"
#include "runtime/table/sqlite/pool.h"
#include "runtime/table/sqlite/scratch_files.h"
#include "runtime/table/sqlite/sqlite_engine.h"
#include "runtime/table/state.h"

namespace zovrt::table::sqlite {
namespace {

using namespace std::chrono_literals;

// How long a build waits for another build of the same data file to end (as a writer waits).
constexpr auto kReserveWait = 10s;

// The files beside a data file that are its: the write-ahead log, its index, a rollback journal,
// and the writers' lock file.
const char *const kCompanions[] = {"-wal", "-shm", "-journal", "-writer"};

std::string strerr(int err) { return std::strerror(err); }

// Who has a data file open, for a message: "process 123", or "another process".
std::string holder(long by) { return by > 0 ? "process " + std::to_string(by) : std::string("another process"); }

// Removes a data file and the files beside it that are its, the log first: a removal cut short
// leaves the file as it was at its last checkpoint, never a log beside a file it does not belong to.
// With `keep_lock`, the lock file stays (its byte is still held). 0 or the errno of the first failure.
int removeFiles(const std::string &file, bool keep_lock) {
  int err = 0;
  auto remove = [&](const std::string &path) {
    if (const int e = removeFile(path); e != 0 && e != ENOENT && !err) err = e;
  };
  remove(file + "-wal");
  if (!err) remove(file);
  if (!err) remove(file + "-shm");
  if (!err) remove(file + "-journal");
  if (!err && !keep_lock) remove(writerLockFile(file));
  syncFolder(folderOf(file));
  return err;
}

// The temporary data files of ended builds in `folder`, other than `own` (a leaf), removed; one
// whose lock file lacks a build's mark is left alone.
void sweep(const std::string &folder, const std::string &own) {
  std::set<std::string> found;
  for (std::string name : folderNames(folder)) {
    for (const char *companion : kCompanions) {
      const size_t n = std::strlen(companion);
      if (name.size() > n && name.compare(name.size() - n, n, companion) == 0 && isScratchLeaf(name.substr(0, name.size() - n))) {
        name.resize(name.size() - n);
        break;
      }
    }
    if (isScratchLeaf(name) && name != own) found.insert(name);
  }
  for (const std::string &leaf : found) {
    const char last = folder.back();
    const std::string file = folder + (last == '/' || last == '\\' || last == ':' ? "" : "/") + leaf;
    BuildLock lock;
    if (lock.take(writerLockFile(file), 0ms, false) != 0) continue;  // a build still running, or no lock file
    if (!lock.marked() || openElsewhere(file) != 0) continue;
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
    removeFile(writerLockFile(temp_));
  }

  Failure reserve() {
    const std::string folder = folderOf(file_);
    const int err = lock_.take(writerLockFile(temp_), std::chrono::duration_cast<std::chrono::milliseconds>(kReserveWait), true);
    if (err == EBUSY)
      return fail(ZOV_EBUSY, "Another copy is building data file " + file_ + " (as " + temp_ + "); try again when it has ended.");
    if (err == EACCES || err == EPERM || err == EROFS)
      return fail(ZOV_EACCESS, "Cannot build data file " + file_ + ": the folder " + folder + " may not be written (" + strerr(err) + ").");
    if (err != 0) return fail(ZOV_ESTORAGE, "Cannot build data file " + file_ + ": cannot lock " + writerLockFile(temp_) + " (" + strerr(err) + ").");
    sweep(folder, temp_.substr(temp_.find_last_of("/\\") + 1));
    // What an earlier build of the same data file left: removed when its lock file is marked.
    FileState st;
    if (fileState(temp_, st) && !lock_.marked())
      return fail(ZOV_ENOTDATA, "Cannot build data file " + file_ + ": the temporary name " + temp_ +
                                    " is taken by a file that no copy made; it was left untouched.");
    if (int e = removeFiles(temp_, true); e != 0)
      return fail(ZOV_EACCESS, "Cannot build data file " + file_ + ": cannot remove the earlier temporary file " + temp_ + " (" + strerr(e) + ").");
    if (int e = lock_.mark(); e != 0)
      return fail(ZOV_EACCESS, "Cannot build data file " + file_ + ": cannot write " + writerLockFile(temp_) + " (" + strerr(e) + ").");
    ready_ = true;
    return ok();
  }

  const std::string &name() const override { return temp_; }

  Failure publish() override {
    const std::string what = "Cannot give the copy its name " + file_;
    if (openHere(filePlace(temp_))) return fail(ZOV_ETRANS, what + ": a table of " + temp_ + " is still open.");
    closeIdle(temp_);
    if (long by = openElsewhere(temp_); by != 0)
      return fail(ZOV_EBUSY, what + ": " + temp_ + " is open in " + holder(by) + ".");
    if (sizeOf(temp_ + "-wal") > 0)
      return fail(ZOV_ESTORAGE, what + ": the write-ahead log of " + temp_ + " could not be merged into it.");
    syncFile(temp_);
    for (const char *log : {"-wal", "-journal"})
      if (sizeOf(file_ + log) > 0)
        return fail(ZOV_ENOTDATA, what + ": " + file_ + log + " is beside it, left by another database; it was left untouched.");
    const NameTaken taken = nameTaken(file_);
    if (taken == NameTaken::kOther) return fail(ZOV_EEXIST, what + ": " + file_ + " was made meanwhile; it was left as it is.");
    if (int err = renameFile(temp_, file_, taken == NameTaken::kEmptyFile); err != 0) {
      if (err == EEXIST) return fail(ZOV_EEXIST, what + ": " + file_ + " was made meanwhile; it was left as it is.");
      if (err == EBUSY) return fail(ZOV_EBUSY, what + ": " + temp_ + " is open in another process.");
      return fail(ZOV_ESTORAGE, what + ": " + strerr(err) + ".");
    }
    syncFolder(folderOf(file_));
    published_ = true;
    removeFile(temp_ + "-wal");
    removeFile(temp_ + "-shm");
    removeFile(writerLockFile(temp_));
    lock_.release();
    return ok();
  }

 private:
  std::string file_, temp_;
  BuildLock lock_;
  bool ready_ = false;  // the temporary name is this build's: what is under it goes with the build
  bool published_ = false;
};

}  // namespace

Failure reserveScratch(const std::string &file, std::unique_ptr<Scratch> &out) {
  const std::string folder = folderOf(file);
  FileState st;
  if (!fileState(folder, st) || !st.folder)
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
  const std::string busy = " (a dialog, a host or a zov command); close it there and try again. Nothing was removed.";
  if (long by = openElsewhere(file); by != 0) return fail(ZOV_EBUSY, what + ": it is open in " + holder(by) + busy);
  if (int err = removeFiles(file, false); err != 0) {
    if (err == EBUSY) return fail(ZOV_EBUSY, what + ": it is open in another process" + busy);
    const int code = err == EACCES || err == EPERM || err == EROFS ? ZOV_EACCESS : ZOV_ESTORAGE;
    return fail(code, what + ": " + strerr(err) + ".");
  }
  return ok();
}

}  // namespace zovrt::table::sqlite
