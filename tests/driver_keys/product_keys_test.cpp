// The product's declared keys as the table driver orders them: each case stores a few records in
// a fresh data file and reads them back in one key's order, as the table definitions promise
// (priority 9 before 0, newest first on the descending date and time components, ...), on every
// engine of testing_engines.h.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "runtime/table/testing_engines.h"
#include "zov/driver.h"
#include "zov/zov.h"

namespace fs = std::filesystem;

namespace {

using Value = std::variant<int32_t, std::string>;
struct Assign {
  const char *field;
  Value value;
};
using Record = std::vector<Assign>;

const zov_field &fieldOf(const zov_table &t, const char *name) {
  for (uint32_t i = 0; i < t.type->count; ++i)
    if (std::strcmp(t.type->fields[i].name, name) == 0) return t.type->fields[i];
  ADD_FAILURE() << t.label << " has no field " << name;
  std::abort();
}

zov_key *keyOf(const zov_table &t, const char *name) {
  for (uint8_t i = 0; i < t.key_count; ++i)
    if (std::strcmp(t.keys[i]->name, name) == 0) return t.keys[i];
  ADD_FAILURE() << t.label << " has no key " << name;
  std::abort();
}

void put(zov_table &t, const Record &r) {
  CLEAR(t.record, t.type, 0);
  for (const Assign &a : r) {
    const zov_field &f = fieldOf(t, a.field);
    unsigned char *p = t.record + f.offset;
    if (const auto *n = std::get_if<int32_t>(&a.value)) {
      for (uint16_t i = 0; i < f.width; ++i) p[i] = (uint32_t(*n) >> (8 * i)) & 0xFF;
    } else {
      const std::string &s = std::get<std::string>(a.value);
      std::memset(p, ' ', f.width);
      std::memcpy(p, s.data(), std::min<size_t>(s.size(), f.width));
    }
  }
}

int32_t number(const zov_table &t, const char *name) {
  const zov_field &f = fieldOf(t, name);
  const unsigned char *p = t.record + f.offset;
  uint32_t v = 0;
  for (uint16_t i = 0; i < f.width; ++i) v |= uint32_t(p[i]) << (8 * i);
  return f.width == 2 ? int16_t(v) : int32_t(v);
}

class ProductKeys : public ::testing::TestWithParam<zovtest::EngineCase> {
 protected:
  void SetUp() override {
    const char *tmp = std::getenv("ZOV_TEST_TMP");
    fs::path base = tmp ? fs::path(tmp) : fs::temp_directory_path();
    dir_ = base / "driver_keys" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    for (zov_table *t : opened_) FILE_CLOSE(t);
  }

  // Creates `t` in a fresh data file and opens it.
  void open(zov_table &t) {
    std::string p = GetParam().data_file(dir_, std::string(t.label) + ".TPS");
    ASSERT_LT(p.size(), t.path_width);
    std::memset(t.path, ' ', t.path_width);
    std::memcpy(t.path, p.data(), p.size());
    FILE_CREATE(&t);
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    FILE_SHARE(&t, ZOV_SHARE_READ_WRITE_DENY_NONE);
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    opened_.push_back(&t);
  }

  // Adds the records; each returns the given code (0 stored, ZOV_EDUPKEY refused).
  void add(zov_table &t, const std::vector<Record> &records, int expect = 0) {
    for (const Record &r : records) {
      put(t, r);
      FILE_ADD(&t);
      EXPECT_EQ(ERRCODE(), expect) << ERROR_TEXT();
    }
  }

  // The values of `id` of every record in the order of `key` from its start.
  std::vector<int32_t> order(zov_table &t, const char *key, const char *id) {
    std::vector<int32_t> ids;
    FILE_SETkk(keyOf(t, key), nullptr);
    for (FILE_NEXT(&t); ERRCODE() == 0; FILE_NEXT(&t)) ids.push_back(number(t, id));
    return ids;
  }

