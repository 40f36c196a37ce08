// Fixed-width text helpers of runtime/common/text.h, shared by the runtime and the product.
#include "runtime/common/text.h"

#include <cstring>
#include <string>

namespace zovrt {

void clearstr(char *text, size_t width) {
  if (text) std::memset(text, ' ', width);
}

void assignstr(char *dest, size_t width, const std::string &src) {
  if (!dest) return;
  size_t n = src.size() < width ? src.size() : width;
  std::memcpy(dest, src.data(), n);
  std::memset(dest + n, ' ', width - n);
}

std::string clip(const char *text, size_t width) {
  if (!text) return {};
  size_t n = width;
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
  return std::string(text, n);
}

}  // namespace zovrt
