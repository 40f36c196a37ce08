// Fixed-width text helpers: the blank-padded text fields of records and window bindings, shared by
// the runtime and the product.
#ifndef ZOV_RUNTIME_COMMON_TEXT_H
#define ZOV_RUNTIME_COMMON_TEXT_H

#include <cstddef>
#include <string>

#include "runtime/common/api.h"

namespace zovrt {

ZOVRT_API void clearstr(char *text, size_t width);                          // fills with blanks
ZOVRT_API void assignstr(char *dest, size_t width, const std::string &src); // cut or blank-pad
ZOVRT_API std::string clip(const char *text, size_t width);                 // without trailing blanks

}  // namespace zovrt

#endif
