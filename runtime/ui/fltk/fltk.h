// The FLTK backend as the rest of the runtime, the tests and the benchmarks see it: its maker, for
// the one chooser (runtime/ui/chooser.cpp), and a few facts of its windows. No FLTK header here;
// the backend itself is FltkBackend (fltk_backend.h).
#ifndef ZOV_RUNTIME_UI_FLTK_FLTK_H
#define ZOV_RUNTIME_UI_FLTK_FLTK_H

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/window/backend.h"

namespace zovrt::fltk {

// Frames drawn by the backend's windows since load (benchmarks: the first frame after OPENwindow).
uint64_t framesDrawn();

// The text of the waiting window's status line as last drawn (the focused control's message, ""
// for a control without one). Safe to call from another thread (GUI tests).
std::string statusShown();

// The height in pixels of the status line of the window shown last (0 before any): the window's
// definition area is the window less this line at its foot.
int statusLineHeight();

// The scale of the windows (1 at 96 dpi, 2 at 192 dpi), once the display is open; 1 before.
double windowScale();

}  // namespace zovrt::fltk

namespace zovrt {

// Makes the FLTK backend; the chooser (runtime/ui/chooser.cpp) calls it once, when a window first
// opens with a display set. Weak: when the FLTK part is not built into libzovrt the address is
// null and the chooser goes on with the null backend.
std::unique_ptr<Backend> makeFltkBackend() __attribute__((weak));

}  // namespace zovrt

#endif
