// `zov db` against hostile input and failing output: numbers beyond every number type, documents
// nested far deeper than a record, a folder as the import file, a damaged data file and a full
// standard output. Each is one error line and exit status 2, never a signal, and standard output
// holds nothing unless the whole answer was good.
#include "tests/tools/db/db_fixture.h"

namespace {

using namespace zovdbtest;

TEST_F(Db, HostileDocumentsAreOneErrorLine) {
  create();
  ASSERT_EQ(zov({"db", "add", folder_, R"({"SYSID": 1, "FILETYPE": "C", "DESCRIPTION": "Kept"})"}).status, 0);
  const std::string digits(400, '9');
  struct Case {
    std::string document;
    std::string fragment;
  };
  const Case cases[] = {
      {"{\"SYSID\": " + digits + "}", "SYSID must be a whole number from -2147483648 to 2147483647, not 9999"},
      {"{\"SYSID\": -" + digits + "}", "SYSID must be a whole number from -2147483648 to 2147483647, not -9999"},
      {"{\"SYSID\": " + digits + ".5e10}", "SYSID must be a whole number"},
      {"[{\"SYSID\": 2}, {\"SUBJECTFLD\": " + digits + "}]", "record 2: SUBJECTFLD must be a whole number from -32768"},
      {std::string(100000, '[') + std::string(100000, ']'), "record 1: a record must be a JSON object"},
      {std::string(100000, '['), "record 1: a record must be a JSON object"},
      {"[" + std::string(100000, '{'), "not valid JSON"},
      {"{\"SYSID\": " + std::string(100000, '[') , "SYSID must be a whole number"},
      {"{\"EXTENDEDHDR\": " + std::string(100000, '{'), "EXTENDEDHDR must be text"},
      // A long bad token with control bytes: the line shows a short, escaped piece of it.
      {"//*" + std::string(5000, '\x1e') + "\r/\x01", "not valid JSON"},
      {"{\"" + std::string(5000, 'a') + "\x01\"}", "not valid JSON"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fragment);
    const Outcome r = zov({"db", "import", folder_, "-"}, c.document);
    expectError(r, c.fragment);
    // The value in the message is cut short, and no control byte reaches the terminal.
    EXPECT_LT(r.err.size(), 400u) << r.err;
    for (size_t i = 0; i + 1 < r.err.size(); ++i) EXPECT_GE(static_cast<unsigned char>(r.err[i]), 0x20u) << r.err;
  }
  const Outcome r = zov({"db", "add", folder_, cases[0].document});
  expectError(r, "SYSID must be a whole number");
  EXPECT_EQ(list().size(), 1u);
}

TEST_F(Db, ImportFileThatCannotBeRead) {
  create();
  fs::create_directories(scratch_ / "folder.json");
  expectError(zov({"db", "import", folder_, (scratch_ / "folder.json").string()}),
              (scratch_ / "folder.json").string() + " is a folder, not a JSON file");
  expectError(zov({"db", "import", folder_, (scratch_ / "missing.json").string()}), "No such file or directory");
  EXPECT_EQ(list(), json::array());
}

// A data file damaged past its first records: the records read before the damage are not printed,
// also when they are more than the answer keeps in memory (about 15 MB of JSON here).
TEST_F(Db, ListOfADamagedFilePrintsNothing) {
  create();
  json sheets = json::array();
  for (int i = 1; i <= 30000; ++i)
    sheets.push_back({{"SYSID", i}, {"FILETYPE", "C"}, {"DESCRIPTION", "Sheet " + std::to_string(i)}, {"FLAGS1", std::string(40, 'x')}});
  ASSERT_EQ(zov({"db", "import", folder_, "-"}, sheets.dump()).status, 0);
  const json whole = list();
  ASSERT_EQ(whole.size(), 30000u);
  EXPECT_EQ(whole[29999]["DESCRIPTION"], "Sheet 30000");
  const fs::path file = fs::path(folder_) / "ZOV.TPS";
  const auto pages = static_cast<long>(fs::file_size(file) / 4096);
  {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    const std::string garbage(4096, '\xFF');
    for (long page = pages - 12; page < pages - 8; ++page) {
      f.seekp(page * 4096);
      f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
  }
  const Outcome r = zov({"db", "list", folder_});
  expectError(r, "damaged");
  EXPECT_EQ(r.err.find("after 0 records"), std::string::npos) << "the damage should be met part way: " << r.err;
}

TEST_F(Db, AnswerThatCannotBeWrittenIsAnError) {
  create();
  for (const std::vector<std::string> &args : {std::vector<std::string>{"db", "list", folder_}, {"db", "fields"},
                                               {"db", "--help"}}) {
    How how;
    how.stdout_path = "/dev/full";
    const Outcome r = zovRun(args, how);
    EXPECT_EQ(r.status, 2) << args[1];
    EXPECT_EQ(r.err, "zov db: cannot write the answer to standard output\n");
  }
}

// A data file the user may read and not write is listed (list opens it read-only, 40h), and an
// add to it is refused with the driver's access error.
TEST_F(Db, ListReadsAFileItMayNotWrite) {
  create();
  ASSERT_EQ(zov({"db", "add", folder_, R"({"SYSID": 1, "FILETYPE": "C", "DESCRIPTION": "Read only"})"}).status, 0);
  fs::permissions(scratch_, fs::perms::all);
  fs::permissions(folder_, fs::perms::all);  // the folder stays writable: only the file is not
  fs::permissions(fs::path(folder_) / "ZOV.TPS", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  How how;
  how.as_user = "nobody";  // root may write any file
  Outcome r = zovRun({"db", "list", folder_}, how);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(json::parse(r.out)[0]["DESCRIPTION"], "Read only");
  r = zovRun({"db", "add", folder_, R"({"SYSID": 2})"}, how);
  expectError(r, "denied");
}

}  // namespace
