// The parity suite: one table of key scripts (tests/parity/rows.json) over the product's six
// dialogs and the runtime's two windows. Each row is played twice on fresh data: headless, as a
// script of the zov command through the automation backend, and in real FLTK windows on a private
// Xvfb with xdotool pressing the same keys. Both answers (the command's JSON) must equal the row's.
// A difference is a fault of one backend; the row is not widened to let it pass.
//
// A row's steps, in the table's own words (another backend's runner plays the same table):
//   "window NAME"   the window NAME waits now (the first step of every row). The script checks it;
//                   the real runner waits until it is on the screen (and until the windows opened
//                   over it are gone) and gives it the keyboard
//   "pause"         the person stops typing for longer than the type-ahead interval
//   "type TEXT"     TEXT typed, one character after another, where the focus is
//   "click ?USE"    a click in the middle of the control (a click into a text puts the caret
//                   where it falls: only into one whose text ends before its middle)
//   anything else   one key, by the name the scripts use ("Tab", "shift+Tab", "alt+p", "Down")
// A row's command may name "{folder}" (a folder with the sample cover sheets) and "{system}" (a
// system data file whose Purge All mark is set); with "lock": true another workstation holds the
// cover sheet file's write lock during the run.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/faxentry/lock_holder.h"
#include "tests/gui/xvfb_fixture.h"
#include "tests/tools/run.h"
#include "tools/sample.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using zovtest::Xdo;

json readJson(const fs::path &file) {
  std::ifstream in(file);
  return json::parse(in, nullptr, false);
}

const json &table() {
  static const json t = readJson(fs::path(ZOV_SOURCE_DIR) / "tests/parity/rows.json");
  return t;
}

struct Row {
  std::string name;
  std::vector<std::string> command, steps;
  json answer;
  bool lock = false;
};
void PrintTo(const Row &row, std::ostream *os) { *os << row.name; }

