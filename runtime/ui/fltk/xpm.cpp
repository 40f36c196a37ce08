// The module's icons as FLTK pictures (see xpm.h).
#include "runtime/ui/fltk/xpm.h"

#include <cstdio>
#include <string_view>

namespace zovrt::fltk {

std::vector<std::string> xpmLines(const char *text, size_t size) {
  std::vector<std::string> out;
  if (text == nullptr) return out;
  size_t pos = 0;
  while (pos < size) {
    while (pos < size && text[pos] != '"') {
      if (text[pos] == '/' && pos + 1 < size && text[pos + 1] == '*') {  // skip comments
        size_t end = std::string_view(text, size).find("*/", pos + 2);
        if (end == std::string_view::npos) return out;
        pos = end + 2;
        continue;
      }
      ++pos;
    }
    if (pos >= size) break;
    size_t end = pos + 1;
    while (end < size && text[end] != '"' && text[end] != '\n') ++end;
    if (end >= size || text[end] != '"') return {};  // an unclosed string: not a picture
    out.emplace_back(text + pos + 1, end - pos - 1);
    pos = end + 1;
  }
  return out;
}

std::unique_ptr<Picture> Picture::fromXpm(const char *text, size_t size) {
  auto picture = std::make_unique<Picture>();
  picture->lines_ = xpmLines(text, size);
  if (picture->lines_.empty()) return nullptr;
  // The header says how many lines follow; Fl_Pixmap reads exactly that many.
  int w = 0, h = 0, colours = 0, chars = 0;
  if (std::sscanf(picture->lines_[0].c_str(), "%d %d %d %d", &w, &h, &colours, &chars) != 4) return nullptr;
  // FLTK reads pictures of one or two characters a pixel.
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || colours <= 0 || chars < 1 || chars > 2 ||
      picture->lines_.size() < size_t(1 + colours + h))
    return nullptr;
  for (int c = 1; c <= colours; ++c)
    if (picture->lines_[c].size() < size_t(chars)) return nullptr;
  for (int y = 0; y < h; ++y)
    if (picture->lines_[1 + colours + y].size() < size_t(w) * size_t(chars)) return nullptr;
  for (const std::string &line : picture->lines_) picture->pointers_.push_back(line.c_str());
  picture->pixmap_ = std::make_unique<Fl_Pixmap>(picture->pointers_.data());
  if (picture->pixmap_->w() != w || picture->pixmap_->h() != h) return nullptr;
  return picture;
}

}  // namespace zovrt::fltk
