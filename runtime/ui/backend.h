// The backend interface: how the runtime shows a window and learns the user's next action.
//
// A window waits for its user in one place: the runtime's event loop, when the window's event queue
// is empty. There the runtime calls the window's backend, wait(), which supplies the user's next
// action(s) through the input functions below; each input function changes the model at once (a
// box flipped, a row selected, a text typed) and queues the events that a person's action causes.
// The runtime then hands those events to the procedure's body, one by one, and waits again.
//
// Which backend a window gets is decided when it opens (OPENwindow), and kept until it is released:
//   1. the automation backend when a driver is installed with zov_ui_drive (runtime/ui/automation);
//   2. otherwise the FLTK backend when DISPLAY is set and the FLTK backend is linked in
//      (makeFltkBackend below, defined in runtime/ui/fltk);
//   3. otherwise the null backend: wait() reports one line on stderr and the window is closed as
//      by the system's close command (it never hangs).
// A test or a benchmark can put a backend of its own in front of all three with overrideBackend().
//
// The model a backend reads is runtime/window/model.h. Rules for a backend:
//  - It never writes the model; it reports actions through the input functions.
//  - It may draw from the model at any time. The runtime calls changed() after each program
//    operation that alters what is shown (Control::revision / Window::revision are bumped too), so
//    a backend may either update at once or re-read the controls whose revision moved at wait().
//  - The message box ("MESSAGE") and the printer dialog ("PRINTERDIALOG") are ordinary windows of
//    the runtime's own resource; nothing special is needed for them.
//  - Windows nest: a window opened while another is open is modal over it (Window::owner). Only
//    the innermost open window waits; its owner must not take input meanwhile.
#ifndef ZOV_RUNTIME_UI_BACKEND_H
#define ZOV_RUNTIME_UI_BACKEND_H

#include <memory>
#include <string>

#include "runtime/window/model.h"

namespace zovrt {

class ZOVRT_API Backend {
 public:
  virtual ~Backend();

  // "automation", "fltk", "none" (for messages and tests).
  virtual const char *name() const = 0;

  // OPENwindow: make the window visible, over its owner if it has one. The window's controls are
  // in their state at open; the focus is Window::focus.
  virtual void show(Window &w) = 0;

  // CLOSEwindow (also when freewindow closes a window still open): the window disappears. It stays
  // prepared; show() may follow again. After the close event the window stays shown until the
  // procedure closes it.
  virtual void hide(Window &w) = 0;

  // freewindow (or the window's backend being replaced): drop every resource the backend holds for
  // the window (Window::backend_state). Called once, after hide() when the window was shown.
  virtual void release(Window &w) { w.backend_state.reset(); }

  // The program changed what the window shows. c: the control (its revision bumped); nullptr: the
  // window itself (title, position, size) or several controls at once (re-read all).
  virtual void changed(Window &w, const Control *c) {}

  // The window's queue is empty and the procedure waits for its user. Block until the user's next
  // action has been reported through the input functions (at least one event queued, or the
  // window closed by input::close). Return false when no user can answer (the backend is not able
  // to show the window): the runtime then closes the window as by the system's close command.
  virtual bool wait(Window &w) = 0;

  // The wait cursor (SETCURSOR) and the beep (BEEP): the runtime keeps the state and counts the
  // beeps for the host helpers; a backend shows or sounds them. A backend created while the wait
  // cursor is already set reads the state with zov_cursor() (zov/ui.h).
  virtual void setCursor(bool wait) {}
  virtual void beep(int sound) {}
};

// The FLTK backend, defined in runtime/ui/fltk when that part is built into libzovrt. Weak: when
// it is absent the address is null and the runtime goes on with the null backend.
std::unique_ptr<Backend> makeFltkBackend() __attribute__((weak));

// Puts `backend` in front of every other choice for windows opened from now on (tests,
// benchmarks); nullptr restores the normal choice. Windows already open keep their backend.
ZOVRT_API void overrideBackend(std::unique_ptr<Backend> backend);

// The backend OPENwindow would choose now (never null).
ZOVRT_API Backend &activeBackend();

// The window a backend should treat as the waiting one: the innermost open window, or nullptr.
ZOVRT_API Window *currentWindow();

// ---- Input: the user's actions, as every backend reports them ----
//
// Each function is one action of a person on window w (which must be open) and returns 0, -1 for
// an unknown control or an action that does not apply to the control's type, or -2 for a control
// that is hidden or disabled (a person could not do that either). On success the model has
// changed and the events the action causes are queued.
namespace input {

// Press a BUTTON (accepted); flip a CHECK: its BYTE is written at once, then accepted; choose a
// RADIO: its OPTION's selection becomes the radio, then the radio is accepted. Moves the focus.
ZOVRT_API int click(Window &w, Control &c);

// Replace an ENTRY's or TEXT's contents with text (an ENTRY keeps at most its picture's and its
// field's width, a TEXT its buffer's; CR LF kept), write the bound field and queue accepted:
// typing and then leaving the control. Moves the focus.
ZOVRT_API int type(Window &w, Control &c, const std::string &text);

// Change an ENTRY's or TEXT's contents without leaving the control (a backend's keystrokes): no
// event, the bound field is not written. accept() ends the editing.
ZOVRT_API int edit(Window &w, Control &c, const std::string &text);

// The user leaves an ENTRY or TEXT (Tab, a click elsewhere) or presses Enter in it: when its
// contents changed since they were last displayed or accepted, the field is written and accepted
// is queued. Returns 0 also when nothing changed (then nothing is queued).
ZOVRT_API int accept(Window &w, Control &c);

// Select row (1-based) of a LIST: the selection moves and new selection (2) is queued; a drop-down
// list closes on the pick, so accepted follows. A row out of 1..rows is -1. Moves the focus.
ZOVRT_API int pick(Window &w, Control &c, long row);

// A key moved the selection of a LIST to row (arrows, Home, End, the page keys, a row's letter):
// the selection moves and new selection (2) is queued; a drop-down list stays closed, so nothing
// is accepted. A row out of 1..rows is -1. Moves the focus.
ZOVRT_API int select(Window &w, Control &c, long row);

// Double-click row of a LIST: picks it (as pick, when the row is not already selected), then
// queues alerted key (0Fh) when the list reports double clicks (PROP_ALRT), else accepted.
ZOVRT_API int doubleClick(Window &w, Control &c, long row);

// The Enter key presses the focused BUTTON, or the default button when the focus is on a control
// that is not a button; the Escape key presses the Escape button (as click). Escape in a window
// without an Escape button is the system's close command. Enter without a default button accepts
// the focused ENTRY or TEXT when it changed. key is "Enter" or "Escape".
ZOVRT_API int key(Window &w, const std::string &key);

// Move the focus to a control (Tab, a click on a control that takes focus): the control that loses
// the focus is accepted first when it is an ENTRY or TEXT whose contents changed.
ZOVRT_API int focus(Window &w, Control &c);

// The system's close command (close box, Alt+F4): the close event 201h is queued.
ZOVRT_API int close(Window &w);

}  // namespace input

}  // namespace zovrt

#endif
