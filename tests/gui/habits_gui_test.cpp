// The habits of a desktop dialog in real windows (FLTK on a private Xvfb, keys from xdotool): Enter
// on a focused button presses that button and elsewhere the default button; arrows move through an
// option group's radios; a drop-down list steps its rows closed and opens on Alt+Down or F4; a list
// box takes Home, End, the page keys and letters; the status line shows the focused control's
// message; text typed with the user's UTF-8 locale (and a dead key) is stored as UTF-8.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/ui/fltk/fltk.h"
#include "tests/gui/dialog_fixture.h"

// Last: Xlib's macros (None, Status, ...) would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using zovtest::Events;
using zovtest::FaxFields;
using zovtest::Xdo;
using namespace zovrt;

class HabitsGui : public zovtest::DialogGuiTest {
 protected:
  void SetUp() override {
    // The user's locale: its character type decides how the input method hands over typed text.
    // Set before this process opens the display (each test runs in a process of its own).
    setenv("LC_ALL", "C.UTF-8", 1);
    zovtest::DialogGuiTest::SetUp();
  }

  // Opens "P2$DLG1" (its printer list holding `printers`), selects `control` at open (row `row` of
  // a list), presses `keys` and then Escape (Cancel) once the window is up, and runs its loop.
  // Returns the events up to Cancel, and sets *choice to the control's CHOICE at the end.
  Events keysInDlg1(const char *keys, int control, long row, long *choice,
                    const std::vector<const char *> &printers = {}, int pause_ms = 0) {
    constexpr int kCancel = 10;
    zovtest::Dlg1 dlg("Report: keys");
    EXPECT_NE(dlg.w, nullptr) << ERROR_TEXT();
    if (dlg.w == nullptr) return {};
    for (const char *printer : printers) {
      assignstr(dlg.row, sizeof dlg.row, printer);
      ADDqueue(dlg.printers);
    }
    Events seen;
    {
      Xdo::Helper person("Report: keys", [&](const Xdo &x) {
        x.keys(keys, pause_ms);
        x.key("Escape");
      });
      seen = loop(kCancel, [&] { row > 0 ? SELECT(control, row) : SELECT(control); });
    }
    *choice = CHOICE(control);
    EXPECT_FALSE(seen.empty());
    if (!seen.empty() && seen.back() == std::pair<int, int>{EVENT_ACCEPTED, kCancel}) seen.pop_back();
    return seen;
  }
};

// Opens window `name` (no bindings: its controls keep their own contents), titled `title`, selects
// control `focus` at open, lets `person` act and runs the loop until one of `ends` is accepted.
// Returns the events after the opening one.
Events runWindow(zovtest::DialogGuiTest &t, const char *name, const char *title, int focus,
                 const std::vector<int> &ends, const std::function<void(const Xdo &)> &person) {
  zovrt::Window *w = pwopen(kModule, name, {});
  EXPECT_NE(w, nullptr) << ERROR_TEXT();
  if (w == nullptr) return {};
  OPENwindow(w);
  SetPropS(0, PROP_TEXT, title);
  Events seen;
  {
    Xdo::Helper helper(title, person);
    if (StartEventLoop() == 0) {
      bool leave = false;
      do {
        if (EVENT() == EVENT_OPENWINDOW) SELECT(focus);
        else seen.emplace_back(EVENT(), FIELD());
        leave = EVENT() == EVENT_CLOSEWINDOW ||
                (EVENT() == EVENT_ACCEPTED && std::find(ends.begin(), ends.end(), FIELD()) != ends.end());
      } while (EndEventLoop(leave ? -1 : 0) == 0);
    }
  }
  CLOSEwindow(w);
  freewindow(w);
  return seen;
}

