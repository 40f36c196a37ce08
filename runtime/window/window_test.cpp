// The window runtime through the automation interface: preparing windows with bindings, the event
// loop, every control operation, properties, and the bound values as a person's actions change them.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/common/error.h"
#include "runtime/window/backend.h"
#include "runtime/window/input.h"
#include "runtime/window/model.h"
#include "runtime/window/testing.h"
#include "zov/ui.h"

namespace zovrt {
namespace {

using namespace zovrt::testing;
using Steps = std::vector<Script::Step>;

// Every test ends with no window open and no driver installed.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestModule();
    unsetenv("DISPLAY");  // headless: a test without a driver must not open real windows
  }
  void TearDown() override {
    EXPECT_EQ(currentWindow(), nullptr) << "a window was left open";
    zov_ui_drive(nullptr, nullptr);
  }
};

// Opens "T$ALL" over v, runs its loop with body and closes it.
std::vector<Seen> runAll(AllValues &v, const std::function<bool()> &body = [] { return false; }) {
  Window *w = v.open();
  EXPECT_NE(w, nullptr) << ERROR_TEXT();
  if (w == nullptr) return {};
  OPENwindow(w);
  auto seen = runLoop(body);
  CLOSEwindow(w);
  freewindow(w);
  return seen;
}

TEST_F(WindowTest, PwopenRejectsUnknownNamesAndMismatchedBindings) {
  EXPECT_EQ(pwopen(kTestModule, "T$NONE", {}), nullptr);
  EXPECT_EQ(ERRCODE(), ZOV_EINVAL);
  EXPECT_NE(std::string(ERROR_TEXT()).find("T$NONE"), std::string::npos);
  EXPECT_EQ(pwopen("no$module", "T$ALL", {}), nullptr);
  EXPECT_NE(std::string(ERROR_TEXT()).find("no$module"), std::string::npos);
  EXPECT_EQ(pwopen(nullptr, nullptr, {}), nullptr);

  char text[4];
  unsigned char b = 0;
  EXPECT_EQ(pwopen(kTestModule, "T$PLAIN", {bindText(text, 4)}), nullptr);  // no control takes a value
  AllValues values;
  EXPECT_EQ(pwopen(kTestModule, "T$ALL", {bindQueue(values.rows)}), nullptr);  // the ENTRY comes first
  EXPECT_NE(std::string(ERROR_TEXT()).find("?NAME"), std::string::npos);
  EXPECT_EQ(pwopen(kTestModule, "T$ALL", {bindText(text, 4), bindByte(&b), bindText(text, 4)}), nullptr);  // LIST
  EXPECT_NE(std::string(ERROR_TEXT()).find("?ROWS"), std::string::npos);
  Window *w = pwopen(kTestModule, "T$ALL", {bindText(text, 4), bindByte(&b)});  // fewer bindings: the rest unbound
  EXPECT_NE(w, nullptr);
  freewindow(w);
  freewindow(nullptr);
}

TEST_F(WindowTest, OpenedComesFirstAndADriverThatDoesNothingClosesTheWindow) {
  Script s({});
  AllValues v;
  auto seen = runAll(v);
  EXPECT_EQ(seen, (std::vector<Seen>{{EVENT_OPENWINDOW, 0}, {EVENT_CLOSEWINDOW, 0}}));
  EXPECT_EQ(s.windows(), std::vector<std::string>{"T$ALL"});
}

// An action that causes no event (a click into an entry only moves the focus) is still an action:
// the window waits again instead of closing.
TEST_F(WindowTest, AnActionThatQueuesNoEventKeepsTheWindowWaiting) {
  Script s({[](zov_ui *ui) { EXPECT_EQ(zov_ui_act(ui, "click", "?NAME", nullptr), 0); },
            [](zov_ui *ui) {
              EXPECT_STREQ(zov_ui_str(ui, nullptr, "focus"), "?NAME");
              zov_ui_act(ui, "click", "?CANCEL", nullptr);
            }});
  AllValues v;
  auto seen = runAll(v, [] { return ACCEPTED() != 0; });
  EXPECT_EQ(seen, (std::vector<Seen>{{EVENT_OPENWINDOW, 0}, {EVENT_ACCEPTED, kCancel}}));
  EXPECT_EQ(s.windows(), (std::vector<std::string>{"T$ALL", "T$ALL"}));
}

TEST_F(WindowTest, ClickAcceptsAButtonAndLeavingEndsTheLoop) {
  Script s({[](zov_ui *ui) { EXPECT_EQ(zov_ui_act(ui, "click", "?OK", nullptr), 0); }});
  AllValues v;
  int accepted = 0;
  auto seen = runAll(v, [&] {
    accepted = ACCEPTED();
    return accepted != 0;
  });
  EXPECT_EQ(seen, (std::vector<Seen>{{EVENT_OPENWINDOW, 0}, {EVENT_ACCEPTED, kOk}}));
  EXPECT_EQ(accepted, kOk);
}

