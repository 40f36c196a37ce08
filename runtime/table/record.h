// The values of a record buffer as every engine stores and reads them: numbers little-endian and
// signed in the buffer, text fields of fixed width (blank-padded), memo texts without padding.
#ifndef ZOV_RUNTIME_TABLE_RECORD_H
#define ZOV_RUNTIME_TABLE_RECORD_H

#include <cstdint>
#include <cstring>
#include <string_view>

#include "zov/tables.h"

namespace zovrt::table {

// A SHORT or LONG field of a record.
inline int32_t getNumber(const unsigned char *p, uint16_t type) {
  if (type == ZOV_SHORT) return static_cast<int16_t>(uint16_t(p[0] | (p[1] << 8)));
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

inline void putNumber(unsigned char *p, uint16_t type, int64_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  p[0] = v & 0xFF;
  p[1] = (v >> 8) & 0xFF;
  if (type == ZOV_SHORT) return;
  p[2] = (v >> 16) & 0xFF;
  p[3] = (v >> 24) & 0xFF;
}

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
