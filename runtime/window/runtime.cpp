// The window runtime: modules and their window resources, preparing windows with their bindings,
// opening and closing them, the event loop, the control operations and the properties.
//
// State of one process (the runtime is used from the host's thread; nothing here locks):
//   modules     registered by __sysinit, each with its checked resource (or the reason it has none)
//   windows     every prepared window (so that freewindow ignores a pointer it does not know)
//   open        the open windows, innermost last: the last one is the current window
//   loops       the windows of the running event loops, innermost last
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
#include "runtime/printer/printer.h"
#include "runtime/window/backend.h"
#include "runtime/window/input.h"
#include "runtime/window/internal.h"
#include "runtime/window/model.h"
#include "runtime/window/runtime.h"

namespace zovrt {
namespace {

// One registered module. Either resource is set, or error says why it is not; prepare reports that
// error when a window is asked for. icons is the pointer out of the module's descriptor, not a
// copy of the pictures, so that array must stay valid while the module is registered. instance is
// the key by which __systerm finds the entry again.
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

State &state() {
  static State *s = new State;  // lives to the end of the process: windows may be freed late
  return *s;
}

// An exact match wins over one that differs only in case, hence two passes. The pointer goes into
// the modules vector and is stale once __sysinit, init or __systerm adds or removes an entry.
Module *findModule(const char *name) {
  if (name == nullptr) return nullptr;
  for (Module &m : state().modules)
    if (m.name == name) return &m;
  for (Module &m : state().modules)
    if (strcasecmp(m.name.c_str(), name) == 0) return &m;
  return nullptr;
}

// These are the types that consume a Bind in prepare; a change here shifts which binding reaches
// which control.
bool takesValue(ControlType t) {
  return t == ControlType::Entry || t == ControlType::Text || t == ControlType::Check || t == ControlType::List;
}

// The window the control operations act on: the innermost open window.
Window *target() {
  auto &open = state().open;
  return open.empty() ? nullptr : open.back();
}

// The window of the innermost running loop (EVENT, FIELD ... read its current event).
Window *loopWindow() {
  // This differs from target() when a loop's body opens a second window without a loop of its own:
  // with A looping and B opened over it, EVENT still reads A while SELECT acts on B.
  auto &loops = state().loops;
  return loops.empty() ? target() : loops.back();
}

// A null window means the current one. A pointer missing from the registry gives nullptr, so a
// property call on a freed window reports an error instead of touching its memory.
Window *windowOf(Target t) {
  if (t.window == nullptr) return target();
  return state().windows.count(t.window) ? t.window : nullptr;
}

// Calls fn for every control of the range: both 0 all; last 0 first alone; else first..last.
template <typename Fn>
void forRange(Window *w, int first, int last, Fn fn) {
  // With no window fn is not called at all. DISPLAY, UPDATE and setFlag rely on this, since their
  // lambdas dereference w without a test.
  if (w == nullptr) return;
  if (first == 0 && last == 0) {
    for (Control &c : w->controls) fn(c);
    return;
  }
  // 5, 0 becomes 5..5 and 9, 3 becomes 3..9. Controls with field equate 0 are reached only by the
  // "all" form above.
  int lo = first, hi = last == 0 ? first : last;
  if (hi < lo) std::swap(lo, hi);
  for (Control &c : w->controls)
    if (c.def.feq != 0 && c.def.feq >= lo && c.def.feq <= hi) fn(c);
}

// Text without leading digits gives 0, trailing text is ignored ("12abc" gives 12), and strtol
// clamps a number too large for long.
long toNumber(const std::string &s) { return std::strtol(s.c_str(), nullptr, 10); }

// Brings every bound control whose value the program changed since it was last shown up to date,
// and every list whose queue changed: what a person sees when the window waits is the values.
void refreshChangedValues(Window &w) {
  for (Control &c : w.controls) {
    switch (c.def.type) {
      case ControlType::Entry:
      case ControlType::Text:
      case ControlType::Check:
        // The comparison is with shown_value, not contents: text the user has typed but not stored
        // makes contents differ while the variable is unchanged, and must not be overwritten. If
        // the program did change the variable, its value replaces what was typed.
        if ((c.bind.addr != nullptr) && valueText(c) != c.shown_value) displayControl(w, c);
        break;
      case ControlType::List:
        // The queue's change counter stands in for comparing rows. It is recorded before the
        // backend is told, so one change causes one refresh.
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
    // Queued events go first, before the open test, so one already queued is handed over without
    // asking the backend.
    if (!w.events.empty()) {
      w.current = w.events.front();
      w.events.pop_front();
      if (w.current.event == EVENT_CLOSEWINDOW) w.close_taken = true;
      return true;
    }
    if (!w.open || w.backend == nullptr) return false;
    // This runs just before waiting, so assignments made by the loop body reach the screen without
    // an explicit DISPLAY.
    refreshChangedValues(w);
    // A failed wait that queued nothing becomes a close event, which the next pass takes. The body
    // thus sees one EVENT_CLOSEWINDOW instead of the loop stopping silently.
    if (!w.backend->wait(w) && w.events.empty()) queueEvent(w, EVENT_CLOSEWINDOW, 0);
  }
}

void endLoop(Window &w) {
  auto &loops = state().loops;
  // The search runs from the innermost end because a window can have several loops on the stack.
  // std::next(it).base() is the forward iterator to the element found: for A in [A, B, A] it
  // points at index 2, where it.base() would point one past it.
  auto it = std::find(loops.rbegin(), loops.rend(), &w);
  if (it != loops.rend()) loops.erase(std::next(it).base());
  if (w.loops > 0) --w.loops;
  // The flag survives until the window's last nested loop is gone, so the enclosing loops see it
  // too. Clearing it then keeps it from ending a loop started later on the same window.
  if (w.loops == 0) w.end_loops = false;
}

// A null c addresses the window itself. Properties that do not apply leave the fields alone, but
// changed() is still called at the end.
void setNumberProp(Window &w, Control *c, int prop, long v) {
  switch (prop) {
    case PROP_XPOS:
      if (c) {
        c->x = static_cast<int>(v);
      } else {
        w.x = static_cast<int>(v);
        ++w.revision;
      }
      break;
    case PROP_HEIGHT:
      if (c) {
        // Negative heights are cut to 0 for a control, while a window below keeps at least 1. The
        // kind becomes Fixed along with the number, as in SETPOSITION.
        c->h = static_cast<int>(std::max(0L, v));
        c->def.h_kind = SizeKind::Fixed;
      } else {
        w.h = static_cast<int>(std::max(1L, v));
        ++w.revision;
      }
      break;
    case PROP_DISABLE:
      if (c) c->disabled = v != 0;
      break;
    case PROP_DROP:
      if (c) c->drop_rows = static_cast<int>(std::max(0L, v));
      break;
    case PROP_SELECTED:
      // 0 means no selection and negatives are cut to it. There is no upper limit here; CHOICE
      // checks a list's row against the number of rows when it is read.
      if (c && c->def.type == ControlType::List) c->selected = std::max(0L, v);
      if (c && c->def.type == ControlType::Option) c->selected = std::max(0L, v);
      break;
    default:
      break;
  }
  changed(w, c);
}

// A status text as the one line of the status line shows it: every run of control characters and
// blanks (a driver's sentence may carry a server's CR LF and tabs) is one blank, none at the ends.
std::string oneLine(const std::string &text) {
  std::string out;
  out.reserve(text.size());
  bool gap = false;
  // The unsigned type matters: as negative chars, bytes from 0x80 up would pass the test for
  // control characters and be dropped.
  for (unsigned char ch : text) {
    if (ch < 0x20 || ch == 0x7F || ch == ' ') {
      // A blank is only remembered here and written before the next visible character, so none
      // appears at either end. "\r\nLogin\tfailed \r\n" becomes "Login failed".
      gap = !out.empty();
      continue;
    }
    if (gap) out += ' ';
    gap = false;
    out += static_cast<char>(ch);
  }
  return out;
}

// GetPropS uses this list to reject a property before its control switch; a property added to that
// switch must be added here as well.
bool knownControlProp(int prop) {
  switch (prop) {
    case PROP_TEXT:
    case PROP_XPOS:
    case PROP_HEIGHT:
    case PROP_DISABLE:
    case PROP_DROP:
    case PROP_SELECTED:
    case PROP_ALRT:
      return true;
    default:
      return false;
  }
}

// Checks everything before the window is registered. On a failure the unique_ptr destroys the
// half-built window, the error text is set and nullptr is returned, so state().windows holds only
// fully bound windows.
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
  // Bindings go to the controls that take a value, in field-equate order.
  std::vector<Control *> valued;
  for (Control &c : w->controls)
    if (c.def.feq != 0 && takesValue(c.def.type)) valued.push_back(&c);
  // The order of the bindings is that of the field equates, not of the controls in the resource:
  // with value controls 7, 3 and 5, the first Bind goes to 3, the second to 5, the third to 7.
  std::stable_sort(valued.begin(), valued.end(), [](const Control *a, const Control *b) { return a->def.feq < b->def.feq; });
  // Only a surplus is an error. With fewer bindings the last controls stay unbound and keep their
  // value in shown_value alone.
  if (binds.size() > valued.size()) {
    std::string text = "Window \"" + def->name + "\" has " + std::to_string(valued.size()) + " controls that take a value, not " +
                       std::to_string(binds.size()) + ".";
    setError(ZOV_EINVAL, text.c_str());
    return nullptr;
  }
  size_t i = 0;
  for (const Bind &b : binds) {
    Control &c = *valued[i++];
    // A list needs a queue; a check needs an address and no queue; text also needs a width above
    // 0, because the width limits what valueText reads and storeControl writes.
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
  // Loads the bound values into the controls, so a prepared window already has its contents before
  // OPENwindow.
  for (Control &c : w->controls) displayControl(*w, c);
  // From here the caller owns the window and gives it back through freewindow, which finds it by
  // this registration.
  Window *raw = w.release();
  state().windows.insert(raw);
  return raw;
}

}  // namespace

// ---- Shared with the other parts of the runtime ----

void changed(Window &w, Control *c) {
  // A null c marks the window itself as changed. The revision is raised before the backend hears
  // of it, and a window that has not been opened may have no backend yet.
  if (c) {
    ++c->revision;
  } else {
    ++w.revision;
  }
  if (w.backend) w.backend->changed(w, c);
}

// Events are appended and takeEvent takes them from the front, so they are handled in the order
// they were queued.
void queueEvent(Window &w, int event, int feq) { w.events.push_back(Event{event, feq}); }

std::string valueText(const Control &c) {
  // An unbound control has no variable, so the value last stored is its value.
  if (c.bind.addr == nullptr) return c.shown_value;
  // A nonzero byte counts as checked, so a variable holding 5 reads "1", the same form
  // storeControl leaves in shown_value.
  if (c.def.type == ControlType::Check) return *static_cast<const unsigned char *>(c.bind.addr) ? "1" : "0";
  return withoutTrailingBlanks(textUpToNul(static_cast<const char *>(c.bind.addr), c.bind.size));
}

// Moves data from variable to control; storeControl goes the other way. Recording shown_value or
// the queue's generation here is what stops refreshChangedValues from showing the same value
// again.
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
      if (c.bind.addr) {
        // Contents are cut to the bound width in bytes before they are stored: "ABCDEF" for a
        // width of 4 passes on "ABCD".
        std::string s = c.contents.substr(0, std::min(c.contents.size(), size_t(c.bind.size)));
        assignstr(static_cast<char *>(c.bind.addr), c.bind.size, s);
      }
      // Read back from the variable rather than copied from contents, since storing may shorten
      // the text. shown_value then equals valueText, and the user's own input is not taken for a
      // change by the program.
      c.shown_value = c.bind.addr ? valueText(c) : c.contents;
      break;
    case ControlType::Check:
      if (c.bind.addr) *static_cast<unsigned char *>(c.bind.addr) = c.checked ? 1 : 0;
      c.shown_value = c.checked ? "1" : "0";
      break;
    default:
      break;
  }
}

