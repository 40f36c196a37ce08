// The purge prompts end to end: CHECKPURGEALL against a real ZOV__SYS data file made with the table
// driver, PURGEALLWARNING with its cursor rules, both answered through the automation interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "zov/driver.h"
#include "zov/ui.h"
#include "zov/zov.h"

namespace {

namespace fs = std::filesystem;

// One user action of a wait.
struct Action {
  const char *action;
  const char *use;
  const char *arg;
};

// An automation driver that plays one batch of actions per wait and notes what each wait saw.
struct Player {
  std::vector<std::vector<Action>> waits;
  size_t next = 0;
  std::vector<std::string> windows;  // the window of each wait
  std::vector<int> cursors;          // zov_cursor() at each wait
  std::vector<int> acts;             // return of each zov_ui_act

  static void drive(zov_ui *ui, void *ctx) {
    auto *p = static_cast<Player *>(ctx);
    p->windows.emplace_back(zov_ui_window(ui) ? zov_ui_window(ui) : "");
    p->cursors.push_back(zov_cursor());
    if (p->next >= p->waits.size()) return;  // no action: the window is closed
    for (const Action &a : p->waits[p->next]) p->acts.push_back(zov_ui_act(ui, a.action, a.use, a.arg));
    ++p->next;
  }
};

// Installs a player for the length of one test.
class Driven {
 public:
  explicit Driven(Player &p) { zov_ui_drive(&Player::drive, &p); }
  ~Driven() { zov_ui_drive(nullptr, nullptr); }
};

// Field access in the system record buffer, through the declaration's type descriptor.
const zov_field &sysField(const char *name) {
  const zov_type *t = ZOV__SYS.type;
  for (uint32_t i = 0; i < t->count; ++i)
    if (std::strcmp(t->fields[i].name, name) == 0) return t->fields[i];
  ADD_FAILURE() << "no field " << name;
  return t->fields[0];
}
void setLong(const char *name, int32_t v) {
  const zov_field &f = sysField(name);
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) ZOV__SYS.record[f.offset + i] = static_cast<unsigned char>(u >> (8 * i));
}
void setText(const char *name, const std::string &v) {
  const zov_field &f = sysField(name);
  std::memset(ZOV__SYS.record + f.offset, ' ', f.width);
  std::memcpy(ZOV__SYS.record + f.offset, v.data(), std::min<size_t>(v.size(), f.width));
}
std::string getText(const char *name) {
  const zov_field &f = sysField(name);
  std::string s(reinterpret_cast<const char *>(ZOV__SYS.record + f.offset), f.width);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}
int32_t getLong(const char *name) {
  const zov_field &f = sysField(name);
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= uint32_t(ZOV__SYS.record[f.offset + i]) << (8 * i);
  return static_cast<int32_t>(u);
}

// A fresh ZOV__SYS data file per test, open for shared use like a caller of CHECKPURGEALL has it.
class SystemFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *tmp = std::getenv("ZOV_TEST_TMP");
    fs::path base = tmp ? fs::path(tmp) : fs::temp_directory_path();
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = base / "purge" / (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    freshFile("SYSTEM.TPS");
    zov_set_cursor(0);
  }
  void TearDown() override {
    if (open_) FILE_CLOSE(&ZOV__SYS);
    zov_set_cursor(0);
  }

  // Creates the empty data file `name` in the test's folder and opens it for shared use.
  void freshFile(const std::string &name) {
    if (open_) FILE_CLOSE(&ZOV__SYS);
    open_ = false;
    std::string path = (dir_ / name).string();
    ASSERT_LT(path.size(), sizeof SYS_Path);
    std::memset(SYS_Path, ' ', sizeof SYS_Path);
    std::memcpy(SYS_Path, path.data(), path.size());
    FILE_CREATE(&ZOV__SYS);
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    FILE_SHARE(&ZOV__SYS, ZOV_SHARE_READ_WRITE_DENY_NONE);
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    open_ = true;
  }

  // Adds one system record with the marker and a station id that tells the records apart.
  void addRecord(int32_t marker, const std::string &station) {
    CLEAR(ZOV__SYS.record, ZOV__SYS.type, 0);
    setLong("SYS:FU1", marker);
    setText("SYS:STATIONID", station);
    FILE_ADD(&ZOV__SYS);
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  }
  void scribbleBuffer() {
    CLEAR(ZOV__SYS.record, ZOV__SYS.type, 0);
    setText("SYS:STATIONID", "scribble");
  }

  fs::path dir_;
  bool open_ = false;
};

TEST_F(SystemFile, MarkerIsTheFu1FieldOfTheSystemRecord) {
  const zov_field &f = sysField("SYS:FU1");
  EXPECT_EQ(f.type, ZOV_LONG);
  EXPECT_EQ(f.offset, 122u);
  EXPECT_EQ(ZOV__SYS.record_size, 130u);
}

