// ZOV_FAXFORM and ZOV_COVERSELE through the automation interface on a ZOV.TPS held by the server
// (a plain folder mapped to it in the profile) give the same windows, answers, fax record and lock
// counts as on an SQLite ZOV.TPS in a folder.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "runtime/profile/profile.h"
#include "runtime/table/testing_engines.h"
#include "tests/faxentry/fixture.h"
#include "tests/pg/own_database.h"

namespace {

using namespace zov::faxtest;

// What a person sees and gets from the two procedures on one folder.
struct Outcome {
  std::vector<std::string> selection_rows, form_rows;
  int32_t selected = 0;
  std::map<int32_t, int32_t> counts;
  int form_result = 0;
  std::string fax_record, comment;
  bool operator==(const Outcome &) const = default;
};

Outcome runBoth(const fs::path &dir) {
  Outcome o;
  makeCoverSheets(dir, {{7, "Gamma", "", "C", 1, 1, 3}, {9, "Alpha", "ORDERS", "C", 1, 0}, {8, "Beta", "", "C", 0, 1}, {6, "Delta", "STOCK"}});
  Script sele;
  sele.steps = {[&](zov_ui *ui) {
    o.selection_rows = rows(ui, "?BROWSE");
    act(ui, "pick", "?BROWSE", "2");
    act(ui, "click", "?SELECT");
  }};
  {
    Driven d(sele);
    int32_t current = 7;
    o.selected = ZOV_COVERSELE(dir.c_str(), "ORDERS", &current, nullptr);
  }
  CLEAR(ZOV__FAX.record, ZOV__FAX.type, 0);
  std::memset(ZOV__FAX.memos[0]->text, ' ', ZOV__FAX.memos[0]->size);
  Script form;
  form.steps = {[&](zov_ui *ui) {
                  act(ui, "type", "?FAX:RECNAME", "Bo Ng");
                  act(ui, "type", "?FAX:RECFAX", "0044 20 1234");
                  o.form_rows = rows(ui, "?COVERSHEETLIST");
                  act(ui, "pick", "?COVERSHEETLIST", "3");
                },
                [&](zov_ui *ui) {
                  act(ui, "type", "?FAX:FAXCOMMENT", "Line one\r\nLine two");
                  act(ui, "click", "?OKBUTTON");
                }};
  {
    Driven d(form);
    o.form_result = ZOV_FAXFORM(dir.c_str(), "ORDERS");
  }
  o.fax_record.assign(reinterpret_cast<const char *>(ZOV__FAX.record), ZOV__FAX.record_size);
  o.comment.assign(ZOV__FAX.memos[0]->text, ZOV__FAX.memos[0]->size);
  Workstation ws(coverSheetTable(dir));
  ws.open();
  for (int32_t id : {6, 7, 8, 9}) o.counts[id] = ws.lockCount(id);
  ws.close();
  return o;
}

TEST(PgProcedures, FaxFormAndCoverSelectionOnAServerAsOnAFile) {
  const fs::path base = testFolder("pg");
  const fs::path local = base / "local", shared = base / "shared";
  fs::create_directories(local);
  fs::create_directories(shared);
  zov_set_cursor(0);
  const Outcome onFile = runBoth(local);
  EXPECT_TRUE(fs::exists(local / "ZOV.TPS"));

  // The second folder's data files on a database of this test's own.
  const std::string database = "zov_procedures_" + std::to_string(::getpid());
  ASSERT_NO_FATAL_FAILURE(zovtest::createOwnDatabase(database));
  zovtest::mapFolderToDatabase(shared, database, base / "profile.ini", false);
  const Outcome onServer = runBoth(shared);
  EXPECT_FALSE(fs::exists(shared / "ZOV.TPS"));
  unsetenv("ZOV_PROFILE");
  zovrt::dropProfileCache();

  EXPECT_EQ(onFile.selection_rows, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(onFile.selected, 8);
  EXPECT_EQ(onFile.form_result, 1);
  EXPECT_EQ(onServer.selection_rows, onFile.selection_rows);
  EXPECT_EQ(onServer.form_rows, onFile.form_rows);
  EXPECT_EQ(onServer.selected, onFile.selected);
  EXPECT_EQ(onServer.counts, onFile.counts);
  EXPECT_EQ(onServer.form_result, onFile.form_result);
  EXPECT_EQ(onServer.fax_record, onFile.fax_record);
  EXPECT_EQ(onServer.comment, onFile.comment);
}

}  // namespace
