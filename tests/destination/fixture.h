// What the destination dialog tests share: a test profile (tests/platform/profile.h), the runtime's
// current printer set before a call, and a script of waits, each a function that looks at the
// waiting window through the automation interface and performs the user's actions.
#ifndef ZOV_TESTS_DESTINATION_FIXTURE_H
#define ZOV_TESTS_DESTINATION_FIXTURE_H

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/profile.h"
#include "zov/ui.h"
#include "zov/zov.h"

namespace desttest {

namespace fs = std::filesystem;

// The waiting window, with short names for the queries and actions a test uses.
struct Ui {
  zov_ui *ui;
  std::string window() const { return zov_ui_window(ui) ? zov_ui_window(ui) : ""; }
  std::string str(const char *use, const char *what = "text") const {
    const char *s = zov_ui_str(ui, use, what);
    return s ? s : "<null>";
  }
  int num(const char *use, const char *what) const { return zov_ui_int(ui, use, what); }
  bool visible(const char *use) const { return num(use, "visible") == 1; }
  bool enabled(const char *use) const { return num(use, "enabled") == 1; }
  int value(const char *use) const { return num(use, "value"); }
  int act(const char *action, const char *use = nullptr, const char *arg = nullptr) {
    return zov_ui_act(ui, action, use, arg);
  }
  int click(const char *use) { return act("click", use); }
  int pick(const char *use, int row) { return act("pick", use, std::to_string(row).c_str()); }
  int key(const char *name) { return act("key", nullptr, name); }
  std::string title() const { return str(nullptr, "text"); }
  std::string desc() const { return str("?PRINTER_DESC"); }
};

// One wait of the dialog: look and act. A wait that performs no action closes the window.
using Wait = std::function<void(Ui &)>;

// Plays the waits in order and notes, per wait, the window and the cursor. After the last one the
// window is closed by the runtime (a driver call without action).
struct Script {
  std::vector<Wait> waits;
  size_t next = 0;
  std::vector<std::string> windows;
  std::vector<int> cursors;

  static void drive(zov_ui *raw, void *ctx) {
    auto *s = static_cast<Script *>(ctx);
    Ui ui{raw};
    s->windows.push_back(ui.window());
    s->cursors.push_back(zov_cursor());
    if (s->next < s->waits.size()) s->waits[s->next++](ui);
  }
};

// The destination dialogs share one signature.
using Dialog = unsigned char (*)(unsigned char *, unsigned char *, const char *, unsigned char, unsigned char);

// The printer of the process, short.
inline zov_printer printer(const std::string &device, int copies = 1, bool toFile = false,
                           const std::string &file = "") {
  zov_printer p{};
  std::snprintf(p.device, sizeof p.device, "%s", device.c_str());
  p.copies = copies;
  p.to_file = toFile ? 1 : 0;
  std::snprintf(p.file, sizeof p.file, "%s", file.c_str());
  return p;
}
inline zov_printer currentPrinter() {
  zov_printer p{};
  zov_printer_get(&p);
  return p;
}

inline const char *kThreePrinters =
    "[windows]\n"
    "device=Office Laser,DRV,LPT1:\n"
    "[Devices]\n"
    "Office Laser=DRV,LPT1:\n"
    "Fax Subsystem Driver=FAXDRV,FAX:\n"
    "Accounts Jet=DRV,NE01:\n"
    "Plotter=PLT,COM1:\n";

// A test profile of its own per test and a clean automation state.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *tmp = std::getenv("ZOV_TEST_TMP");
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(tmp ? tmp : fs::temp_directory_path()) / "destination" /
           (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    profile_ = std::make_unique<zovtest::TestProfile>(dir_);
    writeProfile(kThreePrinters);
    setPrinter(printer("Office Laser"));
  }
  void TearDown() override {
    zov_ui_drive(nullptr, nullptr);
    zov_set_cursor(0);
    profile_.reset();
    fs::remove_all(dir_);
  }

  // The profile becomes this text, which the next dialog reads.
  void writeProfile(const std::string &text) { profile_->write(text); }
  void noProfile() { profile_->absent(); }
  static void setPrinter(const zov_printer &p) { zov_printer_set(&p); }

  // Runs a dialog with the script; preview and options start at the given values.
  unsigned char run(Dialog dialog, std::vector<Wait> waits, unsigned char print = 0, unsigned char mode = 0,
                    unsigned char options = 77, const char *name = "Sales") {
    script_ = Script{};
    script_.waits = std::move(waits);
    preview_ = 77;
    options_ = options;
    zov_ui_drive(&Script::drive, &script_);
    unsigned char r = dialog(&preview_, &options_, name, print, mode);
    zov_ui_drive(nullptr, nullptr);
    return r;
  }

  // Every wait of the last run found the normal cursor.
  void expectNormalCursorAtEveryWait() const {
    for (size_t i = 0; i < script_.cursors.size(); ++i) EXPECT_EQ(script_.cursors[i], 0) << "wait " << i;
  }

  fs::path dir_;
  std::unique_ptr<zovtest::TestProfile> profile_;
  Script script_;
  unsigned char preview_ = 77;
  unsigned char options_ = 77;
};

}  // namespace desttest

#endif
