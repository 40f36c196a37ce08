// A private X server for GUI tests: starts Xvfb on a display number it picks itself (-displayfd),
// points DISPLAY at it for the test process, and stops it again. Tests skip with a clear message
// when Xvfb is not installed. Helpers send keys and clicks with xdotool, find windows by title and
// take PNG screenshots with ImageMagick's import into <build>/screenshots/.
//
//   TEST_F(GuiTest, Something) {        // class GuiTest : public zovtest::XvfbTest {};
//     zovtest::Xdo::Helper enter(" Purge All Warning ", [](const zovtest::Xdo &x) { x.key("Return"); });
//     EXPECT_EQ(PURGEALLWARNING(), 0);   // the dialog runs on this thread, the helper on its own
//   }
#ifndef ZOV_TESTS_GUI_XVFB_FIXTURE_H
#define ZOV_TESTS_GUI_XVFB_FIXTURE_H

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "runtime/ui/fltk/fltk.h"
#include "tests/gui/xvfb.h"

namespace zovtest {

// xdotool and import on the test's display, for windows found by their exact title.
class Xdo {
 public:
  explicit Xdo(std::string window_id) : id_(std::move(window_id)) {}
  const std::string &id() const { return id_; }

  // Waits up to `seconds` for a mapped window titled exactly `title`; "" when none appears.
  static std::string findWindow(const std::string &title, double seconds = 10) {
    std::string pattern = "^" + escape(title) + "$";
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (std::chrono::steady_clock::now() < until) {
      RunResult r = run({"xdotool", "search", "--onlyvisible", "--name", pattern});
      std::istringstream ids(r.out);
      std::string id;
      if (r.status == 0 && (ids >> id)) return id;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
  }

  // Runs `body` on a helper thread once the window titled `title` is on the screen (and has had
  // a moment to draw). The thread is joined by the returned object's destructor.
  class Helper {
   public:
    Helper(const std::string &title, std::function<void(const Xdo &)> body)
        : thread_([title, body] {
            std::string id = findWindow(title);
            if (id.empty()) {
              ADD_FAILURE() << "no window titled '" << title << "' appeared";
              return;
            }
            Xdo xdo(id);
            xdo.settle();
            body(xdo);
          }) {}
    ~Helper() { thread_.join(); }
    Helper(const Helper &) = delete;
    Helper &operator=(const Helper &) = delete;

   private:
    std::thread thread_;
  };

  // Gives the window the input focus and lets pending drawing finish.
  void settle() const {
    run({"xdotool", "windowfocus", "--sync", id_});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }

  // The window's position and size on the screen.
  struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;
  };
  Geometry geometry() const {
    Geometry g;
    RunResult r = run({"xdotool", "getwindowgeometry", "--shell", id_});
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      auto value = [&](const char *key) { return std::atoi(line.c_str() + std::string(key).size()); };
      if (line.rfind("X=", 0) == 0) g.x = value("X=");
      if (line.rfind("Y=", 0) == 0) g.y = value("Y=");
      if (line.rfind("WIDTH=", 0) == 0) g.w = value("WIDTH=");
      if (line.rfind("HEIGHT=", 0) == 0) g.h = value("HEIGHT=");
    }
    return g;
  }

  // The window's definition area: the window less the status line at its foot (the place the
  // definition's dialog units map to).
  Geometry area() const {
    Geometry g = geometry();
    g.h -= zovrt::fltk::statusLineHeight();
    return g;
  }

  // A key by its X name ("Return", "Escape", "Tab", "alt+p", "space").
  void key(const std::string &keys) const { run({"xdotool", "key", "--clearmodifiers", keys}); }
  // Keys one after another, by their X names separated by blanks ("Down Down Return"), each
  // followed by `pause_ms` (a menu window may need to map between keys).
  void keys(const std::string &names, int pause_ms = 0) const {
    std::istringstream in(names);
    for (std::string k; in >> k;) {
      key(k);
      if (pause_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    }
  }
  // Text typed into the focused control.
  void type(const std::string &text) const { run({"xdotool", "type", "--delay", "5", text}); }
  // A left click at (x, y) pixels inside the window.
  void click(int x, int y) const {
    run({"xdotool", "mousemove", "--window", id_, "--sync", std::to_string(x), std::to_string(y), "click", "1"});
  }
  // The window as a PNG file in screenshotDir() (the window's own area); returns the file's path.
  std::filesystem::path screenshot(const std::string &name) const {
    std::filesystem::path file = screenshotDir() / (name + ".png");
    run({"import", "-window", id_, file.string()});
    // With a window manager, the picture with its frame (the title bar) too, in framed/.
    if (Xvfb::instance().windowManager()) {
      std::filesystem::create_directories(screenshotDir() / "framed");
      run({"import", "-frame", "-window", id_, (screenshotDir() / "framed" / (name + ".png")).string()});
    }
    return file;
  }

 private:
  // xdotool's --name takes a regular expression.
  static std::string escape(const std::string &s) {
    std::string out;
    for (char ch : s) {
      if (std::string("\\^$.|?*+()[]{}").find(ch) != std::string::npos) out += '\\';
      out += ch;
    }
    return out;
  }

  std::string id_;
};

// Base of the GUI tests: skips when Xvfb cannot run, otherwise DISPLAY points at it.
class XvfbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Xvfb &x = Xvfb::instance();
    if (!x.ok()) GTEST_SKIP() << x.why() << ": GUI test skipped";
    if (!haveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed: GUI test skipped";
  }
};

}  // namespace zovtest

#endif
