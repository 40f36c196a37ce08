// Texts between the window model and Win32 controls (see text.h).
#include "runtime/ui/win32/text.h"

#include <windows.h>

namespace zovrt::win32 {

std::wstring windowText(HWND hwnd) {
  int n = GetWindowTextLengthW(hwnd);
  // One character more than the length, for the terminating zero that GetWindowTextW writes.
  std::wstring text(size_t(n > 0 ? n : 0) + 1, L'\0');
  int got = GetWindowTextW(hwnd, text.data(), n + 1);
  // The reported length can exceed the real one, so the text is cut to what was copied, without
  // the zero.
  text.resize(size_t(got > 0 ? got : 0));
  return text;
}

std::wstring wide(const std::string &text) {
  if (text.empty()) return {};
  // The first call only measures. With an explicit length no terminator is counted or written, and
  // the second call fills exactly n characters; a failed measure gives an empty text.
  int n = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring out(size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), out.data(), n);
  return out;
}

std::string narrow(const std::wstring &text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring crlf(const std::wstring &text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t ch = text[i];
    if (ch == L'\r') {
      out += L"\r\n";
      // A CR LF pair is one line break, so text already converted passes through unchanged, while
      // a lone CR or LF grows to two characters.
      if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    } else if (ch == L'\n') {
      out += L"\r\n";
    } else {
      out += ch;
    }
  }
  return out;
}

std::wstring rowLine(const std::string &row) {
  std::wstring out = wide(row);
  for (wchar_t &ch : out)
    if (ch == L'\t') ch = L' ';
  return out;
}

}  // namespace zovrt::win32
