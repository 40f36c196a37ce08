// A server's data file is named the same way by every `zov db` subcommand, as a path names it:
// SERVER\DATAFILE (service=NAME\FILE, URI\FILE; a '/' where it is unambiguous); the server alone
// stands for a folder, its data file ZOV.TPS or --file FILE. A folder that the profile sends to a
// server need not exist on the workstation. Each test has a database of its own on the private
// server, named in a service file of its own.
#include <cstdlib>

#include "tests/tools/db/db_fixture.h"
#include "tests/pg/own_database.h"

namespace {

using namespace zovdbtest;

class DbServerNames : public Db {
 protected:
  void SetUp() override {
    Db::SetUp();
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    database_ = "names_" + std::to_string(::getpid()) + "_" + std::string(info->name()).substr(0, 12);
    for (char &c : database_) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_NO_FATAL_FAILURE(zovtest::createOwnDatabase(database_));
    const std::string base = zovtest::pgTestUri();
    uri_ = base.substr(0, base.rfind('/') + 1) + database_;
    writeFile(scratch_ / "pg_service.conf", "[names]\nhost=" + zovtest::pgTestDir() + "\nport=" + zovtest::pgTestPort() +
                                                "\nuser=zov\ndbname=" + database_ + "\n");
    setenv("PGSERVICEFILE", (scratch_ / "pg_service.conf").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("PGSERVICEFILE");
    unsetenv("ZOV_PROFILE");
    Db::TearDown();
  }

  json listed(const std::vector<std::string> &args) {
    std::vector<std::string> all{"db", "list"};
    all.insert(all.end(), args.begin(), args.end());
    const Outcome r = zov(all);
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(r.out, nullptr, false);
  }

  std::string database_, uri_;
};

TEST_F(DbServerNames, OneSpellingForEverySubcommand) {
  const std::string file = "service=names\\ZOV.TPS";
  Outcome r = zov({"db", "create", file, "CSH", "SYS"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "created ZOV_CVRHDR in " + file + "\ncreated ZOV__SYS in " + file + "\n");
  ASSERT_EQ(zov({"db", "add", file, R"({"SYSID": 1, "DESCRIPTION": "One"})"}).status, 0);
  ASSERT_EQ(zov({"db", "import", file, "-"}, R"([{"SYSID": 2, "DESCRIPTION": "Two"}])").status, 0);
  ASSERT_EQ(zov({"db", "purge-mark", file, "set"}).status, 0);
  r = zov({"db", "purge-mark", file, "show"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("in progress"), std::string::npos) << r.out;
  const json records = listed({file});
  ASSERT_EQ(records.size(), 2u);

  // The other spellings of the same data file, and the server alone standing for its ZOV.TPS.
  for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
           {"service=names/ZOV.TPS"}, {"service=names"}, {"service=names", "--file", "ZOV.TPS"}, {uri_ + "\\ZOV.TPS"},
           {uri_ + "/ZOV.TPS"}, {uri_}}) {
    SCOPED_TRACE(args[0]);
    EXPECT_EQ(listed(args), records);
  }
  expectError(zov({"db", "list", file, "--file", "OTHER.TPS"}),
              file + " names a data file already: leave out --file, or name the server alone (service=names) with --file");

  // copy takes the same names: a data file named whole, or the server alone for its ZOV.TPS.
  const std::string back = folder_ + "/BACK.TPS";
  r = zov({"db", "copy", "service=names", back});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("from " + file + " to " + back), std::string::npos) << r.out;
  expectError(zov({"db", "copy", back, "service=names"}), file + " already holds a table ZOV__SYS");
  r = zov({"db", "copy", back, "service=names\\NEW.TPS"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(listed({"service=names", "--file", "NEW.TPS"}), records);
  expectError(zov({"db", "drop", "service=names", "--yes"}), "service=names is a server, not a data file");
  r = zov({"db", "drop", "service=names/NEW.TPS", "--yes"});
  EXPECT_EQ(r.status, 0) << r.err;
  expectError(zov({"db", "list", "service=names", "--file", "NEW.TPS"}), "does not exist");
}

TEST_F(DbServerNames, AFolderSentToAServerNeedNotExistHere) {
  const std::string folder = (scratch_ / "elsewhere" / "fax").string();
  writeFile(scratch_ / "profile.ini", "[Databases]\n" + folder + "=service=names\n");
  setenv("ZOV_PROFILE", (scratch_ / "profile.ini").c_str(), 1);
  Outcome r = zov({"db", "create", folder});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "created ZOV_CVRHDR in " + folder + "/ZOV.TPS\n");
  ASSERT_EQ(zov({"db", "add", folder, R"({"SYSID": 7, "DESCRIPTION": "There"})"}).status, 0);
  const json records = listed({folder});
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(listed({"service=names\\ZOV.TPS"}), records);
  // A folder stands for its ZOV.TPS in a copy, here or there.
  r = zov({"db", "copy", folder, folder_});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(list(), records);
  r = zov({"db", "copy", folder_, folder + "/NEW.TPS"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(listed({"service=names", "--file", "NEW.TPS"}), records);
  r = zov({"db", "drop", folder + "/NEW.TPS", "--yes"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(scratch_ / "elsewhere"));
  // A missing folder that the profile does not send anywhere is said to be missing.
  expectError(zov({"db", "list", (scratch_ / "elsewhere" / "other").string()}), "no such folder");
}

}  // namespace
