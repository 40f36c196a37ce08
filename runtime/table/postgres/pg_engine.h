// The PostgreSQL engine of the table driver: a data file is a schema on a server (its _zov_layout
// table with a marker row), a table is a table of that schema with its fields, memos and key
// images as columns (bytea for text and images, so key order is byte order), and one writer per
// data file holds a transaction-scoped advisory lock. Declarations shared by its sources.
#ifndef ZOV_RUNTIME_TABLE_POSTGRES_PG_ENGINE_H
#define ZOV_RUNTIME_TABLE_POSTGRES_PG_ENGINE_H

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/table/engine.h"
#include "runtime/table/postgres/name.h"
#include "runtime/table/postgres/pq.h"

namespace zovrt::table::postgres {

// The engine of every data file on a server.
const Engine &engine();
// The place of data file `file` on a server, whose name is parsed as `name`.
Place serverPlace(const std::string &file, ServerName name);

// A statement prepared on a session's connection under a name of its own; prepared again after
// a reconnection (the server forgets them with the connection).
struct Prepared {
  std::string name;
  std::string sql;
  std::vector<Oid> types;
  uint64_t epoch = 0;  // the connection it was prepared on
};

// One connection to a server for one data file, with its reconnection. A call that finds the
// connection lost connects again once; a transaction that was open then is reported as rolled
// back and never run again. Every statement is sent without blocking and its answer awaited at
// most the answer deadline ([zov] server_timeout= of the profile, 30 seconds by default); past it
// the statement is cancelled, the connection closed, and the next call connects again.
class Session {
 public:
  Session(ServerName name, bool read_only) : name_(std::move(name)), read_only_(read_only) {}

  // Connects (or connects again after a loss). Names the server in its failure, never a password.
  Failure connect();
  // The statement of `sql`, shared by every table of this session.
  Prepared &statement(const std::string &sql, std::vector<Oid> types);
  // Runs a prepared statement with binary parameters and results. `retry` when running it again
  // after a lost connection cannot do anything twice (a read, outside a transaction).
  Failure run(Prepared &st, Params &p, Result &out, const What &what, bool retry);
  // Runs a prepared write inside the open transaction between a savepoint and its release, in
  // one round trip: a failure (a duplicate key) undoes the write alone and the transaction goes on.
  Failure runGuarded(Prepared &st, Params &p, Result &out, const What &what);
  // Runs SQL text with text parameters and text results (the few queries on the catalog).
  Failure query(const std::string &sql, const std::vector<std::string> &params, Result &out, const What &what);
  // Runs SQL text without parameters (DDL, transaction control).
  Failure exec(const std::string &sql, Result &out, const What &what);
  // The driver's code and sentence for a failed result; notes a lost connection, and a
  // transaction the failure ended.
  Failure failure(const PGresult *r, const What &what);

  // Why the connection is gone: lost, or closed after the server did not answer in time.
  std::string lostReason() const;
  // The connection was found lost (not closed for want of an answer): a call that did nothing
  // yet may connect again at once.
  bool foundLost() const { return (!conn_ || PQstatus(conn_.get()) == CONNECTION_BAD) && !gave_up_; }

  void setTransaction(bool open) { in_txn_ = open; }
  bool inTransaction() const { return in_txn_; }
  bool transactionOpen();
  PGconn *conn() const { return conn_.get(); }
  const ServerName &name() const { return name_; }

 private:
  Failure ensure(const What &what);
  Failure prepare(Prepared &st, const What &what);
  // Sends one statement with `send` and reads all of its answer within the deadline: `out` is the
  // first failed result, else the last. False when no answer came (the connection lost, or closed
  // at the deadline); `out` is then empty.
  bool exchange(const std::function<int(PGconn *)> &send, Result &out);
  // Sends what is queued and waits until a result can be read without blocking; false when the
  // connection failed, or at `deadline` (the statement is then cancelled and the connection closed).
  bool await(std::chrono::steady_clock::time_point deadline);
  void giveUp();
  void drop(std::string why);
  void rollBack();

