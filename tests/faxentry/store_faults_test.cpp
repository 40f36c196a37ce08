// The fax entry dialogs on cover sheet files that cannot be opened (damaged, missing, a folder the
// profile maps to something that is not a server): each dialog behaves as without cover sheets, its
// status line shows the driver's own sentence for that open, and the call leaves the sentence in
// ERRCODE and ERROR_TEXT.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "tests/faxentry/fixture.h"
#include "tests/platform/profile.h"

namespace {

using namespace zov::faxtest;
using zovrt::Field;

struct Fault {
  const char *name;
  std::function<void(const fs::path &folder, zovtest::TestProfile &profile)> make;
};

const Fault kFaults[] = {
    {"a damaged data file",
     [](const fs::path &folder, zovtest::TestProfile &) {
       std::ofstream(folder / "ZOV.TPS", std::ios::binary) << std::string(8192, '\x5A');
     }},
    {"no data file", [](const fs::path &, zovtest::TestProfile &) {}},
    {"a refused [Databases] mapping",
     [](const fs::path &folder, zovtest::TestProfile &profile) {
       profile.write("[Databases]\n" + folder.generic_string() + "=host=fax-server dbname=zov\n");
     }},
};

class StoreFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = testFolder("store-faults");
    zov_set_cursor(0);
  }
  void TearDown() override {
    EXPECT_EQ(CVR_Open, 0);
    profile_.reset();
  }

  // A folder with the fault, under a profile of its own (read afresh); what the driver says when
  // the cover sheet table there is opened.
  std::string prepare(const Fault &f, int n) {
    const fs::path folder = base_ / std::to_string(n);
    fs::create_directories(folder);
    profile_.reset();  // the last one puts back what it found before the next one looks
    profile_ = std::make_unique<zovtest::TestProfile>(base_ / ("profile" + std::to_string(n)));
    f.make(folder, *profile_);
    folder_ = folder.string();
    Workstation ws(coverSheetTable(folder));
    FILE_SHARE(&ws.table(), ZOV_SHARE_READ_WRITE_DENY_NONE);
    EXPECT_NE(ERRCODE(), 0) << f.name << " opened";
    code_ = ERRCODE();
    return ERROR_TEXT();
  }

  fs::path base_;
  std::unique_ptr<zovtest::TestProfile> profile_;
  std::string folder_;
  int code_ = 0;
};

TEST_F(StoreFaults, FaxFormShowsTheDriversSentence) {
  int n = 0;
  for (const Fault &f : kFaults) {
    SCOPED_TRACE(f.name);
    const std::string said = prepare(f, n++);
    CLEAR(ZOV__FAX.record, ZOV__FAX.type, 0);
    Field(ZOV__FAX, "FAX:CVRSHEET").setNumber(3);
    std::string status, focus;
    int listed = -1, include = -1;
    Script s;
    s.steps = {[&](zov_ui *ui) {
      status = str(ui, nullptr, "msg");
      focus = str(ui, nullptr, "focus");
      listed = zov_ui_int(ui, "?COVERSHEETLIST", "rows");
      include = zov_ui_int(ui, "?INCLUDECVRSHEET", "enabled");
      act(ui, "click", "?OKBUTTON");
    }};
    unsigned char r;
    {
      Driven d(s);
      r = ZOV_FAXFORM(folder_.c_str(), "");
    }
    EXPECT_EQ(r, 1);
    EXPECT_EQ(listed, 0);
    EXPECT_EQ(include, 0);
    EXPECT_EQ(focus, "?FAX:FAXFROM");
    EXPECT_EQ(Field(ZOV__FAX, "FAX:CVRSHEET").number(), 0);
    EXPECT_EQ(status, asOneLine(said));
    EXPECT_EQ(ERRCODE(), code_);
    EXPECT_EQ(ERROR_TEXT(), said);
  }
}

TEST_F(StoreFaults, SelectionGivesTheCodeAndLeavesTheSentence) {
  int n = 0;
  for (const Fault &f : kFaults) {
    SCOPED_TRACE(f.name);
    const std::string said = prepare(f, n++);
    Script s;
    int32_t current = 4;
    int32_t r;
    {
      Driven d(s);
      r = ZOV_COVERSELE(folder_.c_str(), "", &current, nullptr);
    }
    EXPECT_EQ(r, -code_);
    EXPECT_TRUE(s.windows.empty());
    EXPECT_EQ(ERRCODE(), code_);
    EXPECT_EQ(ERROR_TEXT(), said);
  }
}

// A file that answers: the status line is the focused control's message, and the calls leave no
// error behind.
TEST_F(StoreFaults, NoWordWhileTheFileAnswers) {
  makeCoverSheets(base_, {{1, "Memo"}});
  std::string formStatus, selectionStatus;
  Script form;
  form.steps = {[&](zov_ui *ui) { formStatus = str(ui, nullptr, "msg"); }};
  {
    Driven d(form);
    ZOV_FAXFORM(base_.string().c_str(), "");
  }
  EXPECT_EQ(formStatus, "Your name or company name");
  EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  Script selection;
  selection.steps = {[&](zov_ui *ui) { selectionStatus = str(ui, nullptr, "msg"); }};
  {
    Driven d(selection);
    EXPECT_EQ(ZOV_COVERSELE(base_.string().c_str(), "", nullptr, nullptr), 0);
  }
  EXPECT_EQ(selectionStatus, "(null)");
  EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
}

}  // namespace
