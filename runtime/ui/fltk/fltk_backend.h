// The FLTK backend: real windows on X11 for the runtime's window model. Each prepared window that
// is shown gets one Fl_Double_Window with one widget per control, laid out in pixels from dialog
// units measured on the window font; the widgets report the user's actions through the runtime's
// input functions (runtime/window/input.h) and are refreshed from the model when its revisions move.
//
//   show()    build the widgets (first time), set them from the model, map the window, modal
//   changed() refresh the control (or all) from the model
//   wait()    refresh, then Fl::wait() until the user's action has queued an event
//   hide()    unmap;   release()  delete the widgets
//
// Keys: Enter presses the focused button, or the default button from any other control; Escape
// the Escape button (both through input::key, after the focused entry has been accepted). Tab and
// Shift+Tab move through the controls in definition order; arrows move through an option group's
// radios (each chosen as by a click); a drop-down list steps its rows with Down and Up and opens
// with Alt+Down or F4; a list box takes Home, End, the page keys and a row's first letter. Alt
// with a "&" letter presses that button or check box, or moves to the control after that prompt.
// The close box is the system's close command. The button that takes Enter carries a dark frame.
//
// Below the definition's area each window has a status line with the focused control's message.
//
// Look and size: the display is opened with the user's character locale (typed text is UTF-8);
// FLTK_SCHEME chooses the scheme (default gtk+, "none" the classic look); the windows' fonts,
// hence their dialog units, grow with the screen's resolution (Xft.dpi, else the screen's own;
// ZOV_SCALE overrides), pictures are drawn at the same scale.
//
// Focus: the widget of the model's focus control (Window::focus) has the keyboard focus; an OPTION
// shows it on its selected radio (its first radio when none is selected). Before each wait the
// model's focus is given back to its widget when FLTK moved it on its own since (a pressed button
// takes the focus before its press is reported).
//
// Files: widgets.h (the widget classes), window_state.h (one window's widgets and input),
// display.h (locale, scheme, scale), fonts.h (fonts, dialog units), xpm.h (pictures).
#ifndef ZOV_RUNTIME_UI_FLTK_FLTK_BACKEND_H
#define ZOV_RUNTIME_UI_FLTK_FLTK_BACKEND_H

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/window/backend.h"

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

namespace zovrt {

// Makes the FLTK backend; the chooser (runtime/ui/chooser.cpp) calls it once, when a window first
// opens with a display set. Weak: when the FLTK part is not built into libzovrt the address is
// null and the chooser goes on with the null backend.
std::unique_ptr<Backend> makeFltkBackend() __attribute__((weak));

}  // namespace zovrt

#endif
