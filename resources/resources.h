// The module's embedded resources: the window definitions (JSON) and the nine icons, generated
// into the library at build time from resources/windows.json and resources/icons/.
#ifndef ZOV_RESOURCES_RESOURCES_H
#define ZOV_RESOURCES_RESOURCES_H

#include <cstddef>

#include "runtime/zovrt.h"

namespace zov {

extern const char kWindowResource[];
extern const size_t kWindowResourceSize;
extern const zovrt::ModuleIcon kIcons[];
extern const size_t kIconCount;

}  // namespace zov

#endif
