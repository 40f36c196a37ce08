// The SQLite engine's file system calls on Windows (fs.h). Names are bytes in the process's ANSI
// code page, as hosts pass them, so the ANSI forms of the calls take them as they are; only SQLite
// wants UTF-8. Files are opened sharing read, write and delete, so that a look at a file never
// stops another process from writing, renaming or removing it. A file's identity is its volume's
// serial number and its file index (msvcrt's stat() gives every file inode 0).
#include "runtime/table/sqlite/fs.h"

#include <windows.h>

#include <algorithm>

namespace zovrt::table::sqlite {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// An open handle, closed when it goes.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (ok()) CloseHandle(h_);
  }
  Handle(const Handle &) = delete;
  Handle &operator=(const Handle &) = delete;
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

// Opens a file or folder to look at (attributes) or to read.
HANDLE openShared(const std::string &name, DWORD access) {
  return CreateFileA(name.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

int64_t fileTime(const LARGE_INTEGER &t) { return t.QuadPart; }

// Reads up to `n` bytes at `offset` of the open file `h`.
int64_t readAt(HANDLE h, unsigned char *buf, size_t n, int64_t offset) {
  size_t got = 0;
  while (got < n) {
    OVERLAPPED at = {};
    const uint64_t where = static_cast<uint64_t>(offset) + got;
    at.Offset = static_cast<DWORD>(where & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(where >> 32);
    DWORD want = static_cast<DWORD>(std::min<size_t>(n - got, 1u << 30));
    DWORD read = 0;
    if (!ReadFile(h, buf + got, want, &read, &at)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return got ? static_cast<int64_t>(got) : -1;
    }
    if (read == 0) break;
    got += read;
  }
  return static_cast<int64_t>(got);
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The full path of `name` (GetFullPathNameA), or `name` when it has none.
std::string fullPath(const std::string &name) {
  char buf[MAX_PATH * 2];
  DWORD n = GetFullPathNameA(name.c_str(), sizeof buf, buf, nullptr);
  if (n == 0 || n >= sizeof buf) return name;
  return std::string(buf, n);
}

// The path of an open file or folder with links resolved, as the file system spells it.
bool finalPath(HANDLE h, std::string &out) {
  char buf[MAX_PATH * 2];
  DWORD n = GetFinalPathNameByHandleA(h, buf, sizeof buf, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n == 0 || n >= sizeof buf) return false;
  out.assign(buf, n);
  return true;
}

// Names differ only in case on Windows' file systems: one spelling of each for the key.
std::string folded(std::string s) {
  if (!s.empty()) CharUpperBuffA(s.data(), static_cast<DWORD>(s.size()));
  for (char &c : s)
    if (c == '/') c = '\\';
  return s;
}

}  // namespace

bool fileState(const std::string &name, FileState &out) {
  Handle h(openShared(name, FILE_READ_ATTRIBUTES));
  if (!h.ok()) return false;
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO basic;
  if (!GetFileInformationByHandle(h.get(), &info) ||
      !GetFileInformationByHandleEx(h.get(), FileBasicInfo, &basic, sizeof basic))
    return false;
  out.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  out.regular = !out.folder && GetFileType(h.get()) == FILE_TYPE_DISK;
  out.volume = info.dwVolumeSerialNumber;
  out.index = static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  out.mode = info.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY);
  out.uid = out.gid = 0;
  out.size = static_cast<int64_t>(static_cast<uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow);
  out.mtime = fileTime(basic.LastWriteTime);
  out.ctime = fileTime(basic.ChangeTime);
  return true;
}

bool readWhole(const std::string &name, std::vector<unsigned char> &out, int64_t limit) {
  Handle h(openShared(name, GENERIC_READ));
  if (!h.ok()) return false;
  LARGE_INTEGER size;
  bool good = GetFileSizeEx(h.get(), &size) && size.QuadPart <= limit;
  if (good) {
    out.resize(static_cast<size_t>(size.QuadPart));
    int64_t got = readAt(h.get(), out.data(), out.size(), 0);
    out.resize(got > 0 ? static_cast<size_t>(got) : 0);
  }
  return good;
}

int64_t readStart(const std::string &name, unsigned char *buf, size_t n) {
  Handle h(openShared(name, GENERIC_READ));
  if (!h.ok()) return -1;
  return readAt(h.get(), buf, n, 0);
}

std::string folderOf(const std::string &file) {
  size_t slash = file.find_last_of("\\/");
  if (slash == std::string::npos) {
    // "C:NAME" is NAME in drive C's current folder.
    if (file.size() >= 2 && file[1] == ':') return file.substr(0, 2);
    return ".";
  }
  if (slash == 0) return file.substr(0, 1);                         // "\NAME": the drive's root
  if (slash == 2 && file[1] == ':') return file.substr(0, 3);       // "C:\NAME"
  return file.substr(0, slash);
}

std::string realName(const std::string &file) {
  std::string path;
  {
    Handle h(openShared(file, FILE_READ_ATTRIBUTES));
    if (h.ok() && finalPath(h.get(), path)) return folded(path);
  }
  // No such file yet: its folder's real path and its own name.
  size_t slash = file.find_last_of("\\/");
  std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
  if (slash == std::string::npos && file.size() >= 2 && file[1] == ':') base = file.substr(2);
  Handle folder(openShared(folderOf(file), FILE_READ_ATTRIBUTES));
  if (folder.ok() && finalPath(folder.get(), path)) {
    if (path.empty() || !isSeparator(path.back())) path += '\\';
    return folded(path + base);
  }
  return folded(fullPath(file));
}

bool onReadOnlyFileSystem(const std::string &file) {
  char root[MAX_PATH * 2];
  if (!GetVolumePathNameA(fullPath(folderOf(file)).c_str(), root, sizeof root)) return false;
  DWORD flags = 0;
  return GetVolumeInformationA(root, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) && (flags & FILE_READ_ONLY_VOLUME);
}

namespace {

// A name that starts at a drive ("C:/", "C:NAME") or a root ("/", "//SERVER/SHARE") stays as it is.
bool rooted(const std::string &file) { return isSeparator(file[0]) || (file.size() >= 2 && file[1] == ':'); }

}  // namespace

std::string sqliteName(const std::string &name) {
  const std::string file = rooted(name) ? name : "./" + name;
  int wide = MultiByteToWideChar(CP_ACP, 0, file.data(), static_cast<int>(file.size()), nullptr, 0);
  if (wide <= 0) return file;
  std::wstring w(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, file.data(), static_cast<int>(file.size()), w.data(), wide);
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return file;
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace zovrt::table::sqlite
