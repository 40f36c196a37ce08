// The fixture of the zov command's tests: a scratch folder with the sample cover sheet file and
// a profile of four printers, and zov run in it as a user without a display would run it.
#ifndef ZOV_TESTS_TOOLS_FIXTURE_H
#define ZOV_TESTS_TOOLS_FIXTURE_H

#include <gtest/gtest.h>

#include "tests/tools/run.h"
#include "tools/sample.h"

namespace zovtest {

using nlohmann::json;

// The printer JSON of the test profile's default printer, as the runtime has it after load.
inline const json kOfficeLaser = {{"device", "Office Laser"}, {"copies", 1}, {"to_file", false}, {"file", ""}};

class ZovCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = zovtest::scratch();
    folder_ = dir_ / "fax";
    std::filesystem::create_directories(folder_);
    ASSERT_EQ(zovtool::writeCoverSheets(folder_.string(), zovtool::sampleSheets()), "");
    profile_ = dir_ / "profile.ini";
    zovtest::writeFile(profile_, zovtool::sampleProfileText());
  }

  // Runs zov with the test's profile; script is given on standard input ("--script -").
  Result zov(std::vector<std::string> args, const std::string &script = "") {
    if (!script.empty()) {
      args.push_back("--script");
      args.push_back("-");
    }
    return runZov(args, dir_, script, {{"ZOV_PROFILE", profile_.string()}, {"HOME", (dir_ / "home").string()}});
  }

  // The lock counts of the folder's cover sheets, as zov reports them after a selection that is
  // closed without a choice.
  json lockCounts() {
    Result r = zov({"coversele", "--folder", folder_.string(), "--application", "NONE"}, "close\n");
    return r.json().value("lockcounts", json());
  }

  static void expectOneLineError(const Result &r, const std::string &says) {
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(r.errLines().size(), 1u) << r.err;
    EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
  }

  fs::path dir_, folder_, profile_;
};

}  // namespace zovtest

#endif
