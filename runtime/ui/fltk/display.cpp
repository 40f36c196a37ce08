// The display probe of runtime/ui/fltk/display.h: one X connection opened and closed.
#include "runtime/ui/fltk/display.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace zovrt::fltk {

bool displayReachable() {
  const char *name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return false;
  Display *d = XOpenDisplay(name);
  if (d == nullptr) return false;
  XCloseDisplay(d);
  return true;
}

}  // namespace zovrt::fltk
