// The backend interface of runtime/window/backend.h: its destructor, defined once here so that the
// interface's virtual table lives in the runtime.
#include "runtime/window/backend.h"

namespace zovrt {

Backend::~Backend() = default;

}  // namespace zovrt
