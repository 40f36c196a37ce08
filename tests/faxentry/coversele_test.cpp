// ZOV_COVERSELE end to end: real cover sheet tables made with the table driver, the selection
// answered through the automation interface, lock counts read back through another workstation.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "tests/faxentry/fixture.h"
#include "tests/faxentry/lock_holder.h"

namespace {

using namespace zov::faxtest;

const char *const kNotFound = "\nRecord not found.\n\nSelection list will rebuild.\nPlease select another cover sheet.\n";

class CoverSele : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testFolder("coversele");
    // In description order: Alpha 9, Beta 8, Gamma 7, Delta (STOCK) 6.
    makeCoverSheets(dir_, {{7, "Gamma", "", "C", 0, 0, 3}, {9, "Alpha", "ORDERS"}, {8, "Beta"}, {6, "Delta", "STOCK"}});
    ws_.emplace(coverSheetTable(dir_));
    ws_->open();
    zov_set_cursor(0);
  }
  void TearDown() override { EXPECT_EQ(CVR_Open, 0); }

  // Runs the selection with the optional parameters given or omitted.
  int32_t run(std::vector<Step> steps, std::optional<int32_t> current, std::optional<unsigned char> pickonly,
              const char *application = "ORDERS") {
    script_ = Script{};
    script_.steps = std::move(steps);
    Driven d(script_);
    int32_t cur = current.value_or(0);
    unsigned char pick = pickonly.value_or(0);
    int32_t r = ZOV_COVERSELE(dir_.string().c_str(), application, current ? &cur : nullptr, pickonly ? &pick : nullptr);
    EXPECT_EQ(zov_cursor(), 0);
    return r;
  }
  // The lock counts of the cover sheets still in the table.
  std::map<int32_t, int32_t> counts() {
    std::map<int32_t, int32_t> m;
    for (int32_t id : {6, 7, 8, 9})
      if (ws_->fetch(id)) m[id] = ws_->lockCount(id);
    return m;
  }

  fs::path dir_;
  std::optional<Workstation> ws_;
  Script script_;
};

TEST_F(CoverSele, WindowAndList) {
  run({[](zov_ui *ui) {
        EXPECT_EQ(zov_ui_window(ui), std::string("P7$CVRSELEWINDOW"));
        EXPECT_EQ(str(ui, nullptr, "text"), "Cover Sheet Selection");
        EXPECT_EQ(rows(ui, "?BROWSE"), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
        EXPECT_EQ(zov_ui_int(ui, "?BROWSE", "value"), 1);
        EXPECT_EQ(zov_ui_int(ui, "?CANCEL", "visible"), 0);
        EXPECT_EQ(zov_cursor(), 0);
      }},
      std::nullopt, std::nullopt);
}

// Which row is selected at open and whether Cancel is offered, by the optional parameters.
TEST_F(CoverSele, ModesAtOpen) {
  struct Case {
    std::optional<int32_t> current;
    std::optional<unsigned char> pickonly;
    int row;
    int cancel;  // visible and enabled
  };
  const Case cases[] = {
      {7, std::nullopt, 3, 1},  {8, std::nullopt, 2, 1}, {0, std::nullopt, 1, 1}, {42, std::nullopt, 1, 1},
      {7, 0, 3, 0},             {7, 1, 1, 0},            {std::nullopt, std::nullopt, 1, 0},
      {std::nullopt, 0, 1, 0},  {6, std::nullopt, 1, 1},  // 6 is of another application
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.current.value_or(-99)) + " / " + std::to_string(c.pickonly.value_or(99)));
    EXPECT_EQ(run({[&](zov_ui *ui) {
                    EXPECT_EQ(zov_ui_int(ui, "?BROWSE", "value"), c.row);
                    EXPECT_EQ(zov_ui_int(ui, "?CANCEL", "visible"), c.cancel);
                    EXPECT_EQ(zov_ui_int(ui, "?CANCEL", "enabled"), c.cancel);
                    act(ui, "click", "?CLOSE");
                  }},
                  c.current, c.pickonly),
              0);
  }
  EXPECT_EQ(counts(), (std::map<int32_t, int32_t>{{6, 0}, {7, 3}, {8, 0}, {9, 0}}));
}

