// The automation interface (zov/ui.h): a driver installed with zov_ui_drive is called each time a
// window waits for its user. It reads the window through zov_ui_str / zov_ui_int by use name and
// acts through zov_ui_act, each action one person's action (runtime/window/input.h). A call
// that performs no action closes the window as the system's close command does, so that a driver
// can never leave a dialog waiting forever.
#include "runtime/ui/automation/automation.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "runtime/common/text.h"
#include "runtime/window/input.h"
#include "zov/ui.h"

struct zov_ui {
  explicit zov_ui(zovrt::Window *w) : window(w) {}
  zovrt::Window *window;
  int actions = 0;                      // successful actions of this call
  std::array<std::string, 8> strings;   // returned texts, valid until the next calls
  size_t next = 0;
};

namespace zovrt {
namespace {

struct Driver {
  zov_ui_driver fn = nullptr;
  void *ctx = nullptr;
};

Driver &driver() {
  static Driver d;
  return d;
}

class AutomationBackend final : public Backend {
 public:
  const char *name() const override { return "automation"; }
  void show(Window &) override {}
  void hide(Window &) override {}
  bool wait(Window &w) override {
    Driver d = driver();
    if (d.fn == nullptr) return false;  // the driver was removed while the window was open
    zov_ui ui(&w);
    d.fn(&ui, d.ctx);
    // A call that performed no action closes the window; one whose actions caused no event (a
    // click that only moved the focus) lets the window wait again, and the driver is called anew.
    if (w.open && ui.actions == 0 && w.events.empty()) input::close(w);
    return true;
  }
};

const char *keep(const zov_ui *ui, std::string s) {
  auto *u = const_cast<zov_ui *>(ui);
  std::string &slot = u->strings[u->next++ % u->strings.size()];
  slot = std::move(s);
  return slot.c_str();
}

// The caret of the automation's text controls: what a text widget keeps by itself. It stands where
// the last key left it while the focus stays on the control and its text is unchanged; otherwise
// at the end of the text (where a click into the control puts it).
struct Caret final : Window::BackendState {
  int feq = 0;
  std::string text;
  size_t at = 0;
};

size_t previousChar(const std::string &s, size_t at) {
  if (at == 0) return 0;
  if (at >= 2 && s.compare(at - 2, 2, "\r\n") == 0) return at - 2;
  size_t p = at - 1;
  while (p > 0 && (static_cast<unsigned char>(s[p]) & 0xC0) == 0x80) --p;
  return p;
}

size_t nextChar(const std::string &s, size_t at) {
  if (at >= s.size()) return s.size();
  if (s.compare(at, 2, "\r\n") == 0) return at + 2;
  size_t p = at + 1;
  while (p < s.size() && (static_cast<unsigned char>(s[p]) & 0xC0) == 0x80) ++p;
  return p;
}

// A key that the input rules leave to an ENTRY or TEXT itself (input::kOwnKey), done as a text
// widget does it: a character, Space, or Enter in a TEXT (a new line, CR LF) replaces the selected
// text or goes in at the caret, and nothing goes in past the control's limit; BackSpace and
// Delete remove the selection or one character; Left, Right, Home and End move the caret (Home
// and End of a TEXT within its line). Other keys change nothing. The text then goes to the model
// as a widget reports it (input::edit).
int editKey(Window &w, Control &c, const input::Key &k) {
  auto *caret = dynamic_cast<Caret *>(w.backend_state.get());
  if (caret == nullptr) {
    w.backend_state = std::make_unique<Caret>();
    caret = static_cast<Caret *>(w.backend_state.get());
  }
  std::string text = c.contents;
  size_t at = caret->feq == c.def.feq && caret->text == text ? std::min(caret->at, text.size()) : text.size();
  size_t from = c.text_selected ? 0 : at, to = c.text_selected ? text.size() : at;
  auto put = [&](const std::string &s) {
    size_t kept = text.size() - (to - from);
    if (kept + s.size() > c.limit()) return;  // a widget refuses what goes past its limit
    text.replace(from, to - from, s);
    at = from + s.size();
  };
  using Name = input::Key::Name;
  bool plain = !k.alt && !k.ctrl;
  bool multiline = c.def.type == ControlType::Text;
  switch (k.name) {
    case Name::Char:
      if (plain) put(k.ch);
      break;
    case Name::Space:
      if (plain) put(" ");
      break;
    case Name::Enter:
      if (plain && multiline) put("\r\n");
      break;
    case Name::BackSpace:
    case Name::Delete:
      if (to > from) {
        text.erase(from, to - from);
        at = from;
      } else if (k.name == Name::BackSpace) {
        at = previousChar(text, at);
        text.erase(at, from - at);
      } else {
        text.erase(at, nextChar(text, at) - at);
      }
      break;
    case Name::Left:
      at = previousChar(text, to);
      break;
    case Name::Right:
      at = to > from ? to : nextChar(text, to);
      break;
    case Name::Home: {
      size_t line = to == 0 || !multiline ? std::string::npos : text.rfind("\r\n", to - 1);
      at = line == std::string::npos ? 0 : line + 2;
      break;
    }
    case Name::End:
      at = multiline ? std::min(text.size(), text.find("\r\n", to)) : text.size();
      break;
    default:
      return 0;
  }
  int r = input::edit(w, c, text);
  caret->feq = c.def.feq;
  caret->text = c.contents;
  caret->at = std::min(at, c.contents.size());
  return r;
}

// The automation's "key": the rules first; a key they leave to a text control is edited there.
int pressKey(Window &w, const input::Key &k) {
  int r = input::key(w, k, input::scriptClock());
  if (r != input::kOwnKey) return r;
  Control *c = w.byFeq(w.focus);
  return c != nullptr ? editKey(w, *c, k) : 0;
}

bool parseRow(const char *arg, long *row) {
  if (arg == nullptr || *arg == '\0') return false;
  char *end = nullptr;
  long v = std::strtol(arg, &end, 10);
  while (end && *end == ' ') ++end;
  if (end == nullptr || *end != '\0') return false;
  *row = v;
  return true;
}

}  // namespace

bool automationInstalled() { return driver().fn != nullptr; }

Backend &automationBackend() {
  static AutomationBackend *b = new AutomationBackend;  // windows may be released late in the process
  return *b;
}

}  // namespace zovrt

