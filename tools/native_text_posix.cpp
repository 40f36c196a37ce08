// Texts between the zov command and the library on Linux (native_text.h): the library takes the
// command's bytes as they are, and file names are bytes too.
#include "tools/native_text.h"

namespace zovtool {

bool toNative(std::string_view utf8, std::string &out) {
  out.assign(utf8);
  return true;
}

std::string native(std::string_view utf8) { return std::string(utf8); }

std::string fromNative(std::string_view text) { return std::string(text); }

std::string notNative(std::string_view) { return ""; }

std::filesystem::path filePath(const std::string &utf8) { return std::filesystem::path(utf8); }

std::FILE *openFile(const std::string &utf8, const char *mode) { return std::fopen(utf8.c_str(), mode); }

}  // namespace zovtool
