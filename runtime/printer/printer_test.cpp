// The current printer (its start from the profile, its properties, the host helpers) and the
// printer dialog, driven through the automation interface by its use names.
#include "runtime/printer/printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "runtime/common/error.h"
#include "runtime/profile/profile.h"
#include "runtime/window/backend.h"
#include "runtime/window/input.h"
#include "runtime/window/testing.h"
#include "tests/platform/profile.h"
#include "zov/ui.h"

namespace fs = std::filesystem;

namespace zovrt {
namespace {

using testing::Script;

// Gives each test its own directory and profile with three printers, and starts the process-wide
// current printer afresh, so that no test sees what another one stored.
class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *tmp = std::getenv("ZOV_TEST_TMP");
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name is part of the path, so tests running side by side do not share a profile.
    dir_ = fs::path(tmp ? tmp : fs::temp_directory_path()) / "printer" / info->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    profile_ = std::make_unique<zovtest::TestProfile>(dir_);
    ::unsetenv("DISPLAY");
    // The default printer is first neither in file order nor in sorted order, so code that simply
    // took the first row would fail the tests.
    write("[windows]\ndevice=Office Laser,winspool,LPT1:\n\n[Devices]\nFront Desk=winspool,LPT2:\n"
          "Office Laser=winspool,LPT1:\nFax Modem=faxdrv,COM1:\n");
    // Must follow the write, because the reset reads the default device from the profile at that
    // moment.
    resetCurrentPrinter();
  }
  void TearDown() override {
    zov_ui_drive(nullptr, nullptr);
    profile_.reset();
    // The cache belongs to the process and would otherwise outlive this test's profile.
    dropProfileCache();
    fs::remove_all(dir_);
    // Every dialog a test opened must have closed its window by now.
    EXPECT_EQ(currentWindow(), nullptr);
  }
  void write(const std::string &text) {
    profile_->write(text);
    // Two quick writes of the same size could leave the file's stamp unchanged, so the next read
    // is forced to parse again.
    dropProfileCache();
  }
  // The installed printers in the order the profile function lists them (a file's order on
  // Linux; Wine lists them sorted), and the row of one of them in a list in that order.
  static std::vector<std::string> profileOrder() {
    char buf[4096];
    const uint32_t n = GetProfileStringA("Devices", nullptr, "", buf, sizeof buf);
    std::vector<std::string> names;
    // Each step skips a name and its NUL: "Front Desk" has 10 characters, so the next name starts
    // at 11. The loop relies on the 4096 bytes holding the whole list.
    for (size_t at = 0; at < n; at += names.back().size() + 1) names.emplace_back(buf + at);
    return names;
  }
  static int rowOf(const std::string &name) {
    const std::vector<std::string> names = profileOrder();
    // Rows count from 1: "Office Laser" is row 2 in file order. A name that is not listed gives
    // one past the last row, which matches no real row.
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin()) + 1;
  }
  fs::path dir_;
  std::unique_ptr<zovtest::TestProfile> profile_;
};

TEST_F(PrinterTest, StartsAsTheProfilesDefaultPrinter) {
  EXPECT_EQ(GetPropS(0, PROPPRINT_DEVICE, kCurrentPrinter), "Office Laser");
  EXPECT_EQ(GetPropS(0, PROPPRINT_COPIES, kCurrentPrinter), "1");
  EXPECT_EQ(GetPropS(0, PROPPRINT_PRINTTOFILE, kCurrentPrinter), "");
  EXPECT_EQ(GetPropS(0, PROPPRINT_PRINTTOFILENAME, kCurrentPrinter), "");
  std::vector<std::string> listed = profileOrder();
  // Compared in the profile function's own order first; the names are sorted only for the check
  // against the fixed list below.
  EXPECT_EQ(installedPrinters(), listed);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"Fax Modem", "Front Desk", "Office Laser"}));
  write("");
  // Needed for the device, which is read only at a reset; installedPrinters() asks the profile on
  // each call.
  resetCurrentPrinter();
  EXPECT_EQ(GetPropS(0, PROPPRINT_DEVICE, kCurrentPrinter), "");  // no profile default: empty
  EXPECT_TRUE(installedPrinters().empty());
}