// The marker only counts in the first record, and only as 86.
TEST_F(SystemFile, CheckPurgeAllReadsTheMarkerOfTheFirstRecord) {
  struct Case {
    std::vector<int32_t> markers;
    unsigned char result;
  };
  const Case cases[] = {
      {{86}, 1}, {{86, 0}, 1}, {{0, 86}, 0}, {{0}, 0}, {{85}, 0}, {{87}, 0}, {{-86}, 0}, {{}, 0},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE("case " + std::to_string(n++));
    freshFile("CASE" + std::to_string(n) + ".TPS");
    ASSERT_EQ(FILE_RECORDS(&ZOV__SYS), 0);
    for (size_t i = 0; i < c.markers.size(); ++i) addRecord(c.markers[i], "station " + std::to_string(i + 1));
    scribbleBuffer();

    Player p;
    p.waits = {{{"click", "?OKBUTTON", nullptr}}};
    int beeps = zov_beeps();
    int16_t opened = SYS_Open;
    unsigned char r;
    {
      Driven d(p);
      r = CHECKPURGEALL();
    }
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(SYS_Open, opened);
    if (c.result == 1) {
      ASSERT_EQ(p.windows.size(), 1u);
      EXPECT_EQ(p.windows[0], "P16$PURGECALLED");
      EXPECT_EQ(p.acts, std::vector<int>{0});
      EXPECT_EQ(zov_beeps(), beeps + 1);
      EXPECT_EQ(zov_last_beep(), 0x30);
    } else {
      EXPECT_TRUE(p.windows.empty()) << "a window was shown: " << p.windows[0];
      EXPECT_EQ(zov_beeps(), beeps);
    }
    // Whatever the result, the buffer holds the first record when there is one.
    if (!c.markers.empty()) {
      EXPECT_EQ(getText("SYS:STATIONID"), "station 1");
      EXPECT_EQ(getLong("SYS:FU1"), c.markers[0]);
    }
    // The table is still open for its caller.
    EXPECT_EQ(FILE_RECORDS(&ZOV__SYS), static_cast<int64_t>(c.markers.size()));
    EXPECT_EQ(ERRCODE(), 0);
  }
}

TEST_F(SystemFile, CheckPurgeAllOnAClosedTableShowsNothing) {
  addRecord(86, "station 1");
  FILE_CLOSE(&ZOV__SYS);
  open_ = false;
  Player p;
  int beeps = zov_beeps();
  Driven d(p);
  EXPECT_EQ(CHECKPURGEALL(), 0);
  EXPECT_NE(ERRCODE(), 0);
  EXPECT_TRUE(p.windows.empty());
  EXPECT_EQ(zov_beeps(), beeps);
}

// However the message window is closed, the message has been shown: the result is 1.
TEST_F(SystemFile, CheckPurgeAllIsOneHoweverTheMessageCloses) {
  addRecord(86, "station 1");
  const std::vector<std::vector<Action>> ways[] = {
      {{{"key", nullptr, "Enter"}}},        // the default button, OK
      {{{"close", nullptr, nullptr}}},      // the system's close command
      {},                                   // a wait without an action closes it as well
      {{{"key", nullptr, "Escape"}}, {{"click", "?OKBUTTON", nullptr}}},  // no Escape button: OK later
  };
  int n = 0;
  for (const auto &way : ways) {
    SCOPED_TRACE("way " + std::to_string(n++));
    Player p;
    p.waits = way;
    Driven d(p);
    EXPECT_EQ(CHECKPURGEALL(), 1);
    ASSERT_FALSE(p.windows.empty());
    EXPECT_EQ(p.windows[0], "P16$PURGECALLED");
  }
}

class PurgeWarning : public ::testing::Test {
 protected:
  void SetUp() override { zov_set_cursor(0); }
  void TearDown() override { zov_set_cursor(0); }
};

TEST_F(PurgeWarning, AnswersAndCursor) {
  struct Case {
    const char *name;
    std::vector<std::vector<Action>> waits;
    unsigned char result;
    int cursor_after;
  };
  const Case cases[] = {
      {"Enter presses No", {{{"key", nullptr, "Enter"}}}, 0, 0},
      {"No", {{{"click", "?NOBUTTON", nullptr}}}, 0, 0},
      {"Yes", {{{"click", "?YESBUTTON", nullptr}}}, 1, 1},
      {"closed", {{{"close", nullptr, nullptr}}}, 0, 0},
      {"no action", {}, 0, 0},
  };
  for (int wait_before : {0, 1}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.name) + (wait_before ? ", called under the wait cursor" : ""));
      zov_set_cursor(wait_before);
      Player p;
      p.waits = c.waits;
      int beeps = zov_beeps();
      unsigned char r;
      {
        Driven d(p);
        r = PURGEALLWARNING();
      }
      EXPECT_EQ(r, c.result);
      EXPECT_EQ(zov_cursor(), c.cursor_after);
      ASSERT_FALSE(p.windows.empty());
      EXPECT_EQ(p.windows[0], "P15$PURGEWARNING");
      // The user is asked under the normal cursor, whatever the caller showed.
      for (int cur : p.cursors) EXPECT_EQ(cur, 0);
      for (int a : p.acts) EXPECT_EQ(a, 0);
      EXPECT_EQ(zov_beeps(), beeps + 1);
      EXPECT_EQ(zov_last_beep(), 0x30);
    }
  }
}

