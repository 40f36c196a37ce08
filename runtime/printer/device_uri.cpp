// The text of a device URI that may be shown in a list, a log or an error: a URI such as
// smb://user:secret@host/queue keeps its scheme, host and path, never its user name or password.
#include <string>

#include "runtime/printer/cups.h"

namespace zovrt {

// Everything between the scheme's "://" and the last '@' of the text is the user information.
// The last '@' is taken because a password may itself hold '@' or '/' unencoded; a path holding
// '@' then loses more than its user information, never less. A text with an '@' but without
// "://" keeps only what follows its last '@': it has no part that is surely not a user's.
std::string shownDeviceUri(const std::string &uri) {
  std::string out = uri;
  size_t at = out.rfind('@');
  if (at != std::string::npos) {
    size_t scheme_end = out.find("://");
    if (scheme_end != std::string::npos && scheme_end < at) {
      out.erase(scheme_end + 3, at - scheme_end - 2);
    } else {
      out.erase(0, at + 1);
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