using zovrt::Control;
using zovrt::ControlType;
using zovrt::Window;

extern "C" {

void zov_ui_drive(zov_ui_driver fn, void *ctx) {
  zovrt::driver().fn = fn;
  zovrt::driver().ctx = fn ? ctx : nullptr;
}

const char *zov_ui_window(const zov_ui *ui) {
  if (ui == nullptr || ui->window == nullptr) return nullptr;
  return zovrt::keep(ui, ui->window->name());
}

const char *zov_ui_str(const zov_ui *ui, const char *use, const char *what) {
  if (ui == nullptr || ui->window == nullptr || what == nullptr) return nullptr;
  const Window &w = *ui->window;
  if (use == nullptr) {
    if (std::strcmp(what, "text") == 0) return zovrt::keep(ui, w.title);
    if (std::strcmp(what, "focus") == 0) {
      const Control *c = w.byFeq(w.focus);
      return c && !c->def.use.empty() ? zovrt::keep(ui, c->def.use) : nullptr;
    }
    if (std::strcmp(what, "msg") == 0) {
      const std::string line = w.statusLine();
      return line.empty() ? nullptr : zovrt::keep(ui, line);
    }
    return nullptr;
  }
  const Control *c = w.byUse(use);
  if (c == nullptr) return nullptr;
  if (std::strcmp(what, "text") == 0) {
    bool editable = c->def.type == ControlType::Entry || c->def.type == ControlType::Text;
    return zovrt::keep(ui, editable ? zovrt::withoutTrailingBlanks(c->contents) : c->text);
  }
  if (std::strcmp(what, "tip") == 0) return c->def.tip.empty() ? nullptr : zovrt::keep(ui, c->def.tip);
  if (std::strcmp(what, "msg") == 0) return c->def.msg.empty() ? nullptr : zovrt::keep(ui, c->def.msg);
  if (std::strncmp(what, "row:", 4) == 0) {
    long row = 0;
    if (!zovrt::parseRow(what + 4, &row) || row < 1 || static_cast<size_t>(row) > w.rows(*c)) return nullptr;
    return zovrt::keep(ui, w.rowText(*c, static_cast<size_t>(row)));
  }
  return nullptr;
}

int zov_ui_int(const zov_ui *ui, const char *use, const char *what) {
  if (ui == nullptr || ui->window == nullptr || what == nullptr) return -1;
  const Window &w = *ui->window;
  auto is = [&](const char *name) { return std::strcmp(what, name) == 0; };
  if (use == nullptr) {
    if (is("exists") || is("visible")) return w.open ? 1 : 0;
    if (is("enabled")) return 1;
    if (is("x")) return w.x ? *w.x : -1;
    if (is("y")) return w.y ? *w.y : -1;
    if (is("w")) return w.w;
    if (is("h")) return w.h;
    return -1;
  }
  const Control *c = w.byUse(use);
  if (is("exists")) return c ? 1 : 0;
  if (c == nullptr) return -1;
  if (is("visible")) return w.visible(*c) ? 1 : 0;
  if (is("enabled")) return w.enabled(*c) ? 1 : 0;
  if (is("feq")) return c->def.feq;
  if (is("x")) return c->x;
  if (is("y")) return c->y;
  if (is("w")) return c->w;
  if (is("h")) return c->h;
  switch (c->def.type) {
    case ControlType::Check:
      if (is("value")) return c->checked ? 1 : 0;
      break;
    case ControlType::Option:
      if (is("value")) return static_cast<int>(c->selected);
      break;
    case ControlType::Radio:
      if (is("value")) {
        const Control *opt = w.byFeq(c->def.parent);
        return opt != nullptr && opt->selected == c->def.radio ? 1 : 0;
      }
      break;
    case ControlType::List:
      if (is("value")) {
        return c->selected >= 1 && static_cast<size_t>(c->selected) <= w.rows(*c) ? static_cast<int>(c->selected) : 0;
      }
      if (is("rows")) return static_cast<int>(w.rows(*c));
      if (is("droprows")) return c->drop_rows;
      break;
    default:
      break;
  }
  return -1;
}

int zov_ui_act(zov_ui *ui, const char *action, const char *use, const char *arg) {
  if (ui == nullptr || ui->window == nullptr || action == nullptr) return -1;
  Window &w = *ui->window;
  auto is = [&](const char *name) { return std::strcmp(action, name) == 0; };
  // Every action but a key pressed where the focus is puts a text control's caret back at its end.
  if (!is("key") || use != nullptr)
    if (auto *caret = dynamic_cast<zovrt::Caret *>(w.backend_state.get())) caret->feq = 0;
  int r = -1;
  if (is("close")) {
    r = zovrt::input::close(w);
  } else if (is("key")) {
    // With a use name the key is pressed in that control: the focus moves there first, as a person
    // clicks into it; a control the window lacks, or one that cannot take the focus, refuses it.
    zovrt::input::Key k;
    if (!zovrt::input::parseKey(arg ? arg : "", &k)) return -1;
    if (!w.open) return -1;
    if (use != nullptr) {
      Control *c = w.byUse(use);
      if (c == nullptr) return -1;
      if (int f = zovrt::input::focus(w, *c); f != 0) return f;
    }
    r = zovrt::pressKey(w, k);
  } else {
    Control *c = w.byUse(use);
    if (c == nullptr) return -1;
    long row = 0;
    if (is("click")) {
      r = zovrt::input::click(w, *c);
    } else if (is("type")) {
      r = zovrt::input::type(w, *c, arg ? arg : "");
    } else if (is("pick")) {
      r = zovrt::parseRow(arg, &row) ? zovrt::input::pick(w, *c, row) : -1;
    } else if (is("dblclick")) {
      r = zovrt::parseRow(arg, &row) ? zovrt::input::doubleClick(w, *c, row) : -1;
    }
  }
  if (r == 0) ++ui->actions;
  return r;
}

}  // extern "C"
