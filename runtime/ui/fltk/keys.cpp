// The keyboard of the backend's windows: every X key event is taken before FLTK hands it to a
// widget, named as the runtime's input rules name keys (runtime/window/input.h) and given to the
// window's WindowState, which lets the rules act (window_input.cpp). A widget sees only the keys
// that the rules leave to it, and an open drop-down list only the keys that it takes.
//
// A key is stamped with the time the X server gave it, so that "typed within a short time" does
// not depend on how busy this process is. Keys that come while the window holds events that the
// program has not handled yet wait until it has (the next wait), as they would for a person
// typing ahead of a slow dialog: each key then meets the window as the program left it, the focus
// a program's step moved included.
#include <FL/Fl.H>
#include <FL/x.H>

#include <cctype>
#include <cstdint>
#include <deque>
#include <string>

#include "runtime/ui/fltk/keys.h"
#include "runtime/ui/fltk/window_state.h"

namespace zovrt::fltk {
namespace {

// A key event as FLTK gave it.
struct KeyEvent {
  const WindowState *window = nullptr;  // the window it was pressed in
  int keysym = 0;
  std::string text;
  int state = 0;
  uint64_t time = 0;
};

// The keys waiting for the program (see above), in the order they came.
std::deque<KeyEvent> &waiting() {
  static std::deque<KeyEvent> keys;
  return keys;
}

KeyEvent current() {
  KeyEvent k;
  k.keysym = Fl::event_key();
  k.text.assign(Fl::event_text(), size_t(Fl::event_length()));
  k.state = Fl::event_state();
  if (fl_xevent != nullptr && (fl_xevent->type == KeyPress || fl_xevent->type == KeyRelease)) k.time = fl_xevent->xkey.time;
  return k;
}

// Fl's event state set to a key that waited, as if it had just come.
void restore(const KeyEvent &k) {
  static std::string text;
  text = k.text;
  Fl::e_number = FL_KEYBOARD;
  Fl::e_keysym = k.keysym;
  Fl::e_original_keysym = k.keysym;
  Fl::e_text = text.data();
  Fl::e_length = int(text.size());
  Fl::e_state = k.state;
}

// The key's name in the rules' words; false for a key they have no name for.
bool named(const KeyEvent &k, input::Key *key) {
  using Name = input::Key::Name;
  if (k.state & FL_META) return false;
  key->shift = (k.state & FL_SHIFT) != 0;
  key->alt = (k.state & FL_ALT) != 0;
  key->ctrl = (k.state & FL_CTRL) != 0;
  switch (k.keysym) {
    case FL_Tab: key->name = Name::Tab; return true;
    case 0xFE20:  // ISO_Left_Tab: shift+Tab
      key->name = Name::Tab;
      key->shift = true;
      return true;
    case FL_Up: key->name = Name::Up; return true;
    case FL_Down: key->name = Name::Down; return true;
    case FL_Left: key->name = Name::Left; return true;
    case FL_Right: key->name = Name::Right; return true;
    case FL_Home: key->name = Name::Home; return true;
    case FL_End: key->name = Name::End; return true;
    case FL_Page_Up: key->name = Name::PageUp; return true;
    case FL_Page_Down: key->name = Name::PageDown; return true;
    case FL_Enter:
    case FL_KP_Enter: key->name = Name::Enter; return true;
    case FL_Escape: key->name = Name::Escape; return true;
    case FL_BackSpace: key->name = Name::BackSpace; return true;
    case FL_Delete: key->name = Name::Delete; return true;
    case FL_F + 4: key->name = Name::F4; return true;
    case ' ': key->name = Name::Space; return true;
    default: break;
  }
  key->name = Name::Char;
  if (key->alt || key->ctrl) {
    // With a modifier the text is not the letter: the key's own symbol is.
    if (k.keysym <= ' ' || k.keysym >= 0x7F) return false;
    key->ch = std::string(1, char(std::tolower(k.keysym)));
    return true;
  }
  if (k.text.empty() || static_cast<unsigned char>(k.text[0]) < ' ' || k.text[0] == 0x7F) return false;
  key->ch = k.text;
  return true;
}

WindowState *stateOf(Fl_Window *window) {
  auto *dialog = dynamic_cast<DialogWindow *>(window);
  return dialog != nullptr ? dynamic_cast<WindowState *>(&dialog->events()) : nullptr;
}

int press(WindowState &state, const KeyEvent &k) {
  input::Key key;
  return state.keyPressed(named(k, &key) ? &key : nullptr, k.time);
}

// A key while a drop-down list is open: FLTK's menu takes Up, Down, Enter, Space and Escape (the
// model's highlight follows Up and Down); every other key is for no one, as the rules say.
int menuKey(Fl_Window *window) {
  KeyEvent k = current();
  bool vertical = k.keysym == FL_Up || k.keysym == FL_Down;
  bool taken = vertical || k.keysym == FL_Enter || k.keysym == FL_KP_Enter || k.keysym == ' ' || k.keysym == FL_Escape;
  if (!taken || (k.state & (FL_ALT | FL_CTRL | FL_META)) != 0) return 1;
  if (vertical)
    if (Window *w = currentWindow(); w != nullptr)
      if (Control *c = w->byFeq(w->focus); c != nullptr && c->dropped) {
        input::Key key;
        if (named(k, &key)) input::key(*w, key, k.time);
      }
  return Fl::handle_(FL_KEYBOARD, window);
}

int dispatch(int event, Fl_Window *window) {
  if (event != FL_KEYBOARD) return Fl::handle_(event, window);
  if (Fl::grab() != nullptr) return menuKey(window);
  if (Fl::modal() != nullptr) window = Fl::modal();  // a window shown over others takes their keys
  WindowState *state = stateOf(window);
  if (state == nullptr) return Fl::handle_(event, window);
  if (!state->model.events.empty() || !waiting().empty()) {
    waiting().push_back(current());
    waiting().back().window = state;
    return 1;
  }
  return press(*state, current());
}

}  // namespace

void takeKeys() { Fl::event_dispatch(dispatch); }

void pressWaitingKeys(WindowState &state) {
  // Keys pressed in a window that waits under this one stay for it.
  while (!waiting().empty() && waiting().front().window == &state && state.model.open && state.model.events.empty()) {
    KeyEvent k = waiting().front();
    waiting().pop_front();
    restore(k);
    press(state, k);
  }
}

void forgetKeys(const WindowState &state) {
  std::erase_if(waiting(), [&](const KeyEvent &k) { return k.window == &state; });
}

}  // namespace zovrt::fltk
