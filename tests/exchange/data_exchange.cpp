// A host of the product that writes and reads one data file holding all six tables through the
// table driver, built for Linux and for Windows from this one source, so that a data file written
// by one platform's build is read by the other's (tests/exchange/exchange.sh).
//   zov_data_exchange write FILE        creates FILE with every table and fills it
//   zov_data_exchange check FILE        reads every record and memo back, byte for byte
//   zov_data_exchange dump FILE OUT     writes every record and memo as hex, and each key's order
// FILE is a data file name as the path variables hold it (the tables are FILE\!LABEL). The records
// are the same on every run and platform: numbers of all sizes and signs, text with bytes above
// 0x7F (0xFC among them) and up to the field's full width, the fax comment and the cover sheet's
// extended header from empty to full. Exit 0 when everything held, 1 with one line per fault on
// stderr, 2 for a bad command line.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "zov/driver.h"
#include "zov/zov.h"

namespace {

struct Table {
  zov_table *table;
  char *path;
  size_t width;
  int records;
};

Table kTables[] = {
    {&ZOV__SYS, SYS_Path, sizeof SYS_Path, 3},  {&ZOV__REP, REP_Path, sizeof REP_Path, 12},
    {&ZOV__FAX, FAX_Path, sizeof FAX_Path, 12}, {&ZOV__DTL, DTL_Path, sizeof DTL_Path, 12},
    {&ZOV__JOB, JOB_Path, sizeof JOB_Path, 12}, {&ZOV__CSH, CVR_Path, sizeof CVR_Path, 12},
};

int faults;

void fault(const std::string &line) {
  std::fprintf(stderr, "data_exchange: %s\n", line.c_str());
  ++faults;
}

bool driverOk(const char *what, const zov_table &t) {
  if (ERRCODE() == 0) return true;
  fault(std::string(what) + " " + t.label + ": " + std::to_string(ERRCODE()) + " " + ERROR_TEXT());
  return false;
}

// The same numbers on every platform (a 32-bit linear congruential generator).
class Numbers {
 public:
  explicit Numbers(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  uint32_t next() { return state_ = state_ * 1664525u + 1013904223u, state_ >> 8; }
  uint32_t below(uint32_t n) { return next() % n; }

 private:
  uint32_t state_;
};

// A text byte: printable ASCII or a byte above 0x7F (never NUL), 0xFC often.
unsigned char textByte(Numbers &n) {
  switch (n.below(4)) {
    case 0: return 0xFC;
    case 1: return static_cast<unsigned char>(0x80 + n.below(0x80));
    default: return static_cast<unsigned char>(0x20 + n.below(0x5F));
  }
}

// Text of `width` bytes: record 0 all blank, record 1 full to the last byte, others a random
// length blank-padded.
void fillText(unsigned char *at, size_t width, int record, Numbers &n) {
  const size_t length = record == 0 ? 0 : record == 1 ? width : n.below(static_cast<uint32_t>(width) + 1);
  for (size_t i = 0; i < width; ++i) at[i] = i < length ? textByte(n) : ' ';
}

// A number: mostly a few small values (equal key values), sometimes the type's full range.
int32_t number(Numbers &n, bool is_long) {
  if (n.below(3) != 0) return static_cast<int32_t>(n.below(4)) - 1;
  const uint32_t bits = n.next() << 8 | n.below(256);
  return is_long ? static_cast<int32_t>(bits) : static_cast<int16_t>(bits);
}

// The record buffer and memo texts of record `record` of table `index`. The first field of every
// table with keys is its unique first key (with the second for the detail records), so it is the
// record's number, from 1.
struct Expected {
  std::vector<unsigned char> record;
  std::vector<std::string> memos;  // a sized memo blank-padded to its size
};

Expected expected(size_t index, int record) {
  const zov_table &t = *kTables[index].table;
  Numbers n(static_cast<uint32_t>(index * 1000 + record));
  Expected e;
  e.record.assign(t.record_size, 0);
  for (uint32_t f = 0; f < t.type->count; ++f) {
    const zov_field &field = t.type->fields[f];
    unsigned char *at = e.record.data() + field.offset;
    if (field.type == ZOV_STRING) {
      fillText(at, field.width, record, n);
      continue;
    }
    int32_t v = (f == 0 && t.key_count > 0) ? record + 1 : number(n, field.type == ZOV_LONG);
    for (uint16_t b = 0; b < field.width; ++b) at[b] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * b));
  }
  for (uint8_t m = 0; m < t.memo_count; ++m) {
    const zov_memo &memo = *t.memos[m];
    const size_t width = memo.size ? memo.size : 3000 + static_cast<size_t>(record) * 250;  // past a page
    std::string text(width, ' ');
    fillText(reinterpret_cast<unsigned char *>(text.data()), width, record, n);
    if (!memo.size) text.erase(text.find_last_not_of(' ') + 1);  // NUL-terminated: no padding
    e.memos.push_back(std::move(text));
  }
  return e;
}

bool setPaths(const std::string &file) {
  for (const Table &t : kTables) {
    const std::string name = file + "\\!" + t.table->label;
    if (name.size() > t.width) return fault("the file name " + file + " is too long"), false;
    std::memset(t.path, ' ', t.width);
    std::memcpy(t.path, name.data(), name.size());
  }
  return true;
}

std::string memoText(const zov_memo &memo) {
  if (memo.size) return std::string(memo.text, memo.size);
  return memo.text ? std::string(memo.text) : std::string();
}

