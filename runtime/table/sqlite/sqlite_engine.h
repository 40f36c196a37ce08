// The SQLite engine of the table driver: a data file is one SQLite database shared by every
// process (WAL, synchronous=FULL, a busy timeout, BEGIN IMMEDIATE around every write); a table is
// an SQLite table laid out by layout.h and sql.h. Declarations shared by file.cpp and table.cpp.
#ifndef ZOV_RUNTIME_TABLE_SQLITE_SQLITE_ENGINE_H
#define ZOV_RUNTIME_TABLE_SQLITE_SQLITE_ENGINE_H

#include <sys/types.h>

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/table/engine.h"
#include "runtime/table/sqlite/fs.h"
#include "runtime/table/sqlite/sql.h"
#include "runtime/table/sqlite/sqlite.h"
#include "runtime/table/sqlite/writer_lock.h"

namespace zovrt::table::sqlite {

// The engine of every data file that names a file of the file system.
const Engine &engine();
// The place of data file `file` of the file system, for the calls that take one.
Place filePlace(const std::string &file);

// Whole data files (scratch.cpp): the temporary data file of a build, and a data file removed.
Failure reserveScratch(const std::string &file, std::unique_ptr<Scratch> &out);
Failure dropFile(const std::string &file);

// The prepared statements of one table of a data file, each prepared when first needed (a table
// that is only read prepares no write). The connection keeps them between opens of the table.
struct Prepared {
  TableSql sql;
  int64_t schema = -1;  // the data file's schema version when its columns were last checked
  Stmt insert, update, remove, count;
  std::vector<Stmt> get;                                          // per key
  std::vector<std::array<std::array<Stmt, kShapeCount>, 2>> scan;  // as TableSql::scan
  std::map<uint64_t, Stmt> narrow;                                // write-backs by changed keys
};

// What a connection keeps to be used again after the driver lets go of it (pool.h).
struct Warm {
  // The file the connection has open, as the file system described it when it was opened (its
  // identity and access) and when the connection was last given back (its size and times: a file
  // changed otherwise than through SQLite meanwhile, copied over in place, is not read from kept
  // pages). The connection holds that file open, so its identity cannot be taken by another file
  // meanwhile.
  bool known = false;
  FileState file;
  bool read_only = false;
  bool ours = false;     // the file is a data file of ours (not an empty one not yet made ours)
  pid_t pid = 0;         // the process that opened it
  int64_t changes = 0;   // sqlite3_total_changes64() when it was last given back
  std::chrono::steady_clock::time_point idle_since;
  Stmt has_layout, layout, schema;
  std::vector<std::pair<std::string, std::unique_ptr<Prepared>>> prepared;  // by table, most recent last
};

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
  Failure begin(const What &what) override;
  Failure commit(const What &what) override;
  Failure rollback(const What &what) override;
  bool transactionOpen() override { return !sqlite3_get_autocommit(db_.get()); }

  sqlite3 *db() const { return db_.get(); }
  const std::string &name() const { return file_; }

  // The statements of a table kept from an earlier open (key: the table and its layout), or none.
  std::unique_ptr<Prepared> takePrepared(const std::string &key);
  void keepPrepared(const std::string &key, std::unique_ptr<Prepared> p);
  // The data file's schema version (PRAGMA schema_version).
  Failure schemaVersion(int64_t &version);
  Warm &warm() { return warm_; }
  // Readies the connection to be kept idle: no statement in its steps, no transaction (rolled
  // back), and, when it wrote since it was last readied, its WAL checkpointed into the data file
  // without waiting for anyone. False when it cannot be kept.
  bool quiesce();

 private:
  Failure checkOurs(bool allow_empty, bool &empty);

  std::string file_;
  WriterLock writer_;  // the writers' turn, taken before BEGIN IMMEDIATE; given up after db_ closes
  Db db_;
  Stmt begin_, commit_, rollback_;
  Warm warm_;  // after db_, so that its statements are finalized before the connection closes
};

// One open table of a data file.
class SqlTable final : public Table {
 public:
  SqlTable(File &file, const zov_table *t, const std::string &table, const std::vector<KeyPlan> &keys);
  // Gives its statements back to the connection.
  ~SqlTable() override;
  // Takes the statements kept from an earlier open, or builds the table's SQL; checks that the
  // table has the columns of its declaration (ZOV_ELAYOUT otherwise) when the data file's schema
  // changed since they were last checked.
  Failure open();

  Failure read(const Seek &seek, Batch &out) override;
  Failure fetch(int key, std::string_view image, unsigned char *record, std::vector<std::string> &memos, int64_t &recno,
                bool &found) override;
  Failure insert(const Outgoing &rec, const What &what, int64_t &recno) override;
  Failure update(int64_t recno, const Outgoing &rec, const What &what, bool &gone) override;
  Failure remove(int64_t recno, const What &what, bool &gone) override;
  Failure count(int64_t &n) override;

 private:
  // The statement in `slot`, prepared from `sql` on first use; nullptr with `f` set on failure,
  // its sentence starting with `what`, or else with `doing` and the table.
  sqlite3_stmt *stmt(Stmt &slot, const std::string &sql, const What *what, const char *doing, Failure &f);
  sqlite3_stmt *scanStmt(int order, int dir, Shape shape, Failure &f);
  int fetchInto(sqlite3_stmt *st, int order, int limit, Batch &out, Failure &f);
  void bindRecord(sqlite3_stmt *st, const Outgoing &rec);
  // Runs write-back statement `st` (either one: the record number is its last parameter);
  // `changed` whether it changed the record.
  Failure writeBack(sqlite3_stmt *st, int64_t recno, const Outgoing &rec, const What &what, bool &changed);
  // The write-back setting only the images that changed; `done` false when it changed nothing
  // (the record is gone, or another process changed one of the images it leaves).
  Failure writeBackChangedImages(int64_t recno, const Outgoing &rec, const What &what, bool &done);
  std::string where() const { return "table " + table_ + " of data file " + file_.name(); }

  File &file_;
  const zov_table *t_;
  std::string table_;
  std::vector<KeyPlan> keys_;
  std::string key_;  // of the statements kept by the connection
  std::unique_ptr<Prepared> p_;
};

}  // namespace zovrt::table::sqlite

#endif
