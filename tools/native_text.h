// Texts between the zov command and the library. The command speaks UTF-8 (its arguments, JSON,
// scripts and messages); the library's texts (record buffers, procedure parameters, path
// variables, the driver's sentences, printer names) are in the library's own encoding: on Windows
// the process's ANSI code page, as hosts of that platform pass them; on Linux the bytes as they
// are. The command converts where a text crosses into or out of the library, never the library
// itself. Files the command opens itself are named in UTF-8 and opened through filePath (on
// Windows by their UTF-16 name). native_text_posix.cpp, native_text_win32.cpp.
#ifndef ZOV_TOOLS_NATIVE_TEXT_H
#define ZOV_TOOLS_NATIVE_TEXT_H

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace zovtool {

// `utf8` in the library's encoding; false when one of its characters has no form there (or it is
// not UTF-8 where a conversion needs it), and `out` is then left as it was.
bool toNative(std::string_view utf8, std::string &out);
// The same for a text known to convert (checked by toNative before, or ASCII); a character
// without a form becomes '?'.
std::string native(std::string_view utf8);
// A text of the library in UTF-8.
std::string fromNative(std::string_view text);
// Why toNative refused `utf8`, for a message: "" on Linux (it never refuses there).
std::string notNative(std::string_view utf8);

// A file named in UTF-8, as the command opens it (std::ifstream, std::filesystem).
std::filesystem::path filePath(const std::string &utf8);
// std::fopen of a file named in UTF-8.
std::FILE *openFile(const std::string &utf8, const char *mode);

#if defined(_WIN32)
// A UTF-16 text (an argument, a file name) in UTF-8.
std::string utf8Of(const wchar_t *wide);
#endif

}  // namespace zovtool

#endif
