// The windows' scale on a real display: "P2$DLG1" measured on private X servers at 96 and 192 dpi,
// with Xft.dpi set as desktops set it, and with ZOV_SCALE overriding both. The backend reads the
// resolution once per process, so each case runs this program again on a server of its own. The
// fax picture (whose navy bolt runs from its top row to its bottom row) grows with the layout and
// stays inside its panel.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/gui/dialog_fixture.h"

namespace {

using zovtest::Xdo;

struct Size {
  int w = 0, h = 0;  // the definition area in pixels (the window less its status line)
  int bolt_top = 0, bolt_h = 0;  // the fax picture's rows, from the area's top
};

// The rows that hold the fax picture's navy (#000080) in the lower left of a DLG1 picture (its
// first 27 x 28 dialog units from 92 down): "TOP HEIGHT", from ImageMagick's bounding box.
std::pair<int, int> boltRows(const std::string &png, const Size &area) {
  int x = 0, y = area.h * 89 / 120, w = area.w * 27 / 313, h = area.h - y;
  zovtest::RunResult r = zovtest::run({"convert", png, "-crop",
                                       std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" +
                                           std::to_string(y),
                                       "+repage", "-fill", "white", "+opaque", "#000080", "-format", "%@", "info:"});
  int bw = 0, bh = 0, bx = 0, by = 0;
  if (std::sscanf(r.out.c_str(), "%dx%d+%d+%d", &bw, &bh, &bx, &by) != 4) return {0, 0};
  return {y + by, bh};
}

class ScaleGui : public zovtest::DialogGuiTest {};

// One window on this process's server (ZOV_XVFB_DPI; ZOV_TEST_XFT_DPI puts Xft.dpi in the
// server's resources first): prints its size as "size W H". Run on its own it checks the size at
// 96 dpi, which the window definition gives: 313 x 120 dialog units of an 8-point font.
TEST_F(ScaleGui, ReportSize) {
  if (const char *xft = std::getenv("ZOV_TEST_XFT_DPI"); xft && *xft)
    zovtest::run({"xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                  std::string("Xft.dpi:\t") + xft + "\n"});
  Size size;
  {
    zovtest::Dlg1 dlg("Report: scale");
    ASSERT_NE(dlg.w, nullptr) << ERROR_TEXT();
    Xdo::Helper person("Report: scale", [&](const Xdo &x) {
      Xdo::Geometry g = x.area();
      size.w = g.w;
      size.h = g.h;
      std::tie(size.bolt_top, size.bolt_h) = boltRows(x.screenshot("scale-dlg1").string(), size);
      x.key("Escape");
    });
    loop(10);
  }
  std::printf("size %d %d %d %d\n", size.w, size.h, size.bolt_top, size.bolt_h);
  if (std::getenv("ZOV_XVFB_DPI") == nullptr) {
    EXPECT_EQ(size.w, 503);
    EXPECT_EQ(size.h, 180);
    EXPECT_EQ(size.bolt_h, 32);  // the picture's own size
  }
}

// The same window at each resolution and setting, each in a process of its own.
TEST(ScaleGuiCases, WindowGrowsWithTheResolution) {
  if (!zovtest::haveProgram("Xvfb") || !zovtest::haveProgram("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  struct Case {
    const char *name;
    std::vector<std::string> env;
  } cases[] = {
      {"96 dpi", {"ZOV_XVFB_DPI=96"}},
      {"192 dpi", {"ZOV_XVFB_DPI=192"}},
      {"Xft.dpi 192 on a 96 dpi screen", {"ZOV_XVFB_DPI=96", "ZOV_TEST_XFT_DPI=192"}},
      {"ZOV_SCALE=1 at 192 dpi", {"ZOV_XVFB_DPI=192", "ZOV_SCALE=1"}},
      {"ZOV_SCALE=1.5 at 96 dpi", {"ZOV_XVFB_DPI=96", "ZOV_SCALE=1.5"}},
  };
  std::map<std::string, Size> sizes;
  for (const Case &c : cases) {
    std::vector<std::string> argv = {"env", "-u", "DISPLAY", "-u", "ZOV_XVFB_WM", "-u", "ZOV_SCALE", "-u",
                                     "ZOV_TEST_XFT_DPI"};
    argv.insert(argv.end(), c.env.begin(), c.env.end());
    argv.insert(argv.end(), {self, "--gtest_filter=ScaleGui.ReportSize"});
    zovtest::RunResult r = zovtest::run(argv, 60);
    EXPECT_EQ(r.status, 0) << c.name << "\n" << r.out;
    std::istringstream out(r.out);
    for (std::string line; std::getline(out, line);)
      if (line.rfind("size ", 0) == 0) {
        Size &s = sizes[c.name];
        std::istringstream(line.substr(5)) >> s.w >> s.h >> s.bolt_top >> s.bolt_h;
      }
  }
  const Size at96 = sizes["96 dpi"], at192 = sizes["192 dpi"];
  EXPECT_EQ(at96.w, 503);
  EXPECT_EQ(at96.h, 180);
  // Twice the font size; the dialog units follow that font's real metrics, whose height does not
  // grow exactly in proportion (hinting rounds a small font's line up).
  EXPECT_NEAR(at192.w, 2 * at96.w, 2 * at96.w / 8) << at192.w;
  EXPECT_NEAR(at192.h, 2 * at96.h, 2 * at96.h / 8) << at192.h;
  EXPECT_EQ(sizes["Xft.dpi 192 on a 96 dpi screen"].w, at192.w);
  EXPECT_EQ(sizes["Xft.dpi 192 on a 96 dpi screen"].h, at192.h);
  EXPECT_EQ(sizes["ZOV_SCALE=1 at 192 dpi"].w, at96.w);
  EXPECT_EQ(sizes["ZOV_SCALE=1 at 192 dpi"].h, at96.h);
  EXPECT_NEAR(sizes["ZOV_SCALE=1.5 at 96 dpi"].w, 1.5 * at96.w, 1.5 * at96.w / 8);
  // The picture grows as the layout does (which is less than the font's doubling), and its last
  // row stays above the lower panel's frame (the panel ends at 115 of the 120 dialog units).
  EXPECT_EQ(at96.bolt_h, 32);
  double layout = std::min(double(at192.w) / at96.w, double(at192.h) / at96.h);
  EXPECT_NEAR(at192.bolt_h, 32 * layout, 1.0) << "layout x" << layout;
  EXPECT_LT(at192.bolt_top + at192.bolt_h, at192.h * 115 / 120 - 1);
  EXPECT_LT(at96.bolt_top + at96.bolt_h, at96.h * 115 / 120 - 1);
}

}  // namespace
