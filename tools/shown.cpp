// Escaping and cutting outside values for the zov command's one-line messages (tools/shown.h).
#include "tools/shown.h"

#include <cstdio>

namespace zovtool {
namespace {

// Length of the valid UTF-8 sequence at s[i] (1 to 4), or 0 when the bytes there are not one
// (overlong forms, surrogates and values past U+10FFFF included).
size_t utf8Length(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  size_t n = 0;
  unsigned min = 0, cp = 0;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F, min = 0x80;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F, min = 0x800;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07, min = 0x10000;
  else return 0;
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

void escapeByte(std::string &out, unsigned char c) {
  switch (c) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
}

// Appends at most max characters of text (a character: one escape or one UTF-8 sequence) and
// returns how many bytes of text it used.
size_t append(std::string &out, std::string_view text, size_t max) {
  size_t i = 0, shown = 0;
  while (i < text.size() && shown < max) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = utf8Length(text, i);
    if (n == 0 || c < 0x20 || c == 0x7F) {
      escapeByte(out, c);
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
    ++shown;
  }
  return i;
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  append(out, text, text.size());
  return out;
}

std::string shown(std::string_view value, size_t max) {
  std::string out;
  if (append(out, value, max) < value.size()) out += "... (" + std::to_string(value.size()) + " bytes)";
  return out;
}

}  // namespace zovtool
