// Everything of libzovrt's internal interface that the product (libzov) and the zov command use,
// in one include: the window runtime, the error setter, the fixed-width text helpers, the heap, the
// profile and the table driver's identity. The runtime's own files include the parts they need instead.
#ifndef ZOV_RUNTIME_ZOVRT_H
#define ZOV_RUNTIME_ZOVRT_H

#include "runtime/common/error.h"
#include "runtime/common/heap.h"
#include "runtime/common/text.h"
#include "runtime/profile/profile.h"
#include "runtime/table/driver.h"
#include "runtime/window/runtime.h"

#endif
