// How a path variable names a data file on a PostgreSQL server: a libpq connection URI or
// "service=NAME" in front of the data file name, or a folder that the profile's [Databases]
// section sends to a server. A password never comes from a path.
#ifndef ZOV_RUNTIME_TABLE_POSTGRES_NAME_H
#define ZOV_RUNTIME_TABLE_POSTGRES_NAME_H

#include <string>

#include "runtime/table/engine.h"

namespace zovrt::table::postgres {

// The longest data file name: a schema name of PostgreSQL (NAMEDATALEN - 1 bytes).
inline constexpr size_t kMaxDataFileName = 63;

enum class Claim {
  kNo,       // a file of the file system
  kServer,   // a data file on a server: `out` is filled
  kRefused,  // a server name that cannot be used: `error` says why, without any password
};

// Whether data file `file` (the data file part of a path variable, '/' as separators) is on a
// server, named directly or through the profile's mapping of its folder ([Databases]
// FOLDER=URI-or-service). Parsed once, by engineFor: `out.conninfo` is the URI or
// "service=NAME", `out.schema` the data file's name.
Claim claimServer(const std::string &file, ServerName &out, std::string &error);

// Whether `file` itself starts with a connection URI or "service=" (no profile lookup).
bool namesServer(const std::string &file);

}  // namespace zovrt::table::postgres

#endif
