// CLEAR: sets an area laid out by a type descriptor (a record buffer, a queue entry) to its empty
// value: every number 0 and every text blanks.
#include <cstring>

#include "zov/driver.h"
#include "zov/tables.h"

extern "C" void CLEAR(void *area, const zov_type *type, int) {
  if (!area || !type || (type->count > 0 && !type->fields)) return;
  auto *p = static_cast<unsigned char *>(area);
  for (uint32_t i = 0; i < type->count; ++i) {
    const zov_field &f = type->fields[i];
    if (uint64_t(f.offset) + f.width > type->size) continue;  // outside the area: not ours to touch
    std::memset(p + f.offset, f.type == ZOV_STRING ? ' ' : 0, f.width);
  }
}
