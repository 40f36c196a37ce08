// ZOV_DLG2 through the automation interface: the channels offered by DLGMODE, the channel taken
// from RPTOPTIONS, at most one channel checked, the also-print rule, the option prefix of the
// description, and RPTOPTIONS on OK.
#include <string>
#include <vector>

#include "tests/destination/fixture.h"

namespace desttest {
namespace {

using Dlg2Test = DialogTest;

// What the lower section shows at one moment.
struct Lower {
  int height = -1;
  bool options = false, fax = false, email = false, html = false, alsoEnabled = false;
  int faxValue = -1, emailValue = -1, htmlValue = -1, alsoValue = -1;
  std::string desc;

  static Lower of(Ui &ui) {
    Lower l;
    l.height = ui.num(nullptr, "h");
    l.options = ui.visible("?OPSTRING");
    l.fax = ui.visible("?FAXCHECK") && ui.visible("?IMAGE3");
    l.email = ui.visible("?EMAILCHECK") && ui.visible("?IMAGE4");
    l.html = ui.visible("?HTMLCHECK") && ui.visible("?IMAGE5");
    l.alsoEnabled = ui.enabled("?ALSOPRINTCHECK");
    l.faxValue = ui.value("?FAXCHECK");
    l.emailValue = ui.value("?EMAILCHECK");
    l.htmlValue = ui.value("?HTMLCHECK");
    l.alsoValue = ui.value("?ALSOPRINTCHECK");
    l.desc = ui.desc();
    return l;
  }
  // The values of fax, e-mail and HTML, then "/" and the also-print value: "100/1".
  std::string values() const {
    return std::to_string(faxValue) + std::to_string(emailValue) + std::to_string(htmlValue) + "/" +
           std::to_string(alsoValue);
  }
};

TEST_F(Dlg2Test, ModeAndIncomingOptionsGiveTheOpeningState) {
  setPrinter(printer("Office Laser", 2));
  struct Case {
    unsigned char mode, options;
    int height;
    bool opstring, fax, email, html, alsoEnabled;
    const char *values;
    const char *token;
    unsigned char answer;  // RPTOPTIONS after OK without touching anything
  } cases[] = {
      {0, 15, 84, false, false, false, false, false, "000/0", "", 0},
      {8, 15, 84, false, false, false, false, false, "000/0", "", 0},
      {7, 2, 120, true, true, true, true, true, "010/0", "<EMAIL> ", 2},
      {7, 3, 120, true, true, true, true, true, "100/0", "<FAX> ", 1},
      {7, 6, 120, true, true, true, true, true, "010/0", "<EMAIL> ", 2},
      {7, 4, 120, true, true, true, true, true, "001/0", "<HTML> ", 4},
      {7, 12, 120, true, true, true, true, true, "001/1", "<PRINT/HTML> ", 12},
      {6, 1, 120, true, false, true, true, false, "000/0", "", 0},
      {6, 3, 120, true, false, true, true, true, "010/0", "<EMAIL> ", 2},
      {1, 9, 120, true, true, false, false, true, "100/1", "<PRINT/FAX> ", 9},
      {1, 8, 120, true, true, false, false, false, "000/1", "", 0},
      {15, 10, 120, true, true, true, true, true, "010/1", "<PRINT/EMAIL> ", 10},
      {16, 15, 120, true, false, false, false, false, "000/1", "", 0},
      {255, 255, 120, true, true, true, true, true, "100/1", "<PRINT/FAX> ", 9},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.options));
    Lower l;
    EXPECT_EQ(run(ZOV_DLG2,
                  {[&](Ui &ui) {
                    l = Lower::of(ui);
                    ui.click("?OKBUTTON");
                  }},
                  0, c.mode, c.options),
              1);
    EXPECT_EQ(l.height, c.height);
    EXPECT_EQ(l.options, c.opstring);
    EXPECT_EQ(l.fax, c.fax);
    EXPECT_EQ(l.email, c.email);
    EXPECT_EQ(l.html, c.html);
    EXPECT_EQ(l.alsoEnabled, c.alsoEnabled);
    EXPECT_EQ(l.values(), c.values);
    const std::string printerText = (c.mode & 8) ? "Office Laser\r\n2 Copies\r\n" : "2 Copies\r\n";
    EXPECT_EQ(l.desc, c.token + printerText);
    EXPECT_EQ(options_, c.answer);
  }
}

