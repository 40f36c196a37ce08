// The SQLite engine's helpers: SQLite results as the driver's codes and sentences, and the few
// statement runners every part of the engine uses.
#include "runtime/table/sqlite/sqlite.h"

#include <cerrno>

#include "runtime/table/sqlite/fs.h"

namespace zovrt::table::sqlite {

Failure readOnlyFileSystem(const What &what) {
  return fail(ZOV_EACCESS, what + ": the file system that holds the data file is read-only; nothing can be written to it and "
                                  "nothing was stored.");
}

Failure fromSqlite(sqlite3 *db, int rc, const What &what) {
  const char *msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  // A file system turned read-only under an open data file gives SQLite's I/O error on the next
  // write, a read-only refusal, or a file it cannot open (the -shm of a reader): all one cause.
  const int primary = rc & 0xFF;
  if (db && (primary == SQLITE_IOERR || primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM)) {
    const char *file = sqlite3_db_filename(db, "main");
    if (file && *file && onReadOnlyFileSystem(file)) return readOnlyFileSystem(what);
  }
  switch (primary) {
    case SQLITE_CONSTRAINT:
      if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        return fail(ZOV_EDUPKEY, what + ": a record with the same unique key value already exists; nothing was stored.");
      return fail(ZOV_ESTORAGE, what + ": " + msg + ".");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return fail(ZOV_EBUSY, what + ": the data file stayed locked by another process; try again.");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return fail(ZOV_EACCESS, what + ": access denied (" + msg + ").");
    case SQLITE_CANTOPEN:
      return fail(ZOV_EACCESS, what + ": the file or its folder cannot be opened for this use (check their permissions).");
    case SQLITE_NOTADB:
      return fail(ZOV_ENOTDATA, what + ": the file is not a data file of this system; it was left untouched.");
    case SQLITE_CORRUPT:
      return fail(ZOV_ESTORAGE, what + ": the data file is damaged (" + msg + ").");
    case SQLITE_FULL:
      return fail(ZOV_ESTORAGE, what + ": the disk is full; nothing was stored.");
    case SQLITE_NOMEM:
      return fail(ZOV_ESTORAGE, what + ": out of memory.");
    default:
      return fail(ZOV_ESTORAGE, what + ": " + msg + ".");
  }
}

Stmt prepare(sqlite3 *db, const std::string &sql, int &rc) {
  sqlite3_stmt *s = nullptr;
  rc = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
  return Stmt(s);
}

int run(sqlite3 *db, const std::string &sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

int stepDone(sqlite3_stmt *s) {
  Use u(s);
  int rc = sqlite3_step(s);
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

bool queryInt(sqlite3 *db, const char *sql, int64_t &out, int &rc) {
  Stmt s = prepare(db, sql, rc);
  if (rc != SQLITE_OK) return false;
  rc = sqlite3_step(s.get());
  if (rc != SQLITE_ROW) return false;
  out = sqlite3_column_int64(s.get(), 0);
  rc = SQLITE_OK;
  return true;
}

}  // namespace zovrt::table::sqlite