TEST_F(PrinterTest, PropertiesAndHostHelpersShareOnePrinter) {
  SetPropS(0, PROPPRINT_DEVICE, "Front Desk", kCurrentPrinter);
  SetPropV(0, PROPPRINT_COPIES, 3, kCurrentPrinter);
  SetPropS(0, PROPPRINT_PRINTTOFILE, "1", kCurrentPrinter);
  SetPropS(0, PROPPRINT_PRINTTOFILENAME, "SALES.PRN", kCurrentPrinter);
  zov_printer p;
  zov_printer_get(&p);
  EXPECT_STREQ(p.device, "Front Desk");
  EXPECT_EQ(p.copies, 3);
  EXPECT_EQ(p.to_file, 1);
  EXPECT_STREQ(p.file, "SALES.PRN");
  SetPropS(0, PROPPRINT_PRINTTOFILE, "", kCurrentPrinter);  // cleared by an empty value
  EXPECT_EQ(GetPropS(0, PROPPRINT_PRINTTOFILE, kCurrentPrinter), "");

  std::memset(&p, 'x', sizeof p);  // no terminators anywhere: the helper keeps within the arrays
  // Set after the fill, which would otherwise leave a huge number of copies and a nonzero flag.
  p.copies = 2;
  p.to_file = 0;
  zov_printer_set(&p);
  // 79 of the 80 filled bytes arrive, as the last one is kept for the terminator; the file name
  // likewise gives 259 of 260.
  EXPECT_EQ(GetPropS(0, PROPPRINT_DEVICE, kCurrentPrinter), std::string(79, 'x'));
  EXPECT_EQ(GetPropS(0, PROPPRINT_PRINTTOFILENAME, kCurrentPrinter), std::string(259, 'x'));
  SetPropS(0, PROPPRINT_DEVICE, std::string(100, 'd'), kCurrentPrinter);
  EXPECT_EQ(GetPropS(0, PROPPRINT_DEVICE, kCurrentPrinter).size(), 79u);
  // Clears the error first, so the ZOV_EINVAL below can only come from reading the unknown
  // property.
  setError(0);
  EXPECT_EQ(GetPropS(0, 0x7B99, kCurrentPrinter), "");
  EXPECT_EQ(ERRCODE(), ZOV_EINVAL);
}

TEST_F(PrinterTest, DialogListsTheInstalledPrintersWithTheCurrentOneSelected) {
  // The steps of a Script run while PRINTERDIALOG() is in its event loop, so the checks on the
  // open window sit inside the lambda and those on the outcome come after the call.
  Script s({[](zov_ui *ui) {
    EXPECT_STREQ(zov_ui_window(ui), "PRINTERDIALOG");
    EXPECT_STREQ(zov_ui_str(ui, nullptr, "text"), "Printer");
    EXPECT_EQ(zov_ui_int(ui, "?PRINTERLIST", "rows"), 3);
    EXPECT_EQ(zov_ui_str(ui, "?PRINTERLIST", "row:1"), profileOrder()[0]);
    EXPECT_EQ(zov_ui_int(ui, "?PRINTERLIST", "value"), rowOf("Office Laser"));
    EXPECT_STREQ(zov_ui_str(ui, "?COPIES", "text"), "1");
    EXPECT_EQ(zov_ui_int(ui, "?PRINTTOFILE", "value"), 0);
    // The dialog enables the file name at opening only if the current printer already prints to a
    // file.
    EXPECT_EQ(zov_ui_int(ui, "?FILENAME", "enabled"), 0);
    EXPECT_EQ(zov_ui_act(ui, "key", nullptr, "Escape"), 0);
  }});
  EXPECT_EQ(PRINTERDIALOG(), 0);
  EXPECT_EQ(GetPropS(0, PROPPRINT_DEVICE, kCurrentPrinter), "Office Laser");
}

