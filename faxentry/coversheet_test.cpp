// The cover sheet access on real cover sheet tables: the name the opener builds, the open counter
// contract, the application filter, the rows of the scan and what the driver said when it failed.
#include "faxentry/coversheet.h"

#include <gtest/gtest.h>

#include <fstream>

#include "runtime/zovrt.h"
#include "tests/faxentry/fixture.h"

namespace {

using namespace zov::faxentry;
using namespace zov::faxtest;

std::string cvrPath() { return std::string(zovrt::fieldText(CVR_Path, sizeof CVR_Path)); }

class CoverSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testFolder("faxentry");
    ASSERT_EQ(CVR_Open, 0);
  }
  void TearDown() override {
    EXPECT_EQ(CVR_Open, 0) << "a test left the cover sheet table counted";
    while (CVR_Open > 0) releaseCoverSheets();
  }

  // The descriptions the scan lists for `application` in the folder's cover sheet file.
  std::vector<std::string> listed(const char *application, const fs::path &folder) {
    std::vector<std::string> out;
    for (const CoverSheetRow &row : readCoverSheets(folder.string().c_str(), application).rows)
      out.push_back(zovrt::withoutTrailingBlanks(row.description));
    return out;
  }
  std::vector<std::string> listed(const char *application) { return listed(application, dir_); }

  fs::path dir_;
};

TEST_F(CoverSheets, OpenerBuildsTheTableNameFromTheFolder) {
  struct Case {
    const char *folder;
    const char *path;
  };
  const Case cases[] = {
      {"C:\\FAX", "C:\\FAX\\ZOV.TPS\\!ZOV_CVRHDR"},
      {"C:\\FAX\\", "C:\\FAX\\ZOV.TPS\\!ZOV_CVRHDR"},
      {"C:\\FAX   ", "C:\\FAX\\ZOV.TPS\\!ZOV_CVRHDR"},
      {"C:\\FAX\\  ", "C:\\FAX\\ZOV.TPS\\!ZOV_CVRHDR"},
      {"", "\\ZOV.TPS\\!ZOV_CVRHDR"},
  };
  // With the table already counted no open is attempted, so any folder may be named.
  CVR_Open = 2;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(openCoverSheets(c.folder), 0);
    EXPECT_EQ(cvrPath(), c.path);
  }
  EXPECT_EQ(CVR_Open, 2 + static_cast<int>(std::size(cases)));
  CVR_Open = 0;

  // A name longer than CVR_Path is cut to its 150 characters.
  std::string longFolder(200, 'a');
  CVR_Open = 1;
  EXPECT_EQ(openCoverSheets(longFolder.c_str()), 0);
  EXPECT_EQ(cvrPath(), std::string(150, 'a'));
  CVR_Open = 0;
}

TEST_F(CoverSheets, CounterContract) {
  makeCoverSheets(dir_, {{1, "Memo"}});
  ASSERT_EQ(openCoverSheets(dir_.string().c_str()), 0);
  EXPECT_EQ(CVR_Open, 1);
  EXPECT_EQ(FILE_RECORDS(&ZOV__CSH), 1);
  ASSERT_EQ(openCoverSheets(dir_.string().c_str()), 0);
  EXPECT_EQ(CVR_Open, 2);
  releaseCoverSheets();
  EXPECT_EQ(CVR_Open, 1);
  EXPECT_EQ(FILE_RECORDS(&ZOV__CSH), 1) << "the table closed while still counted";
  releaseCoverSheets();
  EXPECT_EQ(CVR_Open, 0);
  FILE_RECORDS(&ZOV__CSH);
  EXPECT_NE(ERRCODE(), 0) << "the table is still open";
}

