// The SQLite engine's calls on the file system that differ by platform, in one place with a form
// per platform (fs_posix.cpp, fs_win32.cpp): what identifies a file and tells whether it changed,
// reading a file's bytes without locking anyone out, a name's real path and folder, and the name
// as SQLite takes it.
#ifndef ZOV_RUNTIME_TABLE_SQLITE_FS_H
#define ZOV_RUNTIME_TABLE_SQLITE_FS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zovrt::table::sqlite {

// A file as the file system describes it. On Linux: device and inode, type and permission bits,
// owner, size, modification and change times (ns). On Windows: volume serial number and file
// index, the read-only attribute, size, last write and change times (100 ns units).
struct FileState {
  bool regular = false;
  bool folder = false;
  uint64_t volume = 0;
  uint64_t index = 0;
  uint32_t mode = 0;
  uint32_t uid = 0;
  uint32_t gid = 0;
  int64_t size = 0;
  int64_t mtime = 0;
  int64_t ctime = 0;
};

// The state of the file or folder `name`; false when there is none (or it cannot be looked at).
bool fileState(const std::string &name, FileState &out);

// The same file: its name may have been given to another meanwhile.
inline bool sameFile(const FileState &a, const FileState &b) { return a.volume == b.volume && a.index == b.index; }
// The same type, permissions and owner.
inline bool sameAccess(const FileState &a, const FileState &b) {
  return a.mode == b.mode && a.uid == b.uid && a.gid == b.gid;
}
// The same size and times: nothing wrote it meanwhile.
inline bool sameContent(const FileState &a, const FileState &b) {
  return a.size == b.size && a.mtime == b.mtime && a.ctime == b.ctime;
}

// Reads the whole of `name` into `out` when it holds at most `limit` bytes; false when it cannot
// be opened or read, or is larger.
bool readWhole(const std::string &name, std::vector<unsigned char> &out, int64_t limit);
// Reads up to `n` bytes from the start of `name`: the count read, or -1 when it cannot be read.
int64_t readStart(const std::string &name, unsigned char *buf, size_t n);

// The folder part of a data file's name ("." when it has none).
std::string folderOf(const std::string &file);
// What names one file whatever way its name is written (through links, relative or absolute), for
// telling whether two names are one data file; the name itself when it cannot be resolved.
std::string realName(const std::string &file);
// Whether `file` (or, when it is not there, its folder) is on a file system mounted read-only.
bool onReadOnlyFileSystem(const std::string &file);
// The name SQLite opens a data file by: a relative name gets "./", so that no file name is ever
// taken as an SQLite URI ("file:...") or as ":memory:"; on Windows in UTF-8 (names are in the ANSI
// code page there).
std::string sqliteName(const std::string &file);

}  // namespace zovrt::table::sqlite

#endif