TEST_F(PrinterTest, OkStoresTheChoiceInTheCurrentPrinter) {
  // Two steps are needed: the dialog enables ?FILENAME when it handles the accepted check box, so
  // the name can be typed only after the first step has returned to the event loop.
  Script s({[](zov_ui *ui) {
              EXPECT_EQ(zov_ui_act(ui, "type", "?FILENAME", "x.prn"), -2);  // disabled until print to file
              zov_ui_act(ui, "pick", "?PRINTERLIST", std::to_string(rowOf("Fax Modem")).c_str());
              zov_ui_act(ui, "type", "?COPIES", "4");
              zov_ui_act(ui, "click", "?PRINTTOFILE", nullptr);
            },
            [](zov_ui *ui) {
              EXPECT_EQ(zov_ui_act(ui, "type", "?FILENAME", "/tmp/Report.PRN"), 0);
              EXPECT_EQ(zov_ui_act(ui, "click", "?OK", nullptr), 0);
            }});
  // A nonzero result means OK stored the choice; the fields are then read through the host helper
  // to show that it reached the shared printer.
  EXPECT_NE(PRINTERDIALOG("Choose"), 0);
  zov_printer p;
  zov_printer_get(&p);
  EXPECT_STREQ(p.device, "Fax Modem");
  EXPECT_EQ(p.copies, 4);
  EXPECT_EQ(p.to_file, 1);
  EXPECT_STREQ(p.file, "/tmp/Report.PRN");
}

TEST_F(PrinterTest, CancelBadCopiesAndClosingChangeNothing) {
  // "0", "abc" and an empty text are not whole numbers from 1 to 9999, so OK refuses them. The two
  // rows with "2" hold a valid number and show that leaving without OK stores nothing either.
  struct Case {
    const char *copies;
    const char *button;  // nullptr: the driver stops, which closes the dialog
  } cases[] = {{"2", "?CANCEL"}, {"0", "?OK"}, {"abc", "?OK"}, {"", "?OK"}, {"2", nullptr}};
  for (const Case &c : cases) {
    Script s({[&](zov_ui *ui) {
      // Row 1 is never "Office Laser", so a device stored by mistake would show in the check
      // below.
      zov_ui_act(ui, "pick", "?PRINTERLIST", "1");
      zov_ui_act(ui, "type", "?COPIES", c.copies);
      if (c.button) zov_ui_act(ui, "click", c.button, nullptr);
    }});
    // The counter runs on across the cases, so only its growth within this one is compared.
    int beeps = zov_beeps();
    // After a refused OK the dialog stays open with the copies field selected; it closes, still
    // with 0, when the script has no more steps.
    EXPECT_EQ(PRINTERDIALOG(), 0) << c.copies;
    EXPECT_EQ(GetPropS(0, PROPPRINT_DEVICE, kCurrentPrinter), "Office Laser");
    EXPECT_EQ(GetPropS(0, PROPPRINT_COPIES, kCurrentPrinter), "1");
    if (c.button && std::strcmp(c.button, "?OK") == 0) { EXPECT_EQ(zov_beeps(), beeps + 1) << "bad copies beep"; }
  }
}

// ?COPIES (picture "@n4") takes four digits: a fifth typed is not taken, as in a real window.
TEST_F(PrinterTest, CopiesTakeFourDigits) {
  std::string shown;
  Script s({[&](zov_ui *ui) {
    zov_ui_act(ui, "type", "?COPIES", "12345");
    const char *t = zov_ui_str(ui, "?COPIES", "text");
    // Copied while the window is open, for the check after it has closed; a null pointer must not
    // reach std::string.
    shown = t ? t : "<null>";
    zov_ui_act(ui, "click", "?OK", nullptr);
  }});
  EXPECT_NE(PRINTERDIALOG(), 0);
  EXPECT_EQ(shown, "1234");
  // The stored number comes from the four digits the field kept, not from the five typed.
  EXPECT_EQ(GetPropS(0, PROPPRINT_COPIES, kCurrentPrinter), "1234");
}

TEST_F(PrinterTest, WithoutPrintersTheListIsEmptyAndOkKeepsTheDevice) {
  // No [Devices] section here, yet the default device still names a printer, so the current
  // printer is one that the list cannot show.
  write("[windows]\ndevice=Ghost,drv,LPT9:\n");
  resetCurrentPrinter();
  Script s({[](zov_ui *ui) {
    EXPECT_EQ(zov_ui_int(ui, "?PRINTERLIST", "rows"), 0);
    // Enter acts as OK here, as the nonzero result shows. With no row chosen, OK stores the copies
    // and file settings but leaves the device as it was.
    zov_ui_act(ui, "key", nullptr, "Enter");
  }});
  EXPECT_NE(PRINTERDIALOG(), 0);
  EXPECT_EQ(GetPropS(0, PROPPRINT_DEVICE, kCurrentPrinter), "Ghost");
}

}  // namespace
}  // namespace zovrt
