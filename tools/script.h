// Scripts that answer dialogs: one user action per line, played through the automation interface
// (zov_ui_drive), one line each time a window waits for its user.
//
//   click ?OKBUTTON              press a button, flip a check box, choose a radio
//   type ?FAX:RECNAME Ann Lee    replace an entry's or text's contents (rest of the line; "\n" is a
//                                line break, CR LF, and "\\" a backslash)
//   pick ?BROWSE 2               select row 2 of a list
//   dblclick ?BROWSE 2           double-click row 2 of a list
//   key Enter | key Tab | key a  a key on the window (or "key ?CONTROL Down"), named as the
//                                runtime's key rules name them (runtime/window/input.h)
//   close                        the system's close command
//   pause                        no action: the next letter typed starts a new type-ahead
//   window P12$FAXFORM           no action: checks that this window is the one waiting
//   # comment, and blank lines
//
// A line holds at most 64 KiB and a script 16 MiB (a source that never ends is refused, not read
// into memory); a NUL byte in a line is refused. When the script runs out, each further wait
// performs no action, which closes the window. A line that the window refuses (a control it lacks,
// a hidden or disabled control) stops the script: the window is closed, every later wait closes
// its window too, and error() names the line.
#ifndef ZOV_TOOLS_SCRIPT_H
#define ZOV_TOOLS_SCRIPT_H

#include <istream>
#include <string>
#include <vector>

#include "zov/ui.h"

namespace zovtool {

class Script {
 public:
  struct Line {
    int number = 0;      // 1-based line number in the file
    std::string text;    // the line as written, for messages
    std::string action;  // click, type, pick, dblclick, key, close, window
    std::string use;     // use name, or "" for the window
    std::string arg;     // typed text (as the library holds it), row number, key name, window name
  };

  // Reads a script from a file ("-": standard input). Returns "" or a one-line error.
  std::string load(const std::string &file);
  // Reads a script from a stream; name is used in messages.
  std::string parse(std::istream &in, const std::string &name);

  bool failed() const { return !error_.empty(); }
  const std::string &error() const { return error_; }
  size_t remaining() const { return lines_.size() - next_; }
  const std::vector<Line> &lines() const { return lines_; }

 private:
  friend class ScriptDriver;
  static void drive(zov_ui *ui, void *ctx);
  void play(zov_ui *ui);

  std::string name_;
  std::vector<Line> lines_;
  size_t next_ = 0;
  std::string error_;
};

// Installs a script as the automation driver for its lifetime, and restores the default backend.
class ScriptDriver {
 public:
  explicit ScriptDriver(Script &script);
  ~ScriptDriver();
  ScriptDriver(const ScriptDriver &) = delete;
  ScriptDriver &operator=(const ScriptDriver &) = delete;
};

}  // namespace zovtool

#endif
