// Small RAII helpers over the SQLite C API for the SQLite engine, and the mapping of SQLite's
// result codes to the driver's codes with a sentence.
#ifndef ZOV_RUNTIME_TABLE_SQLITE_SQLITE_H
#define ZOV_RUNTIME_TABLE_SQLITE_SQLITE_H

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/table/engine.h"

namespace zovrt::table::sqlite {

struct StmtDeleter {
  void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// Resets a statement when a call is done with it, so it never stays in the middle of its steps.
class Use {
 public:
  explicit Use(sqlite3_stmt *s) : s_(s) {}
  ~Use() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  Use(const Use &) = delete;
  Use &operator=(const Use &) = delete;
  sqlite3_stmt *get() const { return s_; }

 private:
  sqlite3_stmt *s_;
};

struct DbCloser {
  void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

// Maps an SQLite result to a driver code with a sentence naming what was being done.
Failure fromSqlite(sqlite3 *db, int rc, const What &what);

// The sentence for a write that a read-only file system refused.
Failure readOnlyFileSystem(const What &what);

Stmt prepare(sqlite3 *db, const std::string &sql, int &rc);

// Runs a statement that returns no rows (or whose rows are not needed).
int run(sqlite3 *db, const std::string &sql);

// Steps a statement without rows to its end.
int stepDone(sqlite3_stmt *s);

// Reads one integer pragma or count.
bool queryInt(sqlite3 *db, const char *sql, int64_t &out, int &rc);

}  // namespace zovrt::table::sqlite

#endif
