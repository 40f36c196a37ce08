// The SQLite engine's open table: records between the record buffer and SQLite's columns, the
// read batches as range seeks on one index (sql.h), fetch by key, and the writes.
#include <climits>

#include "runtime/table/record.h"
#include "runtime/table/sqlite/sqlite_engine.h"

namespace zovrt::table::sqlite {

SqlTable::SqlTable(File &file, const zov_table *t, const std::string &table, const std::vector<KeyPlan> &keys)
    : file_(file), t_(t), table_(table), keys_(keys), key_(table + "\n" + layoutSignature(t)) {}

SqlTable::~SqlTable() {
  if (p_) file_.keepPrepared(key_, std::move(p_));
}

Failure SqlTable::open() {
  p_ = file_.takePrepared(key_);
  if (!p_) {
    p_ = std::make_unique<Prepared>();
    p_->sql = buildSql(t_, table_, keys_);
    p_->scan.resize(p_->sql.scan.size());
    p_->get.resize(keys_.size());
  }
  int64_t schema = 0;
  Failure f = file_.schemaVersion(schema);
  if (f.failed()) return f;
  if (p_->schema == schema) return ok();
  // Kept statements prepare themselves again after a change of the schema; a table that lost
  // columns is told at its open, as on the first.
  // Run, not only prepared: a kept connection compiles against the schema it had, and learns of a
  // change when a statement runs.
  int rc;
  Stmt probe = prepare(file_.db(), p_->sql.probe, rc);
  if (rc == SQLITE_OK) rc = stepDone(probe.get());
  if (rc != SQLITE_OK)
    return fail(ZOV_ELAYOUT, "Table " + table_ + " in data file " + file_.name() + " does not have the columns of its declaration (" +
                                 sqlite3_errmsg(file_.db()) + ").");
  p_->schema = schema;
  return ok();
}

sqlite3_stmt *SqlTable::stmt(Stmt &slot, const std::string &sql, const What *what, const char *doing, Failure &f) {
  if (!slot) {
    int rc;
    slot = prepare(file_.db(), sql, rc);
    if (rc != SQLITE_OK) {
      f = what ? fromSqlite(file_.db(), rc, *what) : fromSqlite(file_.db(), rc, doing + where());
      slot.reset();
      return nullptr;
    }
  }
  return slot.get();
}

// ---- moving records between the record buffer and SQLite ----

void SqlTable::bindRecord(sqlite3_stmt *st, const Outgoing &rec) {
  const zov_table *t = t_;
  int col = 1;
  for (uint32_t i = 0; i < t->type->count; ++i, ++col) {
    const zov_field &f = t->type->fields[i];
    if (f.type == ZOV_STRING)
      sqlite3_bind_blob(st, col, rec.record + f.offset, f.width, SQLITE_STATIC);
    else
      sqlite3_bind_int(st, col, getNumber(rec.record + f.offset, f.type));
  }
  for (uint8_t m = 0; m < t->memo_count; ++m, ++col) {
    std::string_view text = rec.memos[m];
    if (text.empty())
      sqlite3_bind_zeroblob(st, col, 0);
    else
      sqlite3_bind_blob64(st, col, text.data(), text.size(), SQLITE_STATIC);
  }
  for (size_t k = 0; k < keys_.size(); ++k, ++col)
    sqlite3_bind_blob(st, col, rec.images[k].data(), static_cast<int>(rec.images[k].size()), SQLITE_STATIC);
}

namespace {

// Decodes the fields of the current row of `st` (columns from 1) into `rec`, memos into `memos`.
void readRow(const zov_table *t, sqlite3_stmt *st, unsigned char *rec, std::vector<std::string> &memos) {
  int col = 1;
  for (uint32_t i = 0; i < t->type->count; ++i, ++col) {
    const zov_field &f = t->type->fields[i];
    unsigned char *p = rec + f.offset;
    if (f.type == ZOV_STRING)
      assignstr(reinterpret_cast<char *>(p), f.width,
                std::string_view(static_cast<const char *>(sqlite3_column_blob(st, col)),
                                 static_cast<size_t>(sqlite3_column_bytes(st, col))));
    else
      putNumber(p, f.type, sqlite3_column_int64(st, col));
  }
  memos.resize(t->memo_count);
  for (uint8_t m = 0; m < t->memo_count; ++m, ++col) {
    const void *b = sqlite3_column_blob(st, col);
    size_t n = static_cast<size_t>(sqlite3_column_bytes(st, col));
    memos[m].assign(static_cast<const char *>(b ? b : ""), n);
  }
}

}  // namespace

// ---- reads in an order ----

sqlite3_stmt *SqlTable::scanStmt(int order, int dir, Shape shape, Failure &f) {
  const int d = dir > 0 ? 0 : 1;
  return stmt(p_->scan[order + 1][d][shape], p_->sql.scan[order + 1][d][shape], nullptr, "Cannot read ", f);
}

// Runs one seek and appends its rows to the batch. Returns the number of rows appended.
int SqlTable::fetchInto(sqlite3_stmt *st, int order, int limit, Batch &out, Failure &f) {
  const zov_table *t = t_;
  Use u(st);
  sqlite3_bind_int(st, 3, limit);
  int n = 0;
  int rc;
  const int image_col = 1 + static_cast<int>(t->type->count) + t->memo_count;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    Row &row = out.append();
    row.recno = sqlite3_column_int64(st, 0);
    readRow(t, st, out.record(out.count - 1), row.memos);
    if (order >= 0) {
      const void *b = sqlite3_column_blob(st, image_col);
      row.image.assign(static_cast<const char *>(b ? b : ""), static_cast<size_t>(sqlite3_column_bytes(st, image_col)));
    } else {
      row.image.clear();
    }
    ++n;
  }
  if (rc != SQLITE_DONE) f = fromSqlite(file_.db(), rc, "Cannot read " + where());
  return n;
}

