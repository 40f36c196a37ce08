// Fixed-width text helpers: the blank-padded text fields of records, path variables and window
// bindings, shared by the runtime, the product and the zov command. Three readers, one per kind of
// text: a fixed-width field's text (all its bytes but the trailing blanks), a string without its
// trailing blanks, and a NUL-terminated text (up to its NUL). A variable that a C host may end
// with a NUL reads as withoutTrailingBlanks(textUpToNul(...)).
#ifndef ZOV_RUNTIME_COMMON_TEXT_H
#define ZOV_RUNTIME_COMMON_TEXT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zovrt {

// Fills a fixed-width text with blanks.
inline void clearstr(char *text, size_t width) {
  if (text) std::memset(text, ' ', width);
}

// Writes src into a fixed-width text: cut to the width, padded with blanks.
inline void assignstr(char *dest, size_t width, std::string_view src) {
  if (!dest) return;
  const size_t n = src.size() < width ? src.size() : width;
  if (n) std::memcpy(dest, src.data(), n);
  std::memset(dest + n, ' ', width - n);
}

// A fixed-width field's text: its `width` bytes without the trailing blanks. Every other byte, a
// NUL among them, is text, as a record stores it. Views the caller's buffer; null reads as empty.
inline std::string_view fieldText(const char *text, size_t width) {
  if (!text) return {};
  while (width > 0 && text[width - 1] == ' ') --width;
  return std::string_view(text, width);
}

// A string without its trailing blanks (only blanks: other bytes stay).
inline std::string withoutTrailingBlanks(std::string_view s) { return std::string(fieldText(s.data(), s.size())); }

// A NUL-terminated text of at most `width` bytes: the bytes before its first NUL, or all `width`
// when it has none. Views the caller's buffer; null reads as empty.
inline std::string_view textUpToNul(const char *text, size_t width = SIZE_MAX) {
  if (!text) return {};
  return std::string_view(text, width == SIZE_MAX ? std::strlen(text) : strnlen(text, width));
}

}  // namespace zovrt

#endif
