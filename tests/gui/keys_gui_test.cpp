// The keyboard and modality of real windows (FLTK on a private Xvfb): Alt with a prompt's "&"
// letter moves to the control after it, Alt with a button's letter presses it, Tab leaves an entry
// and writes its field, Enter accepts the entry being edited and presses the default button,
// Escape presses the Escape button, and a message box keeps the input from its owner until closed.
// The focus that the program moves while handling a press is where the next key goes.
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/gui/dialog_fixture.h"

namespace {

using zovtest::Xdo;
using namespace zovrt;
using zovtest::Events;
using zovtest::FaxFields;
using zovtest::Dlg1;
using zovtest::kRowType;

class KeysGui : public zovtest::DialogGuiTest {};

constexpr int kName = 6, kFrom = 4, kOk = 19, kCancel = 20;  // controls of "P12$FAXFORM"

TEST_F(KeysGui, AltPromptLetterTabAndEscape) {
  FaxFields f;
  Events seen = runFaxForm(
      f,
      [](const Xdo &x) {
        x.key("alt+t");   // "&To:" moves to the recipient's entry
        x.type("Bob");
        x.key("Tab");     // leaving it writes the field and accepts it
        x.key("Escape");  // Cancel
      },
      kCancel);
  EXPECT_EQ(fieldText(f.name, 30), "Bob");
  EXPECT_EQ(fieldText(f.from, 30), "");
  EXPECT_EQ(seen, (Events{{EVENT_ACCEPTED, kName}, {EVENT_ACCEPTED, kCancel}}));
}

TEST_F(KeysGui, EnterAcceptsTheEntryThenPressesTheDefaultButton) {
  FaxFields f;
  Events seen = runFaxForm(
      f,
      [](const Xdo &x) {
        x.type("Accounts");  // the focus starts on the first field, the From entry
        x.key("Return");
      },
      kOk, [] { SELECT(FIRSTFIELD()); });
  EXPECT_EQ(fieldText(f.from, 30), "Accounts");
  EXPECT_EQ(seen, (Events{{EVENT_ACCEPTED, kFrom}, {EVENT_ACCEPTED, kOk}}));
}

// The printer dialog's ?COPIES (picture "@n4") takes the same four characters in a real window as
// in the automation backend: "12345" typed keeps "1234", which OK stores as the copies.
TEST_F(KeysGui, CopiesTakeTheSameFourDigitsInBothBackends) {
  auto copies = [] {
    zov_printer p;
    zov_printer_get(&p);
    return p.copies;
  };
  auto oneCopy = [] {
    zov_printer p;
    zov_printer_get(&p);
    p.copies = 1;
    zov_printer_set(&p);
  };

  oneCopy();
  struct Typed {
    int waits = 0;
    std::string shown;
  } typed;
  zov_ui_drive(
      [](zov_ui *ui, void *ctx) {
        auto &t = *static_cast<Typed *>(ctx);
        if (t.waits++ > 0) return;  // OK refused: doing nothing closes the dialog
        zov_ui_act(ui, "type", "?COPIES", "12345");
        const char *text = zov_ui_str(ui, "?COPIES", "text");
        t.shown = text ? text : "<null>";
        zov_ui_act(ui, "click", "?OK", nullptr);
      },
      &typed);
  int automated = PRINTERDIALOG("Copies");
  zov_ui_drive(nullptr, nullptr);
  EXPECT_EQ(typed.shown, "1234");
  EXPECT_EQ(automated, 1);
  EXPECT_EQ(copies(), 1234);

  oneCopy();
  int real = -1;
  {
    Xdo::Helper person("Copies", [](const Xdo &x) {
      x.key("alt+c");  // "&Copies:" moves to the entry
      x.keys("End BackSpace BackSpace BackSpace BackSpace BackSpace");
      x.type("12345");
      x.key("Return");  // OK
      // Should OK be refused the dialog stays: Escape cancels it, so that the test ends.
      auto shown = [] { return !zovtest::run({"xdotool", "search", "--onlyvisible", "--name", "^Copies$"}).out.empty(); };
      for (int i = 0; i < 100 && shown(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (shown()) x.key("Escape");
    });
    real = PRINTERDIALOG("Copies");
  }
  EXPECT_EQ(real, 1);
  EXPECT_EQ(copies(), 1234);
}

TEST_F(KeysGui, AltButtonLetterPressesTheButton) {
  unsigned char also = 0;
  Events seen;
  {
    Dlg1 dlg("Report: keys");
    ASSERT_NE(dlg.w, nullptr) << ERROR_TEXT();
    Xdo::Helper person("Report: keys", [](const Xdo &x) {
      x.key("alt+p");  // "&Process On/Off"
      x.key("alt+a");  // " &Also print auto processed pages? "
      x.key("Return"); // OK
    });
    seen = loop(8);
    also = dlg.also;
  }
  EXPECT_EQ(also, 1);
  EXPECT_EQ(seen, (Events{{EVENT_ACCEPTED, 12}, {EVENT_ACCEPTED, 17}, {EVENT_ACCEPTED, 8}}));
}

TEST_F(KeysGui, MessageBoxKeepsTheInputFromItsOwner) {
  FaxFields f;
  char row[30];
  Queue sheets(&kRowType, row);
  Window *w = faxForm(f, sheets);
  ASSERT_NE(w, nullptr);
  OPENwindow(w);
  Events seen;
  bool message_closed_first = false;
  {
    Xdo::Helper person("Error", [&](const Xdo &message) {
      // A click on the owner's Cancel button while the message is up changes nothing.
      std::string owner = Xdo::findWindow("Fax Form");
      Xdo form(owner);
      Xdo::Geometry g = form.area();
      form.click(int((160 + 22) * g.w / 209.0), int((184 + 7) * g.h / 204.0));
      message.settle();
      message.key("Return");  // the message's OK
      for (int i = 0; i < 100 && !Xdo::findWindow("Error", 0.05).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      message_closed_first = true;
      form.settle();
      form.key("Escape");
    });
    seen = loop(kCancel, [] { MessageBox("|Record not found.||Selection list will rebuild.|", "Error"); });
  }
  CLOSEwindow(w);
  freewindow(w);
  EXPECT_TRUE(message_closed_first);
  EXPECT_EQ(seen, (Events{{EVENT_ACCEPTED, kCancel}}));
}

// A double click on a row of a list that reports double clicks gives the alert event; Enter on
// the focused list still presses the window's default button.
TEST_F(KeysGui, ListDoubleClickAndEnter) {
  char row[30];
  Queue sheets(&kRowType, row);
  for (const char *text : {"Billing department", "Company standard", "Legal notice"}) {
    assignstr(row, sizeof row, text);
    ADDqueue(sheets);
  }
  Window *w = pwopen(kModule, "P7$CVRSELEWINDOW", {bindQueue(sheets)});
  ASSERT_NE(w, nullptr) << ERROR_TEXT();
  OPENwindow(w);
  SetPropV(1, PROP_ALRT, ALRT_MOUSE_LEFT2, kCurrentWindow, ALRT_INDEX_MOUSE_DOUBLE);
  SELECT(1, 1);
  Events seen;
  long chosen = 0;
  {
    Xdo::Helper person("Cover Sheet Selection", [](const Xdo &x) {
      Xdo::Geometry g = x.area();
      // Row 2 of ?BROWSE (8, 7, 160, 83): a little below the first row's height.
      int px = int(48 * g.w / 175.0), py = int(7 * g.h / 116.0) + 22;
      zovtest::run({"xdotool", "mousemove", "--window", x.id(), "--sync", std::to_string(px), std::to_string(py),
                    "click", "--repeat", "2", "--delay", "80", "1"});
      x.key("Return");
    });
    seen = loop(4, [] {});
    chosen = CHOICE(1);
  }
  CLOSEwindow(w);
  freewindow(w);
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(seen, (Events{{EVENT_NEWSELECTION, 1}, {EVENT_ALERTKEY, 1}, {EVENT_ACCEPTED, 4}}));
}

// Controls of "P2$DLG1".
constexpr int kRptDest = 3, kPreview = 4, kPrint = 5, kDlg1Cancel = 10, kProcessToggle = 12;

struct PressCase {
  const char *name;
  long selected;  // the option's selection before the press (0: none)
  bool by_mouse;  // a click on the button, else its Alt letter
  int radio;      // the radio that the space key presses afterwards
};

// SELECT of an OPTION while handling a button press (as the report destination dialogs do after
// each of their buttons) puts the keyboard focus on the option's selected radio, or on its first
// radio when none is selected: the space key then presses that radio, not the button again.
TEST_F(KeysGui, SelectOfAnOptionAfterAButtonPressFocusesItsRadio) {
  const PressCase cases[] = {
      {"click, Print selected", 2, true, kPrint},
      {"alt+p, Print selected", 2, false, kPrint},
      {"click, none selected", 0, true, kPreview},
      {"alt+p, Preview selected", 1, false, kPreview},
  };
  for (const PressCase &tc : cases) {
    SCOPED_TRACE(tc.name);
    std::atomic<bool> moved{false};
    Events seen;
    int focus_after_select = 0;
    long chosen = 0;
    {
      Dlg1 dlg("Report: focus");
      ASSERT_NE(dlg.w, nullptr) << ERROR_TEXT();
      SetPropV(kRptDest, PROP_SELECTED, tc.selected);
      Xdo::Helper person("Report: focus", [&](const Xdo &x) {
        if (tc.by_mouse) {
          Xdo::Geometry g = x.area();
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
      seen = loop(kDlg1Cancel, [] {}, [&] {
        if (EVENT() == EVENT_ACCEPTED && FIELD() == kProcessToggle) {
          SELECT(kRptDest);
          focus_after_select = dlg.w->focus;
          moved = true;
        }
      });
      chosen = CHOICE(kRptDest);
    }
    EXPECT_EQ(focus_after_select, kRptDest);
    EXPECT_EQ(seen, (Events{{EVENT_ACCEPTED, kProcessToggle}, {EVENT_ACCEPTED, tc.radio}, {EVENT_ACCEPTED, kDlg1Cancel}}));
    EXPECT_EQ(chosen, tc.radio == kPrint ? 2 : 1);
  }
}

}  // namespace