int write() {
  for (size_t i = 0; i < std::size(kTables); ++i) {
    zov_table &t = *kTables[i].table;
    FILE_CREATE(&t);
    if (!driverOk("FILE_CREATE", t)) continue;
    FILE_SHARE(&t, ZOV_SHARE_READ_WRITE_DENY_NONE);
    if (!driverOk("FILE_SHARE", t)) continue;
    std::vector<std::string> own_texts(t.memo_count);  // the texts of the unsized memos, ours to write
    for (int r = 0; r < kTables[i].records; ++r) {
      const Expected e = expected(i, r);
      std::memcpy(t.record, e.record.data(), e.record.size());
      for (uint8_t m = 0; m < t.memo_count; ++m) {
        zov_memo &memo = *t.memos[m];
        if (memo.size) {
          std::memcpy(memo.text, e.memos[m].data(), memo.size);
        } else {
          own_texts[m] = e.memos[m];
          memo.text = own_texts[m].data();
        }
      }
      FILE_ADD(&t);
      if (!driverOk("FILE_ADD", t)) break;
    }
    for (uint8_t m = 0; m < t.memo_count; ++m)
      if (!t.memos[m]->size) t.memos[m]->text = nullptr;
    FILE_CLOSE(&t);
    driverOk("FILE_CLOSE", t);
  }
  return faults ? 1 : 0;
}

// Where two images first differ, named by the field that holds the byte.
std::string firstDifference(const zov_table &t, const unsigned char *got, const std::vector<unsigned char> &want) {
  for (uint32_t at = 0; at < want.size(); ++at) {
    if (got[at] == want[at]) continue;
    for (uint32_t f = 0; f < t.type->count; ++f) {
      const zov_field &field = t.type->fields[f];
      if (at >= field.offset && at < field.offset + field.width)
        return std::string(field.name) + " byte " + std::to_string(at - field.offset) + ": " +
               std::to_string(got[at]) + " where " + std::to_string(want[at]) + " was written";
    }
  }
  return "";
}

int check() {
  for (size_t i = 0; i < std::size(kTables); ++i) {
    zov_table &t = *kTables[i].table;
    FILE_SHARE(&t, 0x40);
    if (!driverOk("FILE_SHARE", t)) continue;
    const int64_t count = FILE_RECORDS(&t);
    if (count != kTables[i].records)
      fault(std::string(t.label) + " holds " + std::to_string(count) + " records, not " + std::to_string(kTables[i].records));
    FILE_SETf(&t);
    for (int r = 0; r < kTables[i].records; ++r) {
      FILE_NEXT(&t);
      if (!driverOk("FILE_NEXT", t)) break;
      const Expected e = expected(i, r);
      const std::string where = std::string(t.label) + " record " + std::to_string(r + 1);
      if (std::memcmp(t.record, e.record.data(), e.record.size()) != 0)
        fault(where + ": " + firstDifference(t, t.record, e.record));
      for (uint8_t m = 0; m < t.memo_count; ++m) {
        const std::string got = memoText(*t.memos[m]);
        if (got != e.memos[m])
          fault(where + ": memo " + t.memos[m]->name + " of " + std::to_string(got.size()) + " bytes differs from the " +
                std::to_string(e.memos[m].size()) + " written");
      }
    }
    FILE_CLOSE(&t);
  }
  return faults ? 1 : 0;
}

std::string hex(const void *data, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    const unsigned char b = static_cast<const unsigned char *>(data)[i];
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Every table in record order (record and memos as hex), then each key's order as the record
// numbers of record order: a text that two platforms' reads of one file must give alike.
int dump(const std::string &out_name) {
  std::ofstream out(out_name, std::ios::binary | std::ios::trunc);
  for (Table &entry : kTables) {
    zov_table &t = *entry.table;
    FILE_SHARE(&t, 0x40);
    if (!driverOk("FILE_SHARE", t)) continue;
    out << t.label << " " << FILE_RECORDS(&t) << " records\n";
    std::vector<std::string> images;
    FILE_SETf(&t);
    for (FILE_NEXT(&t); ERRCODE() == 0; FILE_NEXT(&t)) {
      images.push_back(hex(t.record, t.record_size));
      out << images.back();
      for (uint8_t m = 0; m < t.memo_count; ++m) {
        const std::string text = memoText(*t.memos[m]);
        out << " " << hex(text.data(), text.size());
      }
      out << "\n";
    }
    for (uint8_t k = 0; k < t.key_count; ++k) {
      out << t.keys[k]->name << ":";
      FILE_SETkk(t.keys[k], nullptr);
      for (FILE_NEXT(&t); ERRCODE() == 0; FILE_NEXT(&t)) {
        const std::string image = hex(t.record, t.record_size);
        size_t n = 0;
        while (n < images.size() && images[n] != image) ++n;
        out << " " << n + 1;
      }
      out << "\n";
    }
    FILE_CLOSE(&t);
  }
  if (!out.flush()) fault("cannot write " + out_name);
  return faults ? 1 : 0;
}

}  // namespace

int main(int argc, char **argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (!((argc == 3 && (what == "write" || what == "check")) || (argc == 4 && what == "dump"))) {
    std::fprintf(stderr, "usage: zov_data_exchange write|check FILE | dump FILE OUT\n");
    return 2;
  }
  if (!setPaths(argv[2])) return 1;
  if (what == "write") return write();
  if (what == "check") return check();
  return dump(argv[3]);
}
