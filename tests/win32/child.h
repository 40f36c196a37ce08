// Child processes for the Windows build's multi-process tests: a program started with arguments,
// its standard output read through a pipe, ended by TerminateProcess (a kill without warning, as
// SIGKILL on Linux) or waited for with its exit code. Windows has no fork: a child is a program of
// its own (driver_worker.cpp).
#ifndef ZOV_TESTS_WIN32_CHILD_H
#define ZOV_TESTS_WIN32_CHILD_H

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zovtest {

class Child {
 public:
  // Starts `program` with `args` (each quoted); its standard output comes through a pipe.
  Child(const std::string &program, const std::vector<std::string> &args) {
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE write_end = nullptr;
    if (!CreatePipe(&out_, &write_end, &sa, 0)) return;
    SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
    std::string command = "\"" + program + "\"";
    for (const std::string &a : args) command += " \"" + a + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = write_end;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi = {};
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
      process_ = pi.hProcess;
      CloseHandle(pi.hThread);
    }
    CloseHandle(write_end);  // the child has its copy: the pipe ends when the child does
  }
  ~Child() {
    if (process_) {
      TerminateProcess(process_, 99);
      WaitForSingleObject(process_, INFINITE);
      CloseHandle(process_);
    }
    if (out_) CloseHandle(out_);
  }
  Child(const Child &) = delete;
  Child &operator=(const Child &) = delete;

  bool started() const { return process_ != nullptr; }

  // The next 32-bit number the child wrote; false at the end of its output.
  bool read(int32_t &value) {
    char *p = reinterpret_cast<char *>(&value);
    DWORD got = 0, n = 0;
    while (got < sizeof value) {
      if (!ReadFile(out_, p + got, sizeof value - got, &n, nullptr) || n == 0) return false;
      got += n;
    }
    return true;
  }

  // Ends the child at once, as a power cut or a kill would.
  bool kill() { return TerminateProcess(process_, 9) != 0 && WaitForSingleObject(process_, 60000) == WAIT_OBJECT_0; }

  // Waits for the child to end (at most a generous bound); its exit code, or -1.
  int wait() {
    if (WaitForSingleObject(process_, 300000) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return static_cast<int>(code);
  }

 private:
  HANDLE process_ = nullptr;
  HANDLE out_ = nullptr;
};

}  // namespace zovtest

#endif
