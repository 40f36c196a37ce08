// The FLTK widgets of the backend's windows (see widgets.h): their drawing, and the drop-down list
// that the keyboard opens.
#include "runtime/ui/fltk/widgets.h"

#include <FL/fl_draw.H>

#include <algorithm>

namespace zovrt::fltk {
namespace {

void windowCallback(Fl_Widget *, void *data) { static_cast<WidgetEvents *>(data)->closeBox(); }

}  // namespace

uint64_t &frameCount() {
  static uint64_t frames = 0;
  return frames;
}

void widgetCallback(Fl_Widget *widget, void *data) {
  Ref *ref = static_cast<Ref *>(data);
  ref->events->activated(ref->index, widget);
}

// ---- Button ----

bool Button::takesEnter() const {
  if (auto *focused = dynamic_cast<Button *>(Fl::focus()); focused != nullptr && focused->window() == window())
    return focused == this && focused->active_r();
  return default_;
}

void Button::draw() {
  Fl_Button::draw();
  if (!takesEnter()) return;
  fl_color(active_r() ? FL_FOREGROUND_COLOR : FL_INACTIVE_COLOR);
  for (int i = 0; i < mark_width_; ++i) fl_rect(x() + i, y() + i, w() - 2 * i, h() - 2 * i);
}

// ---- DropList ----

int DropList::open() {
  const Fl_Menu_Item *v = menu() ? menu()->pulldown(x(), y(), w(), h(), mvalue(), this) : nullptr;
  if (v == nullptr || v->submenu()) return -1;
  return int(v - menu());
}

// ---- Browser ----

void Browser::item_draw(void *item, int X, int Y, int W, int H) const {
  Fl_Hold_Browser::item_draw(item, X + indent_, Y, W - indent_, H);
  fl_color(FL_DARK3);
  for (int at : borders_) fl_yxline(X + at - 1, Y, Y + H - 1);
}

// ---- Label, GroupFrame ----

Label::Label(int x, int y, int w, int h, bool mnemonic) : Fl_Box(x, y, w, h) {
  if (mnemonic) set_flag(SHORTCUT_LABEL);
  else clear_flag(SHORTCUT_LABEL);
}

void GroupFrame::draw() {
  if (label() == nullptr || *label() == '\0') return;
  int tw = 0, th = 0;
  measure_label(tw, th);
  int top = y() + th / 2;
  fl_draw_box(FL_ENGRAVED_FRAME, x(), top, w(), std::max(4, h() - th / 2), color());
  int inset = std::max(6, th / 2);
  fl_color(color());
  fl_rectf(x() + inset, y(), std::min(tw + 6, w() - 2 * inset), th);
  draw_label(x() + inset, y(), std::min(tw + 6, w() - 2 * inset), th, FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
}

// ---- ImageBox, Shape ----

void ImageBox::picture(Fl_Image *p) {
  if (p != picture_) {
    picture_ = p;
    redraw();
  }
}

void ImageBox::draw() {
  if (picture_ != nullptr) picture_->draw(x(), y(), std::min(w(), picture_->w()), std::min(h(), picture_->h()));
}

void Shape::draw() {
  if (line) {
    if (has_outline) {
      fl_color(outline);
      if (flip) fl_line(x(), y() + h() - 1, x() + w() - 1, y());
      else fl_line(x(), y(), x() + w() - 1, y() + h() - 1);
      return;
    }
    // An etched line, as a dialog separator is drawn.
    bool vertical = w() <= 2;
    fl_color(FL_DARK3);
    if (vertical) fl_yxline(x(), y(), y() + h() - 1);
    else fl_xyline(x(), y(), x() + w() - 1);
    fl_color(FL_LIGHT3);
    if (vertical) fl_yxline(x() + 1, y(), y() + h() - 1);
    else fl_xyline(x(), y() + 1, x() + w() - 1);
    return;
  }
  if (has_fill) {
    fl_color(fill);
    fl_rectf(x(), y(), w(), h());
  }
  fl_color(has_outline ? outline : FL_BLACK);
  fl_rect(x(), y(), w(), h());
}

// ---- DialogWindow ----

DialogWindow::DialogWindow(WidgetEvents &events, int w, int h) : Fl_Double_Window(w, h), events_(events) {
  callback(windowCallback, &events_);
}

void DialogWindow::draw() {
  Fl_Double_Window::draw();
  ++frameCount();
}

}  // namespace zovrt::fltk