// Enter presses the push button that has the focus; from a control that is not a button it
// presses the default button.
TEST_F(HabitsGui, EnterOnEachButton) {
  struct Case {
    const char *window;
    int focus;    // the control the program selects at open
    int pressed;  // the button Enter presses
  } cases[] = {
      {"P2$DLG1", 8, 8},           // OK, the default button
      {"P2$DLG1", 10, 10},         // Cancel
      {"P2$DLG1", 7, 7},           // "...": the printer dialog
      {"P2$DLG1", 12, 12},         // Process On/Off
      {"P2$DLG1", 17, 8},          // the check box: the default button
      {"P2$DLG1", 3, 8},           // the option group
      {"P15$PURGEWARNING", 5, 5},  // Yes
      {"P15$PURGEWARNING", 4, 4},  // No, the default button
      {"P12$FAXFORM", 20, 20},     // Cancel
      {"P12$FAXFORM", 19, 19},     // OK
      {"P12$FAXFORM", 6, 19},      // an entry: the default button
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.window) + " focus " + std::to_string(c.focus));
    std::vector<int> buttons = {4, 5, 7, 8, 10, 12, 19, 20};
    Events seen = runWindow(*this, c.window, "Enter rule", c.focus, buttons, [](const Xdo &x) { x.key("Return"); });
    EXPECT_EQ(seen, (Events{{EVENT_ACCEPTED, c.pressed}}));
  }
}

// Arrow keys in ?RPTDEST choose the next or previous radio (round the group), each as a click.
TEST_F(HabitsGui, ArrowsInAnOptionGroup) {
  struct Case {
    const char *keys;
    Events events;
    long chosen;
  } cases[] = {
      {"Down", {{EVENT_ACCEPTED, 5}}, 2},
      {"Right", {{EVENT_ACCEPTED, 5}}, 2},
      {"Down Up", {{EVENT_ACCEPTED, 5}, {EVENT_ACCEPTED, 4}}, 1},
      {"Up", {{EVENT_ACCEPTED, 5}}, 2},  // from the first radio round to the last
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.keys);
    long chosen = 0;
    EXPECT_EQ(keysInDlg1(c.keys, 3, 0, &chosen), c.events);
    EXPECT_EQ(chosen, c.chosen);
  }
}

// ?LIST1 with three printers: Down and Up step the selection closed, each a new selection, and the
// list is accepted when Escape presses Cancel (unless the row is the one it had); Alt+Down and F4
// open the list, and a row picked there closes it (new selection, then accepted).
TEST_F(HabitsGui, DropDownListKeys) {
  constexpr int kList = 6;
  struct Case {
    const char *keys;
    Events events;
    long selected;
  } cases[] = {
      {"Down", {{EVENT_NEWSELECTION, kList}, {EVENT_ACCEPTED, kList}}, 2},
      {"Down Down Down", {{EVENT_NEWSELECTION, kList}, {EVENT_NEWSELECTION, kList}, {EVENT_ACCEPTED, kList}}, 3},
      {"Down Up Up", {{EVENT_NEWSELECTION, kList}, {EVENT_NEWSELECTION, kList}}, 1},
      {"alt+Down Down Return", {{EVENT_NEWSELECTION, kList}, {EVENT_ACCEPTED, kList}}, 2},
      {"F4 Down Down Return", {{EVENT_NEWSELECTION, kList}, {EVENT_ACCEPTED, kList}}, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.keys);
    long selected = 0;
    // The menu window maps between keys.
    EXPECT_EQ(keysInDlg1(c.keys, kList, 1, &selected, {"Office Laser", "Label Writer", "Plotter"}, 100), c.events);
    EXPECT_EQ(selected, c.selected);
  }
}

// The cover sheet list: Home, End, Page Up, Page Down and a row's first letter move the
// selection, each a new selection.
TEST_F(HabitsGui, ListBoxKeys) {
  constexpr int kBrowse = 1, kSelect = 4;  // Enter from the list: Select, the default button
  struct Case {
    const char *keys;
    long start;
    long selected;
  } cases[] = {
      {"End", 1, 12}, {"Home", 7, 1}, {"Next", 1, 0}, {"Prior", 12, 0},
      {"l", 1, 7},  // "Legal notice"
      {"l l", 1, 8},  // the next row with "L": "Letterhead"
      {"b", 12, 1},  // round from the end: "Billing department"
  };
  const char *sheets[] = {"Billing department", "Company standard", "Delivery note", "Express", "Fax memo",
                          "Invoice", "Legal notice", "Letterhead", "Marketing", "Orders", "Returns", "Sales"};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.keys);
    char row[30];
    Queue rows(&zovtest::kRowType, row);
    for (const char *sheet : sheets) {
      assignstr(row, sizeof row, sheet);
      ADDqueue(rows);
    }
    zovrt::Window *w = pwopen(kModule, "P7$CVRSELEWINDOW", {bindQueue(rows)});
    ASSERT_NE(w, nullptr) << ERROR_TEXT();
    OPENwindow(w);
    long selected = 0;
    Events seen;
    {
      Xdo::Helper person("Cover Sheet Selection", [&](const Xdo &x) {
        x.keys(c.keys);
        x.key("Return");
      });
      seen = loop(kSelect, [&] { SELECT(kBrowse, c.start); });
      selected = CHOICE(kBrowse);
    }
    CLOSEwindow(w);
    freewindow(w);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), (std::pair<int, int>{EVENT_ACCEPTED, kSelect}));
    if (c.selected > 0) {
      EXPECT_EQ(selected, c.selected);
    } else {
      // A page: several rows away from the start, within the list.
      EXPECT_GE(std::abs(selected - c.start), 3) << selected;
      EXPECT_TRUE(selected >= 1 && selected <= 12) << selected;
    }
    size_t moves = 0;
    for (auto [event, control] : seen) moves += event == EVENT_NEWSELECTION && control == kBrowse;
    EXPECT_EQ(moves, std::string(c.keys).find(' ') == std::string::npos ? 1u : 2u);
  }
}

