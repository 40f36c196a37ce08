// Fonts and dialog units of the FLTK backend (see fonts.h).
#include "runtime/ui/fltk/fonts.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <algorithm>
#include <cctype>
#include <string>

namespace zovrt::fltk {
namespace {

constexpr double kDotsPerInch = 96.0;
constexpr double kPointsPerInch = 72.0;

// Whether the typeface name holds word (lower case), letter case ignored.
bool contains(const std::string &face, const std::string &word) {
  std::string lower(face);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return lower.find(word) != std::string::npos;
}

// The sans serif face of the windows ("MS Sans Serif", "Arial" ...) is Helvetica as fontconfig
// finds it (Nimbus Sans, Liberation Sans ...): its widths are close to the system font's, so that
// texts fit the places the windows give them. FLTK's own sans face is often a much wider one.
constexpr Fl_Font kSans = FL_FREE_FONT;  // and kSans + FL_BOLD

Fl_Font sansFace() {
  static const bool registered = [] {
    Fl::set_font(kSans, " Helvetica");
    Fl::set_font(kSans + FL_BOLD, "BHelvetica");
    return true;
  }();
  (void)registered;
  return kSans;
}

}  // namespace

FlFont mapFont(const Font &font, double scale) {
  FlFont out;
  const std::string &face = font.face;
  if (contains(face, "courier") || contains(face, "fixed") || contains(face, "terminal") || contains(face, "mono"))
    out.face = FL_COURIER;
  else if ((contains(face, "times") || contains(face, "serif")) && !contains(face, "sans"))
    out.face = FL_TIMES;
  else
    out.face = sansFace();
  if (font.weight >= 700) out.face += FL_BOLD;
  int points = font.size > 0 ? font.size : 8;
  out.size = static_cast<Fl_Fontsize>(std::lround(points * kDotsPerInch * scale / kPointsPerInch));
  if (font.color) out.color = fl_rgb_color(font.color->r, font.color->g, font.color->b);
  return out;
}

DialogUnits measureDialogUnits(const FlFont &font) {
  fl_font(font.face, font.size);
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  double average = fl_width(kLetters) / 52.0;
  double height = fl_height();
  DialogUnits du;
  if (average > 0) du.x = average / 4.0;
  if (height > 0) du.y = height / 8.0;
  return du;
}

}  // namespace zovrt::fltk
