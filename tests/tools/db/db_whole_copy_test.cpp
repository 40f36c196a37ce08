// `zov db copy` is whole or absent: a copy killed (SIGKILL) at random moments, SQLite to SQLite,
// SQLite to the private PostgreSQL server and back, leaves either nothing under the destination's
// name, so that the same copy run again succeeds, or the whole copy; what a killed copy left under
// its temporary name is removed by the next copy. A copy that is only stopped keeps its temporary
// data file from other copies and ends whole; a destination that is a data file already is refused.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "runtime/table/testing_engines.h"
#include "tests/tools/db/db_fixture.h"

namespace {

using namespace zovdbtest;
using Clock = std::chrono::steady_clock;

// The tables of the source, with enough records that a copy takes a while.
const char *const kTables[] = {"SYS", "FAX", "DTL", "CSH"};

bool onServer(const std::string &file) { return file.rfind("postgresql://", 0) == 0; }

class WholeCopy : public Db {
 protected:
  void SetUp() override {
    Db::SetUp();
    source_ = folder_ + "/ZOV.TPS";
    fs::create_directories(scratch_ / "to");
    for (const char *t : kTables) ASSERT_EQ(zov({"db", "create", folder_, t}).status, 0);
    json fax = json::array(), dtl = json::array(), csh = json::array();
    for (int i = 1; i <= 2500; ++i) {
      fax.push_back({{"SYSID", i}, {"RECNAME", "Name " + std::to_string(i)}, {"COADDRESS", std::string(150, 'a' + i % 26)},
                     {"FaxComment", std::string(200 + i % 300, 'c')}});
      dtl.push_back({{"FAX_ID", i}, {"SEQUENCE", 1}, {"METANAME", "page " + std::to_string(i)}});
    }
    for (int i = 1; i <= 300; ++i) csh.push_back({{"SYSID", i}, {"DESCRIPTION", "Sheet " + std::to_string(i)}, {"EXTENDEDHDR", "x"}});
    const json sys = json::array({{{"FU1", 0}, {"STATIONID", "One"}}, {{"STATIONID", "Two"}}});
    const std::pair<const char *, const json *> fill[] = {{"SYS", &sys}, {"FAX", &fax}, {"DTL", &dtl}, {"CSH", &csh}};
    for (const auto &[table, records] : fill) ASSERT_EQ(zov({"db", "import", folder_, "-t", table, "-"}, records->dump()).status, 0);
    for (const char *t : kTables) expected_.push_back(listOf(source_, t).out);
  }

  // `zov db list` of one table of a data file named whole.
  Outcome listOf(const std::string &file, const char *table) {
    if (onServer(file)) return zov({"db", "list", file, "--table", table});
    const fs::path p(file);
    return zov({"db", "list", p.parent_path().string(), "--file", p.filename().string(), "--table", table});
  }

  // Whether there is a data file of that name: a missing one is said to be missing, never half there.
  bool present(const std::string &file) {
    const Outcome r = listOf(file, "SYS");
    if (r.status == 0) return true;
    EXPECT_NE(r.err.find("does not exist"), std::string::npos) << r.err;
    return false;
  }

  void expectWhole(const std::string &file) {
    for (size_t i = 0; i < std::size(kTables); ++i) {
      SCOPED_TRACE(kTables[i]);
      const Outcome r = listOf(file, kTables[i]);
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_TRUE(r.out == expected_[i]) << "the copy of " << kTables[i] << " differs from the source";
    }
  }

  // Nothing is left under the temporary name of the destination (nor beside it, on the file system).
  void expectNoLeftover(const std::string &file) {
    EXPECT_FALSE(present(file + "~zov-copy"));
    if (onServer(file)) return;
    for (const auto &e : fs::directory_iterator(fs::path(file).parent_path()))
      EXPECT_EQ(e.path().filename().string().find("~zov-copy"), std::string::npos) << e.path();
  }

