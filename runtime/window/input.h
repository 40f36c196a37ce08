// The input functions: the user's actions on a window, as every backend (automation, FLTK) reports
// them. The rules of keys and clicks are written here once, in runtime/window/input.cpp, so every
// backend gives the same answers; a backend only translates what it sees into these calls.
#ifndef ZOV_RUNTIME_WINDOW_INPUT_H
#define ZOV_RUNTIME_WINDOW_INPUT_H

#include <cstdint>
#include <string>

#include "runtime/window/model.h"

namespace zovrt {

// The window a backend should treat as the waiting one: the innermost open window, or nullptr.
Window *currentWindow();

// ---- Input: the user's actions, as every backend reports them ----
//
// Each function is one action of a person on window w (which must be open) and returns 0, -1 for
// an unknown control or an action that does not apply to the control's type, or -2 for a control
// that is hidden or disabled (a person could not do that either). On success the model has
// changed and the events the action causes are queued.
namespace input {

// Press a BUTTON (accepted); flip a CHECK: its BYTE is written at once, then accepted; choose a
// RADIO: its OPTION's selection becomes the radio, then the radio is accepted. Moves the focus.
int click(Window &w, Control &c);

// Replace an ENTRY's or TEXT's contents with text (an ENTRY keeps at most its picture's and its
// field's width, a TEXT its buffer's; CR LF kept), write the bound field and queue accepted:
// typing and then leaving the control. Moves the focus.
int type(Window &w, Control &c, const std::string &text);

// Change an ENTRY's or TEXT's contents without leaving the control (a backend's keystrokes): no
// event, the bound field is not written, the text is no longer selected. accept() ends the
// editing.
int edit(Window &w, Control &c, const std::string &text);

// The user leaves an ENTRY or TEXT (Tab, a click elsewhere) or presses Enter in it: when its
// contents changed since they were last displayed or accepted, the field is written and accepted
// is queued. Returns 0 also when nothing changed (then nothing is queued).
int accept(Window &w, Control &c);

// Select row (1-based) of a LIST with the mouse: the selection moves and new selection (2) is
// queued; a drop-down list closes on the pick, so accepted follows. A row out of 1..rows is -1.
// Moves the focus.
int pick(Window &w, Control &c, long row);

// Double-click row of a LIST: picks it (as pick, when the row is not already selected), then
// queues alerted key (0Fh) when the list reports double clicks (PROP_ALRT), else accepted.
int doubleClick(Window &w, Control &c, long row);

// ---- Keys ----
//
// A key as the rules name it: Tab, Up, Down, Left, Right, Home, End, PageUp, PageDown, Space, F4,
// Enter, Escape, BackSpace, Delete, or one character typed as itself ("a", "B", "7", "#"); with
// "shift+", "alt+" or "ctrl+" in front ("shift+Tab", "alt+Down", "alt+p"). Letter case of a name
// and of a modifier does not matter; "Return", "Esc", "Page_Up", "Prior", "Page_Down" and "Next"
// are taken too.
struct Key {
  enum class Name { Char, Tab, Up, Down, Left, Right, Home, End, PageUp, PageDown, Space, F4, Enter, Escape,
                    BackSpace, Delete };
  Name name = Name::Char;
  std::string ch;  // Char: the character (one UTF-8 sequence)
  bool shift = false, alt = false, ctrl = false;
};
// Reads a key name; false when it names no key.
bool parseKey(const std::string &text, Key *key);

// The key clock, in milliseconds: what "typed within a short time" is measured on. Real windows
// stamp a key with the time their display gave it; the automation backend with the runtime's
// script clock, which stands still (a script's keys carry no delay) until pauseTyping() moves it
// past the type-ahead interval, as a person who stops typing for a moment.
using KeyTime = uint64_t;
KeyTime scriptClock();
void pauseTyping();
// Letters typed within this many milliseconds of each other search a list together (1000).
unsigned typeAheadInterval();
void setTypeAheadInterval(unsigned ms);

// key() for a key that is the focused control's own: an ENTRY's or TEXT's editing and caret keys
// (characters, Space, BackSpace, Delete, the arrows, Home, End; Enter in a TEXT is a new line).
// The backend's widget does it, then reports the text with edit(); the model has not changed.
inline constexpr int kOwnKey = 1;

// A key pressed in window w at time `at`. The rules, in this order:
//  - an open drop-down list takes Up and Down (the highlight), Enter and Space (pick the
//    highlighted row, as a click on it), Escape (closes it, nothing picked), and no other key;
//  - Tab and shift+Tab move the focus to the next or previous Tab stop (every control that takes
//    the focus and can be used, in definition order; an option group is one stop, entered on its
//    selected radio). A control the focus leaves is accepted when it was edited (an ENTRY, a TEXT;
//    a drop-down list whose row a key moved). An ENTRY or TEXT reached so has its text selected;
//  - Escape presses the Escape button (the system's close command without one);
//  - Enter presses the focused button, else the default button, after the focused ENTRY or TEXT and
//    every key-moved drop-down list are accepted; Enter in a TEXT is a new line (its own key);
//  - Alt with a letter, and a plain letter on a button, check box or radio: the control whose text
//    marks that letter with "&": a button, check box or radio is pressed, a prompt or string moves
//    the focus to the next control after it, a group or option group to its stop;
//  - on an ENTRY or TEXT every other key is its own (kOwnKey);
//  - on a radio (or its option group) the arrows choose the previous or next radio of the group,
//    round it, as a click; Space presses the radio;
//  - Space presses a focused button or check box;
//  - on a drop-down list F4, Alt+Down, Alt+Up and Space open it on its selected row; Up, Down, Left,
//    Right, Home, End, PageUp, PageDown and letters step the selection without opening it (new
//    selection each), and it is accepted when the focus leaves it. On a list box the same keys
//    move the selection (new selection each);
//  - typed letters find a row: the next row whose text starts with the letters typed within the
//    type-ahead interval (letter case ignored); one letter typed again steps through the rows
//    that start with it.
// Returns 0 (also for a key that does nothing where it is pressed), kOwnKey, or -1 / -2 as the
// other input functions. Every key but a letter ends a type-ahead.
int key(Window &w, const Key &k, KeyTime at);
// key() with a key name (parseKey), at the script clock's time.
int key(Window &w, const std::string &name);

// A drop-down list that was opened closes without a pick (a click outside it).
int closeDrop(Window &w, Control &c);

// Move the focus to a control with the mouse (a click on a control that takes focus): the control
// that loses the focus is accepted first when it was edited (an ENTRY or TEXT whose contents
// changed, a drop-down list whose row a key moved). The caret goes where the click put it: no text
// is selected.
int focus(Window &w, Control &c);

// The system's close command (close box, Alt+F4): the close event 201h is queued.
int close(Window &w);

}  // namespace input

}  // namespace zovrt

#endif