// The status line shows the focused control's message as Tab moves through the fax form, and is
// empty for a control without one.
TEST_F(HabitsGui, StatusLineFollowsTheFocusThroughTheFaxForm) {
  const std::vector<std::string> expected = {
      "Your name or company name",
      "Recipient to whom you are sending this fax",
      "Recipients company or business name",
      "Must include entire dialing string with all prefixes",
      "Check here to include a fax cover sheet",
      "Select a fax cover sheet for this fax",
      "A short description of this fax",
      "Additional details concerning this fax",
      "Check here to send this fax ASAP...",
      "Process this fax...",
      "Abandon this fax and exit...",
  };
  // The status line's text once it has settled on something other than `before` (or after a while).
  auto shownAfter = [](const std::string &before) {
    for (int i = 0; i < 100 && zovrt::fltk::statusShown() == before; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return zovrt::fltk::statusShown();
  };
  std::vector<std::string> shown;
  FaxFields f;
  runFaxForm(
      f,
      [&](const Xdo &x) {
        shown.push_back(shownAfter(""));
        for (size_t i = 1; i < expected.size(); ++i) {
          x.key("Tab");
          shown.push_back(shownAfter(shown.back()));
        }
        x.key("Escape");
      },
      20, [] { SELECT(4); }, {"Company standard", "Legal notice"});
  EXPECT_EQ(shown, expected);
}

// Gives the test display's keyboard keys for `keysyms` (on keycodes that hold nothing), as a
// keyboard with those letters has them. Without them xdotool binds a scratch keycode for each
// such letter and takes it back right after the key event: a window that reads the changed map
// only when it looks the key up (after the take-back, on a busy machine) gets no letter at all.
void addKeys(std::initializer_list<KeySym> keysyms) {
  Display *d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  int low = 0, high = 0, per = 0;
  XDisplayKeycodes(d, &low, &high);
  KeySym *map = XGetKeyboardMapping(d, static_cast<KeyCode>(low), high - low + 1, &per);
  auto next = std::begin(keysyms);
  for (int code = high; code >= low && next != std::end(keysyms); --code) {
    const KeySym *syms = map + (code - low) * per;
    if (std::any_of(syms, syms + per, [](KeySym k) { return k != NoSymbol; })) continue;
    KeySym both[2] = {*next, *next};
    XChangeKeyboardMapping(d, code, 2, both, 1);
    ++next;
  }
  XFree(map);
  XSync(d, False);
  XCloseDisplay(d);
  ASSERT_EQ(next, std::end(keysyms)) << "no free keycode for every letter";
}

// "Müller" typed into the recipient, as plain keys and with a dead key, is stored as UTF-8.
TEST_F(HabitsGui, NonAsciiTextIsStoredAsUtf8) {
  addKeys({XK_udiaeresis, XK_dead_diaeresis});
  struct Case {
    const char *name;
    std::function<void(const Xdo &)> typing;
  } cases[] = {
      {"typed", [](const Xdo &x) { x.type("Müller"); }},
      {"dead key", [](const Xdo &x) {
         x.type("M");
         x.key("dead_diaeresis");
         x.type("uller");
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    FaxFields f;
    runFaxForm(
        f,
        [&](const Xdo &x) {
          c.typing(x);
          x.key("Tab");
          x.key("Escape");
        },
        20, [] { SELECT(6); });
    EXPECT_EQ(fieldText(f.name, 30), "M\xC3\xBCller");
  }
}

}  // namespace
