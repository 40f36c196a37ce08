// Which engine holds a data file: the one place where a store is chosen from a table's name.
#include "runtime/table/engine.h"

#include "runtime/table/sqlite/engine.h"

namespace zovrt::table {

const Engine &engineFor(const std::string &file) {
  // Engines that hold data files elsewhere than in the file system claim their names here, before
  // the file system's engine: a server named by a connection string, or a folder mapped to one.
  (void)file;
  return sqlite::engine();
}

}  // namespace zovrt::table
