// The file system calls of whole-file copy and drop (scratch.cpp) that differ by platform, with a
// form per platform (scratch_files_posix.cpp, scratch_files_win32.cpp): removing and renaming a
// file, flushing it, listing a folder, telling whether another process has a data file open, and
// a build's hold on its temporary data file's lock file. Names are the engine's (on Windows in the
// ANSI code page); errors are errno values.
#ifndef ZOV_RUNTIME_TABLE_SQLITE_SCRATCH_FILES_H
#define ZOV_RUNTIME_TABLE_SQLITE_SCRATCH_FILES_H

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zovrt::table::sqlite {

// The size of file `path`, -1 when there is none.
int64_t sizeOf(const std::string &path);
// Writes what the system still holds of file `path` to the disk.
void syncFile(const std::string &path);
// Makes the folder's changed names (a removal, a rename) last (on Windows the rename itself does).
void syncFolder(const std::string &folder);
// The names in folder `folder`.
std::vector<std::string> folderNames(const std::string &folder);
// Removes file `path`: 0, ENOENT when there is none, another errno (EBUSY: open in a process
// that keeps others from removing it).
int removeFile(const std::string &path);

// Whether another process has data file `file` open through SQLite: 0 when none does (nor this
// one), its process id when known, -1 when some process does.
long openElsewhere(const std::string &file);

// What name `path` is taken by, itself (a link is not followed): nothing, an empty regular file
// (one made for a data file, which a copy may take the place of), or anything else.
enum class NameTaken { kFree, kEmptyFile, kOther };
NameTaken nameTaken(const std::string &path);

// Renames `from` to `to`: over an empty file `to` with `replace` (the data file takes what the
// platform keeps of the empty file's owner and permissions), otherwise only while `to` is free
// (EEXIST). 0 or an errno.
int renameFile(const std::string &from, const std::string &to, bool replace);

// A build's hold on its temporary data file: byte kBuildingByte of the file's lock file, which the
// system gives up when the process dies, and the mark the build writes into that file.
class BuildLock {
 public:
  BuildLock() = default;
  ~BuildLock() { release(); }
  BuildLock(const BuildLock &) = delete;
  BuildLock &operator=(const BuildLock &) = delete;

  // Takes the byte of lock file `path`, waiting up to `bound` for another holder; with `create`
  // the lock file is made when missing. 0, EBUSY (still held), ENOENT or another errno. The
  // byte held is always that of the file the name leads to (a holder may remove the file).
  int take(const std::string &path, std::chrono::milliseconds bound, bool create);
  bool held() const { return handle_ != -1; }
  // Whether the lock file bears a build's mark.
  bool marked() const;
  // Marks the lock file as a build's: 0 or an errno.
  int mark() const;
  void release();

 private:
  intptr_t handle_ = -1;  // the file descriptor (Linux) or HANDLE (Windows); -1 when not held
};

// The mark of a build in its temporary data file's lock file.
inline constexpr char kBuildMark[] = "zov db copy: the temporary data file of a copy being built\n";

}  // namespace zovrt::table::sqlite

#endif
