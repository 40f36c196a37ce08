// Whether the X display named by DISPLAY can be opened, asked before any window is prepared, so a
// command can refuse a run whose windows nobody could see (the backend itself closes such a window
// as the system's close command would, which a host relies on).
#ifndef ZOV_RUNTIME_UI_FLTK_DISPLAY_PROBE_H
#define ZOV_RUNTIME_UI_FLTK_DISPLAY_PROBE_H

#include "runtime/common/api.h"

namespace zovrt::fltk {

// True when DISPLAY is set and an X connection to it opens (it is closed again at once).
ZOVRT_API bool displayReachable();

}  // namespace zovrt::fltk

#endif
