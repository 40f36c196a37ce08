// The runtime heap: the allocator behind the table driver's memo texts and the product's own text
// buffers; a block taken here is given back here.
#ifndef ZOV_RUNTIME_COMMON_HEAP_H
#define ZOV_RUNTIME_COMMON_HEAP_H

#include <cstddef>

namespace zovrt {

void *_malloc(size_t size);  // never null for size 0: a 1-byte block
void _free(void *p);

}  // namespace zovrt

#endif
