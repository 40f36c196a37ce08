// Child processes on Windows (child.h): CreateProcessW with a UTF-16 command line, each argument
// quoted as CommandLineToArgvW and the C runtime split it; pipes or files (opened by their UTF-16
// names) as the standard streams; TerminateProcess as the kill; WaitForSingleObject and
// GetExitCodeProcess.
#include "tests/platform/child.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace zovtest {

namespace {

// The exit code a killed child ends with.
constexpr UINT kKilled = 0xDEAD;

std::wstring wide(const std::string &utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// One argument as the command line carries it: in quotes, a quote escaped with a backslash, and
// the backslashes before a quote (or the closing one) doubled.
std::wstring quoted(const std::wstring &arg) {
  std::wstring out = L"\"";
  size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, L'\\');
  return out + L"\"";
}

// A file the child inherits as one of its standard streams.
HANDLE inheritable(const std::filesystem::path &file, bool write) {
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  return CreateFileW(file.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                     write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A pipe whose child end is inheritable and whose test end is not.
bool makePipe(HANDLE &child_end, HANDLE &test_end, bool child_reads) {
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &sa, 0)) return false;
  child_end = child_reads ? read_end : write_end;
  test_end = child_reads ? write_end : read_end;
  SetHandleInformation(test_end, HANDLE_FLAG_INHERIT, 0);
  return true;
}

void closeHandle(HANDLE &h) {
  if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  h = nullptr;
}

}  // namespace

struct Child::Handles {
  HANDLE process = nullptr;
  HANDLE input = nullptr, output = nullptr;  // the test's ends of the pipes
};

Child::Child(const std::string &program, const std::vector<std::string> &args, const ChildSetup &setup)
    : h_(new Handles) {
  ended_ = "not started";
  // The child's three streams: what it inherits, closed here once it has them.
  HANDLE streams[3] = {nullptr, nullptr, nullptr};
  bool own[3] = {false, false, false};
  bool ok = true;
  if (setup.input_pipe) ok = makePipe(streams[0], h_->input, true);
  else if (!setup.input.empty()) streams[0] = inheritable(setup.input, false);
  if (setup.output_pipe) ok = makePipe(streams[1], h_->output, false) && ok;
  else if (!setup.output.empty()) streams[1] = inheritable(setup.output, true);
  if (!setup.error.empty()) streams[2] = inheritable(setup.error, true);
  const DWORD standard[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int i = 0; i < 3; ++i) {
    if (streams[i] == INVALID_HANDLE_VALUE) ok = false;
    own[i] = streams[i] != nullptr;
    if (!streams[i]) streams[i] = GetStdHandle(standard[i]);
  }

  std::wstring line = quoted(wide(program));
  for (const std::string &a : args) line += L" " + quoted(wide(a));
  std::wstring environment;
  if (setup.environment) {
    for (const std::string &v : *setup.environment) environment += wide(v) + L'\0';
    environment += L'\0';
  }
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = streams[0];
  si.hStdOutput = streams[1];
  si.hStdError = streams[2];
  PROCESS_INFORMATION pi = {};
  if (ok && CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                           setup.environment ? environment.data() : nullptr,
                           setup.folder.empty() ? nullptr : setup.folder.c_str(), &si, &pi)) {
    h_->process = pi.hProcess;
    CloseHandle(pi.hThread);
    ended_ = "still running";
  } else {
    ADD_FAILURE() << "cannot start " << program << ": error " << GetLastError();
  }
  // The child has its copies: a pipe ends when the child does.
  for (int i = 0; i < 3; ++i)
    if (own[i]) closeHandle(streams[i]);
}

Child::~Child() {
  if (h_->process) kill();
  closeHandle(h_->input);
  closeHandle(h_->output);
  delete h_;
}

bool Child::started() const { return ended_ != "not started"; }

bool Child::read(void *data, size_t size) {
  char *p = static_cast<char *>(data);
  for (size_t got = 0; got < size;) {
    DWORD n = 0;
    if (!ReadFile(h_->output, p + got, static_cast<DWORD>(size - got), &n, nullptr) || n == 0) return false;
    got += n;
  }
  return true;
}

void Child::closeInput() { closeHandle(h_->input); }

bool Child::kill() {
  if (!h_->process) return false;
  const bool killed = TerminateProcess(h_->process, kKilled) != 0;
  const bool ended = WaitForSingleObject(h_->process, 60000) == WAIT_OBJECT_0;
  DWORD code = 0;
  GetExitCodeProcess(h_->process, &code);
  closeHandle(h_->process);
  ended_ = !ended ? "lost" : killed && code == kKilled ? "killed" : "exit code " + std::to_string(code);
  return killed && ended && code == kKilled;
}

int Child::wait(int seconds) {
  if (!h_->process) return -1;
  if (WaitForSingleObject(h_->process, static_cast<DWORD>(seconds) * 1000) != WAIT_OBJECT_0) {
    ADD_FAILURE() << "a child process was still running after " << seconds << " s: killed";
    kill();
    return -1;
  }
  DWORD code = 0;
  GetExitCodeProcess(h_->process, &code);
  closeHandle(h_->process);
  ended_ = "exit code " + std::to_string(code);
  return static_cast<int>(code);
}

}  // namespace zovtest
