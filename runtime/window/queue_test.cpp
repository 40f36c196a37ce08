// Queues: appending, keyed insertion and lookup, reading and rewriting by position.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/common/text.h"
#include "runtime/window/runtime.h"

namespace zovrt {
namespace {

#pragma pack(push, 1)
struct Entry {
  char name[8];
  int32_t number;
};
#pragma pack(pop)

const zov_field kFields[] = {{"NAME", ZOV_STRING, 8, 0}, {"NUMBER", ZOV_LONG, 4, 8}};
const zov_type kLayout = {sizeof(Entry), 2, kFields};

struct QueueTest : ::testing::Test {
  Entry e{};
  Queue q{&kLayout, &e};
  void set(const char *name, int32_t n) {
    assignstr(e.name, sizeof e.name, name);
    e.number = n;
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (long i = 1; i <= RECORDSqueue(q); ++i) {
      GETqueueptr(q, i);
      out.push_back(std::string(fieldText(e.name, sizeof e.name)) + ":" + std::to_string(e.number));
    }
    return out;
  }
};

TEST_F(QueueTest, AddAppendsAndPointerGivesThePosition) {
  set("b", 1);
  ADDqueue(q);
  set("a", 2);
  ADDqueue(q);
  EXPECT_EQ(RECORDSqueue(q), 2);
  EXPECT_EQ(POINTERqueue(q), 2);
  EXPECT_EQ(names(), (std::vector<std::string>{"b:1", "a:2"}));
}

TEST_F(QueueTest, AddByKeyKeepsAscendingOrderAndEqualKeysInArrivalOrder) {
  for (auto [name, n] : std::vector<std::pair<const char *, int>>{{"m", 1}, {"c", 2}, {"x", 3}, {"c", 4}, {"a", 5}}) {
    set(name, n);
    ADDqueuekey(q, 1, 0);
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"a:5", "c:2", "c:4", "m:1", "x:3"}));
  set("b", 9);
  ADDqueuekey(q, 1, 0);
  EXPECT_EQ(POINTERqueue(q), 2);
}

TEST_F(QueueTest, NumbersSortByValueAndANegativeFieldSortsDescending) {
  for (int n : {10, -3, 7}) {
    set("n", n);
    ADDqueuekey(q, 2, 0);
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"n:-3", "n:7", "n:10"}));
  FREEqueuea(q);
  for (int n : {10, -3, 7}) {
    set("n", n);
    ADDqueuekey(q, -2, 0);
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"n:10", "n:7", "n:-3"}));
}

TEST_F(QueueTest, GetByKeyFindsTheEqualEntryOrSetsErrcode) {
  for (auto name : {"Alpha", "Beta"}) {
    set(name, 1);
    ADDqueue(q);
  }
  set("Beta", 0);
  GETqueuekey(q, 1, 0);
  EXPECT_EQ(ERRCODE(), 0);
  EXPECT_EQ(e.number, 1);
  set("beta", 0);  // case counts
  GETqueuekey(q, 1, 0);
  EXPECT_NE(ERRCODE(), 0);
  GETqueuekey(q, 3, 0);  // no such field
  EXPECT_EQ(ERRCODE(), ZOV_EINVAL);
}

TEST_F(QueueTest, GetByPositionOutOfRangeSetsErrcodeAndLeavesTheBuffer) {
  set("only", 1);
  ADDqueue(q);
  set("keep", 2);
  for (long row : {0L, 2L, -1L}) {
    GETqueueptr(q, row);
    EXPECT_NE(ERRCODE(), 0) << row;
    EXPECT_EQ(fieldText(e.name, 8), "keep");
  }
  GETqueueptr(q, 1);
  EXPECT_EQ(ERRCODE(), 0);
  EXPECT_EQ(fieldText(e.name, 8), "only");
}

TEST_F(QueueTest, PutRewritesTheEntryLastFetched) {
  for (auto name : {"a", "b", "c"}) {
    set(name, 0);
    ADDqueue(q);
  }
  PUTqueue(q);
  EXPECT_NE(ERRCODE(), 0);  // nothing fetched yet
  GETqueueptr(q, 2);
  uint64_t gen = q.generation();
  e.number = 42;
  PUTqueue(q);
  EXPECT_EQ(ERRCODE(), 0);
  EXPECT_GT(q.generation(), gen);
  EXPECT_EQ(names(), (std::vector<std::string>{"a:0", "b:42", "c:0"}));
}

TEST_F(QueueTest, PutAfterAKeyedInsertStillRewritesTheEntryLastFetched) {
  for (auto name : {"b", "d"}) {
    set(name, 0);
    ADDqueuekey(q, 1, 0);
  }
  GETqueueptr(q, 2);  // "d"
  set("a", 0);
  ADDqueuekey(q, 1, 0);  // goes before it: "d" moves to row 3
  set("e", 0);
  ADDqueuekey(q, 1, 0);  // goes after it
  set("d", 7);
  PUTqueue(q);
  EXPECT_EQ(ERRCODE(), 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"a:0", "b:0", "d:7", "e:0"}));
}

TEST_F(QueueTest, FreeEmpties) {
  set("a", 0);
  ADDqueue(q);
  FREEqueue(q);
  EXPECT_EQ(RECORDSqueue(q), 0);
  EXPECT_EQ(POINTERqueue(q), 0);
  GETqueueptr(q, 1);
  EXPECT_NE(ERRCODE(), 0);
}

}  // namespace
}  // namespace zovrt
