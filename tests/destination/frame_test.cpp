// The report destination frame through both dialogs, ZOV_DLG1 and ZOV_DLG2, driven through the
// automation interface over a test profile: Preview or Print, OK and Cancel with the parameter
// contract, the printer list and the printer dialog, the printer text, the title, bad profiles.
#include <ostream>
#include <string>
#include <vector>

#include "tests/destination/fixture.h"

namespace desttest {
namespace {

// Checks the behaviour that ZOV_DLG1 and ZOV_DLG2 have in common by running each test once per
// dialog, with the dialog function as the test parameter. A test normally writes the profile, sets
// the current printer, and then hands a list of waits to the fixture, which plays them while the
// dialog call blocks. The waits copy what they see into locals captured by reference, and the
// assertions after the call compare these with preview_, options_ and the process's current
// printer. An action takes effect only after its wait has returned, so its result is looked at in
// the next wait or after the call.
struct Which {
  const char *name;
  Dialog dialog;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Which.
// Without it a failure message would show the parameter as raw bytes.
void PrintTo(const Which &w, std::ostream *os) { *os << w.name; }

// DialogTest already derives from testing::Test, so only the parameter interface is added here;
// TestWithParam would bring in a second Test base.
class FrameTest : public DialogTest, public ::testing::WithParamInterface<Which> {
 protected:
  // The default of 77 for options matches the 77 that run puts into preview_. OK leaves neither
  // parameter at 77, so a 77 found afterwards means that nothing was written.
  unsigned char runIt(std::vector<Wait> waits, unsigned char print = 0, unsigned char mode = 0,
                      unsigned char options = 77, const char *name = "Sales") {
    return run(GetParam().dialog, std::move(waits), print, mode, options, name);
  }
};

// Print 0 opens on radio 1 and other values on radio 2; 200 is there to show that the test is for
// nonzero, not for 1. The radio at the moment of OK decides the result: 1 gives preview 1, 2 gives
// preview 0.
TEST_P(FrameTest, PrintPreselectsTheRadioAndOkReturnsPreview) {
  struct Case {
    unsigned char print;
    const char *press;  // nullptr: OK with the preselected radio
    // The radio column is the value at opening, before the press. In {0, "?RPTDEST:RADIO2", 1, 0}
    // the dialog opens on radio 1, the click moves it to 2, and OK therefore returns preview 0.
    int radio, preview;
  } cases[] = {
      {0, nullptr, 1, 1}, {1, nullptr, 2, 0}, {200, nullptr, 2, 0},
      {0, "?RPTDEST:RADIO2", 1, 0}, {1, "?RPTDEST:RADIO1", 2, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.print) + (c.press ? c.press : ""));
    int radio = -1;
    unsigned char r = runIt({[&](Ui &ui) {
                               radio = ui.value("?RPTDEST");
                               if (c.press) {
                                 EXPECT_EQ(ui.click(c.press), 0);
                               }
                               EXPECT_EQ(ui.click("?OKBUTTON"), 0);
                             }},
                            c.print);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(radio, c.radio);
    EXPECT_EQ(preview_, c.preview);
    EXPECT_NE(options_, 77);  // written on OK by both dialogs
  }
}

TEST_P(FrameTest, EveryOtherEndingReturnsZeroAndWritesNothing) {
  // The last ending does nothing in its wait, which makes the runtime close the window, so it must
  // come out like the explicit close.
  std::vector<std::pair<const char *, Wait>> endings = {
      {"Cancel", [](Ui &ui) { EXPECT_EQ(ui.click("?CANCELBUTTON"), 0); }},
      {"Escape", [](Ui &ui) { EXPECT_EQ(ui.key("Escape"), 0); }},
      {"close", [](Ui &ui) { EXPECT_EQ(ui.act("close"), 0); }},
      {"no action", [](Ui &) {}},
  };
  for (auto &[what, wait] : endings) {
    SCOPED_TRACE(what);
    // Mode 7 with options 3 is chosen because OK in ZOV_DLG2 would turn the 3 into 1, as only one
    // channel can stay checked. A 3 that survives therefore proves that options were not written.
    EXPECT_EQ(runIt({wait}, 0, 7, 3), 0);
    EXPECT_EQ(preview_, 77);
    EXPECT_EQ(options_, 3);
  }
  // The counterpart to Escape: Enter acts as OK, and since print is 0 the preselected radio gives
  // preview 1.
  EXPECT_EQ(runIt({[](Ui &ui) { ui.key("Enter"); }}, 0, 0), 1);
  EXPECT_EQ(preview_, 1);
}

// Without a display and without an automation driver no window can be shown: the call ends as if
// the window had been closed.
TEST_P(FrameTest, NoDisplayEndsAsClosed) {
  const char *display = std::getenv("DISPLAY");
  // The text is copied before unsetenv, because the pointer from getenv need not stay valid after
  // the environment changes.
  const std::string saved = display ? display : "";
  ::unsetenv("DISPLAY");
  unsigned char preview = 77, options = 3;
  // The dialog is called directly, since run would install an automation driver and the window
  // would then be shown to it.
  EXPECT_EQ(GetParam().dialog(&preview, &options, "Sales", 0, 7), 0);
  EXPECT_EQ(preview, 77);
  EXPECT_EQ(options, 3);
  // DISPLAY is put back only if it was set, as an empty value is not the same as none. The checks
  // above are EXPECT and not ASSERT, so a failure still reaches this line and later tests keep
  // their display.
  if (display) ::setenv("DISPLAY", saved.c_str(), 1);
}

TEST_P(FrameTest, OpensWithTheListFilledAndTheCurrentPrinterSelected) {
  int rows = 0, selected = 0, drop = 0;
  std::string row1, row2, row3, title, focus;
  runIt({[&](Ui &ui) {
    // Rows count from 1 and are sorted by name, not in profile order: Office Laser comes first in
    // kThreePrinters but is row 2 here. The profile has four devices, yet three rows are expected,
    // because the Fax Subsystem Driver entry is not listed.
    rows = ui.num("?LIST1", "rows");
    selected = ui.value("?LIST1");
    drop = ui.num("?LIST1", "droprows");
    row1 = ui.str("?LIST1", "row:1");
    row2 = ui.str("?LIST1", "row:2");
    row3 = ui.str("?LIST1", "row:3");
    title = ui.title();
    EXPECT_TRUE(ui.visible("?LIST1"));
    EXPECT_TRUE(ui.visible("?SELECTPRINTER"));
    EXPECT_FALSE(ui.visible("?SELECTPRINTER:2"));
    EXPECT_FALSE(ui.enabled("?PRINTER_DESC"));
    EXPECT_EQ(ui.desc(), "");  // list shown, one copy, no file
  }});
  EXPECT_EQ(rows, 3);
  // rfind with position 0 can match only at the start, so this is a prefix test. It fixes the
  // name, the separator of a comma and two blanks, and the port, and leaves open what follows in
  // the row.
  EXPECT_EQ(row1.rfind("Accounts Jet,  NE01:", 0), 0u) << row1;
  EXPECT_EQ(row2.rfind("Office Laser,  LPT1:", 0), 0u) << row2;
  EXPECT_EQ(row3.rfind("Plotter,  COM1:", 0), 0u) << row3;
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(drop, 3);
  EXPECT_EQ(title, "Report: Sales");
  expectNormalCursorAtEveryWait();
}

TEST_P(FrameTest, DropRowsAreTheRowsButAtMostTwelve) {
  // 12 and 13 sit on both sides of the limit: 12 rows drop 12, 13 and 40 rows also drop 12, and an
  // empty list drops 0.
  for (int count : {0, 1, 3, 12, 13, 40}) {
    SCOPED_TRACE(count);
    std::string text = "[Devices]\n";
    for (int i = 0; i < count; ++i) text += "Printer " + std::to_string(100 + i) + "=DRV,LPT1:\n";
    writeProfile(text);
    // This printer is in none of the profiles, so the selection falls back to row 1. Its two
    // copies show that the printer text comes from the current printer even when the list is
    // empty.
    setPrinter(printer("Nowhere", 2));
    int rows = -1, selected = -1, drop = -1;
    std::string desc;
    EXPECT_EQ(runIt({[&](Ui &ui) {
                rows = ui.num("?LIST1", "rows");
                selected = ui.value("?LIST1");
                drop = ui.num("?LIST1", "droprows");
                desc = ui.desc();
                ui.click("?OKBUTTON");
              }}),
              1);
    EXPECT_EQ(rows, count);
    if (count > 0) {
      EXPECT_EQ(selected, 1);  // the current printer is not listed
    } else {
      EXPECT_LE(selected, 1);  // an empty list may show no selection
    }
    EXPECT_EQ(drop, count < 12 ? count : 12);
    EXPECT_NE(desc.find("2 Copies"), std::string::npos) << desc;
  }
}

TEST_P(FrameTest, PickingARowSwitchesThePrinterAtOnceAndCancelKeepsIt) {
  // Three copies and a file are set so that the reset is visible: switching to another printer
  // must bring back one copy and no file.
  setPrinter(printer("Office Laser", 3, true, "OUT.PRN"));
  std::string descAfter;
  unsigned char r = runIt({
      [&](Ui &ui) { EXPECT_EQ(ui.pick("?LIST1", 3), 0); },
      [&](Ui &ui) {
        zov_printer p = currentPrinter();
        EXPECT_STREQ(p.device, "Plotter");
        EXPECT_EQ(p.copies, 1);
        EXPECT_EQ(p.to_file, 0);
        EXPECT_STREQ(p.file, "");
        descAfter = ui.desc();
        EXPECT_EQ(ui.str(nullptr, "focus"), "?RPTDEST");
        ui.click("?CANCELBUTTON");
      },
  }, 0, 7, 5);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(preview_, 77);
  EXPECT_EQ(options_, 5);
  // With mode 7 and options 5 the ZOV_DLG2 description starts with a channel token, so the text is
  // searched for the copies line instead of being compared with an empty string.
  EXPECT_EQ(descAfter.find("Copies"), std::string::npos) << descAfter;
  // Cancel leaves the two reference parameters alone, but the printer belongs to the process and
  // was switched when the row was picked, so it is not rolled back.
  EXPECT_STREQ(currentPrinter().device, "Plotter");
  expectNormalCursorAtEveryWait();
}

TEST_P(FrameTest, AcceptingTheCurrentRowChangesNothing) {
  setPrinter(printer("Office Laser", 3, true, "OUT.PRN"));
  runIt({
      [&](Ui &ui) { EXPECT_EQ(ui.pick("?LIST1", 2), 0); },
      [&](Ui &ui) { ui.click("?OKBUTTON"); },
  });
  zov_printer p = currentPrinter();
  EXPECT_STREQ(p.device, "Office Laser");
  EXPECT_EQ(p.copies, 3);
  EXPECT_EQ(p.to_file, 1);
  EXPECT_STREQ(p.file, "OUT.PRN");
}

TEST_P(FrameTest, UnlistedPrinterShowsRowOneAndPickingItSwitches) {
  setPrinter(printer("Somewhere Else", 2));
  int selected = 0;
  runIt({
      [&](Ui &ui) {
        selected = ui.value("?LIST1");
        // Row 1 is already selected when it is picked. The switch must therefore depend on
        // comparing the row's device with the current printer, not on whether the selected row
        // changed.
        EXPECT_EQ(ui.pick("?LIST1", 1), 0);
      },
      [&](Ui &ui) { ui.click("?OKBUTTON"); },
  });
  EXPECT_EQ(selected, 1);
  EXPECT_STREQ(currentPrinter().device, "Accounts Jet");
  EXPECT_EQ(currentPrinter().copies, 1);
}

TEST_P(FrameTest, RowWithoutPortSwitchesToItsBareName) {
  writeProfile("[Devices]\nBare Printer=\nNo Comma=DRVONLY\n");
  setPrinter(printer("Elsewhere"));
  // Sorted by name, Bare Printer is row 1 and No Comma is row 2. Neither value holds a port, and
  // both entries still get a row.
  runIt({[&](Ui &ui) { ui.pick("?LIST1", 2); }, [&](Ui &ui) { ui.click("?OKBUTTON"); }});
  EXPECT_STREQ(currentPrinter().device, "No Comma");
}

TEST_P(FrameTest, PrinterTextOfCopiesAndFile) {
  struct Case {
    unsigned char mode;
    zov_printer p;
    // The parts come in the order device, copies, file. The device appears only with mode bit 8,
    // copies only above 1 (0 and 1 give no line), and the file in lower case after <TO> with no
    // line end. Modes 0 and 8 offer no channel, so ZOV_DLG2 adds no token and both dialogs can
    // share the expected text.
    std::string text;  // the description without the dialog's prefix, trailing blanks removed
  } cases[] = {
      {0, printer("Office Laser", 1), ""},
      {0, printer("Office Laser", 2), "2 Copies\r\n"},
      {0, printer("Office Laser", 0), ""},
      {0, printer("Office Laser", 1, true, "SALES.PRN"), "<TO>sales.prn"},
      {0, printer("Office Laser", 12, true, "C:\\OUT\\Q4.PRN"), "12 Copies\r\n<TO>c:\\out\\q4.prn"},
      {8, printer("Office Laser", 1), "Office Laser\r\n"},
      {8, printer("Office Laser", 3, true, "SALES.PRN"), "Office Laser\r\n3 Copies\r\n<TO>sales.prn"},
      {8, printer("Accounts Jet", 1, true, "A"), "Accounts Jet\r\n<TO>a"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    setPrinter(c.p);
    std::string desc;
    runIt({[&](Ui &ui) { desc = ui.desc(); }}, 0, c.mode);
    EXPECT_EQ(desc, c.text);
  }
}

TEST_P(FrameTest, DescriptionIsCutAt200) {
  setPrinter(printer(std::string(79, 'D'), 5, true, std::string(250, 'F')));
  std::string desc;
  runIt({[&](Ui &ui) { desc = ui.desc(); }}, 0, 8);
  // The text before the file name takes 79 + 2 + 8 + 2 + 4 = 95 characters, so the cut at 200
  // keeps 105 of the file name's letters.
  std::string expected = std::string(79, 'D') + "\r\n5 Copies\r\n<TO>" + std::string(250, 'f');
  EXPECT_EQ(desc, expected.substr(0, 200));
}

TEST_P(FrameTest, ListHiddenByModeBitEight) {
  int rows = -1;
  std::string desc;
  runIt({[&](Ui &ui) {
    EXPECT_FALSE(ui.visible("?LIST1"));
    EXPECT_FALSE(ui.visible("?SELECTPRINTER"));
    // The two setup buttons replace each other: this one is shown when the list is hidden,
    // ?SELECTPRINTER when it is visible. A test must click the one that fits its mode.
    EXPECT_TRUE(ui.visible("?SELECTPRINTER:2"));
    EXPECT_EQ(ui.num("?PRINTER_DESC", "x"), 102);
    EXPECT_EQ(ui.num("?PRINTER_DESC", "w"), 197);
    EXPECT_EQ(ui.num("?PRINTER_DESC", "h"), 31);
    // The description's top edge is the one position here that differs between the dialogs.
    EXPECT_EQ(ui.num("?PRINTER_DESC", "y"), GetParam().dialog == ZOV_DLG1 ? 15 : 16);
    EXPECT_EQ(ui.pick("?LIST1", 1), -2);  // a person could not do that either
    rows = ui.num("?LIST1", "rows");
    desc = ui.desc();
  }}, 0, 8);
  EXPECT_EQ(rows, 3);  // filled all the same
  // With the list hidden nothing else would name the printer, so the description starts with the
  // device, even for one copy and no file.
  EXPECT_EQ(desc, "Office Laser\r\n");
}

// The runtime's printer dialog answers with a printer, copies and a file: two waits, since the
// file name can be typed only once the print-to-file box has been handled.
struct PrinterDialogAnswer {
  Wait choose, confirm;
};
// The waits copy the pointers, not the text behind them, so the device, copies and file strings
// must live until the dialog call has returned.
PrinterDialogAnswer printerDialog(const char *device, const char *copies, bool toFile, const char *file) {
  Wait choose = [=](Ui &ui) {
    // ASSERT leaves only this wait, not the test. The wait then ends without an action, so the
    // unexpected window is closed and the script does not hang.
    ASSERT_EQ(ui.window(), "PRINTERDIALOG");
    int rows = ui.num("?PRINTERLIST", "rows");
    // The row is looked up by the start of its text because its number depends on the sort order.
    // If no row matches, nothing is picked, and the caller's check of the current device fails.
    for (int row = 1; row <= rows; ++row)
      if (ui.str("?PRINTERLIST", ("row:" + std::to_string(row)).c_str()).rfind(device, 0) == 0) {
        EXPECT_EQ(ui.pick("?PRINTERLIST", row), 0);
        break;
      }
    EXPECT_EQ(ui.act("type", "?COPIES", copies), 0);
    // A click toggles the box, so it is clicked only when its present state differs from the
    // wanted one.
    if ((ui.value("?PRINTTOFILE") == 1) != toFile) {
      EXPECT_EQ(ui.click("?PRINTTOFILE"), 0);
    }
  };
  Wait confirm = [=](Ui &ui) {
    ASSERT_EQ(ui.window(), "PRINTERDIALOG");
    if (toFile) {
      EXPECT_EQ(ui.act("type", "?FILENAME", file), 0);
    }
    EXPECT_EQ(ui.click("?OK"), 0);
  };
  return {choose, confirm};
}

TEST_P(FrameTest, PrinterDialogChoiceIsFoundInTheList) {
  int selected = 0;
  std::string desc, focus;
  runIt({
      [&](Ui &ui) { EXPECT_EQ(ui.click("?SELECTPRINTER"), 0); },
      printerDialog("Plotter", "4", true, "PLOT.OUT").choose,
      printerDialog("Plotter", "4", true, "PLOT.OUT").confirm,
      [&](Ui &ui) {
        selected = ui.value("?LIST1");
        desc = ui.desc();
        focus = ui.str(nullptr, "focus");
        ui.click("?OKBUTTON");
      },
  });
  // The selection moved from row 2, Office Laser, to row 3, so the list follows a printer chosen
  // in the other dialog.
  EXPECT_EQ(selected, 3);
  EXPECT_NE(desc.find("4 Copies\r\n<TO>plot.out"), std::string::npos) << desc;
  EXPECT_EQ(focus, "?RPTDEST");
  zov_printer p = currentPrinter();
  EXPECT_STREQ(p.device, "Plotter");
  EXPECT_EQ(p.copies, 4);
  expectNormalCursorAtEveryWait();
}

// A printer installed while the dialog is open: the printer dialog offers it, the list does not
// hold it yet, so the list is built again and the new printer's row is selected.
TEST_P(FrameTest, PrinterDialogChoiceNotListedRebuildsTheList) {
  int rowsBefore = 0, rowsAfter = 0, selected = 0;
  std::string selectedRow;
  runIt({
      [&](Ui &ui) {
        rowsBefore = ui.num("?LIST1", "rows");
        // The new profile must be written before the click, because the printer dialog has to
        // offer Brand New when it opens. The rows were counted first, from the list built at
        // opening.
        writeProfile(std::string(kThreePrinters) + "Brand New=DRV,USB1:\n");
        ui.click("?SELECTPRINTER");
      },
      printerDialog("Brand New", "1", false, "").choose,
      printerDialog("Brand New", "1", false, "").confirm,
      [&](Ui &ui) {
        rowsAfter = ui.num("?LIST1", "rows");
        selected = ui.value("?LIST1");
        // The row is read through the selected number, so the test does not depend on where Brand
        // New is sorted in.
        selectedRow = ui.str("?LIST1", ("row:" + std::to_string(selected)).c_str());
        EXPECT_EQ(ui.num("?LIST1", "droprows"), 4);
        ui.click("?OKBUTTON");
      },
  });
  EXPECT_EQ(rowsBefore, 3);
  EXPECT_EQ(rowsAfter, 4);
  EXPECT_EQ(selectedRow.rfind("Brand New,  USB1:", 0), 0u) << selectedRow;
  EXPECT_STREQ(currentPrinter().device, "Brand New");
}

TEST_P(FrameTest, PrinterSetupWithListHiddenNeitherSearchesNorRebuilds) {
  int rowsAfter = 0;
  std::string desc;
  runIt({
      [&](Ui &ui) {
        writeProfile(std::string(kThreePrinters) + "Brand New=DRV,USB1:\n");
        EXPECT_EQ(ui.click("?SELECTPRINTER:2"), 0);
      },
      printerDialog("Brand New", "2", false, "").choose,
      printerDialog("Brand New", "2", false, "").confirm,
      [&](Ui &ui) {
        rowsAfter = ui.num("?LIST1", "rows");
        desc = ui.desc();
        ui.click("?OKBUTTON");
      },
  }, 0, 8);
  // Brand New is now the current printer but not in the list; a rebuild would have given 4 rows.
  // The description is still refreshed, as the next check shows.
  EXPECT_EQ(rowsAfter, 3);
  EXPECT_EQ(desc, "Brand New\r\n2 Copies\r\n");
  EXPECT_STREQ(currentPrinter().device, "Brand New");
}

TEST_P(FrameTest, PrinterDialogCancelledChangesNothing) {
  setPrinter(printer("Office Laser", 2));
  std::string descBefore, descAfter, focus;
  runIt({
      [&](Ui &ui) {
        descBefore = ui.desc();
        ui.click("?SELECTPRINTER");
      },
      [&](Ui &ui) {
        ASSERT_EQ(ui.window(), "PRINTERDIALOG");
        // The typed 9 must be thrown away by Cancel, leaving the 2 copies set at the start.
        ui.act("type", "?COPIES", "9");
        ui.click("?CANCEL");
      },
      [&](Ui &ui) {
        descAfter = ui.desc();
        focus = ui.str(nullptr, "focus");
      },
  });
  EXPECT_EQ(descAfter, descBefore);
  EXPECT_EQ(focus, "?RPTDEST");
  EXPECT_EQ(currentPrinter().copies, 2);
}

// Rows that end in the separator itself: a printer whose value has nothing after its comma, and a
// 77-character name, whose separator fills the row to 80 so that its port is cut off. The device
// is the text in front of the separator, both when a row is picked and when the printer dialog's
// choice is looked for in the list (found there, the list is not built again: a printer installed
// meanwhile does not show yet).
TEST_P(FrameTest, RowEndingInTheSeparatorHasTheNameAsDevice) {
  // The separator is three characters long, a comma and two blanks, so 77 + 3 fills the row's 80
  // exactly. A name of another length would not test this edge.
  const std::string name77(77, 'M');
  const std::string profile = "[Devices]\nEmpty Port=DRV,\n" + name77 + "=DRV,LPT1:\nPlotter=PLT,COM1:\n";
  for (auto [row, device] : {std::pair<int, std::string>{1, "Empty Port"}, {2, name77}}) {
    SCOPED_TRACE(device);
    // Written again in each round, since the second half of the round before added Brand New to
    // the profile.
    writeProfile(profile);
    setPrinter(printer("Plotter"));
    runIt({[&](Ui &ui) { EXPECT_EQ(ui.pick("?LIST1", row), 0); }, [&](Ui &ui) { ui.click("?OKBUTTON"); }});
    EXPECT_EQ(currentPrinter().device, device);

    // The first half made the device current. Going back to Plotter, row 3, means the selection
    // has to move through the search in the list.
    setPrinter(printer("Plotter"));
    int selected = 0, rows = 0;
    runIt({
        [&](Ui &ui) {
          // Brand New serves as a marker: 3 rows at the end mean the device was found in the old
          // list, 4 would mean that the list was built again.
          writeProfile(profile + "Brand New=DRV,USB1:\n");
          EXPECT_EQ(ui.click("?SELECTPRINTER"), 0);
        },
        printerDialog(device.c_str(), "1", false, "").choose,
        printerDialog(device.c_str(), "1", false, "").confirm,
        [&](Ui &ui) {
          selected = ui.value("?LIST1");
          rows = ui.num("?LIST1", "rows");
          ui.click("?OKBUTTON");
        },
    });
    EXPECT_EQ(currentPrinter().device, device);
    EXPECT_EQ(selected, row);
    EXPECT_EQ(rows, 3);
  }
}

TEST_P(FrameTest, TitleTakesTheNameAsPassed) {
  struct Case {
    std::string name, title;
  } cases[] = {
      {"Sales", "Report: Sales"},
      {"Sales   ", "Report: Sales   "},
      {"", "Report: "},
      {"Umsatz f\xC3\xBCr M\xC3\xA4rz", "Report: Umsatz f\xC3\xBCr M\xC3\xA4rz"},
  };
  for (const Case &c : cases) {
    std::string title;
    runIt({[&](Ui &ui) { title = ui.title(); }}, 0, 0, 77, c.name.c_str());
    EXPECT_EQ(title, c.title);
  }
  // Longer than any title: whatever the runtime keeps of it starts with the name, and the dialog
  // still works.
  const std::string huge(100000, 'R');
  std::string title;
  EXPECT_EQ(runIt({[&](Ui &ui) {
                    title = ui.title();
                    ui.click("?OKBUTTON");
                  }},
                  0, 0, 77, huge.c_str()),
            1);
  EXPECT_EQ(title.rfind("Report: RRRR", 0), 0u);
  // The 8 is the length of "Report: ".
  EXPECT_LE(title.size(), huge.size() + 8);
}

TEST_P(FrameTest, BadProfilesStillGiveAWorkingDialog) {
  struct Case {
    const char *what;
    const char *text;  // nullptr: the file does not exist
    int rows;
  } cases[] = {
      {"missing", nullptr, 0},
      {"empty", "", 0},
      {"no Devices", "[windows]\ndevice=X,Y,Z\n", 0},
      {"broken", "[Devices\nA=B,C\n[Devices]\n=x\nnothing here\nGood=DRV,LPT1:\n", 1},
      {"names", "[Devices]\nDrucker B\xC3\xBCro=DRV,LPT1:\nNoComma=X\nCommas=D,P1:,P2:,P3:\n", 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.text) {
      writeProfile(c.text);
    } else {
      noProfile();
    }
    int rows = -1, selected = -1, drop = -1;
    EXPECT_EQ(run(GetParam().dialog,
                  {[&](Ui &ui) {
                     rows = ui.num("?LIST1", "rows");
                     selected = ui.value("?LIST1");
                     drop = ui.num("?LIST1", "droprows");
                     // With rows, the pick keeps the dialog open and the second wait presses OK.
                     // With an empty list OK is pressed here, and the second wait is never
                     // reached.
                     if (rows > 0) {
                       EXPECT_EQ(ui.pick("?LIST1", 1), 0);
                     } else {
                       ui.click("?OKBUTTON");
                     }
                   },
                   [&](Ui &ui) {
                     EXPECT_EQ(ui.window(), GetParam().dialog == ZOV_DLG1 ? "P2$DLG1" : "P4$DLG2");  // no message
                     ui.click("?OKBUTTON");
                   }},
                  0, 0),
              1);
    EXPECT_EQ(rows, c.rows);
    if (c.rows > 0) {
      EXPECT_EQ(selected, 1);
    }
    EXPECT_EQ(drop, c.rows);
  }
}

// A 200-character printer name is listed cut to 80 characters; choosing it makes the current
// printer's device as much of that name as the printer holds, and the dialog goes on working.
TEST_P(FrameTest, LongPrinterNameCanBeChosen) {
  const std::string name(200, 'A');
  writeProfile("[Devices]\n" + name + "=DRV,LPT1:\nPlotter=PLT,COM1:\n");
  // The two copies make the switch visible in the description, which must be empty once the new
  // printer starts with one copy.
  setPrinter(printer("Plotter", 2));
  std::string row1, desc;
  EXPECT_EQ(run(GetParam().dialog,
                {[&](Ui &ui) {
                   row1 = ui.str("?LIST1", "row:1");
                   EXPECT_EQ(ui.pick("?LIST1", 1), 0);
                 },
                 [&](Ui &ui) {
                   desc = ui.desc();
                   ui.click("?OKBUTTON");
                 }},
                0, 0),
            1);
  EXPECT_EQ(row1, std::string(80, 'A'));  // the cut name has no value: no port
  const std::string device = currentPrinter().device;
  EXPECT_FALSE(device.empty());
  // The device is compared with as many letters as it has itself, so the test does not fix how
  // long a device name the printer can hold.
  EXPECT_EQ(device, std::string(device.size(), 'A'));
  EXPECT_LE(device.size(), 80u);
  EXPECT_EQ(desc, "");  // one copy, no file
}

TEST_P(FrameTest, EveryModeGivesAWorkingDialog) {
  for (int mode = 0; mode <= 255; ++mode) {
    SCOPED_TRACE(mode);
    std::string window;
    bool listVisible = false;
    unsigned char r = runIt({[&](Ui &ui) {
                              window = ui.window();
                              listVisible = ui.visible("?LIST1");
                              EXPECT_EQ(ui.click("?OKBUTTON"), 0);
                            }},
                            0, static_cast<unsigned char>(mode), 15);
    // ASSERT stops at the first failing mode, where window and listVisible may not describe a
    // finished dialog.
    ASSERT_EQ(r, 1);
    EXPECT_EQ(window, GetParam().dialog == ZOV_DLG1 ? "P2$DLG1" : "P4$DLG2");
    EXPECT_EQ(listVisible, (mode & 8) == 0);
    EXPECT_EQ(preview_, 1);
    // Options go in as 15, which asks for everything, and come out as at most one channel (1, 2 or
    // 4), with 8 added only next to a channel. An 8 alone is not allowed: ZOV_DLG2 with mode 16
    // offers no channel and answers 0.
    EXPECT_TRUE(options_ == 0 || options_ == 1 || options_ == 2 || options_ == 4 || options_ == 9 ||
                options_ == 10 || options_ == 12)
        << int(options_);
  }
}

TEST_P(FrameTest, NullReferenceParametersShowNoDialog) {
  unsigned char b = 5;
  // The driver is installed by hand with an empty script, so a window that did open would be noted
  // in script_.windows and then closed.
  zov_ui_drive(&Script::drive, &script_);
  EXPECT_EQ(GetParam().dialog(nullptr, &b, "Sales", 0, 0), 0);
  EXPECT_EQ(GetParam().dialog(&b, nullptr, "Sales", 0, 0), 0);
  zov_ui_drive(nullptr, nullptr);
  EXPECT_TRUE(script_.windows.empty());
  EXPECT_EQ(b, 5);
  std::string title;
  // A null name, unlike a null reference parameter, is accepted and treated as an empty one.
  EXPECT_EQ(runIt({[&](Ui &ui) {
                    title = ui.title();
                    ui.click("?OKBUTTON");
                  }},
                  0, 0, 77, nullptr),
            1);
  EXPECT_EQ(title, "Report: ");
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, FrameTest,
                         ::testing::Values(Which{"DLG1", ZOV_DLG1}, Which{"DLG2", ZOV_DLG2}),
                         [](const ::testing::TestParamInfo<Which> &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace desttest
