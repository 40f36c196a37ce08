// The FLTK widgets of the backend's windows, one class per kind of control: the button that takes
// Enter carries the dark frame, a drop-down list opens when the keyboard rules say so, a list box
// draws its rows through the list's format. The widgets report what the user did with the mouse
// and in a text control through WidgetEvents; they never touch the window model. Which control a
// key goes to and what it does is the runtime's rule (runtime/window/input.h), not a widget's.
#ifndef ZOV_RUNTIME_UI_FLTK_WIDGETS_H
#define ZOV_RUNTIME_UI_FLTK_WIDGETS_H

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Round_Button.H>

#include <cstddef>
#include <string>
#include <vector>

namespace zovrt::fltk {

// What the widgets of one window tell it (WindowState implements it). index: the control's place
// in the window's definition order. Keys are not among them: the backend takes every key before
// a widget sees it (runtime/ui/fltk/keys.cpp) and hands a widget only the keys that are its own.
class WidgetEvents {
 public:
  virtual ~WidgetEvents() = default;
  virtual void focused(size_t index) = 0;                       // the user gave the widget the focus
  virtual void activated(size_t index, Fl_Widget *widget) = 0;  // the widget's callback
  virtual void closeBox() = 0;
};

// What a widget's callback needs: its window and its control.
struct Ref {
  WidgetEvents *events;
  size_t index;
};

void widgetCallback(Fl_Widget *widget, void *data);

// Widgets that tell the window when the user gives them the focus. A change of the focus redraws
// the window's buttons: the one that takes Enter may have changed.
template <class Base>
class Focusing : public Base {
 public:
  Focusing(Ref *ref, int x, int y, int w, int h) : Base(x, y, w, h), ref_(ref) { this->callback(widgetCallback, ref); }
  int handle(int event) override {
    int used = Base::handle(event);
    if ((event == FL_FOCUS || event == FL_UNFOCUS) && this->window() != nullptr) this->window()->redraw();
    if (event == FL_FOCUS && used) ref_->events->focused(ref_->index);
    return used;
  }

 protected:
  Ref *ref_;
};

// A push button. The button that Enter presses carries a darker, thicker frame: the focused
// button, or the window's default button while the focus is on a control that is not a button.
class Button : public Focusing<Fl_Button> {
 public:
  Button(Ref *ref, int x, int y, int w, int h, bool is_default, int mark_width)
      : Focusing<Fl_Button>(ref, x, y, w, h), default_(is_default), mark_width_(mark_width) {}
  void draw() override;
  bool takesEnter() const;

 private:
  bool default_;
  int mark_width_;
};

// A drop-down list. open() shows its rows below it on the selected row, as the keyboard opens it
// (Alt+Down, F4); it returns the row picked (0-based), or -1 when it closed without a pick. A click
// opens it as FLTK does.
class DropList : public Focusing<Fl_Choice> {
 public:
  using Focusing<Fl_Choice>::Focusing;
  int open();
};

// A list box. Rows are drawn through the list's format: the first column's indent, and the line
// of a column with a right border ("|").
class Browser : public Focusing<Fl_Hold_Browser> {
 public:
  using Focusing<Fl_Hold_Browser>::Focusing;
  void format(int indent, std::vector<int> borders) {
    indent_ = indent;
    borders_ = std::move(borders);
  }

 protected:
  void item_draw(void *item, int X, int Y, int W, int H) const override;

 private:
  int indent_ = 0;
  std::vector<int> borders_;  // right edges of the columns that have a border, from the row start
};

// A prompt or static text; a prompt's "&" letter is underlined.
class Label : public Fl_Box {
 public:
  Label(int x, int y, int w, int h, bool mnemonic);
};

// The frame of an option group or group with its caption: the frame's top line runs through the
// middle of the caption, which is drawn on the dialog's background, as desktop group boxes are.
class GroupFrame : public Fl_Box {
 public:
  GroupFrame(int x, int y, int w, int h) : Fl_Box(x, y, w, h) {}
  void draw() override;
};

// An IMAGE: the module's picture (already at the window's scale), or nothing when the module has
// none by that name.
class ImageBox : public Fl_Widget {
 public:
  ImageBox(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}
  void picture(Fl_Image *p);
  void draw() override;

 private:
  Fl_Image *picture_ = nullptr;
};

// A BOX (fill, then outline) or a LINE from one corner of the widget to the other.
class Shape : public Fl_Widget {
 public:
  Shape(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}
  bool line = false;
  bool flip = false;  // a LINE rising to the right
  bool has_outline = false, has_fill = false;
  Fl_Color outline = FL_BLACK, fill = FL_WHITE;
  void draw() override;
};

// The window; the close box is the close command.
class DialogWindow : public Fl_Double_Window {
 public:
  DialogWindow(WidgetEvents &events, int w, int h);
  void draw() override;
  WidgetEvents &events() const { return events_; }

 private:
  WidgetEvents &events_;
};

// Frames drawn by the backend's windows since load.
uint64_t &frameCount();

}  // namespace zovrt::fltk

#endif
