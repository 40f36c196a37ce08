// The zov command's answers on both platforms: the steps of cases.json run in order in one scratch
// folder, each checked for its exit status, its standard output byte for byte and a part of its
// standard error. The Linux and the Windows build run the same file, so the answers of zov.exe
// are those of the Linux command for the same input, texts with letters beyond ASCII included
// (UTF-8 in, through the record buffers in the ANSI code page, and UTF-8 out).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/command/process.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace zovtest::command {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A name in UTF-8 as a path, on both platforms.
fs::path utf8Path(const std::string &name) { return fs::path(std::u8string(name.begin(), name.end())); }

std::string replaced(std::string text, const std::string &from, const std::string &to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  return text;
}

// The scratch folder of the test, as the system names it (ZOV_TEST_TMP of CTest).
fs::path scratch(const char *name) {
  const char *tmp = std::getenv("ZOV_TEST_TMP");
  const fs::path dir = (tmp ? fs::path(tmp) : fs::temp_directory_path()) / "command" / name;
  fs::remove_all(dir);
  fs::create_directories(dir / "home");
  return dir;
}

class Cases {
 public:
  explicit Cases(const fs::path &dir) : dir_(dir) {
    // The folder as a user of the platform writes it, and as the command's lines show it ('/').
    written_ = dir.string();
    shown_ = replaced(written_, "\\", "/");
#if defined(_WIN32)
    written_ = replaced(shown_, "/", "\\");
#endif
  }

  std::string written(const std::string &text) const { return replaced(replaced(text, "{version}", ZOV_VERSION), "{dir}", written_); }
  std::string shown(const std::string &text) const { return replaced(replaced(text, "{version}", ZOV_VERSION), "{dir}", shown_); }

