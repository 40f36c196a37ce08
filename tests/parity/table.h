// The parity table (tests/parity/rows.json) as its runners read it: one table of key scripts over
// the product's six dialogs and the runtime's two windows, played on every backend (the Linux
// suite: headless and in FLTK windows, tests/parity/parity_test.cpp; the Windows build's: in Win32
// dialogs under Wine, tests/win32_gui/parity_test.cpp). Header-only: GoogleTest, nlohmann JSON and
// the standard library; ZOV_SOURCE_DIR names the source tree.
//
// A row's steps, in the table's own words:
//   "window NAME"   the window NAME waits now (the first step of every row). The script checks it;
//                   a real runner waits until it is on the screen (and until the windows opened
//                   over it are gone) and gives it the keyboard
//   "pause"         the person stops typing for longer than the type-ahead interval
//   "type TEXT"     TEXT typed, one character after another, where the focus is
//   "click ?USE"    a click in the middle of the control (a click into a text puts the caret
//                   where it falls: only into one whose text ends before its middle)
//   anything else   one key, by the name the scripts use ("Tab", "shift+Tab", "alt+p", "Down")
// A row's command may name "{folder}" (a folder with the sample cover sheets) and "{system}" (a
// system data file whose Purge All mark is set); with "lock": true another workstation holds the
// cover sheet file's write lock during the run. "windows" maps a window's name to its title.
#ifndef ZOV_TESTS_PARITY_TABLE_H
#define ZOV_TESTS_PARITY_TABLE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zovtest::parity {

namespace fs = std::filesystem;
using nlohmann::json;

inline json readJson(const fs::path &file) {
  std::ifstream in(file);
  return json::parse(in, nullptr, false);
}

inline const json &table() {
  static const json t = readJson(fs::path(ZOV_SOURCE_DIR) / "tests/parity/rows.json");
  return t;
}

struct Row {
  std::string name;
  std::vector<std::string> command, steps;
  json answer;
  bool lock = false;
};
inline void PrintTo(const Row &row, std::ostream *os) { *os << row.name; }

inline std::vector<Row> rows() {
  std::vector<Row> out;
  if (!table().is_object()) return out;
  for (const json &r : table().value("rows", json::array())) {
    Row row;
    row.name = r.value("name", "");
    row.command = r.value("command", std::vector<std::string>{});
    row.steps = r.value("steps", std::vector<std::string>{});
    row.answer = r.value("answer", json());
    row.lock = r.value("lock", false);
    out.push_back(row);
  }
  return out;
}

// The title of window NAME on the screen.
inline std::string title(const std::string &window) {
  return table().is_object() ? table().value("windows", json::object()).value(window, window) : window;
}

inline bool startsWith(const std::string &s, const std::string &prefix) { return s.rfind(prefix, 0) == 0; }

// The steps as a script of the zov command (the automation backend's keys and clicks).
inline std::string script(const Row &row) {
  std::string out;
  for (const std::string &step : row.steps) {
    if (startsWith(step, "type ")) {
      for (char ch : step.substr(5)) out += ch == ' ' ? "key Space\n" : std::string("key ") + ch + "\n";
    } else if (startsWith(step, "window ") || startsWith(step, "click ") || step == "pause") {
      out += step + "\n";
    } else {
      out += "key " + step + "\n";
    }
  }
  return out;
}

// A key name of the scripts as xdotool names the X key ("" for none).
inline std::string xKey(const std::string &name) {
  std::string mods, base = name;
  for (size_t plus; (plus = base.find('+')) != std::string::npos && plus > 0 && plus + 1 < base.size();) {
    std::string m = base.substr(0, plus);
    for (char &c : m) c = char(std::tolower(static_cast<unsigned char>(c)));
    mods += m + "+";
    base = base.substr(plus + 1);
  }
  static const std::pair<const char *, const char *> named[] = {
      {"Tab", "Tab"},       {"Up", "Up"},           {"Down", "Down"},     {"Left", "Left"},
      {"Right", "Right"},   {"Home", "Home"},       {"End", "End"},       {"PageUp", "Prior"},
      {"PageDown", "Next"}, {"Space", "space"},     {"F4", "F4"},         {"Enter", "Return"},
      {"Escape", "Escape"}, {"BackSpace", "BackSpace"}, {"Delete", "Delete"},
  };
  for (auto [script_name, x_name] : named)
    if (base == script_name) return mods + x_name;
  if (base.size() == 1 && std::isalnum(static_cast<unsigned char>(base[0]))) return mods + base;
  return "";
}

// The definition of a window and of one of its controls ("at" in dialog units) and the control's
// place in the window's definition, from the window resources of the product and of the runtime.
inline bool controlAt(const std::string &window, const std::string &use, json *win, json *control,
                      size_t *index = nullptr) {
  for (const char *file : {"resources/windows.json", "runtime/printer/printerdialog.json", "runtime/window/message.json"})
    for (const json &w : readJson(fs::path(ZOV_SOURCE_DIR) / file).value("windows", json::array()))
      if (w.value("name", "") == window) {
        const json &controls = w["controls"];
        for (size_t i = 0; i < controls.size(); ++i)
          if (controls[i].value("use", "") == use) {
            *win = w;
            *control = controls[i];
            if (index != nullptr) *index = i;
            return true;
          }
      }
  return false;
}

// The person's side of a row, as a real runner plays it: each step goes to the hook of its kind;
// the keys between other steps are collected and pressed together (one xdotool run, with its own
// pauses between them, not a program start each).
class Player {
 public:
  virtual ~Player() = default;

  void play(const std::vector<std::string> &steps) {
    for (const std::string &step : steps) {
      if (startsWith(step, "window ")) {
        flush();
        toWindow(step.substr(7));
      } else if (step == "pause") {
        flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(1600));  // past the interval of 1 s
      } else if (startsWith(step, "type ")) {
        flush();
        type(step.substr(5));
      } else if (startsWith(step, "click ")) {
        flush();
        click(step.substr(6));
      } else {
        std::string key = xKey(step);
        if (key.empty()) ADD_FAILURE() << "no X key for the step '" << step << "'";
        else keys_.push_back(key);
      }
    }
    flush();
  }

 protected:
  // "window NAME": the window titled `title` waits now (once the windows opened over it are
  // gone); the hook finds it and gives it the keyboard.
  virtual void window(const std::string &name, const std::string &title) = 0;
  virtual bool onScreen(const std::string &title) = 0;   // a window so titled is shown
  virtual void type(const std::string &text) = 0;        // "type TEXT"
  virtual void click(const std::string &use) = 0;        // "click ?USE"
  virtual void keys(const std::vector<std::string> &x_keys) = 0;  // keys by their X names

 private:
  void toWindow(const std::string &name) {
    const std::string shown = title(name);
    auto at = std::find(open_.begin(), open_.end(), shown);
    if (at != open_.end()) {
      // Back to a window that was waiting before: the windows opened over it close first.
      for (auto over = at + 1; over != open_.end(); ++over)
        for (int i = 0; i < 400 && onScreen(*over); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      open_.erase(at + 1, open_.end());
    } else {
      open_.push_back(shown);
    }
    window(name, shown);
  }
  void flush() {
    if (!keys_.empty()) keys(keys_);
    keys_.clear();
  }
  std::vector<std::string> keys_, open_;  // the titles of the windows open, innermost last
};

}  // namespace zovtest::parity

#endif
