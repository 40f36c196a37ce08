// How the backend's widgets draw, in each FLTK scheme and at the text sizes of 96 and 192 dpi: a
// window of widgets is drawn into an offscreen picture on a private Xvfb and its pixels are read
// back. Check boxes are square and radios round, a drop-down list shows its whole text and arrows
// as large as its height, a text is drawn on what lies behind it (plastic's pattern too), a check
// box moved off a picture keeps its text in place, and a window shows the dialog's grey before its
// first frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/ui/fltk/widgets.h"
#include "tests/gui/xvfb_fixture.h"
// Last: the X11 headers define None and other plain names that gtest uses.
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

namespace {

using namespace zovrt::fltk;

class NoEvents : public WidgetEvents {
 public:
  void focused(size_t) override {}
  void activated(size_t, Fl_Widget *) override {}
  void closeBox() override {}
};

// A window's pixels as drawn.
struct Pixels {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  unsigned long at(int x, int y) const {
    const unsigned char *p = &rgb[(size_t(y) * w + x) * 3];
    return (unsigned long)p[0] << 16 | p[1] << 8 | p[2];
  }
  bool dark(int x, int y) const {
    const unsigned char *p = &rgb[(size_t(y) * w + x) * 3];
    return p[0] + p[1] + p[2] < 3 * 100;
  }
  // The rows [first, last] and columns that hold a dark pixel inside a rectangle; last < first
  // when none does.
  struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int height() const { return bottom < top ? 0 : bottom - top + 1; }
  };
  Box darkIn(int x, int y, int bw, int bh) const {
    Box b;
    for (int j = y; j < y + bh; ++j)
      for (int i = x; i < x + bw; ++i)
        if (dark(i, j)) {
          b.left = std::min(b.left, i);
          b.right = std::max(b.right, i);
          b.top = std::min(b.top, j);
          b.bottom = std::max(b.bottom, j);
        }
    return b;
  }
};

// The window shown on the display (no window manager: it maps at once), drawn once, and read back.
Pixels photograph(DialogWindow &window) {
  window.show();
  window.wait_for_expose();
  window.redraw();
  Fl::flush();
  XSync(fl_display, False);
  Pixels p;
  p.w = window.w();
  p.h = window.h();
  XImage *image = XGetImage(fl_display, fl_xid(&window), 0, 0, p.w, p.h, AllPlanes, ZPixmap);
  if (image != nullptr) {
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        unsigned long pixel = XGetPixel(image, x, y);  // a 24-bit TrueColor display
        p.rgb.push_back((pixel >> 16) & 0xFF);
        p.rgb.push_back((pixel >> 8) & 0xFF);
        p.rgb.push_back(pixel & 0xFF);
      }
    XDestroyImage(image);
  }
  window.hide();
  Fl::flush();
  return p;
}

const char *const kSchemes[] = {"none", "gtk+", "plastic", "gleam"};
const int kTextSizes[] = {11, 21};  // 8 points at 96 and at 192 dpi

class WidgetLook : public zovtest::XvfbTest {
 protected:
  void SetUp() override {
    zovtest::XvfbTest::SetUp();
    if (IsSkipped()) return;
    fl_open_display();
  }
  void TearDown() override { Fl::scheme("gtk+"); }

  // A window of w x h in `scheme` (the scheme chosen before the window is made, as the backend
  // does), its widgets added by `fill`.
  std::unique_ptr<DialogWindow> window(const char *scheme, int w, int h) {
    Fl::scheme(scheme);
    auto win = std::make_unique<DialogWindow>(events_, w, h);
    return win;
  }

  NoEvents events_;
  Ref ref_{&events_, 0};
};

TEST_F(WidgetLook, CheckBoxesAreSquareAndRadiosRound) {
  for (const char *scheme : kSchemes)
    for (int size : kTextSizes) {
      SCOPED_TRACE(std::string(scheme) + " " + std::to_string(size));
      auto empty = window(scheme, 200, 100);
      empty->end();
      auto win = window(scheme, 200, 100);
      auto *check = new CheckBox(&ref_, 10, 10, 150, size + 8);
      auto *radio = new Radio(&ref_, 10, 50, 150, size + 8);
      for (Fl_Button *b : {static_cast<Fl_Button *>(check), static_cast<Fl_Button *>(radio)}) {
        b->label("Text");
        b->labelsize(size);
        b->value(1);
      }
      radio->type(FL_RADIO_BUTTON);
      win->end();
      Pixels background = photograph(*empty), drawn = photograph(*win);
      ToggleBox box = toggleBox(*check), ring = toggleBox(*radio);
      int far = box.size - 1;
      for (auto [dx, dy] : {std::pair{0, 0}, std::pair{far, 0}, std::pair{0, far}, std::pair{far, far}}) {
        // The box's frame reaches its corners; the ring's corners are what lies behind it.
        EXPECT_NE(drawn.at(box.x + dx, box.y + dy), background.at(box.x + dx, box.y + dy)) << dx << "," << dy;
        EXPECT_EQ(drawn.at(ring.x + dx, ring.y + dy), background.at(ring.x + dx, ring.y + dy)) << dx << "," << dy;
      }
      // The tick inside the box, the dot in the ring's middle.
      EXPECT_GT(drawn.darkIn(box.x + 2, box.y + 2, box.size - 4, box.size - 4).height(), box.size / 3);
      EXPECT_TRUE(drawn.dark(ring.x + ring.size / 2, ring.y + ring.size / 2));
    }
}

