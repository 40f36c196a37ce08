// ZOV_DLG1 through the automation interface: the mode step, the processing toggle with its
// pictures, ?ALSOPRINTCHECK, and RPTOPTIONS on OK.
#include <string>
#include <vector>

#include "tests/destination/fixture.h"

namespace desttest {
namespace {

using Dlg1Test = DialogTest;

// What the lower section shows at one moment.
struct Lower {
  // The numbers start at -1, which no test here expects, so a snapshot that was never taken fails
  // the comparisons instead of passing as a real reading.
  int height = -1;
  bool toggleEnabled = false, checkEnabled = false, emailVisible = false;
  int onoffX = -1, check = -1;
  std::string fax, email, onoff;

  // Reads everything in one go from inside a step, while the dialog is up; the copy is then
  // compared after run has returned. A null control name asks for a property of the window itself.
  static Lower of(Ui &ui) {
    Lower l;
    l.height = ui.num(nullptr, "h");
    l.toggleEnabled = ui.enabled("?PROCESSTOGGLE");
    l.checkEnabled = ui.enabled("?ALSOPRINTCHECK");
    l.emailVisible = ui.visible("?EMAILIMAGE");
    l.onoffX = ui.num("?ONOFF", "x");
    l.check = ui.value("?ALSOPRINTCHECK");
    l.fax = ui.str("?FAXIMAGE");
    l.email = ui.str("?EMAILIMAGE");
    l.onoff = ui.str("?ONOFF");
    return l;
  }
};

// Each mode gets a fresh run with 9 as the incoming options, so a box checked from them would show
// up as a nonzero check.
TEST_F(Dlg1Test, ModeSelectsTheLowerSection) {
  // In the expected rows 1 and 2 count as whole values, not as bits: 3 and 17 give the same as 0.
  // The 8 does combine: 9 is 1 without the list, 10 is 2 without the list, and 255 only loses the
  // list.
  struct Case {
    unsigned char mode;
    int height;
    bool offered, email, list;
    unsigned char options;  // after OK without touching anything
  } cases[] = {
      {0, 120, true, true, true, 1},   {1, 84, false, true, true, 0},   {2, 120, true, false, true, 1},
      {3, 120, true, true, true, 1},   {4, 120, true, true, true, 1},   {8, 120, true, true, false, 1},
      {9, 84, false, true, false, 0},  {10, 120, true, false, false, 1}, {17, 120, true, true, true, 1},
      {255, 120, true, true, false, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.mode));
    Lower l;
    bool list = false;
    EXPECT_EQ(run(ZOV_DLG1,
                  {[&](Ui &ui) {
                    l = Lower::of(ui);
                    list = ui.visible("?LIST1");
                    ui.click("?OKBUTTON");
                  }},
                  0, c.mode, 9),
              1);
    EXPECT_EQ(l.height, c.height);
    EXPECT_EQ(l.toggleEnabled, c.offered);
    EXPECT_EQ(l.checkEnabled, c.offered);
    EXPECT_EQ(l.emailVisible, c.email);
    // Without the e-mail picture the plate stands 10 further left, closing the gap.
    EXPECT_EQ(l.onoffX, c.email ? 51 : 41);
    EXPECT_EQ(l.check, 0);  // whatever RPTOPTIONS held
    // Until the first toggle the name has no leading tilde; the pictures set by switching carry
    // one, as the toggle tests below expect.
    EXPECT_EQ(l.onoff, "ON.ICO");
    EXPECT_EQ(list, c.list);
    EXPECT_EQ(options_, c.options);
  }
}

TEST_F(Dlg1Test, NotOfferedCannotBeSwitchedOrChecked) {
  // Zero is what a click that works returns, so both values must be overwritten with -2, the
  // answer of a disabled control.
  int toggle = 0, check = 0;
  run(ZOV_DLG1,
      {[&](Ui &ui) {
        toggle = ui.click("?PROCESSTOGGLE");
        check = ui.click("?ALSOPRINTCHECK");
        ui.click("?OKBUTTON");
      }},
      0, 1);
  EXPECT_EQ(toggle, -2);
  EXPECT_EQ(check, -2);
  EXPECT_EQ(options_, 0);
}

// Switches off and on again in separate steps, each snapshot being taken in the step after the
// click that it shows.
TEST_F(Dlg1Test, ToggleSwitchesPicturesAndTheCheckBox) {
  Lower off, on;
  int checkWhileOff = 0;
  std::string focus;
  run(ZOV_DLG1, {
                    [&](Ui &ui) { ui.click("?PROCESSTOGGLE"); },
                    [&](Ui &ui) {
                      off = Lower::of(ui);
                      focus = ui.str(nullptr, "focus");
                      checkWhileOff = ui.click("?ALSOPRINTCHECK");
                      ui.click("?PROCESSTOGGLE");
                    },
                    [&](Ui &ui) {
                      on = Lower::of(ui);
                      ui.click("?CANCELBUTTON");
                    },
                });
  EXPECT_EQ(off.fax, "~PRNFAX0.ICO");
  EXPECT_EQ(off.email, "~PRNMAIL0.ICO");
  EXPECT_EQ(off.onoff, "~OFF.ICO");
  EXPECT_FALSE(off.checkEnabled);
  EXPECT_EQ(checkWhileOff, -2);
  EXPECT_EQ(focus, "?RPTDEST");
  EXPECT_EQ(on.fax, "~PRN_FAX.ICO");
  EXPECT_EQ(on.email, "~PRN_MAIL.ICO");
  EXPECT_EQ(on.onoff, "~ON.ICO");
  EXPECT_TRUE(on.checkEnabled);
  EXPECT_EQ(on.check, 0);
  // No OK in this file yields 77, so finding it proves that Cancel stored nothing.
  EXPECT_EQ(options_, 77);  // cancelled
}

// Mode 10 is 8 + 2: the toggle is offered, but there is no e-mail picture.
TEST_F(Dlg1Test, WithoutEmailTheToggleStillSwitchesFaxAndPlate) {
  Lower off;
  run(ZOV_DLG1, {[&](Ui &ui) { ui.click("?PROCESSTOGGLE"); },
                 [&](Ui &ui) {
                   off = Lower::of(ui);
                   ui.click("?OKBUTTON");
                 }},
      0, 10);
  EXPECT_FALSE(off.emailVisible);
  EXPECT_EQ(off.onoffX, 41);
  EXPECT_EQ(off.fax, "~PRNFAX0.ICO");
  EXPECT_EQ(off.onoff, "~OFF.ICO");
  EXPECT_EQ(options_, 0);
}

// Each sequence of lower-section clicks, then OK.
TEST_F(Dlg1Test, OptionsOnOk) {
  // The result is 1 for processing on, plus 8 for the check box, hence 9 for both. Switching off
  // clears the box and switching on does not restore it, so "also print, off, on" ends at 1.
  struct Case {
    const char *what;
    std::vector<const char *> clicks;
    unsigned char options;
  } cases[] = {
      {"untouched", {}, 1},
      {"also print", {"?ALSOPRINTCHECK"}, 9},
      {"also print twice", {"?ALSOPRINTCHECK", "?ALSOPRINTCHECK"}, 1},
      {"also print, off, on", {"?ALSOPRINTCHECK", "?PROCESSTOGGLE", "?PROCESSTOGGLE"}, 1},
      {"off", {"?PROCESSTOGGLE"}, 0},
      {"also print, off", {"?ALSOPRINTCHECK", "?PROCESSTOGGLE"}, 0},
      {"off, on, also print", {"?PROCESSTOGGLE", "?PROCESSTOGGLE", "?ALSOPRINTCHECK"}, 9},
  };
  for (const Case &c : cases) {
    // Both incoming values must lead to the same result: OK builds the options from the controls
    // and keeps no old bits.
    for (unsigned char incoming : {0, 9}) {
      SCOPED_TRACE(std::string(c.what) + " in " + std::to_string(incoming));
      std::vector<Wait> waits;
      // One step more than there are clicks, the last pressing OK: two clicks make three steps.
      // The index is captured by value because the steps run only after this loop has ended.
      for (size_t i = 0; i <= c.clicks.size(); ++i)
        waits.push_back([&, i](Ui &ui) {
          if (i > 0) {
            EXPECT_EQ(ui.str(nullptr, "focus"), "?RPTDEST");  // after each lower-section click
          }
          EXPECT_EQ(ui.click(i < c.clicks.size() ? c.clicks[i] : "?OKBUTTON"), 0);
        });
      EXPECT_EQ(run(ZOV_DLG1, waits, 1, 0, incoming), 1);
      EXPECT_EQ(options_, c.options);
      EXPECT_EQ(preview_, 0);
    }
  }
}

// The copies and the output file each take a line of their own, and X.PRN is shown in lower case.
TEST_F(Dlg1Test, DescriptionIsThePrinterText) {
  setPrinter(printer("Office Laser", 2, true, "X.PRN"));
  std::string desc;
  run(ZOV_DLG1, {[&](Ui &ui) { desc = ui.desc(); }}, 0, 9);
  EXPECT_EQ(desc, "Office Laser\r\n2 Copies\r\n<TO>x.prn");
}

}  // namespace
}  // namespace desttest