TEST_F(WindowTest, UnknownHiddenAndDisabledControlsRefuseActions) {
  Script s({[](zov_ui *ui) {
    EXPECT_EQ(zov_ui_act(ui, "click", "?NOSUCH", nullptr), -1);
    EXPECT_EQ(zov_ui_act(ui, "wiggle", "?OK", nullptr), -1);
    EXPECT_EQ(zov_ui_act(ui, "pick", "?OK", "1"), -1);
    EXPECT_EQ(zov_ui_act(ui, "type", "?FLAG", "x"), -1);
    EXPECT_EQ(zov_ui_act(ui, "click", "?OK", nullptr), -2);      // disabled
    EXPECT_EQ(zov_ui_act(ui, "click", "?INGROUP", nullptr), -2); // its group is hidden
    EXPECT_EQ(zov_ui_act(ui, "key", nullptr, "Enter"), -2);      // the default button is disabled
    EXPECT_EQ(zov_ui_int(ui, "?INGROUP", "visible"), 0);
    EXPECT_EQ(zov_ui_int(ui, "?OK", "enabled"), 0);
    EXPECT_EQ(zov_ui_int(ui, "?NOSUCH", "exists"), 0);
    EXPECT_EQ(zov_ui_int(ui, "?NOSUCH", "value"), -1);
    EXPECT_EQ(zov_ui_str(ui, "?NOSUCH", "text"), nullptr);
  }});
  AllValues v;
  runAll(v, [&] {
    if (EVENT() == EVENT_OPENWINDOW) {
      DISABLE(kOk);
      HIDE(kGroup);
    }
    return false;
  });
}

TEST_F(WindowTest, CheckFlipsItsByteBeforeItsAcceptedEvent) {
  Script s({[](zov_ui *ui) { zov_ui_act(ui, "click", "?FLAG", nullptr); },
            [](zov_ui *ui) {
              EXPECT_EQ(zov_ui_int(ui, "?FLAG", "value"), 1);
              zov_ui_act(ui, "click", "?FLAG", nullptr);
            }});
  AllValues v;
  std::vector<int> at_accept;
  runAll(v, [&] {
    if (ACCEPTED() == kFlag) at_accept.push_back(v.flag);
    return false;
  });
  EXPECT_EQ(at_accept, (std::vector<int>{1, 0}));
}

TEST_F(WindowTest, EntryWritesItsFieldWhenAcceptedCutToItsPicture) {
  Script s({[](zov_ui *ui) { EXPECT_EQ(zov_ui_act(ui, "type", "?NAME", "Ann Lee with a long name"), 0); },
            [](zov_ui *ui) {
              EXPECT_STREQ(zov_ui_str(ui, "?NAME", "text"), "Ann Lee wi");  // @S10
              EXPECT_STREQ(zov_ui_str(nullptr, "?NAME", "text"), nullptr);
              EXPECT_STREQ(zov_ui_str(ui, nullptr, "focus"), "?NAME");
            }});
  AllValues v;
  std::string at_accept;
  runAll(v, [&] {
    if (ACCEPTED() == kName) at_accept = std::string(v.name, sizeof v.name);
    return false;
  });
  EXPECT_EQ(at_accept, "Ann Lee wi  ");
}

TEST_F(WindowTest, TextKeepsCrLfAndDisplayShowsWhatTheProgramWrote) {
  Script s({[](zov_ui *ui) {
              EXPECT_STREQ(zov_ui_str(ui, "?MEMO", "text"), "first");
              EXPECT_STREQ(zov_ui_str(ui, "?NAME", "text"), "Bob");
              zov_ui_act(ui, "type", "?MEMO", "one\r\ntwo");
            },
            [](zov_ui *ui) { EXPECT_STREQ(zov_ui_str(ui, "?MEMO", "text"), "one\r\ntwo"); }});
  AllValues v;
  assignstr(v.memo, sizeof v.memo, "first");
  runAll(v, [&] {
    if (EVENT() == EVENT_OPENWINDOW) assignstr(v.name, sizeof v.name, "Bob");  // shown when the window waits
    return false;
  });
  EXPECT_EQ(fieldText(v.memo, sizeof v.memo), "one\r\ntwo");
}

TEST_F(WindowTest, UpdateStoresAndDisplayShowsValues) {
  AllValues v;
  Window *w = v.open();
  ASSERT_NE(w, nullptr);
  OPENwindow(w);
  Control *name = w->byFeq(kName), *flag = w->byFeq(kFlag);
  name->contents = "typed";  // as a backend's keystrokes leave it (input::edit)
  flag->checked = true;
  EXPECT_EQ(fieldText(v.name, sizeof v.name), "");
  UPDATE(kName, kFlag);
  EXPECT_EQ(fieldText(v.name, sizeof v.name), "typed");
  EXPECT_EQ(v.flag, 1);
  assignstr(v.name, sizeof v.name, "again");
  v.flag = 0;
  DISPLAY();
  EXPECT_EQ(name->contents, "again");
  EXPECT_FALSE(flag->checked);
  CLOSEwindow(w);
  freewindow(w);
}

TEST_F(WindowTest, ListShowsItsQueuesRowsThroughItsFormat) {
  Script s({[](zov_ui *ui) {
    EXPECT_EQ(zov_ui_int(ui, "?ROWS", "rows"), 2);
    EXPECT_STREQ(zov_ui_str(ui, "?ROWS", "row:1"), "First row");
    EXPECT_STREQ(zov_ui_str(ui, "?ROWS", "row:2"), "Second row");
    EXPECT_EQ(zov_ui_str(ui, "?ROWS", "row:3"), nullptr);
    EXPECT_EQ(zov_ui_str(ui, "?ROWS", "row:x"), nullptr);
    EXPECT_STREQ(zov_ui_str(ui, "?DROP", "row:1"), "Abcde");  // @s5
    EXPECT_EQ(zov_ui_int(ui, "?ROWS", "value"), 0);
    EXPECT_EQ(zov_ui_act(ui, "pick", "?ROWS", "3"), -1);
    EXPECT_EQ(zov_ui_act(ui, "pick", "?ROWS", "2"), 0);
  }});
  AllValues v;
  v.add(v.rows, "First row");
  v.add(v.rows, "Second row");
  v.add(v.drops, "Abcdefgh");
  long choice = -1;
  auto seen = runAll(v, [&] {
    if (EVENT() == EVENT_NEWSELECTION) choice = CHOICE(kRows);
    return false;
  });
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(seen[1], (Seen{EVENT_NEWSELECTION, kRows}));  // a plain list: no accepted on a pick
  EXPECT_EQ(seen[2], (Seen{EVENT_CLOSEWINDOW, 0}));
}

