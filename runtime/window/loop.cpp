// The window runtime's event loop: a window's events taken one by one, waiting for the user
// through the window's backend when none is queued (bound values and lists brought up to date
// first), the loops' ends, the current event, the first field and posted events.
#include <algorithm>
#include <string>
#include <vector>

#include "runtime/window/backend.h"
#include "runtime/window/internal.h"
#include "runtime/window/model.h"
#include "runtime/window/registry.h"
#include "runtime/window/runtime.h"

namespace zovrt {

// The window of the innermost running loop (EVENT, FIELD ... read its current event).
Window *loopWindow() {
  auto &loops = state().loops;
  return loops.empty() ? target() : loops.back();
}

namespace {

// Brings every bound control whose value the program changed since it was last shown up to date,
// and every list whose queue changed: what a person sees when the window waits is the values.
void refreshChangedValues(Window &w) {
  for (Control &c : w.controls) {
    switch (c.def.type) {
      case ControlType::Entry:
      case ControlType::Text:
      case ControlType::Check:
        if ((c.bind.addr != nullptr) && valueText(c) != c.shown_value) displayControl(w, c);
        break;
      case ControlType::List:
        if (c.bind.queue && c.bind.queue->generation() != c.queue_generation) {
          c.queue_generation = c.bind.queue->generation();
          changed(w, &c);
        }
        break;
      default:
        break;
    }
  }
}

// Takes the window's next event into its current event, waiting for the user when none is queued.
// False when the window is closed (or closes) with nothing left to hand over.
bool takeEvent(Window &w) {
  for (;;) {
    if (!w.events.empty()) {
      w.current = w.events.front();
      w.events.pop_front();
      if (w.current.event == EVENT_CLOSEWINDOW) w.close_taken = true;
      return true;
    }
    if (!w.open || w.backend == nullptr) return false;
    refreshChangedValues(w);
    if (!w.backend->wait(w) && w.events.empty()) queueEvent(w, EVENT_CLOSEWINDOW, 0);
  }
}

void endLoop(Window &w) {
  auto &loops = state().loops;
  auto it = std::find(loops.rbegin(), loops.rend(), &w);
  if (it != loops.rend()) loops.erase(std::next(it).base());
  if (w.loops > 0) --w.loops;
  if (w.loops == 0) w.end_loops = false;
}

}  // namespace

void queueEvent(Window &w, int event, int feq) { w.events.push_back(Event{event, feq}); }

// ---- Event loop ----

int StartEventLoop() {
  Window *w = target();
  if (w == nullptr || !w->open) return 1;
  ++w->loops;
  state().loops.push_back(w);
  if (!takeEvent(*w)) {
    endLoop(*w);
    return 1;
  }
  return 0;
}

int EndEventLoop(int leave) {
  auto &loops = state().loops;
  if (loops.empty()) return 1;
  Window &w = *loops.back();
  if (leave != 0 || w.end_loops || !w.open || w.current.event == EVENT_CLOSEWINDOW || !takeEvent(w)) {
    endLoop(w);
    return 1;
  }
  return 0;
}

void EndEventLoops(int) {
  Window *w = loopWindow();
  if (w && w->loops > 0) w->end_loops = true;
}

int EVENT() {
  Window *w = loopWindow();
  return w ? w->current.event : 0;
}

int ACCEPTED() {
  Window *w = loopWindow();
  return w && w->current.event == EVENT_ACCEPTED ? w->current.feq : 0;
}

int FIELD() {
  Window *w = loopWindow();
  return w ? w->current.feq : 0;
}

int FIRSTFIELD() {
  Window *w = target();
  if (w == nullptr) return 0;
  for (const Control &c : w->controls)
    if (c.def.feq && c.takesFocus() && c.def.type != ControlType::Option && w->visible(c) && w->enabled(c)) return c.def.feq;
  for (const Control &c : w->controls)
    if (c.def.feq && c.takesFocus()) return c.def.feq;
  return 0;
}

void POST(int event, int feq) {
  Window *w = target();
  if (w == nullptr) return;
  if (feq != 0 && w->byFeq(feq) == nullptr) return;
  queueEvent(*w, event, feq);
}

}  // namespace zovrt
