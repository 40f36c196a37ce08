// Text helpers of the destination dialogs: letter case of the ASCII letters only (printer names
// may hold any bytes, which stay as they are). Trailing blanks go with runtime/common/text.h.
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

}  // namespace zov::destination

#endif
