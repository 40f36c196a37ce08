// Text helpers of the destination dialogs: letter case of the ASCII letters only (printer names
// may hold any bytes, which stay as they are) and trailing blanks, as fixed-width text compares.
#ifndef ZOV_DESTINATION_TEXT_H
#define ZOV_DESTINATION_TEXT_H

#include <string>
#include <string_view>

namespace zov::destination {

inline std::string upper(std::string_view s) {
  std::string out(s);
  for (char &c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

inline std::string lower(std::string_view s) {
  std::string out(s);
  for (char &c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

inline std::string withoutTrailingBlanks(std::string_view s) {
  size_t end = s.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view{} : s.substr(0, end + 1));
}

}  // namespace zov::destination

#endif
