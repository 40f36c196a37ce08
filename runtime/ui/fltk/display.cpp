// Opening the display, the scheme and the scale of the FLTK backend (see display.h).
#include "runtime/ui/fltk/display.h"

#include <X11/Xresource.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>

namespace zovrt::fltk {

Display *openDisplay() {
  // As FLTK's own display opening does: only the character type follows the user's locale, so
  // that the host's numbers and messages stay as they were.
  std::setlocale(LC_CTYPE, "");
  XSetLocaleModifiers("");
  return XOpenDisplay(nullptr);
}

std::string schemeName(const char *env) { return env != nullptr && *env != '\0' ? env : kDefaultScheme; }

double chooseScale(const char *zov_scale, std::optional<double> xft_dpi, double screen_dpi) {
  if (zov_scale != nullptr && *zov_scale != '\0') {
    char *end = nullptr;
    double v = std::strtod(zov_scale, &end);
    if (end != zov_scale && *end == '\0' && v >= 0.5 && v <= 8) return v;
  }
  double dpi = xft_dpi && *xft_dpi > 0 ? *xft_dpi : screen_dpi;
  if (!(dpi > 0)) return 1.0;
  double scale = std::round(dpi / 96.0 * 4) / 4;  // 100 dpi is 1, 144 is 1.5, 192 is 2
  return std::max(1.0, std::min(scale, 8.0));
}

std::optional<double> xftDpi(Display *d) {
  const char *resources = XResourceManagerString(d);
  if (resources == nullptr) return std::nullopt;
  XrmInitialize();
  XrmDatabase db = XrmGetStringDatabase(resources);
  if (db == nullptr) return std::nullopt;
  std::optional<double> dpi;
  char *type = nullptr;
  XrmValue value;
  if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
    char *end = nullptr;
    double v = std::strtod(value.addr, &end);
    if (end != value.addr && v > 0) dpi = v;
  }
  XrmDestroyDatabase(db);
  return dpi;
}

double screenDpi(Display *d) {
  int s = DefaultScreen(d);
  int mm = DisplayHeightMM(d, s);
  return mm > 0 ? DisplayHeight(d, s) * 25.4 / mm : 96.0;
}

}  // namespace zovrt::fltk
