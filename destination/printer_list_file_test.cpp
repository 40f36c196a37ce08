// The printer list builder over profile files (Linux): what only a file can hold (the same name
// twice, names apart only in letter case, a blank name, broken lines, a folder or an unreadable
// file where the profile should be), and the file parsed once for a whole build.
#include "destination/printer_list.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "destination/printer_list_testing.h"
#include "runtime/profile/profile.h"

namespace {

using namespace zov::destination;
using namespace zov::destination::testing;

// A profile file of the test's own, written as it is, junk included.
class ProfileFileTest : public PrinterListTest {
 protected:
  void SetUp() override {
    PrinterListTest::SetUp();
    path_ = (dir_ / "profile.ini").string();
    ::setenv("ZOV_PROFILE", path_.c_str(), 1);
  }
  void write(const std::string &text) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
    zovrt::dropProfileCache();
  }
  std::string path_;
};

TEST_F(ProfileFileTest, EntriesOfOddValuesAndNames) {
  const std::string name200(200, 'N');
  write("[Devices]\n"
        "Bare=\n"
        "NoComma=DRVONLY\n"
        "TwoPorts=DRV,LPT1:,LPT2:\n"
        "Twice=DRV,LPT3:\n"
        "Twice=OTHER,LPT9:\n"
        "my subSystem printer=DRV,X:\n"
        "LongPort=DRV," + std::string(100, 'P') + "\n"
        "Drucker B\xC3\xBCro=DRV,LPT4:\n"
        "Imprimante \xE9t\xE9=DRV,LPT5:\n"
        "Share=DRV,smb://bob:s3cret@host/q\n"
        "   =DRV,BLANK:\n" +
        name200 + "=DRV,LONG:\n");
  std::vector<std::string> expected = {
      "Bare",
      "Drucker B\xC3\xBCro,  LPT4:",
      "Imprimante \xE9t\xE9,  LPT5:",
      ("LongPort,  " + std::string(100, 'P')).substr(0, 80),
      std::string(80, 'N'),  // cut to 80; its port is looked up under the cut name, which has none
      "NoComma",
      "Share,  smb://host/q",  // a device URI's user name and password are never shown
      "Twice,  LPT3:",
      "TwoPorts,  LPT1:,LPT2:",
  };
  EXPECT_EQ(build(), expected);
}

TEST_F(ProfileFileTest, LastMatchingRowWins) {
  write("[Devices]\nJet=DRV,A:\nJET=DRV,B:\nLaser=DRV,C:\n");
  setCurrent("jet");
  int result = 0;
  std::vector<std::string> got = build(&result);
  ASSERT_FALSE(got.empty());
  int last = 0;
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i].compare(0, 5, "Jet, ") == 0 || got[i].compare(0, 5, "JET, ") == 0) last = static_cast<int>(i + 1);
  EXPECT_NE(last, 0);
  EXPECT_EQ(result, last);
}

TEST_F(ProfileFileTest, BadProfilesGiveWhatCanBeRead) {
  struct Case {
    const char *what;
    const char *text;  // nullptr: no file at all
    std::vector<std::string> rows;
  } cases[] = {
      {"missing", nullptr, {}},
      {"a folder", "<folder>", {}},
      {"empty", "", {}},
      {"no Devices section", "[windows]\ndevice=Office Laser,DRV,LPT1:\n", {}},
      {"empty Devices section", "[Devices]\n[Other]\nA=B,C\n", {}},
      {"broken lines", "[Devices]\nno equals sign\n=no name\nGood=DRV,LPT1:\n[broken\nAfter=DRV,X:\n",
       {"Good,  LPT1:"}},
      {"binary junk", "[Devices]\n\x01\x02\xff\xfe\nOk=DRV,P:\n", {"Ok,  P:"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(path_);
    if (c.text && std::string(c.text) == "<folder>") {
      fs::create_directories(path_);
    } else if (c.text) {
      write(c.text);
    }
    zovrt::dropProfileCache();
    setCurrent(c.rows.empty() ? "Good" : c.rows[0].substr(0, c.rows[0].find(',')));
    int result = -1;
    EXPECT_EQ(build(&result), c.rows);
    EXPECT_EQ(result, c.rows.empty() ? 0 : 1);
  }
}

TEST_F(ProfileFileTest, UnreadableProfileIsAnEmptyList) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  write(kThreePrinters);
  fs::permissions(path_, fs::perms::none);
  zovrt::dropProfileCache();
  int result = -1;
  EXPECT_TRUE(build(&result).empty());
  EXPECT_EQ(result, 0);
}

// Three hundred printers are listed with one parse of the profile file.
TEST_F(ProfileFileTest, ParsedOnceForTheWholeBuild) {
  std::vector<std::string> expected;
  write(threeHundredPrinters(expected));
  const unsigned long parsesBefore = zovrt::profileParseCount();
  EXPECT_EQ(build(), expected);
  EXPECT_EQ(zovrt::profileParseCount() - parsesBefore, 1u);
}

}  // namespace
