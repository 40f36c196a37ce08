// The module's icons as FLTK pictures: an icon's bytes are an XPM file (C source text), whose
// quoted strings are exactly the lines Fl_Pixmap takes; FLTK decodes the picture itself.
#ifndef ZOV_RUNTIME_UI_FLTK_XPM_H
#define ZOV_RUNTIME_UI_FLTK_XPM_H

#include <FL/Fl_Pixmap.H>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zovrt::fltk {

// The quoted strings of an XPM text in order (header, colours, rows); empty when the text holds
// none or a string is not closed.
std::vector<std::string> xpmLines(const char *text, size_t size);

// An Fl_Pixmap together with the lines it points into (Fl_Pixmap keeps the pointers).
class Picture {
 public:
  // nullptr when the text is not a picture FLTK can read.
  static std::unique_ptr<Picture> fromXpm(const char *text, size_t size);
  Fl_Pixmap *pixmap() { return pixmap_.get(); }

 private:
  std::vector<std::string> lines_;
  std::vector<const char *> pointers_;
  std::unique_ptr<Fl_Pixmap> pixmap_;
};

}  // namespace zovrt::fltk

#endif
