// The window runtime as the product sees it: windows from the module's resources, the event loop,
// control operations and properties, queues, the current printer, the printer dialog, the message
// box, cursor, beep and start-up hooks. The rest of what libzov calls (text helpers, heap, profile,
// the table driver's identity) is gathered with this header in runtime/zovrt.h; the model and the
// backends behind it are the runtime's own.
//
// A procedure's life with a window:
//
//   Window *w = pwopen(kModule, "P12$FAXFORM", {bind(...), ...});   // prepared, not shown
//   OPENwindow(w);                                                   // shown, current, 203h queued
//   if (StartEventLoop() == 0) do {                                  // first event taken
//     switch (EVENT()) { ... }                                       // the body
//   } while (EndEventLoop(leave ? -1 : 0) == 0);                     // next event, or the end
//   CLOSEwindow(w); freewindow(w);
//
// Events are taken from the window's queue; when it is empty the active backend (automation
// driver, FLTK, or none) supplies the user's next action, which queues the events it causes.
// The close event 201h is handed to the body once; the EndEventLoop that follows it ends the loop.
#ifndef ZOV_RUNTIME_WINDOW_RUNTIME_H
#define ZOV_RUNTIME_WINDOW_RUNTIME_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "zov/driver.h"
#include "zov/tables.h"
#include "zov/ui.h"

namespace zovrt {

// ---- Constants of the system, named once ----

// Events.
enum : int {
  EVENT_ACCEPTED = 0x01,
  EVENT_NEWSELECTION = 0x02,
  EVENT_ALERTKEY = 0x0F,
  EVENT_CLOSEWINDOW = 0x201,
  EVENT_OPENWINDOW = 0x203,
};

// Property numbers.
enum : int {
  PROP_TEXT = 0x7C00,        // text; for an IMAGE its picture name
  PROP_XPOS = 0x7C02,        // x in dialog units
  PROP_HEIGHT = 0x7C05,      // height in dialog units
  PROP_DISABLE = 0x7C5F,     // "1" while disabled
  PROP_DROP = 0x7C60,        // drop-down row count of a list
  PROP_SELECTED = 0x7C8F,    // selected row of a list
  PROP_ALRT = 0x7D06,        // alerted key, with an index: PROP_ALRT index 252 value 5 = double click
  PROP_STATUSTEXT = 0x7C9A,  // window (feq 0): the status line's text, one line; "" gives the line back
                             // to the focused control's message
  PROPPRINT_COPIES = 0x7B05,
  PROPPRINT_PRINTTOFILE = 0x7B20,
  PROPPRINT_PRINTTOFILENAME = 0x7B21,
  PROPPRINT_DEVICE = 0x7B28,
};
enum : int { ALRT_INDEX_MOUSE_DOUBLE = 252, ALRT_MOUSE_LEFT2 = 5 };

// BEEP codes.
enum : int { BEEP_SYSEXCLAMATION = 0x30, BEEP_SECOND = 0x10 };

// MessageBox icon and buttons.
enum : int { ICON_EXCLAMATION = 1, BUTTON_OK = 1 };

// The module name every procedure of the product passes to pwopen.
inline constexpr const char *kModule = "zov5rc1b$zov5rc1b";

// ---- Queues ----

// A queue of fixed-layout entries with one entry buffer, read and written by 1-based position.
// layout describes the entry (fields in order; field 1 is the key of the keyed operations and the
// text a LIST shows through its format). buffer is the caller's entry buffer, layout->size bytes.
class Queue {
 public:
  Queue(const zov_type *layout, void *buffer);
  ~Queue();
  Queue(const Queue &) = delete;
  Queue &operator=(const Queue &) = delete;

  const zov_type *layout() const { return layout_; }
  unsigned char *buffer() const { return buffer_; }
  size_t size() const { return entries_.size(); }
  const std::string &entry(size_t row) const { return entries_[row - 1]; }  // 1-based, raw bytes

  // Used by the runtime: bumped on every change so lists know to refresh.
  uint64_t generation() const { return generation_; }

