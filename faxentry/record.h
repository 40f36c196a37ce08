// Typed access to the fields of a record buffer through its table's type descriptor.
// Code names a field as the system does ("CSH:SYSID"); the descriptor gives its offset, width and
// type, so no offset is written down a second time. Numbers are little-endian as in the records.
#ifndef ZOV_FAXENTRY_RECORD_H
#define ZOV_FAXENTRY_RECORD_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zov/tables.h"

namespace zov::faxentry {

// One field of one table's record buffer, resolved by name once.
class Field {
 public:
  Field(const zov_table &table, const char *name) : record_(table.record) {
    const zov_type *type = table.type;
    for (uint32_t i = 0; type && i < type->count; ++i) {
      if (std::strcmp(type->fields[i].name, name) == 0) {
        field_ = &type->fields[i];
        return;
      }
    }
    // The declarations are fixed data of this library: a missing field is a build fault.
    std::fprintf(stderr, "zov: the declaration of %s has no field %s\n", table.label, name);
    std::abort();
  }

  uint32_t width() const { return field_->width; }
  char *text() const { return reinterpret_cast<char *>(record_ + field_->offset); }

  // SHORT or LONG, sign-extended.
  int32_t number() const {
    const unsigned char *p = record_ + field_->offset;
    if (field_->type == ZOV_SHORT) return static_cast<int16_t>(p[0] | (p[1] << 8));
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
  }
  void setNumber(int32_t value) const {
    unsigned char *p = record_ + field_->offset;
    uint32_t v = static_cast<uint32_t>(value);
    p[0] = v & 0xFF;
    p[1] = (v >> 8) & 0xFF;
    if (field_->type == ZOV_SHORT) return;
    p[2] = (v >> 16) & 0xFF;
    p[3] = (v >> 24) & 0xFF;
  }

  // The text without trailing blanks (only blanks: other bytes are kept as they are).
  std::string clipped() const {
    size_t n = field_->width;
    while (n > 0 && text()[n - 1] == ' ') --n;
    return std::string(text(), n);
  }
  // Assigns a text: cut to the width or padded with blanks.
  void assign(const std::string &value) const {
    size_t n = value.size() < field_->width ? value.size() : field_->width;
    std::memcpy(text(), value.data(), n);
    std::memset(text() + n, ' ', field_->width - n);
  }

 private:
  unsigned char *record_;
  const zov_field *field_ = nullptr;
};

// A key of a table, by name.
inline zov_key *keyNamed(const zov_table &table, const char *name) {
  for (uint8_t i = 0; i < table.key_count; ++i)
    if (std::strcmp(table.keys[i]->name, name) == 0) return table.keys[i];
  std::fprintf(stderr, "zov: the declaration of %s has no key %s\n", table.label, name);
  std::abort();
}

// A memo of a table, by name.
inline zov_memo *memoNamed(const zov_table &table, const char *name) {
  for (uint8_t i = 0; i < table.memo_count; ++i)
    if (std::strcmp(table.memos[i]->name, name) == 0) return table.memos[i];
  std::fprintf(stderr, "zov: the declaration of %s has no memo %s\n", table.label, name);
  std::abort();
}

// A text without its trailing blanks (a NUL-terminated parameter; NULL reads as empty).
inline std::string withoutTrailingBlanks(const char *text) {
  std::string s = text ? text : "";
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace zov::faxentry

#endif
