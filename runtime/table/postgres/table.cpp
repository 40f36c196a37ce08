// The PostgreSQL engine's open table: records between the record buffer and binary columns, the
// read batches as keyset seeks (sql.cpp), fetch by key, and the writes with their duplicate-key
// answer inside a transaction that goes on.
#include <climits>
#include <cstring>

#include "runtime/table/postgres/pg_engine.h"
#include "runtime/table/record.h"

namespace zovrt::table::postgres {

// Keeps one table's records moving between the caller's fixed-offset buffers and binary server
// columns. The constructor registers a statement per operation, key, direction and seek shape with
// its parameter types; the methods below bind values in that same order, run the statement through
// the session and decode the rows. The parameters and the last result are members shared by these
// calls, so a new call overwrites what the previous one left there.
PgTable::PgTable(PgFile &file, const zov_table *t, const std::string &table, const std::vector<KeyPlan> &keys)
    : file_(file), session_(file.session()), t_(t), table_(table), keys_(keys) {
  PgSql sql = buildPgSql(t, file.schema() + "." + quoteIdent(storedTableName(table)), storedTableName(table), keys);
  for (uint32_t i = 0; i < t->type->count; ++i) {
    const zov_field &f = t->type->fields[i];
    // This order of types (fields, memos, key images) is the order in which bindRecord binds the
    // values; change both together.
    record_types_.push_back(f.type == ZOV_STRING ? kBytea : f.type == ZOV_SHORT ? kInt2 : kInt4);
  }
  for (uint8_t m = 0; m < t->memo_count; ++m) record_types_.push_back(kBytea);
  for (size_t k = 0; k < keys.size(); ++k) record_types_.push_back(kBytea);
  std::vector<Oid> update_types = record_types_;
  // The record number comes last, since update() appends it after bindRecord has filled the rest.
  update_types.push_back(kInt8);
  // Nothing is sent yet: the session prepares a statement when it first runs, and again after a
  // reconnection.
  insert_ = &session_.statement(sql.insert, record_types_);
  update_ = &session_.statement(sql.update, update_types);
  remove_ = &session_.statement(sql.remove, {kInt8});
  count_ = &session_.statement(sql.count, {});
  for (size_t k = 0; k < keys.size(); ++k) get_.push_back(&session_.statement(sql.get[k], {kBytea}));
  // Slot 0 scans by record number and slot k + 1 by key k; then comes the direction (0 forward, 1
  // backward) and the shape (1 continues after a given row).
  scan_.resize(sql.scan.size());
  for (int d = 0; d < 2; ++d)
    for (int shape = 0; shape < 2; ++shape) scan_[0][d][shape] = &session_.statement(sql.scan[0][d][shape], {kInt8, kInt4});
  for (size_t k = 0; k < keys.size(); ++k)
    for (int d = 0; d < 2; ++d)
      for (int shape = 0; shape < 2; ++shape) {
        std::vector<Oid> types = {kBytea, kInt4};
        // Rows can share an image in a key that is not unique, so continuing after one also takes
        // its record number.
        if (shape == 1 && !keys[k].unique) types.push_back(kInt8);
        scan_[k + 1][d][shape] = &session_.statement(sql.scan[k + 1][d][shape], types);
      }
  columns_check_ = sql.columns_check;
}

Failure PgTable::check() {
  Result r;
  Failure f = session_.query(columns_check_, {}, r, [&] { return "Cannot open " + where(); });
  // A lost connection gives ZOV_ESTORAGE too, so the connection must still be up before the
  // columns are blamed.
  if (f.failed() && f.code == ZOV_ESTORAGE && PQstatus(session_.conn()) == CONNECTION_OK)
    return fail(ZOV_ELAYOUT, "Table " + table_ + " in data file " + file_.shown() + " does not have the columns of its declaration (" +
                                 f.text + ").");
  return f;
}

// ---- moving records between the record buffer and the server ----

void PgTable::bindRecord(const Outgoing &rec) {
  params_.clear();
  for (uint32_t i = 0; i < t_->type->count; ++i) {
    const zov_field &f = t_->type->fields[i];
    const unsigned char *p = rec.record + f.offset;
    if (f.type == ZOV_STRING)
      params_.bytes(p, f.width);
    else if (f.type == ZOV_SHORT)
      params_.int2(getNumber(p, f.type));
    else
      params_.int4(getNumber(p, f.type));
  }
  for (uint8_t m = 0; m < t_->memo_count; ++m) params_.bytes(rec.memos[m].data(), rec.memos[m].size());
  for (size_t k = 0; k < keys_.size(); ++k) params_.bytes(rec.images[k].data(), rec.images[k].size());
}

void PgTable::readRow(const PGresult *r, int row, unsigned char *rec, std::vector<std::string> &memos) const {
  // Column 0 holds the record number; fields start at 1, followed by the memos.
  int col = 1;
  for (uint32_t i = 0; i < t_->type->count; ++i, ++col) {
    const zov_field &f = t_->type->fields[i];
    unsigned char *p = rec + f.offset;
    if (f.type == ZOV_STRING) {
      std::string_view b = binaryBytes(r, row, col);
      assignstr(reinterpret_cast<char *>(p), f.width, b);
    } else {
      putNumber(p, f.type, binaryInt(r, row, col));
    }
  }
  memos.resize(t_->memo_count);
  for (uint8_t m = 0; m < t_->memo_count; ++m, ++col) memos[m].assign(binaryBytes(r, row, col));
}

int PgTable::appendRows(const PGresult *r, int order, Batch &out) const {
  const int n = PQntuples(r);
  // With 3 fields and 1 memo the columns are 0 for the record number, 1 to 3, 4, and the key image
  // at 5. Only scans by a key read it.
  const int image_col = 1 + static_cast<int>(t_->type->count) + t_->memo_count;
  for (int i = 0; i < n; ++i) {
    Row &row = out.append();
    row.recno = binaryInt(r, i, 0);
    readRow(r, i, out.record(out.count - 1), row.memos);
    if (order >= 0)
      row.image.assign(binaryBytes(r, i, image_col));
    else
      row.image.clear();
  }
  return n;
}

// ---- reads ----

Failure PgTable::read(const Seek &seek, Batch &out) {
  const int d = seek.dir > 0 ? 0 : 1;
  const bool after = seek.from == Seek::From::kAfter;
  params_.clear();
  Prepared *st;
  std::string bound;
  if (seek.order < 0) {
    st = scan_[0][d][after ? 1 : 0];
    // Without a row to continue after, the bound is the extreme value at the starting end, so no
    // record number falls outside the scan.
    params_.int8(after ? seek.recno : (d == 0 ? INT64_MIN : INT64_MAX));
    params_.int4(seek.limit);
  } else {
    const KeyPlan &key = keys_[seek.order];
    st = scan_[seek.order + 1][d][after ? 1 : 0];
    if (seek.from == Seek::From::kEnd)
      bound.assign(key.size, d == 0 ? '\0' : '\xFF');
    else
      bound.assign(seek.image);
    params_.bytes(bound.data(), bound.size());
    params_.int4(seek.limit);
    // Bound under the same condition as the third type in the constructor; the parameter count
    // must match the statement's.
    if (after && !key.unique) params_.int8(seek.recno);
  }
  // A read changes nothing, so it may be repeated once after a lost connection; the session
  // refuses that inside a transaction.
  Failure f = session_.run(*st, params_, result_, [&] { return "Cannot read " + where(); }, true);
  if (f.failed()) return f;
  appendRows(result_.get(), seek.order, out);
  return ok();
}

Failure PgTable::fetch(int key, std::string_view image, unsigned char *record, std::vector<std::string> &memos, int64_t &recno,
                       bool &found) {
  found = false;
  params_.clear();
  params_.bytes(image.data(), image.size());
  Failure f = session_.run(*get_[key], params_, result_, [&] { return "Cannot read " + where(); }, true);
  if (f.failed()) return f;
  // No match is a success with found false; record, memos and recno keep their old contents.
  if (PQntuples(result_.get()) == 0) return ok();
  readRow(result_.get(), 0, record, memos);
  recno = binaryInt(result_.get(), 0, 0);
  found = true;
  return ok();
}

// ---- writes (inside the transaction the driver has begun) ----

Failure PgTable::insert(const Outgoing &rec, const What &what, int64_t &recno) {
  bindRecord(rec);
  // Not retried: after a lost connection the record may or may not have been stored, and a second
  // run could store it twice.
  Failure f = session_.run(*insert_, params_, result_, what, false);
  if (f.failed()) return f;
  // A duplicate key shows here as a result without rows, not as a server error, so the open
  // transaction is not aborted and needs no savepoint.
  if (PQntuples(result_.get()) == 0)
    return fail(ZOV_EDUPKEY, what + ": a record with the same unique key value already exists; nothing was stored.");
  recno = binaryInt(result_.get(), 0, 0);
  return ok();
}

Failure PgTable::update(int64_t recno, const Outgoing &rec, const What &what, bool &gone) {
  bindRecord(rec);
  params_.int8(recno);
  // A duplicate key is a server error here, which would abort the whole transaction; the guarded
  // run puts a savepoint around the update and undoes that alone.
  Failure f = session_.runGuarded(*update_, params_, result_, what);
  if (f.failed()) return f;
  // PQcmdTuples gives the number of affected rows as text; "0" means no record has this number,
  // which is reported through gone and not as a failure.
  gone = std::strcmp(PQcmdTuples(result_.get()), "0") == 0;
  return ok();
}

Failure PgTable::remove(int64_t recno, const What &what, bool &gone) {
  params_.clear();
  params_.int8(recno);
  // Runs without a savepoint, so a statement the server rejects rolls back the open transaction.
  Failure f = session_.run(*remove_, params_, result_, what, false);
  if (f.failed()) return f;
  gone = std::strcmp(PQcmdTuples(result_.get()), "0") == 0;
  return ok();
}

Failure PgTable::count(int64_t &n) {
  params_.clear();
  Failure f = session_.run(*count_, params_, result_, [&] { return "Cannot count the records of " + where(); }, true);
  if (f.failed()) return f;
  // Row 0 is read unchecked, so the count statement must return a row even for an empty table.
  n = binaryInt(result_.get(), 0, 0);
  return ok();
}

}  // namespace zovrt::table::postgres