 private:
  friend struct QueueOps;
  const zov_type *layout_;
  unsigned char *buffer_;
  std::vector<std::string> entries_;
  size_t last_fetched_ = 0;  // PUTqueue target, 0 when none
  size_t last_added_ = 0;    // POINTERqueue
  uint64_t generation_ = 0;
};

void FREEqueuea(Queue &q);                          // empties
void FREEqueue(Queue &q);                           // empties and disposes
void ADDqueue(Queue &q);                            // appends the entry buffer
void ADDqueuekey(Queue &q, int field = 1, int = 0); // inserts ascending by the field
void GETqueuekey(Queue &q, int field = 1, int = 0); // fetches the entry equal in the field; ERRCODE 0 if found
void GETqueueptr(Queue &q, long row);               // reads entry row into the buffer; ERRCODE nonzero if none
void PUTqueue(Queue &q);                            // rewrites the entry last fetched
long POINTERqueue(const Queue &q);                  // position of the entry last added
long RECORDSqueue(const Queue &q);                  // number of entries

// ---- Windows ----

class Window;  // the runtime's window model; opaque here

// One binding of pwopen. Bindings go, in field-equate order, to the controls that take a value:
// ENTRY and TEXT (text of `size` bytes, fixed width, or a memo buffer), CHECK (a BYTE), LIST
// (a queue). OPTION, RADIO, PROMPT, STRING, BUTTON, IMAGE, PANEL, BOX, LINE and GROUP take none.
struct Bind {
  void *addr = nullptr;
  uint32_t size = 0;
  Queue *queue = nullptr;
};
inline Bind bindText(char *text, uint32_t width) { return Bind{text, width, nullptr}; }
inline Bind bindByte(unsigned char *value) { return Bind{value, 1, nullptr}; }
inline Bind bindQueue(Queue &q) { return Bind{nullptr, 0, &q}; }

// Prepares window `name` of `module` from the module's window resource with its bindings.
// Returns nullptr (ERRCODE ZOV_EINVAL and a text naming the window) when the resource lacks the
// window or the bindings do not match its controls.
Window *pwopen(const char *module, const char *name, std::initializer_list<Bind> binds);
void OPENwindow(Window *w);    // shows it; it becomes the current window; queues 203h
void CLOSEwindow(Window *w);   // hides and ends its loops; it stays prepared
void freewindow(Window *w);    // releases it; always last; nullptr is ignored

// Owns a prepared window and releases it with freewindow when it goes out of scope.
struct FreeWindow {
  void operator()(Window *w) const { freewindow(w); }
};
using PreparedWindow = std::unique_ptr<Window, FreeWindow>;

// Event loop of the current window. StartEventLoop takes the first event: 0 when there is one,
// nonzero when the window is already closed. EndEventLoop(0) takes the next event (waiting for the
// user when none is queued) and returns 0, or nonzero when the loop is over (the window closed, or
// the event before was the close event); EndEventLoop(-1) leaves the loop and returns nonzero.
// EndEventLoops(0) ends every loop of the current window (leaving from inside an event).
int StartEventLoop();
int EndEventLoop(int leave);
void EndEventLoops(int);

int EVENT();        // the current event
int ACCEPTED();     // the control accepted by the current event, or 0
int FIELD();        // the control of the current event, 0 for the window
int FIRSTFIELD();   // the first control that can take the focus
void POST(int event, int feq = 0);  // queues an event for a control (0: the window)

// Controls of the current window, by field equate. A feq the window lacks is ignored.
void SELECT(int feq, long n = 0);   // focus; for a LIST row n, for an OPTION radio n
long CHOICE(int feq);               // LIST: selected row (0 none); OPTION: selected radio
void DISPLAY(int first = 0, int last = 0);  // shows bound values (both 0: all)
void UPDATE(int first = 0, int last = 0);   // stores controls' contents in their values
void ENABLE(int first, int last = 0);       // last 0: first alone; both 0: all
void DISABLE(int first, int last = 0);
void HIDE(int first, int last = 0);
void UNHIDE(int first, int last = 0);
void SETPOSITION(int feq, int x, int y, int w, int h);

// Property targets.
struct Target {
  Window *window = nullptr;  // nullptr: the current window
  bool printer = false;      // the current printer
};
inline constexpr Target kCurrentWindow{};
inline constexpr Target kCurrentPrinter{nullptr, true};

// Properties (feq 0: the window). Unknown properties read "" and are ignored when set; ERRCODE
// becomes ZOV_EINVAL. `index` qualifies PROP_ALRT only.
std::string GetPropS(int feq, int prop, Target target = kCurrentWindow);
void SetPropS(int feq, int prop, const std::string &value, Target target = kCurrentWindow);
void SetPropV(int feq, int prop, long value, Target target = kCurrentWindow, int index = 0);

// ---- Cursor, beep, message box, printer dialog ----
void SETCURSOR(bool wait = false);   // the wait cursor, or with false the normal one
void BEEP(int sound = BEEP_SYSEXCLAMATION, int second = BEEP_SECOND);
// Modal message box; "|" starts a new line. Returns the button pressed (always BUTTON_OK).
int MessageBox(const std::string &text, const std::string &caption, int icon = ICON_EXCLAMATION,
               int buttons = BUTTON_OK);
// The printer dialog over the current printer; nonzero when confirmed (the printer then holds the
// choice).
int PRINTERDIALOG(const char *title = nullptr, int flags = 0);

// ---- Start-up ----

// One icon of a module: its icon group name ("OFF_ICO") and its picture file bytes.
struct ModuleIcon {
  const char *group;
  const unsigned char *data;
  size_t size;
};

// What a module hands the runtime at load.
struct ModuleDescriptor {
  const char *module;                       // "zov5rc1b$zov5rc1b"
  int (*const *initialisers)(int phase);    // run in order with phase 0; each calls init()
  size_t initialiser_count;
  const char *window_resource;              // the JSON window definitions
  size_t window_resource_size;
  const ModuleIcon *icons;
  size_t icon_count;
  void *const *variables;                   // the group of path variables and counters
  size_t variable_count;
};

void init();  // the runtime's per-module set-up; idempotent
extern "C" void __sysinit(const ModuleDescriptor *module, void *instance);
extern "C" void __systerm(void *instance);

}  // namespace zovrt

#endif
