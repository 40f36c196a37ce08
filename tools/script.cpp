// The script reader and player of the zov command: every line is checked before any window opens,
// then played one line per wait through zov_ui_act.
#include "tools/script.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "runtime/window/input.h"
#include "tools/native_text.h"
#include "tools/shown.h"

namespace zovtool {
namespace {

// "\n" becomes CR LF (the line break of an entry or text), "\\" a backslash; any other backslash
// stays as written, so that "C:\FAX" types as it reads.
std::string unescape(const std::string &s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
      out += "\r\n";
      ++i;
    } else if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Splits off the next blank-separated word of s from pos; pos ends after one following blank.
std::string nextWord(const std::string &s, size_t &pos) {
  while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
  size_t start = pos;
  while (pos < s.size() && s[pos] != ' ' && s[pos] != '\t') ++pos;
  std::string word = s.substr(start, pos - start);
  if (pos < s.size()) ++pos;  // the one separator; a typed text keeps any further blanks
  return word;
}

bool isRow(const std::string &s) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return std::stol(s) >= 1;
}

// Bounds of what is read, so a script from a pipe that never ends (or /dev/zero) stops with an
// error instead of filling memory: a line holds at most kMaxLine bytes, a script kMaxScript.
constexpr size_t kMaxLine = 64 * 1024;
constexpr size_t kMaxScript = 16 * 1024 * 1024;

enum class LineRead { kLine, kEnd, kTooLong };

// The next line of in, without its line feed; the last line may lack one.
LineRead readLine(std::istream &in, std::string &out) {
  out.clear();
  std::streambuf *buf = in.rdbuf();
  for (;;) {
    const int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      return out.empty() ? LineRead::kEnd : LineRead::kLine;
    }
    if (c == '\n') return LineRead::kLine;
    if (out.size() == kMaxLine) return LineRead::kTooLong;
    out.push_back(static_cast<char>(c));
  }
}

}  // namespace

std::string Script::load(const std::string &file) {
  if (file == "-") return parse(std::cin, "standard input");
  std::error_code ec;
  if (std::filesystem::is_directory(filePath(file), ec)) return "cannot read the script " + shownPath(file) + ": it is a folder";
  std::ifstream in(filePath(file), std::ios::binary);
  if (!in) return "cannot read the script " + shownPath(file) + ": " + std::strerror(errno);
  try {
    return parse(in, file);
  } catch (const std::ios_base::failure &e) {  // the file buffer reports a read error by throwing
    return "cannot read the script " + shownPath(file) + ": " + shown(e.what());
  }
}

