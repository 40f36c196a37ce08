// Server names in path variables: parsing a connection URI or "service=NAME" and the data file
// name after it, refusing a password, and the profile's [Databases] mapping of folders.
#include "runtime/table/postgres/name.h"

#include <cctype>
#include <vector>

#include "runtime/common/text.h"
#include "runtime/profile/profile.h"
#include "runtime/table/layout.h"
#include "runtime/table/postgres/conninfo.h"
#include "runtime/table/secrets.h"

namespace zovrt::table::postgres {
namespace {

constexpr const char *kSection = "Databases";

bool startsWith(const std::string &s, const char *p) { return s.rfind(p, 0) == 0; }

bool isUri(const std::string &s) { return startsWith(s, "postgresql://") || startsWith(s, "postgres://"); }

bool validServiceName(const std::string &name) {
  if (name.empty()) return false;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) || c == '_' || c == '-' || c == '.')) return false;
  }
  return true;
}

// Splits "SERVER/DATAFILE" (SERVER a URI or service=NAME) into its parts.
Claim parseDirect(const std::string &text, ServerName &out, std::string &error) {
  size_t slash = text.rfind('/');
  bool uri = isUri(text);
  if (slash == std::string::npos || (uri && slash < text.find("://") + 3)) {
    error = "The name " + maskSecrets(text) + " names a server but no data file on it; write SERVER\\DATAFILE.";
    return Claim::kRefused;
  }
  std::string server = text.substr(0, slash), file = text.substr(slash + 1);
  // The server and the data file apart, so that the data file never reads as a password's end.
  const std::string shown = maskSecrets(server) + " (data file " + maskSecrets(file) + ")";
  if (uri) {
    // Read as libpq reads it: a password however spelled is refused, and so is a name libpq
    // cannot read (it would only fail later, at the connection).
    const ConninfoCheck check = checkConninfo(server);
    if (check.secret) {
      error = "The server name " + shown +
              " holds a password; a path never does: keep it in the password file (~/.pgpass or PGPASSFILE) or a "
              "service of pg_service.conf.";
      return Claim::kRefused;
    }
    if (!check.readable) {
      error = "The server name " + maskSecrets(server) + " is not a connection URI that libpq can read: " + check.reason + ".";
      return Claim::kRefused;
    }
  } else if (!validServiceName(server.substr(8))) {
    error = "The service name " + shown + " is not valid: write service=NAME with letters, digits, '_', '-' or '.'.";
    return Claim::kRefused;
  }
  bool valid = !file.empty() && file.size() <= kMaxDataFileName;
  for (char c : file)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) valid = false;
  if (!valid) {
    error = "The data file name \"" + file + "\" on server " + maskSecrets(server) + " is not valid: give 1 to " +
            std::to_string(kMaxDataFileName) + " characters without control characters.";
    return Claim::kRefused;
  }
  out.conninfo = server;
  out.server = server;
  out.schema = file;
  return Claim::kServer;
}

// The server that the profile maps `folder` to, or empty.
std::string mappedServer(const std::string &folder) {
  std::vector<std::string> keys = {folder};
  std::string back = folder;
  for (char &c : back)
    if (c == '/') c = '\\';
  if (back != folder) keys.push_back(back);
  char buf[1024];
  for (const std::string &key : keys) {
    uint32_t n = GetProfileStringA(kSection, key.c_str(), "", buf, sizeof buf);
    const std::string value = withoutTrailingBlanks(std::string_view(buf, n));
    size_t lead = value.find_first_not_of(' ');
    if (lead != std::string::npos && !value.empty()) return value.substr(lead);
  }
  return {};
}

}  // namespace

bool namesServer(const std::string &file) { return isUri(file) || startsWith(file, "service="); }

Claim claimServer(const std::string &f, ServerName &out, std::string &error) {
  if (namesServer(f)) return parseDirect(f, out, error);
  size_t slash = f.rfind('/');
  if (slash == std::string::npos || slash == 0) return Claim::kNo;
  std::string server = mappedServer(f.substr(0, slash));
  if (server.empty()) return Claim::kNo;
  if (!namesServer(server)) {
    error = "The profile's [" + std::string(kSection) + "] section maps the folder " + f.substr(0, slash) +
            " to \"" + maskSecrets(server) + "\", which is neither a postgresql:// URI nor service=NAME.";
    return Claim::kRefused;
  }
  return parseDirect(server + "/" + f.substr(slash + 1), out, error);
}

}  // namespace zovrt::table::postgres
