// Whole-file copy and drop's file system calls on Windows (scratch_files.h). Names are the
// engine's, in the ANSI code page; the calls take their UTF-16 forms. SQLite's Windows VFS opens a
// data file without FILE_SHARE_DELETE, so Windows itself refuses to remove or rename a data file
// that any process has open (EBUSY); a file that another process has open for writing is told by
// an open that shares reading alone. The rename without replacing is MoveFileExW without
// MOVEFILE_REPLACE_EXISTING, written through; a build's hold is LockFileEx on its byte of a handle
// of its own, which Windows gives up when the handle closes or the process ends.
#include "runtime/table/sqlite/scratch_files.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "runtime/table/sqlite/fs.h"
#include "runtime/table/sqlite/writer_lock.h"

namespace zovrt::table::sqlite {
namespace {

using namespace std::chrono_literals;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE handleOf(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

std::wstring wideName(const std::string &name) {
  const int n = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring out(n > 0 ? static_cast<size_t>(n) : 0, L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), out.data(), n);
  return out;
}

// A name found in a folder, in the ANSI code page; false when the code page cannot hold it (no
// data file of the engine can have that name).
bool ansiName(const wchar_t *wide, std::string &out) {
  BOOL defaulted = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, nullptr, 0, nullptr, &defaulted);
  if (n <= 1 || defaulted) return false;
  out.assign(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n - 1));
  return true;
}

int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EBUSY;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    default: return EIO;
  }
}

// Whether a name cannot be opened now only because the file is being removed (its last handle
// has not closed yet).
bool removalPending(const std::wstring &name) {
  if (GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_ACCESS_DENIED || error == ERROR_DELETE_PENDING;
}

OVERLAPPED at(DWORD offset) {
  OVERLAPPED o = {};
  o.Offset = offset;
  return o;
}

}  // namespace

int64_t sizeOf(const std::string &path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wideName(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  return static_cast<int64_t>(static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow);
}

void syncFile(const std::string &path) {
  HANDLE h = CreateFileW(wideName(path).c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  FlushFileBuffers(h);
  CloseHandle(h);
}

void syncFolder(const std::string &) {}  // the rename is written through; removals need nothing

std::vector<std::string> folderNames(const std::string &folder) {
  std::vector<std::string> names;
  std::wstring pattern = wideName(folder);
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/' && pattern.back() != L':') pattern += L'\\';
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((pattern + L"*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name;
    if (ansiName(found.cFileName, name)) names.push_back(std::move(name));
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return names;
}

int removeFile(const std::string &path) { return DeleteFileW(wideName(path).c_str()) ? 0 : errnoOf(GetLastError()); }

long openElsewhere(const std::string &file) {
  // SQLite opens a data file for reading and writing: an open that lets others read only is
  // refused while any handle of it is open for writing.
  HANDLE h = CreateFileW(wideName(file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return 0;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION ? -1 : 0;
}

NameTaken nameTaken(const std::string &path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wideName(path).c_str(), GetFileExInfoStandard, &data)) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? NameTaken::kFree : NameTaken::kOther;
  }
  const bool plain = (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
  return plain && data.nFileSizeHigh == 0 && data.nFileSizeLow == 0 ? NameTaken::kEmptyFile : NameTaken::kOther;
}

int renameFile(const std::string &from, const std::string &to, bool replace) {
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  return MoveFileExW(wideName(from).c_str(), wideName(to).c_str(), flags) ? 0 : errnoOf(GetLastError());
}

int BuildLock::take(const std::string &path, std::chrono::milliseconds bound, bool create) {
  const auto until = std::chrono::steady_clock::now() + bound;
  const std::wstring name = wideName(path);
  for (;; std::this_thread::sleep_for(50ms)) {
    const bool late = std::chrono::steady_clock::now() >= until;
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, create ? OPEN_ALWAYS : OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      // A lock file that its last holder is removing: its name is free again in a moment.
      if ((error == ERROR_SHARING_VIOLATION || removalPending(name)) && !late) continue;
      return error == ERROR_SHARING_VIOLATION ? EBUSY : errnoOf(error);
    }
    OVERLAPPED o = at(kBuildingByte);
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &o)) {
      const DWORD error = GetLastError();
      CloseHandle(h);
      if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) return errnoOf(error);
      if (late) return EBUSY;
      continue;
    }
    BY_HANDLE_FILE_INFORMATION held;
    FileState named;
    if (GetFileInformationByHandle(h, &held) && fileState(path, named) && named.volume == held.dwVolumeSerialNumber &&
        named.index == (static_cast<uint64_t>(held.nFileIndexHigh) << 32 | held.nFileIndexLow)) {
      handle_ = reinterpret_cast<intptr_t>(h);
      return 0;
    }
    CloseHandle(h);  // removed meanwhile by its last holder: the name's file now
    if (late) return EBUSY;
  }
}

bool BuildLock::marked() const {
  if (!held()) return false;
  char buf[sizeof kBuildMark - 1];
  OVERLAPPED o = at(0);
  DWORD got = 0;
  return ReadFile(handleOf(handle_), buf, sizeof buf, &got, &o) && got == sizeof buf && std::memcmp(buf, kBuildMark, sizeof buf) == 0;
}

int BuildLock::mark() const {
  HANDLE h = handleOf(handle_);
  OVERLAPPED o = at(0);
  DWORD wrote = 0;
  FILE_END_OF_FILE_INFO end = {};
  end.EndOfFile.QuadPart = sizeof kBuildMark - 1;
  if (WriteFile(h, kBuildMark, sizeof kBuildMark - 1, &wrote, &o) && wrote == sizeof kBuildMark - 1 &&
      SetFileInformationByHandle(h, FileEndOfFileInfo, &end, sizeof end) && FlushFileBuffers(h))
    return 0;
  return errnoOf(GetLastError());
}

void BuildLock::release() {
  if (handle_ != -1) CloseHandle(handleOf(handle_));
  handle_ = -1;
}

}  // namespace zovrt::table::sqlite
