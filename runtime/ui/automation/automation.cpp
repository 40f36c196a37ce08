// The automation interface (zov/ui.h): a driver installed with zov_ui_drive is called each time a
// window waits for its user. It reads the window through zov_ui_str / zov_ui_int by use name and
// acts through zov_ui_act, each action one person's action (runtime/window/input.h). A call
// that performs no action closes the window as the system's close command does, so that a driver
// can never leave a dialog waiting forever.
#include "runtime/ui/automation/automation.h"

#include <array>
#include <cstdlib>
#include <cstring>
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
  int r = -1;
  if (is("close")) {
    r = zovrt::input::close(w);
  } else if (is("key")) {
    // With a use name the key is pressed in that control: the focus moves there first, as a person
    // clicks into it; a control the window lacks, or one that cannot take the focus, refuses it.
    if (use != nullptr) {
      Control *c = w.byUse(use);
      if (c == nullptr) return -1;
      if (std::string k = arg ? arg : ""; k != "Enter" && k != "Return" && k != "Escape" && k != "Esc") return -1;
      if (int f = zovrt::input::focus(w, *c); f != 0) return f;
    }
    r = zovrt::input::key(w, arg ? arg : "");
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
