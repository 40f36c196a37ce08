// Whole data files on Windows: not built yet. A copy built under a temporary name and renamed when
// whole, and the removal of a data file with its companions, need their Windows forms (MoveFileEx,
// the -shm locks of SQLite's Windows layer, FindFirstFile); until then both are refused with a
// sentence that says so, and nothing is touched.
#include "runtime/table/sqlite/sqlite_engine.h"

namespace zovrt::table::sqlite {

Failure reserveScratch(const std::string &file, std::unique_ptr<Scratch> &) {
  return fail(ZOV_ESTORAGE, "Cannot build data file " + file + " whole: the Windows build cannot copy data files yet; nothing was made.");
}

Failure dropFile(const std::string &file) {
  return fail(ZOV_ESTORAGE, "Cannot remove data file " + file + ": the Windows build cannot remove data files yet; nothing was removed.");
}

}  // namespace zovrt::table::sqlite
