// Which engine holds a data file: the one place where a store is chosen from a table's name.
#include "runtime/table/engine.h"

#include "runtime/table/postgres/engine.h"
#include "runtime/table/sqlite/engine.h"

namespace zovrt::table {

const Engine &engineFor(const std::string &file) {
  // A server named by a connection URI or service=NAME, or a folder the profile maps to one, is
  // claimed before the file system's engine; a refused server name goes to the server's engine,
  // which reports why.
  postgres::ServerName server;
  std::string error;
  if (postgres::claimServer(file, server, error) != postgres::Claim::kNo) return postgres::engine();
  return sqlite::engine();
}

}  // namespace zovrt::table
