// Whole-file copy and drop's file system calls on Linux (scratch_files.h): unlink, renameat2
// without replacing (a second link where the file system has no such rename), fsync, and the
// open-file-description lock that SQLite's unix VFS holds on a byte of the -shm file of every
// data file it has open.
#include "runtime/table/sqlite/scratch_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "runtime/table/sqlite/lock_file.h"
#include "runtime/table/sqlite/writer_lock.h"

namespace zovrt::table::sqlite {
namespace {

using namespace std::chrono_literals;

// SQLite's unix VFS: every connection that uses a data file's WAL holds a read lock on this byte
// of its -shm file for as long as it has the file open (the "dead man switch").
constexpr off_t kShmOpenByte = 128;

void syncPath(const std::string &path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

int fdOf(intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

int64_t sizeOf(const std::string &path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

void syncFile(const std::string &path) { syncPath(path, O_RDONLY); }

void syncFolder(const std::string &folder) { syncPath(folder, O_RDONLY | O_DIRECTORY); }

std::vector<std::string> folderNames(const std::string &folder) {
  std::vector<std::string> names;
  if (DIR *d = ::opendir(folder.c_str())) {
    while (const dirent *e = ::readdir(d)) names.emplace_back(e->d_name);
    ::closedir(d);
  }
  return names;
}

int removeFile(const std::string &path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

long openElsewhere(const std::string &file) {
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

NameTaken nameTaken(const std::string &path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return NameTaken::kFree;
  return S_ISREG(st.st_mode) && st.st_size == 0 ? NameTaken::kEmptyFile : NameTaken::kOther;
}

int renameFile(const std::string &from, const std::string &to, bool replace) {
  if (replace) {
    // An empty file made for the data file: the data file takes its permissions and group.
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) {
      ::chmod(from.c_str(), st.st_mode & 07777);
      if (::chown(from.c_str(), static_cast<uid_t>(-1), st.st_gid) != 0) {
        // Only the group is taken where the owner may give it; the rest stays the builder's.
      }
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without an exclusive rename: a second link, then the first one goes.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

int BuildLock::take(const std::string &path, std::chrono::milliseconds bound, bool create) {
  const auto until = std::chrono::steady_clock::now() + bound;
  for (;;) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
    if (fd < 0) return errno;
    int err = lockByte(fd, kBuildingByte, F_WRLCK, false);
    if (err == 0) {
      struct stat held, named;
      if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
          held.st_ino == named.st_ino) {
        handle_ = fd;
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

bool BuildLock::marked() const {
  char buf[sizeof kBuildMark - 1];
  return held() && ::pread(fdOf(handle_), buf, sizeof buf, 0) == static_cast<ssize_t>(sizeof buf) &&
         std::memcmp(buf, kBuildMark, sizeof buf) == 0;
}

int BuildLock::mark() const {
  const int fd = fdOf(handle_);
  if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, kBuildMark, sizeof kBuildMark - 1, 0) == static_cast<ssize_t>(sizeof kBuildMark - 1) &&
      ::fsync(fd) == 0)
    return 0;
  return errno ? errno : EIO;
}

void BuildLock::release() {
  if (handle_ >= 0) ::close(fdOf(handle_));
  handle_ = -1;
}

}  // namespace zovrt::table::sqlite