// The way to the runtime's own windows, since pwopen treats kRuntimeModule as not loaded. The
// lookup is repeated after init() because that call adds the entry.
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
  // The entry's presence is the "done" mark. It is added even when the resource is damaged, so the
  // message appears once and later requests fail in prepare with the stored reason.
  if (findModule(kRuntimeModule)) return;
  Module own;
  own.name = kRuntimeModule;
  own.resource = ownResource(&own.error);
  ownIcons(&own.icons, &own.icon_count);
  if (!own.resource) std::fprintf(stderr, "zov: the runtime's own windows are damaged: %s\n", own.error.c_str());
  state().modules.push_back(std::move(own));
}

extern "C" void __sysinit(const ModuleDescriptor *module, void *instance) {
  // Comes before the descriptor test, so the runtime's own windows are registered even when no
  // module is given.
  init();
  if (module == nullptr || module->module == nullptr) return;
  Module m;
  m.name = module->module;
  m.instance = instance;
  m.icons = module->icons;
  m.icon_count = module->icons ? module->icon_count : 0;
  // A rejected resource does not stop the load: the module is registered without it, its
  // initialisers still run, and opening one of its windows reports the error.
  m.resource = validateWindowResource(module->window_resource, module->window_resource_size, &m.error);
  if (!m.resource) std::fprintf(stderr, "zov: the window resource of %s is not valid: %s\n", m.name.c_str(), m.error.c_str());
  auto &mods = state().modules;
  // Loading a module again under the same name replaces the old entry. The lambda reads m.name, so
  // m may be moved only afterwards.
  mods.erase(std::remove_if(mods.begin(), mods.end(), [&](const Module &x) { return x.name == m.name; }), mods.end());
  mods.push_back(std::move(m));
  // Runs after registration, so an initialiser can already prepare windows of its module. Null
  // entries are skipped and the results are not used.
  for (size_t i = 0; module->initialisers && i < module->initialiser_count; ++i)
    if (module->initialisers[i]) module->initialisers[i](0);
}

