// The readable view of a table, for people who look into a data file with the sqlite3 shell: text
// fields as trimmed TEXT, numbers as they are, memos as TEXT, key images left out. The driver
// creates it with the table and never reads it.
#ifndef ZOV_RUNTIME_TABLE_SQLITE_VIEW_H
#define ZOV_RUNTIME_TABLE_SQLITE_VIEW_H

#include <string>

#include "zov/tables.h"

namespace zovrt::table::sqlite {

// "ZOV_CVRHDR$view": the table name and "$view". No valid table name holds a '$', and no key may
// be named "view" (layout.cpp), so the name is never a table's or an index's.
std::string viewName(const std::string &table);

// CREATE VIEW IF NOT EXISTS of the view of declaration `t` stored as `table` (validated).
std::string viewSql(const zov_table *t, const std::string &table);

}  // namespace zovrt::table::sqlite

#endif
