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
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace zovtest {

// Whether a program is on PATH.
inline bool haveProgram(const char *name) {
  const char *path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
  return false;
}

// Runs argv without a shell (no quoting issues with window titles) and returns its standard output
// and exit status.
struct RunResult {
  int status = -1;
  std::string out;
};
inline RunResult run(const std::vector<std::string> &argv) {
  RunResult result;
  std::vector<char *> args;  // made before fork: the child of a threaded process only execs
  for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  int pipefd[2];
  if (pipe(pipefd) != 0) return result;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], 1);
    close(pipefd[0]);
    close(pipefd[1]);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(pipefd[1]);
  char buf[4096];
  for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) > 0;) result.out.append(buf, size_t(n));
  close(pipefd[0]);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid) result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// The X server of one test program.
class Xvfb {
 public:
  // Starts the server once per process; false (with why()) when it cannot.
  static Xvfb &instance() {
    static Xvfb server;
    return server;
  }
  bool ok() const { return pid_ > 0; }
  const std::string &why() const { return why_; }
  const std::string &display() const { return display_; }

  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  Xvfb() {
    if (!haveProgram("Xvfb")) {
      why_ = "Xvfb is not installed (apt-get install xvfb xdotool imagemagick): GUI test skipped";
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      why_ = "cannot make a pipe for Xvfb";
      return;
    }
    std::string fd = std::to_string(fds[1]);
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      int devnull = open("/dev/null", 0);
      dup2(devnull, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             "-noreset", static_cast<char *>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char ch;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(fds[0]);
    if (pid < 0 || number.empty()) {
      why_ = "Xvfb did not start";
      if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
      }
      return;
    }
    pid_ = pid;
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
  }

  pid_t pid_ = -1;
  std::string display_;
  std::string why_;
};

// The build folder's screenshots/ (next to the test program's working folder), made on demand.
inline std::filesystem::path screenshotDir() {
  std::filesystem::path dir;
  if (const char *env = std::getenv("ZOV_SCREENSHOT_DIR"); env && *env) dir = env;
  else dir = std::filesystem::current_path() / "screenshots";
  std::filesystem::create_directories(dir);
  return dir;
}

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

  // A key by its X name ("Return", "Escape", "Tab", "alt+p", "space").
  void key(const std::string &keys) const { run({"xdotool", "key", "--clearmodifiers", keys}); }
  // Text typed into the focused control.
  void type(const std::string &text) const { run({"xdotool", "type", "--delay", "5", text}); }
  // A left click at (x, y) pixels inside the window.
  void click(int x, int y) const {
    run({"xdotool", "mousemove", "--window", id_, "--sync", std::to_string(x), std::to_string(y), "click", "1"});
  }
  // The window as a PNG file in screenshotDir(); returns the file's path.
  std::filesystem::path screenshot(const std::string &name) const {
    std::filesystem::path file = screenshotDir() / (name + ".png");
    run({"import", "-window", id_, file.string()});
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
    if (!x.ok()) GTEST_SKIP() << x.why();
    if (!haveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed: GUI test skipped";
  }
};

}  // namespace zovtest

#endif
