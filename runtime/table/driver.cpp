// The keyed-record table driver on SQLite: FILE_CREATE ... FILE_ROLLBACK of driver.h.
// A data file is one SQLite database shared by every process (WAL, synchronous=FULL, a busy
// timeout, BEGIN IMMEDIATE around every write); a table is an SQLite table laid out by layout.h
// and sql.h. Reads go ahead in small batches and re-seek from the last key: no statement stays
// in the middle of its steps between two calls, so no reader pins a snapshot.
//
// Life of a table declaration's driver state (zov_table.state):
//
//   closed --FILE_SHARE--> open, not positioned --FILE_SETf/FILE_SETkk--> positioned
//   positioned --FILE_NEXT/FILE_PREVIOUS--> on a record (current: FILE_PUTf/FILE_DELETE allowed)
//   any open state --FILE_CLOSE--> closed (state freed, the data file released when unused)
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/table/layout.h"
#include "runtime/table/sql.h"
#include "runtime/window/runtime.h"
#include "zov/driver.h"

namespace zovrt::table {
namespace {

// Marks a data file as ours (PRAGMA application_id): "ZOV1".
constexpr int32_t kApplicationId = 0x5A4F5631;
// How long a write waits for another process's write to finish before EBUSY.
constexpr int kBusyTimeoutMs = 10000;
// Read-ahead: the first batch after a positioning is small (a caller often reads one record);
// on a long scan in one direction each further batch doubles, up to kMaxBatch rows and about
// kMaxBatchBytes of records, memos and images, so that a long scan costs few read transactions
// and re-seeks while a batch of large records stays small.
constexpr int kFirstBatch = 8;
constexpr int kMaxBatch = 256;
constexpr size_t kMaxBatchBytes = 256 * 1024;

// ---- small RAII helpers over the SQLite C API ----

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

// An outcome of a step inside the driver: a code of driver.h and its sentence.
struct Failure {
  int code = ZOV_OK;
  std::string text;
  bool failed() const { return code != ZOV_OK; }
};

Failure ok() { return {}; }
Failure fail(int code, std::string text) { return Failure{code, std::move(text)}; }

// Maps an SQLite result to a driver code with a sentence naming what was being done.
Failure fromSqlite(sqlite3 *db, int rc, const std::string &what) {
  const char *msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  switch (rc & 0xFF) {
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

// Runs a statement that returns no rows (or whose rows are not needed).
int run(sqlite3 *db, const std::string &sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

// ---- numbers in records: little-endian, signed ----

int32_t getNumber(const unsigned char *p, uint16_t type) {
  if (type == ZOV_SHORT) return static_cast<int16_t>(uint16_t(p[0] | (p[1] << 8)));
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void putNumber(unsigned char *p, uint16_t type, int64_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  p[0] = v & 0xFF;
  p[1] = (v >> 8) & 0xFF;
  if (type == ZOV_SHORT) return;
  p[2] = (v >> 16) & 0xFF;
  p[3] = (v >> 24) & 0xFF;
}

// ---- data files: one connection per file and process, shared by its open tables ----
//
// Threads: the tables of one data file, and so its connection, are used by one thread at a time
// (like the record buffers they read into, they carry no lock). The connection is therefore
// opened without SQLite's own per-connection mutex (SQLITE_OPEN_NOMUTEX), which would otherwise
// be taken and released on every step and every column read. The registry of connections is
// locked, so tables of different data files may be opened and used on different threads.

struct Connection {
  Db db;
  std::string key;  // canonical file name
  bool read_only = false;
  bool in_transaction = false;  // between FILE_BEGIN and FILE_COMMIT/FILE_ROLLBACK
  uint64_t generation = 0;      // bumped by every write and transaction boundary: read-ahead is stale
  Stmt begin, commit, rollback;
};

std::mutex registry_mutex;
std::map<std::string, std::weak_ptr<Connection>> &registry() {
  static auto *r = new std::map<std::string, std::weak_ptr<Connection>>;  // lives until exit
  return *r;
}

bool exists(const std::string &path, struct stat &st) { return ::stat(path.c_str(), &st) == 0; }

std::string folderOf(const std::string &file) {
  size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return file.substr(0, slash);
}

// The file name that identifies a data file in this process, whichever way it was written.
std::string canonical(const std::string &file) {
  std::string folder = folderOf(file);
  char *real = ::realpath(folder.c_str(), nullptr);
  if (!real) return file;
  std::string key = real;
  std::free(real);
  std::string base = file.substr(file.rfind('/') + 1);
  char *full = ::realpath(file.c_str(), nullptr);
  if (full) {
    key = full;
    std::free(full);
    return key;
  }
  return key + "/" + base;
}

// Reads one integer pragma or count.
bool queryInt(sqlite3 *db, const char *sql, int64_t &out, int &rc) {
  Stmt s = prepare(db, sql, rc);
  if (rc != SQLITE_OK) return false;
  rc = sqlite3_step(s.get());
  if (rc != SQLITE_ROW) return false;
  out = sqlite3_column_int64(s.get(), 0);
  rc = SQLITE_OK;
  return true;
}

// Whether the open database is ours, or (for FILE_CREATE) a new, empty one that may become ours.
Failure checkOurs(sqlite3 *db, const std::string &file, bool allow_empty, bool &empty) {
  empty = false;
  int64_t id = 0;
  int rc;
  if (!queryInt(db, "PRAGMA application_id", id, rc))
    return fromSqlite(db, rc, "Cannot read data file " + file);
  if (id == kApplicationId) return ok();
  if (allow_empty && id == 0) {
    int64_t objects = 0;
    if (!queryInt(db, "SELECT count(*) FROM sqlite_schema", objects, rc))
      return fromSqlite(db, rc, "Cannot read data file " + file);
    if (objects == 0) {
      empty = true;
      return ok();
    }
  }
  return fail(ZOV_ENOTDATA, "The file " + file +
                                " is a database of another program, not a data file of this system; it was left untouched.");
}

// Opens (or shares) the connection to a data file. With `create` a missing file is made.
Failure acquire(const std::string &file, bool read_only, bool create, std::shared_ptr<Connection> &out) {
  std::string key = canonical(file) + (read_only ? "\n r" : "\n rw");
  std::lock_guard<std::mutex> lock(registry_mutex);
  auto &reg = registry();
  auto it = reg.find(key);
  if (it != reg.end()) {
    if (auto c = it->second.lock()) {
      out = std::move(c);
      return ok();
    }
    reg.erase(it);
  }
  auto c = std::make_shared<Connection>();
  c->key = key;
  c->read_only = read_only;
  int flags = (read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | (create ? SQLITE_OPEN_CREATE : 0) |
              SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX;
  sqlite3 *raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
  c->db.reset(raw);
  if (rc != SQLITE_OK) {
    if ((rc & 0xFF) == SQLITE_CANTOPEN) {
      if (::access(file.c_str(), read_only ? R_OK : R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        return fail(ZOV_EACCESS, "Cannot open data file " + file + ": access denied.");
      return fail(ZOV_ENOFILE, "Cannot open data file " + file + ": it does not exist or cannot be opened.");
    }
    return fromSqlite(c->db.get(), rc, "Cannot open data file " + file);
  }
  sqlite3 *db = c->db.get();
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Nothing is written before the file is known to be ours.
  bool empty = false;
  Failure f = checkOurs(db, file, create, empty);
  if (f.failed()) return f;
  if (!read_only) {
    Stmt jm = prepare(db, "PRAGMA journal_mode", rc);
    std::string mode;
    if (rc == SQLITE_OK && sqlite3_step(jm.get()) == SQLITE_ROW) {
      const unsigned char *m = sqlite3_column_text(jm.get(), 0);
      mode = m ? reinterpret_cast<const char *>(m) : "";
    }
    jm.reset();
    if (mode != "wal") {
      // Needs the file to itself; when another process holds it, that process has set WAL already.
      Stmt set = prepare(db, "PRAGMA journal_mode=WAL", rc);
      if (rc == SQLITE_OK) {
        Use u(set.get());
        sqlite3_step(set.get());
      }
    }
  }
  if ((rc = run(db, "PRAGMA cache_size=-" + std::to_string(kPageCacheKib))) != SQLITE_OK)
    return fromSqlite(db, rc, "Cannot set up data file " + file);
  if ((rc = run(db, "PRAGMA synchronous=FULL")) != SQLITE_OK)
    return fromSqlite(db, rc, "Cannot set up data file " + file);
  c->begin = prepare(db, "BEGIN IMMEDIATE", rc);
  if (rc == SQLITE_OK) c->commit = prepare(db, "COMMIT", rc);
  if (rc == SQLITE_OK) c->rollback = prepare(db, "ROLLBACK", rc);
  if (rc != SQLITE_OK) return fromSqlite(db, rc, "Cannot set up data file " + file);
  reg[key] = c;
  out = std::move(c);
  return ok();
}

// Steps a statement without rows to its end.
int stepDone(sqlite3_stmt *s) {
  Use u(s);
  int rc = sqlite3_step(s);
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

// ---- the driver's state of one open table ----

// One record read ahead.
struct Row {
  int64_t recno = 0;
  std::string image;  // the order key's image (empty in record order)
  std::vector<std::string> memos;
};

enum class Pos {
  kNone,    // not positioned
  kEnds,    // FILE_SETf / FILE_SETkk without a start: forward from the first, backward from the last
  kValue,   // FILE_SETkk from a key value: forward >= value, backward <= value
  kRecord,  // after (forward) or before (backward) the record last read
  kLow,     // before the first record (a backward read ran out)
  kHigh,    // after the last record (a forward read ran out)
};

struct TableState {
  zov_table *t = nullptr;
  std::shared_ptr<Connection> conn;
  TableName name;
  std::vector<KeyPlan> keys;
  TableSql sql;
  Stmt insert, update, remove, count;
  std::vector<Stmt> get;                                         // per key
  std::vector<std::array<std::array<Stmt, kShapeCount>, 2>> scan;  // prepared on first use
  std::vector<std::string> image_scratch;                        // per key, for writes

  // Position and read-ahead.
  int order = -1;  // -1 record order, k >= 0 key k
  Pos pos = Pos::kNone;
  std::string pos_image;
  int64_t pos_recno = 0;
  int batch_dir = 0;  // +1 forward, -1 backward, 0 none
  uint64_t batch_generation = 0;
  int batch_limit = kFirstBatch;
  size_t batch_bytes = 0;  // records, memos and images of the batch
  std::vector<unsigned char> batch_records;  // record_size bytes per row
  std::vector<Row> batch;
  size_t batch_next = 0;
  size_t batch_count = 0;

  // The record last read or fetched, the target of FILE_PUTf and FILE_DELETE.
  bool has_current = false;
  int64_t current = 0;

  // Texts of size-0 memos that the driver allocated (freed when replaced or at close).
  std::vector<char *> memo_owned;

  ~TableState() {
    for (size_t m = 0; m < memo_owned.size(); ++m) {
      if (!memo_owned[m]) continue;
      zov_memo *memo = t->memos[m];
      if (memo->text == memo_owned[m]) memo->text = nullptr;
      _free(memo_owned[m]);
    }
  }

  void dropBatch() {
    batch_dir = 0;
    batch_count = batch_next = 0;
  }
  std::string where() const { return "table " + name.table + " of data file " + name.file; }
};

TableState *stateOf(zov_table *t) { return t ? static_cast<TableState *>(t->state) : nullptr; }

Failure notOpen(const zov_table *t) {
  return fail(ZOV_ENOTOPEN, std::string("Table ") + (t && t->label ? t->label : "(none)") +
                                " is not open; open it with FILE_SHARE first.");
}

// ---- moving records between the record buffer and SQLite ----

void bindRecord(TableState &s, sqlite3_stmt *st) {
  const zov_table *t = s.t;
  const unsigned char *rec = t->record;
  int col = 1;
  for (uint32_t i = 0; i < t->type->count; ++i, ++col) {
    const zov_field &f = t->type->fields[i];
    if (f.type == ZOV_STRING)
      sqlite3_bind_blob(st, col, rec + f.offset, f.width, SQLITE_STATIC);
    else
      sqlite3_bind_int(st, col, getNumber(rec + f.offset, f.type));
  }
  for (uint8_t m = 0; m < t->memo_count; ++m, ++col) {
    const zov_memo *memo = t->memos[m];
    size_t n = 0;
    if (memo->text) {
      if (memo->size > 0) {
        n = memo->size;
        while (n > 0 && memo->text[n - 1] == ' ') --n;  // stored without its padding blanks
      } else {
        n = std::strlen(memo->text);
      }
    }
    if (n == 0)
      sqlite3_bind_zeroblob(st, col, 0);
    else
      sqlite3_bind_blob64(st, col, memo->text, n, SQLITE_STATIC);
  }
  for (size_t k = 0; k < s.keys.size(); ++k, ++col) {
    std::string &img = s.image_scratch[k];
    img.resize(s.keys[k].size);
    buildKeyImage(s.keys[k], rec, reinterpret_cast<unsigned char *>(img.data()));
    sqlite3_bind_blob(st, col, img.data(), static_cast<int>(img.size()), SQLITE_STATIC);
  }
}

// Decodes the fields of the current row of `st` (columns from 1) into `rec`, memos into `memos`.
void readRow(const zov_table *t, sqlite3_stmt *st, unsigned char *rec, std::vector<std::string> &memos) {
  int col = 1;
  for (uint32_t i = 0; i < t->type->count; ++i, ++col) {
    const zov_field &f = t->type->fields[i];
    unsigned char *p = rec + f.offset;
    if (f.type == ZOV_STRING) {
      const void *b = sqlite3_column_blob(st, col);
      size_t n = static_cast<size_t>(sqlite3_column_bytes(st, col));
      if (n > f.width) n = f.width;
      if (n) std::memcpy(p, b, n);
      if (n < f.width) std::memset(p + n, ' ', f.width - n);
    } else {
      putNumber(p, f.type, sqlite3_column_int64(st, col));
    }
  }
  memos.resize(t->memo_count);
  for (uint8_t m = 0; m < t->memo_count; ++m, ++col) {
    const void *b = sqlite3_column_blob(st, col);
    size_t n = static_cast<size_t>(sqlite3_column_bytes(st, col));
    memos[m].assign(static_cast<const char *>(b ? b : ""), n);
  }
}

// Puts the memos of a record read (or read ahead) into the table's memo buffers.
void deliverMemos(TableState &s, const std::vector<std::string> &memos) {
  zov_table *t = s.t;
  for (uint8_t m = 0; m < t->memo_count; ++m) {
    zov_memo *memo = t->memos[m];
    const std::string &text = memos[m];
    if (memo->size > 0) {
      size_t n = std::min<size_t>(text.size(), memo->size);
      std::memcpy(memo->text, text.data(), n);
      std::memset(memo->text + n, ' ', memo->size - n);
      continue;
    }
    // No fixed length: the text is sized as needed and NUL-terminated.
    char *mine = s.memo_owned[m];
    char *fresh = static_cast<char *>(_malloc(text.size() + 1));
    if (!fresh) throw std::bad_alloc();
    std::memcpy(fresh, text.data(), text.size());
    fresh[text.size()] = '\0';
    memo->text = fresh;
    s.memo_owned[m] = fresh;
    _free(mine);
  }
}

// ---- writes: each inside BEGIN IMMEDIATE (its own, or the caller's FILE_BEGIN) ----

template <typename Step>
Failure write(TableState &s, const std::string &what, Step step) {
  Connection &c = *s.conn;
  sqlite3 *db = c.db.get();
  if (c.read_only) return fail(ZOV_EACCESS, what + ": the table was opened read-only.");
  bool own = !c.in_transaction;
  int rc;
  if (own && (rc = stepDone(c.begin.get())) != SQLITE_OK) return fromSqlite(db, rc, what);
  rc = step();
  c.generation++;
  if (rc != SQLITE_OK) {
    Failure f = fromSqlite(db, rc, what);
    if (own && !sqlite3_get_autocommit(db)) stepDone(c.rollback.get());
    return f;
  }
  if (own && (rc = stepDone(c.commit.get())) != SQLITE_OK) {
    Failure f = fromSqlite(db, rc, what);
    if (!sqlite3_get_autocommit(db)) stepDone(c.rollback.get());
    return f;
  }
  return ok();
}

// ---- reads in an order ----

sqlite3_stmt *scanStmt(TableState &s, int dir, Shape shape, Failure &f) {
  Stmt &slot = s.scan[s.order + 1][dir > 0 ? 0 : 1][shape];
  if (!slot) {
    int rc;
    slot = prepare(s.conn->db.get(), s.sql.scan[s.order + 1][dir > 0 ? 0 : 1][shape], rc);
    if (rc != SQLITE_OK) f = fromSqlite(s.conn->db.get(), rc, "Cannot read " + s.where());
  }
  return slot.get();
}

// Runs one seek and appends its rows to the batch. Returns the number of rows appended.
int fetchInto(TableState &s, sqlite3_stmt *st, int limit, Failure &f) {
  const zov_table *t = s.t;
  Use u(st);
  sqlite3_bind_int(st, 3, limit);
  int n = 0;
  int rc;
  const int image_col = 1 + static_cast<int>(t->type->count) + t->memo_count;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    size_t i = s.batch_count++;
    if (s.batch.size() <= i) s.batch.resize(i + 1);
    if (s.batch_records.size() < (i + 1) * t->record_size) s.batch_records.resize((i + 1) * t->record_size);
    Row &row = s.batch[i];
    row.recno = sqlite3_column_int64(st, 0);
    readRow(t, st, s.batch_records.data() + i * t->record_size, row.memos);
    if (s.order >= 0) {
      const void *b = sqlite3_column_blob(st, image_col);
      row.image.assign(static_cast<const char *>(b ? b : ""), static_cast<size_t>(sqlite3_column_bytes(st, image_col)));
    }
    s.batch_bytes += t->record_size + row.image.size();
    for (const std::string &m : row.memos) s.batch_bytes += m.size();
    ++n;
  }
  if (rc != SQLITE_DONE) f = fromSqlite(s.conn->db.get(), rc, "Cannot read " + s.where());
  return n;
}

// Fills the read-ahead batch in direction `dir` from the current position.
Failure refill(TableState &s, int dir) {
  if (s.batch_dir != dir) {
    s.batch_limit = kFirstBatch;
  } else {
    int next = std::min(s.batch_limit * 2, kMaxBatch);
    // Rows as large as those of the last batch: keep the next batch within kMaxBatchBytes.
    if (s.batch_count > 0) {
      size_t per_row = std::max<size_t>(1, s.batch_bytes / s.batch_count);
      next = std::min<size_t>(next, std::max<size_t>(kFirstBatch, kMaxBatchBytes / per_row));
    }
    s.batch_limit = next;
  }
  s.batch_bytes = 0;
  s.batch_count = s.batch_next = 0;
  s.batch_dir = dir;
  s.batch_generation = s.conn->generation;
  Failure f;
  const bool fwd = dir > 0;
  Pos p = s.pos;
  if (p == Pos::kEnds) p = fwd ? Pos::kLow : Pos::kHigh;
  if ((fwd && p == Pos::kHigh) || (!fwd && p == Pos::kLow)) return f;  // nothing further that way
  const int limit = s.batch_limit;

  if (s.order < 0) {  // record order: the rowid
    int64_t from;
    if (p == Pos::kRecord) {
      if (fwd ? s.pos_recno == INT64_MAX : s.pos_recno == INT64_MIN) return f;
      from = fwd ? s.pos_recno + 1 : s.pos_recno - 1;
    } else {
      from = fwd ? INT64_MIN : INT64_MAX;
    }
    sqlite3_stmt *st = scanStmt(s, dir, kFrom, f);
    if (f.failed()) return f;
    sqlite3_bind_int64(st, 1, from);
    fetchInto(s, st, limit, f);
    return f;
  }

  const KeyPlan &key = s.keys[s.order];
  if (p == Pos::kRecord) {
    int got = 0;
    if (!key.unique) {  // first the rest of the records with the same key value
      sqlite3_stmt *st = scanStmt(s, dir, kSame, f);
      if (f.failed()) return f;
      sqlite3_bind_blob(st, 1, s.pos_image.data(), static_cast<int>(s.pos_image.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(st, 2, s.pos_recno);
      got = fetchInto(s, st, limit, f);
      if (f.failed() || got >= limit) return f;
    }
    sqlite3_stmt *st = scanStmt(s, dir, kAfter, f);
    if (f.failed()) return f;
    sqlite3_bind_blob(st, 1, s.pos_image.data(), static_cast<int>(s.pos_image.size()), SQLITE_TRANSIENT);
    fetchInto(s, st, limit - got, f);
    return f;
  }
  // From a value, or from one end: the lowest (all 00h) or highest (all FFh) image of the key.
  std::string bound = p == Pos::kValue ? s.pos_image : std::string(key.size, fwd ? '\0' : '\xFF');
  sqlite3_stmt *st = scanStmt(s, dir, kFrom, f);
  if (f.failed()) return f;
  sqlite3_bind_blob(st, 1, bound.data(), static_cast<int>(bound.size()), SQLITE_TRANSIENT);
  fetchInto(s, st, limit, f);
  return f;
}

Failure readNext(TableState &s, int dir) {
  if (s.pos == Pos::kNone)
    return fail(ZOV_ENOREC, "No order is set for " + s.where() + "; call FILE_SETf or FILE_SETkk before reading.");
  if (s.batch_dir != dir || s.batch_generation != s.conn->generation || s.batch_next >= s.batch_count) {
    Failure f = refill(s, dir);
    if (f.failed()) {
      s.dropBatch();
      return f;
    }
  }
  if (s.batch_next >= s.batch_count) {
    s.dropBatch();
    s.pos = dir > 0 ? Pos::kHigh : Pos::kLow;
    s.has_current = false;
    return fail(ZOV_ENOREC, std::string(dir > 0 ? "The end" : "The start") + " of " + s.where() +
                                " was reached: there is no further record in this order.");
  }
  size_t i = s.batch_next++;
  Row &row = s.batch[i];
  std::memcpy(s.t->record, s.batch_records.data() + i * s.t->record_size, s.t->record_size);
  deliverMemos(s, row.memos);
  s.pos = Pos::kRecord;
  s.pos_recno = row.recno;
  if (s.order >= 0) s.pos_image = row.image;
  s.has_current = true;
  s.current = row.recno;
  return ok();
}

int keyIndex(const zov_table *t, const zov_key *k) {
  for (uint8_t i = 0; i < t->key_count; ++i)
    if (t->keys[i] == k) return i;
  return -1;
}

// ---- open and create ----

struct Target {
  TableName name;
  std::string folder;
};

Failure resolve(zov_table *t, Target &out) {
  if (!t) return fail(ZOV_EINVAL, "No table declaration was given.");
  std::string error;
  if (!checkDeclaration(t, error)) return fail(ZOV_EINVAL, error);
  if (!parseTableName(t, out.name, error)) return fail(ZOV_EBADNAME, error);
  out.folder = folderOf(out.name.file);
  struct stat st;
  if (!exists(out.folder, st) || !S_ISDIR(st.st_mode))
    return fail(ZOV_ENOFILE, "The folder " + out.folder + " of data file " + out.name.file + " does not exist.");
  return ok();
}

// The layout signature stored for a table, or false when the data file lacks the table.
Failure storedLayout(sqlite3 *db, const std::string &table, const std::string &file, bool &found, std::string &layout) {
  found = false;
  int rc;
  int64_t has = 0;
  if (!queryInt(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = '_zov_layout'", has, rc))
    return fromSqlite(db, rc, "Cannot read data file " + file);
  if (!has) return ok();
  Stmt s = prepare(db, std::string("SELECT layout FROM ") + quoteIdent(kLayoutTable) + " WHERE name = ?1 COLLATE NOCASE", rc);
  if (rc != SQLITE_OK) return fromSqlite(db, rc, "Cannot read data file " + file);
  Use u(s.get());
  sqlite3_bind_text(s.get(), 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
  rc = sqlite3_step(s.get());
  if (rc == SQLITE_ROW) {
    const unsigned char *l = sqlite3_column_text(s.get(), 0);
    layout = l ? reinterpret_cast<const char *>(l) : "";
    found = true;
    return ok();
  }
  if (rc != SQLITE_DONE) return fromSqlite(db, rc, "Cannot read data file " + file);
  return ok();
}

Failure openTable(zov_table *t, int mode) {
  if (t && t->state) return fail(ZOV_EALREADY, std::string("Table ") + (t->label ? t->label : "") + " is already open.");
  Target target;
  Failure f = resolve(t, target);
  if (f.failed()) return f;
  const int access = mode & 0x0F, share = mode & 0xF0;
  if ((access != 0 && access != 2) || share != 0x40) {
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "The access mode %02Xh is not supported: open shared with 42h (read and write) or 40h (read only).",
                  static_cast<unsigned>(mode & 0xFF));
    return fail(ZOV_EINVAL, buf);
  }
  const std::string &file = target.name.file;
  struct stat st;
  if (!exists(file, st)) return fail(ZOV_ENOFILE, "The data file " + file + " does not exist.");
  if (!S_ISREG(st.st_mode)) return fail(ZOV_ENOTDATA, "The name " + file + " is not a data file (it is a folder or a device).");

  auto s = std::make_unique<TableState>();
  s->t = t;
  s->name = target.name;
  f = acquire(file, access == 0, false, s->conn);
  if (f.failed()) return f;
  sqlite3 *db = s->conn->db.get();
  bool found;
  std::string layout;
  f = storedLayout(db, s->name.table, file, found, layout);
  if (f.failed()) return f;
  if (!found) return fail(ZOV_ENOTABLE, "The data file " + file + " holds no table " + s->name.table + "; create it with FILE_CREATE.");
  if (layout != layoutSignature(t))
    return fail(ZOV_ELAYOUT, "Table " + s->name.table + " in data file " + file + " was created from another layout than the declaration of " +
                                 t->label + "; its records cannot be read with it.");

  for (uint8_t k = 0; k < t->key_count; ++k) s->keys.push_back(planKey(t, t->keys[k], k));
  s->image_scratch.resize(s->keys.size());
  s->memo_owned.assign(t->memo_count, nullptr);
  s->sql = buildSql(t, s->name.table, s->keys);
  s->scan.resize(s->sql.scan.size());
  int rc;
  auto prep = [&](Stmt &out, const std::string &sql) {
    if (rc != SQLITE_OK) return;
    out = prepare(db, sql, rc);
  };
  rc = SQLITE_OK;
  prep(s->insert, s->sql.insert);
  prep(s->update, s->sql.update);
  prep(s->remove, s->sql.remove);
  prep(s->count, s->sql.count);
  s->get.resize(s->keys.size());
  for (size_t k = 0; k < s->keys.size(); ++k) prep(s->get[k], s->sql.get[k]);
  if (rc != SQLITE_OK)
    return fail(ZOV_ELAYOUT, "Table " + s->name.table + " in data file " + file + " does not have the columns of its declaration (" +
                                 sqlite3_errmsg(db) + ").");
  t->state = s.release();
  return ok();
}

Failure createTable(zov_table *t) {
  if (t && t->state) return fail(ZOV_EALREADY, std::string("Table ") + (t->label ? t->label : "") + " is open; close it before creating it.");
  Target target;
  Failure f = resolve(t, target);
  if (f.failed()) return f;
  const std::string &file = target.name.file;
  const std::string &table = target.name.table;
  struct stat st;
  if (exists(file, st) && !S_ISREG(st.st_mode))
    return fail(ZOV_ENOTDATA, "The name " + file + " is not a data file (it is a folder or a device).");
  std::shared_ptr<Connection> conn;
  f = acquire(file, false, true, conn);
  if (f.failed()) return f;
  sqlite3 *db = conn->db.get();
  if (conn->in_transaction)
    return fail(ZOV_ETRANS, "A transaction is active on data file " + file + "; commit it before creating a table in it.");

  std::vector<KeyPlan> keys;
  for (uint8_t k = 0; k < t->key_count; ++k) keys.push_back(planKey(t, t->keys[k], k));
  TableSql sql = buildSql(t, table, keys);
  const std::string what = "Cannot create table " + table + " in data file " + file;

  int rc = stepDone(conn->begin.get());
  if (rc != SQLITE_OK) return fromSqlite(db, rc, what);
  auto abandon = [&](Failure failure) {
    if (!sqlite3_get_autocommit(db)) stepDone(conn->rollback.get());
    return failure;
  };
  // Checked again under the write lock: another process may have made the file meanwhile.
  bool empty;
  f = checkOurs(db, file, true, empty);
  if (f.failed()) return abandon(f);
  if (empty && (rc = run(db, "PRAGMA application_id = " + std::to_string(kApplicationId))) != SQLITE_OK)
    return abandon(fromSqlite(db, rc, what));
  if ((rc = run(db, std::string("CREATE TABLE IF NOT EXISTS ") + quoteIdent(kLayoutTable) +
                        " (name TEXT PRIMARY KEY COLLATE NOCASE, layout TEXT NOT NULL)")) != SQLITE_OK)
    return abandon(fromSqlite(db, rc, what));
  bool found;
  std::string layout;
  f = storedLayout(db, table, file, found, layout);
  if (f.failed()) return abandon(f);
  if (found) return abandon(fail(ZOV_EEXIST, "Table " + table + " already exists in data file " + file + "; it was left as it is."));
  {
    Stmt q = prepare(db, "SELECT count(*) FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE", rc);
    if (rc != SQLITE_OK) return abandon(fromSqlite(db, rc, what));
    Use u(q.get());
    sqlite3_bind_text(q.get(), 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    if ((rc = sqlite3_step(q.get())) != SQLITE_ROW) return abandon(fromSqlite(db, rc, what));
    if (sqlite3_column_int64(q.get(), 0) != 0)
      return abandon(fail(ZOV_EEXIST, "Data file " + file + " already holds another object named " + table + "; it was left as it is."));
  }
  if ((rc = run(db, sql.create)) != SQLITE_OK) return abandon(fromSqlite(db, rc, what));
  for (const std::string &ix : sql.indexes)
    if ((rc = run(db, ix)) != SQLITE_OK) return abandon(fromSqlite(db, rc, what));
  {
    Stmt ins = prepare(db, std::string("INSERT INTO ") + quoteIdent(kLayoutTable) + " (name, layout) VALUES (?1, ?2)", rc);
    if (rc != SQLITE_OK) return abandon(fromSqlite(db, rc, what));
    std::string sig = layoutSignature(t);
    sqlite3_bind_text(ins.get(), 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(ins.get(), 2, sig.data(), static_cast<int>(sig.size()), SQLITE_TRANSIENT);
    if ((rc = stepDone(ins.get())) != SQLITE_OK) return abandon(fromSqlite(db, rc, what));
  }
  if ((rc = stepDone(conn->commit.get())) != SQLITE_OK) return abandon(fromSqlite(db, rc, what));
  conn->generation++;
  return ok();
}

// FILE_COMMIT (commit) or FILE_ROLLBACK: ends the transaction of the table's data file. A commit
// that fails is rolled back, so no transaction is ever left half-open.
Failure endTransaction(TableState &s, bool commit) {
  Connection &c = *s.conn;
  if (!c.in_transaction)
    return fail(ZOV_ETRANS, "No transaction is active on data file " + s.name.file + "; FILE_BEGIN starts one.");
  c.in_transaction = false;
  c.generation++;
  sqlite3 *db = c.db.get();
  if (sqlite3_get_autocommit(db)) {  // SQLite already rolled it back after a storage error
    if (!commit) return ok();
    return fail(ZOV_ETRANS, "The transaction on data file " + s.name.file +
                                " was rolled back by an earlier storage error; nothing of it was stored.");
  }
  int rc = stepDone(commit ? c.commit.get() : c.rollback.get());
  if (rc == SQLITE_OK) return ok();
  Failure f = fromSqlite(db, rc, std::string(commit ? "Cannot commit" : "Cannot roll back") +
                                     " the transaction on data file " + s.name.file);
  if (!sqlite3_get_autocommit(db)) stepDone(c.rollback.get());
  return f;
}

// ---- the entry points' common frame: never an exception across the C ABI ----

void report(const Failure &f) { setError(f.code, f.code == ZOV_OK ? nullptr : f.text.c_str()); }

template <typename Body>
void guarded(Body body) {
  try {
    report(body());
  } catch (const std::bad_alloc &) {
    setError(ZOV_ESTORAGE, "The table driver ran out of memory; the operation was not done.");
  } catch (const std::exception &e) {
    setError(ZOV_ESTORAGE, (std::string("The table driver failed: ") + e.what()).c_str());
  }
}

template <typename Body>
void withOpen(zov_table *t, Body body) {
  guarded([&]() -> Failure {
    TableState *s = stateOf(t);
    if (!s) return notOpen(t);
    return body(*s);
  });
}

const int kDriverIdentity = 0;

}  // namespace
}  // namespace zovrt::table

namespace zovrt {
const void *tableDriver() { return &table::kDriverIdentity; }
}  // namespace zovrt

using namespace zovrt::table;

extern "C" {

void FILE_CREATE(zov_table *t) {
  guarded([&] { return createTable(t); });
}

void FILE_SHARE(zov_table *t, int mode) {
  guarded([&] { return openTable(t, mode); });
}

void FILE_CLOSE(zov_table *t) {
  withOpen(t, [&](TableState &s) {
    // The last table of a data file takes an unfinished transaction with it: say so.
    bool dropped = s.conn->in_transaction && s.conn.use_count() == 1;
    std::string file = s.name.file;
    delete &s;
    t->state = nullptr;
    if (dropped)
      return fail(ZOV_ETRANS, "The table was closed with a transaction still active on data file " + file +
                                  "; the transaction was rolled back and nothing of it was stored.");
    return ok();
  });
}

void FILE_SETf(zov_table *t) {
  withOpen(t, [&](TableState &s) {
    s.dropBatch();
    s.order = -1;
    s.pos = Pos::kEnds;
    return ok();
  });
}

void FILE_SETkk(zov_key *order, zov_key *start) {
  if (!order || !order->table) {
    zovrt::setError(ZOV_EINVAL, "FILE_SETkk needs a key of an open table as its order.");
    return;
  }
  zov_table *t = order->table;
  withOpen(t, [&](TableState &s) {
    int k = keyIndex(t, order);
    if (k < 0) return fail(ZOV_EINVAL, "The key given to FILE_SETkk is not a key of its table's declaration.");
    if (start && start->table != t)
      return fail(ZOV_EINVAL, "The start key given to FILE_SETkk belongs to another table than the order.");
    s.dropBatch();
    s.order = k;
    if (start) {
      // The start value is the order's key value in the record buffer.
      s.pos = Pos::kValue;
      s.pos_image.resize(s.keys[k].size);
      buildKeyImage(s.keys[k], t->record, reinterpret_cast<unsigned char *>(s.pos_image.data()));
    } else {
      s.pos = Pos::kEnds;
    }
    return ok();
  });
}

void FILE_NEXT(zov_table *t) {
  withOpen(t, [&](TableState &s) { return readNext(s, +1); });
}

void FILE_PREVIOUS(zov_table *t) {
  withOpen(t, [&](TableState &s) { return readNext(s, -1); });
}

void FILE_GETfk(zov_table *t, zov_key *key) {
  withOpen(t, [&](TableState &s) {
    int k = key ? keyIndex(t, key) : -1;
    if (k < 0) return fail(ZOV_EINVAL, "The key given to FILE_GETfk is not a key of its table's declaration.");
    s.has_current = false;
    std::string &img = s.image_scratch[k];
    img.resize(s.keys[k].size);
    buildKeyImage(s.keys[k], t->record, reinterpret_cast<unsigned char *>(img.data()));
    sqlite3_stmt *st = s.get[k].get();
    Use u(st);
    sqlite3_bind_blob(st, 1, img.data(), static_cast<int>(img.size()), SQLITE_STATIC);
    int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) return fail(ZOV_ENOTFOUND, "No record of " + s.where() + " has this value of " + t->keys[k]->name + ".");
    if (rc != SQLITE_ROW) return fromSqlite(s.conn->db.get(), rc, "Cannot read " + s.where());
    thread_local std::vector<std::string> memos;
    readRow(t, st, t->record, memos);
    deliverMemos(s, memos);
    s.has_current = true;
    s.current = sqlite3_column_int64(st, 0);
    return ok();
  });
}

void FILE_PUTf(zov_table *t) {
  withOpen(t, [&](TableState &s) {
    if (!s.has_current)
      return fail(ZOV_ENOCURRENT, "No record of " + s.where() + " has been read or fetched to write back.");
    bool gone = false;
    Failure f = write(s, "Cannot write back the record of " + s.where(), [&] {
      sqlite3_stmt *st = s.update.get();
      Use u(st);
      bindRecord(s, st);
      sqlite3_bind_int64(st, sqlite3_bind_parameter_count(st), s.current);
      int rc = sqlite3_step(st);
      if (rc != SQLITE_DONE) return rc;
      gone = sqlite3_changes(s.conn->db.get()) == 0;
      return SQLITE_OK;
    });
    if (f.failed()) return f;
    if (gone) {
      s.has_current = false;
      return fail(ZOV_ENOTFOUND, "The record of " + s.where() + " to write back was deleted meanwhile; nothing was stored.");
    }
    return ok();
  });
}

void FILE_ADD(zov_table *t) {
  withOpen(t, [&](TableState &s) {
    Failure f = write(s, "Cannot add the record to " + s.where(), [&] {
      sqlite3_stmt *st = s.insert.get();
      Use u(st);
      bindRecord(s, st);
      int rc = sqlite3_step(st);
      return rc == SQLITE_DONE ? SQLITE_OK : rc;
    });
    if (f.failed()) return f;
    s.has_current = true;
    s.current = sqlite3_last_insert_rowid(s.conn->db.get());
    return ok();
  });
}

void FILE_DELETE(zov_table *t) {
  withOpen(t, [&](TableState &s) {
    if (!s.has_current) return fail(ZOV_ENOCURRENT, "No record of " + s.where() + " has been read or fetched to delete.");
    bool gone = false;
    Failure f = write(s, "Cannot delete the record of " + s.where(), [&] {
      sqlite3_stmt *st = s.remove.get();
      Use u(st);
      sqlite3_bind_int64(st, 1, s.current);
      int rc = sqlite3_step(st);
      if (rc != SQLITE_DONE) return rc;
      gone = sqlite3_changes(s.conn->db.get()) == 0;
      return SQLITE_OK;
    });
    if (f.failed()) return f;
    s.has_current = false;
    if (gone) return fail(ZOV_ENOTFOUND, "The record of " + s.where() + " to delete was deleted meanwhile.");
    return ok();
  });
}

int64_t FILE_RECORDS(zov_table *t) {
  int64_t n = -1;
  withOpen(t, [&](TableState &s) {
    sqlite3_stmt *st = s.count.get();
    Use u(st);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) return fromSqlite(s.conn->db.get(), rc, "Cannot count the records of " + s.where());
    n = sqlite3_column_int64(st, 0);
    return ok();
  });
  return n;
}

void FILE_BEGIN(zov_table *t) {
  withOpen(t, [&](TableState &s) {
    Connection &c = *s.conn;
    if (c.read_only) return fail(ZOV_EACCESS, "Cannot begin a transaction on " + s.where() + ": it was opened read-only.");
    if (c.in_transaction)
      return fail(ZOV_ETRANS, "A transaction is already active on data file " + s.name.file + "; commit or roll it back first.");
    int rc = stepDone(c.begin.get());
    if (rc != SQLITE_OK) return fromSqlite(c.db.get(), rc, "Cannot begin a transaction on data file " + s.name.file);
    c.in_transaction = true;
    c.generation++;  // reads inside the transaction see the file as it is now
    return ok();
  });
}

void FILE_COMMIT(zov_table *t) {
  withOpen(t, [&](TableState &s) { return endTransaction(s, true); });
}

void FILE_ROLLBACK(zov_table *t) {
  withOpen(t, [&](TableState &s) { return endTransaction(s, false); });
}

}  // extern "C"
