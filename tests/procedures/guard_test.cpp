// The six exported procedures as a C host calls them, when a C++ exception is thrown inside one:
// here the automation driver throws while the procedure's window waits. No exception leaves the
// procedure; it answers its failure result, ERRCODE and ERROR_TEXT name it, and the next call
// of every procedure works as before (no window, loop or table left behind).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "purge/marker.h"
#include "tools/sample.h"
#include "zov/driver.h"
#include "zov/ui.h"
#include "zov/zov.h"

namespace {

namespace fs = std::filesystem;

// The windows a driver was called for; unless `fail` is kNone it throws at its first call.
struct Driver {
  enum { kNone, kError, kMemory } fail = kNone;
  std::vector<std::string> windows;

  static void drive(zov_ui *ui, void *ctx) {
    auto *d = static_cast<Driver *>(ctx);
    d->windows.emplace_back(zov_ui_window(ui) ? zov_ui_window(ui) : "");
    if (d->fail == kError) throw std::runtime_error("the driver gave up");
    if (d->fail == kMemory) throw std::bad_alloc();
    // No action: the window is closed as by the system's close command.
  }
};

class ProcedureGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *tmp = std::getenv("ZOV_TEST_TMP");
    folder_ = fs::path(tmp ? tmp : "/tmp") / ("guard-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    ASSERT_EQ(zovtool::writeCoverSheets(folder_.string(), zovtool::sampleSheets()), "");
    const std::string system = zovtool::systemFile(folder_.string());
    ASSERT_EQ(zovtool::writeSystemFile(system, {zov::purge::kPurgeInProgress}), "");
    ASSERT_LT(system.size(), sizeof SYS_Path);
    std::memset(SYS_Path, ' ', sizeof SYS_Path);
    std::memcpy(SYS_Path, system.data(), system.size());
    FILE_SHARE(&ZOV__SYS, ZOV_SHARE_READ_WRITE_DENY_NONE);  // CHECKPURGEALL reads the caller's open table
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    ++SYS_Open;
    zov_ui_drive(&Driver::drive, &driver_);
  }
  void TearDown() override {
    zov_ui_drive(nullptr, nullptr);
    if (--SYS_Open == 0) FILE_CLOSE(&ZOV__SYS);
    EXPECT_EQ(CVR_Open, 0) << "the cover sheet table is still counted open";
  }

  fs::path folder_;
  Driver driver_;
};

// One procedure: its name, its window, a call, and the answers of a failed and of a closed window.
struct Procedure {
  const char *name;
  const char *window;
  std::function<int32_t(const std::string &folder)> call;
  int32_t failed;
  int32_t closed;
};

std::vector<Procedure> procedures() {
  static unsigned char preview, options;
  return {
      {"ZOV_DLG1", "P2$DLG1",
       [](const std::string &) { preview = 0, options = 0; return ZOV_DLG1(&preview, &options, "Sales", 1, 0); }, 0, 0},
      {"ZOV_DLG2", "P4$DLG2",
       [](const std::string &) { preview = 0, options = 1; return ZOV_DLG2(&preview, &options, "Sales", 1, 7); }, 0, 0},
      {"ZOV_FAXFORM", "P12$FAXFORM", [](const std::string &f) { return ZOV_FAXFORM(f.c_str(), "ORDERS"); }, 0, 0},
      {"ZOV_COVERSELE", "P7$CVRSELEWINDOW",
       [](const std::string &f) {
         const int32_t current = 2;
         return ZOV_COVERSELE(f.c_str(), "ORDERS", &current, nullptr);
       },
       -ZOV_ESTORAGE, 0},  // closed in lock counting mode: No Cover, 0
      {"CHECKPURGEALL", "P16$PURGECALLED", [](const std::string &) { return int32_t(CHECKPURGEALL()); }, 0, 1},
      {"PURGEALLWARNING", "P15$PURGEWARNING", [](const std::string &) { return int32_t(PURGEALLWARNING()); }, 0, 0},
  };
}

TEST_F(ProcedureGuard, AnExceptionInsideAProcedureNeverReachesTheCaller) {
  for (const Procedure &p : procedures()) {
    SCOPED_TRACE(p.name);
    driver_ = Driver{Driver::kError, {}};
    int32_t result = 12345;
    EXPECT_NO_THROW(result = p.call(folder_.string()));
    EXPECT_EQ(result, p.failed);
    EXPECT_EQ(ERRCODE(), ZOV_ESTORAGE);
    EXPECT_EQ(std::string(ERROR_TEXT()), std::string(p.name) + " failed: the driver gave up");
    EXPECT_EQ(driver_.windows, std::vector<std::string>{p.window});
    EXPECT_EQ(CVR_Open, 0);

    // The same call again, its window closed by the user: the answer of a closed window.
    driver_ = Driver{Driver::kNone, {}};
    EXPECT_EQ(p.call(folder_.string()), p.closed);
    EXPECT_EQ(driver_.windows, std::vector<std::string>{p.window});
  }
}

TEST_F(ProcedureGuard, RunningOutOfMemorySaysSo) {
  driver_ = Driver{Driver::kMemory, {}};
  EXPECT_EQ(PURGEALLWARNING(), 0);
  EXPECT_EQ(ERRCODE(), ZOV_ESTORAGE);
  EXPECT_STREQ(ERROR_TEXT(), "PURGEALLWARNING ran out of memory; the operation was not done.");
  EXPECT_EQ(zov_cursor(), 0);
}

}  // namespace
