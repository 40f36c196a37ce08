// The fax form and the cover sheet selection in real windows (FLTK on a private Xvfb), answered by
// real X events from xdotool: the recipient typed into its entry and Enter, a double click on a
// row of the selection. Each window leaves a screenshot in <build>/screenshots/.
#include <chrono>
#include <string>
#include <thread>

#include "runtime/ui/fltk/fltk_backend.h"
#include "tests/faxentry/fixture.h"
#include "tests/gui/xvfb_fixture.h"

namespace {

using namespace zov::faxtest;
using zovtest::Xdo;

// Pixels of a point given in dialog units, from the window's size in pixels and in dialog units.
struct Units {
  double sx, sy;
  Units(const Xdo &x, int duWidth, int duHeight) {
    Xdo::Geometry g = x.area();
    sx = g.w / double(duWidth);
    sy = g.h / double(duHeight);
  }
  int x(double du) const { return int(du * sx); }
  int y(double du) const { return int(du * sy); }
};

// Waits up to five seconds for the window to go; when it stays, presses Escape (Cancel in both
// dialogs here) so that a missed event fails the test instead of hanging it.
void endsOrEscape(const Xdo &x, const char *title) {
  for (int i = 0; i < 50; ++i) {
    zovtest::RunResult r = zovtest::run({"xdotool", "search", "--onlyvisible", "--name", title});
    if (r.out.find(x.id()) == std::string::npos) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ADD_FAILURE() << "the window \"" << title << "\" did not close; pressing Escape";
  x.key("Escape");
}

class FaxEntryGui : public zovtest::XvfbTest {
 protected:
  void SetUp() override {
    zovtest::XvfbTest::SetUp();
    if (IsSkipped()) return;
    zov_ui_drive(nullptr, nullptr);  // real windows
    dir_ = testFolder("faxentry-gui");
    CLEAR(ZOV__FAX.record, ZOV__FAX.type, 0);
    CLEAR(ZOV__REP.record, ZOV__REP.type, 0);
    std::memset(ZOV__FAX.memos[0]->text, ' ', ZOV__FAX.memos[0]->size);
    zovrt::Field(ZOV__FAX, "FAX:FAXFROM").assign("Billing office");
    zovrt::Field(ZOV__FAX, "FAX:RECCOMPANY").assign("Lee & Sons");
    zovrt::Field(ZOV__FAX, "FAX:RECFAX").assign("555-1234");
    zovrt::Field(ZOV__FAX, "FAX:FAXSUBJECT").assign("Invoice 42");
    zovrt::Field(ZOV__FAX, "FAX:CALLTYPE").setNumber(1);
    zovrt::Field(ZOV__REP, "REP:DIALSFX_LOCAL").assign("#9");
  }
  void TearDown() override { EXPECT_EQ(CVR_Open, 0); }

  void sheets() {
    makeCoverSheets(dir_, {{21, "Standard cover", "", "C", 1, 1},
                           {22, "Invoice cover", "BILLING", "C", 1, 0},
                           {23, "Urgent notice", "", "C", 0, 1, 2}});
  }

  fs::path dir_;
};

// Typing the recipient into its entry and pressing Enter stores the typed text.
TEST_F(FaxEntryGui, FaxFormTypedRecipientAndEnter) {
  sheets();
  unsigned char r = 0;
  {
    Xdo::Helper person("Fax Form", [](const Xdo &x) {
      x.screenshot("faxform");
      Units u(x, 209, 204);
      x.click(u.x(64 + 65), u.y(25 + 5));  // ?FAX:RECNAME
      x.type("Dana Fox");
      x.key("Return");
      endsOrEscape(x, "Fax Form");
    });
    r = ZOV_FAXFORM(dir_.c_str(), "BILLING");
  }
  EXPECT_EQ(r, 1);
  EXPECT_EQ(zovrt::Field(ZOV__FAX, "FAX:RECNAME").clipped(), "Dana Fox");
  EXPECT_EQ(zovrt::Field(ZOV__FAX, "FAX:RECFAX").clipped(), "555-1234#9");
  EXPECT_EQ(zovrt::Field(ZOV__FAX, "FAX:CVRSHEET").number(), 22);  // Invoice cover, row 1
}

// Without cover sheets the section (controls 11 to 17) is disabled, and the status line says why
// the cover sheet file gave none; Escape cancels.
TEST_F(FaxEntryGui, FaxFormWithoutCoverSheets) {
  unsigned char r = 1;
  std::string status;
  {
    Xdo::Helper person("Fax Form", [&](const Xdo &x) {
      for (int i = 0; i < 100 && zovrt::fltk::statusShown().find("ZOV.TPS") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      status = zovrt::fltk::statusShown();
      x.screenshot("faxform-nocover");
      x.key("Escape");
      endsOrEscape(x, "Fax Form");
    });
    r = ZOV_FAXFORM((dir_ / "missing").c_str(), "BILLING");
  }
  EXPECT_EQ(r, 0);
  EXPECT_EQ(status, asOneLine(ERROR_TEXT()));
  EXPECT_NE(status.find("missing/ZOV.TPS"), std::string::npos) << status;
}

// In lock counting mode with Cancel shown, a double click on row 1 returns that row's id although
// CURRENTSHEET's row (3) is the highlighted one, and moves the lock count.
TEST_F(FaxEntryGui, CoverSelectionDoubleClick) {
  sheets();
  int32_t r = 0;
  {
    Xdo::Helper person("Cover Sheet Selection", [](const Xdo &x) {
      x.screenshot("coversele-lockcounting");
      Units u(x, 175, 116);
      zovtest::run({"xdotool", "mousemove", "--window", x.id(), "--sync", std::to_string(u.x(8 + 40)),
                    std::to_string(u.y(7 + 4)), "click", "--repeat", "2", "--delay", "60", "1"});
      endsOrEscape(x, "Cover Sheet Selection");
    });
    int32_t current = 23;
    r = ZOV_COVERSELE(dir_.c_str(), "BILLING", &current, nullptr);
  }
  EXPECT_EQ(r, 22);  // Invoice cover, the first row in description order
  Workstation ws(coverSheetTable(dir_));
  ws.open();
  EXPECT_EQ(ws.lockCount(22), 1);
  EXPECT_EQ(ws.lockCount(23), 1);
}

}  // namespace