// Every way out and its result, with the lock counts it leaves.
TEST_F(CoverSele, Results) {
  using Counts = std::map<int32_t, int32_t>;
  struct Case {
    const char *name;
    std::optional<int32_t> current;
    std::optional<unsigned char> pickonly;
    std::vector<Step> steps;
    int32_t result;
    Counts counts;  // Delta 6, Gamma 7, Beta 8, Alpha 9
  };
  auto pickAndSelect = [](const char *row) {
    return Step([row](zov_ui *ui) {
      act(ui, "pick", "?BROWSE", row);
      act(ui, "click", "?SELECT");
    });
  };
  auto dblclick = [](const char *row) { return Step([row](zov_ui *ui) { act(ui, "dblclick", "?BROWSE", row); }); };
  auto key = [](const char *k) { return Step([k](zov_ui *ui) { act(ui, "key", nullptr, k); }); };
  auto click = [](const char *use) { return Step([use](zov_ui *ui) { act(ui, "click", use); }); };
  const Counts start{{6, 0}, {7, 3}, {8, 0}, {9, 0}};
  const Case cases[] = {
      {"lock: 7 to Alpha", 7, std::nullopt, {pickAndSelect("1")}, 9, {{6, 0}, {7, 2}, {8, 0}, {9, 1}}},
      {"lock: double click", 7, std::nullopt, {dblclick("2")}, 8, {{6, 0}, {7, 2}, {8, 1}, {9, 0}}},
      {"lock: Enter on the highlighted row", 7, std::nullopt, {key("Enter")}, 7, start},
      {"lock: same sheet", 7, std::nullopt, {pickAndSelect("3")}, 7, start},
      {"lock: from none", 0, std::nullopt, {pickAndSelect("2")}, 8, {{6, 0}, {7, 3}, {8, 1}, {9, 0}}},
      {"lock: from a count of 0", 8, std::nullopt, {pickAndSelect("1")}, 9, {{6, 0}, {7, 3}, {8, 0}, {9, 1}}},
      {"lock: from a removed sheet", 42, std::nullopt, {pickAndSelect("1")}, 9, {{6, 0}, {7, 3}, {8, 0}, {9, 1}}},
      {"lock: Cancel", 7, std::nullopt, {click("?CANCEL")}, 7, start},
      {"lock: Escape", 7, std::nullopt, {key("Escape")}, 7, start},
      {"lock: Cancel from none", 0, std::nullopt, {click("?CANCEL")}, -1, start},
      {"lock: No Cover", 7, std::nullopt, {click("?CLOSE")}, 0, start},
      {"lock: closed", 7, std::nullopt, {Step([](zov_ui *ui) { act(ui, "close", nullptr); })}, 0, start},
      {"lock: no action", 7, std::nullopt, {}, 0, start},
      {"pick only 0", 7, 0, {pickAndSelect("1")}, 9, start},
      {"pick only 1", 7, 1, {pickAndSelect("2")}, 8, start},
      {"plain", std::nullopt, std::nullopt, {dblclick("3")}, 7, start},
      {"plain: Enter", std::nullopt, std::nullopt, {key("Enter")}, 9, start},
      // Without Cancel, Escape does nothing; the next wait closes the window.
      {"plain: Escape",
       std::nullopt,
       std::nullopt,
       {Step([](zov_ui *ui) { EXPECT_EQ(zov_ui_act(ui, "key", nullptr, "Escape"), -2); })},
       0,
       start},
      {"plain: Cancel hidden",
       std::nullopt,
       std::nullopt,
       {Step([](zov_ui *ui) { EXPECT_EQ(zov_ui_act(ui, "click", "?CANCEL", nullptr), -2); })},
       0,
       start},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    for (auto [id, n] : start) ws_->setLockCount(id, n);
    EXPECT_EQ(run(c.steps, c.current, c.pickonly), c.result);
    EXPECT_EQ(counts(), c.counts);
  }
}

// A caller that has a transaction active on the data file when it calls the selection: the counts
// move inside that transaction and stand or fall with it.
TEST_F(CoverSele, LockCountInsideTheCallersTransaction) {
  using Counts = std::map<int32_t, int32_t>;
  auto select = [](zov_ui *ui) {
    act(ui, "pick", "?BROWSE", "1");  // Alpha 9
    act(ui, "click", "?SELECT");
  };
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "committed" : "rolled back");
    FILE_BEGIN(&ws_->table());
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    EXPECT_EQ(run({select}, 7, std::nullopt), 9);
    if (commit) FILE_COMMIT(&ws_->table());
    else FILE_ROLLBACK(&ws_->table());
    EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    const Counts want = commit ? Counts{{6, 0}, {7, 2}, {8, 0}, {9, 1}} : Counts{{6, 0}, {7, 3}, {8, 0}, {9, 0}};
    EXPECT_EQ(counts(), want);
    for (auto [id, n] : Counts{{6, 0}, {7, 3}, {8, 0}, {9, 0}}) ws_->setLockCount(id, n);
  }
}

// A count at the largest LONG is not raised past it (it would turn negative); the old sheet's
// count is still taken down.
TEST_F(CoverSele, LockCountAtItsLargestValue) {
  ws_->setLockCount(9, INT32_MAX);
  EXPECT_EQ(run({[](zov_ui *ui) { act(ui, "dblclick", "?BROWSE", "1"); }}, 7, std::nullopt), 9);
  EXPECT_EQ(counts(), (std::map<int32_t, int32_t>{{6, 0}, {7, 2}, {8, 0}, {9, INT32_MAX}}));
}

