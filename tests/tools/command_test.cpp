// The zov command as a shell uses it: each dialog run as a subprocess, answered by a script, its
// JSON answer and exit status compared; bad options and bad script lines refused with one line on
// stderr and exit status 2, and no data file changed by a refused run.
#include <gtest/gtest.h>

#include "tests/tools/fixture.h"

namespace {

using nlohmann::json;
using zovtest::kOfficeLaser;
using zovtest::Result;
using zovtest::runZov;
using zovtest::ZovCommand;
using zovtest::fs::path;

// Runs the command through the fixture's zov() or runZov(), which hand back exit status, stdout
// and stderr in a Result. Larger input sets sit in a local Case table and are looped over, with
// SCOPED_TRACE naming the row that failed. Status 0 means an answered dialog, 1 one cancelled or
// closed, and 2 a refusal, which leaves its reason on stderr. Rows of one test share the data file
// in folder_ and the profile, so an earlier row can change what a later one finds; row order
// matters where cover sheets are selected.
TEST_F(ZovCommand, BadOptionsAreRefusedWithOneLine) {
  const std::string f = folder_.string();
  // Two nested names of 70 characters add more than 140 to folder_, so the 130 character limit is
  // passed wherever the test directory lies. The folder is really created, which leaves its length
  // as the only thing wrong with it.
  const path deep = folder_ / std::string(70, 'd') / std::string(70, 'e');
  std::filesystem::create_directories(deep);
  // says is a fragment looked up in the error line, not the whole line, so a row may leave out the
  // tail: the -1 row does not repeat the offending value, the 300 row does.
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // Numeric rows sit outside the range named in the message: 300 and -1 for 0 to 255, 40000 for a
  // limit of 32767, 0 for a minimum of 1. The 31 character name is one over its limit of 30. The
  // purge-warning row without options depends on DISPLAY being unset for the subprocess, since the
  // refusal comes from having neither a display nor a script.
  const Case cases[] = {
      {{"dlg2", "--mode", "300"}, "--mode must be a whole number from 0 to 255, not '300'"},
      {{"dlg2", "--mode", "-1"}, "--mode must be a whole number from 0 to 255"},
      {{"dlg1", "--print", "1x"}, "--print must be a whole number"},
      {{"dlg2", "--mode"}, "--mode needs a value"},
      {{"dlg2", "--colour", "red"}, "unknown or ambiguous option '--colour'"},
      {{"dlg1", "Sales"}, "unexpected argument 'Sales'"},
      {{"faxform"}, "--folder DIR is required"},
      {{"faxform", "--folder", f + "/missing"}, "the folder " + f + "/missing does not exist"},
      {{"faxform", "--folder", f, "--recname", std::string(31, 'x')}, "--recname is at most 30 characters long"},
      {{"faxform", "--folder", f, "--calltype", "40000"}, "--calltype must be a whole number from -32768 to 32767"},
      {{"faxform", "--folder", deep.string()}, "the folder name is longer than 130 characters"},
      {{"coversele", "--folder", f, "--current", "seven"}, "--current must be a whole number"},
      {{"coversele", "--folder", f, "--pickonly", "256"}, "--pickonly must be a whole number from 0 to 255"},
      {{"coversele"}, "--folder DIR is required"},
      {{"purge-check"}, "--system FILE is required"},
      {{"purge-check", "--system", f + "/SYSTEM.TPS"}, "the system file " + f + "/SYSTEM.TPS does not exist"},
      {{"purge-warning", "--profile", f + "/none.ini"}, "the profile " + f + "/none.ini does not exist"},
      {{"purge-warning", "--copies", "0"}, "--copies must be a whole number from 1 to 9999"},
      {{"purge-warning"}, "no display (DISPLAY is not set): answer the window with --script FILE"},
      {{"dlg1", "--script", f + "/none.txt"}, "cannot read the script " + f + "/none.txt"},
      {{"nosuch"}, "zov: unknown command 'nosuch'"},
  };
  for (const Case &c : cases) {
    std::string line;
    for (const auto &a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    Result r = zov(c.args);
    EXPECT_EQ(r.status, 2);
    // A caller that parses stdout must not find half an answer there after a refusal.
    EXPECT_EQ(r.out, "");
    // Guards the [0] below, which is undefined on an empty vector. Being an ASSERT, it ends the
    // whole test, so the remaining rows do not run.
    ASSERT_FALSE(r.errLines().empty());
    EXPECT_NE(r.errLines()[0].find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.errLines().size(), 1u) << r.err;
    // An unknown command gives no dialog name to put in front, so that line starts with plain
    // "zov: "; the other rows must start with the command, such as "zov dlg2: ".
    if (c.args[0] != "nosuch") {
      // rfind with position 0 can match only at the start, so a result of 0 means the line begins
      // with this prefix.
      EXPECT_EQ(r.errLines()[0].rfind("zov " + c.args[0] + ": ", 0), 0u) << r.err;
    }
  }
}

TEST_F(ZovCommand, HelpListsEveryOption) {
  Result r = zov({"faxform", "--help"});
  EXPECT_EQ(r.status, 0);
  // Names are searched as substrings of the help text, and a missing one is printed as the failure
  // message. An option added to the command is held by this test only once it is listed here.
  for (const char *o : {"--folder", "--application", "--faxfrom", "--recname", "--reccompany", "--recfax", "--calltype",
                        "--cvrsheet", "--faxsubject", "--faxcomment", "--priority", "--dialsfx-local", "--dialsfx-long",
                        "--dialsfx-intl", "--script", "--profile", "--printer"})
    EXPECT_NE(r.out.find(o), std::string::npos) << o;
  // Without a command, --help lists the commands instead of one command's options, also with
  // status 0.
  Result all = zov({"--help"});
  EXPECT_EQ(all.status, 0);
  for (const char *c : {"dlg1", "dlg2", "faxform", "coversele", "purge-check", "purge-warning", "demo"})
    EXPECT_NE(all.out.find(c), std::string::npos) << c;
}

// One row per dialog run: its options, its script, its exit status and its whole JSON answer.
TEST_F(ZovCommand, EveryDialogAnswersAsJson) {
  const std::string f = folder_.string();
  const std::string sys = (dir_ / "SYSTEM.TPS").string();
  // writeSystemFile returns an error text, empty on success. The three files differ in their
  // records alone: {86, 0} is expected to answer fu1 86 and result 1, {0, 86} to answer 0 and 0,
  // so the first record decides and a later 86 does not count. No records at all gives a null fu1,
  // distinct from 0.
  ASSERT_EQ(zovtool::writeSystemFile(sys, {86, 0}), "");
  const std::string quiet = (dir_ / "QUIET.TPS").string();
  ASSERT_EQ(zovtool::writeSystemFile(quiet, {0, 86}), "");
  const std::string none = (dir_ / "EMPTY.TPS").string();
  ASSERT_EQ(zovtool::writeSystemFile(none, {}), "");
  // A copy, so kOfficeLaser stays as it is for the other rows. Only the device differs: changing
  // printer in the window must leave the remaining settings alone.
  json accounts = kOfficeLaser;
  accounts["device"] = "Accounts Jet";
  // The lock counts once cover sheet 3's count has moved to cover sheet 1 (the first row below).
  const json moved = {{"1", 1}, {"2", 2}, {"3", 0}, {"4", 0}, {"5", 1}, {"6", 0}};
  // A fax form answer: every field blank or 0 but those given.
  auto fax = [](int result, const json &fields) {
    json a = {{"result", result}, {"faxfrom", ""}, {"recname", ""},          {"reccompany", ""},
              {"recfax", ""},     {"calltype", 0}, {"cvrsheet", 0},          {"faxsubject", ""},
              {"faxcomment", ""}, {"priority", 0}, {"printer", kOfficeLaser}};
    // update replaces the fields given and keeps the defaults: fax(1, {{"priority", 5}}) expects
    // priority 5 and the rest blank or 0. A misspelt field name would add a key and make the
    // comparison fail.
    a.update(fields);
    return a;
  };
  // Expected for the run given --copies 3 and --to-file: these settings come back in the answer
  // even though the window is closed without OK.
  json to_file = kOfficeLaser;
  to_file["copies"] = 3;
  to_file["to_file"] = true;
  to_file["file"] = "/tmp/out.prn";

  // status is held apart from the answer's result because the two do not follow each other:
  // coversele Cancel exits 1 with the current sheet 1 as its result, while No Cover exits 0 with
  // result 0.
  struct Case {
    const char *name;
    std::vector<std::string> args;
    std::string script;
    int status;
    json answer;
  };
  // The also print check adds 8 to the options: 1 becomes 9 in dlg1, 2 becomes 10 in dlg2. In the
  // first faxform row "555 0100" and the suffix "#1" join to "555 0100#1", calltype goes back to
  // 0, and ?SENDNOW lifts priority 5 to 9. The first coversele row swaps sheet 3 for sheet 1 and
  // moves one lock count; it must stay ahead of the other coversele rows, which expect the moved
  // counts and change nothing, not even the --pickonly row that picks sheet 4 over 5.
  const Case cases[] = {
      {"dlg1 OK, processing on",
       {"dlg1", "--name", "Sales", "--print", "0"},
       "click ?OKBUTTON\n",
       0,
       {{"result", 1}, {"preview", 1}, {"options", 1}, {"printer", kOfficeLaser}}},
      {"dlg1 also print, Print chosen",
       {"dlg1", "--print", "0"},
       "click ?ALSOPRINTCHECK\nclick ?RPTDEST:RADIO2\nkey Enter\n",
       0,
       {{"result", 1}, {"preview", 0}, {"options", 9}, {"printer", kOfficeLaser}}},
      {"dlg1 Escape: the result only",
       {"dlg1", "--preview", "7", "--options", "5"},
       "key Escape\n",
       1,
       {{"result", 0}, {"printer", kOfficeLaser}}},
      {"dlg2 e-mail and also print",
       {"dlg2", "--mode", "7", "--options", "2", "--print", "1"},
       "click ?ALSOPRINTCHECK\nclick ?OKBUTTON\n",
       0,
       {{"result", 1}, {"preview", 0}, {"options", 10}, {"printer", kOfficeLaser}}},
      {"dlg2 another printer, then Cancel",
       {"dlg2", "--mode", "7"},
       "pick ?LIST1 1\nclick ?CANCELBUTTON\n",
       1,
       {{"result", 0}, {"printer", accounts}}},
      {"dlg2 closed, printer options kept",
       {"dlg2", "--copies", "3", "--to-file", "/tmp/out.prn"},
       "close\n",
       1,
       {{"result", 0}, {"printer", to_file}}},
      {"faxform OK with suffix and high priority",
       {"faxform", "--folder", f, "--application", "ORDERS", "--faxfrom", "Sales desk", "--recfax", "555 0100",
        "--calltype", "1", "--dialsfx-local", "#1", "--priority", "5", "--faxsubject", "Prices"},
       "type ?FAX:RECNAME Ann Lee\nclick ?SENDNOW\nclick ?OKBUTTON\n",
       0,
       fax(1, {{"faxfrom", "Sales desk"},
               {"recname", "Ann Lee"},
               {"recfax", "555 0100#1"},
               {"cvrsheet", 2},
               {"faxsubject", "Prices"},
               {"priority", 9}})},
      {"faxform without a cover sheet blanks note and comments",
       {"faxform", "--folder", f, "--application", "ORDERS", "--cvrsheet", "3", "--faxsubject", "Prices",
        "--faxcomment", "Line one", "--priority", "5"},
       "click ?INCLUDECVRSHEET\nclick ?OKBUTTON\n",
       0,
       fax(1, {{"priority", 5}})},
      {"faxform Cancel: the result only",
       {"faxform", "--folder", f, "--recfax", "0044 20 7946", "--calltype", "6", "--dialsfx-intl", " X9"},
       "key Escape\n",
       1,
       {{"result", 0}, {"printer", kOfficeLaser}}},
      {"coversele lock counting: Standard instead of Quotation",
       {"coversele", "--folder", f, "--application", "ORDERS", "--current", "3"},
       "pick ?BROWSE 3\nclick ?SELECT\n",
       0,
       {{"result", 1}, {"lockcounts", moved}, {"printer", kOfficeLaser}}},
      {"coversele Cancel keeps the current sheet",
       {"coversele", "--folder", f, "--application", "ORDERS", "--current", "1"},
       "click ?CANCEL\n",
       1,
       {{"result", 1}, {"lockcounts", moved}, {"printer", kOfficeLaser}}},
      {"coversele Cancel without a current sheet",
       {"coversele", "--folder", f, "--current", "0"},
       "key Escape\n",
       1,
       {{"result", -1}, {"lockcounts", moved}, {"printer", kOfficeLaser}}},
      {"coversele pick only, double click",
       {"coversele", "--folder", f, "--application", "STOCK", "--current", "5", "--pickonly", "0"},
       "dblclick ?BROWSE 1\n",
       0,
       {{"result", 4}, {"lockcounts", moved}, {"printer", kOfficeLaser}}},
      {"coversele No Cover",
       {"coversele", "--folder", f, "--current", "2"},
       "click ?CLOSE\n",
       0,
       {{"result", 0}, {"lockcounts", moved}, {"printer", kOfficeLaser}}},
      {"purge-check marked",
       {"purge-check", "--system", sys},
       "click ?OKBUTTON\n",
       0,
       {{"result", 1}, {"fu1", 86}, {"printer", kOfficeLaser}}},
      {"purge-check not marked, no window, no script needed",
       {"purge-check", "--system", quiet},
       "",
       0,
       {{"result", 0}, {"fu1", 0}, {"printer", kOfficeLaser}}},
      {"purge-check over an empty system file",
       {"purge-check", "--system", none},
       "",
       0,
       {{"result", 0}, {"fu1", nullptr}, {"printer", kOfficeLaser}}},
      {"purge-warning Yes",
       {"purge-warning"},
       "click ?YESBUTTON\n",
       0,
       {{"result", 1}, {"cursor", 1}, {"printer", kOfficeLaser}}},
      {"purge-warning Enter is No",
       {"purge-warning"},
       "window P15$PURGEWARNING\nkey Enter\n",
       1,
       {{"result", 0}, {"cursor", 0}, {"printer", kOfficeLaser}}},
      {"purge-warning script runs out: closed",
       {"purge-warning"},
       "# nothing to answer\n",
       1,
       {{"result", 0}, {"cursor", 0}, {"printer", kOfficeLaser}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Result r = zov(c.args, c.script);
    EXPECT_EQ(r.status, c.status) << r.err;
    // Whole objects are compared, so a key too many fails as well as one missing. This is what
    // holds the "result only" rows, where preview, options or the fax fields must be absent.
    EXPECT_EQ(r.json(), c.answer) << r.out;
    // Exactly one newline: the answer is not spread over several lines and nothing else is printed
    // around it.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one JSON line: " << r.out;
  }
}

TEST_F(ZovCommand, ScriptFileAndPrinterOption) {
  zovtest::writeFile(dir_ / "answers.txt",
                     "# the second printer of the list, then OK\npick ?LIST1 2\nclick ?OKBUTTON\n");
  // Calls runZov directly because the script comes from a file named by --script and not from
  // zov()'s script argument; the profile is therefore handed over here, in ZOV_PROFILE.
  Result r = runZov({"dlg2", "--printer", "Label Printer", "--script", (dir_ / "answers.txt").string()}, dir_, "",
                    {{"ZOV_PROFILE", profile_.string()}});
  EXPECT_EQ(r.status, 0) << r.err;
  json j = r.json();
  EXPECT_EQ(j["result"], 1);
  // Sorted: Accounts Jet, Label Printer, Office Laser; row 2 was already current: no change.
  EXPECT_EQ(j["printer"]["device"], "Label Printer");
}

// A line that names a control the window lacks, or one it cannot take: one line naming the line,
// exit 2, the window closed, and nothing changed in the data file.
TEST_F(ZovCommand, ScriptLineTheWindowRefuses) {
  const std::string f = folder_.string();
  // A folder that exists but holds no cover sheet file: the fax form opens on it with
  // ?FAX:FAXSUBJECT unusable, which one row below needs.
  std::filesystem::create_directories(dir_ / "nocovers");
  const json before = lockCounts();
  // Makes sure there are six real counts to compare, so that the check at the end cannot pass on
  // two empty readings.
  ASSERT_EQ(before.size(), 6u);
  struct Case {
    std::vector<std::string> args;
    std::string script;
    const char *says;
  };
  const Case cases[] = {
      {{"purge-warning"},
       "click ?OKBUTTON\n",
       "script line 1 (click ?OKBUTTON): the window P15$PURGEWARNING has no control ?OKBUTTON"},
      {{"coversele", "--folder", f, "--current", "3"},
       "pick ?BROWSE 2\n\nclick ?SELECTBUTTON\n",
       "script line 3 (click ?SELECTBUTTON): the window P7$CVRSELEWINDOW has no control ?SELECTBUTTON"},
      {{"coversele", "--folder", f}, "click ?CANCEL\n", "script line 1 (click ?CANCEL): ?CANCEL is hidden or disabled"},
      {{"coversele", "--folder", f, "--application", "ORDERS", "--current", "3"},
       "pick ?BROWSE 4\nclick ?SELECT\n",
       "script line 1 (pick ?BROWSE 4): ?BROWSE has 3 rows"},
      {{"purge-warning"}, "pick ?YESBUTTON 1\n", "script line 1 (pick ?YESBUTTON 1): ?YESBUTTON is not a list"},
      {{"purge-warning"},
       "type ?YESBUTTON x\n",
       "script line 1 (type ?YESBUTTON x): the window P15$PURGEWARNING refused it"},
      {{"faxform", "--folder", (dir_ / "nocovers").string()},
       "type ?FAX:FAXSUBJECT Hello\n",
       "script line 1 (type ?FAX:FAXSUBJECT Hello): ?FAX:FAXSUBJECT is hidden or disabled"},
      {{"dlg1"}, "window P4$DLG2\nclick ?OKBUTTON\n", "script line 1 (window P4$DLG2): the waiting window is P2$DLG1"},
      {{"dlg1"},
       "click ?OKBUTTON\nclick ?OKBUTTON\nfrobnicate ?X\n",
       "script line 3 (frobnicate ?X): unknown action 'frobnicate'"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.script);
    expectOneLineError(zov(c.args, c.script), c.says);
  }
  // Read once after the whole table. The coversele rows with --current 3 would show here if a
  // refused run had already moved a count from sheet 3.
  EXPECT_EQ(lockCounts(), before);
}

// A cover sheet file that cannot be opened: the selection is an error that gives the driver's
// sentence; the fax form works on without cover sheets and says the same in one line on stderr.
TEST_F(ZovCommand, CoverSheetFileFaultsSayWhatTheDriverSaid) {
  const path missing = dir_ / "empty", damaged = dir_ / "damaged", server = dir_ / "server";
  // The folders have to exist, or --folder itself would be refused and the cover sheet file would
  // never be tried.
  for (const path &p : {missing, damaged, server}) std::filesystem::create_directories(p);
  // A file that is present but whose content is no data file, to tell this fault apart from a
  // missing one.
  zovtest::writeFile(damaged / "ZOV.TPS", std::string(8192, 'Z'));
  // Nothing listens on port 1 of this machine: the server is down.
  zovtest::writeFile(profile_, std::string(zovtool::sampleProfileText()) + "\n[Databases]\n" + server.string() +
                                   "=postgresql://zov@127.0.0.1:1/zov\n");
  struct Case {
    path folder;
    std::string says;  // part of the driver's sentence
  };
  const Case cases[] = {
      {missing, "ZOV.TPS does not exist"},
      {damaged, "is not a data file of this system"},
      {server, "server postgresql://zov@127.0.0.1:1/zov"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.folder.string());
    const std::string f = c.folder.string();
    Result r = zov({"coversele", "--folder", f, "--current", "3"}, "click ?SELECT\n");
    // coversele has nothing to offer without the file, so it stops here; the form run below meets
    // the same fault, yet answers with status 0 and cover sheet 0.
    expectOneLineError(r, "zov coversele: the cover sheet file in " + f + " cannot be opened: ");
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    Result form = zov({"faxform", "--folder", f}, "click ?OKBUTTON\n");
    EXPECT_EQ(form.status, 0) << form.err;
    EXPECT_EQ(form.json()["cvrsheet"], 0);
    // Stops the test before errLines()[0] is read from an empty vector, and holds the warning to a
    // single line.
    ASSERT_EQ(form.errLines().size(), 1u) << form.err;
    EXPECT_EQ(form.errLines()[0].rfind("zov faxform: the cover sheet file in " + f + " could not be read: ", 0), 0u)
        << form.err;
    // The same driver fragment must turn up in both commands, although their own wording differs:
    // "cannot be opened" there, "could not be read" here.
    EXPECT_NE(form.err.find(c.says), std::string::npos) << form.err;
  }
  // A file that answers: no word on stderr.
  Result form = zov({"faxform", "--folder", folder_.string()}, "click ?OKBUTTON\n");
  // Runs with the rewritten profile still in place, so the [Databases] entry for the server folder
  // must not affect folder_.
  EXPECT_EQ(form.status, 0);
  EXPECT_EQ(form.err, "");
}

}  // namespace
