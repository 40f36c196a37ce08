// The PostgreSQL engine on the private test server, beyond the suites shared with SQLite: naming
// a server (URI, service, the profile's folder mapping, never a password in a text), a schema of
// another program, and faults: a server that is not there, a lost connection, a lock wait past
// its limit, a write that fails inside a transaction.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "runtime/profile/profile.h"
#include "runtime/table/testing_engines.h"
#include "runtime/table/testing_tables.h"
#include "tests/pg/own_database.h"
#include "tests/pg/secret_spellings.h"
#include "zov/driver.h"

namespace fs = std::filesystem;
using namespace zovtest;

namespace {

// A direct connection to the test server, for looking at what the driver stored.
class Server {
 public:
  Server() : c_(PQconnectdb(pgTestConninfo().c_str())) {
    EXPECT_EQ(PQstatus(c_), CONNECTION_OK) << PQerrorMessage(c_);
  }
  ~Server() { PQfinish(c_); }
  // The first column of the first row, or "ERROR: ..." .
  std::string one(const std::string &sql) {
    PGresult *r = PQexec(c_, sql.c_str());
    std::string out;
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0)
      out = PQgetvalue(r, 0, 0);
    else if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
      out = std::string("ERROR: ") + PQresultErrorMessage(r);
    PQclear(r);
    return out;
  }

 private:
  PGconn *c_;
};

class PgEngine : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = freshTestFolder("pg"); }
  std::string file(const std::string &name) { return pgTestFile(dir_, name); }
  // The schema of data file `name` of this test.
  std::string schema(const std::string &name) {
    std::string f = file(name);
    return f.substr(f.rfind('/') + 1);
  }
  fs::path dir_;
};

// A password however written into a data file's name (tests/pg/secret_spellings.h), or into a
// folder's mapping, is refused before any connection, and no sentence of the driver shows it: not
// that of the refusal, nor those of a data file reached through a service whose file holds it.
TEST_F(PgEngine, APasswordInANameIsShownNowhere) {
  createOwnDatabase("zov_secrets");
  const fs::path services = dir_ / "pg_service.conf";
  writeSecretServices(services, "zov_secrets");
  setenv("PGSERVICEFILE", services.c_str(), 1);
  const fs::path profile = dir_ / "profile.ini";
  setenv("ZOV_PROFILE", profile.c_str(), 1);
  const std::string name = schema("SECRET.TPS");
  auto shows = [](const std::string &where) {
    const std::string text = ERROR_TEXT();
    EXPECT_EQ(text.find(kSecret), std::string::npos) << where << ": " << text;
  };
  for (const SecretSpelling &c : secretSpellings()) {
    SCOPED_TRACE(c.what + ": " + c.server);
    std::ofstream(profile) << "[Databases]\n" << (dir_ / "mapped").string() << "=" << (c.mapped ? c.server : "service=none") << "\n";
    zovrt::dropProfileCache();
    const std::string file = c.mapped ? (dir_ / "mapped").string() + "/" + name : c.server + "\\" + name;
    for (const std::string &path : {file, file + "\\!T"}) {
      TestTable tt;
      tt.setPath(path);
      FILE_CREATE(tt.t());
      if (c.refused) {
        EXPECT_EQ(ERRCODE(), ZOV_EBADNAME) << ERROR_TEXT();
      }
      shows("FILE_CREATE");
      FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
      if (c.refused) {
        EXPECT_EQ(ERRCODE(), ZOV_EBADNAME) << ERROR_TEXT();
      }
      shows("FILE_SHARE");
      if (ERRCODE() != 0) continue;
      // Open through the service: the sentences of a read that finds nothing name the server.
      FILE_SETf(tt.t());
      FILE_NEXT(tt.t());
      EXPECT_EQ(ERRCODE(), ZOV_ENOREC);
      shows("FILE_NEXT");
      FILE_GETfk(tt.t(), &tt.id_key);
      EXPECT_EQ(ERRCODE(), ZOV_ENOTFOUND);
      shows("FILE_GETfk");
      FILE_PUTf(tt.t());
      EXPECT_EQ(ERRCODE(), ZOV_ENOCURRENT);
      shows("FILE_PUTf");
      FILE_CLOSE(tt.t());
    }
  }
  unsetenv("ZOV_PROFILE");
  unsetenv("PGSERVICEFILE");
  zovrt::dropProfileCache();
  Server s;
  EXPECT_EQ(s.one("SELECT count(*) FROM pg_namespace WHERE nspname = '" + name + "'"), "0");
}

