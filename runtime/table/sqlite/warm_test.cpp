// A data file's connection kept warm after its last table closed: a file deleted or replaced
// meanwhile is opened afresh (never read through the old connection), an idle connection holds
// nothing another connection waits for, file handles stay bounded over many data files, and a
// write-back leaves every key image matching the stored fields.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/table/sqlite/pool.h"
#include "runtime/table/sqlite/testing_raw.h"
#include "runtime/table/testing_engines.h"
#include "runtime/table/testing_tables.h"
#include "zov/driver.h"

namespace fs = std::filesystem;
using namespace zovtest;

namespace {

class WarmFile : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = freshTestFolder("table-warm"); }
  std::string file(const std::string &name) const { return (dir_ / name).string(); }

  // Creates data file `name` holding the records `ids` (name "r<id>"), closed afterwards.
  void make(const std::string &name, const std::vector<int32_t> &ids) {
    TestTable tt;
    createAndOpen(tt, file(name));
    for (int32_t id : ids) add(tt, id, "r" + std::to_string(id));
  }

  // The ids of data file `name` in record order, read through a fresh open of the driver.
  std::vector<int32_t> idsOf(const std::string &name) {
    TestTable tt;
    tt.setPath(file(name));
    FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
    EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    FILE_SETf(tt.t());
    return readIds(tt);
  }

  fs::path dir_;
};

// Open descriptors of this process that name a file in `dir`.
int descriptorsIn(const fs::path &dir) {
  int n = 0;
  const std::string prefix = fs::canonical(dir).string() + "/";
  for (const auto &e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    fs::path target = fs::read_symlink(e.path(), ec);
    if (!ec && target.string().rfind(prefix, 0) == 0) ++n;
  }
  return n;
}

