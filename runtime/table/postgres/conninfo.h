// Server names as libpq reads them (PQconninfoParse: connection URIs and keyword=value strings,
// percent-decoded): the secrets they set, and whether one can be used at all.
#ifndef ZOV_RUNTIME_TABLE_POSTGRES_CONNINFO_H
#define ZOV_RUNTIME_TABLE_POSTGRES_CONNINFO_H

#include <string>
#include <vector>

namespace zovrt::table::postgres {

// The non-empty values that libpq reads as secrets in `text` (password, sslpassword, and any
// option libpq itself shows as a password field); none when libpq cannot read it.
std::vector<std::string> secretValues(const std::string &text);

// How libpq reads a server name (a connection URI or "service=NAME").
struct ConninfoCheck {
  bool readable = false;  // libpq's parser takes it
  bool secret = false;    // it sets a password or sslpassword (however spelled), or looks as if it does
  std::string reason;     // why libpq cannot read it: libpq's own message, masked, on one line
};
ConninfoCheck checkConninfo(const std::string &conninfo);

}  // namespace zovrt::table::postgres

#endif
