// Several Windows processes on one data file through the table driver, on both engines: eight
// processes increment one counter inside FILE_BEGIN/FILE_COMMIT and no increment is lost; a writer
// ended with TerminateProcess in the middle of its commits loses nothing it committed and leaves a
// sound data file. The children are driver_worker.exe (Windows has no fork).
#include <gtest/gtest.h>
#include <windows.h>

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/table/testing_engines.h"
#include "runtime/table/testing_tables.h"
#include "tests/platform/child.h"
#include "zov/driver.h"

namespace fs = std::filesystem;
using namespace zovtest;

namespace {

constexpr const char *kWorker = "driver_worker.exe";  // beside the test program

class SharedFile : public ::testing::TestWithParam<EngineCase> {
 protected:
  void SetUp() override {
    dir_ = freshTestFolder("driver-win32");
    path_ = GetParam().data_file(dir_, "SHARED.TPS") + "\\!COUNTERS";
    TestTable tt;  // the shared table, created empty and closed before any child starts
    tt.setPath(path_);
    FILE_CREATE(tt.t());
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  }

  bool open(TestTable &tt) {
    tt.setPath(path_);
    FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
    EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    return ERRCODE() == 0;
  }

  fs::path dir_;
  std::string path_;
};

TEST_P(SharedFile, ConcurrentIncrementsInsideTransactionsAreNeverLost) {
  constexpr int kProcesses = 8, kRounds = 500;
  {
    TestTable tt;
    ASSERT_TRUE(open(tt));
    tt.set(1, "counter");
    FILE_ADD(tt.t());
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  }
  std::vector<std::unique_ptr<Child>> children;
  for (int p = 0; p < kProcesses; ++p) {
    children.push_back(std::make_unique<Child>(kWorker, std::vector<std::string>{"increment", path_, std::to_string(kRounds)}));
    ASSERT_TRUE(children.back()->started()) << "cannot start " << kWorker;
  }
  for (auto &c : children) EXPECT_EQ(c->wait(), 0) << "a worker failed (its reason is on stderr)";
  TestTable tt;
  ASSERT_TRUE(open(tt));
  tt.set(1);
  FILE_GETfk(tt.t(), &tt.id_key);
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  EXPECT_EQ(tt.number(F_COUNT), kProcesses * kRounds);
}

TEST_P(SharedFile, WriterKilledMidStreamLosesNothingCommitted) {
  constexpr int kGroup = 5;
  int32_t reported = 0, id = 0;
  {
    // Under Wine a killed process's sockets stay open in wineserver, so the server never sees the
    // writer go and its session would hold the data file's lock for good; the writer's own session
    // is therefore ended by the server after 5 s idle inside a transaction.
    SetEnvironmentVariableA("PGOPTIONS", "-c idle_in_transaction_session_timeout=5000");
    ChildSetup reports;
    reports.output_pipe = true;
    Child writer(kWorker, {"stream", path_}, reports);
    SetEnvironmentVariableA("PGOPTIONS", nullptr);
    ASSERT_TRUE(writer.started()) << "cannot start " << kWorker;
    for (int reports = 0; reports < 300 && writer.read(id); ++reports) reported = id;
    ASSERT_TRUE(writer.kill());
    while (writer.read(id)) reported = id;  // reports already sent
  }
  ASSERT_GT(reported, 0) << "the writer reported no commit";

  TestTable tt;
  ASSERT_TRUE(open(tt));
  const int64_t n = FILE_RECORDS(tt.t());
  EXPECT_GE(n, reported);
  FILE_SETf(tt.t());
  for (int32_t want = 1; want <= n; ++want) {
    FILE_NEXT(tt.t());
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    ASSERT_EQ(tt.number(F_ID), want);
  }
  const int64_t group_start = ((n - 1) / kGroup) * kGroup + 1;
  if ((group_start / kGroup) % 2 == 1) {
    EXPECT_EQ(n % kGroup, 0) << "a group of adds was stored in part";
  }
  // The dead writer's lock may outlast one bounded wait (see above): a few waits are allowed.
  tt.set(static_cast<int32_t>(n + 1));
  for (int attempt = 0; attempt < 6; ++attempt) {
    FILE_ADD(tt.t());
    if (ERRCODE() != ZOV_EBUSY) break;
  }
  EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  FILE_CLOSE(tt.t());

  if (!GetParam().sqlite_files) return;
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((dir_ / "SHARED.TPS").string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt *st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "ok");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

INSTANTIATE_TEST_SUITE_P(Engines, SharedFile, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