TEST_F(WidgetLook, DropDownListShowsItsWholeTextAndArrowsInProportion) {
  for (const char *scheme : kSchemes) {
    int arrow_rows[2] = {};
    for (int i = 0; i < 2; ++i) {
      int size = kTextSizes[i];
      SCOPED_TRACE(std::string(scheme) + " " + std::to_string(size));
      int h = size * 18 / 11;  // 12 dialog units of the window font
      auto win = window(scheme, 300, 2 * h + 20);
      auto *list = new DropList(&ref_, 10, 10, 250, h);
      Fl_Menu_Item rows[2] = {};
      rows[0].text = "HHHH";
      list->menu(rows);
      list->value(0);
      list->textsize(size);
      // The same text drawn by a plain box with room to spare: how tall its letters are.
      auto *plain = new Fl_Box(10, 10 + h + 5, 250, h + 5, "HHHH");
      plain->labelsize(size);
      plain->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
      win->end();
      Pixels drawn = photograph(*win);
      int text_w = 250 - h - 12;  // inside the list's frame, left of the arrows
      Pixels::Box letters = drawn.darkIn(16, 13, text_w, h - 6);
      Pixels::Box whole = drawn.darkIn(16, 10 + h + 5, text_w, h + 5);
      EXPECT_GT(whole.height(), size / 2);
      EXPECT_EQ(letters.height(), whole.height()) << "the list cuts its text";
      arrow_rows[i] = drawn.darkIn(10 + 250 - h, 10 + 3, h - 3, h - 6).height();
      EXPECT_GT(arrow_rows[i], 2);
    }
    EXPECT_GE(2 * arrow_rows[1], 3 * arrow_rows[0]) << scheme << ": the arrows grow with the list";
  }
}

// A text on the dialog's background hides what lies under it with that background: with no text,
// its rectangle is exactly what the window shows without it, in every scheme.
TEST_F(WidgetLook, TextsAreDrawnOnTheWindowsBackground) {
  for (const char *scheme : kSchemes) {
    SCOPED_TRACE(scheme);
    auto empty = window(scheme, 200, 100);
    empty->end();
    auto win = window(scheme, 200, 100);
    auto *text = new Label(23, 17, 120, 30, false);
    text->box(FL_FLAT_BOX);
    auto *white = new Label(23, 60, 50, 20, false);
    white->box(FL_FLAT_BOX);
    white->color(FL_WHITE);
    win->end();
    Pixels background = photograph(*empty), drawn = photograph(*win);
    int differ = 0;
    for (int y = 17; y < 47; ++y)
      for (int x = 23; x < 143; ++x) differ += drawn.at(x, y) != background.at(x, y);
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(drawn.at(30, 70), 0xFFFFFFul) << "a text on a white box";
  }
}

// A check box whose box is moved to a picture's right: its text stays while its leading blanks
// leave room, and moves on by the box's move when it has none.
TEST_F(WidgetLook, MovedCheckBoxKeepsItsText) {
  // The first column of the text (right of the box) for a label and a move of the box.
  auto textStart = [&](const char *label, int shift) {
    auto win = window("gtk+", 200, 40);
    auto *check = new CheckBox(&ref_, 10, 10, 150, 20);
    check->label(label);
    check->labelsize(11);
    check->value(1);
    check->shift(shift);
    win->end();
    Pixels drawn = photograph(*win);
    ToggleBox box = toggleBox(*check);
    int right = box.x + shift + box.size;
    EXPECT_GT(drawn.darkIn(box.x + shift + 2, box.y + 2, box.size - 4, box.size - 4).height(), 0)
        << "the tick in the moved box";
    return drawn.darkIn(right + 1, 10, 160 - right, 20).left;
  };
  EXPECT_EQ(textStart("        Fax", 12), textStart("        Fax", 0));
  EXPECT_EQ(textStart("Fax", 12), textStart("Fax", 0) + 12);
}

// The X server paints a new window with the dialog's colour before FLTK has drawn anything in it,
// not black.
TEST_F(WidgetLook, WindowIsTheDialogsGreyBeforeItsFirstFrame) {
  Fl::scheme("gtk+");
  DialogWindow win(events_, 120, 80);
  win.end();
  win.show();  // mapped, and no frame drawn: nothing has called Fl::flush()
  XSync(fl_display, False);
  XImage *image = XGetImage(fl_display, fl_xid(&win), 60, 40, 1, 1, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  EXPECT_EQ(pixel, fl_xpixel(win.color()));
  win.hide();
}

}  // namespace
