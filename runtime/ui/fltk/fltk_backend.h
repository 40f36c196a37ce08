// The FLTK backend: real windows on X11 for the runtime's window model. Each prepared window that
// is shown gets one Fl_Double_Window with one widget per control, laid out in pixels from dialog
// units measured on the window font; the widgets report the user's actions through the runtime's
// input functions (runtime/ui/backend.h) and are refreshed from the model when its revisions move.
//
//   show()    build the widgets (first time), set them from the model, map the window, modal
//   changed() refresh the control (or all) from the model
//   wait()    refresh, then Fl::wait() until the user's action has queued an event
//   hide()    unmap;   release()  delete the widgets
//
// Keys: Enter presses the default button, Escape the Escape button (both through input::key, after
// the focused entry has been accepted), Tab and Shift+Tab move through the controls in definition
// order, Alt with a "&" letter presses that button or check box, or moves to the control after that
// prompt. The close box is the system's close command.
//
// Focus: the widget of the model's focus control (Window::focus) has the keyboard focus; an OPTION
// shows it on its selected radio (its first radio when none is selected). Before each wait the
// model's focus is given back to its widget when FLTK moved it on its own since (a pressed button
// takes the focus before its press is reported).
#ifndef ZOV_RUNTIME_UI_FLTK_FLTK_BACKEND_H
#define ZOV_RUNTIME_UI_FLTK_FLTK_BACKEND_H

#include <cstdint>
#include <string>

#include "runtime/ui/backend.h"

namespace zovrt::fltk {

// Frames drawn by the backend's windows since load (benchmarks: the first frame after OPENwindow).
ZOVRT_API uint64_t framesDrawn();

// The text of the waiting window's status line as last drawn (the focused control's message, ""
// for a control without one). Safe to call from another thread (GUI tests).
ZOVRT_API std::string statusShown();

// The height in pixels of the status line of the window shown last (0 before any): the window's
// definition area is the window less this line at its foot.
ZOVRT_API int statusLineHeight();

// The scale of the windows (1 at 96 dpi, 2 at 192 dpi), once the display is open; 1 before.
ZOVRT_API double windowScale();

}  // namespace zovrt::fltk

#endif