std::vector<Row> rows() {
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

bool startsWith(const std::string &s, const std::string &prefix) { return s.rfind(prefix, 0) == 0; }

// ---- The headless run: the steps as a script ----

std::string script(const Row &row) {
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

// ---- The real run: the steps as a person's keys and clicks ----

// A key name of the scripts as xdotool names the X key ("" for none).
std::string xKey(const std::string &name) {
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

// The definition of a window and of one of its controls ("at" in dialog units), from the window
// resources of the product and of the runtime.
bool controlAt(const std::string &window, const std::string &use, json *win, json *control) {
  for (const char *file : {"resources/windows.json", "runtime/printer/printerdialog.json", "runtime/window/message.json"})
    for (const json &w : readJson(fs::path(ZOV_SOURCE_DIR) / file).value("windows", json::array()))
      if (w.value("name", "") == window)
        for (const json &c : w.value("controls", json::array()))
          if (c.value("use", "") == use) {
            *win = w;
            *control = c;
            return true;
          }
  return false;
}

class Person {
 public:
  explicit Person(const json &titles) : titles_(titles) {}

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
        zovtest::run({"xdotool", "type", "--delay", "60", step.substr(5)});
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

 private:
  // The keys so far, in one xdotool run: its own pauses between them, not a program start each.
  void flush() {
    if (keys_.empty()) return;
    std::vector<std::string> argv = {"xdotool", "key", "--clearmodifiers", "--delay", "120"};
    argv.insert(argv.end(), keys_.begin(), keys_.end());
    zovtest::run(argv, 60);
    keys_.clear();
  }

  static bool shown(const std::string &title) { return !Xdo::findWindow(title, 0.01).empty(); }

  void toWindow(const std::string &name) {
    const std::string title = titles_.value(name, name);
    auto at = std::find(open_.begin(), open_.end(), title);
    if (at != open_.end()) {
      // Back to a window that was waiting before: the windows opened over it close first.
      for (auto over = at + 1; over != open_.end(); ++over)
        for (int i = 0; i < 400 && shown(*over); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      open_.erase(at + 1, open_.end());
    } else {
      open_.push_back(title);
    }
    window_ = name;
    std::string id = Xdo::findWindow(title, 40);
    if (id.empty()) {
      ADD_FAILURE() << "no window titled '" << title << "' appeared";
      return;
    }
    xdo_ = std::make_unique<Xdo>(id);
    xdo_->settle();
  }

  // The FLTK windows' layout: the definition's width is the window's, its height (in units of an
  // eighth of the font's height) lies above a status line one font height and 4 pixels high.
  void click(const std::string &use) {
    json win, control;
    if (xdo_ == nullptr || !controlAt(window_, use, &win, &control)) {
      ADD_FAILURE() << "no control " << use << " in " << window_;
      return;
    }
    const json &wat = win["at"], &cat = control["at"];
    Xdo::Geometry g = xdo_->geometry();
    double sx = g.w / wat[2].get<double>(), font = (g.h - 4) / (wat[3].get<double>() / 8 + 1);
    int x = int(std::lround((cat[0].get<double>() + cat[2].get<double>() / 2) * sx));
    int y = int(std::lround((cat[1].get<double>() + cat[3].get<double>() / 2) * font / 8));
    zovtest::run({"xdotool", "mousemove", "0", "0"});  // a move that ends on the control, wherever it was
    xdo_->click(x, y);
  }

  json titles_;
  std::vector<std::string> keys_, open_;
  std::string window_;
  std::unique_ptr<Xdo> xdo_;
};

// ---- The suite ----

class Parity : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    const char *tmp = std::getenv("ZOV_TEST_TMP");
    dir_ = fs::path(tmp ? tmp : "/tmp") / "parity" / GetParam().name;
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "home");
    zovtest::writeFile(dir_ / "profile.ini", zovtool::sampleProfileText());
  }

  // Runs the row's command on fresh data, with the steps as a script or (display set) with the
  // person playing them; returns the answer.
  json run(bool real) {
    const Row &row = GetParam();
    const fs::path folder = dir_ / "fax", system = dir_ / "SYSTEM.TPS";
    fs::remove_all(folder);
    fs::create_directories(folder);
    EXPECT_EQ(zovtool::writeCoverSheets(folder.string(), zovtool::sampleSheets()), "");
    EXPECT_EQ(zovtool::writeSystemFile(system.string(), {86}), "");
    std::vector<std::string> args;
    for (std::string a : row.command) {
      if (a == "{folder}") a = folder.string();
      if (a == "{system}") a = system.string();
      args.push_back(a);
    }
    std::map<std::string, std::string> env = {{"ZOV_PROFILE", (dir_ / "profile.ini").string()},
                                              {"HOME", (dir_ / "home").string()}};
    std::optional<zov::faxtest::WriteLockHolder> lock;
    if (row.lock) lock.emplace(folder);
    zovtest::Result r;
    if (!real) {
      args.insert(args.end(), {"--script", "-"});
      r = zovtest::runZov(args, dir_, script(row), env, 90);
    } else {
      env["DISPLAY"] = zovtest::Xvfb::instance().display();
      std::thread person([&] { Person(table().value("windows", json::object())).play(row.steps); });
      r = zovtest::runZov(args, dir_, "", env, 90);
      person.join();
    }
    if (lock) lock->release();
    EXPECT_TRUE(r.status == 0 || r.status == 1) << (real ? "real windows: " : "script: ") << r.err;
    return r.json();
  }

  fs::path dir_;
};

TEST_P(Parity, SameAnswerHeadlessAndInRealWindows) {
  const Row &row = GetParam();
  const json headless = run(false);
  EXPECT_EQ(headless, row.answer) << "automation backend, script:\n" << script(row);
  zovtest::Xvfb &x = zovtest::Xvfb::instance();
  ASSERT_TRUE(x.ok()) << x.why();
  ASSERT_TRUE(zovtest::haveProgram("xdotool")) << "xdotool is not installed (apt-get install xdotool)";
  const json real = run(true);
  EXPECT_EQ(real, row.answer) << "FLTK backend";
  EXPECT_EQ(real, headless);
}

TEST(ParityTable, HasItsRows) {
  ASSERT_TRUE(table().is_object()) << "tests/parity/rows.json is not a JSON object";
  std::set<std::string> names;
  for (const Row &row : rows()) {
    EXPECT_FALSE(row.steps.empty() || !startsWith(row.steps.front(), "window ")) << row.name << ": the first step names the window";
    EXPECT_TRUE(names.insert(row.name).second) << "two rows named " << row.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, Parity, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row> &info) { return info.param.name; });

}  // namespace
