// The SQLite engine's open table: records between the record buffer and SQLite's columns, the
// read batches as range seeks on one index (sql.h), fetch by key, and the writes.
#include <climits>

#include "runtime/table/record.h"
#include "runtime/table/sqlite/engine.h"

namespace zovrt::table::sqlite {

SqlTable::SqlTable(File &file, const zov_table *t, const std::string &table, const std::vector<KeyPlan> &keys)
    : file_(file), t_(t), table_(table), keys_(keys), sql_(buildSql(t, table, keys)) {
  scan_.resize(sql_.scan.size());
}

Failure SqlTable::prepareAll() {
  sqlite3 *db = file_.db();
  int rc = SQLITE_OK;
  auto prep = [&](Stmt &out, const std::string &sql) {
    if (rc != SQLITE_OK) return;
    out = prepare(db, sql, rc);
  };
  prep(insert_, sql_.insert);
  prep(update_, sql_.update);
  prep(remove_, sql_.remove);
  prep(count_, sql_.count);
  get_.resize(keys_.size());
  for (size_t k = 0; k < keys_.size(); ++k) prep(get_[k], sql_.get[k]);
  if (rc != SQLITE_OK)
    return fail(ZOV_ELAYOUT, "Table " + table_ + " in data file " + file_.name() + " does not have the columns of its declaration (" +
                                 sqlite3_errmsg(db) + ").");
  return ok();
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
      putText(p, f.width, sqlite3_column_blob(st, col), static_cast<size_t>(sqlite3_column_bytes(st, col)));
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
  Stmt &slot = scan_[order + 1][dir > 0 ? 0 : 1][shape];
  if (!slot) {
    int rc;
    slot = prepare(file_.db(), sql_.scan[order + 1][dir > 0 ? 0 : 1][shape], rc);
    if (rc != SQLITE_OK) f = fromSqlite(file_.db(), rc, "Cannot read " + where());
  }
  return slot.get();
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
  sqlite3_stmt *st = get_[key].get();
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

Failure SqlTable::insert(const Outgoing &rec, const std::string &what, int64_t &recno) {
  sqlite3_stmt *st = insert_.get();
  Use u(st);
  bindRecord(st, rec);
  int rc = sqlite3_step(st);
  if (rc != SQLITE_DONE) return fromSqlite(file_.db(), rc, what);
  recno = sqlite3_last_insert_rowid(file_.db());
  return ok();
}

Failure SqlTable::update(int64_t recno, const Outgoing &rec, const std::string &what, bool &gone) {
  sqlite3_stmt *st = update_.get();
  Use u(st);
  bindRecord(st, rec);
  sqlite3_bind_int64(st, sqlite3_bind_parameter_count(st), recno);
  int rc = sqlite3_step(st);
  if (rc != SQLITE_DONE) return fromSqlite(file_.db(), rc, what);
  gone = sqlite3_changes(file_.db()) == 0;
  return ok();
}

Failure SqlTable::remove(int64_t recno, const std::string &what, bool &gone) {
  sqlite3_stmt *st = remove_.get();
  Use u(st);
  sqlite3_bind_int64(st, 1, recno);
  int rc = sqlite3_step(st);
  if (rc != SQLITE_DONE) return fromSqlite(file_.db(), rc, what);
  gone = sqlite3_changes(file_.db()) == 0;
  return ok();
}

Failure SqlTable::count(int64_t &n) {
  sqlite3_stmt *st = count_.get();
  Use u(st);
  int rc = sqlite3_step(st);
  if (rc != SQLITE_ROW) return fromSqlite(file_.db(), rc, "Cannot count the records of " + where());
  n = sqlite3_column_int64(st, 0);
  return ok();
}

}  // namespace zovrt::table::sqlite
