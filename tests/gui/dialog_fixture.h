// Real windows of the module opened through the runtime for GUI tests (tests/gui): the fax form
// and "P2$DLG1" over fields of their own, and an event loop that notes every event until a given
// control is accepted. The person's side runs on an Xdo::Helper thread (xvfb_fixture.h).
#ifndef ZOV_TESTS_GUI_DIALOG_FIXTURE_H
#define ZOV_TESTS_GUI_DIALOG_FIXTURE_H

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/window/model.h"
#include "runtime/zovrt.h"
#include "tests/gui/xvfb_fixture.h"
#include "zov/ui.h"

namespace zovtest {

using namespace zovrt;
using Events = std::vector<std::pair<int, int>>;  // (event, control)

// The fax form's value-taking controls, bound in field-equate order.
struct FaxFields {
  char from[30], name[30], company[30], fax[30], subject[30];
  char comment[1000];
  unsigned char include = 0, sendnow = 0;
  FaxFields() {
    for (char *f : {from, name, company, fax, subject}) clearstr(f, 30);
    std::memset(comment, 0, sizeof comment);
  }
};

const zov_field kRowFields[] = {{"ROW:TEXT", ZOV_STRING, 30, 0}};
const zov_type kRowType = {30, 1, kRowFields};

// "P2$DLG1" over fields of its own, open with the title `title` (to be found by) until destroyed.
struct Dlg1 {
  char desc[200];
  char row[30];
  Queue printers{&kRowType, row};
  unsigned char also = 0;
  Window *w = nullptr;

  explicit Dlg1(const char *title) {
    clearstr(desc, sizeof desc);
    w = pwopen(kModule, "P2$DLG1", {bindText(desc, sizeof desc), bindQueue(printers), bindByte(&also)});
    if (w == nullptr) return;
    OPENwindow(w);
    SetPropS(0, PROP_TEXT, title);
  }
  ~Dlg1() {
    if (w == nullptr) return;
    CLOSEwindow(w);
    freewindow(w);
  }
  Dlg1(const Dlg1 &) = delete;
  Dlg1 &operator=(const Dlg1 &) = delete;
};

class DialogGuiTest : public zovtest::XvfbTest {
 protected:
  void SetUp() override {
    zovtest::XvfbTest::SetUp();
    if (IsSkipped()) return;
    zov_ui_drive(nullptr, nullptr);
  }

  // Runs the open window's loop until `last` is accepted (or the window closes), noting every
  // event after the opening one; `onOpen` runs in the body when the window has opened, `onEvent`
  // for each later event once it is noted.
  Events loop(int last, const std::function<void()> &onOpen = [] {}, const std::function<void()> &onEvent = [] {}) {
    Events seen;
    if (StartEventLoop() == 0) {
      bool leave = false;
      do {
        if (EVENT() == EVENT_OPENWINDOW) {
          onOpen();
        } else {
          seen.emplace_back(EVENT(), FIELD());
          onEvent();
        }
        leave = EVENT() == EVENT_ACCEPTED && FIELD() == last;
      } while (EndEventLoop(leave ? -1 : 0) == 0);
    }
    return seen;
  }

  Window *faxForm(FaxFields &f, Queue &sheets) {
    Window *w = pwopen(kModule, "P12$FAXFORM",
                       {bindText(f.from, 30), bindText(f.name, 30), bindText(f.company, 30), bindText(f.fax, 30),
                        bindByte(&f.include), bindQueue(sheets), bindText(f.subject, 30),
                        bindText(f.comment, sizeof f.comment), bindByte(&f.sendnow)});
    EXPECT_NE(w, nullptr) << ERROR_TEXT();
    return w;
  }

  // Opens the fax form over f (its cover sheet list holding sheet_rows), lets `person` act once it
  // is on the screen, runs its loop until `last` is accepted, and closes it again.
  Events runFaxForm(FaxFields &f, const std::function<void(const Xdo &)> &person, int last,
                    const std::function<void()> &onOpen = [] {}, const std::vector<std::string> &sheet_rows = {}) {
    char row[30];
    Queue sheets(&kRowType, row);
    for (const std::string &text : sheet_rows) {
      assignstr(row, sizeof row, text);
      ADDqueue(sheets);
    }
    Window *w = faxForm(f, sheets);
    if (w == nullptr) return {};
    OPENwindow(w);
    Events seen;
    {
      Xdo::Helper helper("Fax Form", person);
      seen = loop(last, onOpen);
    }
    CLOSEwindow(w);
    freewindow(w);
    return seen;
  }
};

}  // namespace zovtest

#endif
