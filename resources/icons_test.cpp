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

// One icon decoded into its pixels' colours ("None" for transparent), row by row.
struct Picture {
  std::vector<std::string> pixels;  // 32 * 32 colour names
  std::set<std::string> colours;    // the opaque colours that are used
};

Picture decode(const char *group) {
  Picture pic;
  for (size_t i = 0; i < zov::kIconCount; ++i) {
    if (std::string(zov::kIcons[i].group) != group) continue;
    std::vector<std::string> s =
        xpmStrings(std::string(reinterpret_cast<const char *>(zov::kIcons[i].data), zov::kIcons[i].size));
    std::istringstream header(s.at(0));
    int w = 0, h = 0, colours = 0;
    header >> w >> h >> colours;
    std::map<char, std::string> palette;
    for (int c = 1; c <= colours; ++c) palette[s.at(c)[0]] = s.at(c).substr(s.at(c).rfind(' ') + 1);
    for (int y = 0; y < h; ++y)
      for (char c : s.at(1 + colours + y)) {
        pic.pixels.push_back(palette[c]);
        if (palette[c] != "None") pic.colours.insert(palette[c]);
      }
  }
  return pic;
}

bool isGrey(const std::string &hex) {  // "#RRGGBB" with equal parts
  return hex.size() == 7 && hex.substr(1, 2) == hex.substr(3, 2) && hex.substr(3, 2) == hex.substr(5, 2);
}

// What each picture shows, in the colours it must use: the colour pictures carry their colours,
// the grey ones (processing off) carry none.
TEST(Icons, ColoursFitWhatEachPictureShows) {
  struct Case {
    const char *group;
    std::vector<const char *> needs;  // colours the picture must use
    bool grey;                        // only greys, black and white
  };
  const std::vector<Case> cases = {
      {"PV_PREVU_ICO", {"#FFFFFF", "#000000"}, false},   // white page, black lens rim
      {"PV_PRINT_ICO", {"#C0C0C0", "#FFFFFF"}, false},   // grey printer, white paper
      {"PRN_FAX_ICO", {"#FFFF00", "#0000FF"}, false},    // yellow page, blue flash
      {"PRN_MAIL_ICO", {"#FFFF00"}, false},              // yellow envelope
      {"PRN_HTML_ICO", {"#00FFFF", "#00FF00"}, false},   // sky and land of the landscape
      {"PRNFAX0_ICO", {}, true},
      {"PRNMAIL0_ICO", {}, true},
      {"ON_ICO", {"#FF0000", "#FFFFFF"}, false},         // red plate, white word
      {"OFF_ICO", {}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.group);
    Picture pic = decode(c.group);
    ASSERT_EQ(pic.pixels.size(), 32u * 32u);
    for (const char *need : c.needs) EXPECT_TRUE(pic.colours.count(need)) << "lacks " << need;
    bool allGrey = true;
    for (const std::string &colour : pic.colours) allGrey = allGrey && isGrey(colour);
    EXPECT_EQ(allGrey, c.grey);
  }
}

// The grey fax and envelope are the colour pictures in grey: the same outline, pixel for pixel.
TEST(Icons, GreyPicturesHaveTheShapeOfTheColourOnes) {
  for (auto [colour, grey] : {std::pair{"PRN_FAX_ICO", "PRNFAX0_ICO"}, std::pair{"PRN_MAIL_ICO", "PRNMAIL0_ICO"}}) {
    SCOPED_TRACE(grey);
    Picture c = decode(colour), g = decode(grey);
    ASSERT_EQ(c.pixels.size(), g.pixels.size());
    for (size_t i = 0; i < c.pixels.size(); ++i) EXPECT_EQ(c.pixels[i] == "None", g.pixels[i] == "None") << i;
  }
}

}  // namespace