// A control the window lacks changes nothing; the window then closes as by the close command.
TEST_F(PurgeWarning, UnknownControlIsRefused) {
  Player p;
  p.waits = {{{"click", "?OKBUTTON", nullptr}}};
  Driven d(p);
  EXPECT_EQ(PURGEALLWARNING(), 0);
  EXPECT_EQ(p.acts, std::vector<int>{-1});
  EXPECT_EQ(zov_cursor(), 0);
}

// Both windows as the waiting user sees them: title, size, and every control with its field
// equate, position, size and text, in dialog units.
struct ControlWant {
  const char *use;
  int feq, x, y, w, h;
  const char *text;  // nullptr: the control has no text
};

struct Snapshot {
  explicit Snapshot(std::vector<ControlWant> controls) : want(std::move(controls)) {}
  std::string window, title;
  int w = -1, h = -1;
  std::vector<ControlWant> want;
  std::vector<std::string> problems;

  static void drive(zov_ui *ui, void *ctx) {
    auto *s = static_cast<Snapshot *>(ctx);
    if (!s->window.empty()) return;  // seen once: close it
    s->window = zov_ui_window(ui) ? zov_ui_window(ui) : "";
    const char *title = zov_ui_str(ui, nullptr, "text");
    s->title = title ? title : "";
    s->w = zov_ui_int(ui, nullptr, "w");
    s->h = zov_ui_int(ui, nullptr, "h");
    for (const ControlWant &c : s->want) {
      const int got[] = {zov_ui_int(ui, c.use, "feq"), zov_ui_int(ui, c.use, "x"), zov_ui_int(ui, c.use, "y"),
                         zov_ui_int(ui, c.use, "w"), zov_ui_int(ui, c.use, "h")};
      const int wanted[] = {c.feq, c.x, c.y, c.w, c.h};
      const char *names[] = {"feq", "x", "y", "w", "h"};
      for (int i = 0; i < 5; ++i)
        if (got[i] != wanted[i])
          s->problems.push_back(std::string(c.use) + " " + names[i] + " " + std::to_string(got[i]) + ", not " +
                                std::to_string(wanted[i]));
      if (c.text != nullptr) {
        const char *text = zov_ui_str(ui, c.use, "text");
        if (text == nullptr || std::string(text) != c.text)
          s->problems.push_back(std::string(c.use) + " text '" + (text ? text : "(none)") + "'");
      }
      if (zov_ui_int(ui, c.use, "visible") != 1 || zov_ui_int(ui, c.use, "enabled") != 1)
        s->problems.push_back(std::string(c.use) + " not visible and enabled");
    }
  }
};

// Each prompt's window as its user sees it; the message needs the purge marker to appear.
TEST_F(SystemFile, WindowsAsDefined) {
  addRecord(86, "station 1");
  struct Case {
    unsigned char (*procedure)();
    unsigned char result;  // closed without a button
    const char *window, *title;
    int w, h;
    std::vector<ControlWant> controls;
  };
  const Case cases[] = {
      {&CHECKPURGEALL,
       1,
       "P16$PURGECALLED",
       " Purge All Message ",
       260,
       83,
       {
           {"?BOX2", 1, 6, 5, 248, 42, nullptr},
           {"?PROMPT1", 2, 8, 13, 244, 28,
            "System indicates that Purge ALL is in progress.\r\n\r\nThis process must be completed or run again "
            "before creating new fax jobs."},
           {"?OKBUTTON", 3, 105, 59, 50, 15, "OK"},
       }},
      {&PURGEALLWARNING,
       0,
       "P15$PURGEWARNING",
       " Purge All Warning ",
       260,
       102,
       {
           {"?BOX1", 1, 5, 4, 250, 62, nullptr},
           {"?PROMPT1", 2, 7, 17, 245, 10,
            "System indicates that one or more fax servers are currently processing faxes."},
           {"?PROMPT2", 3, 57, 36, 145, 22, "Do you wish to interrupt these faxes and continue with purge request?"},
           {"?NOBUTTON", 4, 138, 78, 40, 14, "No"},
           {"?YESBUTTON", 5, 82, 78, 40, 14, "Yes"},
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.window);
    Snapshot s(c.controls);
    zov_ui_drive(&Snapshot::drive, &s);
    EXPECT_EQ(c.procedure(), c.result);
    zov_ui_drive(nullptr, nullptr);
    EXPECT_EQ(s.window, c.window);
    EXPECT_EQ(s.title, c.title);
    EXPECT_EQ(s.w, c.w);
    EXPECT_EQ(s.h, c.h);
    EXPECT_TRUE(s.problems.empty()) << ::testing::PrintToString(s.problems);
    EXPECT_EQ(zov_cursor(), 0);
  }
}

}  // namespace
