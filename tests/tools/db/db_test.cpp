// `zov db` as a subprocess: creating ZOV.TPS, adding and importing records by field name, listing
// in record and key order, and every refusal of a bad record as one line on stderr with exit
// status 2 and the table left as it was.
#include "tests/tools/db/db_fixture.h"

namespace {

using namespace zovdbtest;

TEST_F(Db, UsageAndHelp) {
  Outcome none = zov({"db"});
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("usage: zov db create FOLDER"), std::string::npos) << none.err;
  for (const char *help : {"--help", "help"}) {
    Outcome r = zov({"db", help});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("ZOV_CVRHDR"), std::string::npos);
    EXPECT_TRUE(r.err.empty());
  }
  EXPECT_EQ(zov({"db", "list", "--help"}).status, 0);
  expectError(zov({"db", "frobnicate"}), "unknown command 'frobnicate'");
  expectError(zov({"db", "create"}), "create needs a FOLDER");
  expectError(zov({"db", "list", folder_, "--bogus"}), "unknown option --bogus");
  expectError(zov({"db", "create", folder_, "--key", "ID"}), "takes no --key");
  expectError(zov({"db", "list", folder_, "--table"}), "needs a value");
}

TEST_F(Db, CreateMakesTheCoverSheetTableAndNeverOverwrites) {
  create();
  EXPECT_TRUE(fs::is_regular_file(fs::path(folder_) / "ZOV.TPS"));
  EXPECT_EQ(list(), json::array());
  ASSERT_EQ(zov({"db", "add", folder_, R"({"SYSID": 1, "FILETYPE": "C", "DESCRIPTION": "Standard"})"}).status, 0);
  expectError(zov({"db", "list", folder_, "--table", "FAX"}), "holds no table ZOV__FAX: create it with 'zov db create");
  // A second create keeps what is there (see the idempotent create in db_place_test.cpp).
  ASSERT_EQ(zov({"db", "create", folder_, "FAX", "CSH"}).status, 0);
  EXPECT_EQ(list().size(), 1u);
  EXPECT_EQ(list({"--table", "FAX"}), json::array());
}

TEST_F(Db, CreateRefusesBadFoldersAndNames) {
  expectError(zov({"db", "create", (scratch_ / "missing").string()}), "no such folder");
  EXPECT_FALSE(fs::exists(scratch_ / "missing"));
  std::ofstream(scratch_ / "plain") << "x";
  expectError(zov({"db", "create", (scratch_ / "plain").string()}), "not a folder");
  expectError(zov({"db", "create", folder_, "ZOV__XYZ"}), "unknown table 'ZOV__XYZ'");
  // A name given is shown as zov's other messages show values: escaped, and cut with its length.
  expectError(zov({"db", "create", folder_, "A\nB\x1b[2J\xff"}), "unknown table 'A\\nB\\x1B[2J\\xFF'");
  expectError(zov({"db", "create", folder_, std::string(5000, 'T')}),
              "unknown table '" + std::string(80, 'T') + "... (5000 bytes)'");
  EXPECT_FALSE(fs::exists(fs::path(folder_) / "ZOV.TPS"));
  // A folder whose name the 150-character path cannot hold whole is refused, not cut.
  fs::path deep = scratch_;
  while (deep.string().size() < 150) deep /= "abcdefghijklmnopqrstuvwxyz";
  fs::create_directories(deep);
  expectError(zov({"db", "create", deep.string()}), "too long");
  EXPECT_FALSE(fs::exists(deep / "ZOV.TPS"));
}

TEST_F(Db, FileThatIsNotADataFileIsLeftUntouched) {
  const std::string garbage = "this is not a data file\n";
  std::ofstream(fs::path(folder_) / "ZOV.TPS") << garbage;
  Outcome r = zov({"db", "create", folder_});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  Outcome l = zov({"db", "list", folder_});
  EXPECT_EQ(l.status, 2);
  EXPECT_EQ(readFile(fs::path(folder_) / "ZOV.TPS"), garbage);
}

