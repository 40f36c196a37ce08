// zov demo end to end without a display: the sample folder and profile made, the whole road
// answered by the sample script, each answer printed, the fax stored; and what it says when it
// has neither a display nor a script.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/common/field.h"
#include "tests/tools/run.h"
#include "zov/driver.h"
#include "zov/zov.h"

namespace {

using nlohmann::json;
using zovtest::Result;
using zovtest::runZov;

// The JSON answers of a demo run, in order, and its "# " lines.
struct Road {
  std::vector<json> answers;
  std::vector<std::string> said;
};

Road readRoad(const std::string &out) {
  Road road;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# ", 0) == 0)
      road.said.push_back(line.substr(2));
    else
      road.answers.push_back(json::parse(line));
  }
  return road;
}

// The faxes stored in the demo folder's fax table, ZOV.TPS\!ZOV__FAX (0 when there is none).
int64_t faxCount(const std::filesystem::path &folder) {
  std::string file = (folder / "ZOV.TPS").string() + "\\!ZOV__FAX";
  std::memset(FAX_Path, ' ', sizeof FAX_Path);
  std::memcpy(FAX_Path, file.data(), file.size());
  FILE_SHARE(&ZOV__FAX, ZOV_SHARE_READ_WRITE_DENY_NONE);
  if (ERRCODE() != 0) return 0;
  int64_t n = FILE_RECORDS(&ZOV__FAX);
  FILE_CLOSE(&ZOV__FAX);
  return n;
}

TEST(ZovDemo, WholeRoadWithTheSampleScript) {
  const auto dir = zovtest::scratch();
  const auto home = dir / "home";
  const std::map<std::string, std::string> env = {{"HOME", home.string()}};
  Result script = runZov({"demo", "--print-script"}, dir, "", env);
  ASSERT_EQ(script.status, 0) << script.err;
  ASSERT_NE(script.out.find("window P12$FAXFORM"), std::string::npos);

  const auto folder = dir / "demo";
  Result r = runZov({"demo", "--folder", folder.string(), "--script", "-"}, dir, script.out, env);
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_EQ(r.err, "");
  Road road = readRoad(r.out);

  // The user has no printers: the sample profile is made in the demo folder, never in the user's.
  EXPECT_FALSE(std::filesystem::exists(home / ".config/zov/profile.ini"));
  EXPECT_TRUE(std::filesystem::exists(folder / "profile.ini"));
  ASSERT_EQ(road.answers.size(), 4u) << r.out;
  EXPECT_EQ(road.answers[0], (json{{"result", 0}, {"fu1", 0}}));
  EXPECT_EQ(road.answers[1]["result"], 1);
  EXPECT_EQ(road.answers[1]["options"], 1);
  EXPECT_EQ(road.answers[1]["preview"], 0);
  EXPECT_EQ(road.answers[1]["printer"]["device"], "Office Laser");
  const json &fax = road.answers[2];
  EXPECT_EQ(fax["result"], 1);
  EXPECT_EQ(fax["recname"], "Ann Lee");
  EXPECT_EQ(fax["reccompany"], "Lee Imports");
  EXPECT_EQ(fax["recfax"], "0171 555 0134");
  EXPECT_EQ(fax["cvrsheet"], 3);
  EXPECT_EQ(fax["faxsubject"], "Your quotation");
  EXPECT_EQ(fax["priority"], 9);
  EXPECT_EQ(road.answers[3]["result"], 1);
  EXPECT_EQ(road.answers[3]["lockcounts"], (json{{"1", 1}, {"2", 2}, {"3", 0}, {"4", 0}, {"5", 1}, {"6", 0}}));
  ASSERT_FALSE(road.said.empty());
  EXPECT_EQ(road.said.back().rfind("fax 1 stored in ", 0), 0u) << road.said.back();

  // The stored fax, read back with the table driver.
  std::string file = (folder / "ZOV.TPS").string() + "\\!ZOV__FAX";
  std::memset(FAX_Path, ' ', sizeof FAX_Path);
  std::memcpy(FAX_Path, file.data(), file.size());
  FILE_SHARE(&ZOV__FAX, ZOV_SHARE_READ_WRITE_DENY_NONE);
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  EXPECT_EQ(FILE_RECORDS(&ZOV__FAX), 1);
  FILE_SETf(&ZOV__FAX);
  FILE_NEXT(&ZOV__FAX);
  EXPECT_EQ(ERRCODE(), 0);
  using zovrt::Field;
  EXPECT_EQ(Field(ZOV__FAX, "FAX:SYSID").number(), 1);
  EXPECT_EQ(Field(ZOV__FAX, "FAX:RECNAME").clipped(), "Ann Lee");
  EXPECT_EQ(Field(ZOV__FAX, "FAX:CVRSHEET").number(), 1);
  EXPECT_EQ(Field(ZOV__FAX, "FAX:PRIORITY").number(), 9);
  FILE_CLOSE(&ZOV__FAX);

  // A second run keeps the sample files and stores fax 2.
  Result again = runZov({"demo", "--folder", folder.string(), "--script", "-"}, dir, script.out, env);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("(kept as it was)"), std::string::npos);
  EXPECT_NE(again.out.find("fax 2 stored in "), std::string::npos) << again.out;
}

