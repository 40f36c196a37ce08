// The record field codec: the byte order and sign of SHORT and LONG, the bytes a field takes, and
// fields, keys and memos found by name through a declaration.
#include "runtime/common/field.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <vector>

namespace {

using namespace zovrt;

TEST(FieldCodec, NumbersAreSignedLittleEndian) {
  struct Case {
    uint16_t type;
    int64_t value;
    std::vector<unsigned char> bytes;
    int32_t read;  // what reading the bytes back gives
  };
  const Case cases[] = {
      {ZOV_SHORT, 0x1234, {0x34, 0x12}, 0x1234},
      {ZOV_SHORT, -1, {0xFF, 0xFF}, -1},
      {ZOV_SHORT, INT16_MIN, {0x00, 0x80}, INT16_MIN},
      {ZOV_SHORT, 0x18000, {0x00, 0x80}, INT16_MIN},  // the low 16 bits
      {ZOV_LONG, 0x12345678, {0x78, 0x56, 0x34, 0x12}, 0x12345678},
      {ZOV_LONG, -2, {0xFE, 0xFF, 0xFF, 0xFF}, -2},
      {ZOV_LONG, INT32_MIN, {0x00, 0x00, 0x00, 0x80}, INT32_MIN},
      {ZOV_LONG, int64_t(1) << 32 | 7, {0x07, 0x00, 0x00, 0x00}, 7},  // the low 32 bits
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " value " << c.value);
    std::array<unsigned char, 6> buf;
    buf.fill(0xAA);
    putNumber(buf.data() + 1, c.type, c.value);
    EXPECT_EQ(std::vector<unsigned char>(buf.begin() + 1, buf.begin() + 1 + c.bytes.size()), c.bytes);
    EXPECT_EQ(buf[0], 0xAA);                   // nothing before the field
    EXPECT_EQ(buf[1 + c.bytes.size()], 0xAA);  // nor after it
    EXPECT_EQ(getNumber(buf.data() + 1, c.type), c.read);
  }
}

constexpr zov_field kFields[] = {
    {"T:ID", ZOV_LONG, 4, 0},
    {"T:NAME", ZOV_STRING, 6, 4},
    {"T:COUNT", ZOV_SHORT, 2, 10},
};
constexpr zov_type kType = {12, std::size(kFields), kFields};

TEST(FieldCodec, FieldSizesAndLookups) {
  EXPECT_EQ(fieldSize(kFields[0]), 4u);
  EXPECT_EQ(fieldSize(kFields[1]), 6u);
  EXPECT_EQ(fieldSize(kFields[2]), 2u);
  EXPECT_EQ(findField(&kType, "T:NAME"), &kFields[1]);
  EXPECT_EQ(findField(&kType, "T:NAM"), nullptr);
  EXPECT_EQ(findField(&kType, "t:name"), nullptr);  // names are exact
  EXPECT_EQ(findField(nullptr, "T:ID"), nullptr);
}

struct Table {
  unsigned char record[12] = {};
  char memo_text[8] = {};
  zov_memo memo{memo_text, sizeof memo_text, 0, "T:NOTE"};
  zov_memo *memos[1] = {&memo};
  int16_t components[1] = {1};
  zov_key key{nullptr, "T:ID_KEY", 0, 1, components};
  zov_key *keys[1] = {&key};
  zov_table table{"T", nullptr, nullptr, 0, 0, 1, 1, sizeof record, &kType, keys, memos, record, nullptr};
};

TEST(FieldCodec, FieldsKeysAndMemosByName) {
  Table t;
  Field id(t.table, "T:ID"), name(t.table, "T:NAME"), count(t.table, "T:COUNT");
  id.setNumber(-5);
  count.setNumber(300);
  name.assign("Ann Lee, longer than six");
  EXPECT_EQ(id.number(), -5);
  EXPECT_EQ(count.number(), 300);
  EXPECT_EQ(std::string(name.text(), name.width()), "Ann Le");
  name.assign("Bo");
  EXPECT_EQ(std::string(name.text(), name.width()), "Bo    ");
  EXPECT_EQ(name.clipped(), "Bo");
  EXPECT_EQ(getNumber(t.record + 10, ZOV_SHORT), 300);  // at the declared offset
  EXPECT_EQ(keyNamed(t.table, "T:ID_KEY"), &t.key);
  EXPECT_EQ(memoNamed(t.table, "T:NOTE"), &t.memo);
}

TEST(FieldCodecDeathTest, AnUndeclaredNameIsABuildFault) {
  Table t;
  EXPECT_DEATH(Field(t.table, "T:NONE"), "the declaration of T has no field T:NONE");
  EXPECT_DEATH(keyNamed(t.table, "T:NONE"), "has no key T:NONE");
  EXPECT_DEATH(memoNamed(t.table, "T:NONE"), "has no memo T:NONE");
}

}  // namespace
