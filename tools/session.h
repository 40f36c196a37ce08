// What every dialog run of the zov command sets up before its call: the user's profile, the
// current printer, and the backend that answers the windows (a script, or real windows).
#ifndef ZOV_TOOLS_SESSION_H
#define ZOV_TOOLS_SESSION_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/options.h"
#include "tools/script.h"

namespace zovtool {

struct SessionOptions {
  std::optional<std::string> script;   // FILE, or "-" for standard input
  std::optional<std::string> profile;  // the profile file to use instead of the user's
  std::optional<std::string> printer;  // device name of the current printer before the call
  std::optional<int64_t> copies;
  std::optional<std::string> to_file;  // print to this file
};

// Appends --script, --profile, --printer, --copies and --to-file to a command's option table.
// "" when the profile file given with --profile is there, else the one-line error that says not.
std::string missingProfile(const std::string &profile);
// Makes the profile file given with --profile the process's profile (ZOV_PROFILE); "" when it
// could, else the one-line error of missingProfile.
std::string useProfile(const std::string &profile);
void addSessionOptions(std::vector<Option> &options, SessionOptions &session);

// Holds the set-up for the length of the calls.
class Session {
 public:
  Session() = default;
  Session(const Session &) = delete;
  Session &operator=(const Session &) = delete;

  // Applies the options: begin is printer() and then answerer(). Returns "" or a one-line error.
  std::string begin(const SessionOptions &options, bool needs_window);

  // Reads the script and installs it as the automation driver. Without a script and without a
  // usable display a window cannot be shown: when needs_window is set that is an error; when it is
  // not, a window the call opens anyway is closed at once and unseenError() says so.
  std::string answerer(const SessionOptions &options, bool needs_window);
  // Checks the profile and makes it the user's; sets the current printer from the options.
  std::string printer(const SessionOptions &options);

  // The script's error after a call ("" when none, or when no script is played).
  std::string scriptError() const { return script_.error(); }
  // After a call that needed no window at the start: "" or why a window it did show could not
  // be seen by anyone (no script and no usable display).
  std::string unseenError() const { return unseen_; }

  ~Session();

 private:
  static void closeUnseen(zov_ui *ui, void *ctx);

  Script script_;
  std::optional<ScriptDriver> driver_;
  bool closer_ = false;       // closeUnseen is installed
  std::string display_why_;   // why no display can be used, while closer_ is set
  std::string unseen_;
};

// True when real windows can be shown (DISPLAY set; on Windows, a desktop), and the words that
// say why not.
bool haveDisplay();
const char *noDisplayWhy();

}  // namespace zovtool

#endif