// Drops the modules registered with this instance. The name test is needed because the runtime's
// own entry has a null instance and would otherwise go with __systerm(nullptr). Windows already
// prepared stay registered until freewindow.
extern "C" void __systerm(void *instance) {
  auto &mods = state().modules;
  mods.erase(std::remove_if(mods.begin(), mods.end(),
                            [&](const Module &x) { return x.instance == instance && x.name != kRuntimeModule; }),
             mods.end());
}

// ---- Windows ----

Window *pwopen(const char *module, const char *name, std::initializer_list<Bind> binds) {
  init();
  Module *m = module && std::strcmp(module, kRuntimeModule) != 0 ? findModule(module) : nullptr;
  if (m == nullptr) {
    std::string text = std::string("No window resource is loaded for module \"") + (module ? module : "") + "\".";
    setError(ZOV_EINVAL, text.c_str());
    return nullptr;
  }
  return prepare(*m, name, binds);
}

void OPENwindow(Window *w) {
  if (w == nullptr || !state().windows.count(w)) return;
  auto &open = state().open;
  // Coming back to the front queues no second open event and leaves contents, focus and owner as
  // they are.
  if (w->open) {  // already open: it becomes the current window again
    open.erase(std::remove(open.begin(), open.end(), w), open.end());
    open.push_back(w);
    return;
  }
  // Must be read before the window is pushed on the stack, or the window would become its own
  // owner.
  w->owner = open.empty() ? nullptr : open.back();
  for (Control &c : w->controls) displayControl(*w, c);  // before the backend sees the window
  if (w->backend == nullptr) w->backend = &activeBackend();
  w->open = true;
  w->close_taken = false;
  // Put at the front, so the loop body sees the open event before anything queued earlier.
  w->events.push_front(Event{EVENT_OPENWINDOW, 0});
  // The push comes before FIRSTFIELD, which looks at the innermost open window; the other way
  // round the focus would be chosen from the window below. The backend is called last, when the
  // state is complete.
  open.push_back(w);
  if (w->focus == 0) w->focus = FIRSTFIELD();
  w->backend->show(*w);
}

