// The window model: what a prepared window is, control by control, as the runtime keeps it and as
// every backend (automation, FLTK) reads it. The runtime owns and changes the model; a backend
// reads it to draw and reports the user's actions through the input functions of
// runtime/window/input.h, never by writing the model itself.
//
// Two layers:
//   WindowDef / ControlDef  the definition as loaded from a window resource (runtime/window/
//                           resource-format.md), shared by every window prepared from it, never
//                           changed after loading;
//   Window / Control        one prepared window: the definition's copy plus its live state (text,
//                           position, visibility, enabled state, contents, check state, selection,
//                           bindings, events, focus).
//
// Units: every position and size is in dialog units (x: a quarter of the window font's average
// character width; y: an eighth of its character height). A backend converts with its own font
// metrics. A size that the definition gives as "default" (natural size) or "icon" (the picture's
// own size) is kept as such in SizeKind; Control::w/h then hold the runtime's estimate in dialog
// units (text length for texts, 32x32 pixels at a standard 8-point font for icons), which a
// backend with real metrics may replace by its own measurement when it lays the control out.
#ifndef ZOV_RUNTIME_WINDOW_MODEL_H
#define ZOV_RUNTIME_WINDOW_MODEL_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/window/runtime.h"

namespace zovrt {

class Backend;  // runtime/window/backend.h

// The name under which the runtime keeps its own windows ("MESSAGE", "PRINTERDIALOG").
inline constexpr const char *kRuntimeModule = "$runtime";

// ---- Definitions (from the resource) ----

enum class ControlType {
  Panel,   // a sunken or raised frame drawn behind other controls; no value, no focus
  Image,   // a picture; text = picture name ("PV_PREVU.ICO"), found with Window::icon()
  Text,    // multi-line text box; bound to a text buffer (memo), CR LF separates lines
  Option,  // an option group: a frame holding RADIO controls (their parent); its value is the
           // 1-based number of the selected radio in definition order (0: none)
  Radio,   // one choice of an OPTION (Control::parent)
  List,    // a list of a queue's rows, shown through its format; drop: a one-line drop-down list
  Button,  // a push button
  Check,   // a check box; bound to a BYTE (0 clear, nonzero checked)
  Prompt,  // a label, usually in front of an entry; may carry a "&" mnemonic
  String,  // a static text
  Entry,   // a one-line entry; bound to a fixed-width text field
  Line,    // a line from (x, y) to (x + w, y + h); color
  Box,     // a rectangle; color (outline) and fill
  Group,   // a frame grouping other controls (their parent); hiding or disabling it hides or
           // disables its members
};

// The resource's name of a type ("ENTRY") and back; ParseControlType returns false for an unknown
// name.
const char *controlTypeName(ControlType type);
bool parseControlType(const std::string &name, ControlType *type);

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb &) const = default;
};

// A resolved font: a control's font has the window's values for every key it does not give.
struct Font {
  std::string face = "MS Sans Serif";
  int size = 8;                // points
  int weight = 400;            // 400 normal, 700 bold
  std::optional<Rgb> color;    // text colour; none: the backend's default text colour
  bool operator==(const Font &) const = default;
};

// How a size of the definition was given.
enum class SizeKind {
  Fixed,    // a number of dialog units
  Natural,  // "default": the control's natural size (its text in its font)
  Icon,     // "icon": the size of the control's picture
};

// ---- Pictures and list formats, read once when a resource is loaded ----

// A field's picture: how many characters of a field are shown, and how many a person can type.
//   "@S30"    a text of up to 30 characters;
//   "@N4"     a number of up to 4 characters ("@N-7.2": 7 with its sign, point and decimals).
// Letter case does not matter ("@s100", "@n5"). "" is no picture.
struct FieldPicture {
  enum class Kind { Absent, Text, Number };  // Absent: no picture
  Kind kind = Kind::Absent;
  size_t width = 0;      // characters; 0 when absent
  bool operator==(const FieldPicture &) const = default;
};
// Reads a picture. Returns false for one of another kind or without its width (*picture is then
// no picture).
bool parsePicture(const std::string &text, FieldPicture *picture);

// One column of a LIST format.
struct ListColumn {
  int width = 0;         // dialog units
  char align = 'L';      // L, R, C or D
  int indent = 0;        // the number in parentheses, dialog units
  bool right_border = false;  // "|"
  bool resizable = false;     // "M"
  std::string picture;   // "@s100" (text of up to 100 characters), "@n5" ...
  FieldPicture field_picture;  // the picture, read
};
// Parses "161L(1)@s100@" and "124L(2)|M@S30@" (one column each; columns follow one another).
// Returns false for a format it cannot read (a column picture included); columns then holds what
// was read before the fault.
bool parseListFormat(const std::string &format, std::vector<ListColumn> *columns);

