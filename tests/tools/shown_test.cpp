// How the zov command's messages show an outside value: UTF-8 kept, every control byte and every
// byte that is not part of valid UTF-8 (overlong forms, surrogates, values past U+10FFFF, cut
// sequences) escaped, and a long value cut after 80 characters with its length said.
#include "tools/shown.h"

#include <gtest/gtest.h>

namespace {

using zovtool::printable;
using zovtool::shown;

TEST(ShownValues, EscapesWhatIsNotPrintableUtf8) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain C:\\FAX ?OK", "plain C:\\FAX ?OK"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xa0", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xa0"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\there\r\nnext", "tab\\there\\r\\nnext"},
      {"\x1b[2J\x7f", "\\x1B[2J\\x7F"},
      {"\xff\xfe", "\\xFF\\xFE"},
      {"\xc0\xaf", "\\xC0\\xAF"},                  // overlong "/"
      {"\xe0\x80\xaf", "\\xE0\\x80\\xAF"},         // overlong, three bytes
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},         // a surrogate
      {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"}, // past U+10FFFF
      {"end \xe2\x82", "end \\xE2\\x82"},          // a sequence cut short
      {"\xc3", "\\xC3"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.out);
    EXPECT_EQ(printable(c.in), c.out);
    EXPECT_EQ(shown(c.in), c.out);  // all short: nothing cut
  }
}

TEST(ShownValues, LongValuesAreCutByCharacters) {
  struct Case {
    std::string in;
    size_t max;
    std::string out;
  };
  const Case cases[] = {
      {std::string(80, 'x'), 80, std::string(80, 'x')},
      {std::string(81, 'x'), 80, std::string(80, 'x') + "... (81 bytes)"},
      {std::string(100000, '7'), 80, std::string(80, '7') + "... (100000 bytes)"},
      // A character is one UTF-8 sequence or one escape, never split.
      {std::string(3, '\0') + "abc", 2, "\\x00\\x00... (6 bytes)"},
      {"\xc3\xa9\xc3\xa9\xc3\xa9", 2, "\xc3\xa9\xc3\xa9... (6 bytes)"},
      {"ab", 0, "... (2 bytes)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.out.substr(0, 40));
    EXPECT_EQ(shown(c.in, c.max), c.out);
  }
  EXPECT_EQ(zovtool::shownPath(std::string(256, 'p')), std::string(256, 'p'));
  EXPECT_EQ(zovtool::shownPath(std::string(300, 'p')), std::string(256, 'p') + "... (300 bytes)");
}

}  // namespace