TEST_F(Db, AddAndListRoundTripEveryField) {
  create();
  // Names with and without the prefix, in any case; fields left out are 0 or blank.
  Outcome r = zov({"db", "add", folder_,
               R"({"csh:sysid": -7, "FILETYPE": "C", "Description": "Übersicht", "APPNAME": "BILLING",
                   "LOCKCOUNT": 2147483647, "TMARGIN": -32768, "FLAGS3": "1234567890123456789012345678901234567890"})"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("added 1 record"), std::string::npos) << r.out;
  json records = list();
  ASSERT_EQ(records.size(), 1u);
  const json &c = records[0];
  EXPECT_EQ(c["SYSID"], -7);
  EXPECT_EQ(c["FILETYPE"], "C");
  EXPECT_EQ(c["DESCRIPTION"], "Übersicht");
  EXPECT_EQ(c["APPNAME"], "BILLING");
  EXPECT_EQ(c["LOCKCOUNT"], 2147483647);
  EXPECT_EQ(c["TMARGIN"], -32768);
  EXPECT_EQ(c["BMARGIN"], 0);
  EXPECT_EQ(c["FLAGS1"], "");
  EXPECT_EQ(c["FLAGS3"], "1234567890123456789012345678901234567890");
  EXPECT_EQ(c["EXTENDEDHDR"], "");
  // Fields come out in declared order, without their prefix.
  const Outcome raw = zov({"db", "list", folder_});
  const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(raw.out);
  std::vector<std::string> keys;
  for (const auto &[k, v] : ordered[0].items()) keys.push_back(k);
  ASSERT_EQ(keys.size(), 18u);
  EXPECT_EQ(keys.front(), "SYSID");
  EXPECT_EQ(keys[16], "FLAGS3");
}

TEST_F(Db, ImportFromFileAndStandardInputAndListInKeyOrder) {
  create();
  const fs::path file = scratch_ / "sheets.json";
  std::ofstream(file) << R"([
    {"SYSID": 3, "FILETYPE": "C", "DESCRIPTION": "Zebra"},
    {"SYSID": 1, "FILETYPE": "L", "DESCRIPTION": "Logo"},
    {"SYSID": 2, "FILETYPE": "C", "DESCRIPTION": "Apple"}
  ])";
  Outcome r = zov({"db", "import", folder_, file.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("added 3 records"), std::string::npos) << r.out;
  // The extended header has no fixed length.
  const std::string header(3000, 'h');
  r = zov({"db", "import", folder_, "--table", "ZOV_CVRHDR", "-"},
          R"({"SYSID": 4, "FILETYPE": "C", "DESCRIPTION": "Mango", "EXTENDEDHDR": ")" + header + R"("})");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(list()[3]["EXTENDEDHDR"], header);

  EXPECT_EQ(column(list(), "SYSID"), (std::vector<std::string>{"3", "1", "2", "4"}));  // record order
  EXPECT_EQ(column(list({"--key", "Description_Key"}), "DESCRIPTION"),
            (std::vector<std::string>{"Apple", "Mango", "Zebra", "Logo"}));
  EXPECT_EQ(column(list({"--key", "csh:id_key"}), "SYSID"), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(column(list({"-k", "ID", "-t", "csh"}), "SYSID"), (std::vector<std::string>{"1", "2", "3", "4"}));
  expectError(zov({"db", "list", folder_, "--key", "Nope_Key"}), "use ID_Key, Description_Key");
  // A backslash is a folder separator, as in the paths the system builds.
  const Outcome backslashed = zov({"db", "list", scratch_.string() + "\\data"});
  ASSERT_EQ(backslashed.status, 0) << backslashed.err;
  EXPECT_EQ(json::parse(backslashed.out).size(), 4u);
}

// Every bad record is refused before anything is written, and a refused add in the middle of an
// import takes the earlier records of that import back with it.
TEST_F(Db, BadRecordsChangeNothing) {
  create();
  ASSERT_EQ(zov({"db", "add", folder_, R"({"SYSID": 1, "FILETYPE": "C", "DESCRIPTION": "Kept"})"}).status, 0);
  struct Case {
    const char *json;
    const char *fragment;
  };
  const Case cases[] = {
      {R"({"SYSID": 2, "COLOUR": "red"})", "unknown field 'COLOUR'"},
      {R"({"SYSID": 2, "DESCRIPTION": "1234567890123456789012345678901"})", "DESCRIPTION is too long: 31 bytes, at most 30"},
      {R"({"SYSID": "2"})", "SYSID must be a whole number"},
      {R"({"SYSID": 2.5})", "SYSID must be a whole number"},
      {R"({"SYSID": 2147483648})", "from -2147483648 to 2147483647"},
      {R"({"SYSID": -2147483649})", "from -2147483648 to 2147483647"},
      {R"({"SYSID": 2, "TMARGIN": 32768})", "TMARGIN must be a whole number from -32768 to 32767"},
      {R"({"SYSID": 2, "FILETYPE": 3})", "FILETYPE must be text"},
      {R"({"SYSID": 2, "sysid": 3})", "SYSID is given twice"},
      {R"({"SYSID": null})", "SYSID must be a whole number"},
      {R"([{"SYSID": 2}, {"SYSID": 3, "X": 1}])", "record 2: unknown field 'X'"},
      {R"([{"SYSID": 2}, 7])", "record 2: a record must be a JSON object"},
      {R"(42)", "must hold one record"},
      {R"({"SYSID": 2,)", "not valid JSON"},
      // Refused by the table: the unique key, against the table and within the import.
      {R"({"SYSID": 1})", "unique key"},
      {R"([{"SYSID": 5}, {"SYSID": 6}, {"SYSID": 5}])", "record 3: "},
      // Numbers beyond every number type, and values nested where a record has none.
      {R"({"SYSID": 1e400})", "SYSID must be a whole number from -2147483648 to 2147483647, not 1e400"},
      {R"({"SYSID": -1e400})", "SYSID must be a whole number from -2147483648 to 2147483647, not -1e400"},
      {R"({"TMARGIN": 1e400})", "TMARGIN must be a whole number from -32768 to 32767"},
      {R"({"DESCRIPTION": 1e400})", "DESCRIPTION must be text"},
      {R"({"EXTENDEDHDR": -1e400})", "EXTENDEDHDR must be text"},
      {R"([{"SYSID": 7}, {"LOCKCOUNT": 1e400}])", "record 2: LOCKCOUNT must be a whole number"},
      {R"({"SYSID": {"x": 1}})", "SYSID must be a whole number"},
      {R"({"DESCRIPTION": ["a"]})", "DESCRIPTION must be text"},
      {R"([[{"SYSID": 2}]])", "record 1: a record must be a JSON object"},
      {R"([{"SYSID": 2}] [])", "not valid JSON"},
      {"", "not valid JSON"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.json);
    expectError(zov({"db", "add", folder_, c.json}), c.fragment);
    expectError(zov({"db", "import", folder_, "-"}, c.json), c.fragment);
    const json records = list();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["DESCRIPTION"], "Kept");
  }
  expectError(zov({"db", "import", folder_, (scratch_ / "nowhere.json").string()}), "cannot read");
  expectError(zov({"db", "add", folder_, "--table", "NOPE", "{}"}), "unknown table 'NOPE'");
}