void CLOSEwindow(Window *w) {
  if (w == nullptr || !state().windows.count(w) || !w->open) return;
  auto &open = state().open;
  // The window may lie anywhere in the stack. If it was the last, the one below becomes current
  // again.
  open.erase(std::remove(open.begin(), open.end(), w), open.end());
  w->open = false;
  w->events.clear();
  // Set only while a loop runs; otherwise the flag would linger and end the next loop after its
  // first event. It also ends the loop when the body closes the window and opens it again, where
  // testing open alone would let it go on.
  if (w->loops > 0) w->end_loops = true;
  if (w->backend) w->backend->hide(*w);
}

void freewindow(Window *w) {
  if (w == nullptr || !state().windows.count(w)) return;
  CLOSEwindow(w);
  auto &loops = state().loops;
  // Removes the window's loop entries at once, because EndEventLoop and EVENT dereference the last
  // one. This and the backend's release must precede the delete.
  loops.erase(std::remove(loops.begin(), loops.end(), w), loops.end());
  if (w->backend) w->backend->release(*w);
  state().windows.erase(w);
  delete w;
}

// ---- Event loop ----

int StartEventLoop() {
  Window *w = target();
  if (w == nullptr || !w->open) return 1;
  // Counted and stacked before the first event is awaited, so loopWindow() already names this
  // window during the wait. endLoop undoes both when no event comes.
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
  // takeEvent stands last because it consumes an event and may wait for the user; the earlier
  // tests must be able to end the loop without that. The close event is tested here, after the
  // body has seen it. A nonzero leave ends the loop, not just -1.
  if (leave != 0 || w.end_loops || !w.open || w.current.event == EVENT_CLOSEWINDOW || !takeEvent(w)) {
    endLoop(w);
    return 1;
  }
  return 0;
}

