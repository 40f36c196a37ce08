// The installed printers from a private CUPS scheduler, seen through the dialogs: ZOV_DLG1's list
// in the printer list's order and row form, the default as the current printer at load, the
// source setting, a scheduler that is gone or stuck, the cache and its refresh, 300 queues, and
// the printer dialog's copies.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/printers/fixture.h"

namespace cupstest {
namespace {

const std::vector<Queue> kThreeQueues = {
    {"Office", "Room 3"},
    {"Accounts", "Floor 2"},
    {"Plotter", ""},  // no location: its device URI is the port text
};

TEST_F(CupsTest, ThreeQueuesAreListedWithTheDefaultCurrent) {
  startCups(kThreeQueues, "Office");
  ListSeen s = dlg1List();
  EXPECT_EQ(s.rows, 3);
  EXPECT_EQ(s.row, (std::vector<std::string>{"Accounts,  Floor 2", "Office,  Room 3", "Plotter,  file:///dev/null"}));
  EXPECT_EQ(s.selected, 2);
  zov_printer p{};
  zov_printer_get(&p);
  EXPECT_STREQ(p.device, "Office");  // the user's default printer is the current one at load
  EXPECT_EQ(p.copies, 1);
}

TEST_F(CupsTest, NoDefaultDestinationLeavesNoCurrentPrinter) {
  startCups(kThreeQueues);
  ListSeen s = dlg1List();
  EXPECT_EQ(s.rows, 3);
  EXPECT_EQ(s.selected, 1);  // the frame selects row 1 when the current printer is not listed
  zov_printer p{};
  zov_printer_get(&p);
  EXPECT_STREQ(p.device, "");
}

// An lpoptions instance is one more printer, "name/instance", with its own options; the user's
// lpoptions default is the current printer at load.
TEST_F(CupsTest, AnInstanceIsAPrinterOfItsOwn) {
  startCups(kThreeQueues, "Accounts");
  std::ofstream(cups_->home() / ".cups" / "lpoptions") << "Default Office/draft copies=2\n";
  load();
  ListSeen s = dlg1List();
  EXPECT_EQ(s.row, (std::vector<std::string>{"Accounts,  Floor 2", "Office,  Room 3", "Office/draft,  Room 3",
                                             "Plotter,  file:///dev/null"}));
  EXPECT_EQ(s.selected, 3);
  EXPECT_EQ(zovrt::cupsDefaultCopies("Office/draft"), 2);
  EXPECT_EQ(zovrt::cupsDefaultCopies("Office"), 1);  // the scheduler's copies-default
  EXPECT_EQ(zovrt::cupsDefaultCopies("Office Laser"), 0);  // no such queue
  char value[128];
  zovrt::GetProfileStringA("Devices", "office/DRAFT", "", value, sizeof value);
  EXPECT_STREQ(value, "cups,Room 3");
}

// Which source answers, by the profile's [zov] printers= setting and its [Devices] section.
TEST_F(CupsTest, TheSettingChoosesTheSource) {
  startCups(kThreeQueues, "Office");
  const std::string devices =
      "[Devices]\n"
      "Office Laser=DRV,LPT1:\n"
      "OFFICE=DRV,LPT9:\n"  // the same name as a CUPS queue in another case
      "[windows]\n"
      "device=Office Laser,DRV,LPT1:\n";
  const std::vector<std::string> profile_rows = {"OFFICE,  LPT9:", "Office Laser,  LPT1:"};
  const std::vector<std::string> cups_rows = {"Accounts,  Floor 2", "Office,  Room 3", "Plotter,  file:///dev/null"};
  struct Case {
    const char *what;
    std::string profile;
    std::vector<std::string> rows;
    int selected;
    const char *current;
  } cases[] = {
      {"no profile: CUPS", "", cups_rows, 2, "Office"},
      {"a Devices section wins", devices, profile_rows, 2, "Office Laser"},
      {"profile", "[zov]\nprinters=profile\n" + devices, profile_rows, 2, "Office Laser"},
      {"profile without Devices: none", "[zov]\nprinters=profile\n", {}, -1, ""},
      {"cups over a Devices section", "[zov]\nprinters=cups\n" + devices, cups_rows, 2, "Office"},
      {"both: one entry per name, the profile's first",
       "[zov]\nprinters=BOTH\n" + devices,
       {"Accounts,  Floor 2", "OFFICE,  LPT9:", "Office Laser,  LPT1:", "Plotter,  file:///dev/null"},
       3,
       "Office Laser"},
      {"no Devices, the profile's default", "[windows]\ndevice=Accounts,cups,Floor 2\n", cups_rows, 1, "Accounts"},
      {"an unknown word is auto", "[zov]\nprinters=sometimes\n" + devices, profile_rows, 2, "Office Laser"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.profile.empty()) {
      zovrt::dropCupsCache();
      ::unsetenv("ZOV_PROFILE");
      load();
    } else {
      writeProfile(c.profile);
    }
    ListSeen s = dlg1List();
    EXPECT_EQ(s.row, c.rows);
    if (!c.rows.empty()) {
      EXPECT_EQ(s.selected, c.selected);
    }
    zov_printer p{};
    zov_printer_get(&p);
    EXPECT_STREQ(p.device, c.current);
  }
}

// A scheduler that has gone, or that is stuck (stopped with SIGSTOP: its socket still accepts),
// gives an empty list, and the dialog opens within a bounded time. The bound is a hang guard,
// far above the runtime's own wait, not a speed figure.
TEST_F(CupsTest, AnUnreachableSchedulerGivesAnEmptyList) {
  for (bool stuck : {false, true}) {
    SCOPED_TRACE(stuck ? "stuck" : "gone");
    startCups(kThreeQueues, "Office");
    if (stuck) {
      cups_->freeze();
    } else {
      ASSERT_TRUE(cups_->stop());
    }
    load();
    const auto start = std::chrono::steady_clock::now();
    ListSeen s = dlg1List();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(s.rows, 0);
    EXPECT_LT(took, std::chrono::seconds(8));
    zov_printer p{};
    zov_printer_get(&p);
    EXPECT_STREQ(p.device, "");
    // A second dialog does not wait again.
    const auto again = std::chrono::steady_clock::now();
    EXPECT_EQ(dlg1List().rows, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - again, std::chrono::seconds(1));
    cups_.reset();
  }
}

// Once the scheduler has answered, a later dialog opens with the kept list even while the
// scheduler is stuck: the refresh runs on a thread of its own.
TEST_F(CupsTest, TheCachedListOpensWhileTheSchedulerIsStuck) {
  startCups(kThreeQueues, "Office");
  ASSERT_EQ(dlg1List().rows, 3);
  cups_->freeze();
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // old enough to be refreshed
  const unsigned long queries = zovrt::cupsQueryCount();
  ListSeen s = dlg1List();
  EXPECT_EQ(s.rows, 3);
  EXPECT_EQ(s.selected, 2);
  EXPECT_EQ(zovrt::cupsQueryCount(), queries + 1);  // a refresh was started, and not waited for
  cups_->resume();
}

// A queue added to the scheduler reaches a later dialog through the background refresh.
TEST_F(CupsTest, ARefreshBringsANewQueue) {
  startCups(kThreeQueues, "Office");
  ASSERT_EQ(dlg1List().rows, 3);
  ASSERT_EQ(cups_->lpadmin({"-p", "Annex", "-E", "-v", "file:///dev/null", "-L", "Annex hall"}), 0);
  ListSeen s;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    s = dlg1List();
    if (s.rows == 4) break;
  }
  ASSERT_EQ(s.rows, 4);
  EXPECT_EQ(s.row[0], "Accounts,  Floor 2");
  EXPECT_EQ(s.row[1], "Annex,  Annex hall");
  EXPECT_EQ(s.selected, 3);
}

// 300 queues: far more than the 2,000 characters of the builder's first buffer, every one listed.
TEST_F(CupsTest, ThreeHundredQueuesAreAllListed) {
  std::vector<Queue> queues;
  for (int i = 1; i <= 300; ++i) {
    char name[32], location[32];
    std::snprintf(name, sizeof name, "Queue_%03d_of_the_third_floor", i);
    std::snprintf(location, sizeof location, "Bay %d", i);
    queues.push_back({name, location});
  }
  startCups(queues, "Queue_150_of_the_third_floor");
  ListSeen s = dlg1List();
  ASSERT_EQ(s.rows, 300);
  EXPECT_EQ(s.row.front(), "Queue_001_of_the_third_floor,  Bay 1");
  EXPECT_EQ(s.row.back(), "Queue_300_of_the_third_floor,  Bay 300");
  EXPECT_EQ(s.selected, 150);

  int dialog_rows = -1;
  Driver d;
  d.waits.push_back([](zov_ui *ui) { zov_ui_act(ui, "click", "?SELECTPRINTER", nullptr); });
  d.waits.push_back([&](zov_ui *ui) {
    dialog_rows = zov_ui_int(ui, "?PRINTERLIST", "rows");
    zov_ui_act(ui, "key", nullptr, "Escape");
  });
  zov_ui_drive(&Driver::drive, &d);
  unsigned char preview = 0, options = 0;
  ZOV_DLG1(&preview, &options, "Sales", 0, 0);
  zov_ui_drive(nullptr, nullptr);
  EXPECT_EQ(dialog_rows, 300);
}

// The printer dialog's copies start from a CUPS queue's default copies where the current printer
// is that queue and its copies are the untouched one; copies a host chose stay.
TEST_F(CupsTest, PrinterDialogCopiesStartFromTheQueueDefault) {
  std::vector<Queue> queues = kThreeQueues;
  queues[0].copies = 3;  // Office
  startCups(queues, "Office");
  struct Case {
    const char *device;
    int copies;
    const char *shown;
  } cases[] = {{"Office", 1, "3"}, {"Office", 2, "2"}, {"Accounts", 1, "1"}, {"office", 1, "3"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.copies));
    zov_printer p{};
    std::snprintf(p.device, sizeof p.device, "%s", c.device);
    p.copies = c.copies;
    zov_printer_set(&p);
    std::string shown, window;
    Driver d;
    d.waits.push_back([](zov_ui *ui) { zov_ui_act(ui, "click", "?SELECTPRINTER", nullptr); });
    d.waits.push_back([&](zov_ui *ui) {
      window = zov_ui_window(ui);
      const char *t = zov_ui_str(ui, "?COPIES", "text");
      shown = t ? trimmed(t) : "<null>";
      zov_ui_act(ui, "click", "?OK", nullptr);
    });
    zov_ui_drive(&Driver::drive, &d);
    unsigned char preview = 0, options = 0;
    ZOV_DLG1(&preview, &options, "Sales", 0, 0);
    zov_ui_drive(nullptr, nullptr);
    EXPECT_EQ(window, "PRINTERDIALOG");
    EXPECT_EQ(shown, c.shown);
    zov_printer_get(&p);
    EXPECT_EQ(std::to_string(p.copies), c.shown);  // OK keeps what the dialog showed
  }
}

}  // namespace
}  // namespace cupstest
