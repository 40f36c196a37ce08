// The message box ("MESSAGE"): the exclamation icon, the text in lines (each "|" starts one), and
// OK, which both Enter and Escape press. The window is sized to its text before it opens.
#include <algorithm>
#include <string>
#include <vector>

#include "runtime/window/internal.h"

namespace zovrt {
namespace {

enum : int { kIcon = 1, kText = 2, kOk = 3 };

// Dialog units: a character is about 4 wide on average, a line 8 high.
constexpr int kCharUnits = 4, kLineUnits = 8, kMaxTextUnits = 320, kMinTextUnits = 100;

}  // namespace

int MessageBox(const std::string &text, const std::string &caption, int icon, int buttons) {
  std::vector<std::string> lines = splitMessageText(text);
  std::string joined;
  size_t longest = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) joined += '\n';
    joined += lines[i];
    longest = std::max(longest, lines[i].size());
  }
  PreparedWindow window(prepareOwnWindow("MESSAGE", {}));
  Window *w = window.get();
  if (w == nullptr) return BUTTON_OK;
  w->title = caption;
  Control *t = w->byFeq(kText), *ok = w->byFeq(kOk), *img = w->byFeq(kIcon);
  if (t && ok && img) {
    int width = std::clamp(static_cast<int>(longest) * kCharUnits + kCharUnits, kMinTextUnits, kMaxTextUnits);
    int chars_per_line = width / kCharUnits;
    int rows = 0;  // long lines wrap
    for (const std::string &l : lines) rows += std::max<int>(1, (static_cast<int>(l.size()) + chars_per_line - 1) / chars_per_line);
    int height = std::max(rows * kLineUnits, img->h);
    t->text = joined;
    t->w = width;
    t->h = rows * kLineUnits;
    t->y = std::max(img->y, img->y + (img->h - t->h) / 2);
    w->w = t->x + width + 8;
    ok->y = img->y + height + 10;
    ok->x = (w->w - ok->w) / 2;
    w->h = ok->y + ok->h + 8;
    img->hidden = icon == 0;
  }
  OPENwindow(w);
  if (StartEventLoop() == 0) {
    bool leave = false;
    do {
      leave = ACCEPTED() == kOk;
    } while (EndEventLoop(leave ? -1 : 0) == 0);
  }
  CLOSEwindow(w);
  return BUTTON_OK;
}

}  // namespace zovrt
