// The SQLite engine of the table driver: a data file is one SQLite database shared by every
// process (WAL, synchronous=FULL, a busy timeout, BEGIN IMMEDIATE around every write); a table is
// an SQLite table laid out by layout.h and sql.h. Declarations shared by file.cpp and table.cpp.
#ifndef ZOV_RUNTIME_TABLE_SQLITE_ENGINE_H
#define ZOV_RUNTIME_TABLE_SQLITE_ENGINE_H

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "runtime/table/engine.h"
#include "runtime/table/sqlite/sql.h"
#include "runtime/table/sqlite/sqlite.h"
#include "runtime/table/sqlite/writer_lock.h"

namespace zovrt::table::sqlite {

// The engine of every data file that names a file of the file system.
const Engine &engine();

// One connection to a data file.
//
// Threads: the tables of one data file, and so its connection, are used by one thread at a time
// (like the record buffers they read into, they carry no lock). The connection is therefore
// opened without SQLite's own per-connection mutex (SQLITE_OPEN_NOMUTEX), which would otherwise
// be taken and released on every step and every column read.
class File final : public DataFile {
 public:
  File(std::string file, Db db) : file_(std::move(file)), writer_(file_), db_(std::move(db)) {}
  Failure setUp(bool read_only, bool create);

  Failure storedLayout(const std::string &table, bool &found, std::string &layout) override;
  Failure openTable(const zov_table *t, const std::string &table, const std::vector<KeyPlan> &keys,
                    std::unique_ptr<Table> &out) override;
  Failure createTable(const zov_table *t, const std::string &table, const std::vector<KeyPlan> &keys) override;
  Failure begin(const std::string &what) override;
  Failure commit(const std::string &what) override;
  Failure rollback(const std::string &what) override;
  bool transactionOpen() override { return !sqlite3_get_autocommit(db_.get()); }

  sqlite3 *db() const { return db_.get(); }
  const std::string &name() const { return file_; }

 private:
  Failure checkOurs(bool allow_empty, bool &empty);

  std::string file_;
  WriterLock writer_;  // the writers' turn, taken before BEGIN IMMEDIATE; given up after db_ closes
  Db db_;
  Stmt begin_, commit_, rollback_;
};

// One open table of a data file.
class SqlTable final : public Table {
 public:
  SqlTable(File &file, const zov_table *t, const std::string &table, const std::vector<KeyPlan> &keys);
  // Prepares the statements every call needs; ZOV_ELAYOUT when the table lacks the columns.
  Failure prepareAll();

  Failure read(const Seek &seek, Batch &out) override;
  Failure fetch(int key, std::string_view image, unsigned char *record, std::vector<std::string> &memos, int64_t &recno,
                bool &found) override;
  Failure insert(const Outgoing &rec, const std::string &what, int64_t &recno) override;
  Failure update(int64_t recno, const Outgoing &rec, const std::string &what, bool &gone) override;
  Failure remove(int64_t recno, const std::string &what, bool &gone) override;
  Failure count(int64_t &n) override;

 private:
  sqlite3_stmt *scanStmt(int order, int dir, Shape shape, Failure &f);
  int fetchInto(sqlite3_stmt *st, int order, int limit, Batch &out, Failure &f);
  void bindRecord(sqlite3_stmt *st, const Outgoing &rec);
  std::string where() const { return "table " + table_ + " of data file " + file_.name(); }

  File &file_;
  const zov_table *t_;
  std::string table_;
  std::vector<KeyPlan> keys_;
  TableSql sql_;
  Stmt insert_, update_, remove_, count_;
  std::vector<Stmt> get_;                                          // per key
  std::vector<std::array<std::array<Stmt, kShapeCount>, 2>> scan_;  // prepared on first use
};

}  // namespace zovrt::table::sqlite

#endif
