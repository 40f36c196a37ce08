// The SQLite engine's data files as other processes leave them (Linux: the other process is a
// forked child): a foreign database whose program died with a hot journal or an unmerged
// write-ahead log is refused and left byte for byte as it was, and a data file that another
// process has just created and still holds is ours.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "runtime/table/sqlite/testing_raw.h"
#include "runtime/table/testing_engines.h"
#include "runtime/table/testing_tables.h"
#include "zov/driver.h"

namespace fs = std::filesystem;
using namespace zovtest;

namespace {

class SqliteStorageProcesses : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = freshTestFolder("table-sqlite"); }

  std::string file(const std::string &name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// Runs `sql` on a fresh connection to `file` in a child process that then ends without closing
// it, as a program killed in the middle would: what SQLite wrote stays as it was on disk.
void abandonInChild(const std::string &file, const std::string &sql) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    sqlite3 *db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) _exit(2);
    char *err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      std::fprintf(stderr, "%s\n", err);
      _exit(3);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

// A foreign database with a hot journal (a transaction that spilled into the file, then the
// program died) or with committed changes only in its write-ahead log: refused without letting
// SQLite roll the journal back or merge the log, so the file and its journal stay as they were.
TEST_F(SqliteStorageProcesses, ForeignFilesWithSomethingToRecoverAreLeftUntouched) {
  const std::string hot = file("HOT.DB");
  abandonInChild(hot,
                 "PRAGMA journal_mode=DELETE; CREATE TABLE t(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                 "WHERE i < 3000) INSERT INTO t SELECT randomblob(200) FROM n;");
  abandonInChild(hot, "PRAGMA cache_size=2; BEGIN; UPDATE t SET x = zeroblob(200);");
  ASSERT_GT(fs::file_size(hot + "-journal"), 0u) << "no hot journal was left";
  const std::string wal = file("WAL.DB");
  abandonInChild(wal, "PRAGMA journal_mode=WAL; CREATE TABLE t(x); INSERT INTO t VALUES (1), (2), (3);");
  ASSERT_GT(fs::file_size(wal + "-wal"), 0u) << "no write-ahead log was left";

  struct Case {
    std::string file, beside;
  };
  for (const Case &c : {Case{hot, hot + "-journal"}, Case{wal, wal + "-wal"}}) {
    SCOPED_TRACE(c.file);
    const std::string before = fileBytes(c.file), beside = fileBytes(c.beside);
    for (bool create : {false, true}) {
      TestTable tt;
      tt.setPath(c.file);
      create ? FILE_CREATE(tt.t()) : FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
      EXPECT_EQ(ERRCODE(), ZOV_ENOTDATA) << ERROR_TEXT();
      EXPECT_NE(std::string(ERROR_TEXT()).find("another program"), std::string::npos) << ERROR_TEXT();
    }
    EXPECT_EQ(fileBytes(c.file), before);
    EXPECT_EQ(fileBytes(c.beside), beside);
  }
}

// A data file that another process has just created and still holds keeps its application id
// only in the write-ahead log until the first checkpoint: it is ours all the same. (The other
// process holds a read transaction of its own from before the creation, so that no checkpoint
// runs.)
TEST_F(SqliteStorageProcesses, AFreshDataFileHeldByAnotherProcessIsOurs) {
  const std::string f = file("FRESH.TPS");
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    sqlite3 *hold = nullptr;
    if (sqlite3_open(f.c_str(), &hold) != SQLITE_OK ||
        sqlite3_exec(hold, "PRAGMA journal_mode=WAL; BEGIN; SELECT count(*) FROM sqlite_schema;", nullptr, nullptr,
                     nullptr) != SQLITE_OK)
      _exit(3);
    TestTable tt;
    tt.setPath(f);
    FILE_CREATE(tt.t());
    FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
    tt.set(7);
    FILE_ADD(tt.t());
    char c;
    if (ERRCODE()) std::fprintf(stderr, "child: %s\n", ERROR_TEXT());
    if (ERRCODE() || write(ready[1], "r", 1) != 1 || read(done[0], &c, 1) != 1) _exit(2);
    _exit(0);
  }
  close(ready[1]);
  close(done[0]);
  struct Reap {  // the child never outlives the test, whatever fails
    pid_t pid;
    ~Reap() {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  } reap{pid};
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(fileBytes(f).substr(68, 4), std::string(4, '\0')) << "the file itself says it already";
  TestTable tt;
  tt.setPath(f);
  FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
  EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  EXPECT_EQ(FILE_RECORDS(tt.t()), 1);
  FILE_CLOSE(tt.t());
  for (int fd : {ready[0], done[1]}) close(fd);
}

}  // namespace
