// The destination dialogs in real FLTK windows on a private Xvfb (tests/gui/xvfb_fixture.h):
// screenshots into the build's screenshots folder for a person to look at, and real key events
// from xdotool (Escape cancels and writes nothing; Enter presses OK, RPTPREVIEW following the
// selected radio).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/gui/xvfb_fixture.h"
#include "zov/ui.h"
#include "zov/zov.h"

namespace {

namespace fs = std::filesystem;

using Dialog = unsigned char (*)(unsigned char *, unsigned char *, const char *, unsigned char, unsigned char);

class DestinationGuiTest : public zovtest::XvfbTest {
 protected:
  void SetUp() override {
    zovtest::XvfbTest::SetUp();
    if (IsSkipped()) return;
    const char *tmp = std::getenv("ZOV_TEST_TMP");
    dir_ = fs::path(tmp ? tmp : "/tmp") / ("dest-gui-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    const fs::path profile = dir_ / "profile.ini";
    std::ofstream(profile) << "[windows]\ndevice=Office Laser,DRV,LPT1:\n"
                              "[Devices]\nOffice Laser=DRV,LPT1:\nAccounts Jet=DRV,NE01:\n"
                              "Fax Subsystem Driver=FAXDRV,FAX:\nPlotter=PLT,COM1:\n";
    ::setenv("ZOV_PROFILE", profile.c_str(), 1);
    zov_printer p{};
    std::snprintf(p.device, sizeof p.device, "Office Laser");
    p.copies = 2;
    zov_printer_set(&p);
  }
  void TearDown() override {
    ::unsetenv("ZOV_PROFILE");
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }

  // Runs the dialog on this thread; once its window is up, photographs it (when a name is given)
  // and sends the key.
  unsigned char runWith(Dialog dialog, unsigned char print, unsigned char mode, const std::string &key,
                        const std::string &picture = "", const std::string &before = "") {
    preview_ = 77;
    zovtest::Xdo::Helper helper("Report: Sales", [&](const zovtest::Xdo &x) {
      if (!before.empty()) {
        x.key(before);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
      }
      if (!picture.empty()) {
        zovtest::run({"xdotool", "mousemove", "0", "0"});  // no tip over the picture
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_TRUE(fs::exists(x.screenshot(picture))) << picture;
      }
      x.key(key);
    });
    return dialog(&preview_, &options_, "Sales", print, mode);
  }

  fs::path dir_;
  unsigned char preview_ = 77, options_ = 0;
};

TEST_F(DestinationGuiTest, Screenshots) {
  struct Shot {
    Dialog dialog;
    unsigned char mode, options;
    const char *name;
  } shots[] = {
      {ZOV_DLG1, 0, 0, "ZOV_DLG1-mode0"},
      {ZOV_DLG1, 1, 0, "ZOV_DLG1-mode1"},
      {ZOV_DLG1, 2, 0, "ZOV_DLG1-mode2"},
      {ZOV_DLG2, 7, 9, "ZOV_DLG2-mode7-options9"},
      {ZOV_DLG2, 8, 0, "ZOV_DLG2-mode8"},
  };
  for (const Shot &s : shots) {
    SCOPED_TRACE(s.name);
    options_ = s.options;
    EXPECT_EQ(runWith(s.dialog, 0, s.mode, "Escape", s.name), 0);
  }
}

// The processing toggle pressed with its mnemonic: grey pictures and the OFF plate; OK then
// answers 0.
TEST_F(DestinationGuiTest, ProcessingSwitchedOffByItsMnemonic) {
  options_ = 33;
  EXPECT_EQ(runWith(ZOV_DLG1, 0, 0, "Return", "ZOV_DLG1-mode0-off", "alt+p"), 1);
  EXPECT_EQ(options_, 0);
  EXPECT_EQ(preview_, 1);
}

TEST_F(DestinationGuiTest, EscapeCancelsAndEnterPressesOk) {
  struct Case {
    const char *what;
    Dialog dialog;
    unsigned char print, mode, options;
    const char *key;
    int result, preview, answer;
  } cases[] = {
      {"DLG1 Escape", ZOV_DLG1, 0, 0, 33, "Escape", 0, 77, 33},
      {"DLG1 Enter, Print", ZOV_DLG1, 1, 0, 33, "Return", 1, 0, 1},
      {"DLG1 Enter, Preview", ZOV_DLG1, 0, 1, 33, "Return", 1, 1, 0},
      {"DLG2 Escape", ZOV_DLG2, 1, 7, 9, "Escape", 0, 77, 9},
      {"DLG2 Enter, Preview", ZOV_DLG2, 0, 7, 9, "Return", 1, 1, 9},
      {"DLG2 Enter, Print", ZOV_DLG2, 1, 15, 4, "Return", 1, 0, 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    options_ = c.options;
    EXPECT_EQ(runWith(c.dialog, c.print, c.mode, c.key), c.result);
    EXPECT_EQ(preview_, c.preview);
    EXPECT_EQ(options_, c.answer);
  }
}

}  // namespace
