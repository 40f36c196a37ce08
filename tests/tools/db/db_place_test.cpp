// `zov db` on any data file and table: each of the six declarations in a data file named with
// --file (the system table of SYSTEM.TPS), errors that name the file looked in and suggest the
// command for that file, the idempotent create, and an empty file taken for what it is.
#include "tests/tools/db/db_fixture.h"
#include "tests/pg/secret_spellings.h"

namespace {

using namespace zovdbtest;

// Every sub-command reaches each table in a data file other than ZOV.TPS.
TEST_F(Db, EveryTableInANamedDataFile) {
  struct Case {
    const char *table;
    const char *name_in_file;
    const char *record;
  };
  const Case cases[] = {
      {"SYS", "ZOV__SYS", R"({"FU1": 86, "STATIONID": "Station 1"})"},
      {"REP", "ZOV__REP", R"({"SYSID": 4, "DOCUMENT": "Sales"})"},
      {"FAX", "ZOV__FAX", R"({"SYSID": 5, "RECNAME": "Ann Lee", "FaxComment": "note"})"},
      {"DTL", "ZOV__DTL", R"({"FAX_ID": 5, "SEQUENCE": 1, "METANAME": "page1"})"},
      {"JOB", "ZOV__JOB", R"({"SYSID": 6, "WEIGHTFIELD": "w"})"},
      {"CSH", "ZOV_CVRHDR", R"({"SYSID": 1, "FILETYPE": "C", "DESCRIPTION": "Standard"})"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.table);
    const std::string file = std::string(c.table) + ".TPS";
    Outcome r = zov({"db", "create", folder_, c.table, "--file", file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "created " + std::string(c.name_in_file) + " in " + folder_ + "/" + file + "\n");
    r = zov({"db", "add", folder_, "-t", c.table, "-f", file, c.record});
    ASSERT_EQ(r.status, 0) << r.err;
    r = zov({"db", "import", folder_, "--table", c.table, "--file", file, "-"}, c.record);
    EXPECT_EQ(r.status, c.table == std::string("SYS") ? 0 : 2) << "a second add of a unique key: " << r.err;
    const json records = list({"--table", c.table, "--file", file});
    ASSERT_FALSE(records.empty());
    const json given = json::parse(c.record);
    for (const auto &[field, value] : given.items()) EXPECT_EQ(records[0][field], value) << field;
    r = zov({"db", "fields", c.table, "--file", file});
    EXPECT_NE(r.out.find(std::string(": table ") + c.name_in_file + " in " + file), std::string::npos) << r.out;
    // The table is in its own file only.
    expectError(zov({"db", "list", folder_, "--table", c.table}), "ZOV.TPS does not exist");
  }
}

// A missing file or table is named with the file looked in, and the command it suggests creates
// the table in that file.
TEST_F(Db, ErrorsNameTheFileLookedIn) {
  create();
  struct Case {
    std::vector<std::string> args;
    std::string fragment;
  };
  const std::string sys = folder_ + "/SYSTEM.TPS";
  const Case cases[] = {
      {{"list", folder_, "--table", "SYS", "--file", "SYSTEM.TPS"},
       sys + " does not exist: create it with 'zov db create " + folder_ + " SYS --file SYSTEM.TPS'"},
      {{"list", folder_, "--table", "SYS"},
       folder_ + "/ZOV.TPS holds no table ZOV__SYS: create it with 'zov db create " + folder_ + " SYS'"},
      {{"add", folder_, "--table", "FAX", "--file", "SYSTEM.TPS", "{}"}, sys + " does not exist"},
      {{"purge-mark", folder_, "show", "--file", "SYSTEM.TPS"}, sys + " does not exist"},
      {{"list", folder_, "--file", "ZOV.TPS\\!OTHER"},
       "ZOV.TPS holds no table OTHER: create it with 'zov db create " + folder_ + " --file ZOV.TPS\\!OTHER'"},
      {{"list", folder_ + "/missing"}, "no such folder: " + folder_ + "/missing"},
      {{"add", folder_ + "/missing", "--table", "SYS", "{}"}, "no such folder: " + folder_ + "/missing"},
      {{"purge-mark", folder_ + "/ZOV.TPS", "show"}, "not a folder: " + folder_ + "/ZOV.TPS"},
      {{"list", folder_, "--file", "sub/ZOV.TPS"}, "must be a file name in the folder"},
      {{"list", folder_, "--file", ""}, "needs a data file name"},
      {{"list", folder_, "--file", "ZOV.TPS\\!"}, "names no table"},
      {{"create", folder_, "SYS", "FAX", "--file", "X.TPS\\!ONE"}, "names one table"},
      {{"fields", "--table", "SYS"}, "takes no --table"},
      {{"copy", folder_, folder_ + "/B.TPS", "--file", "X"}, "takes no --file"},
  };
  for (const Case &c : cases) {
    std::vector<std::string> args{"db"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args[0] + " " + c.fragment);
    expectError(zov(args), c.fragment);
  }
  EXPECT_FALSE(fs::exists(sys));
  // The suggested command does what it says.
  ASSERT_EQ(zov({"db", "create", folder_, "--file", "ZOV.TPS\\!OTHER"}).status, 0);
  EXPECT_EQ(list({"--file", "ZOV.TPS\\!OTHER"}), json::array());
}

// A second create of the same tables is not an error: a note per table on stderr, exit 0, the
// records kept; a table in the list that is missing is created.
TEST_F(Db, CreateAgainKeepsWhatIsThere) {
  create({"CSH"});
  ASSERT_EQ(zov({"db", "add", folder_, R"({"SYSID": 1, "FILETYPE": "C", "DESCRIPTION": "Kept"})"}).status, 0);
  Outcome r = zov({"db", "create", folder_});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "zov db: ZOV_CVRHDR already exists in " + folder_ + "/ZOV.TPS; it was left as it is\n");
  r = zov({"db", "create", folder_, "FAX", "CSH"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "created ZOV__FAX in " + folder_ + "/ZOV.TPS\n");
  EXPECT_NE(r.err.find("ZOV_CVRHDR already exists"), std::string::npos) << r.err;
  EXPECT_EQ(list().size(), 1u);
  EXPECT_EQ(list({"--table", "FAX"}), json::array());
  // A table of the same name made from another declaration is not "the same table".
  ASSERT_EQ(zov({"db", "create", folder_, "SYS", "--file", "OTHER.TPS\\!ZOV_CVRHDR"}).status, 0);
  r = zov({"db", "create", folder_, "REP", "CSH", "--file", "OTHER.TPS"});
  expectError(r, "another layout");
  EXPECT_NE(r.err.find("Nothing was created."), std::string::npos) << r.err;
  expectError(zov({"db", "list", folder_, "--table", "REP", "--file", "OTHER.TPS"}), "holds no table ZOV__REP");
}

// An empty file is said to be one; create makes it a data file.
TEST_F(Db, EmptyFileIsNotYetADataFile) {
  writeFile(fs::path(folder_) / "ZOV.TPS", "");
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{"db", "list", folder_}, {"db", "add", folder_, "{}"}}) {
    const Outcome r = zov(args);
    expectError(r, folder_ + "/ZOV.TPS is an empty file, not yet a data file: create its tables with 'zov db create " +
                       folder_ + "'");
    EXPECT_EQ(r.err.find("another program"), std::string::npos) << r.err;
  }
  const Outcome r = zov({"db", "create", folder_});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "created ZOV_CVRHDR in " + folder_ + "/ZOV.TPS\n");
  EXPECT_EQ(list(), json::array());
}

}  // namespace

