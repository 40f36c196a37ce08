// The window runtime's registry, shared by its three parts (modules.cpp keeps the modules and
// windows, loop.cpp runs the event loops, controls.cpp operates on controls and properties).
// Internal to runtime/window.
//
// State of one process (the runtime is used from the host's thread; nothing here locks):
//   modules     registered by __sysinit, each with its checked resource (or the reason it has none)
//   windows     every prepared window (so that freewindow ignores a pointer it does not know)
//   open        the open windows, innermost last: the last one is the current window
//   loops       the windows of the running event loops, innermost last
#ifndef ZOV_RUNTIME_WINDOW_REGISTRY_H
#define ZOV_RUNTIME_WINDOW_REGISTRY_H

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/window/model.h"

namespace zovrt {

struct Module {
  std::string name;
  std::shared_ptr<const Resource> resource;  // null when the resource was rejected
  std::string error;                         // why it was rejected
  const ModuleIcon *icons = nullptr;
  size_t icon_count = 0;
  void *instance = nullptr;
};

struct State {
  std::vector<Module> modules;
  std::set<Window *> windows;
  std::vector<Window *> open;
  std::vector<Window *> loops;
};

State &state();

// The window the control operations act on: the innermost open window.
Window *target();

// The window of the innermost running loop (EVENT, FIELD ... read its current event).
Window *loopWindow();

}  // namespace zovrt

#endif
