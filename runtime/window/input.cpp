// The user's actions on a window, as every backend reports them: each changes the model at once and
// queues the events that the same action of a person causes in a real window.
#include "runtime/window/input.h"

#include <string>

#include "runtime/common/text.h"
#include "runtime/window/internal.h"

namespace zovrt::input {
namespace {

constexpr int kUnknown = -1;
constexpr int kUnavailable = -2;

int usable(const Window &w, const Control &c) {
  if (!w.open) return kUnknown;
  return w.visible(c) && w.enabled(c) ? 0 : kUnavailable;
}

// A row of a LIST that a person can pick: the list usable, the row among its rows.
int usableRow(const Window &w, const Control &c, long row) {
  if (c.def.type != ControlType::List) return kUnknown;
  if (int r = usable(w, c)) return r;
  return row >= 1 && static_cast<size_t>(row) <= w.rows(c) ? 0 : kUnknown;
}

bool editable(const Control &c) { return c.def.type == ControlType::Entry || c.def.type == ControlType::Text; }

// The focus moves to c; an edited ENTRY or TEXT that loses it is accepted first.
void moveFocus(Window &w, Control &c) {
  if (w.focus == c.def.feq) return;
  if (Control *old = w.byFeq(w.focus); old && editable(*old)) accept(w, *old);
  w.focus = c.def.feq;
  changed(w, nullptr);
}

// The length of the UTF-8 character that lead byte b starts (1 for a byte that starts none).
size_t sequenceLength(unsigned char b) {
  if (b >= 0xF0 && b < 0xF8) return 4;
  if (b >= 0xE0) return b < 0xF0 ? 3 : 1;
  if (b >= 0xC0) return 2;
  return 1;
}

// A text at the control's width. A text that reaches the width never ends in the middle of a
// UTF-8 character (a widget that cuts by bytes may leave one half there), nor of a CR LF pair.
std::string cut(const Control &c, const std::string &text) {
  size_t limit = c.limit();
  if (text.size() < limit) return text;
  std::string s = text.substr(0, limit);
  size_t start = s.size();
  while (start > 0 && s.size() - start < 4 && (static_cast<unsigned char>(s[start - 1]) & 0xC0) == 0x80) --start;
  if (start > 0) {
    unsigned char lead = static_cast<unsigned char>(s[start - 1]);
    if (lead >= 0xC0 && sequenceLength(lead) > s.size() - start + 1) s.resize(start - 1);
  }
  if (text.size() > limit && !s.empty() && s.back() == '\r') s.pop_back();
  return s;
}

}  // namespace

int click(Window &w, Control &c) {
  if (int r = usable(w, c)) return r;
  switch (c.def.type) {
    case ControlType::Button:
      moveFocus(w, c);
      queueEvent(w, EVENT_ACCEPTED, c.def.feq);
      return 0;
    case ControlType::Check:
      moveFocus(w, c);
      c.checked = !c.checked;
      storeControl(w, c);  // the BYTE flips before the accepted event is handled
      changed(w, &c);
      queueEvent(w, EVENT_ACCEPTED, c.def.feq);
      return 0;
    case ControlType::Radio: {
      Control *opt = w.byFeq(c.def.parent);
      if (opt == nullptr) return kUnknown;
      moveFocus(w, c);
      opt->selected = c.def.radio;
      changed(w, opt);
      queueEvent(w, EVENT_ACCEPTED, c.def.feq);
      return 0;
    }
    default:
      if (!c.takesFocus()) return kUnknown;
      moveFocus(w, c);  // a click into an entry or a list only moves the focus
      return 0;
  }
}

int type(Window &w, Control &c, const std::string &text) {
  if (!editable(c)) return kUnknown;
  if (int r = usable(w, c)) return r;
  moveFocus(w, c);
  c.contents = cut(c, text);
  storeControl(w, c);
  changed(w, &c);
  queueEvent(w, EVENT_ACCEPTED, c.def.feq);
  return 0;
}

int edit(Window &w, Control &c, const std::string &text) {
  if (!editable(c)) return kUnknown;
  if (int r = usable(w, c)) return r;
  if (w.focus != c.def.feq) moveFocus(w, c);
  c.contents = cut(c, text);
  ++c.revision;  // the backend already shows it: no changed() back to it
  return 0;
}

int accept(Window &w, Control &c) {
  if (!editable(c)) return kUnknown;
  if (!w.open) return kUnknown;
  if (withoutTrailingBlanks(c.contents) == c.shown_value) return 0;
  storeControl(w, c);
  queueEvent(w, EVENT_ACCEPTED, c.def.feq);
  return 0;
}

int pick(Window &w, Control &c, long row) {
  if (int r = usableRow(w, c, row)) return r;
  moveFocus(w, c);
  c.selected = row;
  changed(w, &c);
  queueEvent(w, EVENT_NEWSELECTION, c.def.feq);
  if (c.def.drop) queueEvent(w, EVENT_ACCEPTED, c.def.feq);  // the drop-down closes on the pick
  return 0;
}

int select(Window &w, Control &c, long row) {
  if (int r = usableRow(w, c, row)) return r;
  moveFocus(w, c);
  if (c.selected == row) return 0;
  c.selected = row;
  changed(w, &c);
  queueEvent(w, EVENT_NEWSELECTION, c.def.feq);
  return 0;
}

int doubleClick(Window &w, Control &c, long row) {
  if (int r = usableRow(w, c, row)) return r;
  moveFocus(w, c);
  if (c.selected != row) {
    c.selected = row;
    changed(w, &c);
    queueEvent(w, EVENT_NEWSELECTION, c.def.feq);
  }
  queueEvent(w, c.alert_double_click ? EVENT_ALERTKEY : EVENT_ACCEPTED, c.def.feq);
  return 0;
}

int key(Window &w, const std::string &name) {
  if (!w.open) return kUnknown;
  bool enter = name == "Enter" || name == "Return";
  bool escape = name == "Escape" || name == "Esc";
  if (!enter && !escape) return kUnknown;
  Control *button = nullptr;
  for (Control &c : w.controls)
    if (enter ? c.def.is_default : c.def.is_escape) button = &c;
  if (escape) {
    if (button == nullptr) return close(w);  // a dialog without an Escape button closes on Escape
    return click(w, *button);
  }
  Control *focused = w.byFeq(w.focus);
  // A push button that has the focus takes Enter itself; the default button takes it from every
  // other control (an entry, a check box, a radio, a list).
  if (focused && focused->def.type == ControlType::Button && usable(w, *focused) == 0) return click(w, *focused);
  if (button == nullptr) return focused && editable(*focused) ? accept(w, *focused) : 0;
  if (int r = usable(w, *button)) return r;
  if (focused && editable(*focused)) accept(w, *focused);  // the field is completed before the button
  return click(w, *button);
}

int focus(Window &w, Control &c) {
  if (!c.takesFocus()) return kUnknown;
  if (int r = usable(w, c)) return r;
  moveFocus(w, c);
  return 0;
}

int close(Window &w) {
  if (!w.open) return kUnknown;
  queueEvent(w, EVENT_CLOSEWINDOW, 0);
  return 0;
}

}  // namespace zovrt::input
