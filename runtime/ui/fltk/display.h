// Opening the X display as a desktop program does: the user's character locale for the input
// method (typed text arrives as UTF-8), the look (FLTK_SCHEME, else the backend's own choice), and
// the scale of every window from the screen's resolution (Xft.dpi as desktops set it, else the
// screen's own), which ZOV_SCALE overrides.
#ifndef ZOV_RUNTIME_UI_FLTK_DISPLAY_H
#define ZOV_RUNTIME_UI_FLTK_DISPLAY_H

#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace zovrt::fltk {

// The scheme used when FLTK_SCHEME is not set. "none" (FLTK_SCHEME=none) is the classic look.
inline constexpr const char *kDefaultScheme = "gtk+";

// Opens the display named by DISPLAY for FLTK, with the user's LC_CTYPE and input method
// modifiers in place first; nullptr when it cannot be opened (FLTK itself would end the process).
Display *openDisplay();

// The scheme to use: FLTK_SCHEME when set and not empty, else kDefaultScheme.
std::string schemeName(const char *env);

// The scale of the windows: ZOV_SCALE when it holds a number from 0.5 to 8, else dpi / 96 with
// the dpi from Xft.dpi (xft_dpi) or else the screen, rounded to a quarter and at least 1.
double chooseScale(const char *zov_scale, std::optional<double> xft_dpi, double screen_dpi);

// The display's Xft.dpi resource, when it has one, and the screen's resolution in dots per inch.
std::optional<double> xftDpi(Display *d);
double screenDpi(Display *d);

}  // namespace zovrt::fltk

#endif
