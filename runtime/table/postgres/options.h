// The libpq connection options that the PostgreSQL engine sets where the site does not: a
// connect timeout, TCP keepalives and a TCP user timeout, so that every wait on a server is
// bounded.
#ifndef ZOV_RUNTIME_TABLE_POSTGRES_OPTIONS_H
#define ZOV_RUNTIME_TABLE_POSTGRES_OPTIONS_H

#include <string>
#include <utility>
#include <vector>

namespace zovrt::table::postgres {

// The engine's options (keyword, value) for a connection to `conninfo` (a URI or keyword=value
// string), leaving out each one that the site sets: in `conninfo` itself, in the service of
// pg_service.conf that it or PGSERVICE names, or in the environment (PGCONNECT_TIMEOUT).
std::vector<std::pair<std::string, std::string>> engineConnectOptions(const std::string &conninfo);

}  // namespace zovrt::table::postgres

#endif
