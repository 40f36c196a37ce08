// The SQLite engine's file system calls on Linux (fs.h): stat(), open() and pread(), realpath(),
// statvfs().
#include "runtime/table/sqlite/fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace zovrt::table::sqlite {
namespace {

int64_t nanoseconds(const struct timespec &t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

// Reads up to `n` bytes at `offset` of the open file `fd`.
int64_t readAt(int fd, unsigned char *buf, size_t n, off_t offset) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = ::pread(fd, buf + got, n - got, offset + static_cast<off_t>(got));
    if (r < 0) return got ? static_cast<int64_t>(got) : -1;
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return static_cast<int64_t>(got);
}

}  // namespace

bool fileState(const std::string &name, FileState &out) {
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return false;
  out.regular = S_ISREG(st.st_mode);
  out.folder = S_ISDIR(st.st_mode);
  out.volume = st.st_dev;
  out.index = st.st_ino;
  out.mode = st.st_mode;
  out.uid = st.st_uid;
  out.gid = st.st_gid;
  out.size = st.st_size;
  out.mtime = nanoseconds(st.st_mtim);
  out.ctime = nanoseconds(st.st_ctim);
  return true;
}

bool readWhole(const std::string &name, std::vector<unsigned char> &out, int64_t limit) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool good = ::fstat(fd, &st) == 0 && st.st_size <= limit;
  if (good) {
    out.resize(static_cast<size_t>(st.st_size));
    int64_t got = readAt(fd, out.data(), out.size(), 0);
    out.resize(got > 0 ? static_cast<size_t>(got) : 0);
  }
  ::close(fd);
  return good;
}

int64_t readStart(const std::string &name, unsigned char *buf, size_t n) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  ssize_t r = ::pread(fd, buf, n, 0);
  ::close(fd);
  return r;
}

std::string folderOf(const std::string &file) {
  size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return file.substr(0, slash);
}

std::string realName(const std::string &file) {
  std::string folder = folderOf(file);
  char *real = ::realpath(folder.c_str(), nullptr);
  if (!real) return file;
  std::string key = real;
  std::free(real);
  std::string base = file.substr(file.rfind('/') + 1);
  char *full = ::realpath(file.c_str(), nullptr);
  if (full) {
    key = full;
    std::free(full);
    return key;
  }
  return key + "/" + base;
}

bool onReadOnlyFileSystem(const std::string &file) {
  const std::string folder = folderOf(file);
  struct statvfs st;
  if (::statvfs(folder.c_str(), &st) == 0 && (st.f_flag & ST_RDONLY)) return true;
  // A file system that turned itself read-only after an error may still be mounted read-write
  // (ext4's errors=remount-ro): only a write tells. A nameless temporary file in the folder, gone
  // at its close, is such a write that touches no file of anyone.
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  return errno == EROFS;
}

std::string sqliteName(const std::string &file) { return file[0] == '/' ? file : "./" + file; }

}  // namespace zovrt::table::sqlite
