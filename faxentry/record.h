// Text of the fax entry's parameters.
#ifndef ZOV_FAXENTRY_RECORD_H
#define ZOV_FAXENTRY_RECORD_H

#include <string>

namespace zov::faxentry {

// A text without its trailing blanks (a NUL-terminated parameter; NULL reads as empty).
inline std::string withoutTrailingBlanks(const char *text) {
  std::string s = text ? text : "";
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace zov::faxentry

#endif