TEST(ZovDemo, NoDisplayShowsTheScriptWay) {
  const auto dir = zovtest::scratch();
  Result r = runZov({"demo", "--folder", (dir / "demo").string()}, dir, "", {{"HOME", (dir / "home").string()}});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("zov demo --script"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "demo")) << "nothing is made before the road can run";
}

// Where the road ends when the answers leave the fax out, and its exit status.
TEST(ZovDemo, RoadEndsEarly) {
  const auto dir = zovtest::scratch();
  struct Case {
    std::string script;
    int status;
    size_t answers;
    std::string last;
  };
  const Case cases[] = {
      {"click ?EMAILCHECK\nclick ?OKBUTTON\n", 0, 2, "no fax chosen: nothing to fax"},
      {"key Escape\n", 1, 2, "cancelled: the report is not run"},
      {"click ?FAXCHECK\nclick ?OKBUTTON\nclick ?CANCELBUTTON\n", 1, 3, "fax form cancelled: no fax"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.script);
    Result r = runZov({"demo", "--folder", (dir / "demo").string(), "--script", "-"}, dir, c.script,
                      {{"HOME", (dir / "home").string()}});
    EXPECT_EQ(r.status, c.status) << r.err;
    Road road = readRoad(r.out);
    EXPECT_EQ(road.answers.size(), c.answers) << r.out;
    ASSERT_FALSE(road.said.empty());
    EXPECT_EQ(road.said.back(), c.last);
    EXPECT_EQ(faxCount(dir / "demo"), 0);
  }
}

// Bad options, a bad script or a missing profile are refused before any file is made.
TEST(ZovDemo, RefusedBeforeAnythingIsMade) {
  const auto dir = zovtest::scratch();
  const auto folder = dir / "demo";
  struct Case {
    std::vector<std::string> args;
    std::string input, says;
  };
  const Case cases[] = {
      {{"--script", "-"}, "click ?FAXCHECK\nklick ?OKBUTTON\n", "script line 2 (klick ?OKBUTTON): unknown action"},
      {{"--script", (dir / "none.txt").string()}, "", "cannot read the script"},
      {{"--script", "-", "--profile", (dir / "none.ini").string()}, "", "the profile " + (dir / "none.ini").string()},
      {{"--script", "-", "--application", std::string(21, 'A')}, "", "--application is at most 20 characters"},
      {{"--script", "-", "--folder", (folder / std::string(140, 'x')).string()}, "", "the folder name is longer"},
      {{"--script", "-", "--fast"}, "", "unknown or ambiguous option '--fast'"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.says);
    std::vector<std::string> args = {"demo", "--folder", folder.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result r = runZov(args, dir, c.input, {{"HOME", (dir / "home").string()}});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(r.errLines().size(), 1u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_FALSE(std::filesystem::exists(dir / "home"));
  }
}

// A road that stops at a script error stores no fax.
TEST(ZovDemo, ScriptErrorStopsTheRoad) {
  const auto dir = zovtest::scratch();
  const auto folder = dir / "demo";
  Result r = runZov({"demo", "--folder", folder.string(), "--script", "-"}, dir,
                    "click ?FAXCHECK\nclick ?OKBUTTON\nclick ?NOSUCHBUTTON\n", {{"HOME", (dir / "home").string()}});
  EXPECT_EQ(r.status, 2);
  ASSERT_EQ(r.errLines().size(), 1u) << r.err;
  EXPECT_NE(r.err.find("script line 3 (click ?NOSUCHBUTTON): the window P12$FAXFORM has no control ?NOSUCHBUTTON"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(FAX_Open, 0);
  EXPECT_EQ(faxCount(folder), 0);
}

}  // namespace