TEST_F(WindowTest, ListRowsFollowTheQueueWhenTheWindowWaits) {
  Script s({[](zov_ui *ui) { EXPECT_EQ(zov_ui_int(ui, "?ROWS", "rows"), 1); }});
  AllValues v;
  runAll(v, [&] {
    if (EVENT() == EVENT_OPENWINDOW) v.add(v.rows, "added in the body");
    return false;
  });
}

TEST_F(WindowTest, DropListPickGivesNewSelectionThenAccepted) {
  Script s({[](zov_ui *ui) { zov_ui_act(ui, "pick", "?DROP", "1"); }});
  AllValues v;
  v.add(v.drops, "one");
  auto seen = runAll(v);
  EXPECT_EQ(seen, (std::vector<Seen>{{EVENT_OPENWINDOW, 0}, {EVENT_NEWSELECTION, kDrop}, {EVENT_ACCEPTED, kDrop},
                                     {EVENT_CLOSEWINDOW, 0}}));
}

TEST_F(WindowTest, DoubleClickIsAnAlertOnlyWhenTheListAsksForIt) {
  for (bool alert : {false, true}) {
    Script s({[](zov_ui *ui) { zov_ui_act(ui, "dblclick", "?ROWS", "1"); }});
    AllValues v;
    v.add(v.rows, "one");
    auto seen = runAll(v, [&] {
      if (EVENT() == EVENT_OPENWINDOW && alert) SetPropV(kRows, PROP_ALRT, ALRT_MOUSE_LEFT2, kCurrentWindow, ALRT_INDEX_MOUSE_DOUBLE);
      return false;
    });
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1], (Seen{EVENT_NEWSELECTION, kRows}));
    EXPECT_EQ(seen[2], (Seen{alert ? EVENT_ALERTKEY : EVENT_ACCEPTED, kRows}));
  }
}

TEST_F(WindowTest, RadioSetsItsOptionsChoice) {
  Script s({[](zov_ui *ui) {
              EXPECT_EQ(zov_ui_int(ui, "?CHOICE", "value"), 2);  // SELECT in the body
              EXPECT_EQ(zov_ui_int(ui, "?CHOICE:RADIO2", "value"), 1);
              zov_ui_act(ui, "click", "?CHOICE:RADIO1", nullptr);
            }});
  AllValues v;
  long choice = -1;
  int accepted = 0;
  runAll(v, [&] {
    if (EVENT() == EVENT_OPENWINDOW) SELECT(kChoice, 2);
    if (EVENT() == EVENT_ACCEPTED) {
      accepted = FIELD();
      choice = CHOICE(kChoice);
    }
    return false;
  });
  EXPECT_EQ(accepted, kRadio1);
  EXPECT_EQ(choice, 1);
}

TEST_F(WindowTest, EnterPressesTheDefaultButtonAndEscapeTheEscapeButton) {
  struct Case {
    const char *key;
    int window_or_button;  // the accepted button, or 0 for the close event
    const char *window;
  } cases[] = {{"Enter", kOk, "T$ALL"}, {"Escape", kCancel, "T$ALL"}, {"Escape", 0, "T$PLAIN"},
               {"Enter", 1, "T$PLAIN"}};  // no default button: the focused ?GO takes Enter
  for (const Case &c : cases) {
    Script s({[&](zov_ui *ui) { EXPECT_EQ(zov_ui_act(ui, "key", nullptr, c.key), 0); }});
    AllValues v;
    Window *w = std::strcmp(c.window, "T$ALL") == 0 ? v.open() : pwopen(kTestModule, c.window, {});
    ASSERT_NE(w, nullptr);
    OPENwindow(w);
    auto seen = runLoop([] { return ACCEPTED() != 0; });
    CLOSEwindow(w);
    freewindow(w);
    ASSERT_EQ(seen.size(), 2u) << c.key << " " << c.window;
    if (c.window_or_button > 0) {
      EXPECT_EQ(seen[1], (Seen{EVENT_ACCEPTED, c.window_or_button}));
    } else {
      EXPECT_EQ(seen[1], (Seen{EVENT_CLOSEWINDOW, 0})) << c.key << " " << c.window;  // nothing to press: then closed
    }
  }
}

// A key with a use name is pressed in that control: the focus moves there first; a control the
// window lacks, one that takes no focus, or a name that is no key refuses the key and nothing is
// pressed.
TEST_F(WindowTest, AKeyInAControlMovesTheFocusThereFirst) {
  Script s({[](zov_ui *ui) {
              EXPECT_EQ(zov_ui_act(ui, "key", "?NOSUCH", "Enter"), -1);
              EXPECT_EQ(zov_ui_act(ui, "key", "?NAMEPROMPT", "Enter"), -1);
              EXPECT_EQ(zov_ui_act(ui, "key", "?FLAG", "Spacebar"), -1);
              EXPECT_STREQ(zov_ui_str(ui, nullptr, "focus"), "?NAME");
              EXPECT_EQ(zov_ui_act(ui, "key", "?FLAG", "Enter"), -2);  // OK is disabled: only the focus moved
              EXPECT_STREQ(zov_ui_str(ui, nullptr, "focus"), "?FLAG");
              EXPECT_EQ(zov_ui_act(ui, "key", "?CHOICE:RADIO1", "Escape"), 0);
            }});
  AllValues v;
  auto seen = runAll(v, [&] {
    if (EVENT() == EVENT_OPENWINDOW) DISABLE(kOk);
    return ACCEPTED() != 0;
  });
  EXPECT_EQ(seen, (std::vector<Seen>{{EVENT_OPENWINDOW, 0}, {EVENT_ACCEPTED, kCancel}}));
}

