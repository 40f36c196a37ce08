// The window runtime's control operations and properties: on the current window's controls by
// field equate (selection, display and update of bound values, flags, positions) and on the
// properties of a window, its controls and the current printer.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "runtime/common/error.h"
#include "runtime/printer/printer.h"
#include "runtime/window/internal.h"
#include "runtime/window/model.h"
#include "runtime/window/registry.h"
#include "runtime/window/runtime.h"

namespace zovrt {
namespace {

// A target that names no window means the current one. A named window is looked up among the
// runtime's windows first, so a pointer that is not registered gives nullptr and the property
// functions report an error instead of using it.
Window *windowOf(Target t) {
  if (t.window == nullptr) return target();
  return state().windows.count(t.window) ? t.window : nullptr;
}

// Calls fn for every control of the range: both 0 all; last 0 first alone; else first..last.
template <typename Fn>
void forRange(Window *w, int first, int last, Fn fn) {
  // Callers dereference their window inside fn; this return is what keeps fn from running when
  // there is no window.
  if (w == nullptr) return;
  // This case also reaches controls whose field equate is 0, which the range below leaves out.
  if (first == 0 && last == 0) {
    for (Control &c : w->controls) fn(c);
    return;
  }
  // The bounds may come in either order: (7, 3) covers 3 to 7, (5, 0) covers 5 alone, and (0, 5)
  // covers 1 to 5 because equate 0 is skipped.
  int lo = first, hi = last == 0 ? first : last;
  if (hi < lo) std::swap(lo, hi);
  for (Control &c : w->controls)
    if (c.def.feq != 0 && c.def.feq >= lo && c.def.feq <= hi) fn(c);
}

// Reads the leading decimal number: "12abc" gives 12, while an empty text or one without a leading
// number gives 0. A number too large for a long is held at the long's limit.
long toNumber(const std::string &s) { return std::strtol(s.c_str(), nullptr, 10); }

// Sets a numeric property of control c, or of the window when c is nullptr. Values out of range
// are clamped rather than refused, and the change is reported once at the end.
void setNumberProp(Window &w, Control *c, int prop, long v) {
  switch (prop) {
    case PROP_XPOS:
      if (c) {
        c->x = static_cast<int>(v);
      } else {
        w.x = static_cast<int>(v);
        ++w.revision;
      }
      break;
    case PROP_HEIGHT:
      if (c) {
        // A control's height may be 0, but the window's below is at least 1; SETPOSITION keeps the
        // same limits.
        c->h = static_cast<int>(std::max(0L, v));
        c->def.h_kind = SizeKind::Fixed;
      } else {
        w.h = static_cast<int>(std::max(1L, v));
        ++w.revision;
      }
      break;
    case PROP_DISABLE:
      if (c) c->disabled = v != 0;
      break;
    case PROP_DROP:
      if (c) c->drop_rows = static_cast<int>(std::max(0L, v));
      break;
    case PROP_SELECTED:
      // settled moves with selected, so that acceptList in input.cpp sees no difference and queues
      // no accepted event for a row the program chose. 0 clears the selection; a row past the end
      // is stored as it is, and CHOICE then answers 0.
      if (c && c->def.type == ControlType::List) c->selected = c->settled = std::max(0L, v);
      if (c && c->def.type == ControlType::Option) c->selected = std::max(0L, v);
      break;
    default:
      break;
  }
  changed(w, c);
}

// A status text as the one line of the status line shows it: every run of control characters and
// blanks (a driver's sentence may carry a server's CR LF and tabs) is one blank, none at the ends.
std::string oneLine(const std::string &text) {
  std::string out;
  out.reserve(text.size());
  // A run of blanks is only remembered here and written when a visible character follows, which
  // drops it at the end; at the start it is not even remembered. " a\r\n\tb " becomes "a b".
  bool gap = false;
  for (unsigned char ch : text) {
    if (ch < 0x20 || ch == 0x7F || ch == ' ') {
      gap = !out.empty();
      continue;
    }
    if (gap) out += ' ';
    gap = false;
    out += static_cast<char>(ch);
  }
  return out;
}

// GetPropS asks this before its own switch, so a property added to that switch must be added here
// too, or reading it reports an error.
bool knownControlProp(int prop) {
  switch (prop) {
    case PROP_TEXT:
    case PROP_XPOS:
    case PROP_HEIGHT:
    case PROP_DISABLE:
    case PROP_DROP:
    case PROP_SELECTED:
    case PROP_ALRT:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- Controls ----

void SELECT(int feq, long n) {
  // An n of 0 or less leaves a list's or option's selection alone and only moves the focus. For a
  // radio n is ignored: its own number becomes the selection of its option group. No event is
  // queued for the program's own choice.
  Window *w = target();
  Control *c = w ? w->byFeq(feq) : nullptr;
  if (c == nullptr) return;
  switch (c->def.type) {
    case ControlType::List:
      if (n > 0) c->selected = c->settled = n;
      break;
    case ControlType::Option:
      if (n > 0) c->selected = n;
      break;
    case ControlType::Radio:
      if (Control *opt = w->byFeq(c->def.parent)) {
        // The selection lives in the option group, not in the radio, so the group is reported as
        // changed here and the radio itself at the end.
        opt->selected = c->def.radio;
        changed(*w, opt);
      }
      break;
    default:
      break;
  }
  // Unlike a focus move by the user, this does not accept an edited entry that loses the focus.
  if (c->takesFocus()) focusByProgram(*w, *c);
  changed(*w, c);
}

long CHOICE(int feq) {
  Window *w = target();
  const Control *c = w ? w->byFeq(feq) : nullptr;
  if (c == nullptr) return 0;
  switch (c->def.type) {
    case ControlType::List:
      // The stored row can lie past the end, after rows have gone or a large number was set, so it
      // is checked against the present row count. With 4 rows, a selection of 6 answers 0.
      return c->selected >= 1 && static_cast<size_t>(c->selected) <= w->rows(*c) ? c->selected : 0;
    case ControlType::Option:
      return c->selected;
    case ControlType::Radio:
      if (const Control *opt = w->byFeq(c->def.parent)) return opt->selected;
      return 0;
    default:
      return 0;
  }
}

void DISPLAY(int first, int last) {
  Window *w = target();
  forRange(w, first, last, [&](Control &c) { displayControl(*w, c); });
}

// Uses the same storing step that input.cpp takes when the user types a text or flips a check box,
// but queues no accepted event.
void UPDATE(int first, int last) {
  Window *w = target();
  forRange(w, first, last, [&](Control &c) { storeControl(*w, c); });
}

namespace {
// ENABLE, DISABLE, HIDE, UNHIDE: one of a control's own flags over a range.
void setFlag(int first, int last, bool Control::*flag, bool value) {
  // The change is reported for each control of the range, even when its flag already had this
  // value.
  Window *w = target();
  forRange(w, first, last, [&](Control &c) {
    c.*flag = value;
    changed(*w, &c);
  });
}
}  // namespace

void ENABLE(int first, int last) { setFlag(first, last, &Control::disabled, false); }
void DISABLE(int first, int last) { setFlag(first, last, &Control::disabled, true); }
void HIDE(int first, int last) { setFlag(first, last, &Control::hidden, true); }
void UNHIDE(int first, int last) { setFlag(first, last, &Control::hidden, false); }

void SETPOSITION(int feq, int x, int y, int width, int height) {
  Window *w = target();
  if (w == nullptr) return;
  if (feq == 0) {
    // Setting x here also ends its unset state, for which GetPropS returns an empty text.
    w->x = x, w->y = y, w->w = std::max(1, width), w->h = std::max(1, height);
    changed(*w, nullptr);
    return;
  }
  Control *c = w->byFeq(feq);
  if (c == nullptr) return;
  c->x = x, c->y = y, c->w = std::max(0, width), c->h = std::max(0, height);
  c->def.w_kind = c->def.h_kind = SizeKind::Fixed;
  changed(*w, c);
}

// ---- Properties ----

std::string GetPropS(int feq, int prop, Target t) {
  // For a printer target the field equate plays no part, and no window needs to be open.
  if (t.printer) return printerProperty(prop);
  Window *w = windowOf(t);
  if (w == nullptr) {
    setError(ZOV_EINVAL, "There is no window for this property.");
    return {};
  }
  if (feq == 0) {
    switch (prop) {
      case PROP_TEXT:
        return w->title;
      case PROP_XPOS:
        return w->x ? std::to_string(*w->x) : std::string();
      case PROP_HEIGHT:
        return std::to_string(w->h);
      case PROP_STATUSTEXT:
        return w->status;
      default:
        setError(ZOV_EINVAL, "The window has no such property.");
        return {};
    }
  }
  Control *c = w->byFeq(feq);
  if (c == nullptr || !knownControlProp(prop)) {
    setError(ZOV_EINVAL, c ? "The control has no such property." : "The window has no control with this field equate.");
    return {};
  }
  switch (prop) {
    case PROP_TEXT:
      return c->text;
    case PROP_XPOS:
      return std::to_string(c->x);
    case PROP_HEIGHT:
      return std::to_string(c->h);
    case PROP_DISABLE:
      // Off reads as an empty text, not "0"; SetPropS takes both as off.
      return c->disabled ? "1" : "";
    case PROP_DROP:
      return std::to_string(c->drop_rows);
    case PROP_SELECTED:
      // The stored number, without the check against the rows that CHOICE makes.
      return std::to_string(c->selected);
    case PROP_ALRT:
      return c->alert_double_click ? std::to_string(ALRT_MOUSE_LEFT2) : std::string();
    default:
      return {};
  }
}

void SetPropS(int feq, int prop, const std::string &value, Target t) {
  if (t.printer) {
    setPrinterProperty(prop, value);
    return;
  }
  Window *w = windowOf(t);
  if (w == nullptr) {
    setError(ZOV_EINVAL, "There is no window for this property.");
    return;
  }
  // After the check below, a null c can only mean the window itself (field equate 0).
  Control *c = feq == 0 ? nullptr : w->byFeq(feq);
  if (feq != 0 && c == nullptr) {
    setError(ZOV_EINVAL, "The window has no control with this field equate.");
    return;
  }
  if (c == nullptr) {
    switch (prop) {
      case PROP_TEXT:
        w->title = value;
        changed(*w, nullptr);
        return;
      case PROP_STATUSTEXT:
        w->status = oneLine(value);
        changed(*w, nullptr);
        return;
      case PROP_XPOS:
      case PROP_HEIGHT:
        setNumberProp(*w, nullptr, prop, toNumber(value));
        return;
      default:
        setError(ZOV_EINVAL, "The window has no such property.");
        return;
    }
  }
  switch (prop) {
    case PROP_TEXT:
      c->text = value;
      changed(*w, c);
      return;
    case PROP_DISABLE:
      // Reduced to 1 or 0: "-1" and "2" disable the control, while "", "0" and a word such as
      // "yes" enable it.
      setNumberProp(*w, c, prop, !value.empty() && toNumber(value) != 0 ? 1 : 0);
      return;
    case PROP_ALRT:
      // SetPropV hands every property but this one back to SetPropS, so the two call each other
      // without going round in a loop.
      SetPropV(feq, prop, toNumber(value), t, ALRT_INDEX_MOUSE_DOUBLE);
      return;
    case PROP_XPOS:
    case PROP_HEIGHT:
    case PROP_DROP:
    case PROP_SELECTED:
      setNumberProp(*w, c, prop, toNumber(value));
      return;
    default:
      setError(ZOV_EINVAL, "The control has no such property.");
      return;
  }
}

void SetPropV(int feq, int prop, long value, Target t, int index) {
  if (prop != PROP_ALRT) {
    SetPropS(feq, prop, std::to_string(value), t);
    return;
  }
  Window *w = windowOf(t);
  Control *c = w ? w->byFeq(feq) : nullptr;
  // The one alert the system uses: a double click with the left button (index 252, value 5).
  if (c == nullptr || (index != ALRT_INDEX_MOUSE_DOUBLE && index != 0) ||
      (value != ALRT_MOUSE_LEFT2 && value != 0)) {
    setError(ZOV_EINVAL, "Only the double click (index 252, value 5) can be alerted.");
    return;
  }
  // A value of 0 takes the alert off again. While it is on, doubleClick in input.cpp queues
  // EVENT_ALERTKEY in place of EVENT_ACCEPTED.
  c->alert_double_click = value == ALRT_MOUSE_LEFT2;
  changed(*w, c);
}

}  // namespace zovrt