void EndEventLoops(int) {
  Window *w = loopWindow();
  // Only sets a flag; the body runs on to its EndEventLoop. With two nested loops on the window,
  // the inner end lowers the count from 2 to 1 and keeps the flag, and the outer lowers it to 0
  // and clears it.
  if (w && w->loops > 0) w->end_loops = true;
}

int EVENT() {
  Window *w = loopWindow();
  return w ? w->current.event : 0;
}

int ACCEPTED() {
  Window *w = loopWindow();
  // Gives 0 for other events even when they concern a control; FIELD returns the control whatever
  // the event is.
  return w && w->current.event == EVENT_ACCEPTED ? w->current.feq : 0;
}

int FIELD() {
  Window *w = loopWindow();
  return w ? w->current.feq : 0;
}

int FIRSTFIELD() {
  Window *w = target();
  if (w == nullptr) return 0;
  // The order is that of the controls in the window, not of their field equates. The first pass
  // wants a visible, enabled control and passes over options; the second accepts a hidden or
  // disabled one or an option, so 0 means nothing here can take the focus.
  for (const Control &c : w->controls)
    if (c.def.feq && c.takesFocus() && c.def.type != ControlType::Option && w->visible(c) && w->enabled(c)) return c.def.feq;
  for (const Control &c : w->controls)
    if (c.def.feq && c.takesFocus()) return c.def.feq;
  return 0;
}

void POST(int event, int feq) {
  Window *w = target();
  if (w == nullptr) return;
  // An event for a control the window lacks is dropped, so the body does not get a field equate it
  // cannot look up.
  if (feq != 0 && w->byFeq(feq) == nullptr) return;
  queueEvent(*w, event, feq);
}