// Enter goes to the push button that has the focus; from any other control (an entry, a check box,
// a radio, a list) it presses the default button. A focused button that the program disabled
// cannot take it, so the default button does.
TEST_F(WindowTest, EnterPressesTheFocusedButtonElseTheDefaultButton) {
  struct Case {
    int focus;        // the control the program selects at open
    bool disable_it;  // and then disables
    int pressed;
  } cases[] = {
      {kCancel, false, kCancel}, {kOk, false, kOk},     {kInGroup, false, kInGroup}, {kName, false, kOk},
      {kFlag, false, kOk},       {kRadio2, false, kOk}, {kRows, false, kOk},         {kDrop, false, kOk},
      {kCancel, true, kOk},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.focus);
    Script s({[](zov_ui *ui) { EXPECT_EQ(zov_ui_act(ui, "key", nullptr, "Enter"), 0); }});
    AllValues v;
    auto seen = runAll(v, [&] {
      if (EVENT() == EVENT_OPENWINDOW) {
        SELECT(c.focus);
        if (c.disable_it) DISABLE(c.focus);
      }
      return ACCEPTED() != 0;
    });
    EXPECT_EQ(seen, (std::vector<Seen>{{EVENT_OPENWINDOW, 0}, {EVENT_ACCEPTED, c.pressed}}));
  }
}

