// The SQLite engine's data files as the sqlite3 shell sees them: our application id, WAL, the
// columns and indexes of a table, every read an index search, no snapshot pinned by a scan,
// folder separators in names, and foreign files refused and left byte for byte as they were.
// What other processes leave behind is in storage_processes_test.cpp.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/table/layout.h"
#include "runtime/table/sqlite/sql.h"
#include "runtime/table/sqlite/testing_raw.h"
#include "runtime/table/testing_engines.h"
#include "runtime/table/testing_tables.h"
#include "zov/driver.h"

namespace fs = std::filesystem;
using namespace zovtest;

namespace {

class SqliteStorage : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = freshTestFolder("table-sqlite"); }

  std::string file(const std::string &name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// Files that are not ours are refused with a clear error and left byte for byte as they were.
TEST_F(SqliteStorage, ForeignFilesAreLeftUntouched) {
  const std::string text = file("NOTES.TXT");
  std::ofstream(text) << "not a database, just some text that is long enough to look like a header......\n";
  const std::string other = file("OTHER.DB");
  {
    sqlite3 *db;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE ZOV__TST(a); INSERT INTO ZOV__TST VALUES(1);", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  const std::string empty = file("EMPTY.TPS");
  std::ofstream(empty).close();
  for (const std::string &name : {text, other, empty}) {
    SCOPED_TRACE(name);
    std::string before = fileBytes(name);
    TestTable tt;
    tt.setPath(name);
    FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
    EXPECT_EQ(ERRCODE(), ZOV_ENOTDATA) << ERROR_TEXT();
    if (name != empty) {  // an empty file may become a data file by FILE_CREATE
      FILE_CREATE(tt.t());
      EXPECT_EQ(ERRCODE(), ZOV_ENOTDATA) << ERROR_TEXT();
    }
    EXPECT_EQ(fileBytes(name), before);
    EXPECT_FALSE(fs::exists(name + "-wal"));
  }
}


// Backslashes are folder separators; FILE\!TABLE names one of several tables in a data file.
TEST_F(SqliteStorage, DataFileNamesWithBackslashes) {
  fs::create_directories(dir_ / "FAX" / "DATA");
  std::string win = dir_.string() + "\\FAX\\DATA\\ZOV.TPS";
  TestTable a, b;
  createAndOpen(a, win + "\\!ZOV_CVRHDR");
  createAndOpen(b, win + "\\!SECOND   ");
  add(a, 1);
  add(b, 2);
  add(b, 3);
  EXPECT_TRUE(fs::exists(dir_ / "FAX" / "DATA" / "ZOV.TPS"));
  EXPECT_EQ(FILE_RECORDS(a.t()), 1);
  EXPECT_EQ(FILE_RECORDS(b.t()), 2);
  // A plain file name holds one table named after the label.
  TestTable c;
  createAndOpen(c, dir_.string() + "\\FAX\\PLAIN.TPS");
  Raw raw((dir_ / "FAX" / "PLAIN.TPS").string());
  EXPECT_EQ(raw.one("SELECT name FROM _zov_layout"), "ZOV__TST");
}

// A relative name is a file of the current folder, also one that SQLite alone would take as an
// in-memory database or as a URI.
TEST_F(SqliteStorage, RelativeNamesAreFilesOfTheCurrentFolder) {
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
#if defined(_WIN32)
  const char *const names[] = {"PLAIN.TPS"};  // ':' and '?' are no part of a Windows file name
#else
  const char *const names[] = {":memory:", "file:URI.TPS?mode=memory", "PLAIN.TPS"};
#endif
  for (const std::string name : names) {
    SCOPED_TRACE(name);
    {
      TestTable tt;
      createAndOpen(tt, name);
      add(tt, 7);
    }
    EXPECT_TRUE(fs::is_regular_file(dir_ / name));
    TestTable again;
    again.setPath(name);
    FILE_SHARE(again.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    EXPECT_EQ(FILE_RECORDS(again.t()), 1);
  }
  fs::current_path(before);
}


// The data file as the sqlite3 shell shows it: our application id, WAL, one column per field
// named without its prefix, text as BLOB of the full width, numbers as integers, one index per key.
TEST_F(SqliteStorage, StorageIsPlainSqlite) {
  const std::string f = file("T.TPS");
  {
    TestTable tt;
    createAndOpen(tt, f);
    add(tt, 42, "00123", -2, 7, 8);
  }
  Raw raw(f);
  EXPECT_EQ(raw.one("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(raw.one("PRAGMA application_id"), std::to_string(0x5A4F5631));
  auto cols = raw.rows("SELECT name, type FROM pragma_table_info('ZOV__TST')");
  std::vector<std::string> names;
  for (auto &c : cols) names.push_back(c[0] + ":" + c[1]);
  EXPECT_EQ(names, (std::vector<std::string>{"_recno:INTEGER", "ID:INTEGER", "NAME:BLOB", "PRI:INTEGER", "DAY:INTEGER",
                                             "TIME:INTEGER", "COUNT:INTEGER", "Note:BLOB", "Extra:BLOB", "ID_Key:BLOB",
                                             "Name_Key:BLOB", "Pri_Key:BLOB"}));
  auto row = raw.rows("SELECT ID, NAME, typeof(NAME), PRI, Note FROM ZOV__TST");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0], (std::vector<std::string>{"42", "00123     ", "blob", "-2", ""}));
  auto idx = raw.rows("SELECT name, \"unique\" FROM pragma_index_list('ZOV__TST') ORDER BY name");
  ASSERT_EQ(idx.size(), 3u);
  EXPECT_EQ(idx[0], (std::vector<std::string>{"ZOV__TST$ID_Key", "1"}));
  EXPECT_EQ(idx[1], (std::vector<std::string>{"ZOV__TST$Name_Key", "0"}));
  EXPECT_EQ(idx[2], (std::vector<std::string>{"ZOV__TST$Pri_Key", "0"}));
}


// Every read the driver runs seeks on one index: SEARCH, never SCAN or a temporary B-tree.
TEST_F(SqliteStorage, EveryReadIsAnIndexSearch) {
  const std::string f = file("T.TPS");
  TestTable tt;
  createAndOpen(tt, f);
  FILE_CLOSE(tt.t());
  zovrt::table::TableSql sql = zovrt::table::buildSql(tt.t(), "ZOV__TST", zovrt::table::planKeys(tt.t()));
  std::vector<std::string> reads = sql.get;
  for (const auto &order : sql.scan)
    for (const auto &dir : order)
      for (const std::string &s : dir)
        if (!s.empty()) reads.push_back(s);
  reads.push_back(sql.update);
  reads.push_back(sql.remove);
  for (uint64_t changed : {0u, 2u})  // write-backs that set no image, or only the second key's
    reads.push_back(zovrt::table::narrowUpdateSql(sql, changed));
  EXPECT_EQ(reads.size(), 3u + 2u + 3u * 4u + 2u * 2u + 2u + 2u);
  Raw raw(f);
  for (const std::string &s : reads) {
    SCOPED_TRACE(s);
    std::string plan;
    for (auto &r : raw.rows("EXPLAIN QUERY PLAN " + s)) plan += r[3] + "\n";
    EXPECT_NE(plan.find("SEARCH"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("SCAN"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
  }
}


// Between two reads of a scan the driver holds no statement open, so it pins no snapshot: another
// connection can checkpoint the whole WAL away in the middle of the scan.
TEST_F(SqliteStorage, AScanPinsNoSnapshotBetweenReads) {
  const std::string f = file("T.TPS");
  TestTable tt;
  createAndOpen(tt, f);
  FILE_BEGIN(tt.t());
  for (int32_t i = 1; i <= 200; ++i) add(tt, i);
  FILE_COMMIT(tt.t());
  FILE_SETkk(&tt.id_key, nullptr);
  FILE_NEXT(tt.t());
  ASSERT_EQ(ERRCODE(), 0);
  Raw raw(f);
  auto cp = raw.rows("PRAGMA wal_checkpoint(TRUNCATE)");
  ASSERT_EQ(cp.size(), 1u);
  EXPECT_EQ(cp[0][0], "0") << "a reader held the file";  // not busy
  EXPECT_EQ(cp[0][1], "0");                               // the WAL is empty now
  EXPECT_EQ(readIds(tt).size(), 199u);
}

// An empty file is not yet a data file: FILE_SHARE says so (and leaves it empty), FILE_CREATE
// makes it one. An SQLite database without any object is treated alike.
TEST_F(SqliteStorage, AnEmptyFileIsNotYetADataFileUntilCreated) {
  const std::string empty = file("EMPTY.TPS");
  std::ofstream(empty).close();
  const std::string blank = file("BLANK.TPS");
  {
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(blank.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 0; VACUUM;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  for (const std::string &name : {empty, blank}) {
    SCOPED_TRACE(name);
    const std::string before = fileBytes(name);
    TestTable tt;
    tt.setPath(name);
    FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
    EXPECT_EQ(ERRCODE(), ZOV_ENOTDATA) << ERROR_TEXT();
    const std::string text = ERROR_TEXT();
    EXPECT_NE(text.find("empty"), std::string::npos) << text;
    EXPECT_NE(text.find("not yet a data file"), std::string::npos) << text;
    EXPECT_EQ(text.find("another program"), std::string::npos) << text;
    EXPECT_EQ(fileBytes(name), before);
    createAndOpen(tt, name);
    add(tt, 1);
    EXPECT_EQ(FILE_RECORDS(tt.t()), 1);
  }
}

// Every table has a readable view for the sqlite3 shell: text trimmed, numbers as they are, memos
// as text, no key images. A query by text finds the record, and a changed record shows there.
TEST_F(SqliteStorage, AReadableViewShowsEachTableAsText) {
  const std::string f = file("T.TPS");
  TestTable tt;
  createAndOpen(tt, f);
  add(tt, 1, "Standard", -2, 7, 8);
  std::memcpy(tt.note_text, "a note", 6);
  add(tt, 2, "Other");
  Raw raw(f);
  std::vector<std::string> names;
  for (auto &c : raw.rows("SELECT name FROM pragma_table_info('ZOV__TST$view')")) names.push_back(c[0]);
  EXPECT_EQ(names, (std::vector<std::string>{"_recno", "ID", "NAME", "PRI", "DAY", "TIME", "COUNT", "Note", "Extra"}));
  EXPECT_EQ(raw.rows("SELECT ID, NAME, typeof(NAME), PRI, DAY FROM ZOV__TST$view WHERE NAME = 'Standard'"),
            (std::vector<std::vector<std::string>>{{"1", "Standard", "text", "-2", "7"}}));
  EXPECT_EQ(raw.one("SELECT Note FROM ZOV__TST$view WHERE ID = 2"), "a note");

  tt.set(1);
  FILE_GETfk(tt.t(), &tt.id_key);
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  tt.setText(F_NAME, "Changed");
  FILE_PUTf(tt.t());
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  EXPECT_EQ(raw.one("SELECT ID FROM ZOV__TST$view WHERE NAME = 'Changed'"), "1");
  EXPECT_EQ(raw.one("SELECT count(*) FROM ZOV__TST$view WHERE NAME = 'Standard'"), "0");
}

// A data file made before tables had views: FILE_CREATE adds the view of an existing table and
// still says that the table exists; its records stay as they were.
TEST_F(SqliteStorage, FileCreateAddsTheViewToAnOlderDataFile) {
  const std::string f = file("OLD.TPS");
  {
    TestTable tt;
    createAndOpen(tt, f + "\\!FAXES");
    add(tt, 5, "Standard");
  }
  {
    Raw raw(f);
    ASSERT_EQ(sqlite3_exec(raw.db, "DROP VIEW \"FAXES$view\"", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  TestTable tt;
  tt.setPath(f + "\\!FAXES");
  FILE_CREATE(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_EEXIST) << ERROR_TEXT();
  Raw raw(f);
  EXPECT_EQ(raw.one("SELECT ID FROM FAXES$view WHERE NAME = 'Standard'"), "5");
  EXPECT_EQ(raw.one("SELECT count(*) FROM FAXES"), "1");
  FILE_CREATE(tt.t());  // and once it is there, nothing more
  EXPECT_EQ(ERRCODE(), ZOV_EEXIST) << ERROR_TEXT();
  EXPECT_EQ(raw.one("SELECT count(*) FROM sqlite_schema WHERE type = 'view'"), "1");
}

// A key named "view" would give its index the view's name: the declaration is refused.
TEST_F(SqliteStorage, AKeyMayNotTakeTheViewsName) {
  TestTable tt;
  tt.pri_key.name = "TST:View";
  tt.setPath(file("T.TPS"));
  FILE_CREATE(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_EINVAL) << ERROR_TEXT();
  EXPECT_NE(std::string(ERROR_TEXT()).find("readable view"), std::string::npos) << ERROR_TEXT();
}

}  // namespace
