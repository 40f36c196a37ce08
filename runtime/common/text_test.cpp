// The fixed-width text helpers: which bytes each reader keeps (trailing blanks, NUL bytes), and the
// writer's cut and padding.
#include "runtime/common/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;
using namespace zovrt;

TEST(FixedWidthText, EachReaderKeepsItsBytes) {
  struct Case {
    std::string buffer;
    std::string field, upToNul, variable;  // fieldText, textUpToNul, both readers in turn
  } cases[] = {
      {"Ann Lee   ", "Ann Lee", "Ann Lee   ", "Ann Lee"},
      {"  lead  ", "  lead", "  lead  ", "  lead"},
      {"      ", "", "      ", ""},
      {"", "", "", ""},
      {"Ann\0   "s, "Ann\0"s, "Ann", "Ann"},                  // a NUL is text in a field
      {"Ann \0xy "s, "Ann \0xy"s, "Ann ", "Ann"},            // a variable ends at its NUL
      {"tab\t\r\n  ", "tab\t\r\n", "tab\t\r\n  ", "tab\t\r\n"},  // only blanks are padding
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.buffer));
    EXPECT_EQ(fieldText(c.buffer.data(), c.buffer.size()), c.field);
    EXPECT_EQ(textUpToNul(c.buffer.data(), c.buffer.size()), c.upToNul);
    EXPECT_EQ(withoutTrailingBlanks(textUpToNul(c.buffer.data(), c.buffer.size())), c.variable);
    EXPECT_EQ(withoutTrailingBlanks(c.buffer), c.field);
  }
  EXPECT_EQ(fieldText(nullptr, 5), "");
  EXPECT_EQ(textUpToNul(nullptr), "");
  EXPECT_EQ(textUpToNul("param  "), "param  ");             // a NUL-terminated parameter
  EXPECT_EQ(textUpToNul("no NUL within", 5), "no NU");       // never past its width
}

TEST(FixedWidthText, AssignCutsOrPadsAndClearBlanks) {
  char buf[8];
  assignstr(buf, 6, "Bo");
  buf[6] = '|';
  EXPECT_EQ(std::string(buf, 7), "Bo    |");
  assignstr(buf, 6, "Carla Diaz");
  EXPECT_EQ(std::string(buf, 7), "Carla |");
  assignstr(buf, 6, "a\0b"s);  // the bytes as they are
  EXPECT_EQ(std::string(buf, 6), "a\0b   "s);
  assignstr(buf, 0, "x");
  EXPECT_EQ(buf[0], 'a');
  clearstr(buf, 6);
  EXPECT_EQ(std::string(buf, 7), "      |");
  assignstr(nullptr, 4, "x");  // no buffer: nothing written
  clearstr(nullptr, 4);
}

}  // namespace
