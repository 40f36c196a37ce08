// The backend interface: how the runtime shows a window and learns the user's next action.
//
// A window waits for its user in one place: the runtime's event loop, when the window's event queue
// is empty. There the runtime calls the window's backend, wait(), which supplies the user's next
// action(s) through the input functions (runtime/window/input.h); each input function changes the model at once (a
// box flipped, a row selected, a text typed) and queues the events that a person's action causes.
// The runtime then hands those events to the procedure's body, one by one, and waits again.
//
// Which backend a window gets is decided when it opens (OPENwindow), and kept until it is released:
//   1. the automation backend when a driver is installed with zov_ui_drive (runtime/ui/automation);
//   2. otherwise the platform's real windows: on Linux the FLTK backend when DISPLAY is set and
//      the FLTK backend is linked in (runtime/ui/fltk), on Windows the Win32 backend when the
//      process runs on a desktop (runtime/ui/win32);
//   3. otherwise the null backend: wait() reports one line on stderr and the window is closed as
//      by the system's close command (it never hangs).
// A test or a benchmark can put a backend of its own in front of all three with overrideBackend().
//
// The window model owns this seam: this header and runtime/window/input.h are all a backend
// (runtime/ui/automation, runtime/ui/fltk, runtime/ui/win32) sees of the runtime besides the
// model. The functions at the foot of this header are defined by the one chooser,
// runtime/ui/chooser.cpp.
//
// The model a backend reads is runtime/window/model.h. Rules for a backend:
//  - It never writes the model; it reports actions through the input functions
//    (runtime/window/input.h).
//  - It may draw from the model at any time. The runtime calls changed() after each program
//    operation that alters what is shown (Control::revision / Window::revision are bumped too), so
//    a backend may either update at once or re-read the controls whose revision moved at wait().
//  - The message box ("MESSAGE") and the printer dialog ("PRINTERDIALOG") are ordinary windows of
//    the runtime's own resource; nothing special is needed for them.
//  - Windows nest: a window opened while another is open is modal over it (Window::owner). Only
//    the innermost open window waits; its owner must not take input meanwhile.
#ifndef ZOV_RUNTIME_WINDOW_BACKEND_H
#define ZOV_RUNTIME_WINDOW_BACKEND_H

#include <memory>
#include <string>

#include "runtime/window/model.h"

namespace zovrt {

class Backend {
 public:
  virtual ~Backend();

  // "automation", "fltk", "win32", "none" (for messages and tests).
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

// ---- The chooser (runtime/ui/chooser.cpp) ----

// Puts `backend` in front of every other choice for windows opened from now on (tests,
// benchmarks); nullptr restores the normal choice. Windows already open keep their backend.
void overrideBackend(std::unique_ptr<Backend> backend);

// The backend OPENwindow would choose now (never null).
Backend &activeBackend();

// Calls fn(backend, arg) for each backend that exists now and may show a window (the override,
// the platform's real windows): the cursor and the beep reach them this way.
void forEachBackend(void (*fn)(Backend &, int), int arg);

// True when the platform's real windows can be shown now: the display that they would use is set
// and can be opened (it is closed again at once). Asked before any window is prepared, so that a
// command can refuse a run whose windows nobody could see.
bool displayReachable();

}  // namespace zovrt

#endif
