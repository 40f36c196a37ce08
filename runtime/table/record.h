// The values of a record buffer as every engine stores and reads them: numbers through the record
// field codec, text fields of fixed width (blank-padded), memo texts without padding.
#ifndef ZOV_RUNTIME_TABLE_RECORD_H
#define ZOV_RUNTIME_TABLE_RECORD_H

#include <cstdint>
#include <cstring>
#include <string_view>

#include "runtime/common/field.h"
#include "zov/tables.h"

namespace zovrt::table {

// A stored text into a text field of `width`: cut to the width, padded with blanks.
inline void putText(unsigned char *p, uint16_t width, const void *data, size_t n) {
  if (n > width) n = width;
  if (n) std::memcpy(p, data, n);
  if (n < width) std::memset(p + n, ' ', width - n);
}

// The text of a memo as it is stored: a sized memo without its padding blanks, a memo without a
// size up to its NUL, no memo text as empty.
inline std::string_view storedMemo(const zov_memo *memo) {
  if (!memo->text) return {};
  size_t n;
  if (memo->size > 0) {
    n = memo->size;
    while (n > 0 && memo->text[n - 1] == ' ') --n;
  } else {
    n = std::strlen(memo->text);
  }
  return std::string_view(memo->text, n);
}

}  // namespace zovrt::table

#endif