struct ControlDef {
  int feq = 0;                   // field equate; 0: none (cannot be named by number)
  ControlType type = ControlType::Prompt;
  std::string use;               // use name ("?OKBUTTON"); may be empty
  int x = 0, y = 0;              // dialog units
  int w = 0, h = 0;              // dialog units (an estimate when the kind is not Fixed)
  SizeKind w_kind = SizeKind::Fixed, h_kind = SizeKind::Fixed;
  bool has_at = true;            // false: a GROUP without "at", spanning its members
  std::string text;              // text, "&" marks the mnemonic; an IMAGE's picture name
  std::string tip;               // pop-up tip ("" none)
  std::string msg;               // status message while focused ("" none)
  Font font;                     // resolved against the window's font
  bool own_font = false;         // the definition gave a font of its own (bold, coloured ...)
  int parent = 0;                // feq of the OPTION (for a RADIO) or GROUP holding it; 0 none
  bool hidden = false;           // state at open
  bool disabled = false;         // state at open
  bool is_default = false;       // the default button: Enter presses it
  bool is_escape = false;        // the Escape button: Escape presses it
  std::string format;            // LIST column format ("161L(1)@s100@")
  std::vector<ListColumn> columns;  // LIST: the format, read (empty without a format)
  bool drop = false;             // LIST: one-line drop-down list
  std::string picture;           // ENTRY picture ("@S30", "@n4")
  FieldPicture field_picture;    // ENTRY: the picture, read
  int radio = 0;                 // RADIO: its 1-based number among its OPTION's radios, in
                                 // definition order (the OPTION's value that selects it)
  std::optional<Rgb> color;      // BOX and LINE outline colour
  std::optional<Rgb> fill;       // BOX fill colour
};

struct WindowDef {
  std::string name;              // "P12$FAXFORM"
  std::string title;
  std::optional<int> x, y;       // dialog units; none: centred ("default")
  int w = 0, h = 0;              // dialog units
  Font font;
  std::vector<ControlDef> controls;  // definition order: drawing order and Tab order
};

// A checked window resource: the windows of one module by name.
struct Resource {
  std::vector<WindowDef> windows;
  const WindowDef *find(const std::string &name) const;
};

// Parses and checks a window resource (the JSON document of resource-format.md). Every window
// needs a name (unique) and controls; every control a known type, a complete position (except a
// GROUP), a feq unique within its window, and a parent that is an OPTION (for a RADIO) or a GROUP
// of the same window. Returns nullptr and sets *error to one sentence naming the window, the
// control and the fault when the document is not a valid resource. Never throws.
std::shared_ptr<const Resource> validateWindowResource(const char *data, size_t size,
                                                       std::string *error);

// ---- A prepared window ----

struct Event {
  int event = 0;  // EVENT_ACCEPTED ...
  int feq = 0;    // the control, 0 for the window
};

// A control's live state. Fields are read by backends; only the runtime writes them.
struct Control {
  ControlDef def;                // the definition (copied; def.text etc. stay as defined)
  size_t index = 0;              // position in Window::controls (definition order)

  // What is shown now, in dialog units. Changed by SETPOSITION and the position properties.
  int x = 0, y = 0, w = 0, h = 0;
  std::string text;              // the text now (PROP_TEXT may change it); IMAGE: picture name
  bool hidden = false;           // the control's own hidden flag (HIDE / UNHIDE)
  bool disabled = false;         // the control's own disabled flag (DISABLE / ENABLE)

  // The bound value (pwopen). ENTRY and TEXT: bind.addr/bind.size is the text field or memo
  // buffer; CHECK: bind.addr is the BYTE; LIST: bind.queue. Null when the control takes none.
  Bind bind;

  // The value as shown. ENTRY/TEXT: contents (trailing blanks removed, CR LF kept) - what the
  // user sees and edits; written to the field when accepted and by UPDATE, read from it by
  // DISPLAY. CHECK: checked. OPTION: selected radio (1-based, 0 none). LIST: selected row
  // (1-based, 0 none; may exceed the rows of an empty queue, as the program set it).
  std::string contents;
  bool checked = false;
  long selected = 0;
  int drop_rows = 0;             // LIST drop-down rows (PROP_DROP); 0: the backend's default
  bool alert_double_click = false;  // PROP_ALRT 252 = 5: a double click on a row gives 0Fh

  // Keyboard state, kept by the runtime's input rules (runtime/window/input.cpp).
  // ENTRY/TEXT: the whole text is selected, so that typing replaces it (the focus came by the
  // keyboard or the program; cleared by an edit or a click). A backend selects the widget's text
  // when it gives the control the focus.
  bool text_selected = false;
  // LIST: the row last accepted or set by the program. A drop-down list whose selection a key
  // moved away from it is accepted when the focus leaves it or a button is pressed.
  long settled = 0;
  // LIST (drop-down): open, with the highlighted row (Up and Down move it, Enter picks it).
  bool dropped = false;
  long highlight = 0;