// Error 52 (already open though CVR_Open is 0) counts as success; the release closes the table.
TEST_F(CoverSheets, AlreadyOpenCountsAsSuccess) {
  makeCoverSheets(dir_, {{1, "Memo"}});
  holdCoverSheets(dir_);
  EXPECT_EQ(openCoverSheets(dir_.string().c_str()), 0);
  EXPECT_EQ(CVR_Open, 1);
  releaseCoverSheets();
  FILE_RECORDS(&ZOV__CSH);
  EXPECT_NE(ERRCODE(), 0) << "the release did not close the table";
}

// Folders that name no cover sheet table: a negative result, nothing counted, nothing on disk.
TEST_F(CoverSheets, BadFoldersAreRefused) {
  makeCoverSheets(dir_ / "real", {{1, "Memo"}});
  { std::ofstream(dir_ / "plainfile") << "not a folder"; }
  const std::string base = dir_.string();
  const std::string cases[] = {
      base + "/missing",
      base + "/plainfile",
      base + "/" + std::string(200 - base.size() - 1, 'x'),
      base + "/real" + std::string(150, '/'),  // the cut would still name a folder of the real file
      base + "/it's \"quoted\"",
      base + "/real\\!ZOV_CVRHDR",
      base + "/real\\!x; DROP TABLE ZOV_CVRHDR; --",
      base + "/x'); DELETE FROM ZOV_CVRHDR; --",
      base + "/real/ZOV.TPS\\!sqlite_master",
  };
  const auto before = snapshot(dir_);
  for (const std::string &folder : cases) {
    SCOPED_TRACE(folder);
    EXPECT_LT(openCoverSheets(folder.c_str()), 0);
    EXPECT_EQ(CVR_Open, 0);
    const CoverSheetRows read = readCoverSheets(folder.c_str(), "");
    EXPECT_TRUE(read.rows.empty());
    EXPECT_NE(read.fault.code, 0);
    EXPECT_FALSE(read.fault.sentence.empty());
  }
  EXPECT_EQ(snapshot(dir_), before);
  Workstation ws(coverSheetTable(dir_ / "real"));
  ws.open();
  EXPECT_EQ(FILE_RECORDS(&ws.table()), 1);
}

// A failed open gives the negated driver code and, asked for, the driver's own code and sentence.
TEST_F(CoverSheets, FailedOpenSaysWhatTheDriverSaid) {
  EXPECT_EQ(openCoverSheets((dir_ / "nothing").string().c_str()), -ZOV_ENOFILE);
  EXPECT_EQ(CVR_Open, 0);
  fs::create_directories(dir_ / "damaged");
  { std::ofstream(dir_ / "damaged" / "ZOV.TPS") << std::string(4096, '\x5A'); }
  Workstation ws(coverSheetTable(dir_ / "damaged"));
  FILE_SHARE(&ws.table(), ZOV_SHARE_READ_WRITE_DENY_NONE);
  const StoreFault driver = StoreFault::fromDriver();
  ASSERT_NE(driver.code, 0);
  StoreFault fault;
  EXPECT_EQ(openCoverSheets((dir_ / "damaged").string().c_str(), &fault), -driver.code);
  EXPECT_EQ(fault.code, driver.code);
  EXPECT_EQ(fault.sentence, driver.sentence);
  EXPECT_NE(fault.sentence.find("ZOV.TPS"), std::string::npos) << fault.sentence;
  EXPECT_EQ(CVR_Open, 0);

  // A folder whose file name would not fit CVR_Path is refused with a sentence of its own.
  EXPECT_EQ(openCoverSheets(std::string(200, 'a').c_str(), &fault), -ZOV_EBADNAME);
  EXPECT_NE(fault.sentence.find("150"), std::string::npos) << fault.sentence;
}

// A scan the table cannot answer ends with the driver's fault, not as an empty table.
TEST_F(CoverSheets, ScanOfATableThatCannotAnswer) {
  makeCoverSheets(dir_, {{1, "Memo"}});
  ASSERT_EQ(openCoverSheets(dir_.string().c_str()), 0);
  FILE_CLOSE(&ZOV__CSH);  // closed under the counter, as a lost connection leaves it
  const CoverSheetRows read = readCoverSheets("");
  EXPECT_TRUE(read.rows.empty());
  EXPECT_EQ(read.fault.code, ZOV_ENOTOPEN);
  EXPECT_FALSE(read.fault.sentence.empty());
  --CVR_Open;
}

