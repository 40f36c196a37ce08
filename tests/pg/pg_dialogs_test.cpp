// The fax entry dialogs on a folder mapped to a server of the test's own, with the server stopped:
// before the call, and while the cover sheet selection shows its list. The dialogs behave as with
// an empty cover sheet file, their status line says what the driver said (one line, naming the
// server), and they leave that in ERRCODE and ERROR_TEXT for their caller.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/faxentry/fixture.h"
#include "tests/pg/private_server.h"

namespace {

using namespace zov::faxtest;
using zovrt::Field;

class PgDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.run("start")) << "cannot start a private PostgreSQL server in " << server_.dir();
    dir_ = testFolder("pg-dialogs");
    // The profile's path is new to the process, so the driver reads its [Databases] afresh.
    const fs::path profile = dir_ / "profile.ini";
    std::ofstream(profile) << "[Databases]\n" << (dir_ / "shared").string() << "=" << server_.uri() << "\n";
    setenv("ZOV_PROFILE", profile.c_str(), 1);
    makeCoverSheets(dir_ / "shared", {{7, "Gamma"}, {9, "Alpha"}, {8, "Beta"}});
    zov_set_cursor(0);
  }
  void TearDown() override { EXPECT_EQ(CVR_Open, 0); }

  std::string folder() const { return (dir_ / "shared").string(); }

  // The driver's sentence names the server the mapping sends the folder to.
  void expectNamesTheServer(const std::string &sentence) {
    EXPECT_NE(sentence.find(server_.uri()), std::string::npos) << sentence;
  }

  zovtest::PrivateServer server_;
  fs::path dir_;
};

TEST_F(PgDialogs, ServerStoppedBeforeTheCall) {
  ASSERT_TRUE(server_.run("halt"));

  // The fax form: no cover sheets to offer, the store's sentence in the status line, OK works.
  Field(ZOV__FAX, "FAX:CVRSHEET").setNumber(7);
  std::string status;
  int listed = -1;
  Script form;
  form.steps = {[&](zov_ui *ui) {
    status = str(ui, nullptr, "msg");
    listed = zov_ui_int(ui, "?COVERSHEETLIST", "rows");
    EXPECT_EQ(zov_ui_int(ui, "?INCLUDECVRSHEET", "enabled"), 0);
    act(ui, "click", "?OKBUTTON");
  }};
  unsigned char ok;
  {
    Driven d(form);
    ok = ZOV_FAXFORM(folder().c_str(), "");
  }
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(listed, 0);
  EXPECT_EQ(Field(ZOV__FAX, "FAX:CVRSHEET").number(), 0);
  expectNamesTheServer(status);
  EXPECT_NE(ERRCODE(), 0);
  EXPECT_EQ(status, asOneLine(ERROR_TEXT()));

  // The selection: no window, the negated code, the sentence left for the caller.
  Script none;
  int32_t current = 7;
  int32_t r;
  {
    Driven d(none);
    r = ZOV_COVERSELE(folder().c_str(), "", &current, nullptr);
  }
  EXPECT_TRUE(none.windows.empty());
  EXPECT_EQ(r, -ERRCODE());
  EXPECT_LT(r, -1);
  expectNamesTheServer(ERROR_TEXT());
}

// The server stops while the list is shown: Select says the file could not be read (not that the
// record is gone), the rebuilt list is empty with the driver's sentence below it, and No Cover
// still ends the call with 0.
TEST_F(PgDialogs, ServerStoppedWhileTheSelectionIsOpen) {
  std::vector<std::string> before, after;
  std::string message, status, statusBefore = "unread";
  Script s;
  s.steps = {
      [&](zov_ui *ui) {
        before = rows(ui, "?BROWSE");
        statusBefore = str(ui, nullptr, "msg");
        ASSERT_TRUE(server_.run("halt"));
        act(ui, "pick", "?BROWSE", "2");
        act(ui, "click", "?SELECT");
      },
      [&](zov_ui *ui) {
        EXPECT_EQ(zov_ui_window(ui), std::string("MESSAGE"));
        message = str(ui, "?TEXT", "text");
        act(ui, "click", "?OK");
      },
      [&](zov_ui *ui) {
        after = rows(ui, "?BROWSE");
        status = str(ui, nullptr, "msg");
        act(ui, "click", "?CLOSE");
      },
  };
  int32_t r;
  {
    Driven d(s);
    int32_t current = 7;
    r = ZOV_COVERSELE(folder().c_str(), "", &current, nullptr);
  }
  EXPECT_EQ(r, 0);
  EXPECT_EQ(before, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(statusBefore, "(null)") << "the status line spoke while the file answered";
  EXPECT_EQ(message, "\nThe cover sheet file could not be read.\n\nSelection list will rebuild.\nPlease select another cover sheet.\n");
  EXPECT_TRUE(after.empty());
  expectNamesTheServer(status);
  EXPECT_NE(ERRCODE(), 0);
  EXPECT_EQ(status, asOneLine(ERROR_TEXT()));

  // Back again: the next call lists the cover sheets, says nothing and leaves no error.
  ASSERT_TRUE(server_.run("resume"));
  std::string statusAgain = "unread";
  Script again;
  again.steps = {[&](zov_ui *ui) {
    after = rows(ui, "?BROWSE");
    statusAgain = str(ui, nullptr, "msg");
    act(ui, "click", "?CLOSE");
  }};
  {
    Driven d(again);
    r = ZOV_COVERSELE(folder().c_str(), "", nullptr, nullptr);
  }
  EXPECT_EQ(r, 0);
  EXPECT_EQ(after, before);
  EXPECT_EQ(statusAgain, "(null)");
  EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
}

}  // namespace
