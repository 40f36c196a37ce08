// Lock files on Windows (lock_file.h): LockFileEx on one byte of a handle opened for this lock
// alone; a lock belongs to its handle, and the system frees it when the handle closes or its
// process ends. A wait is a blocking call on a synchronous handle (overlapped waits cancelled with
// CancelIoEx are not dependable under Wine). The first open pins zovrt.dll for the rest of the
// process: a writer's bounded wait leaves a thread blocked in this code, which must never return
// into an unloaded library (the Linux build links with -z nodelete for the same reason).
#include "runtime/table/sqlite/lock_file.h"

#include <windows.h>

#include <cerrno>
#include <mutex>
#include <utility>

namespace zovrt::table::sqlite {
namespace {

HANDLE handleOf(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

void pinLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&pinLibrary), &self);
  });
}

int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_LOCK_VIOLATION:
    case ERROR_SHARING_VIOLATION:
    case ERROR_IO_PENDING: return EAGAIN;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    default: return EIO;
  }
}

OVERLAPPED at(int byte) {
  OVERLAPPED o = {};
  o.Offset = static_cast<DWORD>(byte);
  return o;
}

}  // namespace

LockFile::~LockFile() { close(); }

LockFile::LockFile(LockFile &&other) noexcept
    : handle_(std::exchange(other.handle_, -1)), pid_(std::exchange(other.pid_, 0)) {}

LockFile &LockFile::operator=(LockFile &&other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, -1);
    pid_ = std::exchange(other.pid_, 0);
  }
  return *this;
}

int LockFile::open(const std::string &path) {
  pinLibrary();
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return errnoOf(GetLastError());
  handle_ = reinterpret_cast<intptr_t>(h);
  pid_ = static_cast<int>(GetCurrentProcessId());
  return 0;
}

bool LockFile::ours() const { return true; }  // no fork: every open is this process's

void LockFile::close() {
  if (!isOpen()) return;
  CloseHandle(handleOf(handle_));
  handle_ = -1;
}

int LockFile::lock(int byte, bool wait) {
  OVERLAPPED o = at(byte);
  const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  if (LockFileEx(handleOf(handle_), flags, 0, 1, 0, &o)) return 0;
  return errnoOf(GetLastError());
}

void LockFile::unlock(int byte) {
  OVERLAPPED o = at(byte);
  UnlockFileEx(handleOf(handle_), 0, 1, 0, &o);
}

}  // namespace zovrt::table::sqlite