// A text cut at its entry's width never ends in the middle of a UTF-8 character (?NAME holds ten
// bytes); a text within the width is kept as typed.
TEST_F(WindowTest, TypedTextIsCutBetweenUtf8Characters) {
  struct Case {
    const char *typed, *kept;
  } cases[] = {
      {"M\xC3\xBCller", "M\xC3\xBCller"},
      {"aaaaaaaa\xC3\xBCx", "aaaaaaaa\xC3\xBC"},          // the limit falls after the character
      {"aaaaaaaaa\xC3\xBC", "aaaaaaaaa"},                  // in the middle of it: it goes
      {"aaaaaaaa\xE2\x82\xAC", "aaaaaaaa"},                // a three-byte character cut after two
      {"aaaaaaa\xE2\x82\xAC", "aaaaaaa\xE2\x82\xAC"},      // exactly ten bytes
      {"aaaaaaa\xF0\x9F\x98\x80", "aaaaaaa"},              // four bytes cut after three
      {"aaaaaaaaaaaa", "aaaaaaaaaa"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    Script s({[&](zov_ui *ui) {
      EXPECT_EQ(zov_ui_act(ui, "type", "?NAME", c.typed), 0);
      EXPECT_STREQ(zov_ui_str(ui, "?NAME", "text"), c.kept);
      zov_ui_act(ui, "click", "?CANCEL", nullptr);
    }});
    AllValues v;
    runAll(v, [] { return ACCEPTED() == kCancel; });
    EXPECT_EQ(fieldText(v.name, sizeof v.name), c.kept);
  }
}

TEST_F(WindowTest, EnterCompletesTheFocusedEntryBeforeTheButton) {
  AllValues v;
  Window *w = v.open();
  OPENwindow(w);
  std::vector<Seen> seen;
  ASSERT_EQ(StartEventLoop(), 0);
  EXPECT_EQ(input::edit(*w, *w->byFeq(kName), "abc"), 0);  // keystrokes: no event yet
  EXPECT_EQ(fieldText(v.name, sizeof v.name), "");
  EXPECT_EQ(input::key(*w, "Enter"), 0);
  while (EndEventLoop(0) == 0) {
    seen.push_back({EVENT(), FIELD()});
    if (ACCEPTED() == kOk) {
      EXPECT_EQ(fieldText(v.name, sizeof v.name), "abc");
      EndEventLoop(-1);
      break;
    }
  }
  EXPECT_EQ(seen, (std::vector<Seen>{{EVENT_ACCEPTED, kName}, {EVENT_ACCEPTED, kOk}}));
  CLOSEwindow(w);
  freewindow(w);
}

TEST_F(WindowTest, RangesOfHideUnhideEnableDisable) {
  Script s({[](zov_ui *ui) {
    for (const char *use : {"?NAME", "?FLAG", "?CHOICE:RADIO2"}) EXPECT_EQ(zov_ui_int(ui, use, "visible"), 0) << use;
    EXPECT_EQ(zov_ui_int(ui, "?CHOICE", "visible"), 1);
    EXPECT_EQ(zov_ui_int(ui, "?CHOICE:RADIO1", "visible"), 1);
    EXPECT_EQ(zov_ui_int(ui, "?NAMEPROMPT", "visible"), 1);
    for (const char *use : {"?NAMEPROMPT", "?NAME", "?OK", "?CANCEL"}) EXPECT_EQ(zov_ui_int(ui, use, "enabled"), 0) << use;
    EXPECT_EQ(zov_ui_int(ui, "?PIC", "enabled"), 1);
  }});
  AllValues v;
  runAll(v, [&] {
    if (EVENT() == EVENT_OPENWINDOW) {
      HIDE(kName, kRadio2);
      UNHIDE(kChoice, kRadio1);
      DISABLE(0, 0);
      ENABLE(kPicture);
    }
    return false;
  });
}

TEST_F(WindowTest, PositionsAndPropertiesOfWindowAndControls) {
  Script s({[](zov_ui *ui) {
    EXPECT_STREQ(zov_ui_str(ui, nullptr, "text"), "New title");
    EXPECT_EQ(zov_ui_int(ui, nullptr, "h"), 99);
    EXPECT_EQ(zov_ui_int(ui, "?NAME", "x"), 11);
    EXPECT_EQ(zov_ui_int(ui, "?NAME", "y"), 12);
    EXPECT_EQ(zov_ui_int(ui, "?NAME", "w"), 13);
    EXPECT_EQ(zov_ui_int(ui, "?NAME", "h"), 14);
    EXPECT_EQ(zov_ui_int(ui, "?FLAG", "x"), 50);
    EXPECT_EQ(zov_ui_int(ui, "?DROP", "droprows"), 7);
    EXPECT_STREQ(zov_ui_str(ui, "?PIC", "text"), "~OFF.ICO");
    EXPECT_STREQ(zov_ui_str(ui, "?NAME", "tip"), "  Name  ");
    EXPECT_STREQ(zov_ui_str(ui, "?NAME", "msg"), "Your name");
    EXPECT_EQ(zov_ui_str(ui, "?FLAG", "tip"), nullptr);
    EXPECT_EQ(zov_ui_int(ui, "?OK", "feq"), kOk);
  }});
  AllValues v;
  runAll(v, [&] {
    if (EVENT() != EVENT_OPENWINDOW) return false;
    SetPropS(0, PROP_TEXT, "New title");
    SetPropV(0, PROP_HEIGHT, 99);
    SETPOSITION(kName, 11, 12, 13, 14);
    SetPropS(kFlag, PROP_XPOS, "50");
    SetPropV(kDrop, PROP_DROP, 7);
    SetPropS(kPicture, PROP_TEXT, "~OFF.ICO");
    SetPropV(kOk, PROP_DISABLE, 1);
    EXPECT_EQ(GetPropS(kOk, PROP_DISABLE), "1");
    SetPropS(kOk, PROP_DISABLE, "");
    EXPECT_EQ(GetPropS(kOk, PROP_DISABLE), "");
    EXPECT_EQ(GetPropS(0, PROP_TEXT), "New title");
    EXPECT_EQ(GetPropS(0, PROP_HEIGHT), "99");
    EXPECT_EQ(GetPropS(kName, PROP_HEIGHT), "14");
    EXPECT_EQ(GetPropS(kFlag, PROP_TEXT), " &Flag ");
    SetPropV(kDrop, PROP_SELECTED, 3);
    EXPECT_EQ(GetPropS(kDrop, PROP_SELECTED), "3");
    EXPECT_EQ(CHOICE(kDrop), 0);  // the queue has no row 3
    setError(0);
    EXPECT_EQ(GetPropS(kName, 0x1234), "");
    EXPECT_EQ(ERRCODE(), ZOV_EINVAL);
    setError(0);
    EXPECT_EQ(GetPropS(77, PROP_TEXT), "");
    EXPECT_EQ(ERRCODE(), ZOV_EINVAL);
    setError(0);
    SetPropS(kName, 0x1234, "x");
    EXPECT_EQ(ERRCODE(), ZOV_EINVAL);
    setError(0);
    SetPropV(kRows, PROP_ALRT, 9, kCurrentWindow, 252);  // only the double click is known
    EXPECT_EQ(ERRCODE(), ZOV_EINVAL);
    return false;
  });
}

TEST_F(WindowTest, PropertiesOfAnotherPreparedWindowByHandle) {
  AllValues v;
  Window *w = v.open();
  SetPropS(0, PROP_TEXT, "Before open", Target{w, false});
  EXPECT_EQ(GetPropS(0, PROP_TEXT, Target{w, false}), "Before open");
  EXPECT_EQ(w->title, "Before open");
  freewindow(w);
}

TEST_F(WindowTest, PostedEventsComeInOrderAndUnknownControlsAreIgnored) {
  Script s({});
  AllValues v;
  auto seen = runAll(v, [&] {
    if (EVENT() == EVENT_OPENWINDOW) {
      POST(EVENT_NEWSELECTION, kRows);
      POST(EVENT_ACCEPTED, 99);  // no such control
      POST(EVENT_ACCEPTED, kOk);
    }
    return false;
  });
  EXPECT_EQ(seen, (std::vector<Seen>{{EVENT_OPENWINDOW, 0}, {EVENT_NEWSELECTION, kRows}, {EVENT_ACCEPTED, kOk},
                                     {EVENT_CLOSEWINDOW, 0}}));
}

TEST_F(WindowTest, TheCloseEventIsHandedOnceAndEndsTheLoop) {
  Script s({[](zov_ui *ui) { zov_ui_act(ui, "close", nullptr, nullptr); }});
  AllValues v;
  Window *w = v.open();
  OPENwindow(w);
  auto seen = runLoop();
  EXPECT_EQ(seen.back(), (Seen{EVENT_CLOSEWINDOW, 0}));
  EXPECT_EQ(currentWindow(), w);  // the loop is over; the window stays until CLOSEwindow
  CLOSEwindow(w);
  EXPECT_NE(StartEventLoop(), 0);  // closed: no loop
  freewindow(w);
}

TEST_F(WindowTest, EndEventLoopsAndCloseWindowFromInsideAnEvent) {
  for (int how : {0, 1}) {
    Script s({[](zov_ui *ui) { zov_ui_act(ui, "click", "?OK", nullptr); },
              [](zov_ui *ui) { ADD_FAILURE() << "waited after the loop was ended"; }});
    AllValues v;
    Window *w = v.open();
    OPENwindow(w);
    int events = 0;
    if (StartEventLoop() == 0) {
      do {
        ++events;
        if (ACCEPTED() == kOk) {
          if (how == 0) {
            EndEventLoops(0);
          } else {
            CLOSEwindow(w);
          }
        }
      } while (EndEventLoop(0) == 0);
    }
    EXPECT_EQ(events, 2);
    CLOSEwindow(w);
    freewindow(w);
  }
}

TEST_F(WindowTest, FirstFieldAndSelectMoveTheFocus) {
  Script s({[](zov_ui *ui) { EXPECT_STREQ(zov_ui_str(ui, nullptr, "focus"), "?DROP"); }});
  AllValues v;
  runAll(v, [&] {
    if (EVENT() == EVENT_OPENWINDOW) {
      EXPECT_EQ(FIRSTFIELD(), kName);
      DISABLE(kName);
      EXPECT_EQ(FIRSTFIELD(), kFlag);
      SELECT(kDrop);
    }
    return false;
  });
}

TEST_F(WindowTest, ImagesFindTheirIconByTheIconGroupRule) {
  AllValues v;
  Window *w = v.open();
  EXPECT_NE(w->icon("~ICON.ICO"), nullptr);
  EXPECT_NE(w->icon("icon.ico"), nullptr);
  EXPECT_EQ(w->icon("OTHER.ICO"), nullptr);
  freewindow(w);
}

TEST_F(WindowTest, MessageBoxIsAWindowOfItsOwnOverTheDialog) {
  Script s({[](zov_ui *ui) { zov_ui_act(ui, "click", "?OK", nullptr); },
            [](zov_ui *ui) {
              EXPECT_STREQ(zov_ui_window(ui), "MESSAGE");
              EXPECT_STREQ(zov_ui_str(ui, nullptr, "text"), "Error");
              EXPECT_STREQ(zov_ui_str(ui, "?TEXT", "text"), "\nRecord not found.\n\nRebuild.\n");
              EXPECT_EQ(zov_ui_int(ui, "?ICON", "visible"), 1);
              EXPECT_EQ(zov_ui_act(ui, "key", nullptr, "Escape"), 0);
            },
            [](zov_ui *ui) { EXPECT_STREQ(zov_ui_window(ui), "T$ALL"); }});
  AllValues v;
  int boxes = 0;
  runAll(v, [&] {
    if (ACCEPTED() == kOk) {
      EXPECT_EQ(MessageBox("|Record not found.||Rebuild.|", "Error", ICON_EXCLAMATION, BUTTON_OK), BUTTON_OK);
      ++boxes;
      EXPECT_EQ(EVENT(), EVENT_ACCEPTED);  // the dialog's own event is still current
    }
    return false;
  });
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(s.windows(), (std::vector<std::string>{"T$ALL", "MESSAGE", "T$ALL"}));
}

TEST_F(WindowTest, WithoutDisplayOrDriverTheWindowClosesWithOneLineOnStderr) {
  ::testing::internal::CaptureStderr();
  AllValues v;
  auto seen = runAll(v);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(seen, (std::vector<Seen>{{EVENT_OPENWINDOW, 0}, {EVENT_CLOSEWINDOW, 0}}));
  EXPECT_NE(err.find("T$ALL"), std::string::npos);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  ::testing::internal::CaptureStderr();
  MessageBox("nobody sees this", "Caption");  // returns, never hangs
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("MESSAGE"), std::string::npos);
}

