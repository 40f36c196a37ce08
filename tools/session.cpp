// The set-up shared by the zov command's dialog runs: profile, current printer, script driver.
#include "tools/session.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "runtime/window/backend.h"
#include "runtime/zovrt.h"
#include "tools/native_text.h"
#include "tools/shown.h"
#include "zov/ui.h"

namespace zovtool {

// Turns the session options into the state a dialog call runs under: which profile is in force,
// what the current printer is, and who answers the windows. Session::begin runs the printer step
// first and the window step second, and stops at the first non-empty error string. The printer
// step works through ZOV_PROFILE and the runtime's current printer. The window step installs
// either a script driver or a callback that closes windows nobody could see, and the destructor
// takes that callback out again.
void addSessionOptions(std::vector<Option> &options, SessionOptions &s) {
  options.push_back(
      fileOption("script", "answer the windows with the actions of FILE ('-': standard input)", s.script));
  options.push_back(
      textOption("profile", "FILE", "the profile (installed printers) to use instead of the user's", s.profile));
  options.push_back(textOption("printer", "NAME", "make NAME the current printer before the call", s.printer, 79));
  options.push_back(numberOption("copies", "copies of the current printer before the call", 1, 9999, s.copies));
  options.push_back(textOption("to-file", "FILE", "the current printer prints to FILE", s.to_file, 259));
}

// Outside Windows this only tests that DISPLAY is non-empty; answerer() asks separately whether
// that display can be opened.
bool haveDisplay() {
#if defined(_WIN32)
  return zovrt::displayReachable();  // the desktop the Win32 dialogs are shown on
#else
  const char *d = std::getenv("DISPLAY");
  return d != nullptr && *d != '\0';
#endif
}

const char *noDisplayWhy() {
#if defined(_WIN32)
  return "no desktop to show windows on";
#else
  return "no display (DISPLAY is not set)";
#endif
}

// The printer step goes first, so a bad profile is reported before any script is read.
std::string Session::begin(const SessionOptions &o, bool needs_window) {
  if (std::string e = printer(o); !e.empty()) return e;
  return answerer(o, needs_window);
}

std::string Session::answerer(const SessionOptions &o, bool needs_window) {
  // A script returns before the display checks, so scripted runs work with no display at all.
  if (o.script) {
    if (std::string error = script_.load(*o.script); !error.empty()) return error;
    driver_.emplace(script_);
    return "";
  }
  // Not a Cancel: nobody could see the window.
  std::string why;
  if (!haveDisplay())
    why = std::string(noDisplayWhy()) + ": answer the window with --script FILE, or run it where there is a display";
  else if (!zovrt::displayReachable())
    why = "the display " + shown(std::getenv("DISPLAY")) +
          " cannot be opened: answer the window with --script FILE, or set DISPLAY to a display you can reach";
  if (why.empty()) return "";
  if (needs_window) return why;
  display_why_ = why;
  closer_ = true;
  // The callback gets this as its context, so the Session must stay alive and in place until the
  // destructor removes it.
  zov_ui_drive(&Session::closeUnseen, this);
  return "";
}

// Closes every window it is called for but records only the first, so unseenError() names the
// window that came up first.
void Session::closeUnseen(zov_ui *ui, void *ctx) {
  auto *self = static_cast<Session *>(ctx);
  const char *window = zov_ui_window(ui);
  if (self->unseen_.empty())
    self->unseen_ = "the window " + shown(window ? window : "") + " had to be shown, but " + self->display_why_;
  zov_ui_act(ui, "close", nullptr, nullptr);
}

Session::~Session() {
  if (closer_) zov_ui_drive(nullptr, nullptr);
}

std::string missingProfile(const std::string &profile) {
#if defined(_WIN32)
  return "--profile names an INI file of the Linux build; on Windows the printers are Windows' own (its \"Devices\" section)";
#else
  std::error_code ec;
  // With the error_code overload a failed lookup does not throw; it gives the same message as a
  // missing file or a directory.
  return std::filesystem::is_regular_file(profile, ec) ? "" : "the profile " + shownPath(profile) + " does not exist";
#endif
}

std::string useProfile(const std::string &profile) {
  if (std::string e = missingProfile(profile); !e.empty()) return e;
#if !defined(_WIN32)
  ::setenv("ZOV_PROFILE", profile.c_str(), 1);
#endif
  return "";
}

std::string Session::printer(const SessionOptions &o) {
  namespace fs = std::filesystem;
  if (o.profile) {
    if (std::string e = useProfile(*o.profile); !e.empty()) return e;
    // The current printer is the new profile's default, as it would have been at load.
    zov_printer p{};
    // [windows] device=NAME,driver,port names it; the name is the text before the first comma.
    char device[sizeof p.device + 2] = "";
    zovrt::GetProfileStringA("windows", "device", "", device, sizeof device);
    std::string_view name(device);
    // "Laser,drv,LPT1:" gives "Laser"; with no comma, find returns npos and the whole text is
    // kept.
    name = name.substr(0, name.find(','));
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    // At most size - 1 bytes are copied into the zeroed struct, so the name stays terminated.
    std::memcpy(p.device, name.data(), std::min(name.size(), sizeof p.device - 1));
    p.copies = 1;
    zov_printer_set(&p);
  } else if (const char *named = std::getenv("ZOV_PROFILE"); named && *named) {
    std::error_code ec;
    if (!fs::is_regular_file(named, ec))
      return "the profile " + shownPath(named) + " named by ZOV_PROFILE does not exist";
  }

  // Starts from the current printer, so fields without an option keep their values, including a
  // default just taken from --profile.
  if (o.printer || o.copies || o.to_file) {
    zov_printer p{};
    zov_printer_get(&p);
    if (o.printer) {
      // strncpy adds no terminator when the name fills all size - 1 bytes; the zeroed last byte
      // supplies it.
      std::memset(p.device, 0, sizeof p.device);
      std::strncpy(p.device, native(*o.printer).c_str(), sizeof p.device - 1);
    }
    if (o.copies) p.copies = static_cast<int>(*o.copies);
    if (o.to_file) {
      p.to_file = 1;
      std::memset(p.file, 0, sizeof p.file);
      std::strncpy(p.file, native(*o.to_file).c_str(), sizeof p.file - 1);
    }
    zov_printer_set(&p);
  }
  return "";
}

}  // namespace zovtool
