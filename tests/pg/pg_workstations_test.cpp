// Workstations on a server: six processes connected over TCP to 127.0.0.1 make 200 cover sheet
// selections each in lock counting mode against one data file on the server, reached through the
// profile's mapping of the plain folder they are given, and every count ends exact.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "runtime/profile/profile.h"
#include "runtime/table/testing_engines.h"
#include "tests/faxentry/fixture.h"
#include "tests/pg/own_database.h"

namespace {

using namespace zov::faxtest;

TEST(PgWorkstations, SixWorkstationsOverTcpMoveCountsWithoutLosingOne) {
  constexpr int kProcesses = 6, kCalls = 200, kSheets = 4;
  const fs::path dir = testFolder("pg");
  // A database of the test's own, so that its ZOV.TPS is this test's alone; the folder mapped to
  // it over TCP.
  const std::string database = "zov_workstations_" + std::to_string(::getpid());
  zovtest::createOwnDatabase(database);
  const std::string server = zovtest::mapFolderToDatabase(dir, database, dir / "profile.ini", true);
  std::vector<Sheet> sheets;
  std::map<int32_t, int32_t> start;
  for (int p = 0; p < kProcesses; ++p) ++start[p % kSheets + 1];
  for (int id = 1; id <= kSheets; ++id) sheets.push_back({id, "Sheet " + std::to_string(id), "", "C", 0, 0, start[id]});
  makeCoverSheets(dir, sheets);
  EXPECT_FALSE(fs::exists(dir / "ZOV.TPS")) << "the cover sheets went to a file, not to " << server;

  std::vector<pid_t> workers;
  for (int p = 0; p < kProcesses; ++p) {
    const std::string calls = std::to_string(kCalls), seed = std::to_string(2000 + p), first = std::to_string(p % kSheets + 1);
    const std::string out = (dir / ("out" + std::to_string(p))).string();
    pid_t pid = fork();
    if (pid == 0) {
      execl(ZOV_LOCKCOUNT_WORKER, ZOV_LOCKCOUNT_WORKER, dir.c_str(), "", first.c_str(), calls.c_str(), seed.c_str(), out.c_str(),
            static_cast<char *>(nullptr));
      _exit(127);
    }
    ASSERT_GT(pid, 0);
    workers.push_back(pid);
  }
  for (pid_t pid : workers) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "worker " << pid << ": status " << status;
  }
  std::map<int32_t, int32_t> want;
  for (int id = 1; id <= kSheets; ++id) want[id] = 0;
  for (int p = 0; p < kProcesses; ++p) {
    std::ifstream in(dir / ("out" + std::to_string(p)));
    int32_t id = 0, last = 0, lines = 0;
    while (in >> id) last = id, ++lines;
    EXPECT_EQ(lines, kCalls) << "worker " << p;
    ASSERT_NE(last, 0) << "worker " << p << " left no last choice";
    ++want[last];
  }
  Workstation ws(coverSheetTable(dir));
  ws.open();
  std::map<int32_t, int32_t> got;
  for (int id = 1; id <= kSheets; ++id) got[id] = ws.lockCount(id);
  EXPECT_EQ(got, want);
  ws.close();
  unsetenv("ZOV_PROFILE");
  zovrt::dropProfileCache();
}

}  // namespace
