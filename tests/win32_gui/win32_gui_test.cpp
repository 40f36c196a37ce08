// The Windows build's real dialogs under Wine on a private Xvfb, driven by a person's keys and
// clicks (xdotool) and read with the probe (tests/win32_gui/wine_dialogs.h): each test runs the
// zov command (zov.exe) without a script, so the chooser gives its windows the Win32 backend, and
// checks the command's answer and what the dialog showed. A test fails when Wine, Xvfb or the
// Windows build's programs are missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/printers/scheduler.h"
#include "tests/win32_gui/suite.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace zovtest::wine;

// The system's message box names its OK button IDOK (1); no control of the runtime's own windows
// has an identifier below 100.
constexpr int IDOK_OF_THE_SYSTEM = 1;

const std::vector<std::string> kDlg1 = {"dlg1", "--name", "Sales", "--printer", "Label Printer", "--copies", "2"};

TEST_F(Win32Gui, TabToCancelThenEnterCancels) {
  Command run(session(), kDlg1);
  Dialog d = open("Report: Sales");
  d.keys({"Tab", "Tab", "Tab", "Tab"});
  // Preview, the printer list, the printer button, OK, Cancel: the hidden Printer Setup is no stop.
  EXPECT_EQ(d.probe().focus(), controlId("P2$DLG1", "?CANCELBUTTON"));
  d.keys({"Return"});
  EXPECT_EQ(run.answer().value("result", -1), 0) << run.output();
  EXPECT_EQ(run.status(), 1);
}

// The row a key steps to in the closed printer list is the one the answer names, in both lists.
TEST_F(Win32Gui, DownOrUpOnThePrinterListThenEnterAnswersTheRowShown) {
  for (const char *key : {"Down", "Up"}) {
    SCOPED_TRACE(key);
    Command run(session(), kDlg1);
    Dialog d = open("Report: Sales");
    d.keys({"Tab", key});
    Seen seen = d.probe();
    const json *list = seen.control(controlId("P2$DLG1", "?LIST1"));
    ASSERT_NE(list, nullptr);
    const std::string shown = list->value("text", "");
    EXPECT_EQ(list->value("dropped", true), false);
    d.keys({"Return"});
    json answer = run.answer();
    ASSERT_EQ(answer.value("result", -1), 1) << run.output();
    const std::string device = answer["printer"].value("device", "");
    EXPECT_NE(device, "Label Printer");
    EXPECT_EQ(shown.substr(0, device.size() + 1), device + ",");
  }
}

TEST_F(Win32Gui, EscapePressesCancelAndTheCloseBoxCloses) {
  {
    Command run(session(), kDlg1);
    open("Report: Sales").keys({"Escape"});
    EXPECT_EQ(run.answer().value("result", -1), 0) << run.output();
  }
  {
    Command run(session(), kDlg1);
    open("Report: Sales").keys({"alt+F4"});
    EXPECT_EQ(run.answer().value("result", -1), 0) << run.output();
  }
}

TEST_F(Win32Gui, EnterInCommentsIsANewLineAndEscapeThereCancels) {
  fs::path folder = coverSheets("comments");
  const std::vector<std::string> args = {"faxform", "--folder", windowsName(folder), "--application", "ORDERS",
                                         "--recname", "Ann", "--cvrsheet", "3"};
  {
    Command run(session(), args);
    Dialog d = open("Fax Form");
    d.click(controlId("P12$FAXFORM", "?FAX:FAXCOMMENT"));
    d.type("one");
    d.keys({"Return"});
    d.type("two");
    d.click(controlId("P12$FAXFORM", "?OKBUTTON"));
    json answer = run.answer();
    EXPECT_EQ(answer.value("result", -1), 1) << run.output();
    EXPECT_EQ(answer.value("faxcomment", ""), "one\r\ntwo");
  }
  {
    // Escape in the multi-line text presses Cancel, as anywhere in the window.
    Command run(session(), args);
    Dialog d = open("Fax Form");
    d.click(controlId("P12$FAXFORM", "?FAX:FAXCOMMENT"));
    d.type("text");
    d.keys({"Escape"});
    EXPECT_EQ(run.answer().value("result", -1), 0) << run.output();
  }
}

TEST_F(Win32Gui, AltMnemonics) {
  {
    // Alt+A flips "&Also print auto processed pages?"; Enter then presses OK.
    Command run(session(), kDlg1);
    Dialog d = open("Report: Sales");
    d.keys({"alt+a"});
    Seen seen = d.probe();
    const json *check = seen.control(controlId("P2$DLG1", "?ALSOPRINTCHECK"));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->value("checked", -1), 1);
    d.keys({"Return"});
    EXPECT_EQ(run.answer().value("options", -1), 9) << run.output();
  }
  {
    // Alt+T, "&To:", moves to the recipient's entry with its text selected: typing replaces it.
    fs::path folder = coverSheets("mnemonic");
    Command run(session(), {"faxform", "--folder", windowsName(folder), "--application", "ORDERS", "--recname", "Ann"});
    Dialog d = open("Fax Form");
    d.keys({"alt+t"});
    EXPECT_EQ(d.probe().focus(), controlId("P12$FAXFORM", "?FAX:RECNAME"));
    d.type("Bob");
    d.keys({"Return"});
    json answer = run.answer();
    EXPECT_EQ(answer.value("result", -1), 1) << run.output();
    EXPECT_EQ(answer.value("recname", ""), "Bob");
  }
}