  // Bumped by the runtime on every change of anything above (and, for a LIST, when its queue's
  // generation changes); a backend compares it with the revision it last drew.
  uint64_t revision = 1;
  uint64_t queue_generation = 0;  // the queue generation the runtime last reflected (LIST)
  std::string shown_value;        // snapshot of the bound bytes as last displayed (ENTRY/TEXT/CHECK)

  bool takesFocus() const;       // ENTRY, TEXT, LIST, BUTTON, CHECK, RADIO, OPTION
  bool labelled() const;         // its text is shown as its label: PROMPT, STRING, BUTTON, CHECK,
                                 // RADIO, GROUP, OPTION

  // How many characters (bytes) an ENTRY or TEXT holds, whatever the backend: its bound field's
  // or buffer's width (kUnboundLimit unbound), an ENTRY at most its picture's width.
  static constexpr size_t kUnboundLimit = 0xFFFF;
  size_t limit() const;
};

class Window {
 public:
  Window(std::shared_ptr<const Resource> resource, const WindowDef &def, const ModuleIcon *icons,
         size_t icon_count);
  ~Window();
  Window(const Window &) = delete;
  Window &operator=(const Window &) = delete;

  const WindowDef &def() const { return *def_; }
  const std::string &name() const { return def_->name; }

  // Live window state.
  std::string title;
  std::optional<int> x, y;       // dialog units; none: centred on the screen (or the parent)
  int w = 0, h = 0;              // dialog units
  uint64_t revision = 1;         // bumped on every change of title/position/size
  std::vector<Control> controls; // definition order
  int focus = 0;                 // feq of the control with the focus, 0 none
  std::string status;            // the program's status text (PROP_STATUSTEXT), one line; "" none

  // Lookups; nullptr when the window has no such control.
  Control *byFeq(int feq);
  const Control *byFeq(int feq) const;
  Control *byUse(const char *use);
  const Control *byUse(const char *use) const;

  // A control as a person sees it: its own flag and every parent's (GROUP, OPTION).
  bool visible(const Control &c) const;
  bool enabled(const Control &c) const;

  // LIST rows: the bound queue's entry count, and row (1-based) as shown through the format
  // (each column's field through its picture, trailing blanks removed; columns joined by a tab).
  // Out of range: 0 rows / "".
  size_t rows(const Control &c) const;
  std::string rowText(const Control &c, size_t row) const;

  // What the status line shows: the program's status text while it has set one (it says something
  // about the whole window, such as why a list is empty), else the focused control's message.
  std::string statusLine() const;

  // The radios of an OPTION in definition order (the radio whose def.radio is n is radios[n - 1]).
  std::vector<const Control *> radios(const Control &option) const;

  // The module whose resource defines the window (kRuntimeModule for the runtime's own message
  // box and printer dialog), and the instance handle it was loaded with (its DLL's
  // module handle on Windows: the module's own resources, such as its icons, live there; nullptr
  // for the runtime's own windows). Set when the window is prepared.
  std::string module;
  void *instance = nullptr;

  // The picture of an IMAGE (or any picture name): the module's icon found by the icon-group rule
  // ("~OFF.ICO" and "OFF.ICO" -> OFF_ICO; case ignored). nullptr when the module has none.
  // The bytes are an XPM image (text) of the module's resources.
  const ModuleIcon *icon(const std::string &picture) const;

  // ---- Runtime state (read by backends, changed by the runtime only) ----
  bool open = false;              // shown by OPENwindow and not yet closed
  Window *owner = nullptr;        // the window that was current when this one opened (modal over it)
  std::deque<Event> events;       // queued, not yet taken
  Event current;                  // the event being handled
  int loops = 0;                  // event loops running on this window
  bool end_loops = false;         // EndEventLoops: the running loops end at their next step
  bool close_taken = false;       // the close event has been handed to the body

  // Type-ahead of the lists (runtime/window/input.cpp): the letters typed, the control they were
  // typed in and the time of the last one (the key clock of the backend that reported them).
  std::string typed;
  int typed_feq = 0;
  uint64_t typed_at = 0;

  // The backend that showed the window (set by OPENwindow, cleared when it is released), and a
  // slot the backend may use for its own per-window state (widgets); destroyed with the window
  // or when the backend calls release.
  Backend *backend = nullptr;
  struct BackendState {
    virtual ~BackendState() = default;
  };
  std::unique_ptr<BackendState> backend_state;

 private:
  std::shared_ptr<const Resource> resource_;  // keeps def_ alive
  const WindowDef *def_;
  const ModuleIcon *icons_;
  size_t icon_count_;
};

}  // namespace zovrt

#endif
