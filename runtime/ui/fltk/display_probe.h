// Whether the X display named by DISPLAY can be opened: the FLTK side of displayReachable()
// (runtime/window/backend.h), which a command asks before any window is prepared, so that it can
// refuse a run whose windows nobody could see (the backend itself closes such a window as the
// system's close command would, which a host relies on).
#ifndef ZOV_RUNTIME_UI_FLTK_DISPLAY_PROBE_H
#define ZOV_RUNTIME_UI_FLTK_DISPLAY_PROBE_H

namespace zovrt::fltk {

// True when DISPLAY is set and an X connection to it opens (it is closed again at once).
bool displayReachable();

}  // namespace zovrt::fltk

#endif
