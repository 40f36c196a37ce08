// Unit tests of the printer list builder over test profiles: order, filter, duplicates, ports, the
// 80-character cut, the current printer's row, bad profiles, and the growth of the name buffer for
// sites with more printer names than 2,000 characters.
#include "destination/printer_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/profile/profile.h"
#include "zov/ui.h"

namespace fs = std::filesystem;
using zov::destination::buildPrinterList;
using zov::destination::kPrinterEntryType;
using zov::destination::PrinterEntry;

namespace {

class PrinterListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> n{0};
    const char *tmp = std::getenv("ZOV_TEST_TMP");
    dir_ = fs::path(tmp ? tmp : "/tmp") / ("printers-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::create_directories(dir_);
    path_ = (dir_ / "profile.ini").string();
    ::setenv("ZOV_PROFILE", path_.c_str(), 1);
    setCurrent("");
  }
  void TearDown() override {
    ::unsetenv("ZOV_PROFILE");
    fs::remove_all(dir_);
  }
  void write(const std::string &text) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
    zovrt::dropProfileCache();
  }
  static void setCurrent(const std::string &device) {
    zov_printer p{};
    std::snprintf(p.device, sizeof p.device, "%s", device.c_str());
    p.copies = 1;
    zov_printer_set(&p);
  }
  // Builds into a fresh queue and returns its rows without trailing blanks.
  std::vector<std::string> build(int *result = nullptr) {
    int r = buildPrinterList(queue_);
    if (result) *result = r;
    return rows();
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (long k = 1; k <= zovrt::RECORDSqueue(queue_); ++k) out.push_back(std::string(zovrt::fieldText(queue_.entry(k).data(), 80)));
    return out;
  }

  fs::path dir_;
  std::string path_;
  PrinterEntry entry_{};
  zovrt::Queue queue_{&kPrinterEntryType, &entry_};
};

const char *kThreePrinters =
    "[Devices]\n"
    "Office Laser=DRV,LPT1:\n"
    "Fax Subsystem Driver=FAXDRV,FAX:\n"
    "Accounts Jet=DRV,NE01:\n";

TEST_F(PrinterListTest, SortedWithPortsSubsystemLeftOutCurrentFound) {
  struct Case {
    const char *current;
    int result;
  } cases[] = {
      {"office laser", 2},        // letter case ignored
      {"ACCOUNTS JET   ", 1},     // trailing blanks ignored
      {"Plotter", 0},             // not listed
      {"", 0},                    // no current printer
      {"Fax Subsystem Driver", 0} // filtered out, so never found
  };
  write(kThreePrinters);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.current);
    setCurrent(c.current);
    int result = -1;
    EXPECT_EQ(build(&result), (std::vector<std::string>{"Accounts Jet,  NE01:", "Office Laser,  LPT1:"}));
    EXPECT_EQ(result, c.result);
  }
}

TEST_F(PrinterListTest, EntriesOfOddValuesAndNames) {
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

TEST_F(PrinterListTest, CutNameFindsThePortOfThatName) {
  const std::string cut(80, 'Q');
  write("[Devices]\n" + cut + "QQQ=DRV,LONG:\n" + cut + "=DRV,SHORT:\n");
  EXPECT_EQ(build(), std::vector<std::string>{(cut + ",  SHORT:").substr(0, 80)});
}

TEST_F(PrinterListTest, LastMatchingRowWins) {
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

TEST_F(PrinterListTest, SecondCallKeepsOnlyItsOwnEntries) {
  write(kThreePrinters);
  EXPECT_EQ(build().size(), 2u);
  write("[Devices]\nPlotter=DRV,COM1:\n");
  EXPECT_EQ(build(), std::vector<std::string>{"Plotter,  COM1:"});
}

TEST_F(PrinterListTest, BadProfilesGiveWhatCanBeRead) {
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

TEST_F(PrinterListTest, UnreadableProfileIsAnEmptyList) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  write(kThreePrinters);
  fs::permissions(path_, fs::perms::none);
  zovrt::dropProfileCache();
  int result = -1;
  EXPECT_TRUE(build(&result).empty());
  EXPECT_EQ(result, 0);
}

// A print server's worth of printers: far more than 2,000 characters of names. Every printer is
// listed, in order, and the profile is parsed once for the whole build.
TEST_F(PrinterListTest, ThreeHundredPrintersAreAllListed) {
  std::string text = "[Devices]\n";
  std::vector<std::string> expected;
  for (int i = 300; i >= 1; --i) {
    char name[64];
    std::snprintf(name, sizeof name, "\\\\PRINTSRV01\\Floor %02d Printer %03d", i % 12, i);
    text += std::string(name) + "=winspool,Ne" + std::to_string(i) + ":\n";
    expected.push_back(std::string(name) + ",  Ne" + std::to_string(i) + ":");
  }
  ASSERT_GT(text.size(), 3 * 2000u);
  std::sort(expected.begin(), expected.end());
  write(text);
  setCurrent("\\\\printsrv01\\floor 00 printer 300");
  const unsigned long parsesBefore = zovrt::profileParseCount();
  int result = 0;
  std::vector<std::string> got = build(&result);
  EXPECT_EQ(zovrt::profileParseCount() - parsesBefore, 1u);
  EXPECT_EQ(got, expected);
  ASSERT_GT(result, 0);
  EXPECT_EQ(got[result - 1], "\\\\PRINTSRV01\\Floor 00 Printer 300,  Ne300:");
}

// A key list that is exactly as long as the first buffer's "full" count is read again and kept.
TEST_F(PrinterListTest, ListOfExactlyTheFullCountIsKept) {
  // Names of 9 characters plus their NUL: 199 of them and one of 7 make 1,998 characters.
  std::string text = "[Devices]\n";
  for (int i = 0; i < 199; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Prn%06d", i);
    text += std::string(name) + "=D,P:\n";
  }
  text += "Zprn007=D,Q:\n";
  write(text);
  std::vector<std::string> got = build();
  ASSERT_EQ(got.size(), 200u);
  EXPECT_EQ(got.back(), "Zprn007,  Q:");
}

TEST_F(PrinterListTest, CallerEntryOfAnotherSizeIsPaddedOrCut) {
  write(kThreePrinters);
  struct Wide {
    char text[100];
  } wide{};
  const zov_field fields[] = {{"PRINTER", ZOV_STRING, 100, 0}};
  const zov_type type = {sizeof wide, 1, fields};
  zovrt::Queue q(&type, &wide);
  buildPrinterList(q);
  ASSERT_EQ(zovrt::RECORDSqueue(q), 2);
  EXPECT_EQ(q.entry(1), ("Accounts Jet,  NE01:" + std::string(80, ' ')).substr(0, 100));

  struct Narrow {
    char text[10];
  } narrow{};
  const zov_field nfields[] = {{"PRINTER", ZOV_STRING, 10, 0}};
  const zov_type ntype = {sizeof narrow, 1, nfields};
  zovrt::Queue nq(&ntype, &narrow);
  buildPrinterList(nq);
  ASSERT_EQ(zovrt::RECORDSqueue(nq), 2);
  EXPECT_EQ(nq.entry(2), "Office Las");
}

}  // namespace
