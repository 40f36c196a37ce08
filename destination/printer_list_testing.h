// The printer list builder's test fixture: the installed printers of a test profile
// (tests/platform/profile.h: a profile file on Linux, Windows' own profile there), the runtime's
// current printer set, and the rows a build gives.
#ifndef ZOV_DESTINATION_PRINTER_LIST_TESTING_H
#define ZOV_DESTINATION_PRINTER_LIST_TESTING_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "destination/printer_list.h"
#include "tests/platform/profile.h"
#include "zov/ui.h"

namespace zov::destination::testing {

namespace fs = std::filesystem;

class PrinterListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *tmp = std::getenv("ZOV_TEST_TMP");
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(tmp ? tmp : fs::temp_directory_path()) / "printer-list" /
           (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    profile_ = std::make_unique<zovtest::TestProfile>(dir_);
    setCurrent("");
  }
  void TearDown() override {
    profile_.reset();
    fs::remove_all(dir_);
  }
  void write(const std::string &text) { profile_->write(text); }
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
  std::unique_ptr<zovtest::TestProfile> profile_;
  PrinterEntry entry_{};
  zovrt::Queue queue_{&kPrinterEntryType, &entry_};
};

inline const char *kThreePrinters =
    "[Devices]\n"
    "Office Laser=DRV,LPT1:\n"
    "Fax Subsystem Driver=FAXDRV,FAX:\n"
    "Accounts Jet=DRV,NE01:\n";

// A print server's worth of printers, far more than 2,000 characters of names, in a profile's
// text; `rows` gets the list they make, in order.
inline std::string threeHundredPrinters(std::vector<std::string> &rows) {
  std::string text = "[Devices]\n";
  rows.clear();
  for (int i = 300; i >= 1; --i) {
    char name[64];
    std::snprintf(name, sizeof name, "\\\\PRINTSRV01\\Floor %02d Printer %03d", i % 12, i);
    text += std::string(name) + "=winspool,Ne" + std::to_string(i) + ":\n";
    rows.push_back(std::string(name) + ",  Ne" + std::to_string(i) + ":");
  }
  std::sort(rows.begin(), rows.end());
  return text;
}

}  // namespace zov::destination::testing

#endif
