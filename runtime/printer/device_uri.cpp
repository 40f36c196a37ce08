// The text of a device URI that may be shown in a list, a log or an error: a URI such as
// smb://user:secret@host/queue keeps its scheme, host and path, never its user name or password.
#include <string>

#include "runtime/printer/cups.h"

namespace zovrt {

// Everything between the scheme's "//" (or its ':' when there is none) and the last '@' of the
// text is the user information. The last '@' is taken because a password may itself hold '@' or
// '/' unencoded; a path holding '@' then loses more than its user information, never less.
std::string shownDeviceUri(const std::string &uri) {
  std::string out = uri;
  size_t at = out.rfind('@');
  if (at != std::string::npos) {
    size_t colon = out.find(':');
    if (colon != std::string::npos && colon < at) {
      size_t start = out.compare(colon, 3, "://") == 0 ? colon + 3 : colon + 1;
      out.erase(start, at + 1 - start);
    } else {
      out.erase(0, at + 1);  // no scheme: whatever stands before the '@' goes
    }
  }
  return shownText(out);
}

std::string shownText(const std::string &text) {
  std::string out = text;
  for (char &c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return out;
}

}  // namespace zovrt
