// ZOV_DLG1 in a real FLTK window on a private Xvfb, listing the queues of a private CUPS
// scheduler; photographed into <build>/screenshots/dlg1-cups.png (scripts/screenshots copies it
// to docs/screenshots/), then closed with Escape.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/gui/xvfb_fixture.h"
#include "tests/printers/scheduler.h"
#include "runtime/printer/devices.h"
#include "runtime/printer/printer.h"
#include "runtime/profile/profile.h"
#include "zov/ui.h"
#include "zov/zov.h"

namespace {

class CupsGui : public zovtest::XvfbTest {};

TEST_F(CupsGui, Dlg1ListsTheCupsQueues) {
  cupstest::Scheduler cups({{"Accounts", "Floor 2, east wing"},
                            {"Office", "Room 3"},
                            {"Plotter", ""},
                            {"Reception", "Ground floor"},
                            {"Vault", "", "ipp://alice:s3cret@printhost:631/printers/vault"}},
                           "Office");
  cups.pointProcessHere();
  ::unsetenv("ZOV_PROFILE");
  ::unsetenv("XDG_CONFIG_HOME");
  zovrt::dropProfileCache();
  zovrt::dropCupsCache();
  zovrt::resetCurrentPrinter();
  zov_ui_drive(nullptr, nullptr);

  std::filesystem::path shot;
  {
    zovtest::Xdo::Helper person("Report: Monthly sales", [&](const zovtest::Xdo &x) {
      // The printer list dropped open (its button at the list's right end), photographed from
      // the screen, since the dropped rows are a window of their own beyond the dialog's edges.
      x.click(447, 29);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      // The whole screen, trimmed of its empty (black) background around the dialog and list.
      shot = zovtest::screenshotDir() / "dlg1-cups.png";
      zovtest::run({"import", "-window", "root", "-trim", "+repage", shot.string()});
      x.key("Escape");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      x.key("Escape");
    });
    unsigned char preview = 0, options = 0;
    EXPECT_EQ(ZOV_DLG1(&preview, &options, "Monthly sales", 1, 0), 0);  // Escape: Cancel
  }
  ASSERT_FALSE(shot.empty());
  EXPECT_TRUE(std::filesystem::exists(shot));
  zov_printer p{};
  zov_printer_get(&p);
  EXPECT_STREQ(p.device, "Office");
}

}  // namespace
