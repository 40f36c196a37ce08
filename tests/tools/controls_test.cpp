// zov controls against the window resources themselves (the product's and the runtime's own):
// every control of every window that has a use name is listed with its type, text, field equate
// and state at open, under the window's name and under its command's; the table form has one row per control, and docs/zov-command.md holds
// each window's table exactly as the command prints it.
#include <gtest/gtest.h>

#include <set>

#include "tests/tools/fixture.h"

namespace {

using nlohmann::json;
using zovtest::Result;
using zovtest::ZovCommand;

// The product's window resource, then the runtime's own windows; whether a dialog command shows
// the resource's windows.
const std::pair<const char *, bool> kResources[] = {
    {ZOV_SOURCE_DIR "/resources/windows.json", true},
    {ZOV_SOURCE_DIR "/runtime/window/message.json", false},
    {ZOV_SOURCE_DIR "/runtime/printer/printerdialog.json", false},
};

// The control as zov controls must list it, from its definition.
json expected(const json &window, const json &c) {
  bool hidden = c.value("hidden", false);
  std::set<int> seen;
  for (int p = c.value("parent", 0); p != 0 && seen.insert(p).second;) {
    int next = 0;
    for (const json &q : window["controls"])
      if (q.value("feq", 0) == p) {
        hidden = hidden || q.value("hidden", false);
        next = q.value("parent", 0);
      }
    p = next;
  }
  return {{"use", c["use"]},      {"type", c["type"]},  {"text", c.value("text", "")},
          {"feq", c.value("feq", 0)}, {"hidden", hidden}, {"disabled", c.value("disabled", false)}};
}

TEST_F(ZovCommand, ControlsListsEveryNamedControlOfEveryWindow) {
  const std::string doc = zovtest::readFile(ZOV_SOURCE_DIR "/docs/zov-command.md");
  Result names = zov({"controls", "--list"});
  ASSERT_EQ(names.status, 0) << names.err;
  std::string want_names;
  size_t named = 0;
  for (const auto &[file, dialogs] : kResources) {
    const json resource = json::parse(zovtest::readFile(file));
    for (const json &w : resource["windows"]) {
      const std::string name = w["name"];
      SCOPED_TRACE(name);
      want_names += name + "\n";
      Result r = zov({"controls", name});
      ASSERT_EQ(r.status, 0) << r.err;
      const json listed = r.json();
      ASSERT_TRUE(listed.is_object()) << r.out;
      EXPECT_EQ(listed["window"], name);
      EXPECT_EQ(listed["title"], w.value("title", ""));
      json want = json::array();
      for (const json &c : w["controls"])
        if (c.contains("use")) want.push_back(expected(w, c));
      EXPECT_EQ(listed["controls"], want);
      named += want.size();

      // The same window under its command's name, and as a table that the docs hold.
      std::string called = name;
      if (dialogs) {
        ASSERT_TRUE(listed["command"].is_string()) << "every window of the product's resource is a dialog's";
        called = listed["command"];
        EXPECT_EQ(zov({"controls", called}).out, r.out);
      } else {
        EXPECT_TRUE(listed["command"].is_null());
      }
      Result table = zov({"controls", name, "--table"});
      ASSERT_EQ(table.status, 0);
      EXPECT_EQ(static_cast<size_t>(std::count(table.out.begin(), table.out.end(), '\n')), want.size() + 1);
      for (const json &c : want) EXPECT_NE(table.out.find("\n" + c["use"].get<std::string>() + " "), std::string::npos);
      EXPECT_NE(doc.find("```text\n$ zov controls " + called + " --table\n" + table.out + "```"), std::string::npos)
          << "docs/zov-command.md lacks the table of " << name << ":\n"
          << table.out;
    }
  }
  EXPECT_EQ(names.out, want_names);
  EXPECT_GT(named, 60u);
}

TEST_F(ZovCommand, ControlsRefusesWhatItCannotList) {
  struct Case {
    std::vector<std::string> args;
    const char *says;
  };
  const Case cases[] = {
      {{"controls", "P99$NONE"}, "no window 'P99$NONE' (the windows: P2$DLG1, P4$DLG2"},
      {{"controls", "faxform", "dlg1"}, "unexpected argument 'dlg1'"},
      {{"controls", "--colour"}, "unknown option '--colour'"},
      {{"controls", "faxform", "--list"}, "--list takes no WINDOW"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.says);
    expectOneLineError(zov(c.args), c.says);
  }
}

}  // namespace