TEST_F(WindowTest, CursorAndBeepAreCountedForTheHost) {
  int beeps = zov_beeps();
  BEEP(BEEP_SYSEXCLAMATION, BEEP_SECOND);
  EXPECT_EQ(zov_beeps(), beeps + 1);
  EXPECT_EQ(zov_last_beep(), 0x30);
  SETCURSOR(true);
  EXPECT_EQ(zov_cursor(), 1);
  SETCURSOR();
  EXPECT_EQ(zov_cursor(), 0);
  zov_set_cursor(5);
  EXPECT_EQ(zov_cursor(), 1);
  zov_set_cursor(0);
  EXPECT_EQ(zov_cursor(), 0);
}

// A backend of the test's own: records what the runtime tells it and answers with one click.
class RecordingBackend final : public Backend {
 public:
  std::vector<std::string> *log;
  explicit RecordingBackend(std::vector<std::string> *l) : log(l) {}
  const char *name() const override { return "recording"; }
  void show(Window &w) override { log->push_back("show " + w.name()); }
  void hide(Window &w) override { log->push_back("hide " + w.name()); }
  void release(Window &w) override { log->push_back("release " + w.name()); }
  void changed(Window &, const Control *c) override {
    if (c && c->def.feq == kName) log->push_back("changed ?NAME");
  }
  bool wait(Window &w) override {
    log->push_back("wait");
    return input::click(w, *w.byFeq(kCancel)) == 0;
  }
};

TEST_F(WindowTest, AnOverridingBackendIsShownWaitedAndReleased) {
  std::vector<std::string> log;
  overrideBackend(std::make_unique<RecordingBackend>(&log));
  AllValues v;
  auto seen = runAll(v, [&] {
    if (EVENT() == EVENT_OPENWINDOW) HIDE(kName);
    return ACCEPTED() != 0;
  });
  overrideBackend(nullptr);
  EXPECT_EQ(seen.back(), (Seen{EVENT_ACCEPTED, kCancel}));
  EXPECT_EQ(log, (std::vector<std::string>{"show T$ALL", "changed ?NAME", "wait", "hide T$ALL", "release T$ALL"}));
}

