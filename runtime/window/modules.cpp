// The window runtime's modules and their windows: start-up (the runtime's own module and each
// module's window resource), preparing a window with its bindings, opening, closing and freeing
// it, and the bound values that its controls show and store. The registry is registry.h; the event
// loop is loop.cpp, the control operations and properties controls.cpp.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/common/error.h"
#include "runtime/common/text.h"
#include "runtime/window/backend.h"
#include "runtime/window/input.h"
#include "runtime/window/internal.h"
#include "runtime/window/model.h"
#include "runtime/window/registry.h"
#include "runtime/window/runtime.h"

namespace zovrt {

State &state() {
  static State *s = new State;  // lives to the end of the process: windows may be freed late
  return *s;
}

// The window the control operations act on: the innermost open window.
Window *target() {
  auto &open = state().open;
  return open.empty() ? nullptr : open.back();
}

namespace {

// The exact spelling is tried over all modules first, so when two names differ only in case the
// exact one wins. The result points into the module list, which __sysinit and __systerm rearrange,
// so it must not be kept across them.
Module *findModule(const char *name) {
  if (name == nullptr) return nullptr;
  for (Module &m : state().modules)
    if (m.name == name) return &m;
  for (Module &m : state().modules)
    if (strcasecmp(m.name.c_str(), name) == 0) return &m;
  return nullptr;
}

// OPTION and RADIO are left out: a selected radio lives only in the model and has no bound
// variable.
bool takesValue(ControlType t) {
  return t == ControlType::Entry || t == ControlType::Text || t == ControlType::Check || t == ControlType::List;
}

// Each failure sets the error and returns nullptr; until the release at the end the unique_ptr
// owns the half-built window and frees it. The window shares the resource, so its definition
// outlives the module's entry in the list.
Window *prepare(Module &m, const char *name, std::initializer_list<Bind> binds) {
  if (!m.resource) {
    std::string text = "The window resource of " + m.name + " was rejected: " + m.error;
    setError(ZOV_EINVAL, text.c_str());
    return nullptr;
  }
  const WindowDef *def = name ? m.resource->find(name) : nullptr;
  if (def == nullptr) {
    std::string text = "The window resource of " + m.name + " holds no window named \"" + (name ? name : "") + "\".";
    setError(ZOV_EINVAL, text.c_str());
    return nullptr;
  }
  auto w = std::make_unique<Window>(m.resource, *def, m.icons, m.icon_count);
  w->module = m.name;
  w->instance = m.instance;
  // Bindings go to the controls that take a value, in field-equate order.
  std::vector<Control *> valued;
  // A control without a field equate has no place in the binding order and is skipped. With a LIST
  // of feq 2 and an ENTRY of feq 5, the first binding goes to the list and the second to the
  // entry, whatever their definition order.
  for (Control &c : w->controls)
    if (c.def.feq != 0 && takesValue(c.def.type)) valued.push_back(&c);
  std::stable_sort(valued.begin(), valued.end(), [](const Control *a, const Control *b) { return a->def.feq < b->def.feq; });
  // Too many bindings is an error, too few is not: the remaining controls stay unbound and keep
  // their value in the model alone.
  if (binds.size() > valued.size()) {
    std::string text = "Window \"" + def->name + "\" has " + std::to_string(valued.size()) + " controls that take a value, not " +
                       std::to_string(binds.size()) + ".";
    setError(ZOV_EINVAL, text.c_str());
    return nullptr;
  }
  size_t i = 0;
  for (const Bind &b : binds) {
    Control &c = *valued[i++];
    // A text needs a nonzero size because reading and storing are bounded by it; a check box
    // always uses one byte, so its size is not looked at.
    bool ok = c.def.type == ControlType::List ? b.queue != nullptr
              : c.def.type == ControlType::Check ? b.addr != nullptr && b.queue == nullptr
                                                 : b.addr != nullptr && b.size > 0 && b.queue == nullptr;
    if (!ok) {
      std::string text = "Window \"" + def->name + "\": the value bound to " + controlTypeName(c.def.type) + " " +
                         (c.def.use.empty() ? std::to_string(c.def.feq) : c.def.use) + " is not " +
                         (c.def.type == ControlType::List    ? "a queue."
                          : c.def.type == ControlType::Check ? "a BYTE."
                                                             : "a text.");
      setError(ZOV_EINVAL, text.c_str());
      return nullptr;
    }
    c.bind = b;
  }
  // No backend is attached yet, so this fills in the values and raises the revisions without
  // notifying anyone.
  for (Control &c : w->controls) displayControl(*w, c);
  // From here the registry holds the window as a raw pointer, and freewindow is what deletes it.
  Window *raw = w.release();
  state().windows.insert(raw);
  return raw;
}

}  // namespace

// ---- Bound values, shared with the other parts of the runtime ----

void changed(Window &w, Control *c) {
  // A null control means the window itself changed. The revision rises before the backend is told,
  // so a backend comparing revisions during the call already sees the new one.
  if (c) {
    ++c->revision;
  } else {
    ++w.revision;
  }
  if (w.backend) w.backend->changed(w, c);
}

std::string valueText(const Control &c) {
  // Without a bound variable the last shown value stands in. A check box gives "1" for any nonzero
  // byte, so 5 reads as "1"; a four-byte text "AB" followed by two blanks reads as "AB".
  if (c.bind.addr == nullptr) return c.shown_value;
  if (c.def.type == ControlType::Check) return *static_cast<const unsigned char *>(c.bind.addr) ? "1" : "0";
  return withoutTrailingBlanks(textUpToNul(static_cast<const char *>(c.bind.addr), c.bind.size));
}

// Copies the bound variable into the model, the reverse of storeControl. An unbound control keeps
// its contents or check state, and a list only notes its queue's generation, since rowText reads
// rows from the queue itself.
void displayControl(Window &w, Control &c) {
  switch (c.def.type) {
    case ControlType::Entry:
    case ControlType::Text:
      if (c.bind.addr) {
        c.shown_value = valueText(c);
        c.contents = c.shown_value;
      }
      break;
    case ControlType::Check:
      if (c.bind.addr) {
        c.shown_value = valueText(c);
        c.checked = c.shown_value == "1";
      }
      break;
    case ControlType::List:
      if (c.bind.queue) c.queue_generation = c.bind.queue->generation();
      break;
    default:
      break;
  }
  changed(w, &c);
}

void storeControl(Window &w, Control &c) {
  switch (c.def.type) {
    case ControlType::Entry:
    case ControlType::Text:
      // Contents longer than the field are cut to its size. The shown value is then read back from
      // the field, so it matches what was really stored; contents stay as typed.
      if (c.bind.addr) {
        std::string s = c.contents.substr(0, std::min(c.contents.size(), size_t(c.bind.size)));
        assignstr(static_cast<char *>(c.bind.addr), c.bind.size, s);
      }
      c.shown_value = c.bind.addr ? valueText(c) : c.contents;
      break;
    case ControlType::Check:
      // The byte is normalised: a variable holding 5 becomes 1 when its checked box is stored.
      if (c.bind.addr) *static_cast<unsigned char *>(c.bind.addr) = c.checked ? 1 : 0;
      c.shown_value = c.checked ? "1" : "0";
      break;
    default:
      break;
  }
}

Window *prepareOwnWindow(const char *name, std::initializer_list<Bind> binds) {
  Module *m = findModule(kRuntimeModule);
  if (m == nullptr) {
    init();
    m = findModule(kRuntimeModule);
  }
  return m ? prepare(*m, name, binds) : nullptr;
}

Window *currentWindow() { return target(); }

// ---- Start-up ----

void init() {
  // Repeated calls do nothing, so __sysinit, pwopen and prepareOwnWindow can each call this first.
  if (findModule(kRuntimeModule)) return;
  Module own;
  own.name = kRuntimeModule;
  own.resource = ownResource(&own.error);
  ownIcons(&own.icons, &own.icon_count);
  // The module is registered even without a resource; prepare then reports the kept error text.
  if (!own.resource) std::fprintf(stderr, "zov: the runtime's own windows are damaged: %s\n", own.error.c_str());
  state().modules.push_back(std::move(own));
}

extern "C" void __sysinit(const ModuleDescriptor *module, void *instance) {
  init();
  if (module == nullptr || module->module == nullptr) return;
  Module m;
  m.name = module->module;
  m.instance = instance;
  m.icons = module->icons;
  // A zero count keeps Window::icon from indexing a null table.
  m.icon_count = module->icons ? module->icon_count : 0;
  m.resource = validateWindowResource(module->window_resource, module->window_resource_size, &m.error);
  if (!m.resource) std::fprintf(stderr, "zov: the window resource of %s is not valid: %s\n", m.name.c_str(), m.error.c_str());
  auto &mods = state().modules;
  // Registering a name again replaces the earlier entry. The module is in the list before its
  // initialisers run, so they can already prepare its windows.
  mods.erase(std::remove_if(mods.begin(), mods.end(), [&](const Module &x) { return x.name == m.name; }), mods.end());
  mods.push_back(std::move(m));
  for (size_t i = 0; module->initialisers && i < module->initialiser_count; ++i)
    if (module->initialisers[i]) module->initialisers[i](0);
}

extern "C" void __systerm(void *instance) {
  auto &mods = state().modules;
  // Drops each module registered with this handle. The name test keeps the runtime's own module
  // whatever handle is passed.
  mods.erase(std::remove_if(mods.begin(), mods.end(),
                            [&](const Module &x) { return x.instance == instance && x.name != kRuntimeModule; }),
             mods.end());
}

// ---- Windows ----

Window *pwopen(const char *module, const char *name, std::initializer_list<Bind> binds) {
  init();
  // The runtime's own name is refused here with the same error as an unknown module; its windows
  // come from prepareOwnWindow.
  Module *m = module && std::strcmp(module, kRuntimeModule) != 0 ? findModule(module) : nullptr;
  if (m == nullptr) {
    std::string text = std::string("No window resource is loaded for module \"") + (module ? module : "") + "\".";
    setError(ZOV_EINVAL, text.c_str());
    return nullptr;
  }
  return prepare(*m, name, binds);
}

void OPENwindow(Window *w) {
  // The pointer is looked up in the registry before it is dereferenced, so null or an unregistered
  // window is ignored.
  if (w == nullptr || !state().windows.count(w)) return;
  auto &open = state().open;
  // Only the stacking order changes: the owner, events and focus stay as they were.
  if (w->open) {  // already open: it becomes the current window again
    open.erase(std::remove(open.begin(), open.end(), w), open.end());
    open.push_back(w);
    return;
  }
  // Read before the window is pushed, or it would become its own owner.
  w->owner = open.empty() ? nullptr : open.back();
  for (Control &c : w->controls) displayControl(*w, c);  // before the backend sees the window
  if (w->backend == nullptr) w->backend = &activeBackend();
  w->open = true;
  w->close_taken = false;
  // Goes in front of events queued before the opening, so the open event is taken first.
  w->events.push_front(Event{EVENT_OPENWINDOW, 0});
  open.push_back(w);
  // FIRSTFIELD takes no window, so this one must already be on top of the open stack. A focus set
  // before opening is kept.
  if (w->focus == 0) w->focus = FIRSTFIELD();
  if (Control *first = w->byFeq(w->focus)) focusByProgram(*w, *first);
  w->backend->show(*w);
}

// Takes the window off the stack wherever it stands and drops its queued events, but leaves it
// registered, so it can be opened again.
void CLOSEwindow(Window *w) {
  if (w == nullptr || !state().windows.count(w) || !w->open) return;
  auto &open = state().open;
  open.erase(std::remove(open.begin(), open.end(), w), open.end());
  w->open = false;
  w->events.clear();
  if (w->loops > 0) w->end_loops = true;
  if (w->backend) w->backend->hide(*w);
}

void freewindow(Window *w) {
  if (w == nullptr || !state().windows.count(w)) return;
  // The order matters: hide the window, remove every loop entry naming it, let the backend release
  // its part while the object still exists, then unregister and delete it.
  CLOSEwindow(w);
  auto &loops = state().loops;
  loops.erase(std::remove(loops.begin(), loops.end(), w), loops.end());
  if (w->backend) w->backend->release(*w);
  state().windows.erase(w);
  delete w;
}

}  // namespace zovrt
