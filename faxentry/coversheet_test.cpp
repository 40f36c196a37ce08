// The cover sheet access and lists on real cover sheet tables: the name the opener builds, the open
// counter contract, the application filter and the two list fills.
#include "faxentry/coversheet.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/faxentry/fixture.h"

namespace {

using namespace zov::faxentry;
using zovrt::Field;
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

  // The descriptions the form sheet list fill lists for `application`.
  std::vector<std::string> formList(const char *application, int32_t cvrsheet = 0, int32_t *preselected = nullptr) {
    FormSheetEntry entry;
    clearEntry(entry);
    zovrt::Queue q(formSheetLayout(), &entry);
    Field(ZOV__FAX, "FAX:CVRSHEET").setNumber(cvrsheet);
    int32_t row = 0;
    fillFormSheets(dir_.c_str(), application, q, entry, row);
    if (preselected) *preselected = row;
    std::vector<std::string> out;
    for (size_t i = 1; i <= q.size(); ++i) {
      FormSheetEntry e;
      std::memcpy(&e, q.entry(i).data(), sizeof e);
      out.push_back(std::string(zovrt::fieldText(e.CVRSHEETDESC, sizeof e.CVRSHEETDESC)));
    }
    return out;
  }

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
  ASSERT_EQ(openCoverSheets(dir_.c_str()), 0);
  EXPECT_EQ(CVR_Open, 1);
  EXPECT_EQ(FILE_RECORDS(&ZOV__CSH), 1);
  ASSERT_EQ(openCoverSheets(dir_.c_str()), 0);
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
  EXPECT_EQ(openCoverSheets(dir_.c_str()), 0);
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
    EXPECT_TRUE(formList("").empty());
  }
  EXPECT_EQ(snapshot(dir_), before);
  Workstation ws(coverSheetTable(dir_ / "real"));
  ws.open();
  EXPECT_EQ(FILE_RECORDS(&ws.table()), 1);
}

TEST_F(CoverSheets, MissingFileGivesTheNegatedDriverCode) {
  EXPECT_EQ(openCoverSheets((dir_ / "nothing").c_str()), -ZOV_ENOFILE);
  EXPECT_EQ(CVR_Open, 0);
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
    EXPECT_EQ(formList(c.application), c.listed);
  }
}

TEST_F(CoverSheets, FormFillEntriesAndPreselection) {
  makeCoverSheets(dir_, {
                            {10, "Beta", "", "C", 1, 0},
                            {20, "Alpha", "ORDERS", "C", 0, 1},
                            {30, "Gamma", "STOCK", "C", 257, -1},
                        });
  FormSheetEntry entry;
  clearEntry(entry);
  zovrt::Queue q(formSheetLayout(), &entry);
  Field cvrsheet(ZOV__FAX, "FAX:CVRSHEET");

  struct Case {
    const char *application;
    int32_t cvrsheet;
    int32_t preselected;
  };
  const Case cases[] = {
      {"", 10, 2}, {"", 20, 1}, {"", 30, 3}, {"", 0, 0}, {"ORDERS", 30, 0}, {"", 99, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.cvrsheet));
    cvrsheet.setNumber(c.cvrsheet);
    int32_t row = 0;
    fillFormSheets(dir_.c_str(), c.application, q, entry, row);
    EXPECT_EQ(row, c.preselected);
    EXPECT_EQ(CVR_Open, 0);
  }
  // Entries of the blank application's list.
  cvrsheet.setNumber(0);
  int32_t row = 0;
  fillFormSheets(dir_.c_str(), "", q, entry, row);
  ASSERT_EQ(q.size(), 3u);
  struct Want {
    const char *desc;
    int32_t id;
    uint8_t sub, com;
  };
  const Want want[] = {{"Alpha", 20, 0, 1}, {"Beta", 10, 1, 0}, {"Gamma", 30, 1, 255}};
  for (size_t i = 0; i < 3; ++i) {
    FormSheetEntry e;
    std::memcpy(&e, q.entry(i + 1).data(), sizeof e);
    EXPECT_EQ(zovrt::fieldText(e.CVRSHEETDESC, 30), want[i].desc);
    EXPECT_EQ(e.CVRSHEETID, want[i].id);
    EXPECT_EQ(e.CVRSHEETSUB, want[i].sub);
    EXPECT_EQ(e.CVRSHEETCOM, want[i].com);
  }

  // A row found by an earlier fill stays when the next fill finds none; a failed open leaves the
  // queue and the row untouched.
  row = 7;
  cvrsheet.setNumber(0);
  fillFormSheets(dir_.c_str(), "", q, entry, row);
  EXPECT_EQ(row, 7);
  fillFormSheets((dir_ / "missing").c_str(), "", q, entry, row);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(q.size(), 3u);
}

TEST_F(CoverSheets, SelectionFillHighlightsCurrentSheet) {
  makeCoverSheets(dir_, {{7, "Gamma"}, {8, "Alpha"}, {9, "Beta"}});
  ASSERT_EQ(openCoverSheets(dir_.c_str()), 0);
  BrowseEntry entry;
  clearEntry(entry);
  zovrt::Queue q(browseLayout(), &entry);
  struct Case {
    int32_t current;
    unsigned char pickOnly;
    int16_t highlight;
  };
  const Case cases[] = {{7, 0, 3}, {8, 0, 1}, {7, 1, 1}, {0, 0, 1}, {42, 0, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + " pickonly " + std::to_string(c.pickOnly));
    int16_t highlight = 1;
    int32_t chosen = 5;
    fillSelection("", c.current, c.pickOnly, q, entry, highlight, chosen);
    EXPECT_EQ(highlight, c.highlight);
    EXPECT_EQ(chosen, 0);
    ASSERT_EQ(q.size(), 3u);
    BrowseEntry e;
    std::memcpy(&e, q.entry(3).data(), sizeof e);
    EXPECT_EQ(zovrt::fieldText(e.DESCRIPTION, 30), "Gamma");
    EXPECT_EQ(e.SYSID, 7);
  }
  EXPECT_EQ(zov_cursor(), 0);
  releaseCoverSheets();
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
    FormSheetEntry entry;
    clearEntry(entry);
    zovrt::Queue q(formSheetLayout(), &entry);
    Field(ZOV__FAX, "FAX:CVRSHEET").setNumber(1);
    int32_t row = 0;
    fillFormSheets(folder.c_str(), "", q, entry, row);
    EXPECT_EQ(q.size(), 0u);
    EXPECT_EQ(row, 0);
  }
}

}  // namespace
