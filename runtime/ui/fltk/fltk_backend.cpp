// The FLTK backend (see fltk_backend.h): the display opened once with the user's locale, the
// scheme and the scale; each shown window's WindowState (window_state.h) made, shown, waited on
// and released; the cursor and the beep.
#include "runtime/ui/fltk/fltk_backend.h"

#include <FL/Fl.H>
#include <FL/Fl_Tooltip.H>
#include <FL/fl_ask.H>
#include <FL/x.H>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "runtime/ui/fltk/display.h"
#include "runtime/ui/fltk/fltk.h"
#include "runtime/ui/fltk/keys.h"
#include "runtime/ui/fltk/window_state.h"

namespace zovrt::fltk {
namespace {

// The status line's text and height as last drawn, for tests that read them while the window
// waits (another thread), and the windows' scale.
std::mutex g_status_mutex;
std::string g_status_shown;
std::atomic<int> g_status_height{0};
std::atomic<double> g_scale{1.0};

}  // namespace

void noteStatus(const std::string &text) {
  std::lock_guard<std::mutex> lock(g_status_mutex);
  g_status_shown = text;
}

void noteStatusHeight(int height) { g_status_height = height; }

// ---- FltkBackend ----

WindowState *FltkBackend::stateOf(const Window *w) {
  if (w == nullptr || w->backend != this) return nullptr;
  return dynamic_cast<WindowState *>(w->backend_state.get());
}

bool FltkBackend::openDisplay() {
  if (display_ == 0) {
    // Opened here rather than by FLTK, which ends the process when the display cannot be opened.
    Display *d = fltk::openDisplay();
    if (d == nullptr) {
      display_ = -1;
    } else {
      fl_open_display(d);
      Fl::visible_focus(1);
      takeKeys();
      Fl::scheme(schemeName(std::getenv("FLTK_SCHEME")).c_str());
      scale_ = chooseScale(std::getenv("ZOV_SCALE"), xftDpi(d), screenDpi(d));
      g_scale = scale_;
      display_ = 1;
    }
  }
  return display_ == 1;
}

void FltkBackend::applyCursor(WindowState &state) {
  if (!state.window || !state.window->shown() || state.wait_cursor == wait_cursor_) return;
  state.wait_cursor = wait_cursor_;
  state.window->cursor(wait_cursor_ ? FL_CURSOR_WAIT : FL_CURSOR_DEFAULT);
}

void FltkBackend::show(Window &w) {
  if (!openDisplay()) return;
  WindowState *state = stateOf(&w);
  if (state == nullptr) {
    auto fresh = std::make_unique<WindowState>(*this, w);
    state = fresh.get();
    w.backend_state = std::move(fresh);
    state->build();
    live_.push_back(state);
  }
  state->sync();
  // Tips in the window's own font.
  Fl_Tooltip::font(state->font.face);
  Fl_Tooltip::size(state->font.size);
  state->window->show();
  applyCursor(*state);
}

void FltkBackend::hide(Window &w) {
  if (WindowState *state = stateOf(&w); state != nullptr && state->window) {
    state->window->hide();  // FLTK destroys the X window: shown again, it has the normal cursor
    state->wait_cursor = false;
    Fl::flush();
  }
}

void FltkBackend::release(Window &w) {
  w.backend_state.reset();
  noteStatus("");
}

void FltkBackend::changed(Window &w, const Control *) {
  if (WindowState *state = stateOf(&w); state != nullptr && !state->syncing) state->sync();
}

bool FltkBackend::wait(Window &w) {
  WindowState *state = stateOf(&w);
  if (state == nullptr || !state->window) {
    if (display_ == -1) {
      const char *name = std::getenv("DISPLAY");
      std::fprintf(stderr,
                   "zov: window \"%s\" cannot be shown: the display \"%s\" cannot be opened (check DISPLAY, or "
                   "call zov_ui_drive); it is closed as by the close command\n",
                   w.name().c_str(), name ? name : "");
    }
    return false;
  }
  state->sync();
  if (!state->window->shown()) state->window->show();
  state->holdFocus();
  applyCursor(*state);
  pressWaitingKeys(*state);
  while (w.events.empty() && w.open) {
    if (!state->window->shown()) {  // unmapped from outside: as the system's close command
      input::close(w);
      break;
    }
    Fl::wait(1.0);
  }
  return true;
}

void FltkBackend::setCursor(bool wait) {
  wait_cursor_ = wait;
  for (WindowState *state : live_) applyCursor(*state);
  if (display_ == 1) Fl::flush();
}

void FltkBackend::beep(int sound) {
  if (display_ != 1) return;  // no window has been shown: nothing to sound it on
  fl_beep(sound == BEEP_SYSEXCLAMATION ? FL_BEEP_ERROR : FL_BEEP_DEFAULT);
}

uint64_t framesDrawn() { return frameCount(); }

int statusLineHeight() { return g_status_height; }

double windowScale() { return g_scale; }

std::string statusShown() {
  std::lock_guard<std::mutex> lock(g_status_mutex);
  return g_status_shown;
}

}  // namespace zovrt::fltk

namespace zovrt {

std::unique_ptr<Backend> makeFltkBackend() { return std::make_unique<fltk::FltkBackend>(); }

}  // namespace zovrt