// Clicks in the lower section, one per wait; after each, the state the user sees.
TEST_F(Dlg2Test, ChannelsAndAlsoPrint) {
  struct Step {
    const char *click;
    const char *values;  // after the click has been handled
    bool alsoEnabled;
    const char *token;
  };
  struct Case {
    const char *what;
    unsigned char mode, options;
    std::vector<Step> steps;
    unsigned char answer;
  } cases[] = {
      {"fax then e-mail", 7, 0,
       {{"?FAXCHECK", "100/0", true, "<FAX> "}, {"?EMAILCHECK", "010/0", true, "<EMAIL> "}}, 2},
      {"also print turns the token", 7, 1,
       {{"?ALSOPRINTCHECK", "100/1", true, "<PRINT/FAX> "}, {"?ALSOPRINTCHECK", "100/0", true, "<FAX> "}}, 1},
      {"unchecking the channel clears also print", 1, 9, {{"?FAXCHECK", "000/0", false, ""}}, 0},
      {"also print kept until a channel is checked", 1, 8, {{"?FAXCHECK", "100/1", true, "<PRINT/FAX> "}}, 9},
      {"html then fax", 7, 0, {{"?HTMLCHECK", "001/0", true, "<HTML> "}, {"?FAXCHECK", "100/0", true, "<FAX> "}},
       1},
      {"e-mail with also print, then html", 6, 10, {{"?HTMLCHECK", "001/1", true, "<PRINT/HTML> "}}, 12},
      {"check, uncheck, check", 2, 0,
       {{"?EMAILCHECK", "010/0", true, "<EMAIL> "},
        {"?EMAILCHECK", "000/0", false, ""},
        {"?EMAILCHECK", "010/0", true, "<EMAIL> "}},
       2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each wait after the first looks at the window before it acts.
    std::vector<Lower> seen;
    std::vector<std::string> focus;
    std::vector<Wait> waits;
    for (size_t i = 0; i <= c.steps.size(); ++i)
      waits.push_back([&, i](Ui &ui) {
        if (i > 0) {
          seen.push_back(Lower::of(ui));
          focus.push_back(ui.str(nullptr, "focus"));
        }
        if (i < c.steps.size()) {
          EXPECT_EQ(ui.click(c.steps[i].click), 0) << c.steps[i].click;
        } else {
          ui.click("?OKBUTTON");
        }
      });
    EXPECT_EQ(run(ZOV_DLG2, waits, 0, c.mode, c.options), 1);
    ASSERT_EQ(seen.size(), c.steps.size());
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(seen[i].values(), c.steps[i].values);
      EXPECT_EQ(seen[i].alsoEnabled, c.steps[i].alsoEnabled);
      // One copy, no file: the printer text is empty, and the shown text loses the token's blank.
      std::string token = c.steps[i].token;
      if (!token.empty()) token.pop_back();
      EXPECT_EQ(seen[i].desc, token);
      EXPECT_EQ(focus[i], "?RPTDEST");
    }
    EXPECT_EQ(options_, c.answer);
  }
}

TEST_F(Dlg2Test, AlsoPrintCannotBeCheckedWithoutAChannel) {
  int act = 0;
  run(ZOV_DLG2, {[&](Ui &ui) {
        act = ui.click("?ALSOPRINTCHECK");
        ui.click("?OKBUTTON");
      }},
      0, 7, 0);
  EXPECT_EQ(act, -2);
  EXPECT_EQ(options_, 0);
}

TEST_F(Dlg2Test, ChannelsNotOfferedCannotBeChecked) {
  int fax = 0, email = 0;
  run(ZOV_DLG2, {[&](Ui &ui) {
        fax = ui.click("?FAXCHECK");
        email = ui.click("?EMAILCHECK");
        ui.click("?OKBUTTON");
      }},
      0, 4, 0);
  EXPECT_EQ(fax, -2);
  EXPECT_EQ(email, -2);
  EXPECT_EQ(options_, 0);
}

TEST_F(Dlg2Test, AnotherPrinterKeepsTheToken) {
  setPrinter(printer("Office Laser", 3));
  std::string before, after;
  run(ZOV_DLG2,
      {[&](Ui &ui) {
         before = ui.desc();
         ui.pick("?LIST1", 1);
       },
       [&](Ui &ui) {
         after = ui.desc();
         ui.click("?OKBUTTON");
       }},
      0, 7, 9);
  EXPECT_EQ(before, "<PRINT/FAX> 3 Copies\r\n");
  EXPECT_EQ(after, "<PRINT/FAX>");  // one copy now: the printer text is empty
  EXPECT_EQ(options_, 9);

  // With the list hidden, through "Printer Setup".
  run(ZOV_DLG2,
      {[&](Ui &ui) {
         before = ui.desc();
         ui.click("?SELECTPRINTER:2");
       },
       [&](Ui &ui) {
         ASSERT_EQ(ui.window(), "PRINTERDIALOG");
         int rows = ui.num("?PRINTERLIST", "rows");
         for (int row = 1; row <= rows; ++row)
           if (ui.str("?PRINTERLIST", ("row:" + std::to_string(row)).c_str()).rfind("Plotter", 0) == 0)
             ui.pick("?PRINTERLIST", row);
         ui.act("type", "?COPIES", "2");
         ui.click("?OK");
       },
       [&](Ui &ui) {
         after = ui.desc();
         ui.click("?OKBUTTON");
       }},
      0, 10, 2);
  EXPECT_EQ(before, "<EMAIL> Accounts Jet\r\n");
  EXPECT_EQ(after, "<EMAIL> Plotter\r\n2 Copies\r\n");
  EXPECT_EQ(options_, 2);
}

// A channel or also-print click puts the token in front of the kept printer text: the printer is
// not read again (a change made behind the dialog's back shows only after a printer choice).
TEST_F(Dlg2Test, TokenChangeKeepsThePrinterText) {
  setPrinter(printer("Office Laser", 2));
  std::string afterFax, afterAlso;
  run(ZOV_DLG2,
      {[&](Ui &ui) {
         setPrinter(printer("Plotter", 5));
         ui.click("?FAXCHECK");
       },
       [&](Ui &ui) {
         afterFax = ui.desc();
         ui.click("?ALSOPRINTCHECK");
       },
       [&](Ui &ui) { afterAlso = ui.desc(); }},
      0, 7, 0);
  EXPECT_EQ(afterFax, "<FAX> 2 Copies\r\n");
  EXPECT_EQ(afterAlso, "<PRINT/FAX> 2 Copies\r\n");
}

TEST_F(Dlg2Test, TokenAndLongPrinterTextAreCutAt200) {
  setPrinter(printer("Office Laser", 1, true, std::string(250, 'Z')));
  std::string desc;
  run(ZOV_DLG2, {[&](Ui &ui) { desc = ui.desc(); }}, 0, 1, 9);
  EXPECT_EQ(desc, ("<PRINT/FAX> <TO>" + std::string(250, 'z')).substr(0, 200));
}

}  // namespace
}  // namespace desttest
