// The windows' scale on a real display: "P2$DLG1" measured on private X servers at 96 and 192 dpi,
// with Xft.dpi set as desktops set it, and with ZOV_SCALE overriding both. The backend reads the
// resolution once per process, so each case runs this program again on a server of its own.
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/gui/dialog_fixture.h"

namespace {

using zovtest::Xdo;

struct Size {
  int w = 0, h = 0;  // the definition area in pixels (the window less its status line)
};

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
      size = {g.w, g.h};
      x.key("Escape");
    });
    loop(10);
  }
  std::printf("size %d %d\n", size.w, size.h);
  if (std::getenv("ZOV_XVFB_DPI") == nullptr) {
    EXPECT_EQ(size.w, 503);
    EXPECT_EQ(size.h, 180);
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
      if (line.rfind("size ", 0) == 0) std::istringstream(line.substr(5)) >> sizes[c.name].w >> sizes[c.name].h;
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
}

}  // namespace
