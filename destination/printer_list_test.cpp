// Unit tests of the printer list builder over the installed printers of a test profile: order,
// filter, ports, the 80-character cut, the current printer's row, and the growth of the name
// buffer for sites with more printer names than 2,000 characters. They run on both platforms (on
// Windows over kernel32's own profile); what only a profile file can hold is in
// printer_list_file_test.cpp.
#include "destination/printer_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "destination/printer_list_testing.h"

namespace {

using namespace zov::destination;
using namespace zov::destination::testing;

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

TEST_F(PrinterListTest, CutNameFindsThePortOfThatName) {
  const std::string cut(80, 'Q');
  write("[Devices]\n" + cut + "QQQ=DRV,LONG:\n" + cut + "=DRV,SHORT:\n");
  EXPECT_EQ(build(), std::vector<std::string>{(cut + ",  SHORT:").substr(0, 80)});
}

TEST_F(PrinterListTest, SecondCallKeepsOnlyItsOwnEntries) {
  write(kThreePrinters);
  EXPECT_EQ(build().size(), 2u);
  write("[Devices]\nPlotter=DRV,COM1:\n");
  EXPECT_EQ(build(), std::vector<std::string>{"Plotter,  COM1:"});
}

// A print server's worth of printers: every printer is listed, in order.
TEST_F(PrinterListTest, ThreeHundredPrintersAreAllListed) {
  std::vector<std::string> expected;
  const std::string text = threeHundredPrinters(expected);
  ASSERT_GT(text.size(), 3 * 2000u);
  write(text);
  setCurrent("\\\\printsrv01\\floor 00 printer 300");
  int result = 0;
  std::vector<std::string> got = build(&result);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "row " << i + 1;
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
