// The nine embedded icons: found under their icon-group names, each a 32x32 XPM picture with at
// most sixteen colours besides the transparent one, every pixel drawn from its palette.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "resources/resources.h"

namespace {

// The quoted strings of an XPM file, in order.
std::vector<std::string> xpmStrings(const std::string &text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while ((pos = text.find('"', pos)) != std::string::npos) {
    size_t end = text.find('"', pos + 1);
    if (end == std::string::npos) break;
    out.push_back(text.substr(pos + 1, end - pos - 1));
    pos = end + 1;
  }
  return out;
}

TEST(Icons, TheNineGroupsAreThere) {
  std::set<std::string> groups;
  for (size_t i = 0; i < zov::kIconCount; ++i) groups.insert(zov::kIcons[i].group);
  EXPECT_EQ(groups, (std::set<std::string>{"OFF_ICO", "ON_ICO", "PRNFAX0_ICO", "PRNMAIL0_ICO", "PRN_FAX_ICO",
                                           "PRN_HTML_ICO", "PRN_MAIL_ICO", "PV_PREVU_ICO", "PV_PRINT_ICO"}));
}

TEST(Icons, Each32By32InSixteenColours) {
  for (size_t i = 0; i < zov::kIconCount; ++i) {
    const zovrt::ModuleIcon &icon = zov::kIcons[i];
    SCOPED_TRACE(icon.group);
    std::string text(reinterpret_cast<const char *>(icon.data), icon.size);
    ASSERT_EQ(text.rfind("/* XPM */", 0), 0u);
    std::vector<std::string> s = xpmStrings(text);
    ASSERT_FALSE(s.empty());
    std::istringstream header(s[0]);
    int w = 0, h = 0, colours = 0, chars = 0;
    header >> w >> h >> colours >> chars;
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(chars, 1);
    ASSERT_EQ(s.size(), size_t(1 + colours + h));
    std::set<char> palette;
    int opaque = 0;
    for (int c = 1; c <= colours; ++c) {
      palette.insert(s[c][0]);
      if (s[c].find("None") == std::string::npos) ++opaque;
    }
    EXPECT_LE(opaque, 16);
    std::set<char> used;
    for (int y = 0; y < h; ++y) {
      const std::string &row = s[1 + colours + y];
      ASSERT_EQ(row.size(), size_t(w));
      for (char c : row) {
        EXPECT_TRUE(palette.count(c)) << "pixel colour '" << c << "' not in the palette";
        used.insert(c);
      }
    }
    EXPECT_GE(used.size(), 3u) << "a picture, not a blank";
  }
}

}  // namespace
