// The FLTK widgets of the backend's windows (see widgets.h): their drawing, and the drop-down list
// that the keyboard opens.
#include "runtime/ui/fltk/widgets.h"

#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cmath>

// The background pixel FLTK gives the next X window it creates (-1 none), read and reset by the
// creation. libfltk exports it; FL/x.H declares it only for FLTK's own sources.
extern FL_EXPORT int fl_background_pixel;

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
  draw_box(value() ? fl_down(box()) : box(), value() ? selection_color() : color());
  draw_label();
  // The dotted focus box just inside the frame's lines. FLTK insets it by the scheme's margin,
  // which is plastic's four pixels: at a dialog button's height it would run through the text.
  if (Fl::focus() == this) {
    int inset = std::min(Fl::box_dx(box()), 2);
    draw_focus(FL_NO_BOX, x() + inset, y() + inset, w() - 2 * inset, h() - 2 * inset);
  }
  if (!takesEnter()) return;
  fl_color(active_r() ? FL_FOREGROUND_COLOR : FL_INACTIVE_COLOR);
  for (int i = 0; i < mark_width_; ++i) fl_rect(x() + i, y() + i, w() - 2 * i, h() - 2 * i);
}

// ---- Check boxes and radios ----

// The box or ring is as large as the text and sits where FLTK puts it.
ToggleBox toggleBox(const Fl_Widget &b) {
  int size = b.labelsize();
  return {b.x() + Fl::box_dx(b.box()) + 2, b.y() + (b.h() - size) / 2, size};
}

void drawToggle(const Fl_Button &b, bool round, int shift) {
  if (b.box() != FL_NO_BOX) fl_draw_box(b.box(), b.x(), b.y(), b.w(), b.h(), b.color());
  const ToggleBox at = toggleBox(b);
  const int size = at.size, gap = at.x - b.x();
  const int bx = at.x + shift, by = at.y;
  int line = std::max(1, int(std::lround(size / 11.0)));  // one pixel at 96 dpi, two at 192
  bool active = b.active_r();
  Fl_Color face = active ? FL_BACKGROUND2_COLOR : b.color();
  Fl_Color edge = active ? FL_DARK3 : fl_inactive(FL_DARK3);
  Fl_Color mark = active ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR);
  if (round) {
    fl_color(face);
    fl_pie(bx, by, size, size, 0, 360);
    fl_color(edge);
    fl_line_style(FL_SOLID, line);
    fl_arc(bx, by, size, size, 0, 360);
    fl_line_style(0);
    if (b.value()) {
      int dot = std::max(3, size / 2);
      if ((size - dot) % 2 != 0) ++dot;  // centred on whole pixels
      fl_color(mark);
      fl_pie(bx + (size - dot) / 2, by + (size - dot) / 2, dot, dot, 0, 360);
    }
  } else {
    fl_color(face);
    fl_rectf(bx, by, size, size);
    fl_color(edge);
    for (int i = 0; i < line; ++i) fl_rect(bx + i, by + i, size - 2 * i, size - 2 * i);
    if (b.value()) {
      auto at = [&](double f) { return int(std::lround(f * size)); };
      fl_color(mark);
      fl_line_style(FL_SOLID | FL_CAP_ROUND | FL_JOIN_ROUND, std::max(2, int(std::lround(size / 6.0))));
      fl_line(bx + at(0.24), by + at(0.50), bx + at(0.42), by + at(0.70), bx + at(0.76), by + at(0.28));
      fl_line_style(0);
    }
  }
  // The text where FLTK puts it; when the box has moved into the text's leading blanks and they
  // leave no room for it, the text moves on by what is missing.
  int tx = b.x() + size + 2 * gap;
  if (shift > 0 && b.label() != nullptr) {
    const char *text = b.label();
    int blanks = 0;
    while (text[blanks] == ' ') ++blanks;
    fl_font(b.labelfont(), b.labelsize());
    int first = tx + int(fl_width(text, blanks));  // where the first letter is drawn
    tx += std::max(0, bx + size + gap - first);
  }
  b.draw_label(tx, b.y(), std::max(0, b.x() + b.w() - tx), b.h(), b.align());
}

// ---- DropList ----

int DropList::open() {
  const Fl_Menu_Item *v = menu() ? menu()->pulldown(x(), y(), w(), h(), mvalue(), this) : nullptr;
  if (v == nullptr || v->submenu()) return -1;
  return int(v - menu());
}

