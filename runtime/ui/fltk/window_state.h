// The FLTK side of one prepared window (WindowState: its widgets, kept in step with the window
// model, and what its widgets report turned into the runtime's input. The backend class that owns
// the window states is FltkBackend (fltk_backend.h). Internal to runtime/ui/fltk.
//
//   window_state.cpp  build the widgets, place them in pixels, refresh them and the status line
//   window_input.cpp  the focus, and the user's actions reported by the widgets
//   fltk_backend.cpp  the display, show / hide / wait, the cursor and the beep
#ifndef ZOV_RUNTIME_UI_FLTK_WINDOW_STATE_H
#define ZOV_RUNTIME_UI_FLTK_WINDOW_STATE_H

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Menu_Item.H>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/window/backend.h"
#include "runtime/window/input.h"
#include "runtime/ui/fltk/fonts.h"
#include "runtime/ui/fltk/widgets.h"
#include "runtime/ui/fltk/xpm.h"

namespace zovrt::fltk {

// A text as an FLTK label (CR LF lines, "@" as itself), a model text as an input widget shows it
// and back, and a list row as a menu item.
std::string labelText(const std::string &s);
std::string toWidget(const std::string &s);
std::string toModel(const char *v);
std::string menuLabel(const std::string &row);

// The status line's text and height as last drawn (fltk_backend.cpp keeps them for statusShown
// and statusLineHeight).
void noteStatus(const std::string &text);
void noteStatusHeight(int height);

class FltkBackend;

// The FLTK side of one prepared window.
class WindowState : public Window::BackendState, public WidgetEvents {
 public:
  WindowState(FltkBackend &backend, Window &model);
  ~WindowState() override;

  void build();
  void sync();  // every control whose model moved since it was last drawn
  void holdFocus();  // before waiting: the FLTK focus back on the model's control

  // What the widgets report (widgets.h).
  void focused(size_t index) override;
  void activated(size_t index, Fl_Widget *widget) override;
  void closeBox() override;

  // A key pressed in the window (keys.cpp): the runtime's rules take it, or hand it to the focused
  // text control's widget. Fl's event state holds the key. Returns 1 (the key is used up).
  int keyPressed(const input::Key *key, uint64_t time);

  FltkBackend &backend;
  Window &model;
  FlFont font;
  DialogUnits du;
  double scale = 1.0;
  double picture_scale = 1.0;  // the pictures' (the layout's growth from 96 dpi)
  std::unique_ptr<DialogWindow> window;
  Fl_Box *status = nullptr;  // the status line below the definition's area
  bool syncing = false;
  bool wait_cursor = false;  // the cursor the window shows (a new X window shows the normal one)

 private:
  struct Slot {
    Fl_Widget *widget = nullptr;
    uint64_t revision = 0;          // the control's revision last drawn
    uint64_t queue_generation = 0;  // LIST: the queue's generation last drawn
    std::vector<std::string> labels;
    std::vector<Fl_Menu_Item> menu;
    std::vector<int> columns;
  };

  Fl_Widget *makeWidget(Control &c, Ref *ref);
  void place(Control &c, Slot &slot);
  void syncControl(Control &c, Slot &slot);
  void syncRows(Control &c, Slot &slot);
  void syncStatus();
  void shiftToggle(Control &c, Slot &slot);
  void redrawControl(Fl_Widget *widget);
  int statusHeight() const;
  Fl_Image *picture(const std::string &name);
  Fl_Widget *focusWidget(int feq);
  void applyFocus(Fl_Widget *widget);
  void selectText(const Control *c, Fl_Widget *widget);
  void openDrop(Control &c);

  std::vector<Slot> slots_;
  std::vector<std::unique_ptr<Ref>> refs_;
  std::map<const ModuleIcon *, std::unique_ptr<Picture>> pictures_;
  std::map<const ModuleIcon *, std::unique_ptr<Fl_Image>> scaled_;  // the pictures at the window's scale
  std::string status_text_;
  std::string title_;
  uint64_t window_revision_ = 0;
  int applied_focus_ = -1;               // the model's focus last given to a widget
  Fl_Widget *applied_widget_ = nullptr;  // and the widget that got it
};

}  // namespace zovrt::fltk

#endif
