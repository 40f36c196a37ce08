// libFuzzer target: the zov command's script reader takes any bytes without crashing; a script it
// accepts holds only well-formed action lines, and a script it refuses says why in one printable
// line of bounded length (no control byte, no NUL, no invalid UTF-8 reaches the terminal).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "runtime/window/input.h"
#include "tools/script.h"
#include "tools/shown.h"

namespace {

bool printableLine(const std::string &s) {
  return s.find_first_of(std::string("\0\n\r\t\x1b\x7f", 6)) == std::string::npos && zovtool::printable(s) == s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string bytes(reinterpret_cast<const char *>(data), size);
  std::istringstream in(bytes);
  zovtool::Script script;
  std::string error = script.parse(in, "fuzz");
  if (!error.empty()) {
    if (!printableLine(error)) std::abort();
    // At most three quoted values of 80 characters (4 bytes each when escaped), and words.
    if (error.size() > 1200) std::abort();
    return 0;
  }
  for (const zovtool::Script::Line &line : script.lines()) {
    const std::string &a = line.action;
    if (a != "click" && a != "type" && a != "pick" && a != "dblclick" && a != "key" && a != "close" && a != "pause" &&
        a != "window")
      std::abort();
    if (!line.use.empty() && line.use[0] != '?') std::abort();
    if ((a == "click" || a == "type" || a == "pick" || a == "dblclick") && line.use.empty()) std::abort();
    if ((a == "pick" || a == "dblclick") && (line.arg.empty() || std::stol(line.arg) < 1)) std::abort();
    zovrt::input::Key key;
    if (a == "key" && !zovrt::input::parseKey(line.arg, &key)) std::abort();
    if (line.text.find('\0') != std::string::npos || line.arg.find('\0') != std::string::npos) std::abort();
  }
  // The message escaper on the same bytes: printable and, cut, bounded.
  if (!printableLine(zovtool::printable(bytes))) std::abort();
  if (zovtool::shown(bytes).size() > 80 * 4 + 40) std::abort();
  return 0;
}
