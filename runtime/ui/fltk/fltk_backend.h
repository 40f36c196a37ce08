// The FLTK backend: real windows on X11 for the runtime's window model. Each prepared window that
// is shown gets one Fl_Double_Window with one widget per control, laid out in pixels from dialog
// units measured on the window font; the widgets report the user's actions through the runtime's
// input functions (runtime/window/input.h) and are refreshed from the model when its revisions move.
//
//   show()    build the widgets (first time), set them from the model, map the window, modal
//   changed() refresh the control (or all) from the model
//   wait()    refresh, then Fl::wait() until the user's action has queued an event
//   hide()    unmap;   release()  delete the widgets
//
// Keys: every key goes to the runtime's key rules (runtime/window/input.h) before a widget sees
// it (keys.cpp); a text control's widget gets only the keys the rules leave to it (its editing and
// caret), and a drop-down list opened by the keys shows FLTK's menu of its rows. The close box is
// the system's close command. The button that takes Enter carries a dark frame.
//
// Below the definition's area each window has a status line with the focused control's message.
//
// Look and size: the display is opened with the user's character locale (typed text is UTF-8);
// FLTK_SCHEME chooses the scheme (default gtk+, "none" the classic look); the windows' fonts,
// hence their dialog units, grow with the screen's resolution (Xft.dpi, else the screen's own;
// ZOV_SCALE overrides), pictures are drawn at the same scale.
//
// Focus: the widget of the model's focus control (Window::focus) has the keyboard focus; an OPTION
// shows it on its selected radio (its first radio when none is selected). Before each wait the
// model's focus is given back to its widget when FLTK moved it on its own since (a pressed button
// takes the focus before its press is reported).
//
// Files: fltk.h (the backend's maker and facts, for the chooser, tests and benchmarks), widgets.h
// (the widget classes), window_state.h (one window's widgets and input), keys.h (the keyboard),
// display.h (locale, scheme, scale), fonts.h (fonts, dialog units), xpm.h (pictures). This header
// is internal to runtime/ui/fltk.
#ifndef ZOV_RUNTIME_UI_FLTK_FLTK_BACKEND_H
#define ZOV_RUNTIME_UI_FLTK_FLTK_BACKEND_H

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "runtime/ui/fltk/fonts.h"
#include "runtime/window/backend.h"

namespace zovrt::fltk {

class WindowState;

class FltkBackend : public Backend {
 public:
  const char *name() const override { return "fltk"; }
  void show(Window &w) override;
  void hide(Window &w) override;
  void release(Window &w) override;
  void changed(Window &w, const Control *c) override;
  bool wait(Window &w) override;
  void setCursor(bool wait) override;
  void beep(int sound) override;

  bool waitCursor() const { return wait_cursor_; }
  double scale() const { return scale_; }
  // The dialog units of a font, measured once per face and size.
  DialogUnits dialogUnits(const FlFont &font) {
    auto key = std::make_pair(font.face, font.size);
    auto it = units_.find(key);
    if (it == units_.end()) it = units_.emplace(key, measureDialogUnits(font)).first;
    return it->second;
  }
  void forget(WindowState *state) { live_.erase(std::remove(live_.begin(), live_.end(), state), live_.end()); }
  WindowState *stateOf(const Window *w);

 private:
  bool openDisplay();
  void applyCursor(WindowState &state);

  int display_ = 0;  // 0 not tried, 1 open, -1 cannot be opened
  double scale_ = 1.0;
  bool wait_cursor_ = false;
  std::vector<WindowState *> live_;
  std::map<std::pair<Fl_Font, Fl_Fontsize>, DialogUnits> units_;
};

}  // namespace zovrt::fltk

#endif