TEST_F(Db, OtherTablesMemosAndDescendingKeys) {
  create({"FAX", "sys"});
  // The fax comment holds 1000 characters, not 1001.
  const std::string comment(1000, 'c');
  Outcome r = zov({"db", "import", folder_, "--table", "FAX", "-"},
              R"([{"SYSID": 1, "STATUS": 1, "PRIORITY": 0, "FaxComment": ")" + comment + R"("},
                  {"SYSID": 2, "STATUS": 1, "PRIORITY": 9},
                  {"SYSID": 3, "STATUS": -1, "PRIORITY": 0},
                  {"SYSID": 4, "STATUS": 1, "PRIORITY": 9, "SENDDATE": -5}])");
  ASSERT_EQ(r.status, 0) << r.err;
  expectError(zov({"db", "add", folder_, "--table", "FAX", json{{"SYSID", 9}, {"FaxComment", comment + "c"}}.dump()}),
              "FaxComment is too long: 1001 bytes, at most 1000");
  const json faxes = list({"--table", "FAX"});
  ASSERT_EQ(faxes.size(), 4u);
  EXPECT_EQ(faxes[0]["FaxComment"], comment);
  EXPECT_EQ(faxes[1]["FaxComment"], "");
  // Status ascending (a negative one first), then priority 9 before 0, then the earlier send date.
  EXPECT_EQ(column(list({"--table", "FAX", "--key", "NextSend"}), "SYSID"),
            (std::vector<std::string>{"3", "4", "2", "1"}));
  // The system table has no keys.
  ASSERT_EQ(zov({"db", "add", folder_, "--table", "SYS", R"({"FU1": 86})"}).status, 0);
  EXPECT_EQ(list({"--table", "SYS"})[0]["FU1"], 86);
  expectError(zov({"db", "list", folder_, "--table", "SYS", "--key", "ID_Key"}), "it has no keys");
}

TEST_F(Db, FieldsDescribesATable) {
  Outcome r = zov({"db", "fields"});
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("ZOV__CSH: table ZOV_CVRHDR in ZOV.TPS, records of 203 bytes"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("EXTENDEDHDR"), std::string::npos);
  EXPECT_NE(r.out.find("Description_Key"), std::string::npos);
  r = zov({"db", "fields", "FAX"});
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("PRIORITY descending"), std::string::npos) << r.out;
  const size_t weight = r.out.find("WEIGHTFIELD");
  ASSERT_NE(weight, std::string::npos);
  EXPECT_NE(r.out.substr(weight, r.out.find('\n', weight) - weight).find("STRING(31)"), std::string::npos) << r.out;
  expectError(zov({"db", "fields", "XYZ"}), "unknown table");
}

}  // namespace