// Server names that cannot name a data file are refused before any connection, with the reason.
TEST_F(PgEngine, ServerNamesWithoutAUsableDataFileAreRefused) {
  struct Case {
    std::string path, fragment;
  };
  const Case cases[] = {
      {"postgresql://fax-server", "names a server but no data file"},
      {"service=fax", "names a server but no data file"},
      {"service=fax host=evil\\ZOV.TPS", "service name"},
      {"service=\\ZOV.TPS", "service name"},
      {pgTestUri() + "?no_such_option=1\\ZOV.TPS", "that libpq can read: invalid URI query parameter"},
      {pgTestUri() + "?application_name=%zz\\ZOV.TPS", "that libpq can read: invalid percent-encoded token"},
      {pgTestUri() + "\\" + std::string(64, 'D'), "is not valid"},
      {pgTestUri() + "\\A\tB", "is not valid"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    TestTable tt;
    tt.setPath(c.path);
    FILE_CREATE(tt.t());
    EXPECT_EQ(ERRCODE(), ZOV_EBADNAME) << ERROR_TEXT();
    EXPECT_NE(std::string(ERROR_TEXT()).find(c.fragment), std::string::npos) << ERROR_TEXT();
  }
  // The longest data file name is a schema name of the server.
  TestTable tt;
  const std::string longest = schema("X").substr(0, 9) + std::string(63 - 9, 'L');
  createAndOpen(tt, pgTestUri() + "\\" + longest);
  add(tt, 1);
  Server s;
  EXPECT_EQ(s.one("SELECT count(*) FROM pg_namespace WHERE nspname = '" + longest + "'"), "1");
}

TEST_F(PgEngine, AServiceAndAFolderMappedInTheProfileReachTheServer) {
  const fs::path services = dir_ / "pg_service.conf";
  std::ofstream(services) << "[zovtest]\nhost=" << pgTestDir() << "\nport=" << pgTestPort() << "\nuser=zov\ndbname=zov\n";
  setenv("PGSERVICEFILE", services.c_str(), 1);
  const std::string name = schema("SVC.TPS");
  {
    TestTable tt;
    createAndOpen(tt, "service=zovtest\\" + name);
    add(tt, 41, "Lee");
  }
  // A host that names a plain folder reaches the same data file through the profile.
  const fs::path profile = dir_ / "profile.ini";
  std::ofstream(profile) << "[Databases]\n/srv/fax-site=service=zovtest\n";
  setenv("ZOV_PROFILE", profile.c_str(), 1);
  zovrt::dropProfileCache();
  {
    TestTable tt;
    tt.setPath("/srv/fax-site/" + name);
    FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    FILE_SETf(tt.t());
    EXPECT_EQ(readIds(tt), std::vector<int32_t>{41});
    add(tt, 42);
  }
  {
    TestTable tt;
    tt.setPath(pgTestUri() + "\\" + name);
    FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    EXPECT_EQ(FILE_RECORDS(tt.t()), 2);
  }
  // A folder mapped to something that is no server is refused with the reason.
  std::ofstream(profile) << "[Databases]\n/srv/fax-site=C:\\FAX\n";
  zovrt::dropProfileCache();
  TestTable tt;
  tt.setPath("/srv/fax-site/" + name);
  FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
  EXPECT_EQ(ERRCODE(), ZOV_EBADNAME) << ERROR_TEXT();
  unsetenv("ZOV_PROFILE");
  unsetenv("PGSERVICEFILE");
  zovrt::dropProfileCache();
}

TEST_F(PgEngine, ASchemaOfAnotherProgramIsRefusedAndLeftUntouched) {
  Server s;
  const std::string other = schema("OTHER.TPS");
  ASSERT_EQ(s.one("CREATE SCHEMA \"" + other + "\"; CREATE TABLE \"" + other + "\".accounts (id int); INSERT INTO \"" + other +
                  "\".accounts VALUES (7)"),
            "");
  TestTable tt;
  tt.setPath(file("OTHER.TPS"));
  FILE_CREATE(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_ENOTDATA) << ERROR_TEXT();
  FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
  EXPECT_EQ(ERRCODE(), ZOV_ENOTDATA) << ERROR_TEXT();
  EXPECT_EQ(s.one("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE nspname = '" + other + "'"),
            "1");
  EXPECT_EQ(s.one("SELECT id FROM \"" + other + "\".accounts"), "7");
}

TEST_F(PgEngine, AServerThatIsNotThereIsNamedWithoutAPassword) {
  TestTable tt;
  const std::string server = "postgresql://zov@%2Ftmp%2Fzpg-nobody-here:5432/zov";
  tt.setPath(server + "\\X.TPS");
  FILE_CREATE(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_ESTORAGE) << ERROR_TEXT();
  EXPECT_NE(std::string(ERROR_TEXT()).find(server), std::string::npos) << ERROR_TEXT();
  FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
  EXPECT_EQ(ERRCODE(), ZOV_ESTORAGE) << ERROR_TEXT();
}

// The server ends the connection between two calls (as a restart does): the next call connects
// again; a transaction that was open is reported as rolled back and is not run again.
TEST_F(PgEngine, ALostConnectionIsMadeAgainOnceAndAnOpenTransactionIsReportedRolledBack) {
  Server s;
  TestTable tt;
  // Its own application name, so that only this test's connection is cut.
  const std::string name = schema("LOST.TPS");
  createAndOpen(tt, pgTestUri() + "?application_name=zovlost" + name.substr(0, 8) + "\\" + name);
  add(tt, 1);
  auto cut = [&] {
    EXPECT_EQ(s.one("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE application_name = 'zovlost" +
                    name.substr(0, 8) + "'"),
              "1");
  };
  cut();
  EXPECT_EQ(FILE_RECORDS(tt.t()), 1) << ERROR_TEXT();  // a read: connected again
  cut();
  add(tt, 2);  // a write on its own: its transaction had not begun, so it is begun again
  FILE_BEGIN(tt.t());
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  add(tt, 3);
  cut();
  tt.set(4);
  FILE_ADD(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_ESTORAGE);
  EXPECT_NE(std::string(ERROR_TEXT()).find("rolled back"), std::string::npos) << ERROR_TEXT();
  FILE_COMMIT(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_ETRANS) << ERROR_TEXT();
  FILE_SETkk(&tt.id_key, nullptr);
  EXPECT_EQ(readIds(tt), (std::vector<int32_t>{1, 2}));
  FILE_BEGIN(tt.t());
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  add(tt, 5);
  FILE_COMMIT(tt.t());
  EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  EXPECT_EQ(FILE_RECORDS(tt.t()), 3);
}

// A child of fork() that closes a table its parent opened lets go of its copy of the connection
// only: the parent's session on the server lives on (no reconnect needed), its data intact.
TEST_F(PgEngine, AForkedChildClosingAnInheritedTableLeavesTheParentsSession) {
  Server s;
  TestTable tt;
  const std::string name = schema("FORK.TPS");
  const std::string app = "zovfork" + name.substr(0, 8);
  createAndOpen(tt, pgTestUri() + "?application_name=" + app + "\\" + name);
  add(tt, 1);
  const std::string sessions = "SELECT count(*) FROM pg_stat_activity WHERE application_name = '" + app + "'";
  ASSERT_EQ(s.one(sessions), "1");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FILE_CLOSE(tt.t());
    _exit(ERRCODE() == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(s.one(sessions), "1") << "the child ended the parent's session";
  add(tt, 2);
  EXPECT_EQ(FILE_RECORDS(tt.t()), 2) << ERROR_TEXT();
}

// Another process holds the data file's write lock longer than the connection's lock_timeout:
// FILE_BEGIN and a write on its own give the busy code; after it ends, both work.
TEST_F(PgEngine, ALockWaitPastItsLimitIsBusy) {
  const std::string name = schema("LOCK.TPS");
  const std::string path = pgTestUri() + "?options=-c%20lock_timeout%3D300\\" + name;
  {
    TestTable tt;
    createAndOpen(tt, path);
  }
  int up[2], down[2];
  ASSERT_EQ(pipe(up), 0);
  ASSERT_EQ(pipe(down), 0);
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    alarm(20);  // never outlives a failed test
    TestTable tt;
    tt.setPath(path);
    FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
    FILE_BEGIN(tt.t());
    char c = ERRCODE() == 0 ? 'y' : 'n';
    if (write(up[1], &c, 1) != 1) _exit(3);
    if (read(down[0], &c, 1) != 1) _exit(4);
    FILE_COMMIT(tt.t());
    _exit(ERRCODE() == 0 ? 0 : 5);
  }
  char c = 0;
  ASSERT_EQ(read(up[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  TestTable tt;
  tt.setPath(path);
  FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  FILE_BEGIN(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_EBUSY) << ERROR_TEXT();
  tt.set(1);
  FILE_ADD(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_EBUSY) << ERROR_TEXT();
  EXPECT_EQ(FILE_RECORDS(tt.t()), 0);
  ASSERT_EQ(write(down[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  add(tt, 1);
  FILE_BEGIN(tt.t());
  EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  FILE_ROLLBACK(tt.t());
}

// Inside a transaction a write that fails (a duplicate key on write-back) leaves nothing of
// itself and the transaction goes on to its commit.
TEST_F(PgEngine, AFailedWriteInsideATransactionLeavesNothingAndTheTransactionGoesOn) {
  TestTable tt;
  createAndOpen(tt, file("HALF.TPS"));
  add(tt, 1, "one");
  FILE_BEGIN(tt.t());
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  add(tt, 2, "two");
  tt.set(2);
  FILE_GETfk(tt.t(), &tt.id_key);
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  tt.setNumber(F_ID, 1);  // another record's unique key
  tt.setText(F_NAME, "changed");
  FILE_PUTf(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_EDUPKEY) << ERROR_TEXT();
  tt.set(1, "dup");
  FILE_ADD(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_EDUPKEY) << ERROR_TEXT();
  add(tt, 3, "three");
  FILE_COMMIT(tt.t());
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  FILE_SETkk(&tt.id_key, nullptr);
  std::vector<std::string> names;
  for (;;) {
    FILE_NEXT(tt.t());
    if (ERRCODE()) break;
    names.push_back(tt.text(F_NAME));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"one       ", "two       ", "three     "}));
}

}  // namespace
