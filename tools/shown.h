// Outside values as the zov command's messages show them: control bytes and bytes that are not
// UTF-8 escaped (\xNN, \n, \t, ...), and a long value cut to about 80 characters with its length,
// so a bad argument or script line can never flood or garble the terminal.
#ifndef ZOV_TOOLS_SHOWN_H
#define ZOV_TOOLS_SHOWN_H

#include <cstddef>
#include <string>
#include <string_view>

namespace zovtool {

// The most characters of one value that a message shows; a file or folder name may be longer
// before it is cut, since a person needs all of it to find the file.
constexpr size_t kShownMax = 80;
constexpr size_t kShownPathMax = 256;

// text with every control byte, DEL and byte outside valid UTF-8 escaped; nothing cut.
std::string printable(std::string_view text);

// A value for a message: printable, and when longer than max characters, its first max
// characters followed by "... (N bytes)".
std::string shown(std::string_view value, size_t max = kShownMax);
inline std::string shownPath(std::string_view name) { return shown(name, kShownPathMax); }

}  // namespace zovtool

#endif