// ---- Controls ----

void SELECT(int feq, long n) {
  Window *w = target();
  Control *c = w ? w->byFeq(feq) : nullptr;
  if (c == nullptr) return;
  switch (c->def.type) {
    case ControlType::List:
      // n = 0, the default, moves the focus without touching the selected row.
      if (n > 0) c->selected = n;
      break;
    case ControlType::Option:
      if (n > 0) c->selected = n;
      break;
    case ControlType::Radio:
      // A radio keeps no state of its own: its number goes to the parent option, which must be
      // redrawn as well as the radio.
      if (Control *opt = w->byFeq(c->def.parent)) {
        opt->selected = c->def.radio;
        changed(*w, opt);
      }
      break;
    default:
      break;
  }
  if (c->takesFocus()) w->focus = feq;
  changed(*w, c);
}

long CHOICE(int feq) {
  Window *w = target();
  const Control *c = w ? w->byFeq(feq) : nullptr;
  if (c == nullptr) return 0;
  switch (c->def.type) {
    case ControlType::List:
      // The queue may have shrunk since the row was chosen: selected 5 with 3 rows gives 0. The
      // stored number is left as it is, so PROP_SELECTED still reads 5.
      return c->selected >= 1 && static_cast<size_t>(c->selected) <= w->rows(*c) ? c->selected : 0;
    case ControlType::Option:
      return c->selected;
    case ControlType::Radio:
      // Returns the number selected in the whole group, not whether this radio is the one.
      if (const Control *opt = w->byFeq(c->def.parent)) return opt->selected;
      return 0;
    default:
      return 0;
  }
}

void DISPLAY(int first, int last) {
  Window *w = target();
  forRange(w, first, last, [&](Control &c) { displayControl(*w, c); });
}

void UPDATE(int first, int last) {
  Window *w = target();
  forRange(w, first, last, [&](Control &c) { storeControl(*w, c); });
}

namespace {
// ENABLE, DISABLE, HIDE, UNHIDE: one of a control's own flags over a range.
void setFlag(int first, int last, bool Control::*flag, bool value) {
  // The pointer to member picks the flag. disabled and hidden are independent, so ENABLE does not
  // bring back a hidden control.
  Window *w = target();
  forRange(w, first, last, [&](Control &c) {
    c.*flag = value;
    changed(*w, &c);
  });
}
}  // namespace

void ENABLE(int first, int last) { setFlag(first, last, &Control::disabled, false); }
void DISABLE(int first, int last) { setFlag(first, last, &Control::disabled, true); }
void HIDE(int first, int last) { setFlag(first, last, &Control::hidden, true); }
void UNHIDE(int first, int last) { setFlag(first, last, &Control::hidden, false); }

void SETPOSITION(int feq, int x, int y, int width, int height) {
  Window *w = target();
  if (w == nullptr) return;
  if (feq == 0) {
    // A window keeps at least 1 by 1, while a control may shrink to 0.
    w->x = x, w->y = y, w->w = std::max(1, width), w->h = std::max(1, height);
    changed(*w, nullptr);
    return;
  }
  Control *c = w->byFeq(feq);
  if (c == nullptr) return;
  c->x = x, c->y = y, c->w = std::max(0, width), c->h = std::max(0, height);
  c->def.w_kind = c->def.h_kind = SizeKind::Fixed;
  changed(*w, c);
}

// ---- Properties ----

