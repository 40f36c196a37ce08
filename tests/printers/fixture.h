// What the CUPS printer tests share: a private scheduler per test, the test's own profile, a
// fresh runtime (profile and CUPS caches dropped, current printer as at load), and ZOV_DLG1's
// printer list read through the automation interface.
#ifndef ZOV_TESTS_PRINTERS_FIXTURE_H
#define ZOV_TESTS_PRINTERS_FIXTURE_H

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/printer/devices.h"
#include "runtime/printer/printer.h"
#include "runtime/profile/profile.h"
#include "tests/printers/scheduler.h"
#include "zov/ui.h"
#include "zov/zov.h"

namespace cupstest {

// What ZOV_DLG1 showed at its first wait, and what the driver was asked to do then.
struct ListSeen {
  int rows = -1;
  int selected = -1;
  std::vector<std::string> row;  // as shown, trailing blanks removed
  std::string desc;
};

inline std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

inline ListSeen seeList(zov_ui *ui, const char *list) {
  ListSeen s;
  s.rows = zov_ui_int(ui, list, "rows");
  s.selected = zov_ui_int(ui, list, "value");
  for (int r = 1; r <= s.rows; ++r) {
    const char *t = zov_ui_str(ui, list, ("row:" + std::to_string(r)).c_str());
    s.row.push_back(trimmed(t ? t : "<null>"));
  }
  const char *d = zov_ui_str(ui, "?PRINTER_DESC", "text");
  s.desc = d ? d : "";
  return s;
}

// A driver made of waits: each looks at the window and acts; past the last one the window closes.
struct Driver {
  std::vector<std::function<void(zov_ui *)>> waits;
  size_t next = 0;
  static void drive(zov_ui *ui, void *ctx) {
    auto *d = static_cast<Driver *>(ctx);
    if (d->next < d->waits.size()) d->waits[d->next++](ui);
  }
};

class CupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> n{0};
    const char *tmp = std::getenv("ZOV_TEST_TMP");
    dir_ = fs::path(tmp ? tmp : "/tmp") / ("printers-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::create_directories(dir_);
    ::unsetenv("ZOV_PROFILE");
    ::unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    zov_ui_drive(nullptr, nullptr);
    cups_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A scheduler of this test's own with these queues; the process points at it, as at load.
  void startCups(const std::vector<Queue> &queues, const std::string &default_queue = "") {
    cups_ = std::make_unique<Scheduler>(queues, default_queue);
    zovrt::dropCupsCache();  // no query of an earlier scheduler reads the environment past here
    cups_->pointProcessHere();
    load();
  }
  // The runtime as a new process finds it: nothing cached, the current printer the default.
  static void load() {
    zovrt::dropProfileCache();
    zovrt::dropCupsCache();
    zovrt::resetCurrentPrinter();
  }
  void writeProfile(const std::string &text) {
    const fs::path p = dir_ / ("profile-" + std::to_string(files_++) + ".ini");
    std::ofstream(p, std::ios::binary) << text;
    zovrt::dropCupsCache();
    ::setenv("ZOV_PROFILE", p.c_str(), 1);
    load();
  }

  // ZOV_DLG1's printer list at its first wait; the window is then closed.
  ListSeen dlg1List() {
    ListSeen seen;
    Driver d;
    d.waits.push_back([&](zov_ui *ui) { seen = seeList(ui, "?LIST1"); });
    zov_ui_drive(&Driver::drive, &d);
    unsigned char preview = 0, options = 0;
    ZOV_DLG1(&preview, &options, "Sales", 0, 0);
    zov_ui_drive(nullptr, nullptr);
    return seen;
  }

  std::unique_ptr<Scheduler> cups_;
  fs::path dir_;
  int files_ = 0;
};

}  // namespace cupstest

#endif
