// The one chooser of a window's backend (the functions at the foot of runtime/window/backend.h),
// and the null backend for a process that can show no window. The only file of the runtime that
// knows every backend. The platform's real windows are FLTK's on Linux (with a display) and
// Win32 dialogs on Windows (on a desktop).
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "runtime/ui/automation/automation.h"
#if defined(_WIN32)
#include "runtime/ui/win32/win32_backend.h"
#else
#include "runtime/ui/fltk/display_probe.h"
#include "runtime/ui/fltk/fltk.h"
#endif
#include "runtime/window/backend.h"

namespace zovrt {
namespace {

// No display and no driver: the window cannot be shown, so it is closed as by the system's close
// command, and one line on stderr says why.
class NullBackend final : public Backend {
 public:
  const char *name() const override { return "none"; }
  void show(Window &) override {}
  void hide(Window &) override {}
  bool wait(Window &w) override {
    std::fprintf(stderr,
#if defined(_WIN32)
                 "zov: window \"%s\" cannot be shown (no desktop and no automation driver); it is closed as by the close command\n",
#else
                 "zov: window \"%s\" cannot be shown (no DISPLAY and no automation driver); it is closed as by the close command\n",
#endif
                 w.name().c_str());
    return false;
  }
};

struct Backends {
  std::unique_ptr<Backend> override_backend;
  std::vector<std::unique_ptr<Backend>> retired;  // replaced overrides: windows may still use them
  std::unique_ptr<Backend> real;  // the platform's real windows, once made
  bool real_tried = false;
  NullBackend none;
};

Backends &backends() {
  static Backends *b = new Backends;  // windows may be released late in the process
  return *b;
}

#if !defined(_WIN32)
bool displayAvailable() {
  const char *d = std::getenv("DISPLAY");
  return d != nullptr && *d != '\0';
}
#endif

}  // namespace

void overrideBackend(std::unique_ptr<Backend> backend) {
  Backends &b = backends();
  if (b.override_backend) b.retired.push_back(std::move(b.override_backend));
  b.override_backend = std::move(backend);
}

Backend &activeBackend() {
  Backends &b = backends();
  if (b.override_backend) return *b.override_backend;
  if (automationInstalled()) return automationBackend();
#if defined(_WIN32)
  if (!b.real_tried) {
    b.real_tried = true;
    if (win32::desktopReachable()) b.real = makeWin32Backend();
  }
  if (b.real) return *b.real;
#else
  if (displayAvailable()) {
    if (!b.real_tried && makeFltkBackend != nullptr) {
      b.real_tried = true;
      b.real = makeFltkBackend();
    }
    if (b.real) return *b.real;
  }
#endif
  return b.none;
}

void forEachBackend(void (*fn)(Backend &, int), int arg) {
  Backends &b = backends();
  if (b.override_backend) fn(*b.override_backend, arg);
  if (b.real) fn(*b.real, arg);
}

#if defined(_WIN32)
bool displayReachable() { return win32::desktopReachable(); }
#else
bool displayReachable() { return displayAvailable() && fltk::displayReachable(); }
#endif

}  // namespace zovrt