Failure SqlTable::read(const Seek &seek, Batch &out) {
  Failure f;
  const bool fwd = seek.dir > 0;
  const int limit = seek.limit;
  if (seek.order < 0) {  // record order: the rowid
    int64_t from;
    if (seek.from == Seek::From::kAfter) {
      if (fwd ? seek.recno == INT64_MAX : seek.recno == INT64_MIN) return f;
      from = fwd ? seek.recno + 1 : seek.recno - 1;
    } else {
      from = fwd ? INT64_MIN : INT64_MAX;
    }
    sqlite3_stmt *st = scanStmt(seek.order, seek.dir, kFrom, f);
    if (f.failed()) return f;
    sqlite3_bind_int64(st, 1, from);
    fetchInto(st, seek.order, limit, out, f);
    return f;
  }

  const KeyPlan &key = keys_[seek.order];
  if (seek.from == Seek::From::kAfter) {
    int got = 0;
    if (!key.unique) {  // first the rest of the records with the same key value
      sqlite3_stmt *st = scanStmt(seek.order, seek.dir, kSame, f);
      if (f.failed()) return f;
      sqlite3_bind_blob(st, 1, seek.image.data(), static_cast<int>(seek.image.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(st, 2, seek.recno);
      got = fetchInto(st, seek.order, limit, out, f);
      if (f.failed() || got >= limit) return f;
    }
    sqlite3_stmt *st = scanStmt(seek.order, seek.dir, kAfter, f);
    if (f.failed()) return f;
    sqlite3_bind_blob(st, 1, seek.image.data(), static_cast<int>(seek.image.size()), SQLITE_TRANSIENT);
    fetchInto(st, seek.order, limit - got, out, f);
    return f;
  }
  // From a value, or from one end: the lowest (all 00h) or highest (all FFh) image of the key.
  std::string bound = seek.from == Seek::From::kValue ? std::string(seek.image) : std::string(key.size, fwd ? '\0' : '\xFF');
  sqlite3_stmt *st = scanStmt(seek.order, seek.dir, kFrom, f);
  if (f.failed()) return f;
  sqlite3_bind_blob(st, 1, bound.data(), static_cast<int>(bound.size()), SQLITE_TRANSIENT);
  fetchInto(st, seek.order, limit, out, f);
  return f;
}

Failure SqlTable::fetch(int key, std::string_view image, unsigned char *record, std::vector<std::string> &memos,
                        int64_t &recno, bool &found) {
  found = false;
  Failure f;
  sqlite3_stmt *st = stmt(p_->get[key], p_->sql.get[key], nullptr, "Cannot read ", f);
  if (!st) return f;
  Use u(st);
  sqlite3_bind_blob(st, 1, image.data(), static_cast<int>(image.size()), SQLITE_STATIC);
  int rc = sqlite3_step(st);
  if (rc == SQLITE_DONE) return ok();
  if (rc != SQLITE_ROW) return fromSqlite(file_.db(), rc, "Cannot read " + where());
  readRow(t_, st, record, memos);
  recno = sqlite3_column_int64(st, 0);
  found = true;
  return ok();
}

// ---- writes ----

Failure SqlTable::insert(const Outgoing &rec, const What &what, int64_t &recno) {
  Failure f;
  sqlite3_stmt *st = stmt(p_->insert, p_->sql.insert, &what, nullptr, f);
  if (!st) return f;
  Use u(st);
  bindRecord(st, rec);
  int rc = sqlite3_step(st);
  if (rc != SQLITE_DONE) return fromSqlite(file_.db(), rc, what);
  recno = sqlite3_last_insert_rowid(file_.db());
  return ok();
}

Failure SqlTable::writeBack(sqlite3_stmt *st, int64_t recno, const Outgoing &rec, const What &what, bool &changed) {
  Use u(st);
  bindRecord(st, rec);
  sqlite3_bind_int64(st, sqlite3_bind_parameter_count(st), recno);
  int rc = sqlite3_step(st);
  if (rc != SQLITE_DONE) return fromSqlite(file_.db(), rc, what);
  changed = sqlite3_changes(file_.db()) != 0;
  return ok();
}

// At most this many write-back statements of different sets of changed keys are kept per table;
// further sets use the statement that writes every image.
constexpr size_t kMaxNarrow = 32;

Failure SqlTable::writeBackChangedImages(int64_t recno, const Outgoing &rec, const What &what, bool &done) {
  done = false;
  uint64_t changed = 0;
  for (size_t k = 0; k < keys_.size(); ++k)
    if (rec.images[k] != rec.read_images[k]) changed |= uint64_t(1) << k;
  if (changed == (keys_.size() == 64 ? ~uint64_t(0) : (uint64_t(1) << keys_.size()) - 1)) return ok();  // all of them
  auto it = p_->narrow.find(changed);
  if (it == p_->narrow.end()) {
    if (p_->narrow.size() >= kMaxNarrow) return ok();
    it = p_->narrow.emplace(changed, Stmt()).first;
  }
  Failure f;
  sqlite3_stmt *st = it->second ? it->second.get() : stmt(it->second, zovrt::table::narrowUpdateSql(p_->sql, changed), &what, nullptr, f);
  if (!st) {
    p_->narrow.erase(it);
    return f;
  }
  return writeBack(st, recno, rec, what, done);
}

Failure SqlTable::update(int64_t recno, const Outgoing &rec, const What &what, bool &gone) {
  // Only the images that changed since the read, where the others are still stored as read; when
  // the record changed meanwhile (or is gone), every image is written.
  if (rec.read_images.size() == keys_.size() && !keys_.empty() && keys_.size() <= 64) {
    bool done = false;
    Failure f = writeBackChangedImages(recno, rec, what, done);
    if (f.failed()) return f;
    if (done) {
      gone = false;
      return ok();
    }
  }
  Failure f;
  sqlite3_stmt *st = stmt(p_->update, p_->sql.update, &what, nullptr, f);
  if (!st) return f;
  bool changed = false;
  f = writeBack(st, recno, rec, what, changed);
  if (f.failed()) return f;
  gone = !changed;
  return ok();
}

Failure SqlTable::remove(int64_t recno, const What &what, bool &gone) {
  Failure f;
  sqlite3_stmt *st = stmt(p_->remove, p_->sql.remove, &what, nullptr, f);
  if (!st) return f;
  Use u(st);
  sqlite3_bind_int64(st, 1, recno);
  int rc = sqlite3_step(st);
  if (rc != SQLITE_DONE) return fromSqlite(file_.db(), rc, what);
  gone = sqlite3_changes(file_.db()) == 0;
  return ok();
}

Failure SqlTable::count(int64_t &n) {
  Failure f;
  sqlite3_stmt *st = stmt(p_->count, p_->sql.count, nullptr, "Cannot count the records of ", f);
  if (!st) return f;
  Use u(st);
  int rc = sqlite3_step(st);
  if (rc != SQLITE_ROW) return fromSqlite(file_.db(), rc, "Cannot count the records of " + where());
  n = sqlite3_column_int64(st, 0);
  return ok();
}

}  // namespace zovrt::table::sqlite
