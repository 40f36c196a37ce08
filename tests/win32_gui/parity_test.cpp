// The parity table (tests/parity/rows.json, read by tests/parity/table.h) in the Windows build
// under Wine, each row twice on fresh data (the sample cover sheets, a marked system file, the
// sample profile's printers as Windows' own): headless, as a script of zov.exe (the automation
// backend), and in its real Win32 dialogs with a person's keys and clicks (xdotool). Both answers
// must be equal, and equal to the row's. A difference is a fault of a backend; the row is not
// widened to let it pass.
//
// One difference is Wine's, not a backend's: Wine lists the "Devices" section sorted, where
// Windows and the Linux build's profile keep the order in which the printers were installed. The
// rows that read the runtime printer dialog's list by its order (kPrinterOrderRows) hold both
// backends to each other only.
#include <algorithm>
#include <fstream>
#include <optional>
#include <set>

#include "tests/parity/table.h"
#include "tests/win32_gui/suite.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using zovtest::parity::Row;
using namespace zovtest::wine;

// A person at the Win32 dialogs of one row: keys go to the dialog that waits.
class Person : public zovtest::parity::Player {
 public:
  explicit Person(const Session &session) : session_(session) {}

 private:
  void window(const std::string &name, const std::string &title) override {
    window_ = name;
    dialog_ = session_.dialog(title, 40);
    if (!dialog_) ADD_FAILURE() << "no dialog titled '" << title << "' appeared";
  }
  bool onScreen(const std::string &title) override {
    std::vector<std::string> titles = session_.titles();
    return std::find(titles.begin(), titles.end(), title) != titles.end();
  }
  void type(const std::string &text) override {
    if (dialog_) dialog_->type(text);
  }
  void click(const std::string &use) override {
    if (dialog_) dialog_->click(controlId(window_, use));
  }
  void keys(const std::vector<std::string> &x_keys) override {
    if (dialog_) dialog_->keys(x_keys, 120);
  }

  const Session &session_;
  std::string window_;
  std::optional<Dialog> dialog_;
};

const std::set<std::string> kPrinterOrderRows = {"printerdialog_list_keys"};

class Win32Parity : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override { ASSERT_TRUE(session().ok()) << session().why(); }
};

TEST_P(Win32Parity, AnswerInWin32DialogsIsTheRows) {
  const Row &row = GetParam();
  session().resetPrinters();
  // The row's command on fresh data, with its steps as a script (the automation backend) or played
  // by a person in the real dialogs; its answer.
  auto played = [&](bool real) {
    const std::string name = "parity-" + row.name + (real ? "-real" : "-script");
    const fs::path folder = coverSheets(name, true);
    const fs::path system = markedSystemFile(name + "-system");
    std::vector<std::string> args;
    for (std::string a : row.command) {
      if (a == "{folder}") a = windowsName(folder);
      if (a == "{system}") a = windowsName(system);
      args.push_back(a);
    }
    if (!real) {
      const fs::path script = folder / "steps.txt";
      std::ofstream(script) << zovtest::parity::script(row);
      args.insert(args.end(), {"--script", windowsName(script)});
    }
    std::optional<LockHolder> lock;
    if (row.lock) {
      lock.emplace(session(), windowsName(folder));
      EXPECT_TRUE(lock->held()) << "the other workstation did not take the write lock";
    }
    Command run(session(), args);
    if (real) Person(session()).play(row.steps);
    json answer = run.answer();
    EXPECT_TRUE(run.status() == 0 || run.status() == 1) << (real ? "Win32 dialogs: " : "script: ") << run.output();
    return answer;
  };
  const json headless = played(false);
  const json real = played(true);
  EXPECT_EQ(real, headless) << "Win32 dialogs against the automation backend";
  if (kPrinterOrderRows.count(row.name) == 0) {
    EXPECT_EQ(headless, row.answer) << "automation backend under Wine, script:\n" << zovtest::parity::script(row);
    EXPECT_EQ(real, row.answer) << "Win32 dialogs";
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, Win32Parity, ::testing::ValuesIn(zovtest::parity::rows()),
                         [](const ::testing::TestParamInfo<Row> &info) { return info.param.name; });

}  // namespace
