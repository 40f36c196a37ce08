// The FLTK backend's pieces: XPM text into the lines FLTK decodes (and the texts it must refuse),
// window fonts as FLTK faces, and dialog units measured on a real display (private Xvfb).
#include <gtest/gtest.h>

#include <string>

#include "runtime/ui/fltk/display.h"
#include "runtime/ui/fltk/fonts.h"
#include "runtime/ui/fltk/xpm.h"
#include "tests/gui/xvfb_fixture.h"
// Last: the X11 headers define None and other plain names that gtest uses.
#include <FL/Fl.H>
#include <FL/x.H>

namespace {

using namespace zovrt::fltk;

const char kGoodXpm[] =
    "/* XPM */\n"
    "static const char *pic[] = {\n"
    "/* a comment with a \"quote\" */\n"
    "\"4 2 2 1\",\n"
    "\". c None\",\n"
    "\"r c #FF0000\",\n"
    "\"r..r\",\n"
    "\".rr.\"\n"
    "};\n";

TEST(Xpm, LinesAreTheQuotedStringsOutsideComments) {
  std::vector<std::string> lines = xpmLines(kGoodXpm, sizeof kGoodXpm - 1);
  EXPECT_EQ(lines, (std::vector<std::string>{"4 2 2 1", ". c None", "r c #FF0000", "r..r", ".rr."}));
  auto picture = Picture::fromXpm(kGoodXpm, sizeof kGoodXpm - 1);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->pixmap()->w(), 4);
  EXPECT_EQ(picture->pixmap()->h(), 2);
}

TEST(Xpm, TextsThatAreNoPictureAreRefused) {
  const std::string cases[] = {
      "",                                                         // nothing
      "/* XPM */ static const char *p[] = { \"4 2 2 1\", \". c None",  // unclosed string
      "\"4 2 2 1\", \". c None\", \"r c #FF0000\", \"r..r\"",     // a row missing
      "\"4 2 2 1\", \". c None\", \"r c #FF0000\", \"r..\", \".rr.\"",  // a short row
      "\"4 2 2 2\", \".. c None\", \"rr c #FF0000\", \"rr....rr\", \"..rrrr.\"",  // two a pixel, short
      "\"4 2 2 3\", \"... c None\", \"rrr c #FF0000\", \"rrr......rrr\", \"...rrrrrr...\"",  // three a pixel
      "\"99999 2 2 1\", \". c None\", \"r c #FF0000\", \"r\", \"r\"",  // too wide
      "\"x y z w\"",                                              // no header
      "/* unclosed comment \"4 2 2 1\"",
  };
  for (const std::string &text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Picture::fromXpm(text.data(), text.size()), nullptr);
  }
  EXPECT_TRUE(xpmLines(nullptr, 10).empty());
  const std::string two = "\"4 2 2 2\", \".. c None\", \"rr c #FF0000\", \"rr....rr\", \"..rrrr..\"";
  EXPECT_NE(Picture::fromXpm(two.data(), two.size()), nullptr) << "two characters a pixel";
}

TEST(Fonts, FacesWeightsAndSizes) {
  struct Case {
    const char *face;
    int size, weight;
    Fl_Fontsize pixels;
    bool bold;
    Fl_Font family;  // FL_COURIER, FL_TIMES, or 0 for the sans face
  };
  const Case cases[] = {
      {"MS Sans Serif", 8, 400, 11, false, 0}, {"MS Sans Serif", 8, 700, 11, true, 0},
      {"Arial", 10, 400, 13, false, 0},        {"Courier New", 9, 400, 12, false, FL_COURIER},
      {"Times New Roman", 12, 700, 16, true, FL_TIMES}, {"MS Serif", 8, 400, 11, false, FL_TIMES},
      {"Fixedsys", 9, 400, 12, false, FL_COURIER}, {"Wingdings", 8, 400, 11, false, 0},
  };
  Fl_Font sans = mapFont(zovrt::Font{}).face;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.face);
    zovrt::Font f;
    f.face = c.face;
    f.size = c.size;
    f.weight = c.weight;
    FlFont m = mapFont(f);
    EXPECT_EQ(m.size, c.pixels);
    EXPECT_EQ(m.face, (c.family ? c.family : sans) + (c.bold ? FL_BOLD : 0));
  }
  zovrt::Font maroon;
  maroon.color = zovrt::Rgb{128, 0, 0};
  EXPECT_EQ(mapFont(maroon).color, fl_rgb_color(128, 0, 0));
}

// The windows' scale: ZOV_SCALE when it is a sensible number, else Xft.dpi, else the screen, in
// quarters and never below 1; the font grows with it.
TEST(Display, ScaleFromTheSettingTheResourceOrTheScreen) {
  struct Case {
    const char *setting;
    std::optional<double> xft;
    double screen;
    double scale;
  } cases[] = {
      {nullptr, std::nullopt, 96, 1},     {nullptr, std::nullopt, 192, 2},   {nullptr, 192.0, 96, 2},
      {nullptr, 96.0, 192, 1},            {nullptr, std::nullopt, 100, 1},   {nullptr, 144.0, 96, 1.5},
      {nullptr, std::nullopt, 72, 1},     {nullptr, std::nullopt, 0, 1},     {"1.5", 192.0, 192, 1.5},
      {"", 192.0, 96, 2},                 {"big", std::nullopt, 192, 2},     {"0", std::nullopt, 96, 1},
      {"100", std::nullopt, 96, 1},       {"2x", std::nullopt, 96, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.setting ? c.setting : "(unset)") + " " + std::to_string(c.screen));
    EXPECT_DOUBLE_EQ(chooseScale(c.setting, c.xft, c.screen), c.scale);
  }
  EXPECT_EQ(mapFont(zovrt::Font{}, 2.0).size, 21);  // 8 points at 192 dpi
  EXPECT_EQ(schemeName(nullptr), kDefaultScheme);
  EXPECT_EQ(schemeName(""), kDefaultScheme);
  EXPECT_EQ(schemeName("none"), "none");
  EXPECT_EQ(schemeName("plastic"), "plastic");
}

class DialogUnitsTest : public zovtest::XvfbTest {};

// Dialog units follow the font: twice the size, about twice the units; bold letters are wider.
TEST_F(DialogUnitsTest, MeasuredOnTheFont) {
  fl_open_display();
  zovrt::Font f;
  DialogUnits small = measureDialogUnits(mapFont(f));
  f.size = 16;
  DialogUnits large = measureDialogUnits(mapFont(f));
  f.size = 8;
  f.weight = 700;
  DialogUnits bold = measureDialogUnits(mapFont(f));
  EXPECT_GT(small.x, 0.8);
  EXPECT_LT(small.x, 2.5);
  EXPECT_GT(small.y, 1.0);
  EXPECT_LT(small.y, 2.5);
  EXPECT_NEAR(large.x / small.x, 2.0, 0.3);
  EXPECT_NEAR(large.y / small.y, 2.0, 0.3);
  EXPECT_GE(bold.x, small.x);
  // Edge by edge: neighbours meet, and a width is the difference of the edges.
  EXPECT_EQ(small.px(10) + small.pw(10, 20), small.px(30));
  EXPECT_EQ(small.py(5) + small.ph(5, 7), small.py(12));
}

}  // namespace
