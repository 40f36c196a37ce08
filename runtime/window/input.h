// The input functions: the user's actions on a window, as every backend (automation, FLTK) reports
// them. The rules of keys and clicks are written here once, in runtime/window/input.cpp, so every
// backend gives the same answers; a backend only translates what it sees into these calls.
#ifndef ZOV_RUNTIME_WINDOW_INPUT_H
#define ZOV_RUNTIME_WINDOW_INPUT_H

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
// event, the bound field is not written. accept() ends the editing.
int edit(Window &w, Control &c, const std::string &text);

// The user leaves an ENTRY or TEXT (Tab, a click elsewhere) or presses Enter in it: when its
// contents changed since they were last displayed or accepted, the field is written and accepted
// is queued. Returns 0 also when nothing changed (then nothing is queued).
int accept(Window &w, Control &c);

// Select row (1-based) of a LIST: the selection moves and new selection (2) is queued; a drop-down
// list closes on the pick, so accepted follows. A row out of 1..rows is -1. Moves the focus.
int pick(Window &w, Control &c, long row);

// A key moved the selection of a LIST to row (arrows, Home, End, the page keys, a row's letter):
// the selection moves and new selection (2) is queued; a drop-down list stays closed, so nothing
// is accepted. A row out of 1..rows is -1. Moves the focus.
int select(Window &w, Control &c, long row);

// Double-click row of a LIST: picks it (as pick, when the row is not already selected), then
// queues alerted key (0Fh) when the list reports double clicks (PROP_ALRT), else accepted.
int doubleClick(Window &w, Control &c, long row);

// The Enter key presses the focused BUTTON, or the default button when the focus is on a control
// that is not a button; the Escape key presses the Escape button (as click). Escape in a window
// without an Escape button is the system's close command. Enter without a default button accepts
// the focused ENTRY or TEXT when it changed. key is "Enter" or "Escape".
int key(Window &w, const std::string &key);

// Move the focus to a control (Tab, a click on a control that takes focus): the control that loses
// the focus is accepted first when it is an ENTRY or TEXT whose contents changed.
int focus(Window &w, Control &c);

// The system's close command (close box, Alt+F4): the close event 201h is queued.
int close(Window &w);

}  // namespace input

}  // namespace zovrt

#endif