// The application filter: blank lists every cover sheet; otherwise the application's own and those
// of no application. Case counts; 19 characters of CSH:APPNAME take part.
TEST_F(CoverSheets, ApplicationFilter) {
  makeCoverSheets(dir_, {
                            {1, "Sales", "ORDERS"},
                            {2, "Memo", ""},
                            {3, "Internal", "STOCK"},
                            {4, "Long", "ABCDEFGHIJKLMNOPQRST"},  // 20 characters
                            {5, "Alpha", "ORDERS", "A"},          // other types sort before and after "C"
                            {6, "Zulu", "", "D"},
                            {7, "Aardvark", "", "c"},
                        });
  struct Case {
    const char *application;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {"", {"Internal", "Long", "Memo", "Sales"}},
      {"   ", {"Internal", "Long", "Memo", "Sales"}},
      {"ORDERS", {"Memo", "Sales"}},
      {"ORDERS   ", {"Memo", "Sales"}},
      {"orders", {"Memo"}},
      {" ORDERS", {"Memo"}},
      {"STOCK", {"Internal", "Memo"}},
      {"ABCDEFGHIJKLMNOPQRS", {"Long", "Memo"}},    // the first 19 characters
      {"ABCDEFGHIJKLMNOPQRST", {"Memo"}},           // 20: longer than what is compared
      {"ABCDEFGHIJKLMNOPQRSX", {"Memo"}},
      {"O'Brien \"\\!\" DROP TABLE ZOV_CVRHDR", {"Memo"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string("application \"") + c.application + "\"");
    EXPECT_EQ(listed(c.application), c.listed);
  }
}

// The rows carry each cover sheet's whole description, id and field flags, in description order.
TEST_F(CoverSheets, RowsInDescriptionOrder) {
  makeCoverSheets(dir_, {
                            {10, "Beta", "", "C", 1, 0},
                            {20, "Alpha", "ORDERS", "C", 0, 1},
                            {30, "Gamma", "STOCK", "C", 257, -1},
                        });
  const CoverSheetRows read = readCoverSheets(dir_.string().c_str(), "");
  EXPECT_FALSE(read.fault);
  EXPECT_EQ(CVR_Open, 0);
  ASSERT_EQ(read.rows.size(), 3u);
  struct Want {
    const char *desc;
    int32_t id;
    int16_t subject, comment;
  };
  const Want want[] = {{"Alpha", 20, 0, 1}, {"Beta", 10, 1, 0}, {"Gamma", 30, 257, -1}};
  for (size_t i = 0; i < 3; ++i) {
    const CoverSheetRow &row = read.rows[i];
    EXPECT_EQ(row.description, want[i].desc + std::string(30 - std::strlen(want[i].desc), ' '));
    EXPECT_EQ(row.id, want[i].id);
    EXPECT_EQ(row.subject, want[i].subject);
    EXPECT_EQ(row.comment, want[i].comment);
  }
}

TEST_F(CoverSheets, EmptyAndOtherTypesOnlyGiveEmptyLists) {
  const std::vector<std::vector<Sheet>> tables = {
      {},
      {{1, "Alpha", "", "A"}, {2, "Beta", "", "D"}, {3, "Gamma", "", " "}, {4, "Delta", "", "c"}},
  };
  int n = 0;
  for (const auto &sheets : tables) {
    fs::path folder = dir_ / std::to_string(n++);
    makeCoverSheets(folder, sheets);
    const CoverSheetRows read = readCoverSheets(folder.string().c_str(), "");
    EXPECT_TRUE(read.rows.empty());
    EXPECT_FALSE(read.fault) << read.fault.sentence;
  }
}

}  // namespace
