// The focus in real windows (FLTK on a private Xvfb) after the program moves it while handling a
// button press: SELECT of an OPTION puts the keyboard focus on the option's selected radio (its
// first radio when none is selected), not on the button that was just pressed. The space key then
// shows where the focus is: it presses the focused radio (or, wrongly, the button again).
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/window/model.h"
#include "runtime/window/runtime.h"
#include "tests/gui/xvfb_fixture.h"
#include "zov/ui.h"

namespace {

using zovtest::Xdo;
using namespace zovrt;
using Events = std::vector<std::pair<int, int>>;  // (event, control)

const zov_field kRowFields[] = {{"ROW:TEXT", ZOV_STRING, 30, 0}};
const zov_type kRowType = {30, 1, kRowFields};

// Controls of "P2$DLG1".
constexpr int kRptDest = 3, kPreview = 4, kPrint = 5, kCancel = 10, kProcessToggle = 12;

class FocusGui : public zovtest::XvfbTest {
 protected:
  void SetUp() override {
    zovtest::XvfbTest::SetUp();
    if (IsSkipped()) return;
    zov_ui_drive(nullptr, nullptr);
  }
};

struct PressCase {
  const char *name;
  long selected;  // the option's selection before the press (0: none)
  bool by_mouse;  // a click on the button, else its Alt letter
  int radio;      // the radio that the space key presses afterwards
};

TEST_F(FocusGui, SelectOfAnOptionAfterAButtonPressFocusesItsRadio) {
  const PressCase cases[] = {
      {"click, Print selected", 2, true, kPrint},
      {"alt+p, Print selected", 2, false, kPrint},
      {"click, none selected", 0, true, kPreview},
      {"alt+p, Preview selected", 1, false, kPreview},
  };
  for (const PressCase &tc : cases) {
    SCOPED_TRACE(tc.name);
    char desc[200];
    clearstr(desc, sizeof desc);
    char row[30];
    Queue printers(&kRowType, row);
    unsigned char also = 0;
    Window *w = pwopen(kModule, "P2$DLG1", {bindText(desc, sizeof desc), bindQueue(printers), bindByte(&also)});
    ASSERT_NE(w, nullptr) << ERROR_TEXT();
    OPENwindow(w);
    SetPropS(0, PROP_TEXT, "Report: focus");
    SetPropV(kRptDest, PROP_SELECTED, tc.selected);
    std::atomic<bool> moved{false};
    Events seen;
    int focus_after_select = 0;
    {
      Xdo::Helper person("Report: focus", [&](const Xdo &x) {
        if (tc.by_mouse) {
          Xdo::Geometry g = x.geometry();
          // The middle of ?PROCESSTOGGLE (81, 95, 83, 14) in the 313 x 120 window, from elsewhere:
          // xdotool's synchronous move waits for a motion that never comes when the pointer is
          // already there (an earlier case left it on the button).
          zovtest::run({"xdotool", "mousemove", "0", "0"});
          x.click(int((81 + 41) * g.w / 313.0), int((95 + 7) * g.h / 120.0));
        } else {
          x.key("alt+p");
        }
        // The space key only once the program has moved the focus (else FLTK could take both
        // keys before the program sees the press).
        for (int i = 0; i < 500 && !moved; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        x.key("space");
        x.key("Escape");
      });
      if (StartEventLoop() == 0) {
        bool leave = false;
        do {
          if (EVENT() != EVENT_OPENWINDOW) seen.emplace_back(EVENT(), FIELD());
          if (EVENT() == EVENT_ACCEPTED && FIELD() == kProcessToggle) {
            SELECT(kRptDest);  // as the report destination dialogs do after each of their buttons
            focus_after_select = w->focus;
            moved = true;
          }
          leave = EVENT() == EVENT_ACCEPTED && FIELD() == kCancel;
        } while (EndEventLoop(leave ? -1 : 0) == 0);
      }
    }
    long chosen = CHOICE(kRptDest);
    CLOSEwindow(w);
    freewindow(w);
    EXPECT_EQ(focus_after_select, kRptDest);
    EXPECT_EQ(seen, (Events{{EVENT_ACCEPTED, kProcessToggle}, {EVENT_ACCEPTED, tc.radio}, {EVENT_ACCEPTED, kCancel}}));
    EXPECT_EQ(chosen, tc.radio == kPrint ? 2 : 1);
  }
}

}  // namespace
