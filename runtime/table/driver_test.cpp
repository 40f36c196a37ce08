// The table driver through its public operations, on the small declaration of testing_tables.h,
// once per engine of testing_engines.h: record and key orders (mixed directions, duplicates, text
// comparison), write-back, memos, transactions, and the error of every misuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/table/layout.h"
#include "runtime/table/sqlite/testing_raw.h"
#include "runtime/table/testing_engines.h"
#include "runtime/table/testing_tables.h"
#include "zov/driver.h"

namespace fs = std::filesystem;
using zovtest::TestTable;
using namespace zovtest;

namespace {

class Driver : public ::testing::TestWithParam<EngineCase> {
 protected:
  void SetUp() override { dir_ = freshTestFolder("table"); }

  // The data file part of a path variable for data file `name` of this test.
  std::string file(const std::string &name) const { return GetParam().data_file(dir_, name); }
  bool sqliteFiles() const { return GetParam().sqlite_files; }

  fs::path dir_;
};

TEST_P(Driver, RecordOrderForwardBackwardAndPastTheEnds) {
  TestTable tt;
  createAndOpen(tt, file("T.TPS"));
  EXPECT_EQ(FILE_RECORDS(tt.t()), 0);
  for (int32_t id : {30, 10, 20}) add(tt, id, "n" + std::to_string(id));
  EXPECT_EQ(FILE_RECORDS(tt.t()), 3);

  FILE_SETf(tt.t());
  EXPECT_EQ(readIds(tt), (std::vector<int32_t>{30, 10, 20}));
  // Past the end the buffer keeps the last record; going back starts from the last one again.
  EXPECT_EQ(tt.number(F_ID), 20);
  FILE_NEXT(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_ENOREC);
  EXPECT_EQ(readIds(tt, -1), (std::vector<int32_t>{20, 10, 30}));
  // After FILE_SETf, FILE_PREVIOUS reads from the last record.
  FILE_SETf(tt.t());
  EXPECT_EQ(readIds(tt, -1), (std::vector<int32_t>{20, 10, 30}));
  // Changing direction goes back from the record last read.
  FILE_SETf(tt.t());
  FILE_NEXT(tt.t());
  FILE_NEXT(tt.t());
  EXPECT_EQ(tt.number(F_ID), 10);
  FILE_PREVIOUS(tt.t());
  EXPECT_EQ(tt.number(F_ID), 30);
}

// Key orders with mixed directions, as the product's keys use them: a descending SHORT with
// negative values before an ascending LONG; a text then two descending LONGs.
TEST_P(Driver, KeyOrdersWithMixedDirections) {
  TestTable tt;
  createAndOpen(tt, file("T.TPS"));
  struct R {
    int32_t id;
    const char *name;
    int16_t pri;
    int32_t day, time;
  };
  const R records[] = {
      {1, "Lee", 0, 100, 5},  {2, "Lee", 9, 101, 1},   {3, "Ann", -1, 100, 7}, {4, "Lee", 9, 101, 2},
      {5, "Ann", 9, -5, 0},   {6, "ann", 0, 100, 0},   {7, "Ann ", 0, 100, 8}, {8, "Lee", -300, 2000000000, 0},
      {9, "Bo", 32767, 0, 0}, {10, "Bo", -32768, 0, 0},
  };
  for (const R &r : records) add(tt, r.id, r.name, r.pri, r.day, r.time);

  struct Case {
    const char *what;
    zov_key *key;
    std::vector<int32_t> ids;
  };
  const Case cases[] = {
      // Name ascending (blank-padded, case-sensitive: capitals first), then day and time descending.
      {"Name_Key", &tt.name_key, {7, 3, 5, 9, 10, 8, 4, 2, 1, 6}},
      // Priority descending, ties by id ascending.
      {"Pri_Key", &tt.pri_key, {9, 2, 4, 5, 1, 6, 7, 3, 8, 10}},
      {"ID_Key", &tt.id_key, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FILE_SETkk(c.key, nullptr);
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    EXPECT_EQ(readIds(tt), c.ids);
    FILE_SETkk(c.key, nullptr);
    std::vector<int32_t> back(c.ids.rbegin(), c.ids.rend());
    EXPECT_EQ(readIds(tt, -1), back);
  }

  // From a value: the first record whose key is not below it; "Ann" equals "Ann " (padded).
  tt.set(0, "Ann", 0, 100, 99);
  FILE_SETkk(&tt.name_key, &tt.name_key);
  EXPECT_EQ(readIds(tt), (std::vector<int32_t>{7, 3, 5, 9, 10, 8, 4, 2, 1, 6}));
  tt.set(0, "Ann", 0, 100, 7);
  FILE_SETkk(&tt.name_key, &tt.name_key);
  EXPECT_EQ(readIds(tt), (std::vector<int32_t>{3, 5, 9, 10, 8, 4, 2, 1, 6}));
  tt.set(0, "B");
  FILE_SETkk(&tt.name_key, &tt.name_key);
  FILE_NEXT(tt.t());
  EXPECT_EQ(tt.number(F_ID), 9);
  // Backward from a value: the records whose key is not above it.
  tt.set(0, "Ann", 0, 100, 7);
  FILE_SETkk(&tt.name_key, &tt.name_key);
  EXPECT_EQ(readIds(tt, -1), (std::vector<int32_t>{3, 7}));
  tt.set(0, "zzz");
  FILE_SETkk(&tt.name_key, &tt.name_key);
  EXPECT_EQ(readIds(tt), std::vector<int32_t>{});
  // Priority 9 comes before 0 at the same place, as a descending component must.
  tt.set(0, "", 9);
  FILE_SETkk(&tt.pri_key, &tt.pri_key);
  EXPECT_EQ(readIds(tt), (std::vector<int32_t>{2, 4, 5, 1, 6, 7, 3, 8, 10}));
}

// Many equal values of a key that allows duplicates: they come in the order they were added, in
// both directions, across read-ahead batches, and a scan meets records added in front of it.
TEST_P(Driver, DuplicatesKeepTheirOrderAcrossBatches) {
  TestTable tt;
  createAndOpen(tt, file("T.TPS"));
  FILE_BEGIN(tt.t());
  std::vector<int32_t> ids;
  for (int32_t i = 1; i <= 300; ++i) {
    add(tt, i * 7 % 1000, "same");
    ids.push_back(i * 7 % 1000);
  }
  FILE_COMMIT(tt.t());
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  FILE_SETkk(&tt.name_key, nullptr);
  EXPECT_EQ(readIds(tt), ids);
  FILE_SETkk(&tt.name_key, nullptr);
  EXPECT_EQ(readIds(tt, -1), std::vector<int32_t>(ids.rbegin(), ids.rend()));

  // Half-way through a scan, add a record further on and one already passed.
  FILE_SETkk(&tt.id_key, nullptr);
  std::vector<int32_t> seen;
  for (int i = 0; i < 5; ++i) {
    FILE_NEXT(tt.t());
    seen.push_back(tt.number(F_ID));
  }
  add(tt, 3000, "late");
  add(tt, 0, "early");
  std::vector<int32_t> rest = readIds(tt);
  ASSERT_FALSE(rest.empty());
  EXPECT_EQ(rest.back(), 3000);
  EXPECT_EQ(std::count(rest.begin(), rest.end(), 0), 0);
  EXPECT_EQ(seen.size() + rest.size(), 301u);
}

// Long scans read ahead in batches that grow (8, 16, ... 256 records; fewer when records are
// large): every record comes exactly once, in key order, across every batch boundary, also where
// a boundary falls inside a run of equal key values, and a long scan still pins no snapshot.
TEST_P(Driver, LongScansAcrossGrowingBatches) {
  const std::string f = file("T.TPS");
  TestTable tt;
  createAndOpen(tt, f);
  constexpr int32_t kRows = 1100;
  // Name_Key order: NAME ascending (groups of 13 equal names), then DAY descending, TIME
  // descending (equal within a group, so the records of a group come in the order of addition).
  std::vector<int32_t> byName;
  std::vector<std::string> extraOf(kRows + 1);
  FILE_BEGIN(tt.t());
  for (int32_t g = 0; g * 13 < kRows; ++g)
    for (int32_t j = 0; j < 13 && g * 13 + j < kRows; ++j) {
      int32_t id = kRows - (g * 13 + j);  // ids run against the name order
      char name[11];
      std::snprintf(name, sizeof name, "n%04d", static_cast<int>(g));
      tt.set(id, name);
      // Every fifth record has a memo of 3 KB, so later batches are capped by size as well.
      extraOf[id] = id % 5 == 0 ? std::string(3000, static_cast<char>('a' + id % 26)) : std::to_string(id);
      tt.extra.text = extraOf[id].data();
      FILE_ADD(tt.t());
      ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
      tt.extra.text = nullptr;
      byName.push_back(id);
    }
  FILE_COMMIT(tt.t());
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();

  std::vector<int32_t> byId(kRows);
  for (int32_t i = 0; i < kRows; ++i) byId[i] = i + 1;
  struct Case {
    zov_key *key;
    const std::vector<int32_t> &ids;
  };
  for (const Case &c : {Case{&tt.id_key, byId}, Case{&tt.name_key, byName}}) {
    SCOPED_TRACE(c.key->name);
    FILE_SETkk(c.key, nullptr);
    EXPECT_EQ(readIds(tt), c.ids);
    FILE_SETkk(c.key, nullptr);
    EXPECT_EQ(readIds(tt, -1), std::vector<int32_t>(c.ids.rbegin(), c.ids.rend()));
  }

  // Memos come with their own record in every batch; turning back in the middle of a long scan
  // reads the same records backwards from there.
  FILE_SETkk(&tt.name_key, nullptr);
  for (int32_t i = 0; i < 700; ++i) {
    FILE_NEXT(tt.t());
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    ASSERT_EQ(tt.number(F_ID), byName[i]);
    ASSERT_NE(tt.extra.text, nullptr);
    ASSERT_EQ(std::string(tt.extra.text), extraOf[byName[i]]);
  }
  if (sqliteFiles()) {
    Raw raw(f);
    auto cp = raw.rows("PRAGMA wal_checkpoint(TRUNCATE)");
    ASSERT_EQ(cp.size(), 1u);
    EXPECT_EQ(cp[0][0], "0") << "a reader held the file";
  }
  std::vector<int32_t> back = readIds(tt, -1);
  EXPECT_EQ(back, std::vector<int32_t>(byName.rend() - 699, byName.rend()));
}

// Write-backs and deletes in the middle of a scan, across batch boundaries: every record comes
// once, in order, also those after the writes in a batch read before them; a write-back that
// moves the record in the scan's order reads on from where the record was; another table of the
// file sees each write at its next read.
TEST_P(Driver, WriteBacksAndDeletesDuringAScan) {
  const std::string f = file("T.TPS");
  TestTable tt, other;
  createAndOpen(tt, f);
  constexpr int32_t kRows = 600;
  FILE_BEGIN(tt.t());
  for (int32_t id = 1; id <= kRows; ++id) add(tt, id, "n", static_cast<int16_t>(id % 4));
  FILE_COMMIT(tt.t());
  other.setPath(f);
  FILE_SHARE(other.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  FILE_SETkk(&other.id_key, nullptr);
  FILE_NEXT(other.t());  // reads ahead: records 2.. are in its batch
  ASSERT_EQ(other.number(F_ID), 1);

  // Pri_Key order (PRI descending, then ID): COUNT written back on each, every third deleted.
  std::vector<int32_t> seen, expected;
  for (int16_t pri = 3; pri >= 0; --pri)
    for (int32_t id = 1; id <= kRows; ++id)
      if (id % 4 == pri) expected.push_back(id);
  FILE_SETkk(&tt.pri_key, nullptr);
  for (FILE_NEXT(tt.t()); ERRCODE() == 0; FILE_NEXT(tt.t())) {
    int32_t id = tt.number(F_ID);
    seen.push_back(id);
    if (id % 3 == 0) {
      FILE_DELETE(tt.t());
    } else {
      tt.setNumber(F_COUNT, id * 10);
      FILE_PUTf(tt.t());
    }
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    if (id == 2) {  // the other table's batch predates this write
      FILE_NEXT(other.t());
      ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
      EXPECT_EQ(other.number(F_ID), 2);
      EXPECT_EQ(other.number(F_COUNT), 20);
    }
  }
  EXPECT_EQ(ERRCODE(), ZOV_ENOREC) << ERROR_TEXT();
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(FILE_RECORDS(tt.t()), kRows - kRows / 3);
  FILE_NEXT(other.t());  // record 3 was deleted after the other table read ahead
  EXPECT_EQ(other.number(F_ID), 4);
  EXPECT_EQ(other.number(F_COUNT), 40);

  // Name_Key order: each record renamed to before the scan's position is not met again; the scan
  // goes on from where the record was.
  FILE_SETkk(&tt.name_key, nullptr);
  int n = 0;
  for (FILE_NEXT(tt.t()); ERRCODE() == 0; FILE_NEXT(tt.t())) {
    ASSERT_EQ(tt.text(F_NAME), "n         ") << "a renamed record came again";
    tt.setText(F_NAME, "a");
    FILE_PUTf(tt.t());
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    ++n;
  }
  EXPECT_EQ(n, kRows - kRows / 3);
}

TEST_P(Driver, UniqueKeyRefusesDuplicatesAndStoresNothing) {
  TestTable tt;
  createAndOpen(tt, file("T.TPS"));
  add(tt, 1, "one");
  add(tt, 2, "two");
  add(tt, 3, "two");  // duplicates allowed on Name_Key

  tt.set(1, "other");
  FILE_ADD(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_EDUPKEY) << ERROR_TEXT();
  EXPECT_EQ(FILE_RECORDS(tt.t()), 3);

  // Write-back that would duplicate the unique key: refused, the record as before.
  tt.set(2);
  FILE_GETfk(tt.t(), &tt.id_key);
  ASSERT_EQ(ERRCODE(), 0);
  tt.setNumber(F_ID, 1);
  tt.setText(F_NAME, "changed");
  FILE_PUTf(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_EDUPKEY) << ERROR_TEXT();
  tt.set(2);
  FILE_GETfk(tt.t(), &tt.id_key);
  ASSERT_EQ(ERRCODE(), 0);
  EXPECT_EQ(tt.text(F_NAME), "two       ");
  tt.set(1);
  FILE_GETfk(tt.t(), &tt.id_key);
  EXPECT_EQ(tt.text(F_NAME), "one       ");

  // Inside a transaction too: the refused add leaves the transaction and the table usable.
  FILE_BEGIN(tt.t());
  add(tt, 4, "four");
  tt.set(4, "again");
  FILE_ADD(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_EDUPKEY);
  FILE_COMMIT(tt.t());
  EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  EXPECT_EQ(FILE_RECORDS(tt.t()), 4);
}

TEST_P(Driver, FetchWriteBackAndDelete) {
  TestTable tt;
  createAndOpen(tt, file("T.TPS"));
  add(tt, 1, "Lee", 0, 10, 1);
  add(tt, 2, "Lee", 0, 10, 2);
  add(tt, 3, "Ann");

  // Fetch by a key that allows duplicates: the record with exactly that value.
  tt.set(0, "Lee", 0, 10, 1);
  FILE_GETfk(tt.t(), &tt.name_key);
  ASSERT_EQ(ERRCODE(), 0);
  EXPECT_EQ(tt.number(F_ID), 1);
  tt.setNumber(F_COUNT, 41);
  FILE_PUTf(tt.t());
  EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  tt.set(1);
  FILE_GETfk(tt.t(), &tt.id_key);
  EXPECT_EQ(tt.number(F_COUNT), 41);

  // Not found: an error, the buffer as the caller left it, and nothing to write back.
  tt.set(99, "x");
  FILE_GETfk(tt.t(), &tt.id_key);
  EXPECT_EQ(ERRCODE(), ZOV_ENOTFOUND);
  EXPECT_EQ(tt.number(F_ID), 99);
  FILE_PUTf(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_ENOCURRENT);

  // A key value changed by write-back moves the record in that key's order.
  tt.set(3);
  FILE_GETfk(tt.t(), &tt.id_key);
  tt.setText(F_NAME, "Zed");
  FILE_PUTf(tt.t());
  FILE_SETkk(&tt.name_key, nullptr);
  EXPECT_EQ(readIds(tt), (std::vector<int32_t>{2, 1, 3}));

  // Delete the record read; then there is nothing to delete or write back.
  FILE_SETf(tt.t());
  FILE_NEXT(tt.t());
  FILE_DELETE(tt.t());
  EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  FILE_DELETE(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_ENOCURRENT);
  FILE_PUTf(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_ENOCURRENT);
  FILE_NEXT(tt.t());
  EXPECT_EQ(tt.number(F_ID), 2);
  EXPECT_EQ(FILE_RECORDS(tt.t()), 2);
  // A read that finds nothing leaves nothing to write back either.
  EXPECT_EQ(readIds(tt), std::vector<int32_t>{3});
  FILE_PUTf(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_ENOCURRENT);
}

TEST_P(Driver, MemosTravelWithTheirRecord) {
  TestTable tt;
  createAndOpen(tt, file("T.TPS"));
  std::string longText(5000, 'x');
  longText[4999] = 'y';
  struct Case {
    int32_t id;
    std::string note;   // fixed 20 characters
    std::string extra;  // sized as needed
  };
  const Case cases[] = {{1, "short note", longText}, {2, "", ""}, {3, std::string(20, 'n'), "e"}};
  for (const Case &c : cases) {
    tt.set(c.id);
    std::memset(tt.note_text, ' ', sizeof tt.note_text);
    std::memcpy(tt.note_text, c.note.data(), c.note.size());
    char *mine = static_cast<char *>(std::malloc(c.extra.size() + 1));
    std::memcpy(mine, c.extra.c_str(), c.extra.size() + 1);
    tt.extra.text = mine;
    FILE_ADD(tt.t());
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    tt.extra.text = nullptr;
    std::free(mine);
  }
  std::memset(tt.note_text, '#', sizeof tt.note_text);
  FILE_SETf(tt.t());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    FILE_NEXT(tt.t());
    ASSERT_EQ(ERRCODE(), 0);
    std::string note = c.note + std::string(20 - c.note.size(), ' ');
    EXPECT_EQ(std::string(tt.note_text, 20), note);
    ASSERT_NE(tt.extra.text, nullptr);
    EXPECT_EQ(std::string(tt.extra.text), c.extra);
    EXPECT_EQ(tt.extra.size, 0u);
  }
  // Fetch brings the memos too.
  tt.set(1);
  FILE_GETfk(tt.t(), &tt.id_key);
  EXPECT_EQ(std::string(tt.extra.text), longText);
  FILE_CLOSE(tt.t());
  EXPECT_EQ(tt.extra.text, nullptr);  // the driver's text is released with the table
}

TEST_P(Driver, TransactionsCommitAndRollBack) {
  TestTable a, b;
  std::string f = file("SHARED.TPS");
  createAndOpen(a, f + "\\!ONE");
  createAndOpen(b, f + "\\!TWO");

  FILE_BEGIN(a.t());
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  FILE_BEGIN(b.t());  // one transaction per data file
  EXPECT_EQ(ERRCODE(), ZOV_ETRANS);
  add(a, 1);
  add(b, 1);
  FILE_ROLLBACK(b.t());  // the data file's transaction, whichever table names it
  EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  EXPECT_EQ(FILE_RECORDS(a.t()), 0);
  EXPECT_EQ(FILE_RECORDS(b.t()), 0);

  FILE_BEGIN(a.t());
  add(a, 2);
  add(b, 2);
  FILE_COMMIT(a.t());
  EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  EXPECT_EQ(FILE_RECORDS(a.t()), 1);
  EXPECT_EQ(FILE_RECORDS(b.t()), 1);

  FILE_COMMIT(a.t());
  EXPECT_EQ(ERRCODE(), ZOV_ETRANS);
  FILE_ROLLBACK(a.t());
  EXPECT_EQ(ERRCODE(), ZOV_ETRANS);

  // Closing one table keeps the data file's transaction for the other; closing the last one
  // rolls it back and says so.
  FILE_BEGIN(a.t());
  add(a, 3);
  FILE_CLOSE(b.t());
  EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  FILE_CLOSE(a.t());
  EXPECT_EQ(ERRCODE(), ZOV_ETRANS) << ERROR_TEXT();
  EXPECT_EQ(a.t()->state, nullptr);
  FILE_SHARE(a.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
  EXPECT_EQ(FILE_RECORDS(a.t()), 1);
}

// Every operation on a table that is not open says so; nothing crashes.
TEST_P(Driver, OperationsOnAClosedTable) {
  TestTable tt;
  tt.setPath(file("T.TPS"));
  const std::vector<std::pair<const char *, std::function<void()>>> ops = {
      {"FILE_SETf", [&] { FILE_SETf(tt.t()); }},
      {"FILE_SETkk", [&] { FILE_SETkk(&tt.id_key, &tt.id_key); }},
      {"FILE_NEXT", [&] { FILE_NEXT(tt.t()); }},
      {"FILE_PREVIOUS", [&] { FILE_PREVIOUS(tt.t()); }},
      {"FILE_GETfk", [&] { FILE_GETfk(tt.t(), &tt.id_key); }},
      {"FILE_PUTf", [&] { FILE_PUTf(tt.t()); }},
      {"FILE_ADD", [&] { FILE_ADD(tt.t()); }},
      {"FILE_DELETE", [&] { FILE_DELETE(tt.t()); }},
      {"FILE_CLOSE", [&] { FILE_CLOSE(tt.t()); }},
      {"FILE_RECORDS", [&] { EXPECT_EQ(FILE_RECORDS(tt.t()), -1); }},
      {"FILE_BEGIN", [&] { FILE_BEGIN(tt.t()); }},
      {"FILE_COMMIT", [&] { FILE_COMMIT(tt.t()); }},
      {"FILE_ROLLBACK", [&] { FILE_ROLLBACK(tt.t()); }},
  };
  for (const auto &[name, op] : ops) {
    SCOPED_TRACE(name);
    op();
    EXPECT_EQ(ERRCODE(), ZOV_ENOTOPEN);
    EXPECT_NE(std::string(ERROR_TEXT()).find("FILE_SHARE"), std::string::npos) << ERROR_TEXT();
  }
  FILE_NEXT(nullptr);
  EXPECT_EQ(ERRCODE(), ZOV_ENOTOPEN);
  FILE_SETkk(nullptr, nullptr);
  EXPECT_EQ(ERRCODE(), ZOV_EINVAL);

  // Open but not positioned: no record.
  createAndOpen(tt, file("T.TPS"));
  add(tt, 1);
  FILE_NEXT(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_ENOREC);
  // A key of another declaration.
  TestTable other;
  FILE_GETfk(tt.t(), &other.id_key);
  EXPECT_EQ(ERRCODE(), ZOV_EINVAL);
}

TEST_P(Driver, OpenErrors) {
  TestTable tt;
  // Missing folder or file: 2, and nothing is created.
  for (const std::string &name : {file("NOFOLDER/T.TPS"), file("MISSING.TPS"), file("MISSING.TPS") + "\\!T"}) {
    SCOPED_TRACE(name);
    tt.setPath(name);
    FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
    EXPECT_EQ(ERRCODE(), ZOV_ENOFILE) << ERROR_TEXT();
    EXPECT_EQ(tt.t()->state, nullptr);
  }
  tt.setPath(file("NOFOLDER/T.TPS"));
  FILE_CREATE(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_ENOFILE) << ERROR_TEXT();
  if (sqliteFiles()) {
    EXPECT_TRUE(fs::is_empty(dir_));
  }

  // Blank name, unsupported mode, open twice.
  tt.setPath("");
  FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
  EXPECT_EQ(ERRCODE(), ZOV_EBADNAME);
  createAndOpen(tt, file("T.TPS"));
  add(tt, 1);
  FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
  EXPECT_EQ(ERRCODE(), ZOV_EALREADY);
  EXPECT_EQ(FILE_RECORDS(tt.t()), 1);  // still open as before
  FILE_CLOSE(tt.t());
  FILE_SHARE(tt.t(), 0x12);
  EXPECT_EQ(ERRCODE(), ZOV_EINVAL) << ERROR_TEXT();

  // Creating an existing table keeps it and its records.
  FILE_CREATE(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_EEXIST) << ERROR_TEXT();
  // A table the data file lacks.
  tt.setPath(file("T.TPS") + "\\!OTHER");
  FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
  EXPECT_EQ(ERRCODE(), ZOV_ENOTABLE) << ERROR_TEXT();

  // Read only: reads work, writes are refused.
  tt.setPath(file("T.TPS"));
  FILE_SHARE(tt.t(), 0x40);
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  EXPECT_EQ(FILE_RECORDS(tt.t()), 1);
  tt.set(2);
  FILE_ADD(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_EACCESS);
  FILE_CLOSE(tt.t());
}

// A table name from a path is outside input: hostile names are refused and change nothing; names
// that are SQL words are quoted and work as any other.
// A folder of a short name under the system's temporary folder, removed with the object: the
// hostile table names below must fit the 150 characters of a path variable beside the data file's
// name, wherever the build folder lies.
struct ShortFolder {
  fs::path dir;
  ShortFolder() {
    std::string name = (fs::temp_directory_path() / "zovXXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir = name;
  }
  ~ShortFolder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

TEST_P(Driver, TableNamesFromPathsAreValidatedAndQuoted) {
  const ShortFolder folder;
  const std::string f = GetParam().data_file(folder.dir, "NAMES.TPS");
  TestTable keep;
  createAndOpen(keep, f + "\\!KEEP");
  add(keep, 1);
  FILE_CLOSE(keep.t());

  const std::vector<std::string> hostile = {
      "KEEP\"; DROP TABLE KEEP; --", "x'); DELETE FROM KEEP; --", "a b", "KEEP;", "sqlite_master", "_zov_layout",
      "_ZOV_LAYOUT",                 "1abc",                        "",    "n\xC3\xA9",
  };
  EXPECT_TRUE(zovrt::table::validTableName(std::string(zovrt::table::kMaxTableName, 'a')));
  EXPECT_FALSE(zovrt::table::validTableName(std::string(zovrt::table::kMaxTableName + 1, 'a')));
  for (const std::string &name : hostile) {
    SCOPED_TRACE(name);
    TestTable tt;
    ASSERT_LT(f.size() + 2 + name.size(), TestTable::kPathWidth);
    tt.setPath(f + "\\!" + name);
    FILE_CREATE(tt.t());
    EXPECT_EQ(ERRCODE(), ZOV_EBADNAME) << ERROR_TEXT();
    FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
    EXPECT_EQ(ERRCODE(), ZOV_EBADNAME);
  }
  for (const char *name : {"select", "DROP", "Table_1", "_x"}) {
    SCOPED_TRACE(name);
    TestTable tt;
    createAndOpen(tt, f + "\\!" + name);
    add(tt, 7);
    EXPECT_EQ(FILE_RECORDS(tt.t()), 1);
  }
  FILE_SHARE(keep.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
  EXPECT_EQ(FILE_RECORDS(keep.t()), 1);
  if (sqliteFiles()) {
    Raw raw(f);
    EXPECT_EQ(raw.one("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(raw.one("SELECT count(*) FROM sqlite_schema WHERE type = 'table'"), "6");
  }
}

TEST_P(Driver, AnotherLayoutIsRefusedAtOpen) {
  const std::string f = file("T.TPS");
  {
    TestTable tt;
    createAndOpen(tt, f);
    add(tt, 1, "Lee");
  }
  // The same declaration with NAME one character wider, and one with another key.
  struct Change {
    const char *what;
    std::function<void(TestTable &)> apply;
  };
  const Change changes[] = {
      {"wider field", [](TestTable &t) { t.fields[1].width = 11; t.fields[2].offset = 15; }},
      {"another key order", [](TestTable &t) { t.pri_parts[0] = F_PRI; }},
      {"another memo size", [](TestTable &t) { t.note.size = 10; }},
  };
  for (const Change &c : changes) {
    SCOPED_TRACE(c.what);
    TestTable tt;
    c.apply(tt);
    tt.setPath(f);
    FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
    EXPECT_EQ(ERRCODE(), ZOV_ELAYOUT) << ERROR_TEXT();
    EXPECT_EQ(tt.t()->state, nullptr);
  }
}

TEST_P(Driver, ClearSetsNumbersToZeroAndTextToBlanks) {
  TestTable tt;
  std::memset(tt.record, 0xAB, sizeof tt.record);
  CLEAR(tt.record, &tt.type, 0);
  for (int f = F_ID; f <= F_COUNT; ++f) {
    if (tt.field(f).type == ZOV_STRING)
      EXPECT_EQ(tt.text(f), std::string(10, ' '));
    else
      EXPECT_EQ(tt.number(f), 0);
  }
  CLEAR(nullptr, &tt.type, 0);  // ignored
}

INSTANTIATE_TEST_SUITE_P(Engines, Driver, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