TEST_F(Win32Gui, PurgeWarningEnterPressesTheDefaultNo) {
  Command run(session(), {"purge-warning"});
  Dialog d = open(" Purge All Warning ");
  Seen seen = d.probe();
  EXPECT_EQ(seen.focus(), controlId("P15$PURGEWARNING", "?NOBUTTON"));
  d.keys({"Return"});
  EXPECT_EQ(run.answer().value("result", -1), 0) << run.output();
}

// The printer dialog is the system's (PrintDlgW) where Windows has printers: Wine lists the queues
// of a private print scheduler. The device and copies chosen there become the current printer, and
// the destination frame shows them.
TEST_F(Win32Gui, PrinterDialogIsTheSystemsAndItsChoiceIsTheCurrentPrinter) {
  cupstest::Scheduler scheduler({{"Office_Laser"}, {"Plotter"}}, "Office_Laser");
  session().setPrintScheduler(scheduler.socket());
  const std::vector<std::string> args = {"dlg1", "--name", "Sales", "--printer", "Office_Laser"};
  {
    Command run(session(), args);
    Dialog d = open("Report: Sales");
    d.click(controlId("P2$DLG1", "?SELECTPRINTER"));
    Dialog print = open("Print");
    // Wine's print dialog: the printer's name list has the focus, Alt+C its copies.
    print.keys({"Down"});
    print.keys({"alt+c"});
    print.type("3");
    print.keys({"Return"});
    Seen seen = d.probe(5);
    const json *list = seen.control(controlId("P2$DLG1", "?LIST1"));
    const json *text = seen.control(controlId("P2$DLG1", "?PRINTER_DESC"));
    ASSERT_TRUE(list != nullptr && text != nullptr);
    EXPECT_EQ(list->value("text", "").substr(0, 8), "Plotter,");
    EXPECT_EQ(text->value("text", ""), "3 Copies\r\n");
    d.keys({"Escape"});
    // The printer change stays in force after a Cancel.
    json answer = run.answer();
    EXPECT_EQ(answer.value("result", -1), 0) << run.output();
    EXPECT_EQ(answer["printer"].value("device", ""), "Plotter");
    EXPECT_EQ(answer["printer"].value("copies", 0), 3);
  }
  {
    // Cancel in the system's dialog changes nothing.
    Command run(session(), args);
    Dialog d = open("Report: Sales");
    d.click(controlId("P2$DLG1", "?SELECTPRINTER"));
    open("Print").keys({"Down", "Escape"});
    d.probe(5);
    d.keys({"Escape"});
    json answer = run.answer();
    EXPECT_EQ(answer["printer"].value("device", ""), "Office_Laser") << run.output();
    EXPECT_EQ(answer["printer"].value("copies", 0), 1);
  }
  session().setPrintScheduler("");
}

// The message box is the system's (MessageBoxW: its OK button is IDOK): the lock count of the
// chosen cover sheet cannot be moved while another workstation holds the file's write lock.
TEST_F(Win32Gui, MessageBoxIsTheSystemsAndEnterPressesItsOk) {
  fs::path folder = coverSheets("message");
  LockHolder holder(session(), windowsName(folder));
  ASSERT_TRUE(holder.held());
  Command run(session(), {"coversele", "--folder", windowsName(folder), "--application", "ORDERS", "--current", "2"});
  Dialog d = open("Cover Sheet Selection");
  d.keys({"Down", "Return"});
  Dialog box = open("Error");
  Seen seen = box.probe();
  const json *ok = seen.control(IDOK_OF_THE_SYSTEM);
  ASSERT_NE(ok, nullptr) << seen.data.dump();
  EXPECT_EQ(ok->value("text", ""), "OK");
  box.keys({"Return"});
  json answer = run.answer();
  holder.release();
  EXPECT_EQ(answer.value("result", -1), 3) << run.output();
}

