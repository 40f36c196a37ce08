// The runtime's error setter: every part of the runtime (table driver, window runtime, printer)
// reports its outcome through the one ERRCODE / ERROR_TEXT record of zov/driver.h.
#ifndef ZOV_RUNTIME_COMMON_ERROR_H
#define ZOV_RUNTIME_COMMON_ERROR_H

#include "zov/driver.h"

namespace zovrt {

// Sets ERRCODE and ERROR_TEXT for the whole runtime (driver and window runtime share them).
// A null text uses the code's standard sentence.
void setError(int code, const char *text = nullptr);

}  // namespace zovrt

#endif
