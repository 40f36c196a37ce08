// Ways a password can be written into the name of a data file on a server (or into a name that
// only looks like one), for the tests that check that no stream ever shows it: the driver's
// ERROR_TEXT after an open and a create, and every line of `zov db`.
#ifndef ZOV_TESTS_PG_SECRET_SPELLINGS_H
#define ZOV_TESTS_PG_SECRET_SPELLINGS_H

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/table/testing_engines.h"

namespace zovtest {

// The secret every spelling holds; no other text of the tests contains it.
inline const std::string kSecret = "Zq7Secret";

struct SecretSpelling {
  std::string what;    // for the test's trace
  std::string server;  // the server part of a data file's name ("SERVER\DATAFILE"), or the
                       // [Databases] value of a mapped folder
  bool mapped = false;   // `server` is the value of the profile's mapping of a folder
  bool refused = true;   // refused as a name (ZOV_EBADNAME) before any connection
};

// The test server's host and port as a URI writes them (the socket folder percent-encoded).
inline std::string pgTestHostPort() {
  const std::string uri = pgTestUri();
  return uri.substr(std::string("postgresql://zov@").size(), uri.rfind('/') - std::string("postgresql://zov@").size());
}

// The service file of the spellings: service zovpw names the test server and sets the password
// (the recommended place for one: it is used, never shown); `database` is its database.
inline void writeSecretServices(const std::filesystem::path &file, const std::string &database) {
  std::ofstream(file) << "[zovpw]\nhost=" << pgTestDir() << "\nport=" << pgTestPort() << "\nuser=zov\ndbname=" << database
                      << "\npassword=" << kSecret << "\n";
}

inline std::vector<SecretSpelling> secretSpellings() {
  const std::string h = pgTestHostPort(), s = kSecret;
  return {
      {"user information", "postgresql://zov:" + s + "@" + h + "/zov"},
      {"the short scheme", "postgres://zov:" + s + "@" + h + "/zov"},
      {"'?' in the password", "postgresql://zov:" + s + "?x@" + h + "/zov"},
      {"'/' in the password, which libpq reads as a port", "postgresql://zov:" + s + "/x@" + h + "/zov"},
      {"'#' in the password", "postgresql://zov:" + s + "#x@" + h + "/zov"},
      {"%40 in the password", "postgresql://zov:" + s + "%40x@" + h + "/zov"},
      {"a raw '@' in the password", "postgresql://zov:" + s + "@x@" + h + "/zov"},
      {"a password without a host", "postgresql://zov:" + s},
      {"password parameter", "postgresql://" + h + "/zov?password=" + s},
      {"percent-encoded key", "postgresql://" + h + "/zov?pass%77ord=" + s},
      {"key in capitals", "postgresql://" + h + "/zov?PASSWORD=" + s},
      {"second parameter", "postgresql://" + h + "/zov?application_name=zov&password=" + s},
      {"percent-encoded value", "postgresql://" + h + "/zov?password=" + s + "%20x"},
      {"percent-encoded '='", "postgresql://" + h + "/zov?pass%77ord%3D" + s},
      {"sslpassword parameter", "postgresql://" + h + "/zov?sslpassword=" + s},
      {"malformed IPv6 host quoted by libpq", "postgresql://zov:" + s + "@[::1/zov"},
      {"keyword=value, a file name to the driver", "host=" + pgTestDir() + " user=zov password=" + s + " dbname=zov", false,
       false},
      {"keyword=value with blanks and capitals", "host=h PASSWORD = " + s + " dbname=zov", false, false},
      {"keyword=value quoted", "host=h password='" + s + " x' dbname=zov", false, false},
      {"keyword=value sslpassword", "host=h sslpassword=" + s, false, false},
      {"service=NAME followed by a password", "service=zovpw password=" + s},
      {"a service whose file sets the password", "service=zovpw", false, false},
      {"mapped folder: user information", "postgresql://zov:" + s + "@" + h + "/zov", true},
      {"mapped folder: percent-encoded key", "postgresql://" + h + "/zov?pass%77ord=" + s, true},
      {"mapped folder: keyword=value", "host=h PASSWORD = " + s, true},
      {"mapped folder: a service whose file sets the password", "service=zovpw", true, false},
  };
}

}  // namespace zovtest

#endif