void DropList::draw() {
  // Under a scheme the list is a raised button, else a sunken field, as FLTK draws it.
  bool scheme = Fl::scheme() != nullptr;
  Fl_Boxtype frame = scheme ? FL_UP_BOX : FL_DOWN_BOX;
  draw_box(frame, scheme ? color() : FL_BACKGROUND2_COLOR);
  // The text's room: inside the frame's lines only. A scheme's frame may ask for a wider margin
  // (plastic's four pixels), which leaves a small font's letters no room at the list's height.
  int dx = Fl::box_dx(frame), dy = std::min(Fl::box_dy(frame), 2);
  // The arrows' part at the right, as wide as the list is high, the arrows in proportion.
  int aw = std::max(12, h() - 2 * dy);
  int ax = x() + w() - dx - aw;
  int cx = ax + aw / 2, cy = y() + h() / 2;
  int half = std::max(3, int(std::lround(h() * 3 / 17.0)));  // half an arrow's width, and its height
  int apart = std::max(1, h() / 12);
  bool active = active_r();
  if (scheme) {
    fl_color(fl_darker(color()));
    fl_yxline(ax, y() + dy + 1, y() + h() - dy - 2);
    fl_color(fl_lighter(color()));
    fl_yxline(ax + 1, y() + dy + 1, y() + h() - dy - 2);
    fl_color(active ? labelcolor() : fl_inactive(labelcolor()));
    fl_polygon(cx - half, cy - apart, cx, cy - apart - half, cx + half, cy - apart);
    fl_polygon(cx - half, cy + apart, cx, cy + apart + half, cx + half, cy + apart);
  } else {
    draw_box(FL_UP_BOX, ax, y() + dy, aw, h() - 2 * dy, color());
    fl_color(active ? labelcolor() : fl_inactive(labelcolor()));
    fl_polygon(cx - half, cy - half / 2, cx, cy + half / 2 + 1, cx + half, cy - half / 2);
  }
  int tx = x() + dx, ty = y() + dy, tw = ax - tx, th = h() - 2 * dy;
  if (const Fl_Menu_Item *item = mvalue(); item != nullptr && item->label() != nullptr) {
    fl_push_clip(tx, ty, tw, th);
    fl_font(textfont(), textsize());
    fl_color(active ? textcolor() : fl_inactive(textcolor()));
    fl_draw_shortcut = 2;  // "&&" is one "&", and "&" marks no letter (menuLabel)
    int inset = std::max(3, h() / 6);
    fl_draw(item->label(), tx + inset, ty, std::max(0, tw - 2 * inset), th, FL_ALIGN_LEFT | FL_ALIGN_CLIP);
    fl_draw_shortcut = 0;
    fl_pop_clip();
  }
  if (Fl::focus() == this) draw_focus(box(), tx, ty, tw, th);
}

// ---- Browser ----

void Browser::item_draw(void *item, int X, int Y, int W, int H) const {
  Fl_Hold_Browser::item_draw(item, X + indent_, Y, W - indent_, H);
  fl_color(FL_DARK3);
  for (int at : borders_) fl_yxline(X + at - 1, Y, Y + H - 1);
}

// ---- Label, GroupFrame ----

void fillBehind(const Fl_Widget &widget, int X, int Y, int W, int H, Fl_Color c) {
  fl_push_clip(X, Y, W, H);
  fl_color(c);
  fl_rectf(X, Y, W, H);
  // A scheme's pattern (plastic's) is the window's picture, drawn centred over the whole window
  // as the window draws it: drawn the same way here, clipped, it lines up with the window's own.
  const Fl_Window *window = widget.window();
  if (window != nullptr && c == window->color() && window->image() != nullptr) {
    Fl_Label pattern{};
    pattern.image = const_cast<Fl_Image *>(window->image());
    pattern.type = FL_NORMAL_LABEL;
    pattern.align_ = window->align();
    pattern.draw(0, 0, window->w(), window->h(), window->align());
  }
  fl_pop_clip();
}

Label::Label(int x, int y, int w, int h, bool mnemonic) : Fl_Box(x, y, w, h) {
  if (mnemonic) set_flag(SHORTCUT_LABEL);
  else clear_flag(SHORTCUT_LABEL);
}

void Label::draw() {
  if (box() != FL_FLAT_BOX) {
    Fl_Box::draw();
    return;
  }
  fillBehind(*this, x(), y(), w(), h(), color());
  draw_label();
}

void GroupFrame::draw() {
  if (label() == nullptr || *label() == '\0') return;
  int tw = 0, th = 0;
  measure_label(tw, th);
  int top = y() + th / 2;
  fl_draw_box(FL_ENGRAVED_FRAME, x(), top, w(), std::max(4, h() - th / 2), color());
  int inset = std::max(6, th / 2);
  fillBehind(*this, x() + inset, y(), std::min(tw + 6, w() - 2 * inset), th, color());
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

void DialogWindow::show() {
  // FLTK gives a double-buffered window no background of its own; the X server would show black
  // there until the first frame is copied in. fl_background_pixel is read once, by the creation.
  if (!shown()) fl_background_pixel = int(fl_xpixel(color()));
  Fl_Double_Window::show();
}

void DialogWindow::draw() {
  Fl_Double_Window::draw();
  ++frameCount();
}

}  // namespace zovrt::fltk