// Another workstation holds the data file's write lock longer than the move keeps asking for it:
// no count changes, the message names the move that was not recorded, and the choice stands.
TEST_F(CoverSele, WriteLockHeldTooLongTellsTheUser) {
  WriteLockHolder holder(dir_);
  std::string message, caption;
  const int32_t r = run({[](zov_ui *ui) { act(ui, "dblclick", "?BROWSE", "1"); },  // Alpha 9
                         [&](zov_ui *ui) {
                           EXPECT_EQ(zov_ui_window(ui), std::string("MESSAGE"));
                           message = str(ui, "?TEXT", "text");
                           caption = str(ui, nullptr, "text");
                           holder.release();
                           act(ui, "click", "?OK");
                         }},
                        7, std::nullopt);
  EXPECT_EQ(r, 9);
  EXPECT_EQ(message,
            "\nThe move of a lock count from cover sheet \"Gamma\" to \"Alpha\" was not recorded.\n\n"
            "The cover sheet file stayed locked by another workstation.\n\"Alpha\" is chosen all the same.\n");
  EXPECT_EQ(caption, "Error");
  EXPECT_EQ(script_.windows, (std::vector<std::string>{"P7$CVRSELEWINDOW", "MESSAGE"}));
  EXPECT_EQ(counts(), (std::map<int32_t, int32_t>{{6, 0}, {7, 3}, {8, 0}, {9, 0}}));
}

// The write lock held a little longer than one attempt of the table driver waits (10 s): the move
// asks again, gets the lock once the other workstation lets it go, and records the count without
// a word to the user.
TEST_F(CoverSele, WriteLockReleasedWhileTheMoveAsksAgain) {
  WriteLockHolder holder(dir_, 12000);
  EXPECT_EQ(run({[](zov_ui *ui) { act(ui, "dblclick", "?BROWSE", "1"); }}, 0, std::nullopt), 9);
  EXPECT_EQ(script_.windows, (std::vector<std::string>{"P7$CVRSELEWINDOW"}));
  holder.release();
  EXPECT_EQ(counts(), (std::map<int32_t, int32_t>{{6, 0}, {7, 3}, {8, 0}, {9, 1}}));
}

// No cover sheet for the application: the window opens and closes at once with 0.
TEST_F(CoverSele, NoCoverSheetForTheApplication) {
  ws_->remove(8);
  ws_->remove(7);  // left: Alpha (ORDERS), Delta (STOCK)
  const char *applications[] = {"PAYROLL", "orders", "NOBODY's \"app\" \\! DROP TABLE ZOV_CVRHDR; --"};
  for (const char *application : applications) {
    SCOPED_TRACE(application);
    EXPECT_EQ(run({}, 9, std::nullopt, application), 0);
    EXPECT_TRUE(script_.windows.empty()) << "the window waited for the user";
  }
  EXPECT_EQ(counts(), (std::map<int32_t, int32_t>{{6, 0}, {9, 0}}));
}

TEST_F(CoverSele, EmptyAndOtherTypesOnlyTables) {
  const std::vector<std::vector<Sheet>> tables = {{}, {{1, "Alpha", "", "A"}, {2, "Zulu", "", "D"}}};
  int n = 0;
  for (const auto &sheets : tables) {
    fs::path folder = dir_ / std::to_string(n++);
    makeCoverSheets(folder, sheets);
    Script s;
    Driven d(s);
    int32_t cur = 1;
    EXPECT_EQ(ZOV_COVERSELE(folder.string().c_str(), "", &cur, nullptr), 0);
    EXPECT_TRUE(s.windows.empty());
    Workstation other(coverSheetTable(folder));
    other.open();
    if (!sheets.empty()) {
      EXPECT_EQ(other.lockCount(1), 0);
    }
  }
}

// The chosen cover sheet removed by another workstation: the message, the list rebuilt without
// it, row 1 selected; a valid row then ends the dialog.
TEST_F(CoverSele, RemovedSheetRebuildsTheList) {
  std::string message, caption;
  std::vector<std::string> rebuilt;
  int rowAfter = 0;
  int32_t r = run(
      {
          [&](zov_ui *ui) {
            ws_->remove(8);
            act(ui, "pick", "?BROWSE", "2");  // Beta, now gone
            act(ui, "click", "?SELECT");
          },
          [&](zov_ui *ui) {
            EXPECT_EQ(zov_ui_window(ui), std::string("MESSAGE"));
            message = str(ui, "?TEXT", "text");
            caption = str(ui, nullptr, "text");
            act(ui, "click", "?OK");
          },
          [&](zov_ui *ui) {
            rebuilt = rows(ui, "?BROWSE");
            rowAfter = zov_ui_int(ui, "?BROWSE", "value");
            act(ui, "pick", "?BROWSE", "2");
            act(ui, "click", "?SELECT");
          },
      },
      7, std::nullopt);
  EXPECT_EQ(message, kNotFound);
  EXPECT_EQ(caption, "Error");
  EXPECT_EQ(rebuilt, (std::vector<std::string>{"Alpha", "Gamma"}));
  EXPECT_EQ(rowAfter, 1);
  EXPECT_EQ(r, 7);
  EXPECT_EQ(ws_->lockCount(7), 3);
}