  ServerName name_;
  bool read_only_;
  Conn conn_;
  std::chrono::milliseconds answer_{30000};  // the answer deadline of each statement
  std::string dropped_;                      // why this session closed its connection itself
  bool gave_up_ = false;                     // ... because the server did not answer in time
  uint64_t epoch_ = 0;
  bool in_txn_ = false;
  std::map<std::string, Prepared> statements_;  // by SQL text
};

// What a schema is: missing, empty (may become ours), ours (its _zov_layout holds the marker
// row), or another program's.
enum class SchemaKind { kMissing, kEmpty, kOurs, kForeign };
Failure inspectSchema(Session &session, const std::string &schema, SchemaKind &kind, const What &what);

// The key of an advisory lock on a data file, the same in every process: FNV-1a over the purpose
// and the schema name. kDataFileLock is the writers' lock (one writer per data file, held by a
// transaction); kBuildLock is held by a build for its whole session (scratch.cpp).
inline constexpr const char *kDataFileLock = "zov data file";
inline constexpr const char *kBuildLock = "zov copy";
int64_t lockKey(const std::string &purpose, const std::string &schema);

// Whole data files (scratch.cpp): the temporary schema of a build, and a data file removed.
// `file` is the data file part of the path, `name` what it names.
Failure reserveScratch(const std::string &file, ServerName name, std::unique_ptr<Scratch> &out);
Failure dropSchema(const std::string &file, ServerName name);

// One data file (schema) on a server.
class PgFile final : public DataFile {
 public:
  PgFile(ServerName name, bool read_only) : session_(std::move(name), read_only) {}
  Failure setUp(bool create);

  Failure storedLayout(const std::string &table, bool &found, std::string &layout) override;
  Failure openTable(const zov_table *t, const std::string &table, const std::vector<KeyPlan> &keys,
                    std::unique_ptr<Table> &out) override;
  Failure createTable(const zov_table *t, const std::string &table, const std::vector<KeyPlan> &keys) override;
  Failure begin(const What &what) override;
  Failure commit(const What &what) override;
  Failure rollback(const What &what) override;
  bool transactionOpen() override { return session_.transactionOpen(); }

  Session &session() { return session_; }
  // The data file as texts name it: "DATAFILE on server SERVER".
  std::string shown() const { return session_.name().schema + " on server " + session_.name().server; }
  // The schema, quoted.
  std::string schema() const;

 private:
  Session session_;
  int64_t lock_key_ = 0;
};

// One open table of a data file on a server.
class PgTable final : public Table {
 public:
  PgTable(PgFile &file, const zov_table *t, const std::string &table, const std::vector<KeyPlan> &keys);
  // Checks that the table has the columns of its declaration (ZOV_ELAYOUT otherwise).
  Failure check();

  Failure read(const Seek &seek, Batch &out) override;
  Failure fetch(int key, std::string_view image, unsigned char *record, std::vector<std::string> &memos, int64_t &recno,
                bool &found) override;
  Failure insert(const Outgoing &rec, const What &what, int64_t &recno) override;
  Failure update(int64_t recno, const Outgoing &rec, const What &what, bool &gone) override;
  Failure remove(int64_t recno, const What &what, bool &gone) override;
  Failure count(int64_t &n) override;

 private:
  void bindRecord(const Outgoing &rec);
  void readRow(const PGresult *r, int row, unsigned char *rec, std::vector<std::string> &memos) const;
  int appendRows(const PGresult *r, int order, Batch &out) const;
  std::string where() const { return "table " + table_ + " of data file " + file_.shown(); }

  PgFile &file_;
  Session &session_;
  const zov_table *t_;
  std::string table_;
  std::vector<KeyPlan> keys_;
  std::vector<Oid> record_types_;  // the fields, memos and images as bound
  Prepared *insert_ = nullptr, *update_ = nullptr, *remove_ = nullptr, *count_ = nullptr;
  std::vector<Prepared *> get_;  // per key
  // scan[order + 1][direction][shape]: shape 0 from a bound (>=, <=), 1 after it (>, <)
  std::vector<std::array<std::array<Prepared *, 2>, 2>> scan_;
  Params params_;
  Result result_;
  std::string columns_check_;
};

// The SQL of one table (sql.cpp): names quoted, values always parameters.
struct PgSql {
  std::vector<std::string> create;  // CREATE TABLE, then each index
  std::string insert, update, remove, count;
  std::vector<std::array<std::array<std::string, 2>, 2>> scan;
  std::vector<std::string> get;
  std::string columns_check;  // selects every column, no rows
};
PgSql buildPgSql(const zov_table *t, const std::string &qualified, const std::string &table, const std::vector<KeyPlan> &keys);

// The table name as stored on a server: lower case, as SQLite compares table names.
std::string storedTableName(const std::string &table);

}  // namespace zovrt::table::postgres

#endif
