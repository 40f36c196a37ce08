// The values of a record buffer as every engine stores and reads them: numbers through the record
// field codec, text fields of fixed width (blank-padded, runtime/common/text.h), memo texts without
// padding.
#ifndef ZOV_RUNTIME_TABLE_RECORD_H
#define ZOV_RUNTIME_TABLE_RECORD_H

#include <string_view>

#include "runtime/common/field.h"
#include "runtime/common/text.h"
#include "zov/tables.h"

namespace zovrt::table {

// The text of a memo as it is stored: a sized memo without its padding blanks, a memo without a
// size up to its NUL, no memo text as empty.
inline std::string_view storedMemo(const zov_memo *memo) {
  return memo->size > 0 ? fieldText(memo->text, memo->size) : textUpToNul(memo->text);
}

}  // namespace zovrt::table

#endif
