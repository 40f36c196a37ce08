// SQL text of a table, as the driver runs it. Every seek is a range on one key-image index (or on
// the rowid in record order), with a LIMIT for the read-ahead batch: never OFFSET, never a sort.
#include "runtime/table/sqlite/sql.h"

namespace zovrt::table {

std::string indexName(const std::string &table, const KeyPlan &key) { return table + "$" + key.column; }

TableSql buildSql(const zov_table *t, const std::string &table, const std::vector<KeyPlan> &keys) {
  TableSql s;
  const std::string qt = quoteIdent(table);
  const std::string recno = quoteIdent(kRecnoColumn);

  // Column names in the order the driver binds and reads them.
  const std::vector<std::string> data = dataColumns(t);  // fields then memos
  std::vector<std::string> images;
  for (const KeyPlan &k : keys) images.push_back(quoteIdent(k.column));

  // CREATE TABLE: numbers INTEGER, text and memos BLOB (bytes kept as they are), images BLOB.
  s.create = "CREATE TABLE " + qt + " (" + recno + " INTEGER PRIMARY KEY";
  for (uint32_t i = 0; i < t->type->count; ++i) {
    const zov_field &f = t->type->fields[i];
    s.create += ", " + data[i] + (f.type == ZOV_STRING ? " BLOB NOT NULL" : " INTEGER NOT NULL");
  }
  for (uint8_t m = 0; m < t->memo_count; ++m) s.create += ", " + data[t->type->count + m] + " BLOB NOT NULL DEFAULT x''";
  for (const std::string &c : images) s.create += ", " + c + " BLOB NOT NULL";
  s.create += ")";
  for (const KeyPlan &k : keys)
    s.indexes.push_back(std::string(k.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                        quoteIdent(indexName(table, k)) + " ON " + qt + " (" + quoteIdent(k.column) + ")");

  std::vector<std::string> written = data;
  written.insert(written.end(), images.begin(), images.end());
  s.insert = "INSERT INTO " + qt + " (";
  std::string values;
  s.update = "UPDATE " + qt + " SET ";
  for (size_t i = 0; i < written.size(); ++i) {
    std::string p = "?" + std::to_string(i + 1);
    s.insert += (i ? ", " : "") + written[i];
    values += (i ? ", " : "") + p;
    s.update += (i ? ", " : "") + written[i] + " = " + p;
  }
  s.insert += ") VALUES (" + values + ")";
  s.update_data = "UPDATE " + qt + " SET ";
  for (size_t i = 0; i < data.size(); ++i) s.update_data += (i ? ", " : "") + data[i] + " = ?" + std::to_string(i + 1);
  s.image_columns = images;
  s.data_columns = data.size();
  s.update += " WHERE " + recno + " = ?" + std::to_string(written.size() + 1);
  s.remove = "DELETE FROM " + qt + " WHERE " + recno + " = ?1";
  s.count = "SELECT count(*) FROM " + qt;

  std::string columns = recno;
  for (const std::string &c : data) columns += ", " + c;
  s.probe = "SELECT " + columns;
  for (const std::string &c : images) s.probe += ", " + c;
  s.probe += " FROM " + qt + " LIMIT 1";

  // Record order.
  s.scan.resize(keys.size() + 1);
  const std::string base = "SELECT " + columns;
  s.scan[0][0][kFrom] = base + " FROM " + qt + " WHERE " + recno + " >= ?1 ORDER BY " + recno + " LIMIT ?3";
  s.scan[0][1][kFrom] = base + " FROM " + qt + " WHERE " + recno + " <= ?1 ORDER BY " + recno + " DESC LIMIT ?3";

  for (size_t k = 0; k < keys.size(); ++k) {
    const std::string &img = images[k];
    const std::string sel = base + ", " + img + " FROM " + qt + " WHERE ";
    const std::string asc = " ORDER BY " + img + ", " + recno + " LIMIT ?3";
    const std::string desc = " ORDER BY " + img + " DESC, " + recno + " DESC LIMIT ?3";
    auto &fwd = s.scan[k + 1][0];
    auto &bwd = s.scan[k + 1][1];
    fwd[kFrom] = sel + img + " >= ?1" + asc;
    bwd[kFrom] = sel + img + " <= ?1" + desc;
    fwd[kAfter] = sel + img + " > ?1" + asc;
    bwd[kAfter] = sel + img + " < ?1" + desc;
    if (!keys[k].unique) {
      fwd[kSame] = sel + img + " = ?1 AND " + recno + " > ?2" + asc;
      bwd[kSame] = sel + img + " = ?1 AND " + recno + " < ?2" + desc;
    }
    s.get.push_back(sel + img + " = ?1 ORDER BY " + img + ", " + recno + " LIMIT 1");
  }
  return s;
}

std::string narrowUpdateSql(const TableSql &sql, uint64_t changed) {
  // Parameters: ?1..?D the fields and memos, ?D+1+k key k's image, ?D+K+1 the record number.
  const size_t data = sql.data_columns, keys = sql.image_columns.size();
  std::string s = sql.update_data, guard;
  bool first = data == 0;
  for (size_t k = 0; k < keys; ++k) {
    const std::string p = "?" + std::to_string(data + 1 + k);
    if (changed >> k & 1) {
      s += (first ? "" : ", ") + sql.image_columns[k] + " = " + p;
      first = false;
    } else {  // the unary + keeps the image's index out of the search: the record number finds the row
      guard += " AND +" + sql.image_columns[k] + " = " + p;
    }
  }
  if (first) return sql.update;  // nothing to set but images, none of which changed: write them all
  return s + " WHERE " + quoteIdent(kRecnoColumn) + " = ?" + std::to_string(data + keys + 1) + guard;
}

}  // namespace zovrt::table