// Open/close cycles of every window kind leave nothing behind (the sanitizer build checks for
// leaks at exit).
TEST_F(WindowTest, OpenCloseCyclesLeaveNothingBehind) {
  Script s({});
  for (int i = 0; i < 200; ++i) {
    AllValues v;
    v.add(v.rows, "row");
    runAll(v);
    Window *w = pwopen(kTestModule, "T$PLAIN", {});
    OPENwindow(w);
    runLoop();
    freewindow(w);  // frees an open window too
  }
}

}  // namespace
}  // namespace zovrt

namespace zovrt {
namespace {

std::vector<int> *g_phases = nullptr;
int firstInitialiser(int phase) {
  g_phases->push_back(10 + phase);
  init();
  return 0;
}
int secondInitialiser(int phase) {
  g_phases->push_back(20 + phase);
  return 0;
}

TEST(Sysinit, RunsTheInitialisersInOrderAndKeepsWhyAResourceWasRejected) {
  std::vector<int> phases;
  g_phases = &phases;
  static int (*const inits[])(int) = {firstInitialiser, secondInitialiser};
  static const char bad[] = R"({"windows": [{"name": "B$ONE", "controls": [{"type": "DIAL", "at": [0, 0, 1, 1]}]}]})";
  static const ModuleDescriptor d = {"bad$module", inits, 2, bad, sizeof bad - 1, nullptr, 0, nullptr, 0};
  ::testing::internal::CaptureStderr();
  __sysinit(&d, nullptr);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(phases, (std::vector<int>{10, 20}));
  EXPECT_NE(err.find("DIAL"), std::string::npos) << err;
  EXPECT_EQ(pwopen("bad$module", "B$ONE", {}), nullptr);
  EXPECT_EQ(ERRCODE(), ZOV_EINVAL);
  EXPECT_NE(std::string(ERROR_TEXT()).find("unknown type \"DIAL\""), std::string::npos) << ERROR_TEXT();
  __systerm(nullptr);
  EXPECT_NE(std::string((pwopen("bad$module", "B$ONE", {}), ERROR_TEXT())).find("No window resource"), std::string::npos);
  __sysinit(nullptr, nullptr);  // ignored
  g_phases = nullptr;
}

TEST(ListRows, NumbersAndSeveralColumnsAreShownThroughTheirPictures) {
  static const char res[] = R"({"windows": [{"name": "L$COLS", "controls": [
      {"feq": 1, "type": "LIST", "use": "?L", "at": [0, 0, 100, 50], "format": "40L(2)|M@s3@20R@n5@"}]}]})";
  static const ModuleDescriptor d = {"list$cols", nullptr, 0, res, sizeof res - 1, nullptr, 0, nullptr, 0};
  __sysinit(&d, const_cast<ModuleDescriptor *>(&d));
#pragma pack(push, 1)
  struct {
    char text[6];
    int16_t number;
  } e;
#pragma pack(pop)
  static const zov_field f[] = {{"TEXT", ZOV_STRING, 6, 0}, {"N", ZOV_SHORT, 2, 6}};
  static const zov_type t = {8, 2, f};
  Queue q(&t, &e);
  assignstr(e.text, 6, "abcdef");
  e.number = -42;
  ADDqueue(q);
  Window *w = pwopen("list$cols", "L$COLS", {bindQueue(q)});
  ASSERT_NE(w, nullptr) << ERROR_TEXT();
  EXPECT_EQ(w->rowText(*w->byFeq(1), 1), "abc\t-42");
  EXPECT_EQ(w->rowText(*w->byFeq(1), 2), "");
  freewindow(w);
}

// ---- Keys ----

// What a key script leaves in "T$ALL": its events between the opening and the closing, the focus,
// the entry's text, the memo, the option group's radio and the two lists' rows.
struct KeyOutcome {
  std::vector<Seen> events;
  std::string focus, name, memo;
  long choice = 0, rows = 0, drop = 0;
};

// Plays one key per wait ("?USE KEY" presses it in that control), over a window that opens on its
// entry, which holds "Ann", whose list box holds one, two, three and whose drop-down list alpha,
// beta, gamma with alpha selected. OK and Cancel end it (the focus is then "").
KeyOutcome playKeys(const std::vector<std::string> &keys) {
  Steps steps;
  KeyOutcome out;
  for (const std::string &k : keys)
    steps.push_back([k](zov_ui *ui) {
      size_t blank = k.find(' ');
      std::string use = blank == std::string::npos ? "" : k.substr(0, blank);
      EXPECT_EQ(zov_ui_act(ui, "key", use.empty() ? nullptr : use.c_str(), k.substr(blank + 1).c_str()), 0) << k;
    });
  steps.push_back([&out](zov_ui *ui) {
    const char *focus = zov_ui_str(ui, nullptr, "focus");
    out.focus = focus ? focus : "";
    out.name = zov_ui_str(ui, "?NAME", "text");
    out.memo = zov_ui_str(ui, "?MEMO", "text");
    out.choice = zov_ui_int(ui, "?CHOICE", "value");
    out.rows = zov_ui_int(ui, "?ROWS", "value");
    out.drop = zov_ui_int(ui, "?DROP", "value");
  });
  Script s(steps);
  AllValues v;
  assignstr(v.name, sizeof v.name, "Ann");
  for (const char *r : {"one", "two", "three"}) v.add(v.rows, r);
  for (const char *r : {"alpha", "beta", "gamma"}) v.add(v.drops, r);
  auto seen = runAll(v, [] {
    if (EVENT() == EVENT_OPENWINDOW) SetPropV(kDrop, PROP_SELECTED, 1);
    return ACCEPTED() == kOk || ACCEPTED() == kCancel;
  });
  for (const Seen &e : seen)
    if (e.event != EVENT_OPENWINDOW && e.event != EVENT_CLOSEWINDOW) out.events.push_back(e);
  return out;
}

