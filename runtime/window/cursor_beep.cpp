// Cursor and beep: the runtime keeps the state (the host helpers and tests read it) and tells the
// backends that can show or sound it.
#include "runtime/window/backend.h"
#include "runtime/window/runtime.h"
#include "zov/ui.h"

namespace zovrt {
namespace {

struct HostState {
  bool wait_cursor = false;
  int beeps = 0;
  int last_beep = 0;
};

HostState &host() {
  static HostState s;
  return s;
}

}  // namespace

void SETCURSOR(bool wait) {
  host().wait_cursor = wait;
  forEachBackend([](Backend &b, int on) { b.setCursor(on != 0); }, wait ? 1 : 0);
}

void BEEP(int sound, int) {
  ++host().beeps;
  host().last_beep = sound;
  forEachBackend([](Backend &b, int s) { b.beep(s); }, sound);
}

}  // namespace zovrt

extern "C" {

int zov_cursor(void) { return zovrt::host().wait_cursor ? 1 : 0; }
void zov_set_cursor(int wait) { zovrt::SETCURSOR(wait != 0); }
int zov_beeps(void) { return zovrt::host().beeps; }
int zov_last_beep(void) { return zovrt::host().last_beep; }

}  // extern "C"