  // Starts `zov db copy` without waiting for it.
  pid_t startCopy(const std::string &from, const std::string &to) {
    std::vector<std::string> storage{ZOV_TOOL, "db", "copy", from, to};
    std::vector<char *> argv;
    for (std::string &s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, (scratch_ / "killed.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  // 24 copies killed at random moments of a copy's length; after each, the destination is
  // missing or whole, and the copy run again succeeds (or, when whole, refuses it as copied).
  void killAtRandom(const std::string &from, const std::string &to) {
    const auto start = Clock::now();
    ASSERT_EQ(zov({"db", "copy", from, to}).status, 0);
    const auto length = Clock::now() - start;
    expectWhole(to);
    ASSERT_EQ(zov({"db", "drop", to, "--yes"}).status, 0);

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int64_t> moment(0, std::chrono::duration_cast<std::chrono::microseconds>(length).count());
    int killed = 0, absent = 0, left = 0, whole = 0, finished = 0;
    for (int attempt = 0; killed < 24 && attempt < 80; ++attempt) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", attempt " + std::to_string(attempt));
      const pid_t pid = startCopy(from, to);
      std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
      kill(pid, SIGKILL);
      int status = 0;
      waitpid(pid, &status, 0);
      if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {  // done before the kill: not counted
        ++finished;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(scratch_ / "killed.err");
        expectWhole(to);
      } else if (++killed; present(to)) {
        ++whole;
        expectWhole(to);
        expectError(zov({"db", "copy", from, to}), "already holds a table ZOV__SYS");
      } else {
        ++absent;
        // A copy in the middle of its work (on the file system maybe before its first table, an
        // empty database): the next copy removes it.
        if (onServer(to) ? present(to + "~zov-copy") : fs::exists(to + "~zov-copy")) ++left;
        const Outcome again = zov({"db", "copy", from, to});
        ASSERT_EQ(again.status, 0) << again.err;
        expectWhole(to);
        expectNoLeftover(to);
      }
      ASSERT_EQ(zov({"db", "drop", to, "--yes"}).status, 0);
    }
    EXPECT_EQ(killed, 24);
    std::printf("%s -> %s: %d kills in a copy of %.2f s (seed %u): %d left nothing under the name (%d of them a temporary "
                "data file, removed by the copy run again), %d the whole copy; %d copies ended before their kill\n",
                onServer(from) ? "server" : "SQLite", onServer(to) ? "server" : "SQLite", killed,
                std::chrono::duration<double>(length).count(), seed, absent, left, whole, finished);
  }

  std::string source_;
  std::vector<std::string> expected_;  // the source's list of each of kTables
};

TEST_F(WholeCopy, KilledAtRandomSqliteToSqlite) { killAtRandom(source_, (scratch_ / "to" / "COPY.TPS").string()); }

TEST_F(WholeCopy, KilledAtRandomSqliteToServer) { killAtRandom(source_, zovtest::pgTestFile(scratch_, "COPY.TPS")); }

TEST_F(WholeCopy, KilledAtRandomServerToSqlite) {
  const std::string server = zovtest::pgTestFile(scratch_, "SOURCE.TPS");
  ASSERT_EQ(zov({"db", "copy", source_, server}).status, 0);
  killAtRandom(server, (scratch_ / "to" / "COPY.TPS").string());
  EXPECT_EQ(zov({"db", "drop", server, "--yes"}).status, 0);
}

// A copy that is stopped, not killed, keeps its temporary data file: another copy in the folder
// leaves it, a second copy to the same destination waits for it and is refused, and the first
// goes on and ends whole.
TEST_F(WholeCopy, AStoppedCopyKeepsItsTemporaryDataFile) {
  const std::string x = (scratch_ / "to" / "X.TPS").string(), y = (scratch_ / "to" / "Y.TPS").string();
  pid_t pid = 0;
  for (int attempt = 0; attempt < 20 && !pid; ++attempt) {
    pid = startCopy(source_, x);
    int status = 0;
    while (!fs::exists(x + "~zov-copy") && waitpid(pid, &status, WNOHANG) == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (kill(pid, SIGSTOP) != 0 || waitpid(pid, &status, WNOHANG) != 0 || !fs::exists(x + "~zov-copy")) {
      kill(pid, SIGKILL);  // it ended (or came too close to its end) before it was stopped: once more
      waitpid(pid, &status, 0);
      fs::remove(x);
      pid = 0;
    }
  }
  ASSERT_NE(pid, 0) << "no copy could be stopped while it was building";
  const Outcome other = zov({"db", "copy", source_, y});
  EXPECT_EQ(other.status, 0) << other.err;
  EXPECT_TRUE(fs::exists(x + "~zov-copy"));
  expectError(zov({"db", "copy", source_, x}), "Another copy is building data file " + x);
  EXPECT_FALSE(fs::exists(x));
  kill(pid, SIGCONT);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(scratch_ / "killed.err");
  expectWhole(x);
  expectWhole(y);
  expectNoLeftover(x);
}

// A copy makes a new data file: one that is a data file already is refused whatever it holds, and
// so is a name that a copy uses while it builds; a file of another program under the temporary
// name is left untouched. An empty file made for the copy gives it its permissions.
TEST_F(WholeCopy, ANewDataFileOnly) {
  const fs::path to = scratch_ / "to";
  ASSERT_EQ(zov({"db", "create", to.string(), "--file", "OTHER.TPS\\!SOMETHING"}).status, 0);
  expectError(zov({"db", "copy", source_, (to / "OTHER.TPS").string()}),
              "OTHER.TPS is a data file already (with other tables); a copy makes a new data file whole");
  expectError(zov({"db", "copy", source_, (to / "A.TPS~zov-copy").string()}), "marks the temporary data file of a copy");
  writeFile(to / "B.TPS~zov-copy", "a file of another program");
  expectError(zov({"db", "copy", source_, (to / "B.TPS").string()}), "is taken by a file that no copy made");
  writeFile(to / "C.TPS", "");
  fs::permissions(to / "C.TPS", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write);
  const Outcome r = zov({"db", "copy", source_, (to / "C.TPS").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  expectWhole((to / "C.TPS").string());
  EXPECT_EQ(fs::status(to / "C.TPS").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write);
  EXPECT_EQ(readFile(to / "B.TPS~zov-copy"), "a file of another program");
  EXPECT_FALSE(fs::exists(to / "B.TPS"));
}

}  // namespace