  void play(const json &step) const {
    SCOPED_TRACE(step.value("name", std::string("?")));
    const json files = step.value("files", json::object());
    for (const auto &[name, text] : files.items())
      std::ofstream(dir_ / utf8Path(written(name)), std::ios::binary) << text.get<std::string>();
    std::vector<std::string> args;
    for (const json &a : step["args"]) args.push_back(written(a.get<std::string>()));
    const Run r = runZov(args, dir_, written(step.value("stdin", std::string())));
    EXPECT_EQ(r.status, step["status"].get<int>()) << r.err;
    if (step.contains("out")) {
      EXPECT_EQ(r.out, shown(step["out"].get<std::string>()));
    }
    if (step.contains("members")) {
      // An answer that differs by platform (the installed printers): one JSON line with these members.
      ASSERT_FALSE(r.out.empty());
      EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
      const json answer = json::parse(r.out, nullptr, false);
      for (const json &member : step["members"]) EXPECT_TRUE(answer.contains(member.get<std::string>())) << r.out;
    }
    const std::string err = step.value("err", std::string());
    if (err.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(shown(err)), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
  }

 private:
  fs::path dir_;
  std::string written_, shown_;
};

json cases() {
  std::ifstream in(fs::path(ZOV_CASES_FILE), std::ios::binary);
  return json::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

TEST(CommandAnswers, SameAnswersOnEveryPlatform) {
  const fs::path dir = scratch("SameAnswersOnEveryPlatform");
  const Cases steps(dir);
  for (const json &step : cases()) steps.play(step);
}

// zov demo in a sample folder whose name goes beyond ASCII ("Démo Ünïcode"): the sample data files
// are made under that very name, and the road ends with the fax stored there.
TEST(CommandAnswers, DemoInAFolderNamedBeyondAscii) {
  const fs::path dir = scratch("DemoInAFolderNamedBeyondAscii");
  const std::string folder = Cases(dir).written("{dir}/D\xC3\xA9mo \xC3\x9Cn\xC3\xAF" "code");
  const command::Run road = runZov({"demo", "--print-script"}, dir, "");
  ASSERT_EQ(road.status, 0) << road.err;
  const command::Run demo = runZov({"demo", "--folder", folder, "--script", "-"}, dir, road.out);
  EXPECT_EQ(demo.status, 0) << demo.err;
  EXPECT_NE(demo.out.find("# fax 1 stored in "), std::string::npos) << demo.out;
  for (const char *file : {"ZOV.TPS", "SYSTEM.TPS"}) EXPECT_TRUE(fs::exists(utf8Path(folder) / file)) << file;
  const command::Run faxes = runZov({"db", "list", folder, "--table", "FAX"}, dir, "");
  EXPECT_EQ(faxes.status, 0) << faxes.err;
  EXPECT_NE(faxes.out.find("\"RECNAME\": \"Ann Lee\""), std::string::npos) << faxes.out;
}

#if defined(_WIN32)
// Texts go to the library in the ANSI code page (1252 in the tests' prefix): a character it lacks
// is refused with one line, never stored as a look-alike or '?'.
TEST(CommandAnswers, TextsTheCodePageCannotHoldAreRefused) {
  const fs::path dir = scratch("TextsTheCodePageCannotHoldAreRefused");
  const Cases steps(dir);
  steps.play({{"name", "create"}, {"args", {"db", "create", "{dir}"}}, {"status", 0}, {"out", "created ZOV_CVRHDR in {dir}/ZOV.TPS\n"}});
  const std::string cannot = "holds a character that this Windows' code page (1252) cannot hold";
  steps.play({{"name", "db add"}, {"args", {"db", "add", "{dir}", "{\"SYSID\": 1, \"DESCRIPTION\": \"東京\"}"}}, {"status", 2},
              {"out", ""}, {"err", "DESCRIPTION " + cannot}});
  steps.play({{"name", "db list: nothing was added"}, {"args", {"db", "list", "{dir}"}}, {"status", 0}, {"out", "[]\n"}});
  steps.play({{"name", "an option"}, {"args", {"faxform", "--folder", "{dir}", "--recname", "Ωmega"}}, {"status", 2}, {"out", ""},
              {"err", "--recname " + cannot}});
  steps.play({{"name", "a script line"}, {"args", {"dlg1", "--script", "-"}}, {"stdin", "type ?LIST1 Ωmega\n"}, {"status", 2},
              {"out", ""}, {"err", "the text " + cannot}});
  steps.play({{"name", "a sample folder"}, {"args", {"demo", "--folder", "{dir}/東京", "--script", "-"}}, {"status", 2},
              {"out", ""}, {"err", "--folder " + cannot}});
}

// Windows refuses to remove a data file that another process has open: zov db drop says so and
// leaves it; once the other process has closed it, it is removed.
TEST(CommandAnswers, DropOfADataFileOpenElsewhereIsRefused) {
  const fs::path dir = scratch("DropOfADataFileOpenElsewhereIsRefused");
  const Cases steps(dir);
  steps.play({{"name", "create"}, {"args", {"db", "create", "{dir}"}}, {"status", 0}, {"out", "created ZOV_CVRHDR in {dir}/ZOV.TPS\n"}});
  // Opened as SQLite opens a data file: for reading and writing, sharing both, not removal.
  HANDLE held = CreateFileW((dir / "ZOV.TPS").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  steps.play({{"name", "drop while open"}, {"args", {"db", "drop", "{dir}/ZOV.TPS", "--yes"}}, {"status", 2}, {"out", ""},
              {"err", "Cannot remove data file {dir}/ZOV.TPS: it is open in another process"}});
  EXPECT_TRUE(fs::exists(dir / "ZOV.TPS"));
  CloseHandle(held);
  steps.play({{"name", "drop"}, {"args", {"db", "drop", "{dir}/ZOV.TPS", "--yes"}}, {"status", 0},
              {"out", "removed the data file {dir}/ZOV.TPS\n"}});
  EXPECT_FALSE(fs::exists(dir / "ZOV.TPS"));
}
#endif

}  // namespace
}  // namespace zovtest::command
