// The documented way for a host to pick a new fax id (docs/host-example.c: the highest FAX:SYSID
// plus one, read and added inside one transaction), run by two processes adding faxes to one data
// file at the same time: every fax is stored, and no two share an id. Also after the last fax is
// deleted, a new fax does not take an id that is still in use.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <set>

#include "runtime/common/field.h"
#include "tests/tools/run.h"
#include "zov/driver.h"
#include "zov/zov.h"

namespace {

namespace fs = std::filesystem;

pid_t startWorker(const fs::path &folder, int count, const fs::path &log) {
  std::string program = FAX_ID_WORKER_PATH, dir = folder.string(), n = std::to_string(count);
  char *argv[] = {program.data(), dir.data(), n.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(rc, 0) << std::strerror(rc);
  return pid;
}

int finish(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Opens the folder's fax table in this process, as the host does.
class FaxTable {
 public:
  explicit FaxTable(const fs::path &folder) {
    std::string path = (folder / "ZOV.TPS").string() + "\\!ZOV__FAX";
    std::memset(FAX_Path, ' ', sizeof FAX_Path);
    std::memcpy(FAX_Path, path.data(), path.size());
    FILE_SHARE(&ZOV__FAX, ZOV_SHARE_READ_WRITE_DENY_NONE);
    EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  }
  ~FaxTable() { FILE_CLOSE(&ZOV__FAX); }
  FaxTable(const FaxTable &) = delete;
  FaxTable &operator=(const FaxTable &) = delete;

  std::vector<int32_t> ids() {
    std::vector<int32_t> out;
    zovrt::Field id(ZOV__FAX, "FAX:SYSID");
    FILE_SETf(&ZOV__FAX);
    for (FILE_NEXT(&ZOV__FAX); ERRCODE() == 0; FILE_NEXT(&ZOV__FAX)) out.push_back(id.number());
    return out;
  }
};

TEST(FaxIds, TwoProcessesAddingFaxesNeverCollide) {
  const fs::path dir = zovtest::scratch();
  const fs::path folder = dir / "fax";
  fs::create_directories(folder);
  constexpr int kEach = 40;
  // The first fax makes the table; then both processes add at once.
  ASSERT_EQ(finish(startWorker(folder, 1, dir / "first.log")), 0) << zovtest::readFile(dir / "first.log");
  pid_t a = startWorker(folder, kEach, dir / "a.log");
  pid_t b = startWorker(folder, kEach, dir / "b.log");
  EXPECT_EQ(finish(a), 0) << zovtest::readFile(dir / "a.log");
  EXPECT_EQ(finish(b), 0) << zovtest::readFile(dir / "b.log");

  FaxTable table(folder);
  std::vector<int32_t> ids = table.ids();
  std::set<int32_t> unique(ids.begin(), ids.end());
  EXPECT_EQ(ids.size(), 2u * kEach + 1);
  EXPECT_EQ(unique.size(), ids.size()) << "two faxes share an id";
  EXPECT_EQ(*unique.begin(), 1);
  EXPECT_EQ(*unique.rbegin(), 2 * kEach + 1);
}

TEST(FaxIds, ADeletedFaxLeavesNoIdTakenTwice) {
  const fs::path dir = zovtest::scratch();
  const fs::path folder = dir / "fax";
  fs::create_directories(folder);
  ASSERT_EQ(finish(startWorker(folder, 3, dir / "first.log")), 0) << zovtest::readFile(dir / "first.log");
  {
    // Fax 1 deleted: three records would have given the next id as 3, which fax 3 holds.
    FaxTable table(folder);
    FILE_SETf(&ZOV__FAX);
    FILE_NEXT(&ZOV__FAX);
    ASSERT_EQ(ERRCODE(), 0);
    FILE_DELETE(&ZOV__FAX);
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  }
  ASSERT_EQ(finish(startWorker(folder, 1, dir / "next.log")), 0) << zovtest::readFile(dir / "next.log");
  FaxTable table(folder);
  std::vector<int32_t> ids = table.ids();
  EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()), (std::set<int32_t>{2, 3, 4}));
}

}  // namespace
