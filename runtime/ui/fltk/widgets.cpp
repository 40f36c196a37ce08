// The FLTK widgets of the backend's windows (see widgets.h): drawing and the keys each kind of
// control takes for itself before FLTK's own focus navigation sees them.
#include "runtime/ui/fltk/widgets.h"

#include <FL/fl_draw.H>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace zovrt::fltk {
namespace {

bool plainKey() { return (Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META)) == 0; }

void windowCallback(Fl_Widget *, void *data) {
  auto *events = static_cast<WidgetEvents *>(data);
  if ((Fl::event() == FL_SHORTCUT || Fl::event() == FL_KEYBOARD) && Fl::event_key() == FL_Escape)
    events->escapeKey();
  else
    events->closeBox();
}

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

// ---- Radio ----

int Radio::handle(int event) {
  if (event == FL_KEYBOARD && plainKey()) {
    int key = Fl::event_key();
    int step = key == FL_Up || key == FL_Left ? -1 : key == FL_Down || key == FL_Right ? 1 : 0;
    if (step != 0) {
      ref_->events->stepRadio(ref_->index, step);
      return 1;
    }
  }
  return Focusing<Fl_Round_Button>::handle(event);
}

// ---- DropList ----

void DropList::open() {
  const Fl_Menu_Item *v = menu() ? menu()->pulldown(x(), y(), w(), h(), mvalue(), this) : nullptr;
  if (v == nullptr || v->submenu()) return;
  if (v != mvalue()) redraw();
  picked(v);  // the callback reports the pick
}

int DropList::handle(int event) {
  if (event == FL_KEYBOARD) {
    int key = Fl::event_key();
    bool alt = (Fl::event_state() & FL_ALT) != 0;
    bool vertical = key == FL_Down || key == FL_Up;
    if ((alt && vertical) || (key == FL_F + 4 && plainKey())) {
      open();
      return 1;
    }
    if (vertical && plainKey()) {
      int rows = size() - 1;  // the menu's terminator is counted too
      int now = value();
      int next = now < 0 ? (key == FL_Down ? 0 : rows - 1) : now + (key == FL_Down ? 1 : -1);
      if (rows > 0 && next >= 0 && next < rows && next != now) ref_->events->selectRow(ref_->index, next + 1);
      return 1;
    }
  }
  return Focusing<Fl_Choice>::handle(event);
}

// ---- Browser ----

// The first letter of a row as shown (the row's "@." format prefix and leading blanks skipped).
static int rowLetter(const char *text) {
  if (text == nullptr) return 0;
  if (text[0] == '@' && text[1] == '.') text += 2;
  while (*text == ' ') ++text;
  return std::tolower(static_cast<unsigned char>(*text));
}

long Browser::keyTarget(int key, const char *typed) const {
  long rows = size(), now = value();
  if (rows == 0) return 0;
  long page = 0;
  for (long r = 1; r <= rows; ++r)
    if (const_cast<Browser *>(this)->displayed(int(r))) ++page;
  page = std::max(1L, page - 1);
  switch (key) {
    case FL_Up: return now <= 1 ? 1 : now - 1;
    case FL_Down: return now < 1 ? 1 : std::min(rows, now + 1);
    case FL_Home: return 1;
    case FL_End: return rows;
    case FL_Page_Up: return std::max(1L, now - page);
    case FL_Page_Down: return std::min(rows, std::max(1L, now) + page);
    default: break;
  }
  if (typed == nullptr || typed[0] == '\0' || typed[1] != '\0' || !std::isalnum(static_cast<unsigned char>(typed[0])))
    return 0;
  int letter = std::tolower(static_cast<unsigned char>(typed[0]));
  for (long i = 1; i <= rows; ++i) {
    long r = (std::max(0L, now) + i - 1) % rows + 1;  // the rows after the selected one, then from the top
    if (rowLetter(text(int(r))) == letter) return r;
  }
  return 0;
}

int Browser::handle(int event) {
  if (event == FL_KEYBOARD) {
    int key = Fl::event_key();
    if (key == FL_Enter || key == FL_KP_Enter) return 0;
    if ((Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)) == 0) {
      long target = keyTarget(key, Fl::event_text());
      if (target > 0) {
        if (target != value()) ref_->events->selectRow(ref_->index, target);
        return 1;
      }
      if (key == FL_Up || key == FL_Down) return 1;  // at an end: the selection stays
    }
  }
  return Focusing<Fl_Hold_Browser>::handle(event);
}

void Browser::item_draw(void *item, int X, int Y, int W, int H) const {
  Fl_Hold_Browser::item_draw(item, X + indent_, Y, W - indent_, H);
  fl_color(FL_DARK3);
  for (int at : borders_) fl_yxline(X + at - 1, Y, Y + H - 1);
}

// ---- Label, GroupFrame ----

Label::Label(Ref *ref, int x, int y, int w, int h, bool mnemonic) : Fl_Box(x, y, w, h), ref_(ref), mnemonic_(mnemonic) {
  if (mnemonic) set_flag(SHORTCUT_LABEL);
  else clear_flag(SHORTCUT_LABEL);
}

int Label::handle(int event) {
  if (event == FL_SHORTCUT && mnemonic_ && Fl_Widget::test_shortcut(label(), true)) {
    ref_->events->focusAfter(ref_->index);
    return 1;
  }
  return Fl_Box::handle(event);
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

int DialogWindow::handle(int event) {
  if (event == FL_SHORTCUT) {
    int key = Fl::event_key();
    if (key == FL_Enter || key == FL_KP_Enter) {
      events_.enterKey();
      return 1;
    }
    if (key == FL_Escape) {
      events_.escapeKey();
      return 1;
    }
  }
  return Fl_Double_Window::handle(event);
}

void DialogWindow::draw() {
  Fl_Double_Window::draw();
  ++frameCount();
}

}  // namespace zovrt::fltk
