// The export macro of libzovrt: marks a declaration that the runtime's shared library makes visible
// (the version script runtime/libzovrt.map then decides which of them are exported).
#ifndef ZOV_RUNTIME_COMMON_API_H
#define ZOV_RUNTIME_COMMON_API_H

#define ZOVRT_API __attribute__((visibility("default")))

#endif
