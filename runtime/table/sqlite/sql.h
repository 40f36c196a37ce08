// The SQL text of one table: its creation, the writes and every read shape the driver runs.
// Built once per open table from the declaration and the validated, quoted table name; values
// are always bound as parameters, so no record or path text ever reaches the SQL itself.
#ifndef ZOV_RUNTIME_TABLE_SQLITE_SQL_H
#define ZOV_RUNTIME_TABLE_SQLITE_SQL_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/table/layout.h"
#include "zov/tables.h"

namespace zovrt::table {

// Page cache of a data file's connection in KiB (set as a negative PRAGMA cache_size): a table of
// a few MB stays cached from one read-ahead batch to the next and from one scan to the next,
// instead of being read again from the file on every pass (SQLite's default is 2 MB). Pages are
// allocated as they are read, so a small data file uses little of it.
inline constexpr int kPageCacheKib = 8192;

// How a read batch is sought. Parameters: ?1 the bound value (key image, or record number in
// record order), ?2 the record number after which to go on among equal images, ?3 the batch size.
enum Shape : int {
  kFrom = 0,   // image >= ?1 (backward: <=); in record order _recno >= ?1 (<=)
  kAfter = 1,  // image > ?1 (backward: <)
  kSame = 2,   // image = ?1 and _recno > ?2 (backward: <), for keys that allow duplicates
  kShapeCount = 3,
};

struct TableSql {
  std::string create;                // CREATE TABLE
  std::vector<std::string> indexes;  // CREATE [UNIQUE] INDEX per key
  std::string insert;                // fields, memos, key images
  std::string update;                // the same columns, WHERE _recno = ?last
  // The write-back that sets every field and memo but only some key images: the first part of
  // `update` (the fields and memos), the image columns, and the parameter of the record number.
  // Parameters are numbered as in `update`, so both are bound alike (narrowUpdateSql).
  std::string update_data;
  size_t data_columns = 0;
  std::vector<std::string> image_columns;
  std::string probe;                 // names every column: run to check that they exist
  std::string remove;
  std::string count;
  // Columns read by every select: _recno, the fields, the memos, then (key orders) the image.
  // scan[order][direction][shape]; order 0 is record order, order k+1 is key k; direction 0 is
  // forward, 1 backward. Unused shapes are empty.
  std::vector<std::array<std::array<std::string, kShapeCount>, 2>> scan;
  std::vector<std::string> get;      // per key: the first record whose image equals ?1
};

// Builds the statements for declaration `t` stored as table `table` (validated by the caller).
TableSql buildSql(const zov_table *t, const std::string &table, const std::vector<KeyPlan> &keys);

// The write-back that sets the fields, the memos and the images of the keys in `changed` (bit k:
// key k), and that changes the record only where every other stored image is still the one bound
// for it; bound like `update`. With every key in `changed` it is `update`.
std::string narrowUpdateSql(const TableSql &sql, uint64_t changed);

// The name of a key's index: the table name and the key's column joined by '$', which no valid
// table name contains, so an index never takes the name of a table.
std::string indexName(const std::string &table, const KeyPlan &key);

}  // namespace zovrt::table

#endif