TEST_F(WindowTest, KeyScriptsOnEveryKindOfControl) {
  const Seen newRow{EVENT_NEWSELECTION, kDrop}, dropAccepted{EVENT_ACCEPTED, kDrop}, ok{EVENT_ACCEPTED, kOk};
  struct Case {
    std::vector<std::string> keys;
    std::vector<Seen> events;
    const char *focus;
  } cases[] = {
      // Tab stops in definition order, an option group one stop (entered on its first radio when
      // none is selected), shift+Tab round from the first to the last.
      {{"Tab", "Tab"}, {}, "?CHOICE:RADIO1"},
      {{"Tab", "Tab", "Tab"}, {}, "?ROWS"},
      {{"shift+Tab"}, {}, "?CANCEL"},
      {{"Tab", "Tab", "Down"}, {{EVENT_ACCEPTED, kRadio2}}, "?CHOICE:RADIO2"},
      {{"Tab", "Tab", "Down", "Tab", "shift+Tab"}, {{EVENT_ACCEPTED, kRadio2}}, "?CHOICE:RADIO2"},
      // A drop-down list stepped by keys is accepted once, when the focus leaves it or before a
      // button is pressed; back on the row it had, it is not accepted at all.
      {{"?DROP Down", "Down", "Tab"}, {newRow, newRow, dropAccepted}, "?MEMO"},
      {{"?DROP Down", "Up", "Tab"}, {newRow, newRow}, "?MEMO"},
      {{"?DROP End", "Enter"}, {newRow, dropAccepted, ok}, ""},  // OK closes the window
      {{"?DROP g", "Tab", "shift+Tab", "Tab"}, {newRow, dropAccepted}, "?MEMO"},
      // Opened, it takes Up, Down, Enter and Escape; Escape then closes it, a second one presses
      // Cancel.
      {{"?DROP alt+Down", "Down", "Down", "Enter"}, {newRow, dropAccepted}, "?DROP"},
      {{"?DROP F4", "Down", "Escape", "Escape"}, {{EVENT_ACCEPTED, kCancel}}, ""},
      // Mnemonics: a check box is pressed, a prompt moves to its entry.
      {{"alt+f", "alt+n"}, {{EVENT_ACCEPTED, kFlag}}, "?NAME"},
      {{"Tab", "f"}, {{EVENT_ACCEPTED, kFlag}}, "?FLAG"},
  };
  for (const Case &c : cases) {
    std::string keys;
    for (const std::string &k : c.keys) keys += k + ", ";
    SCOPED_TRACE(keys);
    KeyOutcome got = playKeys(c.keys);
    EXPECT_EQ(got.events, c.events);
    EXPECT_EQ(got.focus, c.focus);
  }
}

// Typing in an entry and a text: the entry the window opens on has its text selected, so typing
// replaces it; a click (a key given with the control) puts the caret at the end; Enter in the text
// is a new line; the entry keeps its picture's ten characters.
TEST_F(WindowTest, KeysTypeInEntriesAndTexts) {
  EXPECT_EQ(playKeys({"B", "o", "b"}).name, "Bob");
  EXPECT_EQ(playKeys({"?NAME e", "BackSpace", "BackSpace", "y"}).name, "Any");
  EXPECT_EQ(playKeys({"Home", "x", "End", "Left", "Delete"}).name, "xAn");
  EXPECT_EQ(playKeys({"?NAME Space", "L", "e", "e", "1", "2", "3", "4", "5", "6"}).name, "Ann Lee123");
  KeyOutcome memo = playKeys({"?MEMO O", "n", "e", "Enter", "T", "w", "o"});
  EXPECT_EQ(memo.memo, "One\r\nTwo");
  EXPECT_EQ(memo.events, std::vector<Seen>{});
}

// Letters typed one after another find a row by its first letters; the same letter again steps
// through the rows that start with it; a pause (or an interval of 0) starts a new search.
TEST_F(WindowTest, TypedLettersFindARow) {
  EXPECT_EQ(playKeys({"?ROWS t"}).rows, 2);
  EXPECT_EQ(playKeys({"?ROWS t", "h"}).rows, 3);
  EXPECT_EQ(playKeys({"?ROWS t", "t"}).rows, 3);
  EXPECT_EQ(playKeys({"?ROWS o", "n"}).rows, 1);
  Script pausing({[](zov_ui *ui) { zov_ui_act(ui, "key", "?ROWS", "t"); },
                  [](zov_ui *ui) {
                    input::pauseTyping();
                    zov_ui_act(ui, "key", "?ROWS", "h");
                    EXPECT_EQ(zov_ui_int(ui, "?ROWS", "value"), 2);  // "h" alone finds nothing
                  }});
  AllValues v;
  for (const char *r : {"one", "two", "three"}) v.add(v.rows, r);
  runAll(v);
  unsigned interval = input::typeAheadInterval();
  input::setTypeAheadInterval(0);
  EXPECT_EQ(playKeys({"?ROWS t", "h"}).rows, 2);
  input::setTypeAheadInterval(interval);
}

}  // namespace
}  // namespace zovrt
