// The automation backend: a driver installed with zov_ui_drive answers every window that waits.
#ifndef ZOV_RUNTIME_UI_AUTOMATION_AUTOMATION_H
#define ZOV_RUNTIME_UI_AUTOMATION_AUTOMATION_H

#include "runtime/window/backend.h"

namespace zovrt {

bool automationInstalled();     // a driver is installed
Backend &automationBackend();   // the backend that calls it

}  // namespace zovrt

#endif
