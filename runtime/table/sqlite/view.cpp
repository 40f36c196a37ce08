// The SQL of a table's readable view: every column named as in the table, text fields cast to
// TEXT without their padding blanks, so that `WHERE NAME = 'Standard'` finds the record.
#include "runtime/table/sqlite/view.h"

#include "runtime/table/layout.h"

namespace zovrt::table::sqlite {

std::string viewName(const std::string &table) { return table + "$view"; }

std::string viewSql(const zov_table *t, const std::string &table) {
  std::string sql = "CREATE VIEW IF NOT EXISTS " + quoteIdent(viewName(table)) + " AS SELECT " + quoteIdent(kRecnoColumn);
  for (uint32_t i = 0; i < t->type->count; ++i) {
    const zov_field &f = t->type->fields[i];
    const std::string c = quoteIdent(withoutPrefix(f.name));
    sql += ", " + (f.type == ZOV_STRING ? "rtrim(CAST(" + c + " AS TEXT), ' ') AS " + c : c);
  }
  for (uint8_t m = 0; m < t->memo_count; ++m) {
    const std::string c = quoteIdent(withoutPrefix(t->memos[m]->name));
    sql += ", CAST(" + c + " AS TEXT) AS " + c;
  }
  return sql + " FROM " + quoteIdent(table);
}

}  // namespace zovrt::table::sqlite