// After a rebuild that leaves the list empty, Select shows the message again; No Cover gives 0.
TEST_F(CoverSele, RebuiltEmptyList) {
  int messages = 0;
  int rowsLeft = -1;
  auto ok = [&](zov_ui *ui) {
    EXPECT_EQ(zov_ui_window(ui), std::string("MESSAGE"));
    ++messages;
    act(ui, "click", "?OK");
  };
  int32_t r = run(
      {
          [&](zov_ui *ui) {
            for (int32_t id : {7, 8, 9}) ws_->remove(id);
            act(ui, "click", "?SELECT");
          },
          ok,
          [&](zov_ui *ui) {
            rowsLeft = zov_ui_int(ui, "?BROWSE", "rows");
            act(ui, "click", "?SELECT");
          },
          ok,
          [&](zov_ui *ui) { act(ui, "click", "?CLOSE"); },
      },
      7, std::nullopt);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(messages, 2);
  EXPECT_EQ(rowsLeft, 0);
}

// The table cannot be opened: no window, the negated error code, nothing counted or created.
TEST_F(CoverSele, BadFolders) {
  { std::ofstream(dir_ / "plainfile") << "x"; }
  const std::string base = dir_.string();
  const std::string folders[] = {
      base + "/missing",
      base + "/plainfile",
      base + "/" + std::string(200 - base.size() - 1, 'z'),
      base + "/q\"u'o`te",
      base + "\\!ZOV_CVRHDR",
      base + "/x'; DROP TABLE ZOV_CVRHDR; --",
  };
  const auto before = snapshot(dir_);
  for (const std::string &folder : folders) {
    SCOPED_TRACE(folder);
    Script s;
    Driven d(s);
    int32_t cur = 7;
    EXPECT_LT(ZOV_COVERSELE(folder.c_str(), "ORDERS", &cur, nullptr), -1);
    EXPECT_TRUE(s.windows.empty());
    EXPECT_EQ(CVR_Open, 0);
  }
  EXPECT_EQ(ZOV_COVERSELE((base + "/missing").c_str(), "", nullptr, nullptr), -ZOV_ENOFILE);
  EXPECT_EQ(snapshot(dir_), before);
  EXPECT_EQ(counts(), (std::map<int32_t, int32_t>{{6, 0}, {7, 3}, {8, 0}, {9, 0}}));
}

// The table held by another user of the process: the selection counts itself on top and leaves
// the table open for that user.
TEST_F(CoverSele, TableHeldByAnotherUser) {
  holdCoverSheets(dir_);
  CVR_Open = 2;
  int seen = 0;
  EXPECT_EQ(run({[&](zov_ui *ui) {
                  seen = CVR_Open;
                  act(ui, "dblclick", "?BROWSE", "1");
                }},
                7, std::nullopt),
            9);
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(CVR_Open, 2);
  EXPECT_EQ(FILE_RECORDS(&ZOV__CSH), 4);
  CVR_Open = 0;
  FILE_CLOSE(&ZOV__CSH);
  EXPECT_EQ(counts().at(9), 1);
}

TEST_F(CoverSele, ManyCoverSheets) {
  fs::path folder = dir_ / "many";
  std::vector<Sheet> sheets;
  for (int i = 1; i <= 5000; ++i) {
    char desc[31];
    std::snprintf(desc, sizeof desc, "Sheet %05d", i);
    sheets.push_back({i, desc, i % 2 ? "" : "OTHER"});
  }
  makeCoverSheets(folder, sheets);
  Script s;
  int listed = 0, row = 0;
  s.steps = {[&](zov_ui *ui) {
    listed = zov_ui_int(ui, "?BROWSE", "rows");
    row = zov_ui_int(ui, "?BROWSE", "value");
    act(ui, "dblclick", "?BROWSE", "2500");
  }};
  Driven d(s);
  int32_t cur = 4999;
  EXPECT_EQ(ZOV_COVERSELE(folder.string().c_str(), "ORDERS", &cur, nullptr), 4999);
  EXPECT_EQ(listed, 2500);
  EXPECT_EQ(row, 2500);
}

}  // namespace
