// The public records of include/zov/ pinned: the size of each and the offset of every member, on
// each platform the library is built for. Hosts are compiled against these headers, the product
// exports its table declarations as these records and the driver reads them, so a member that
// moves (reordered, retyped, padded otherwise by another compiler) fails the build here instead of
// handing a host wrong bytes. Nothing here generates code.
//
//   LP64   8-byte pointers: 64-bit Linux (x86-64)
//   ILP32  4-byte pointers: 32-bit Windows (i686-w64-mingw32)
//
// Each line gives a member's offset on both; the pointer size chooses the column.
#include <cstddef>

#include "zov/tables.h"
#include "zov/ui.h"

namespace {

static_assert(sizeof(void *) == 8 || sizeof(void *) == 4, "the public records are pinned for 8- and 4-byte pointers only");
static_assert(sizeof(int) == 4, "zov_printer's copies and to_file are 4-byte ints on every platform built for");
constexpr bool kLp64 = sizeof(void *) == 8;

}  // namespace

#define ZOV_PIN_SIZE(record, lp64, ilp32) \
  static_assert(sizeof(record) == (kLp64 ? (lp64) : (ilp32)), #record " changed its size")
#define ZOV_PIN(record, member, lp64, ilp32) \
  static_assert(offsetof(record, member) == (kLp64 ? (lp64) : (ilp32)), #record "." #member " moved")

//           record       member        LP64  ILP32
ZOV_PIN_SIZE(zov_field,                   16,   12);
ZOV_PIN(     zov_field,   name,            0,    0);
ZOV_PIN(     zov_field,   type,            8,    4);
ZOV_PIN(     zov_field,   width,          10,    6);
ZOV_PIN(     zov_field,   offset,         12,    8);

ZOV_PIN_SIZE(zov_type,                    16,   12);
ZOV_PIN(     zov_type,    size,            0,    0);
ZOV_PIN(     zov_type,    count,           4,    4);
ZOV_PIN(     zov_type,    fields,          8,    8);

ZOV_PIN_SIZE(zov_memo,                    24,   16);
ZOV_PIN(     zov_memo,    text,            0,    0);
ZOV_PIN(     zov_memo,    size,            8,    4);
ZOV_PIN(     zov_memo,    attr,           12,    8);
ZOV_PIN(     zov_memo,    name,           16,   12);

ZOV_PIN_SIZE(zov_key,                     32,   16);
ZOV_PIN(     zov_key,     table,           0,    0);
ZOV_PIN(     zov_key,     name,            8,    4);
ZOV_PIN(     zov_key,     attr,           16,    8);
ZOV_PIN(     zov_key,     count,          17,    9);
ZOV_PIN(     zov_key,     components,     24,   12);

ZOV_PIN_SIZE(zov_table,                   80,   44);
ZOV_PIN(     zov_table,   label,           0,    0);
ZOV_PIN(     zov_table,   driver,          8,    4);
ZOV_PIN(     zov_table,   path,           16,    8);
ZOV_PIN(     zov_table,   path_width,     24,   12);
ZOV_PIN(     zov_table,   attr,           28,   16);
ZOV_PIN(     zov_table,   key_count,      29,   17);
ZOV_PIN(     zov_table,   memo_count,     30,   18);
ZOV_PIN(     zov_table,   record_size,    32,   20);
ZOV_PIN(     zov_table,   type,           40,   24);
ZOV_PIN(     zov_table,   keys,           48,   28);
ZOV_PIN(     zov_table,   memos,          56,   32);
ZOV_PIN(     zov_table,   record,         64,   36);
ZOV_PIN(     zov_table,   state,          72,   40);

ZOV_PIN_SIZE(zov_printer,                348,  348);
ZOV_PIN(     zov_printer, device,          0,    0);
ZOV_PIN(     zov_printer, copies,         80,   80);
ZOV_PIN(     zov_printer, to_file,        84,   84);
ZOV_PIN(     zov_printer, file,           88,   88);

#undef ZOV_PIN
#undef ZOV_PIN_SIZE
