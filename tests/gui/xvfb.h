// A private X server for GUI tests and benchmarks: starts Xvfb on a display number it picks itself
// (-displayfd) at 96 dpi (ZOV_XVFB_DPI another), with a window manager when ZOV_XVFB_WM names one,
// and points DISPLAY at it for the process; run() starts a helper program (xdotool, import)
// without a shell. No test framework needed (tests/gui/xvfb_fixture.h adds the gtest side).
#ifndef ZOV_TESTS_GUI_XVFB_H
#define ZOV_TESTS_GUI_XVFB_H

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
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
// and exit status. The pipe is close-on-exec: a program that another thread of the test starts at
// the same moment (the zov command under test) must not inherit its write end, or the read below
// would wait for that program to end instead of this one. A helper still running after `limit`
// seconds is killed (status -1), so that no wait of a test is unbounded.
struct RunResult {
  int status = -1;
  std::string out;
};
inline RunResult run(const std::vector<std::string> &argv, double limit = 20) {
  RunResult result;
  std::vector<char *> args;  // made before fork: the child of a threaded process only execs
  for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  int pipefd[2];
  if (pipe2(pipefd, O_CLOEXEC) != 0) return result;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], 1);  // the duplicate is not close-on-exec
    execvp(args[0], args.data());
    _exit(127);
  }
  close(pipefd[1]);
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(limit * 1000));
  bool killed = false;
  char buf[4096];
  for (;;) {
    int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
    pollfd p{pipefd[0], POLLIN, 0};
    if (left <= 0 || poll(&p, 1, left) == 0) {
      if (pid > 0) kill(pid, SIGKILL);
      killed = true;
      break;
    }
    ssize_t n = read(pipefd[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.out.append(buf, size_t(n));
  }
  close(pipefd[0]);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && !killed)
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

  // The resolution the server reports (ZOV_XVFB_DPI, default 96), and whether a window manager
  // runs on it (ZOV_XVFB_WM names one).
  int dpi() const { return dpi_; }
  bool windowManager() const { return wm_pid_ > 0; }

  ~Xvfb() {
    if (wm_pid_ > 0) {
      kill(wm_pid_, SIGTERM);
      waitpid(wm_pid_, nullptr, 0);
    }
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  Xvfb() {
    if (!haveProgram("Xvfb")) {
      why_ = "Xvfb is not installed (apt-get install xvfb xdotool imagemagick)";
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      why_ = "cannot make a pipe for Xvfb";
      return;
    }
    std::string fd = std::to_string(fds[1]);
    const char *dpi_env = std::getenv("ZOV_XVFB_DPI");
    std::string dpi = dpi_env != nullptr && std::atoi(dpi_env) > 0 ? std::to_string(std::atoi(dpi_env)) : "96";
    dpi_ = std::atoi(dpi.c_str());
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      int devnull = open("/dev/null", 0);
      dup2(devnull, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-dpi", dpi.c_str(),
             "-nolisten", "tcp", "-noreset", static_cast<char *>(nullptr));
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
    if (const char *wm = std::getenv("ZOV_XVFB_WM"); wm != nullptr && *wm != '\0') startWindowManager(wm);
  }

  // A window manager on the server (screenshots with title bars): started, then waited for until
  // it announces itself on the root window (_NET_SUPPORTING_WM_CHECK), for at most 10 seconds.
  void startWindowManager(const std::string &wm) {
    pid_t pid = fork();
    if (pid == 0) {
      int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
      execlp(wm.c_str(), wm.c_str(), static_cast<char *>(nullptr));
      _exit(127);
    }
    if (pid < 0) return;
    wm_pid_ = pid;
    for (int i = 0; i < 200; ++i) {
      RunResult r = run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, 5);
      if (r.status == 0 && r.out.find("window id") != std::string::npos) return;
      usleep(50 * 1000);
    }
  }

  pid_t pid_ = -1;
  pid_t wm_pid_ = -1;
  int dpi_ = 96;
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

}  // namespace zovtest

#endif
