// The runtime heap of runtime/common/heap.h.
#include "runtime/common/heap.h"

#include <cstdlib>

namespace zovrt {

void *_malloc(size_t size) { return std::malloc(size ? size : 1); }

void _free(void *p) { std::free(p); }

}  // namespace zovrt
