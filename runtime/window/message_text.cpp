// The message box's text: every "|" starts a new line, so "|a||b|" is five lines: "", "a", "", "b"
// and "".
#include <string>
#include <vector>

#include "runtime/window/internal.h"

namespace zovrt {

std::vector<std::string> splitMessageText(const std::string &text) {
  std::vector<std::string> lines(1);
  for (char ch : text) {
    if (ch == '|') {
      lines.emplace_back();
    } else {
      lines.back() += ch;
    }
  }
  return lines;
}

}  // namespace zovrt
