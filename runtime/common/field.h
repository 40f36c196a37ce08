// The record field codec: how a field of a record buffer (or a queue entry) is read and written,
// the same for the table driver's engines, the window runtime's queues and lists, the product and
// the zov command. Numbers are signed and little-endian: SHORT 2 bytes, LONG 4. Texts are fixed
// width and blank-padded. Code that names a field, key or memo as the system does ("CSH:SYSID")
// finds it through its table's declaration, so no offset is written down a second time.
#ifndef ZOV_RUNTIME_COMMON_FIELD_H
#define ZOV_RUNTIME_COMMON_FIELD_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/common/text.h"
#include "zov/tables.h"

namespace zovrt {

// ---- numbers ----

inline constexpr bool isNumber(uint16_t type) { return type == ZOV_SHORT || type == ZOV_LONG; }

// The bytes of a SHORT (2) or a LONG (4).
inline constexpr uint32_t numberWidth(uint16_t type) { return type == ZOV_SHORT ? 2 : 4; }

// The bytes a field takes in a record: a number's by its type, a text's by its width.
inline constexpr uint32_t fieldSize(const zov_field &f) { return isNumber(f.type) ? numberWidth(f.type) : f.width; }

// A SHORT or LONG at p, sign-extended.
inline int32_t getNumber(const unsigned char *p, uint16_t type) {
  if (type == ZOV_SHORT) return static_cast<int16_t>(uint16_t(p[0] | (p[1] << 8)));
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Writes a SHORT or LONG at p: the value's low 16 or 32 bits.
inline void putNumber(unsigned char *p, uint16_t type, int64_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  p[0] = v & 0xFF;
  p[1] = (v >> 8) & 0xFF;
  if (type == ZOV_SHORT) return;
  p[2] = (v >> 16) & 0xFF;
  p[3] = (v >> 24) & 0xFF;
}

// ---- fields, keys and memos by name ----

// The field of a layout named `name`, or nullptr.
inline const zov_field *findField(const zov_type *type, std::string_view name) {
  for (uint32_t i = 0; type && type->fields && i < type->count; ++i)
    if (name == type->fields[i].name) return &type->fields[i];
  return nullptr;
}

// A name that a table's declaration lacks: the declarations are fixed data of the library that
// names them, so this is a fault of its build, not of any input.
[[noreturn]] inline void undeclared(const zov_table &table, const char *what, const char *name) {
  std::fprintf(stderr, "zov: the declaration of %s has no %s %s\n", table.label, what, name);
  std::abort();
}

// One field of one table's record buffer, resolved by name once.
class Field {
 public:
  Field(const zov_table &table, const char *name) : record_(table.record), field_(findField(table.type, name)) {
    if (field_ == nullptr) undeclared(table, "field", name);
  }

  uint32_t width() const { return field_->width; }
  char *text() const { return reinterpret_cast<char *>(record_ + field_->offset); }

  // SHORT or LONG, sign-extended.
  int32_t number() const { return getNumber(record_ + field_->offset, field_->type); }
  void setNumber(int32_t value) const { putNumber(record_ + field_->offset, field_->type, value); }

  // The text without trailing blanks (other bytes, NUL among them, are kept as they are).
  std::string clipped() const { return std::string(fieldText(text(), field_->width)); }
  // Assigns a text: cut to the width or padded with blanks.
  void assign(std::string_view value) const { assignstr(text(), field_->width, value); }

 private:
  unsigned char *record_;
  const zov_field *field_;
};

// A key of a table, by name.
inline zov_key *keyNamed(const zov_table &table, const char *name) {
  for (uint8_t i = 0; i < table.key_count; ++i)
    if (std::strcmp(table.keys[i]->name, name) == 0) return table.keys[i];
  undeclared(table, "key", name);
}

// A memo of a table, by name.
inline zov_memo *memoNamed(const zov_table &table, const char *name) {
  for (uint8_t i = 0; i < table.memo_count; ++i)
    if (std::strcmp(table.memos[i]->name, name) == 0) return table.memos[i];
  undeclared(table, "memo", name);
}

}  // namespace zovrt

#endif
