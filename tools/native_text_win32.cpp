// Texts between the zov command and the library on Windows (native_text.h): UTF-8 to and from the
// process's ANSI code page through UTF-16 (MultiByteToWideChar, WideCharToMultiByte with
// CP_ACP). A character the code page lacks is refused, never replaced by a look-alike or '?' (a
// name or a field would silently change); file names the command opens are UTF-16.
#include "tools/native_text.h"

#include <windows.h>

#include <cstdio>

namespace zovtool {
namespace {

// `text` of code page `page` in UTF-16; false when it is not valid there (with `strict`).
bool wideOf(UINT page, std::string_view text, bool strict, std::wstring &out) {
  out.clear();
  if (text.empty()) return true;
  const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
  const int size = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(page, flags, text.data(), size, nullptr, 0);
  if (n <= 0) return false;
  out.resize(static_cast<size_t>(n));
  return MultiByteToWideChar(page, flags, text.data(), size, out.data(), n) == n;
}

// UTF-16 in code page `page`; false when a character has no form there (with `strict`).
bool narrowOf(UINT page, const std::wstring &wide, bool strict, std::string &out) {
  out.clear();
  if (wide.empty()) return true;
  const bool utf8 = page == CP_UTF8;
  // UTF-8 holds every character (a code page of UTF-8 included); for another page, no best-fit look-alikes, and the default
  // character's use reported.
  const DWORD flags = utf8 || !strict ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL defaulted = FALSE;
  BOOL *used = utf8 || !strict ? nullptr : &defaulted;
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(page, flags, wide.data(), size, nullptr, 0, nullptr, used);
  if (n <= 0 || defaulted) return false;
  out.resize(static_cast<size_t>(n));
  return WideCharToMultiByte(page, flags, wide.data(), size, out.data(), n, nullptr, nullptr) == n;
}

std::wstring wideName(const std::string &utf8) {
  std::wstring w;
  if (!wideOf(CP_UTF8, utf8, false, w)) w.clear();
  return w;
}

}  // namespace

bool toNative(std::string_view utf8, std::string &out) {
  std::wstring wide;
  std::string narrow;
  if (!wideOf(CP_UTF8, utf8, true, wide) || !narrowOf(GetACP(), wide, true, narrow)) return false;
  out = std::move(narrow);
  return true;
}

std::string native(std::string_view utf8) {
  std::wstring wide;
  std::string narrow;
  wideOf(CP_UTF8, utf8, false, wide);
  narrowOf(GetACP(), wide, false, narrow);
  return narrow;
}

std::string fromNative(std::string_view text) {
  std::wstring wide;
  std::string utf8;
  wideOf(GetACP(), text, false, wide);
  narrowOf(CP_UTF8, wide, false, utf8);
  return utf8;
}

std::string notNative(std::string_view utf8) {
  std::string ignored;
  if (toNative(utf8, ignored)) return "";
  return "holds a character that this Windows' code page (" + std::to_string(GetACP()) +
         ") cannot hold; texts of the library are in that code page";
}

std::filesystem::path filePath(const std::string &utf8) { return std::filesystem::path(wideName(utf8)); }

std::FILE *openFile(const std::string &utf8, const char *mode) {
  std::wstring wmode;
  for (const char *m = mode; *m; ++m) wmode += static_cast<wchar_t>(*m);
  return _wfopen(wideName(utf8).c_str(), wmode.c_str());
}

std::string utf8Of(const wchar_t *wide) {
  std::string out;
  narrowOf(CP_UTF8, std::wstring(wide), false, out);
  return out;
}

}  // namespace zovtool
