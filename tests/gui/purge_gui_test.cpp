// The purge prompts in real windows (FLTK on a private Xvfb): a person's Enter, Escape and a click
// on Yes at its place on the screen give the results and the cursor the procedures promise, and
// each window leaves a screenshot in <build>/screenshots/.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/gui/xvfb_fixture.h"
#include "zov/driver.h"
#include "zov/ui.h"
#include "zov/zov.h"

namespace {

namespace fs = std::filesystem;
using zovtest::Xdo;

class PurgeGui : public zovtest::XvfbTest {
 protected:
  void SetUp() override {
    zovtest::XvfbTest::SetUp();
    if (IsSkipped()) return;
    zov_ui_drive(nullptr, nullptr);  // real windows
    zov_set_cursor(0);
  }
  void TearDown() override {
    if (open_) FILE_CLOSE(&ZOV__SYS);
    zov_set_cursor(0);
  }

  // A system data file whose first record carries `marker` in SYS:FU1, open for shared use.
  void systemFile(int32_t marker) {
    const char *tmp = std::getenv("ZOV_TEST_TMP");
    fs::path dir = (tmp ? fs::path(tmp) : fs::temp_directory_path()) / "gui-purge" /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string path = (dir / "SYSTEM.TPS").string();
    ASSERT_LT(path.size(), sizeof SYS_Path);
    std::memset(SYS_Path, ' ', sizeof SYS_Path);
    std::memcpy(SYS_Path, path.data(), path.size());
    FILE_CREATE(&ZOV__SYS);
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    FILE_SHARE(&ZOV__SYS, ZOV_SHARE_READ_WRITE_DENY_NONE);
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    open_ = true;
    CLEAR(ZOV__SYS.record, ZOV__SYS.type, 0);
    for (uint32_t i = 0; i < ZOV__SYS.type->count; ++i) {
      const zov_field &f = ZOV__SYS.type->fields[i];
      if (std::strcmp(f.name, "SYS:FU1") != 0) continue;
      uint32_t u = static_cast<uint32_t>(marker);
      for (int b = 0; b < 4; ++b) ZOV__SYS.record[f.offset + b] = static_cast<unsigned char>(u >> (8 * b));
    }
    FILE_ADD(&ZOV__SYS);
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  }

  bool open_ = false;
};

// The warning window is 260 by 102 dialog units; a control's centre in pixels follows from the
// window's size on the screen.
void clickAt(const Xdo &x, int du_x, int du_y, int du_w, int du_h) {
  Xdo::Geometry g = x.area();
  ASSERT_GT(g.w, 0);
  double sx = g.w / 260.0, sy = g.h / 102.0;
  x.click(int((du_x + du_w / 2.0) * sx), int((du_y + du_h / 2.0) * sy));
}

TEST_F(PurgeGui, WarningEnterPressesNo) {
  zov_set_cursor(1);  // the caller's wait cursor: the warning shows the normal one while it asks
  int cursor_while_open = -1;
  unsigned char result;
  {
    Xdo::Helper person(" Purge All Warning ", [&](const Xdo &x) {
      cursor_while_open = zov_cursor();
      x.screenshot("purge-warning");
      x.key("Return");
    });
    result = PURGEALLWARNING();
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(cursor_while_open, 0);
  EXPECT_EQ(zov_cursor(), 0);
  EXPECT_TRUE(fs::exists(zovtest::screenshotDir() / "purge-warning.png"));
}

TEST_F(PurgeGui, WarningClickOnYesLeavesTheWaitCursor) {
  unsigned char result;
  {
    Xdo::Helper person(" Purge All Warning ", [](const Xdo &x) { clickAt(x, 82, 78, 40, 14); });  // ?YESBUTTON
    result = PURGEALLWARNING();
  }
  EXPECT_EQ(result, 1);
  EXPECT_EQ(zov_cursor(), 1);
}

TEST_F(PurgeGui, WarningEscapeIsTheCloseCommand) {
  unsigned char result;
  {
    Xdo::Helper person(" Purge All Warning ", [](const Xdo &x) { x.key("Escape"); });
    result = PURGEALLWARNING();
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(zov_cursor(), 0);
}

// Tab order is the control order: No (the first control that takes the focus), then Yes. The
// space key and Enter both press the focused button; Enter on No (the default button) is No.
TEST_F(PurgeGui, WarningKeysOnTheFocusedButton) {
  struct Case {
    const char *tab, *press;
    unsigned char result;
  } cases[] = {{"Tab", "space", 1}, {"Tab", "Return", 1}, {"", "Return", 0}, {"shift+Tab", "Return", 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.tab) + " " + c.press);
    unsigned char result;
    {
      Xdo::Helper person(" Purge All Warning ", [&](const Xdo &x) {
        if (*c.tab) x.key(c.tab);
        x.key(c.press);
      });
      result = PURGEALLWARNING();
    }
    EXPECT_EQ(result, c.result);
  }
}

TEST_F(PurgeGui, PurgeInProgressMessageClosedWithEnter) {
  systemFile(86);
  int beeps = zov_beeps();
  unsigned char result;
  {
    Xdo::Helper person(" Purge All Message ", [](const Xdo &x) {
      x.screenshot("purge-called");
      x.key("Return");
    });
    result = CHECKPURGEALL();
  }
  EXPECT_EQ(result, 1);
  EXPECT_EQ(zov_beeps(), beeps + 1);
  EXPECT_EQ(zov_last_beep(), 0x30);
}

TEST_F(PurgeGui, PurgeInProgressMessageClosedWithOkClick) {
  systemFile(86);
  unsigned char result;
  {
    Xdo::Helper person(" Purge All Message ", [](const Xdo &x) {
      Xdo::Geometry g = x.area();
      x.click(int((105 + 25) * g.w / 260.0), int((59 + 7.5) * g.h / 83.0));  // ?OKBUTTON
    });
    result = CHECKPURGEALL();
  }
  EXPECT_EQ(result, 1);
}

}  // namespace
