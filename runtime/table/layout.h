// How a table declaration maps onto storage: the file and table named by the path variable, the
// column of each field and memo, the key-image column of each key, and the layout signature that
// a data file keeps for each of its tables. Pure functions over the declaration, no SQLite here.
#ifndef ZOV_RUNTIME_TABLE_LAYOUT_H
#define ZOV_RUNTIME_TABLE_LAYOUT_H

#include <cstdint>
#include <string>
#include <vector>

#include "zov/tables.h"

namespace zovrt::table {

// The longest table name accepted from a path variable.
inline constexpr size_t kMaxTableName = 64;

// The table in every data file that keeps the layout signature of each table of ours; no table
// of a declaration may take its name.
inline constexpr const char *kLayoutTable = "_zov_layout";

// The rowid alias column: record order is the order of additions.
inline constexpr const char *kRecnoColumn = "_recno";

// The data file and the table inside it that a path variable names.
struct TableName {
  std::string file;   // folder separators as '/', never empty
  std::string table;  // validated: letters, digits, underscore
};

// The data file part of a path variable as the engines get it: backslashes as '/'. `file` is not
// empty.
std::string dataFilePart(std::string file);

// Parses the table's path variable. On failure returns false with a sentence in `error`.
bool parseTableName(const zov_table *t, TableName &out, std::string &error);

// True when `name` may be used as a table name: a letter or underscore first, then letters,
// digits and underscores, at most kMaxTableName characters, not reserved by SQLite or by the
// driver (kLayoutTable).
bool validTableName(const std::string &name);

// Quotes an SQL identifier ("a""b").
std::string quoteIdent(const std::string &name);

// A declared name without its table prefix: "FAX:RECFAX" -> "RECFAX".
std::string withoutPrefix(const char *name);

// The quoted columns of the fields, then of the memos: the order in which every engine binds and
// reads a record.
std::vector<std::string> dataColumns(const zov_table *t);

// Checks that the declaration is self-consistent (fields inside the record, keys naming fields of
// it, memos with buffers, distinct column names). On failure returns false with a sentence.
bool checkDeclaration(const zov_table *t, std::string &error);

// One key component, ready to build key images from a record.
struct KeyPart {
  uint16_t type;
  uint16_t width;
  uint32_t offset;
  bool descending;
};

// The key image of a key: the components' bytes concatenated; numbers big-endian with the sign
// bit flipped, descending components complemented. Byte order of images is the key order.
struct KeyPlan {
  std::vector<KeyPart> parts;
  size_t size = 0;
  bool unique = false;
  std::string column;  // the key-image column
};

KeyPlan planKey(const zov_table *t, const zov_key *k, size_t index);
// The plans of every key of the declaration, in its order.
std::vector<KeyPlan> planKeys(const zov_table *t);

// Writes the key image of `record` into `out` (plan.size bytes).
void buildKeyImage(const KeyPlan &plan, const unsigned char *record, unsigned char *out);
// The same into `out`, sized to plan.size bytes.
void buildKeyImage(const KeyPlan &plan, const unsigned char *record, std::string &out);

// The layout signature stored with each table of a data file: a table opened with a declaration
// whose signature differs was created from another layout.
std::string layoutSignature(const zov_table *t);

}  // namespace zovrt::table

#endif
