// The user's actions on a window, as every backend reports them: each changes the model at once and
// queues the events that the same action of a person causes in a real window. The keyboard's rules
// (which control takes a key, what it does, which events it queues) are here, once, for every
// backend.
#include "runtime/window/input.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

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

bool canUse(const Window &w, const Control &c) { return w.visible(c) && w.enabled(c); }

bool dropList(const Control &c) { return c.def.type == ControlType::List && c.def.drop; }

KeyTime g_script_clock = 0;
unsigned g_type_ahead_ms = 1000;

// A drop-down list whose row a key moved away from the settled one is accepted, as an edited entry
// is: the program then acts once on the row the user sees.
void acceptList(Window &w, Control &c) {
  if (!dropList(c)) return;
  c.dropped = false;
  if (c.selected == c.settled) return;
  c.settled = c.selected;
  queueEvent(w, EVENT_ACCEPTED, c.def.feq);
}

// Before a button is pressed, every drop-down list whose row a key moved is accepted (also one the
// program moved the focus away from).
void acceptMovedLists(Window &w) {
  for (Control &c : w.controls) acceptList(w, c);
}

enum class By { Keyboard, Mouse };

// The focus moves to c; an edited control that loses it is accepted first. An ENTRY or TEXT that
// the keyboard moves the focus into has its text selected; a click places the caret.
void moveFocus(Window &w, Control &c, By by) {
  if (editable(c)) c.text_selected = by == By::Keyboard;  // before a backend shows the new focus
  if (w.focus == c.def.feq) return;
  if (Control *old = w.byFeq(w.focus)) {
    if (editable(*old)) accept(w, *old);
    acceptList(w, *old);
    old->text_selected = false;
  }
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

// ---- Key rules ----

std::string lowerAscii(std::string s) {
  for (char &ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// The letter a text marks with "&" ("&&" is an "&" of its own), in lower case; "" when none.
std::string mnemonicOf(const std::string &text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return lowerAscii(text.substr(i + 1, sequenceLength(static_cast<unsigned char>(text[i + 1]))));
  }
  return "";
}

// The radio an option group is entered on: its selected radio when a person can choose it, else
// its first radio that can be chosen; nullptr when none can.
Control *entryRadio(Window &w, const Control &option) {
  std::vector<const Control *> radios = w.radios(option);
  if (option.selected >= 1 && static_cast<size_t>(option.selected) <= radios.size()) {
    const Control *r = radios[static_cast<size_t>(option.selected - 1)];
    if (r->def.feq != 0 && canUse(w, *r)) return &w.controls[r->index];
  }
  for (const Control *r : radios)
    if (r->def.feq != 0 && canUse(w, *r)) return &w.controls[r->index];
  return nullptr;
}

// The Tab stop a control belongs to: a radio's is its option group.
const Control *stopOf(const Window &w, const Control &c) {
  if (c.def.type == ControlType::Radio)
    if (const Control *opt = w.byFeq(c.def.parent); opt != nullptr && opt->def.type == ControlType::Option) return opt;
  return &c;
}

// The Tab stops in definition order: each control with a field equate that takes the focus and can
// be used; an option group once, for its radios.
std::vector<Control *> tabStops(Window &w) {
  std::vector<Control *> stops;
  for (Control &c : w.controls) {
    if (c.def.feq == 0 || !c.takesFocus() || stopOf(w, c) != &c) continue;
    if (c.def.type == ControlType::Option ? entryRadio(w, c) != nullptr : canUse(w, c)) stops.push_back(&c);
  }
  return stops;
}

// The focus moves to a Tab stop by the keyboard: an option group's to the radio it is entered on.
int focusStop(Window &w, Control &stop) {
  Control *target = &stop;
  if (stop.def.type == ControlType::Option) target = entryRadio(w, stop);
  if (target == nullptr) return 0;
  moveFocus(w, *target, By::Keyboard);
  return 0;
}

int tab(Window &w, int dir) {
  std::vector<Control *> stops = tabStops(w);
  if (stops.empty()) return 0;
  const Control *focused = w.byFeq(w.focus);
  const Control *stop = focused ? stopOf(w, *focused) : nullptr;
  size_t n = stops.size();
  auto at = std::find(stops.begin(), stops.end(), stop);
  size_t next;
  if (at != stops.end()) {
    next = (static_cast<size_t>(at - stops.begin()) + n + static_cast<size_t>(dir)) % n;
  } else if (stop == nullptr) {
    next = dir > 0 ? 0 : n - 1;
  } else {
    // The focus is on a control that cannot be used now: the stop after (or before) its place.
    next = dir > 0 ? 0 : n - 1;
    for (size_t i = 0; i < n; ++i) {
      size_t k = dir > 0 ? i : n - 1 - i;
      if (dir > 0 ? stops[k]->index > stop->index : stops[k]->index < stop->index) {
        next = k;
        break;
      }
    }
  }
  return focusStop(w, *stops[next]);
}

// Alt with a letter: the control whose text marks it. A prompt or a string moves the focus to the
// next control after it that can take it.
int mnemonic(Window &w, const std::string &ch) {
  const std::string letter = lowerAscii(ch);
  for (Control &c : w.controls) {
    if (!canUse(w, c) || mnemonicOf(c.text) != letter) continue;
    switch (c.def.type) {
      case ControlType::Button:
      case ControlType::Check:
      case ControlType::Radio:
        return click(w, c);
      case ControlType::Option:
      case ControlType::Group:
        for (Control *stop : tabStops(w))
          if (stop == &c || stop->def.parent == c.def.feq) return focusStop(w, *stop);
        return 0;
      case ControlType::Prompt:
      case ControlType::String:
        for (size_t i = c.index + 1; i < w.controls.size(); ++i) {
          Control &next = w.controls[i];
          if (next.def.feq == 0 || !next.takesFocus() || !canUse(w, next)) continue;
          const Control *stop = stopOf(w, next);
          return focusStop(w, w.controls[stop->index]);
        }
        return 0;
      default:
        return 0;
    }
  }
  return 0;
}

int escape(Window &w) {
  Control *button = nullptr;
  for (Control &c : w.controls)
    if (c.def.is_escape) button = &c;
  if (button == nullptr) return close(w);  // a dialog without an Escape button closes on Escape
  return click(w, *button);
}

int enter(Window &w) {
  Control *button = nullptr;
  for (Control &c : w.controls)
    if (c.def.is_default) button = &c;
  Control *focused = w.byFeq(w.focus);
  // A push button that has the focus takes Enter itself; the default button takes it from every
  // other control (an entry, a check box, a radio, a list).
  if (focused && focused->def.type == ControlType::Button && usable(w, *focused) == 0) return click(w, *focused);
  if (button == nullptr) {
    if (focused && editable(*focused)) return accept(w, *focused);
    if (focused) acceptList(w, *focused);
    return 0;
  }
  if (int r = usable(w, *button)) return r;
  if (focused && editable(*focused)) accept(w, *focused);  // the field is completed before the button
  return click(w, *button);
}

// An arrow key or Space on a radio (or on its option group, which shows the focus on the radio it
// is entered on): the previous or next radio of the group that can be chosen, round the group.
int radioKey(Window &w, Control &focused, const Key &k) {
  Control *radio = focused.def.type == ControlType::Radio ? &focused : entryRadio(w, focused);
  if (radio == nullptr || k.alt || k.ctrl) return 0;
  if (k.name == Key::Name::Space) return click(w, *radio);
  int step = k.name == Key::Name::Up || k.name == Key::Name::Left     ? -1
             : k.name == Key::Name::Down || k.name == Key::Name::Right ? 1
                                                                        : 0;
  const Control *option = w.byFeq(radio->def.parent);
  if (step == 0 || option == nullptr) return 0;
  std::vector<const Control *> radios = w.radios(*option);
  size_t n = radios.size(), i = static_cast<size_t>(radio->def.radio - 1);
  if (radio->def.radio < 1 || i >= n) return 0;
  for (size_t d = 1; d < n; ++d) {
    const Control *next = radios[(i + n + (step > 0 ? d : n - d)) % n];
    if (next->def.feq != 0 && canUse(w, *next)) return click(w, w.controls[next->index]);
  }
  return 0;
}

// The rows a list shows at a time: a list box as many as its height holds (a row is about a
// character high, 8 dialog units), an open drop-down list its drop-down rows (8 by default).
long pageRows(const Window &w, const Control &c) {
  constexpr int kRowHeight = 8, kDefaultDropRows = 8;
  long shown = c.def.drop ? (c.drop_rows > 0 ? c.drop_rows : kDefaultDropRows) : std::max(1, (c.h - 2) / kRowHeight);
  return std::max(1L, shown - 1);
}

// Whether a row's text, without its leading blanks, starts with the letters (case ignored).
bool rowStartsWith(const std::string &row, const std::string &letters) {
  size_t from = row.find_first_not_of(' ');
  if (from == std::string::npos) return false;
  return lowerAscii(row.substr(from, letters.size())) == letters;
}

// Letters typed within the interval find the next row that starts with them: from the selected row
// on (the letters so far may already be its start), round the list. One letter typed again looks
// from the row after the selected one, so that it steps through the rows that start with it.
long typeAhead(Window &w, const Control &c, const std::string &ch, KeyTime at, long now) {
  const std::string letter = lowerAscii(ch);
  if (w.typed_feq != c.def.feq || at < w.typed_at || at - w.typed_at >= g_type_ahead_ms) w.typed.clear();
  w.typed_feq = c.def.feq;
  w.typed_at = at;
  w.typed += letter;
  bool repeated = true;
  for (size_t i = 0; i < w.typed.size(); i += letter.size())
    if (w.typed.compare(i, letter.size(), letter) != 0) repeated = false;
  const std::string &wanted = repeated ? letter : w.typed;
  long n = static_cast<long>(w.rows(c));
  long first = repeated ? now + 1 : std::max(1L, now);
  for (long i = 0; i < n; ++i) {
    long row = (first - 1 + i) % n + 1;
    if (rowStartsWith(w.rowText(c, static_cast<size_t>(row)), wanted)) return row;
  }
  return 0;
}

// A closed list: the keys that open a drop-down list, and those that move the selection.
int listKey(Window &w, Control &c, const Key &k, KeyTime at) {
  long n = static_cast<long>(w.rows(c));
  long now = c.selected >= 1 && c.selected <= n ? c.selected : 0;
  bool vertical = k.name == Key::Name::Up || k.name == Key::Name::Down;
  if (c.def.drop && !k.ctrl &&
      ((k.name == Key::Name::F4 && !k.alt) || (k.alt && vertical) || (k.name == Key::Name::Space && !k.alt))) {
    c.dropped = true;
    c.highlight = now != 0 ? now : (n > 0 ? 1 : 0);
    changed(w, &c);
    return 0;
  }
  if (k.alt || k.ctrl || n == 0) return 0;
  long page = pageRows(w, c), row = 0;
  switch (k.name) {
    case Key::Name::Up:
    case Key::Name::Left: row = now <= 1 ? 1 : now - 1; break;
    case Key::Name::Down:
    case Key::Name::Right: row = now < 1 ? 1 : std::min(n, now + 1); break;
    case Key::Name::Home: row = 1; break;
    case Key::Name::End: row = n; break;
    case Key::Name::PageUp: row = std::max(1L, now - page); break;
    case Key::Name::PageDown: row = std::min(n, std::max(1L, now) + page); break;
    case Key::Name::Char: row = typeAhead(w, c, k.ch, at, now); break;
    default: return 0;
  }
  if (row < 1 || row == now) return 0;
  c.selected = row;
  changed(w, &c);
  queueEvent(w, EVENT_NEWSELECTION, c.def.feq);
  return 0;
}

// An open drop-down list takes Up and Down (the highlight), Enter and Space (the highlighted row is
// picked) and Escape (it closes); it ignores every other key.
int droppedKey(Window &w, Control &c, const Key &k) {
  if (k.alt || k.ctrl) return 0;
  long n = static_cast<long>(w.rows(c));
  switch (k.name) {
    case Key::Name::Up:
    case Key::Name::Down:
      c.highlight = std::clamp(c.highlight + (k.name == Key::Name::Down ? 1 : -1), std::min(1L, n), n);
      changed(w, &c);
      return 0;
    case Key::Name::Enter:
    case Key::Name::Space:
      if (c.highlight >= 1 && c.highlight <= n) return pick(w, c, c.highlight);
      return closeDrop(w, c);
    case Key::Name::Escape:
      return closeDrop(w, c);
    default:
      return 0;
  }
}

struct KeyName {
  const char *name;
  Key::Name key;
};
constexpr KeyName kKeyNames[] = {
    {"tab", Key::Name::Tab},           {"up", Key::Name::Up},
    {"down", Key::Name::Down},         {"left", Key::Name::Left},
    {"right", Key::Name::Right},       {"home", Key::Name::Home},
    {"end", Key::Name::End},           {"pageup", Key::Name::PageUp},
    {"page_up", Key::Name::PageUp},    {"prior", Key::Name::PageUp},
    {"pagedown", Key::Name::PageDown}, {"page_down", Key::Name::PageDown},
    {"next", Key::Name::PageDown},     {"space", Key::Name::Space},
    {"f4", Key::Name::F4},             {"enter", Key::Name::Enter},
    {"return", Key::Name::Enter},      {"escape", Key::Name::Escape},
    {"esc", Key::Name::Escape},        {"backspace", Key::Name::BackSpace},
    {"delete", Key::Name::Delete},
};

}  // namespace

int click(Window &w, Control &c) {
  if (int r = usable(w, c)) return r;
  switch (c.def.type) {
    case ControlType::Button:
      moveFocus(w, c, By::Mouse);
      acceptMovedLists(w);
      queueEvent(w, EVENT_ACCEPTED, c.def.feq);
      return 0;
    case ControlType::Check:
      moveFocus(w, c, By::Mouse);
      c.checked = !c.checked;
      storeControl(w, c);  // the BYTE flips before the accepted event is handled
      changed(w, &c);
      queueEvent(w, EVENT_ACCEPTED, c.def.feq);
      return 0;
    case ControlType::Radio: {
      Control *opt = w.byFeq(c.def.parent);
      if (opt == nullptr) return kUnknown;
      moveFocus(w, c, By::Mouse);
      opt->selected = c.def.radio;
      changed(w, opt);
      queueEvent(w, EVENT_ACCEPTED, c.def.feq);
      return 0;
    }
    default:
      if (!c.takesFocus()) return kUnknown;
      moveFocus(w, c, By::Mouse);  // a click into an entry or a list only moves the focus
      return 0;
  }
}

int type(Window &w, Control &c, const std::string &text) {
  if (!editable(c)) return kUnknown;
  if (int r = usable(w, c)) return r;
  moveFocus(w, c, By::Mouse);
  c.contents = cut(c, text);
  storeControl(w, c);
  changed(w, &c);
  queueEvent(w, EVENT_ACCEPTED, c.def.feq);
  return 0;
}

int edit(Window &w, Control &c, const std::string &text) {
  if (!editable(c)) return kUnknown;
  if (int r = usable(w, c)) return r;
  if (w.focus != c.def.feq) moveFocus(w, c, By::Mouse);
  c.contents = cut(c, text);
  c.text_selected = false;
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
  moveFocus(w, c, By::Mouse);
  c.selected = row;
  c.dropped = false;
  changed(w, &c);
  queueEvent(w, EVENT_NEWSELECTION, c.def.feq);
  if (c.def.drop) {  // the drop-down closes on the pick
    c.settled = row;
    queueEvent(w, EVENT_ACCEPTED, c.def.feq);
  }
  return 0;
}

int doubleClick(Window &w, Control &c, long row) {
  if (int r = usableRow(w, c, row)) return r;
  moveFocus(w, c, By::Mouse);
  if (c.selected != row) {
    c.selected = row;
    changed(w, &c);
    queueEvent(w, EVENT_NEWSELECTION, c.def.feq);
  }
  if (c.def.drop) c.settled = row;
  queueEvent(w, c.alert_double_click ? EVENT_ALERTKEY : EVENT_ACCEPTED, c.def.feq);
  return 0;
}

bool parseKey(const std::string &text, Key *key) {
  Key k;
  std::string rest = text;
  for (size_t plus = rest.find('+'); plus != std::string::npos && plus > 0 && plus + 1 < rest.size();
       plus = rest.find('+')) {
    const std::string modifier = lowerAscii(rest.substr(0, plus));
    if (modifier == "shift") k.shift = true;
    else if (modifier == "alt") k.alt = true;
    else if (modifier == "ctrl" || modifier == "control") k.ctrl = true;
    else return false;
    rest = rest.substr(plus + 1);
  }
  const std::string name = lowerAscii(rest);
  for (const KeyName &n : kKeyNames) {
    if (name == n.name) {
      k.name = n.key;
      *key = k;
      return true;
    }
  }
  // One character, typed as itself (a blank is "Space", a control character is none).
  unsigned char lead = rest.empty() ? 0 : static_cast<unsigned char>(rest[0]);
  if (lead <= ' ' || lead == 0x7F || sequenceLength(lead) != rest.size()) return false;
  for (size_t i = 1; i < rest.size(); ++i)
    if ((static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) return false;
  k.name = Key::Name::Char;
  k.ch = rest;
  if (k.shift && rest.size() == 1) k.ch = static_cast<char>(std::toupper(lead));
  *key = k;
  return true;
}

KeyTime scriptClock() { return g_script_clock; }

void pauseTyping() { g_script_clock += g_type_ahead_ms + 1; }

unsigned typeAheadInterval() { return g_type_ahead_ms; }

void setTypeAheadInterval(unsigned ms) { g_type_ahead_ms = ms; }

int key(Window &w, const Key &k, KeyTime at) {
  if (!w.open) return kUnknown;
  if (k.name != Key::Name::Char || k.alt || k.ctrl) w.typed.clear();
  Control *focused = w.byFeq(w.focus);
  if (focused != nullptr && dropList(*focused) && focused->dropped) return droppedKey(w, *focused, k);
  switch (k.name) {
    case Key::Name::Tab:
      return k.alt || k.ctrl ? 0 : tab(w, k.shift ? -1 : 1);
    case Key::Name::Escape:
      return escape(w);
    case Key::Name::Enter:
      if (focused != nullptr && focused->def.type == ControlType::Text && usable(w, *focused) == 0) return kOwnKey;
      return enter(w);
    default:
      break;
  }
  if (k.name == Key::Name::Char && k.alt && !k.ctrl) return mnemonic(w, k.ch);
  if (focused == nullptr || usable(w, *focused) != 0) return 0;
  if (editable(*focused)) return kOwnKey;
  switch (focused->def.type) {
    case ControlType::Radio:
    case ControlType::Option:
    case ControlType::Button:
    case ControlType::Check:
      // A letter without Alt is the mnemonic of the control that has it, as long as the focus is
      // on a control that takes no letters itself.
      if (k.name == Key::Name::Char && !k.ctrl) return mnemonic(w, k.ch);
      if (focused->def.type == ControlType::Radio || focused->def.type == ControlType::Option)
        return radioKey(w, *focused, k);
      return k.name == Key::Name::Space && !k.alt && !k.ctrl ? click(w, *focused) : 0;
    case ControlType::List:
      return listKey(w, *focused, k, at);
    default:
      return 0;
  }
}

int key(Window &w, const std::string &name) {
  Key k;
  if (!parseKey(name, &k)) return kUnknown;
  return key(w, k, scriptClock());
}

int closeDrop(Window &w, Control &c) {
  if (!dropList(c)) return kUnknown;
  if (!w.open) return kUnknown;
  c.dropped = false;
  changed(w, &c);
  return 0;
}

}  // namespace zovrt::input

namespace zovrt {

void focusByProgram(Window &w, Control &c) {
  if (w.focus != c.def.feq)
    if (Control *old = w.byFeq(w.focus)) old->text_selected = false;
  w.focus = c.def.feq;
  c.text_selected = input::editable(c);
}

}  // namespace zovrt

namespace zovrt::input {

int focus(Window &w, Control &c) {
  if (!c.takesFocus()) return kUnknown;
  if (int r = usable(w, c)) return r;
  moveFocus(w, c, By::Mouse);
  return 0;
}

int close(Window &w) {
  if (!w.open) return kUnknown;
  queueEvent(w, EVENT_CLOSEWINDOW, 0);
  return 0;
}

}  // namespace zovrt::input
