// Small table declarations for the driver's own tests (unit, multi-process, benchmark helpers):
// the driver is tested on these, not on the product's tables, so its tests stand alone.
//
// ZOV__TST (28 bytes):   1 TST:ID LONG @0, 2 TST:NAME STRING(10) @4, 3 TST:PRI SHORT @14,
//                        4 TST:DAY LONG @16, 5 TST:TIME LONG @20, 6 TST:COUNT LONG @24
//   keys:  TST:ID_Key   ID ascending, unique
//          TST:Name_Key NAME ascending, DAY descending, TIME descending, duplicates
//          TST:Pri_Key  PRI descending, ID ascending, duplicates
//   memos: TST:Note (20 characters), TST:Extra (size 0: sized by the driver)
#ifndef ZOV_RUNTIME_TABLE_TESTING_TABLES_H
#define ZOV_RUNTIME_TABLE_TESTING_TABLES_H

#include <cstdint>
#include <cstring>
#include <string>

#include "zov/driver.h"
#include "zov/tables.h"

namespace zovtest {

enum : int { F_ID = 1, F_NAME, F_PRI, F_DAY, F_TIME, F_COUNT };

// One table declaration with its own buffers. Not copyable: keys point back at it.
struct TestTable {
  static constexpr uint32_t kPathWidth = 150;
  static constexpr uint32_t kNoteSize = 20;

  zov_field fields[6] = {
      {"TST:ID", ZOV_LONG, 4, 0},    {"TST:NAME", ZOV_STRING, 10, 4}, {"TST:PRI", ZOV_SHORT, 2, 14},
      {"TST:DAY", ZOV_LONG, 4, 16},  {"TST:TIME", ZOV_LONG, 4, 20},   {"TST:COUNT", ZOV_LONG, 4, 24},
  };
  zov_type type{28, 6, fields};
  int16_t id_parts[1] = {F_ID};
  int16_t name_parts[3] = {F_NAME, -F_DAY, -F_TIME};
  int16_t pri_parts[2] = {-F_PRI, F_ID};
  zov_key id_key{&table, "TST:ID_Key", ZOV_KEY_UNIQUE_ATTR, 1, id_parts};
  zov_key name_key{&table, "TST:Name_Key", ZOV_KEY_DUP_ATTR, 3, name_parts};
  zov_key pri_key{&table, "TST:Pri_Key", ZOV_KEY_DUP_ATTR, 2, pri_parts};
  zov_key *keys[3] = {&id_key, &name_key, &pri_key};
  char note_text[kNoteSize];
  zov_memo note{note_text, kNoteSize, 0x01, "TST:Note"};
  zov_memo extra{nullptr, 0, 0x07, "TST:Extra"};
  zov_memo *memos[2] = {&note, &extra};
  unsigned char record[28] = {};
  char path[kPathWidth];
  zov_table table{"ZOV__TST", nullptr, path, kPathWidth, ZOV_TABLE_ATTR, 3, 2, 28, &type, keys, memos, record, nullptr};

  TestTable() {
    std::memset(path, ' ', sizeof path);
    std::memset(note_text, ' ', sizeof note_text);
    CLEAR(record, &type, 0);
  }
  TestTable(const TestTable &) = delete;
  TestTable &operator=(const TestTable &) = delete;
  ~TestTable() {
    if (table.state) FILE_CLOSE(&table);
  }

  zov_table *t() { return &table; }

  void setPath(const std::string &p) {
    std::memset(path, ' ', sizeof path);
    std::memcpy(path, p.data(), p.size() < sizeof path ? p.size() : sizeof path);
  }

  const zov_field &field(int n) const { return fields[n - 1]; }
  int32_t number(int n) const {
    const unsigned char *p = record + field(n).offset;
    if (field(n).type == ZOV_SHORT) return static_cast<int16_t>(uint16_t(p[0] | (p[1] << 8)));
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
  }
  void setNumber(int n, int32_t v) {
    unsigned char *p = record + field(n).offset;
    uint32_t u = static_cast<uint32_t>(v);
    for (uint16_t i = 0; i < field(n).width; ++i) p[i] = (u >> (8 * i)) & 0xFF;
  }
  std::string text(int n) const { return std::string(reinterpret_cast<const char *>(record) + field(n).offset, field(n).width); }
  void setText(int n, const std::string &v) {
    char *p = reinterpret_cast<char *>(record) + field(n).offset;
    std::memset(p, ' ', field(n).width);
    std::memcpy(p, v.data(), v.size() < field(n).width ? v.size() : field(n).width);
  }
  // Fills the buffer with one record.
  void set(int32_t id, const std::string &name = "", int16_t pri = 0, int32_t day = 0, int32_t time = 0, int32_t count = 0) {
    CLEAR(record, &type, 0);
    setNumber(F_ID, id);
    setText(F_NAME, name);
    setNumber(F_PRI, pri);
    setNumber(F_DAY, day);
    setNumber(F_TIME, time);
    setNumber(F_COUNT, count);
  }
};

}  // namespace zovtest

#endif