std::string GetPropS(int feq, int prop, Target t) {
  // The printer comes first because it needs no open window.
  if (t.printer) return printerProperty(prop);
  Window *w = windowOf(t);
  if (w == nullptr) {
    setError(ZOV_EINVAL, "There is no window for this property.");
    return {};
  }
  if (feq == 0) {
    switch (prop) {
      case PROP_TEXT:
        return w->title;
      case PROP_XPOS:
        // The window's position may be unset, which reads "" and not "0".
        return w->x ? std::to_string(*w->x) : std::string();
      case PROP_HEIGHT:
        return std::to_string(w->h);
      case PROP_STATUSTEXT:
        return w->status;
      default:
        setError(ZOV_EINVAL, "The window has no such property.");
        return {};
    }
  }
  Control *c = w->byFeq(feq);
  if (c == nullptr || !knownControlProp(prop)) {
    setError(ZOV_EINVAL, c ? "The control has no such property." : "The window has no control with this field equate.");
    return {};
  }
  switch (prop) {
    case PROP_TEXT:
      return c->text;
    case PROP_XPOS:
      return std::to_string(c->x);
    case PROP_HEIGHT:
      return std::to_string(c->h);
    case PROP_DISABLE:
      // An enabled control reads "", the same text a failed call returns; only the failing paths
      // set an error.
      return c->disabled ? "1" : "";
    case PROP_DROP:
      return std::to_string(c->drop_rows);
    case PROP_SELECTED:
      return std::to_string(c->selected);
    case PROP_ALRT:
      return c->alert_double_click ? std::to_string(ALRT_MOUSE_LEFT2) : std::string();
    default:
      return {};
  }
}

void SetPropS(int feq, int prop, const std::string &value, Target t) {
  if (t.printer) {
    setPrinterProperty(prop, value);
    return;
  }
  Window *w = windowOf(t);
  if (w == nullptr) {
    setError(ZOV_EINVAL, "There is no window for this property.");
    return;
  }
  // After the check below, a null c can only mean the window itself.
  Control *c = feq == 0 ? nullptr : w->byFeq(feq);
  if (feq != 0 && c == nullptr) {
    setError(ZOV_EINVAL, "The window has no control with this field equate.");
    return;
  }
  if (c == nullptr) {
    switch (prop) {
      case PROP_TEXT:
        w->title = value;
        changed(*w, nullptr);
        return;
      case PROP_STATUSTEXT:
        w->status = oneLine(value);
        changed(*w, nullptr);
        return;
      case PROP_XPOS:
      case PROP_HEIGHT:
        setNumberProp(*w, nullptr, prop, toNumber(value));
        return;
      default:
        setError(ZOV_EINVAL, "The window has no such property.");
        return;
    }
  }
  switch (prop) {
    case PROP_TEXT:
      c->text = value;
      changed(*w, c);
      return;
    case PROP_DISABLE:
      // Reduced to 0 or 1: "", "0" and "abc" enable the control, "1" and "-1" disable it.
      setNumberProp(*w, c, prop, !value.empty() && toNumber(value) != 0 ? 1 : 0);
      return;
    case PROP_ALRT:
      // SetPropV handles PROP_ALRT itself and sends other properties back here as text, so the two
      // do not call each other without end.
      SetPropV(feq, prop, toNumber(value), t, ALRT_INDEX_MOUSE_DOUBLE);
      return;
    case PROP_XPOS:
    case PROP_HEIGHT:
    case PROP_DROP:
    case PROP_SELECTED:
      setNumberProp(*w, c, prop, toNumber(value));
      return;
    default:
      setError(ZOV_EINVAL, "The control has no such property.");
      return;
  }
}

void SetPropV(int feq, int prop, long value, Target t, int index) {
  if (prop != PROP_ALRT) {
    SetPropS(feq, prop, std::to_string(value), t);
    return;
  }
  Window *w = windowOf(t);
  Control *c = w ? w->byFeq(feq) : nullptr;
  // The one alert the system uses: a double click with the left button (index 252, value 5).
  if (c == nullptr || (index != ALRT_INDEX_MOUSE_DOUBLE && index != 0) ||
      (value != ALRT_MOUSE_LEFT2 && value != 0)) {
    setError(ZOV_EINVAL, "Only the double click (index 252, value 5) can be alerted.");
    return;
  }
  // Value 5 switches the alert on and 0 switches it off. Index 0 is accepted beside 252 because it
  // is the default when the caller names none.
  c->alert_double_click = value == ALRT_MOUSE_LEFT2;
  changed(*w, c);
}

}  // namespace zovrt
