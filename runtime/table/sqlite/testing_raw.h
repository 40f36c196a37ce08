// For tests: a raw SQLite connection to a data file, to look at what the driver stored, and a
// file's bytes, to see that a refused file was left as it was.
#ifndef ZOV_RUNTIME_TABLE_SQLITE_TESTING_RAW_H
#define ZOV_RUNTIME_TABLE_SQLITE_TESTING_RAW_H

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zovtest {

inline std::string fileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Raw {
  sqlite3 *db = nullptr;
  explicit Raw(const std::string &path) { EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK); }
  ~Raw() { sqlite3_close(db); }
  Raw(const Raw &) = delete;
  Raw &operator=(const Raw &) = delete;
  std::vector<std::vector<std::string>> rows(const std::string &sql) {
    std::vector<std::vector<std::string>> out;
    sqlite3_stmt *s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
    while (s && sqlite3_step(s) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(s); ++i) {
        const void *b = sqlite3_column_blob(s, i);
        row.emplace_back(static_cast<const char *>(b ? b : ""), sqlite3_column_bytes(s, i));
      }
      out.push_back(row);
    }
    sqlite3_finalize(s);
    return out;
  }
  std::string one(const std::string &sql) {
    auto r = rows(sql);
    return r.empty() || r[0].empty() ? std::string() : r[0][0];
  }
};

}  // namespace zovtest

#endif
