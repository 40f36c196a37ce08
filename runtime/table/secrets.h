// Secrets in names of data files and in the texts that show them: every text that can show a
// server name or a message of libpq passes through maskSecrets before anyone sees it. (Whether a
// server name may be used at all, read as libpq reads it: postgres/conninfo.h.)
#ifndef ZOV_RUNTIME_TABLE_SECRETS_H
#define ZOV_RUNTIME_TABLE_SECRETS_H

#include <string>


namespace zovrt::table {

// `text` with "***" in place of every secret it may hold:
//   - the value of a password or sslpassword option, keyword=value or a URI parameter, its key
//     in any letter case and percent-encoded or not, its value quoted or not;
//   - the password of a URI's user information ("scheme://user:secret@host"; up to the last '@',
//     since a password may hold '@', '/', '?' or '#'), also where libpq would not read it as one
//     ("postgresql://USER:PW/x@HOST", a port that is no number);
//   - any value libpq's own parser reads as a secret in the text, where the rules above left it.
// A text without a secret comes back as it is, and a masked text does not change again.
std::string maskSecrets(const std::string &text);

}  // namespace zovrt::table

#endif
