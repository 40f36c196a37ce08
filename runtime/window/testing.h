// What the runtime's unit tests share: a small module with one window of every control type,
// registered through __sysinit as a product registers its own, and a scripted automation driver.
#ifndef ZOV_RUNTIME_WINDOW_TESTING_H
#define ZOV_RUNTIME_WINDOW_TESTING_H

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/common/text.h"
#include "runtime/window/runtime.h"
#include "zov/ui.h"

namespace zovrt::testing {

inline constexpr const char *kTestModule = "test$window";

// Field equates of "T$ALL".
enum : int {
  kPrompt = 1, kName = 2, kFlag = 3, kChoice = 4, kRadio1 = 5, kRadio2 = 6, kRows = 7, kDrop = 8,
  kMemo = 9, kGroup = 10, kInGroup = 11, kOk = 12, kCancel = 13, kPicture = 14,
};

inline const char kTestResource[] = R"json({
  "windows": [
    {
      "name": "T$ALL", "title": "All Controls", "at": ["default", "default", 200, 150],
      "font": {"face": "MS Sans Serif", "size": 8},
      "controls": [
        {"feq": 1, "type": "PROMPT", "use": "?NAMEPROMPT", "at": [4, 4, "default", "default"], "text": "&Name:"},
        {"feq": 2, "type": "ENTRY", "use": "?NAME", "at": [40, 4, 60, 10], "picture": "@S10", "msg": "Your name", "tip": "  Name  "},
        {"feq": 3, "type": "CHECK", "use": "?FLAG", "at": [4, 18, "default", "default"], "text": " &Flag "},
        {"feq": 4, "type": "OPTION", "use": "?CHOICE", "at": [4, 30, 60, 30]},
        {"feq": 5, "type": "RADIO", "use": "?CHOICE:RADIO1", "at": [8, 36, 40, 10], "text": " One ", "parent": 4},
        {"feq": 6, "type": "RADIO", "use": "?CHOICE:RADIO2", "at": [8, 46, 40, 10], "text": " Two ", "parent": 4},
        {"feq": 7, "type": "LIST", "use": "?ROWS", "at": [70, 30, 80, 40], "format": "80L(2)@s20@"},
        {"feq": 8, "type": "LIST", "use": "?DROP", "at": [70, 74, 80, 10], "format": "80L(1)@s5@", "drop": true},
        {"feq": 9, "type": "TEXT", "use": "?MEMO", "at": [4, 90, 100, 30]},
        {"feq": 10, "type": "GROUP", "use": "?GRP"},
        {"feq": 11, "type": "BUTTON", "use": "?INGROUP", "at": [110, 90, 40, 14], "text": "In", "parent": 10},
        {"feq": 12, "type": "BUTTON", "use": "?OK", "at": [110, 130, 40, 14], "text": "OK", "default": true},
        {"feq": 13, "type": "BUTTON", "use": "?CANCEL", "at": [154, 130, 40, 14], "text": "Cancel", "escape": true},
        {"feq": 14, "type": "IMAGE", "use": "?PIC", "at": [170, 4, "icon", "icon"], "text": "~ICON.ICO"}
      ]
    },
    {
      "name": "T$PLAIN", "title": "Plain", "at": [10, 20, 100, 40],
      "controls": [
        {"feq": 1, "type": "BUTTON", "use": "?GO", "at": [4, 4, 40, 14], "text": "Go"}
      ]
    }
  ]
})json";

inline const unsigned char kIconBytes[] = "/* XPM */";
inline const ModuleIcon kTestIcons[] = {{"ICON_ICO", kIconBytes, sizeof kIconBytes - 1}};

// Registers the test module once (as a product's library constructor does).
inline void registerTestModule() {
  static const ModuleDescriptor d = {kTestModule, nullptr, 0, kTestResource, sizeof kTestResource - 1,
                                     kTestIcons, 1, nullptr, 0};
  static bool done = [] {
    __sysinit(&d, const_cast<ModuleDescriptor *>(&d));
    return true;
  }();
  (void)done;
}

// The bound values of "T$ALL", in field-equate order.
struct AllValues {
  char name[12];
  unsigned char flag = 0;
  char row[20];
  Queue rows{&layout(), row};
  Queue drops{&layout(), row};
  char memo[64];

  AllValues() {
    clearstr(name, sizeof name);
    clearstr(row, sizeof row);
    clearstr(memo, sizeof memo);
  }
  static const zov_type &layout() {
    static const zov_field f[] = {{"ROW", ZOV_STRING, 20, 0}};
    static const zov_type t = {20, 1, f};
    return t;
  }
  void add(Queue &q, const char *text) {
    assignstr(row, sizeof row, text);
    ADDqueue(q);
  }
  Window *open() {
    registerTestModule();
    return pwopen(kTestModule, "T$ALL",
                  {bindText(name, sizeof name), bindByte(&flag), bindQueue(rows), bindQueue(drops), bindText(memo, sizeof memo)});
  }
};

// A driver that runs one step per wait: the steps see the waiting window; when they run out the
// driver does nothing, which closes the window. Installed for its lifetime.
class Script {
 public:
  using Step = std::function<void(zov_ui *)>;
  explicit Script(std::vector<Step> steps) : steps_(std::move(steps)) { zov_ui_drive(&Script::drive, this); }
  ~Script() { zov_ui_drive(nullptr, nullptr); }
  Script(const Script &) = delete;
  Script &operator=(const Script &) = delete;
  const std::vector<std::string> &windows() const { return windows_; }  // one per wait

 private:
  static void drive(zov_ui *ui, void *ctx) {
    auto *s = static_cast<Script *>(ctx);
    s->windows_.push_back(zov_ui_window(ui));
    if (s->next_ < s->steps_.size()) s->steps_[s->next_++](ui);
  }
  std::vector<Step> steps_;
  size_t next_ = 0;
  std::vector<std::string> windows_;
};

// Runs the event loop of the current window, recording (event, field) of each event, and calling
// body for each; body returns true to leave the loop.
struct Seen {
  int event, field;
  bool operator==(const Seen &) const = default;
  friend std::ostream &operator<<(std::ostream &os, const Seen &s) {
    return os << "{" << std::hex << "0x" << s.event << std::dec << ", " << s.field << "}";
  }
};
inline std::vector<Seen> runLoop(const std::function<bool()> &body = [] { return false; }) {
  std::vector<Seen> seen;
  if (StartEventLoop() == 0) {
    bool leave = false;
    do {
      seen.push_back({EVENT(), FIELD()});
      leave = body();
    } while (EndEventLoop(leave ? -1 : 0) == 0);
  }
  return seen;
}

}  // namespace zovrt::testing

#endif
