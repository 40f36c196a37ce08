// Fonts and dialog units of the FLTK backend: a window definition's font ("MS Sans Serif" 8) as an
// FLTK font and pixel size, and the dialog units measured from that font's real metrics (x: a
// quarter of the average character width, y: an eighth of the character height), so that a layout
// keeps its proportions whatever typeface the display offers.
#ifndef ZOV_RUNTIME_UI_FLTK_FONTS_H
#define ZOV_RUNTIME_UI_FLTK_FONTS_H

#include <FL/Enumerations.H>

#include <cmath>

#include "runtime/window/model.h"

namespace zovrt::fltk {

// A resolved font as FLTK draws it.
struct FlFont {
  Fl_Font face = FL_HELVETICA;  // bold variants included (FL_HELVETICA_BOLD ...)
  Fl_Fontsize size = 11;        // pixels
  Fl_Color color = FL_FOREGROUND_COLOR;
};

// The FLTK face for a typeface name (sans serif, serif and fixed faces by their usual names; any
// other name gets the sans serif face), bold from weight 700 up, points to pixels at 96 dpi times
// the windows' scale (2 at 192 dpi).
FlFont mapFont(const Font &font, double scale = 1.0);

// Dialog units of one font, in pixels per unit.
struct DialogUnits {
  double x = 1.5;  // a quarter of the average character width
  double y = 1.625;  // an eighth of the character height

  // Positions and sizes are converted edge by edge so that neighbouring controls meet exactly.
  int px(int du) const { return static_cast<int>(std::lround(du * x)); }
  int py(int du) const { return static_cast<int>(std::lround(du * y)); }
  int pw(int du_x, int du_w) const { return px(du_x + du_w) - px(du_x); }
  int ph(int du_y, int du_h) const { return py(du_y + du_h) - py(du_y); }
};

// Measures the font on the open display (the average of the 52 letters' widths, and the line
// height). The display must be open.
DialogUnits measureDialogUnits(const FlFont &font);

}  // namespace zovrt::fltk

#endif