// A data file deleted or replaced while its connection was idle: the next open reads the file
// that is there now, whichever way the old one went and whatever it left behind.
TEST_F(WarmFile, FileReplacedOrDeletedWhileIdleIsOpenedAfresh) {
  struct Case {
    const char *what;
    void (*change)(const std::string &f, const std::string &other);
  };
  const Case cases[] = {
      {"deleted with its WAL files, made again",
       [](const std::string &f, const std::string &) {
         for (const char *sfx : {"", "-wal", "-shm"}) fs::remove(f + sfx);
       }},
      {"deleted alone, made again", [](const std::string &f, const std::string &) { fs::remove(f); }},
      {"replaced by another data file moved over it",
       [](const std::string &f, const std::string &other) { fs::rename(other, f); }},
      {"another data file copied over it in place",
       [](const std::string &f, const std::string &other) {
         const std::string bytes = fileBytes(other);
         std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
         fs::remove(other);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    make("T.TPS", {1, 2});
    EXPECT_EQ(idsOf("T.TPS"), (std::vector<int32_t>{1, 2}));  // warm now
    make("OTHER.TPS", {7, 8, 9});
    // A file's times move in clock ticks of a few milliseconds: the change comes a tick later.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    c.change(file("T.TPS"), file("OTHER.TPS"));
    if (!fs::exists(file("T.TPS"))) {
      TestTable probe;
      probe.setPath(file("T.TPS"));
      FILE_SHARE(probe.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
      EXPECT_EQ(ERRCODE(), ZOV_ENOFILE) << ERROR_TEXT();
      make("T.TPS", {5});
    }
    std::vector<int32_t> expected = fs::exists(file("OTHER.TPS")) ? std::vector<int32_t>{5} : std::vector<int32_t>{7, 8, 9};
    EXPECT_EQ(idsOf("T.TPS"), expected);
    {  // written through the new connection, and sound
      TestTable tt;
      tt.setPath(file("T.TPS"));
      FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
      ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
      add(tt, 40);
    }
    expected.push_back(40);
    EXPECT_EQ(idsOf("T.TPS"), expected);
    Raw raw(file("T.TPS"));
    EXPECT_EQ(raw.one("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(raw.one("SELECT count(*) FROM ZOV__TST"), std::to_string(expected.size()));
  }
}

// An idle connection holds no snapshot and no lock another connection waits for: the WAL can be
// checkpointed away entirely and another writer commits at once; the next open sees its record.
TEST_F(WarmFile, IdleConnectionHoldsNothing) {
  make("T.TPS", {1});
  EXPECT_EQ(idsOf("T.TPS"), (std::vector<int32_t>{1}));
  Raw raw(file("T.TPS"));
  sqlite3_busy_timeout(raw.db, 0);
  auto cp = raw.rows("PRAGMA wal_checkpoint(TRUNCATE)");
  ASSERT_EQ(cp.size(), 1u);
  EXPECT_EQ(cp[0][0], "0") << "the idle connection held the file";
  EXPECT_EQ(raw.rows("BEGIN IMMEDIATE").size(), 0u);
  EXPECT_EQ(sqlite3_get_autocommit(raw.db), 0) << sqlite3_errmsg(raw.db);
  raw.rows("COMMIT");
  // Another connection's write, as another process's would be (images written out by hand).
  ASSERT_EQ(sqlite3_exec(raw.db,
                         "INSERT INTO ZOV__TST (ID, NAME, PRI, DAY, TIME, COUNT, Note, Extra, ID_Key, Name_Key, Pri_Key) "
                         "SELECT 2, NAME, PRI, DAY, TIME, COUNT, Note, Extra, x'80000002', Name_Key, x'7FFF80000002' FROM ZOV__TST",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(raw.db);
  EXPECT_EQ(idsOf("T.TPS"), (std::vector<int32_t>{1, 2}));
}

// The schema changed by another connection while the connection was kept: a table without its
// layout entry, or without a column of its declaration, is refused as on a first open.
TEST_F(WarmFile, SchemaChangedWhileIdleIsCheckedAgain) {
  struct Case {
    const char *what, *sql;
    int code;
  };
  const Case cases[] = {
      {"a column dropped", "ALTER TABLE ZOV__TST DROP COLUMN COUNT", ZOV_ELAYOUT},
      {"the layout table dropped", "DROP TABLE _zov_layout", ZOV_ENOTABLE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    make("T.TPS", {1});
    EXPECT_EQ(idsOf("T.TPS"), (std::vector<int32_t>{1}));
    {
      Raw raw(file("T.TPS"));
      ASSERT_EQ(sqlite3_exec(raw.db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw.db);
    }
    TestTable tt;
    tt.setPath(file("T.TPS"));
    FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
    EXPECT_EQ(ERRCODE(), c.code) << ERROR_TEXT();
  }
}

// Many data files opened and closed in turn: the process keeps a bounded number of them open.
TEST_F(WarmFile, HandlesStayBoundedOverManyDataFiles) {
  constexpr int kFiles = 40;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = "F" + std::to_string(i) + ".TPS";
      if (round == 0)
        make(name, {i + 1});
      else
        EXPECT_EQ(idsOf(name), (std::vector<int32_t>{i + 1}));
      // Each kept connection has its data file, WAL and shared-memory file (and a writers' lock
      // file) open.
      EXPECT_LE(descriptorsIn(dir_), static_cast<int>(zovrt::table::sqlite::kMaxIdle) * 4) << name;
    }
  }
}

// A write-back stores every field, and every key image matches the stored fields whichever key
// fields changed: each key finds the record by its new value, the name key none by an old one.
TEST_F(WarmFile, WriteBackImagesFollowTheFields) {
  struct Case {
    const char *what;
    void (*change)(TestTable &tt);
  };
  const Case cases[] = {
      {"no key field", [](TestTable &tt) { tt.setNumber(F_COUNT, tt.number(F_COUNT) + 1); }},
      {"a field of one key", [](TestTable &tt) { tt.setText(F_NAME, "z" + tt.text(F_NAME)); }},
      {"a field of two keys", [](TestTable &tt) { tt.setNumber(F_ID, tt.number(F_ID) + 100); }},
      {"fields of every key", [](TestTable &tt) {
         tt.setNumber(F_ID, tt.number(F_ID) + 200);
         tt.setNumber(F_PRI, tt.number(F_PRI) + 5);
         tt.setNumber(F_DAY, tt.number(F_DAY) + 3);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    TestTable tt;
    createAndOpen(tt, file("T.TPS"));
    add(tt, 1, "alpha", 1, 10, 100);
    add(tt, 2, "beta", 2, 20, 200);
    for (bool by_scan : {false, true}) {
      SCOPED_TRACE(by_scan ? "read by a scan" : "fetched");
      if (by_scan) {  // record 1, the first in ID order
        FILE_SETkk(&tt.id_key, nullptr);
        FILE_NEXT(tt.t());
      } else {
        tt.set(2);
        FILE_GETfk(tt.t(), &tt.id_key);
      }
      ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
      TestTable before;
      std::memcpy(before.record, tt.record, sizeof tt.record);
      c.change(tt);
      FILE_PUTf(tt.t());
      ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
      TestTable stored;
      std::memcpy(stored.record, tt.record, sizeof tt.record);
      for (zov_key *key : tt.keys) {
        SCOPED_TRACE(key->name);
        std::memcpy(tt.record, stored.record, sizeof tt.record);
        FILE_GETfk(tt.t(), key);
        EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
        EXPECT_EQ(std::memcmp(tt.record, stored.record, sizeof tt.record), 0);
      }
      if (before.text(F_NAME) != stored.text(F_NAME) || before.number(F_DAY) != stored.number(F_DAY)) {
        std::memcpy(tt.record, before.record, sizeof tt.record);
        FILE_GETfk(tt.t(), &tt.name_key);
        EXPECT_EQ(ERRCODE(), ZOV_ENOTFOUND) << "found by the old name key value";
      }
    }
    EXPECT_EQ(FILE_RECORDS(tt.t()), 2);
  }
}

}  // namespace
