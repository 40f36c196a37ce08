// The private scheduler fixture itself: it comes up on its own socket, and once stopped no cupsd
// of its own is left running and its folder is gone.
#include <dirent.h>

#include "tests/printers/scheduler.h"

#include <gtest/gtest.h>

namespace cupstest {
namespace {

// The processes whose command line names path.
std::vector<pid_t> processesNaming(const std::string &path) {
  std::vector<pid_t> out;
  for (const auto &e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string cmdline = readAll(e.path() / "cmdline");
    if (cmdline.find(path) != std::string::npos) out.push_back(std::stoi(name));
  }
  return out;
}

TEST(PrivateScheduler, StopsAndLeavesNothingRunning) {
  fs::path dir;
  pid_t pid = -1;
  {
    Scheduler cups({{"Office", "Room 3"}}, "Office");
    dir = cups.dir();
    pid = cups.pid();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(fs::exists(cups.socket()));
    EXPECT_EQ(processesNaming(dir.string()), std::vector<pid_t>{pid});
    cups.freeze();  // a stuck scheduler is stopped all the same
    EXPECT_TRUE(cups.stop());
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
  }
  EXPECT_TRUE(processesNaming(dir.string()).empty());
  EXPECT_FALSE(fs::exists(dir));
}

// Two schedulers at once (as tests running in parallel start them) share nothing.
TEST(PrivateScheduler, TwoSchedulersShareNoState) {
  Scheduler a({{"OnlyInA"}}), b({{"OnlyInB"}});
  EXPECT_NE(a.socket(), b.socket());
  EXPECT_EQ(a.lpadmin({"-x", "OnlyInA"}), 0);
  EXPECT_NE(b.lpadmin({"-x", "OnlyInA"}), 0);  // b never had it
  EXPECT_EQ(b.lpadmin({"-x", "OnlyInB"}), 0);
}

}  // namespace
}  // namespace cupstest