std::string Script::parse(std::istream &in, const std::string &name) {
  name_ = name;
  lines_.clear();
  next_ = 0;
  error_.clear();
  std::string raw;
  int number = 0;
  size_t total = 0;
  for (;;) {
    const LineRead got = readLine(in, raw);
    if (got == LineRead::kEnd) break;
    ++number;
    if (got == LineRead::kTooLong)
      return "script line " + std::to_string(number) + " is longer than " + std::to_string(kMaxLine) + " bytes";
    total += raw.size() + 1;
    if (total > kMaxScript) return "the script " + shownPath(name) + " is longer than " + std::to_string(kMaxScript) +
                                   " bytes";
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    size_t first = raw.find_first_not_of(" \t");
    if (first == std::string::npos || raw[first] == '#') continue;

    Line line;
    line.number = number;
    line.text = raw.substr(first);
    size_t pos = first;
    line.action = nextWord(raw, pos);
    const std::string where = "script line " + std::to_string(number) + " (" + shown(line.text) + "): ";
    // A NUL would end the text at the automation interface: what is typed or named would not be
    // what the line says.
    if (raw.find('\0') != std::string::npos) return where + "holds a NUL byte";
    auto needUse = [&]() -> std::string {
      size_t at = pos;
      std::string use = nextWord(raw, at);
      if (use.empty() || use[0] != '?') return where + line.action + " needs a control's use name, such as ?OKBUTTON";
      line.use = use;
      pos = at;
      return "";
    };

    if (line.action == "click") {
      if (std::string e = needUse(); !e.empty()) return e;
      size_t at = pos;
      if (!nextWord(raw, at).empty()) return where + "click takes only a use name";
    } else if (line.action == "type") {
      if (std::string e = needUse(); !e.empty()) return e;
      // Typed as the library holds texts (tools/native_text.h).
      const std::string typed = unescape(pos <= raw.size() ? raw.substr(pos) : "");
      if (!toNative(typed, line.arg)) return where + "the text " + notNative(typed);
    } else if (line.action == "pick" || line.action == "dblclick") {
      if (std::string e = needUse(); !e.empty()) return e;
      size_t at = pos;
      line.arg = nextWord(raw, at);
      if (!isRow(line.arg) || !nextWord(raw, at).empty())
        return where + line.action + " needs a row number from 1, such as '" + line.action + " " + shown(line.use) +
               " 2'";
    } else if (line.action == "key") {
      size_t at = pos;
      std::string word = nextWord(raw, at);
      if (!word.empty() && word[0] == '?') {
        line.use = word;
        word = nextWord(raw, at);
      }
      zovrt::input::Key key;
      if (!zovrt::input::parseKey(word, &key) || !nextWord(raw, at).empty())
        return where + "key needs one key's name, such as Enter, Escape, Tab, shift+Tab, Down, PageDown, alt+p or a";
      line.arg = word;
    } else if (line.action == "close") {
      size_t at = pos;
      if (!nextWord(raw, at).empty()) return where + "close takes nothing after it";
    } else if (line.action == "pause") {
      size_t at = pos;
      if (!nextWord(raw, at).empty()) return where + "pause takes nothing after it";
    } else if (line.action == "window") {
      size_t at = pos;
      line.arg = nextWord(raw, at);
      if (line.arg.empty() || !nextWord(raw, at).empty()) return where + "window needs one window name";
    } else {
      return where + "unknown action '" + shown(line.action) + "' (click, type, pick, dblclick, key, close, pause, window)";
    }
    lines_.push_back(std::move(line));
  }
  if (in.bad()) return "cannot read the script " + shownPath(name);
  return "";
}

void Script::drive(zov_ui *ui, void *ctx) { static_cast<Script *>(ctx)->play(ui); }

void Script::play(zov_ui *ui) {
  if (failed()) return;  // no action: the window closes
  const char *window = zov_ui_window(ui);
  const std::string waiting = window ? window : "";
  // Checks and pauses first: they take no wait of their own.
  while (next_ < lines_.size() && (lines_[next_].action == "window" || lines_[next_].action == "pause")) {
    const Line &line = lines_[next_++];
    if (line.action == "pause") {
      zovrt::input::pauseTyping();
      continue;
    }
    if (line.arg != waiting) {
      error_ = "script line " + std::to_string(line.number) + " (" + shown(line.text) + "): the waiting window is " +
               (waiting.empty() ? "unnamed" : shown(waiting));
      zov_ui_act(ui, "close", nullptr, nullptr);
      return;
    }
  }
  if (next_ >= lines_.size()) return;

  const Line &line = lines_[next_++];
  const char *use = line.use.empty() ? nullptr : line.use.c_str();
  const char *arg = line.arg.empty() && line.action != "type" ? nullptr : line.arg.c_str();
  int rc = zov_ui_act(ui, line.action.c_str(), use, arg);
  if (rc == 0) return;

  std::string why;
  if (rc == -2) {
    why = shown(line.use) + " is hidden or disabled";
  } else if (use != nullptr && zov_ui_int(ui, use, "exists") != 1) {
    why = "the window " + waiting + " has no control " + shown(line.use);
  } else if ((line.action == "pick" || line.action == "dblclick") &&
             std::stol(line.arg) > zov_ui_int(ui, use, "rows")) {
    int rows = zov_ui_int(ui, use, "rows");
    why = shown(line.use) +
          (rows < 0 ? " is not a list" : " has " + std::to_string(rows) + (rows == 1 ? " row" : " rows"));
  } else {
    why = "the window " + waiting + " refused it";
  }
  error_ = "script line " + std::to_string(line.number) + " (" + shown(line.text) + "): " + why;
  zov_ui_act(ui, "close", nullptr, nullptr);
}

ScriptDriver::ScriptDriver(Script &script) { zov_ui_drive(&Script::drive, &script); }
ScriptDriver::~ScriptDriver() { zov_ui_drive(nullptr, nullptr); }

}  // namespace zovtool
