// `zov db drop DATAFILE --yes`: a data file of this system is removed with everything that is its
// (its -wal, -shm and lock files; on a server its tables and its schema), and nothing else ever
// is: a file or schema of another program, an empty one, a folder, a server alone, a data file
// another process has open, a schema holding an object of another program, or any of them
// without --yes.
#include <libpq-fe.h>
#include <signal.h>

#include "runtime/table/testing_engines.h"
#include "tests/tools/db/db_fixture.h"
#include "zov/driver.h"
#include "zov/zov.h"

namespace {

using namespace zovdbtest;

// Runs SQL on the test server's database; fails the test on an error.
void serverSql(const std::string &sql) {
  const std::string conninfo = "host=" + zovtest::pgTestDir() + " port=" + zovtest::pgTestPort() + " user=zov dbname=zov";
  PGconn *c = PQconnectdb(conninfo.c_str());
  ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
  PGresult *r = PQexec(c, sql.c_str());
  EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
  PQclear(r);
  PQfinish(c);
}

class DbDrop : public Db {
 protected:
  // A data file with the cover sheet table and one record in it.
  void make(const std::string &folder, const std::string &file) {
    ASSERT_EQ(zov({"db", "create", folder, "--file", file}).status, 0);
    ASSERT_EQ(zov({"db", "add", folder, "--file", file, R"({"SYSID": 1, "DESCRIPTION": "Kept"})"}).status, 0);
  }
};

TEST_F(DbDrop, RemovesADataFileWithItsCompanions) {
  make(folder_, "ZOV.TPS");
  const std::string file = folder_ + "/ZOV.TPS";
  ASSERT_TRUE(fs::exists(file + "-writer"));
  const Outcome r = zov({"db", "drop", file, "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "removed the data file " + file + "\n");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::is_empty(folder_)) << "the -wal, -shm and lock files go with the data file";
  expectError(zov({"db", "drop", file, "--yes"}), "The data file " + file + " does not exist.");
}

TEST_F(DbDrop, RefusesAllButADataFileOfOursNoOneHasOpen) {
  make(folder_, "ZOV.TPS");
  const std::string file = folder_ + "/ZOV.TPS";
  writeFile(scratch_ / "text.TPS", "a file of another program");
  writeFile(scratch_ / "empty.TPS", "");
  struct Case {
    std::vector<std::string> args;
    std::string fragment;
  };
  const Case cases[] = {
      {{file}, "drop removes the data file " + file + " with every table in it, for good: add --yes to remove it; nothing was removed"},
      {{folder_, "--yes"}, folder_ + " is a folder, not a data file: name the data file, such as " + file},
      {{(scratch_ / "text.TPS").string(), "--yes"}, "is not a data file of this system"},
      {{(scratch_ / "empty.TPS").string(), "--yes"}, "it is an empty file, not a data file of this system; it was left untouched"},
      {{file + "\\!ZOV_CVRHDR", "--yes"}, "names a table: name the data file only"},
      {{}, "drop needs one DATAFILE"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fragment);
    std::vector<std::string> args{"db", "drop"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    expectError(zov(args), c.fragment);
  }
  expectError(zov({"db", "list", folder_, "--yes"}), "this command takes no --yes");
  EXPECT_EQ(readFile(scratch_ / "text.TPS"), "a file of another program");
  EXPECT_TRUE(fs::exists(scratch_ / "empty.TPS"));
  EXPECT_EQ(list().size(), 1u);

  // Open in another process (the table driver keeps it open there): left as it is.
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t child = fork();
  if (child == 0) {
    zov_table *t = &ZOV__CSH;
    const std::string path = file + "\\!ZOV_CVRHDR";
    std::memset(t->path, ' ', t->path_width);
    std::memcpy(t->path, path.data(), path.size());
    FILE_SHARE(t, 0x40);
    FILE_SETf(t);
    FILE_NEXT(t);
    char byte = ERRCODE() == 0 ? 'y' : 'n';
    if (write(ready[1], &byte, 1) != 1 || read(go[0], &byte, 1) < 0) _exit(1);
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y');
  expectError(zov({"db", "drop", file, "--yes"}), "it is open in process " + std::to_string(child));
  EXPECT_TRUE(fs::exists(file));
  ASSERT_EQ(write(go[1], "x", 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
  const Outcome r = zov({"db", "drop", file, "--yes"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(file));
}

// On a server: the schema of a data file goes with its tables; a schema of another program, an
// empty one, or one of ours that also holds another program's table stays as it is.
TEST_F(DbDrop, OnAServerOnlyTheSchemaOfADataFile) {
  const std::string ours = zovtest::pgTestFile(scratch_, "OURS.TPS");
  const std::string server = ours.substr(0, ours.rfind('/'));
  const std::string schema = ours.substr(ours.rfind('/') + 1);
  make(server, schema);
  ASSERT_EQ(zov({"db", "create", ours, "FAX"}).status, 0);
  expectError(zov({"db", "drop", server, "--yes"}), server + " is a server, not a data file: name the data file, such as " + server + "\\ZOV.TPS");
  const Outcome r = zov({"db", "drop", server + "\\" + schema, "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  expectError(zov({"db", "list", ours}), "does not exist");
  expectError(zov({"db", "drop", ours, "--yes"}), "The data file " + schema + " on server");

  const std::string foreign = schema + ".foreign", empty = schema + ".empty", mixed = schema + ".mixed";
  serverSql("CREATE SCHEMA \"" + foreign + "\"; CREATE TABLE \"" + foreign + "\".t (x int); CREATE SCHEMA \"" + empty + "\"");
  make(server, mixed);
  serverSql("CREATE TABLE \"" + mixed + "\".other_program (x int)");
  for (const std::string &name : {foreign, empty, mixed}) {
    SCOPED_TRACE(name);
    const Outcome refused = zov({"db", "drop", server + "\\" + name, "--yes"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("Cannot remove data file " + name), std::string::npos) << refused.err;
  }
  const Outcome kept = zov({"db", "list", server + "\\" + mixed});
  ASSERT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(json::parse(kept.out).size(), 1u);
  serverSql("DROP SCHEMA \"" + foreign + "\" CASCADE; DROP SCHEMA \"" + empty + "\"; DROP SCHEMA \"" + mixed + "\" CASCADE");
}

}  // namespace
