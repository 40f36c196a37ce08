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
#include <FL/Fl_Check_Button.H>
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
// The focus box is drawn inside the frame's lines in every scheme.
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

// A check box or a radio, drawn alike in every scheme: a square box with a tick, or a ring with a
// dot, the size of the text, then the text. When the window places a picture where the box would
// be, the box moves to the picture's right (shift, in pixels), so that the tick is not lost in
// the picture; the text stays where it is while its leading blanks leave room for the box.
struct ToggleBox {
  int x, y, size;
};
ToggleBox toggleBox(const Fl_Widget &button);  // before any shift
void drawToggle(const Fl_Button &button, bool round, int shift);

template <class Base, bool Round>
class Toggle : public Focusing<Base> {
 public:
  using Focusing<Base>::Focusing;
  void draw() override {
    drawToggle(*this, Round, shift_);
    if (Fl::focus() == this) this->draw_focus();
  }
  void shift(int pixels) {
    if (pixels != shift_) {
      shift_ = pixels;
      this->redraw();
    }
  }

 private:
  int shift_ = 0;
};

using CheckBox = Toggle<Fl_Check_Button, false>;
using Radio = Toggle<Fl_Round_Button, true>;

// A drop-down list. open() shows its rows below it on the selected row, as the keyboard opens it
// (Alt+Down, F4); it returns the row picked (0-based), or -1 when it closed without a pick. A click
// opens it as FLTK does. Drawn by itself: the text in the whole height inside the frame (a
// scheme's wide frame would cut its top), and the arrows as large as the height.
class DropList : public Focusing<Fl_Choice> {
 public:
  using Focusing<Fl_Choice>::Focusing;
  int open();
  void draw() override;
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

// Fills a rectangle with what lies behind a widget of colour `c`: the dialog's own background (a
// scheme's pattern included, lined up with the window's) when `c` is the window's colour, else `c`.
void fillBehind(const Fl_Widget &widget, int x, int y, int w, int h, Fl_Color c);

// A prompt or static text; a prompt's "&" letter is underlined. A text on a flat box is drawn
// over what lies behind it (fillBehind), so that a caption over a frame's line hides the line
// without showing a block of another shade.
class Label : public Fl_Box {
 public:
  Label(int x, int y, int w, int h, bool mnemonic);
  void draw() override;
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

// The window; the close box is the close command. Its X window has the dialog's colour as
// background, so that what the server shows before the first frame is copied in (and where a
// larger window uncovers) is the dialog's grey, not black.
class DialogWindow : public Fl_Double_Window {
 public:
  DialogWindow(WidgetEvents &events, int w, int h);
  void draw() override;
  void show() override;
  WidgetEvents &events() const { return events_; }

 private:
  WidgetEvents &events_;
};

// Frames drawn by the backend's windows since load.
uint64_t &frameCount();

}  // namespace zovrt::fltk

#endif