// Every window of the product and the runtime's two, photographed at 96 and 144 dpi into
// <build>/screenshots/windows/DPI/ (scripts/screenshots --windows copies them to the documents).
TEST_F(Win32Gui, Screenshots) {
  const char *env = std::getenv("ZOV_SCREENSHOT_DIR");
  const fs::path shots = fs::path(env && *env ? env : "screenshots") / "windows";
  fs::path folder = coverSheets("screenshots");
  fs::path system = markedSystemFile("screenshots-system");
  cupstest::Scheduler scheduler({{"Office_Laser"}, {"Plotter"}}, "Office_Laser");
  session().setPrintScheduler(scheduler.socket());
  struct Shot {
    const char *name, *title;
    std::vector<std::string> args;
  };
  const std::vector<Shot> shots_of = {
      {"dlg1", "Report: Monthly Sales", {"dlg1", "--name", "Monthly Sales", "--printer", "Office Laser", "--copies", "2"}},
      {"dlg2", "Report: Quarterly Fax Run",
       {"dlg2", "--name", "Quarterly Fax Run", "--mode", "7", "--options", "1", "--printer", "Office Laser"}},
      {"coversele", "Cover Sheet Selection", {"coversele", "--folder", windowsName(folder), "--application", "ORDERS"}},
      {"faxform", "Fax Form",
       {"faxform", "--folder", windowsName(folder), "--application", "ORDERS", "--faxfrom", "Accounts", "--recname",
        "Ann Lee", "--reccompany", "Lee & Partners", "--recfax", "0123 456789", "--cvrsheet", "3", "--faxsubject",
        "Invoice 2026-117", "--faxcomment", "Please find the invoice attached.\r\nPayment within 30 days."}},
      {"purge-warning", " Purge All Warning ", {"purge-warning"}},
      {"purge-called", " Purge All Message ", {"purge-check", "--system", windowsName(system)}},
  };
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    session().setDpi(dpi);
    const fs::path dir = shots / std::to_string(dpi);
    for (const Shot &shot : shots_of) {
      SCOPED_TRACE(shot.name);
      Command run(session(), shot.args);
      Dialog d = open(shot.title);
      d.screenshot(dir / (std::string(shot.name) + ".png"));
      d.keys({"alt+F4"});  // the cover sheet selection has no usable Escape button
      EXPECT_NE(run.status(), -1) << run.output();
    }
    {
      // The system's print dialog, over ZOV_DLG1.
      Command run(session(), {"dlg1", "--name", "Monthly Sales", "--printer", "Office_Laser"});
      Dialog d = open("Report: Monthly Sales");
      d.click(controlId("P2$DLG1", "?SELECTPRINTER"));
      Dialog print = open("Print");
      print.screenshot(dir / "printerdialog.png");
      print.keys({"Escape"});
      d.probe(5);
      d.keys({"Escape"});
      EXPECT_NE(run.status(), -1) << run.output();
    }
    {
      // The system's message box: the lock count cannot be moved.
      LockHolder holder(session(), windowsName(folder));
      Command run(session(), {"coversele", "--folder", windowsName(folder), "--application", "ORDERS", "--current", "2"});
      open("Cover Sheet Selection").keys({"Down", "Return"});
      Dialog box = open("Error");
      box.screenshot(dir / "message.png");
      box.keys({"Return"});
      EXPECT_NE(run.status(), -1) << run.output();
    }
    for (const char *name : {"dlg1", "dlg2", "coversele", "faxform", "purge-warning", "purge-called", "printerdialog", "message"})
      EXPECT_TRUE(fs::exists(dir / (std::string(name) + ".png"))) << name;
  }
  session().setDpi(96);
  session().setPrintScheduler("");
}

TEST_F(Win32Gui, WindowGrowsWithTheDpi) {
  std::vector<int> size96, size144, icon96, icon144;
  const int icon = controlId("P2$DLG1", "?FAXIMAGE");
  for (int dpi : {96, 144}) {
    session().setDpi(dpi);
    Command run(session(), kDlg1);
    Dialog d = open("Report: Sales");
    Seen seen = d.probe();
    EXPECT_EQ(seen.data.value("dpi", 0), dpi);
    (dpi == 96 ? size96 : size144) = seen.rect("client");
    if (const json *c = seen.control(icon)) (dpi == 96 ? icon96 : icon144) = (*c)["rect"].get<std::vector<int>>();
    d.keys({"Escape"});
    EXPECT_EQ(run.status(), 1);
  }
  session().setDpi(96);
  ASSERT_EQ(size96.size(), 4u);
  ASSERT_EQ(size144.size(), 4u);
  // The dialog units follow the font, which grows with the dpi (about 1.5 times).
  EXPECT_GT(size144[2], size96[2] * 13 / 10);
  EXPECT_LT(size144[2], size96[2] * 17 / 10);
  EXPECT_GT(size144[3], size96[3] * 13 / 10);
  EXPECT_LT(size144[3], size96[3] * 17 / 10);
  ASSERT_EQ(icon96.size(), 4u);
  ASSERT_EQ(icon144.size(), 4u);
  EXPECT_EQ(icon96[2], 32);
  EXPECT_EQ(icon144[2], 48);
}

}  // namespace
