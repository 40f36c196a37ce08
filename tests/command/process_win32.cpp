// The command's cases on Windows (process.h): zov.exe started with CreateProcessW, its command
// line in UTF-16 quoted as CommandLineToArgvW and the C runtime split it, its standard streams
// files of the test's folder opened by their UTF-16 names.
#include "tests/command/process.h"

#include <windows.h>

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace zovtest::command {
namespace {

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

// A file handle the child inherits as one of its standard streams.
HANDLE inheritable(const std::filesystem::path &file, bool write) {
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  return CreateFileW(file.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                     write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string contents(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

Run runZov(const std::vector<std::string> &args, const std::filesystem::path &dir, const std::string &input) {
  static int serial = 0;
  const std::string tag = std::to_string(++serial);
  const std::filesystem::path in = dir / ("stdin." + tag), out = dir / ("stdout." + tag), err = dir / ("stderr." + tag);
  std::ofstream(in, std::ios::binary) << input;
  std::wstring line = quoted(wide(ZOV_TOOL_PATH));
  for (const std::string &a : args) line += L" " + quoted(wide(a));

  Run r;
  HANDLE streams[3] = {inheritable(in, false), inheritable(out, true), inheritable(err, true)};
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = streams[0];
  si.hStdOutput = streams[1];
  si.hStdError = streams[2];
  PROCESS_INFORMATION pi = {};
  const bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(), &si, &pi);
  for (HANDLE h : streams) CloseHandle(h);
  if (!started) {
    ADD_FAILURE() << "cannot start " << ZOV_TOOL_PATH << ": error " << GetLastError();
    return r;
  }
  if (WaitForSingleObject(pi.hProcess, 120000) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    r.status = static_cast<int>(code);
  } else {
    ADD_FAILURE() << "zov was still running after 120 s: ended";
    TerminateProcess(pi.hProcess, 99);
    WaitForSingleObject(pi.hProcess, INFINITE);
  }
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  r.out = contents(out);
  r.err = contents(err);
  return r;
}

}  // namespace zovtest::command
