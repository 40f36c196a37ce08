// The fax records of the driver benchmarks: 100,000 faxes of ZOV__FAX with varied values, each
// made from its number alone, added in one transaction, and the random ids of the lookup benchmarks.
#ifndef ZOV_BENCH_FAX_RECORDS_H
#define ZOV_BENCH_FAX_RECORDS_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "zov/driver.h"
#include "zov/zov.h"

namespace zovbench {

constexpr int kRecords = 100000;

inline const zov_field &field(const char *name) {
  for (uint32_t i = 0; i < ZOV__FAX.type->count; ++i)
    if (std::strcmp(ZOV__FAX.type->fields[i].name, name) == 0) return ZOV__FAX.type->fields[i];
  std::fprintf(stderr, "bench: no field %s\n", name);
  std::exit(1);
}
inline void putNumber(unsigned char *rec, const char *name, int32_t v) {
  const zov_field &f = field(name);
  for (uint16_t i = 0; i < f.width; ++i) rec[f.offset + i] = (uint32_t(v) >> (8 * i)) & 0xFF;
}
inline void setNumber(const char *name, int32_t v) { putNumber(ZOV__FAX.record, name, v); }
inline void setText(const char *name, const std::string &v) {
  const zov_field &f = field(name);
  std::memset(ZOV__FAX.record + f.offset, ' ', f.width);
  std::memcpy(ZOV__FAX.record + f.offset, v.data(), std::min<size_t>(v.size(), f.width));
}

// Fills the fax record buffer and comment with fax i.
inline void makeFax(int i) {
  static const char *names[] = {"Ann Lee", "Bo Chen", "Carla Diaz", "Dev Patel", "Eve Moss", "Finn Ode"};
  CLEAR(ZOV__FAX.record, ZOV__FAX.type, 0);
  uint32_t h = uint32_t(i) * 2654435761u;
  setNumber("FAX:SYSID", i);
  setNumber("FAX:REP_ID", h % 5000);
  setNumber("FAX:STATUS", h % 7);
  setNumber("FAX:SUBSTATUS", (h >> 3) % 3);
  setNumber("FAX:PRIORITY", (h >> 5) % 4 == 0 ? 9 : 0);
  setNumber("FAX:SENDDATE", 80000 + (h >> 7) % 400);
  setNumber("FAX:SENDTIME", (h >> 11) % 8640000);
  setNumber("FAX:CREATEDATE", 80000 + (h >> 13) % 400);
  setNumber("FAX:CREATETIME", (h >> 2) % 8640000);
  setNumber("FAX:INTERNALFAXID", i * 3);
  setText("FAX:RECNAME", names[h % 6]);
  setText("FAX:RECCOMPANY", "Company " + std::to_string(h % 977));
  setText("FAX:RECFAX", "+1 555 " + std::to_string(1000000 + h % 9000000));
  setText("FAX:FAXSUBJECT", "Monthly statement " + std::to_string(i));
  setText("FAX:RECADDRESS", "12 Long Street, Springfield");
  setText("FAX:WEIGHTFIELD", std::to_string(h % 100));
  zov_memo *comment = ZOV__FAX.memos[0];
  std::memset(comment->text, ' ', comment->size);
  std::string c = "Please call back about statement " + std::to_string(i) + ".";
  std::memcpy(comment->text, c.data(), c.size());
}

// Adds faxes 1 to kRecords to the open fax table in one transaction: nullptr, or the name of the
// call that failed (its ERRCODE and ERROR_TEXT still set).
inline const char *addFaxes() {
  FILE_BEGIN(&ZOV__FAX);
  for (int i = 1; i <= kRecords; ++i) {
    makeFax(i);
    FILE_ADD(&ZOV__FAX);
    if (ERRCODE()) return "FILE_ADD";
  }
  FILE_COMMIT(&ZOV__FAX);
  return ERRCODE() ? "FILE_COMMIT" : nullptr;
}

// The ids of the random lookups, the same in every run.
inline std::vector<int32_t> lookupIds() {
  std::vector<int32_t> ids(kRecords);
  std::mt19937 rng(42);
  std::uniform_int_distribution<int32_t> pick(1, kRecords);
  for (auto &id : ids) id = pick(rng);
  return ids;
}

}  // namespace zovbench

#endif