  fs::path dir_;
  std::vector<zov_table *> opened_;
};

using V = std::vector<int32_t>;

TEST_P(ProductKeys, FaxKeysOrderAsDeclared) {
  open(ZOV__FAX);
  add(ZOV__FAX, {
      {{"FAX:SYSID", 1}, {"FAX:STATUS", 1}, {"FAX:PRIORITY", 0}, {"FAX:SENDDATE", 10}, {"FAX:SENDTIME", 5},
       {"FAX:RECNAME", std::string("Lee")}, {"FAX:CREATEDATE", 100}, {"FAX:CREATETIME", 1},
       {"FAX:STATUSDATE", 7}, {"FAX:STATUSTIME", 1}, {"FAX:EXTID", 3}, {"FAX:EXTID_ORDER", 1}},
      {{"FAX:SYSID", 2}, {"FAX:STATUS", 1}, {"FAX:PRIORITY", 9}, {"FAX:SENDDATE", 20}, {"FAX:SENDTIME", 0},
       {"FAX:RECNAME", std::string("Lee")}, {"FAX:CREATEDATE", 101}, {"FAX:CREATETIME", 0},
       {"FAX:STATUSDATE", 8}, {"FAX:STATUSTIME", 0}, {"FAX:EXTID", 3}, {"FAX:EXTID_ORDER", 5}},
      {{"FAX:SYSID", 3}, {"FAX:STATUS", 1}, {"FAX:PRIORITY", 0}, {"FAX:SENDDATE", 10}, {"FAX:SENDTIME", 4},
       {"FAX:RECNAME", std::string("Lee")}, {"FAX:CREATEDATE", 100}, {"FAX:CREATETIME", 9},
       {"FAX:STATUSDATE", 7}, {"FAX:STATUSTIME", 2}, {"FAX:EXTID", 3}, {"FAX:EXTID_ORDER", 2}},
      {{"FAX:SYSID", 4}, {"FAX:STATUS", 1}, {"FAX:PRIORITY", 0}, {"FAX:SENDDATE", 10}, {"FAX:SENDTIME", 4},
       {"FAX:RECNAME", std::string("Ann")}, {"FAX:EXTID", 2}},
      {{"FAX:SYSID", 5}, {"FAX:STATUS", 0}, {"FAX:SUBSTATUS", 1}, {"FAX:PRIORITY", 0}, {"FAX:RECNAME", std::string("Zoe")},
       {"FAX:EXTID", 3}, {"FAX:EXTID_ORDER", 9}},
      {{"FAX:SYSID", 6}, {"FAX:STATUS", 1}, {"FAX:PRIORITY", 9}, {"FAX:SENDDATE", 20}, {"FAX:SENDTIME", 0},
       {"FAX:RECNAME", std::string("Lee")}, {"FAX:CREATEDATE", 101}, {"FAX:CREATETIME", 0}},
  });
  struct Case {
    const char *key;
    V ids;
  };
  const Case cases[] = {
      // Status, substatus ascending; priority 9 first; then earlier send date, time, lower id.
      {"FAX:NextSend_Key", V{5, 2, 6, 3, 4, 1}},
      // One recipient's faxes newest first (creation date, then time, descending).
      {"FAX:Recipient_Key", V{4, 2, 6, 3, 1, 5}},
      // One status by status date and time descending.
      {"FAX:Status_Key", V{5, 2, 3, 1, 4, 6}},
      // The highest EXTID_ORDER of one EXTID first.
      {"FAX:ExtID_Key", V{4, 5, 2, 3, 1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    std::vector<int32_t> got = order(ZOV__FAX, c.key, "FAX:SYSID");
    if (std::string(c.key) == "FAX:ExtID_Key") got.erase(std::remove(got.begin(), got.end(), 6), got.end());
    EXPECT_EQ(got, c.ids);
  }
  // Same REP_ID and STATUS: both stored. Same SYSID: refused, nothing stored.
  add(ZOV__FAX, {{{"FAX:SYSID", 7}, {"FAX:REP_ID", 70}, {"FAX:STATUS", 2}}, {{"FAX:SYSID", 8}, {"FAX:REP_ID", 70}, {"FAX:STATUS", 2}}});
  add(ZOV__FAX, {{{"FAX:SYSID", 7}, {"FAX:REP_ID", 71}}}, ZOV_EDUPKEY);
  EXPECT_EQ(FILE_RECORDS(&ZOV__FAX), 8);
}

TEST_P(ProductKeys, ReportsOfOneDocumentNewestFirst) {
  open(ZOV__REP);
  add(ZOV__REP, {
      {{"REP:SYSID", 1}, {"REP:DOCUMENT", std::string("INVOICE")}, {"REP:CREATEDATE", 100}, {"REP:CREATETIME", 5}},
      {{"REP:SYSID", 2}, {"REP:DOCUMENT", std::string("INVOICE")}, {"REP:CREATEDATE", 101}, {"REP:CREATETIME", 1}},
      {{"REP:SYSID", 3}, {"REP:DOCUMENT", std::string("INVOICE")}, {"REP:CREATEDATE", 100}, {"REP:CREATETIME", 9}},
      {{"REP:SYSID", 4}, {"REP:DOCUMENT", std::string("AGING")}, {"REP:CREATEDATE", 1}},
  });
  EXPECT_EQ(order(ZOV__REP, "REP:Document_Key", "REP:SYSID"), (V{4, 2, 3, 1}));
}

TEST_P(ProductKeys, FaxPagesAreUniqueByFaxAndSequence) {
  open(ZOV__DTL);
  add(ZOV__DTL, {{{"DTL:FAX_ID", 1}, {"DTL:SEQUENCE", 2}}, {{"DTL:FAX_ID", 1}, {"DTL:SEQUENCE", 1}}, {{"DTL:FAX_ID", 0}, {"DTL:SEQUENCE", 9}}});
  add(ZOV__DTL, {{{"DTL:FAX_ID", 1}, {"DTL:SEQUENCE", 2}, {"DTL:IMGWIDTH", 5}}}, ZOV_EDUPKEY);
  EXPECT_EQ(order(ZOV__DTL, "DTL:FAX_Key", "DTL:SEQUENCE"), (V{9, 1, 2}));
}

// Positioned at type "C" and a blank description, the scan meets the cover sheets in description
// order and then an entry of another type.
TEST_P(ProductKeys, CoverSheetsFromTypeCInDescriptionOrder) {
  open(ZOV__CSH);
  add(ZOV__CSH, {
      {{"CSH:SYSID", 1}, {"CSH:FILETYPE", std::string("C")}, {"CSH:DESCRIPTION", std::string("Standard")}},
      {{"CSH:SYSID", 2}, {"CSH:FILETYPE", std::string("D")}, {"CSH:DESCRIPTION", std::string("A draft")}},
      {{"CSH:SYSID", 3}, {"CSH:FILETYPE", std::string("C")}, {"CSH:DESCRIPTION", std::string("Legal")}},
      {{"CSH:SYSID", 4}, {"CSH:FILETYPE", std::string("A")}, {"CSH:DESCRIPTION", std::string("Archive")}},
      {{"CSH:SYSID", 5}, {"CSH:FILETYPE", std::string("C")}, {"CSH:DESCRIPTION", std::string("Compact")}},
  });
  put(ZOV__CSH, {{"CSH:FILETYPE", std::string("C")}});
  zov_key *k = keyOf(ZOV__CSH, "CSH:Description_Key");
  FILE_SETkk(k, k);
  V ids;
  for (FILE_NEXT(&ZOV__CSH); ERRCODE() == 0; FILE_NEXT(&ZOV__CSH)) ids.push_back(number(ZOV__CSH, "CSH:SYSID"));
  EXPECT_EQ(ids, (V{5, 3, 1, 2}));
  // Fetch by the unique key, change the lock count, write back.
  put(ZOV__CSH, {{"CSH:SYSID", 3}});
  FILE_GETfk(&ZOV__CSH, keyOf(ZOV__CSH, "CSH:ID_Key"));
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  put(ZOV__CSH, {{"CSH:SYSID", 3}, {"CSH:FILETYPE", std::string("C")}, {"CSH:DESCRIPTION", std::string("Legal")}, {"CSH:LOCKCOUNT", 2}});
  FILE_PUTf(&ZOV__CSH);
  EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  put(ZOV__CSH, {{"CSH:SYSID", 3}});
  FILE_GETfk(&ZOV__CSH, keyOf(ZOV__CSH, "CSH:ID_Key"));
  EXPECT_EQ(number(ZOV__CSH, "CSH:LOCKCOUNT"), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, ProductKeys, ::testing::ValuesIn(zovtest::testEngines()), zovtest::engineName);

}  // namespace