// A password however written into a server's name (tests/pg/secret_spellings.h), or into a
// folder's mapping, appears on no stream of any sub-command: the command's own words mask it as
// the driver's do. The service of the spellings sets a password and names a database the server
// lacks, so its lines carry the server's own refusal.
TEST_F(Db, APasswordInAServerNameIsShownNowhere) {
  using namespace zovtest;
  const fs::path services = scratch_ / "pg_service.conf", profile = scratch_ / "profile.ini";
  writeSecretServices(services, "zov_no_such_database");
  setenv("PGSERVICEFILE", services.c_str(), 1);
  setenv("ZOV_PROFILE", profile.c_str(), 1);
  create();
  writeFile(scratch_ / "records.json", R"([{"SYSID": 1}])");
  const std::string mapped = (scratch_ / "mapped").string(), back = (scratch_ / "back").string();
  for (const SecretSpelling &c : secretSpellings()) {
    SCOPED_TRACE(c.what + ": " + c.server);
    writeFile(profile, "[Databases]\n" + mapped + "=" + (c.mapped ? c.server : "service=none") + "\n");
    const std::string folder = c.mapped ? mapped : c.server;
    const std::string data_file = c.mapped ? mapped + "/ZOV.TPS" : c.server + "\\ZOV.TPS";
    const std::vector<std::vector<std::string>> commands = {
        {"db", "create", folder},
        {"db", "add", folder, "{}"},
        {"db", "import", folder, (scratch_ / "records.json").string()},
        {"db", "list", folder},
        {"db", "list", folder, "--table", "SYS", "--file", "SYSTEM.TPS"},
        {"db", "fields", "--file", data_file},
        {"db", "purge-mark", folder, "show"},
        {"db", "purge-mark", folder, "set"},
        {"db", "copy", folder_, data_file},
        {"db", "copy", data_file, back},
    };
    for (const auto &args : commands) {
      SCOPED_TRACE(args[1] + " " + args[2]);
      const Outcome r = zov(args);
      EXPECT_EQ(r.out.find(kSecret), std::string::npos) << r.out;
      EXPECT_EQ(r.err.find(kSecret), std::string::npos) << r.err;
      if (c.refused && args[1] != "fields") {
        EXPECT_EQ(r.status, 2) << r.out << r.err;
      }
    }
  }
  unsetenv("PGSERVICEFILE");
  unsetenv("ZOV_PROFILE");
}
