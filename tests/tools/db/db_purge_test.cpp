// `zov db purge-mark`: the mark of a Purge All in progress (SYS:FU1 = 86 in the first system
// record) set, cleared and shown by name, and read back by CHECKPURGEALL through `zov purge-check`.
#include "tests/tools/db/db_fixture.h"

namespace {

using namespace zovdbtest;

TEST_F(Db, PurgeMarkSetClearShow) {
  const std::string file = folder_ + "/SYSTEM.TPS";
  ASSERT_EQ(zov({"db", "create", folder_, "SYS", "--file", "SYSTEM.TPS"}).status, 0);
  struct Step {
    const char *action;
    std::string out;       // the answer line
    const char *fu1;       // SYS:FU1 of the first record afterwards ("" when there is none)
    size_t records;        // records of the table afterwards
  };
  const Step steps[] = {
      {"show", "no Purge All is marked in " + file + " (the system table is empty)\n", "", 0},
      {"clear", "no Purge All was marked in " + file + "; nothing was changed\n", "", 0},
      {"set", "marked a Purge All in progress in " + file + " (added the first system record, SYS:FU1 = 86)\n", "86", 1},
      {"set", "a Purge All was marked in progress in " + file + " already\n", "86", 1},
      {"show", "a Purge All is marked in progress in " + file + " (SYS:FU1 = 86)\n", "86", 1},
      {"clear", "cleared the Purge All mark in " + file + " (SYS:FU1 = 0)\n", "0", 1},
      {"show", "no Purge All is marked in " + file + " (SYS:FU1 = 0)\n", "0", 1},
      {"set", "marked a Purge All in progress in " + file + " (SYS:FU1 = 86)\n", "86", 1},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.out);
    const Outcome r = zov({"db", "purge-mark", folder_, s.action, "--file", "SYSTEM.TPS"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, s.out);
    EXPECT_EQ(r.err, "");
    const json records = list({"--table", "SYS", "--file", "SYSTEM.TPS"});
    ASSERT_EQ(records.size(), s.records);
    if (s.records) EXPECT_EQ(records[0]["FU1"].dump(), s.fu1);
  }
  // What CHECKPURGEALL reads is the mark set here: it shows its message (the script closes it).
  Outcome r = zov({"purge-check", "--system", file, "--script", "/dev/null"});
  EXPECT_EQ(json::parse(r.out, nullptr, false)["result"], 1) << r.out << r.err;
  ASSERT_EQ(zov({"db", "purge-mark", folder_, "clear", "--file", "SYSTEM.TPS"}).status, 0);
  r = zov({"purge-check", "--system", file});
  EXPECT_EQ(json::parse(r.out, nullptr, false)["result"], 0) << r.out << r.err;
  // Only the first record carries the mark: a second record is left alone.
  ASSERT_EQ(zov({"db", "add", folder_, "-t", "SYS", "-f", "SYSTEM.TPS", R"({"FU1": 86, "FU2": 2})"}).status, 0);
  r = zov({"db", "purge-mark", folder_, "show", "--file", "SYSTEM.TPS"});
  EXPECT_EQ(r.out, "no Purge All is marked in " + file + " (SYS:FU1 = 0)\n");
}

TEST_F(Db, PurgeMarkRefusals) {
  expectError(zov({"db", "purge-mark", folder_, "on"}), "purge-mark takes set, clear or show, not 'on'");
  expectError(zov({"db", "purge-mark", folder_}), "purge-mark needs a FOLDER and set, clear or show");
  expectError(zov({"db", "purge-mark", folder_, "set", "--table", "FAX"}), "takes no --table");
  expectError(zov({"db", "purge-mark", folder_, "set"}), folder_ + "/ZOV.TPS does not exist: create it with 'zov db create " + folder_ + " SYS'");
  EXPECT_FALSE(fs::exists(fs::path(folder_) / "ZOV.TPS"));
}

}  // namespace
