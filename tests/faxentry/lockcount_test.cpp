// Lock counts stay right when several workstations move them at once: six processes each run the
// cover sheet selection 200 times in lock counting mode on one cover sheet table. Each count starts
// at the number of processes whose first CURRENTSHEET it is and must end at the number of
// processes whose last choice it is.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "tests/faxentry/fixture.h"

namespace {

using namespace zov::faxtest;

constexpr int kProcesses = 6;
constexpr int kCalls = 200;
constexpr int kSheets = 4;

TEST(LockCount, SixWorkstationsMoveCountsWithoutLosingOne) {
  const fs::path dir = testFolder("lockcount");
  std::vector<Sheet> sheets;
  std::map<int32_t, int32_t> start;
  for (int p = 0; p < kProcesses; ++p) ++start[p % kSheets + 1];
  for (int id = 1; id <= kSheets; ++id) sheets.push_back({id, "Sheet " + std::to_string(id), "", "C", 0, 0, start[id]});
  makeCoverSheets(dir, sheets);

  std::vector<pid_t> workers;
  for (int p = 0; p < kProcesses; ++p) {
    const std::string first = std::to_string(p % kSheets + 1), calls = std::to_string(kCalls),
                      seed = std::to_string(1000 + p), out = (dir / ("last" + std::to_string(p))).string();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      execl(ZOV_LOCKCOUNT_WORKER, ZOV_LOCKCOUNT_WORKER, dir.c_str(), first.c_str(), calls.c_str(), seed.c_str(),
            out.c_str(), static_cast<char *>(nullptr));
      _exit(127);
    }
    workers.push_back(pid);
  }
  for (pid_t pid : workers) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "worker " << pid << " status " << status;
  }

  std::map<int32_t, int32_t> want;
  for (int id = 1; id <= kSheets; ++id) want[id] = 0;
  for (int p = 0; p < kProcesses; ++p) {
    std::ifstream in(dir / ("last" + std::to_string(p)));
    int32_t last = 0;
    ASSERT_TRUE(in >> last) << "worker " << p << " left no last choice";
    ++want[last];
  }
  Workstation ws(coverSheetTable(dir));
  ws.open();
  std::map<int32_t, int32_t> got;
  for (int id = 1; id <= kSheets; ++id) got[id] = ws.lockCount(id);
  EXPECT_EQ(got, want);
}

}  // namespace
