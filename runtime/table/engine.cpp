// Which engine holds a data file: the one place where a store is chosen from a table's name.
#include "runtime/table/engine.h"

#include "runtime/table/postgres/pg_engine.h"
#include "runtime/table/sqlite/sqlite_engine.h"

namespace zovrt::table {

Place engineFor(const std::string &file) {
  // A server named by a connection URI or service=NAME, or a folder the profile maps to one, is
  // claimed before the file system's engine; a refused server name goes to the server's engine,
  // whose locate reports why.
  Place place;
  place.file = file;
  std::string error;
  switch (postgres::claimServer(file, place.server, error)) {
    case postgres::Claim::kNo:
      place.engine = &sqlite::engine();
      break;
    case postgres::Claim::kRefused:
      place.refused = fail(ZOV_EBADNAME, std::move(error));
      [[fallthrough]];
    case postgres::Claim::kServer:
      place.engine = &postgres::engine();
      break;
  }
  return place;
}

}  // namespace zovrt::table
