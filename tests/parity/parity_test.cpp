// The parity suite: one table of key scripts (tests/parity/rows.json) over the product's six
// dialogs and the runtime's two windows. Each row is played twice on fresh data: headless, as a
// script of the zov command through the automation backend, and in real FLTK windows on a private
// Xvfb with xdotool pressing the same keys. Both answers (the command's JSON) must equal the row's.
// A difference is a fault of one backend; the row is not widened to let it pass.
//
// The table's rows and the words of their steps: tests/parity/table.h.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/faxentry/lock_holder.h"
#include "tests/gui/xvfb_fixture.h"
#include "tests/parity/table.h"
#include "tests/tools/run.h"
#include "tools/sample.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using zovtest::Xdo;
using zovtest::parity::controlAt;
using zovtest::parity::Row;
using zovtest::parity::rows;
using zovtest::parity::script;
using zovtest::parity::startsWith;
using zovtest::parity::table;

// ---- The real run: the steps as a person's keys and clicks ----

class Person : public zovtest::parity::Player {
 private:
  void keys(const std::vector<std::string> &x_keys) override {
    std::vector<std::string> argv = {"xdotool", "key", "--clearmodifiers", "--delay", "120"};
    argv.insert(argv.end(), x_keys.begin(), x_keys.end());
    zovtest::run(argv, 60);
  }

  void type(const std::string &text) override { zovtest::run({"xdotool", "type", "--delay", "60", text}); }

  bool onScreen(const std::string &title) override { return !Xdo::findWindow(title, 0.01).empty(); }

  void window(const std::string &name, const std::string &title) override {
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
  void click(const std::string &use) override {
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
      std::thread person([&] { Person().play(row.steps); });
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
