// The zov command's shell habits: an unusable display is an error (not a Cancel), a Cancel
// answers its result only, --version and the help of each command, numbers written as numbers
// only, error lines that stay one short printable line whatever value they quote, the bash
// completion, and the man page's examples run by bash as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>

#include "tests/tools/fixture.h"

namespace {

using nlohmann::json;
using zovtest::kOfficeLaser;
using zovtest::Result;
using zovtest::runZov;
using zovtest::ZovCommand;
namespace fs = std::filesystem;

// A display number that no X server of the test machine listens on.
const char *const kDeadDisplay = ":987";

// True when every byte of text is printable ASCII or part of valid UTF-8, tabs and control bytes
// excluded: what reaches the terminal cannot garble it.
bool printableLine(const std::string &text) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return false;
    if (c < 0x80) continue;
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (n == 0 || i + n > text.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += n - 1;
  }
  return true;
}

TEST_F(ZovCommand, DisplayThatCannotBeUsedIsAnError) {
  const std::string f = folder_.string();
  const std::string sys = (dir_ / "SYSTEM.TPS").string();
  ASSERT_EQ(zovtool::writeSystemFile(sys, {0}), "");
  const std::string marked = (dir_ / "MARKED.TPS").string();
  ASSERT_EQ(zovtool::writeSystemFile(marked, {86}), "");
  struct Case {
    std::vector<std::string> args;
    const char *display;  // "" leaves DISPLAY unset
    std::string script;   // "" runs without --script
    int status;
    const char *says;  // the one error line, or "" when the run answers
  };
  const std::string dead = std::string("the display ") + kDeadDisplay +
                           " cannot be opened: answer the window with --script FILE, or set DISPLAY to a display "
                           "you can reach";
  const std::string none = "no display (DISPLAY is not set): answer the window with --script FILE";
  const std::string unseen_dead = "the window P16$PURGECALLED had to be shown, but " + dead;
  const std::string unseen_none = "the window P16$PURGECALLED had to be shown, but " + none;
  const Case cases[] = {
      {{"dlg1"}, kDeadDisplay, "", 2, dead.c_str()},
      {{"dlg2", "--mode", "7"}, kDeadDisplay, "", 2, dead.c_str()},
      {{"faxform", "--folder", f}, kDeadDisplay, "", 2, dead.c_str()},
      {{"coversele", "--folder", f, "--current", "3"}, kDeadDisplay, "", 2, dead.c_str()},
      {{"purge-warning"}, kDeadDisplay, "", 2, dead.c_str()},
      {{"dlg1"}, "", "", 2, none.c_str()},
      {{"faxform", "--folder", f}, "", "", 2, none.c_str()},
      // A script answers the windows: the display is not needed, reachable or not.
      {{"dlg1"}, kDeadDisplay, "click ?OKBUTTON\n", 0, ""},
      {{"purge-warning"}, kDeadDisplay, "key Escape\n", 1, ""},
      // No window unless a Purge All is marked: the display is never asked.
      {{"purge-check", "--system", sys}, kDeadDisplay, "", 0, ""},
      // Marked: the message had to be shown, and nobody could see it.
      {{"purge-check", "--system", marked}, kDeadDisplay, "", 2, unseen_dead.c_str()},
      {{"purge-check", "--system", marked}, "", "", 2, unseen_none.c_str()},
      {{"purge-check", "--system", marked}, kDeadDisplay, "click ?OKBUTTON\n", 0, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args[0] + std::string(" DISPLAY=") + c.display + (c.script.empty() ? "" : " with a script"));
    std::vector<std::string> args = c.args;
    if (!c.script.empty()) args.insert(args.end(), {"--script", "-"});
    Result r = runZov(args, dir_, c.script, {{"ZOV_PROFILE", profile_.string()}, {"DISPLAY", c.display}});
    EXPECT_EQ(r.status, c.status) << r.err;
    if (*c.says != '\0') {
      EXPECT_EQ(r.out, "");
      ASSERT_EQ(r.errLines().size(), 1u) << r.err;
      EXPECT_EQ(r.errLines()[0].rfind("zov " + c.args[0] + ": " + c.says, 0), 0u) << r.err;
    } else {
      EXPECT_TRUE(r.json().is_object()) << r.out << r.err;
    }
  }
}

// Whatever the user typed, picked or switched before a Cancel or a close, the answer is the
// result alone (and the current printer, which a printer choice changes at once).
TEST_F(ZovCommand, CancelAnswersHoldTheResultOnly) {
  const std::string f = folder_.string();
  const json before = lockCounts();
  struct Case {
    const char *name;
    std::vector<std::string> args;
    std::string script;
    int status;
    json answer;
  };
  const json counts = before;
  const Case cases[] = {
      {"faxform: typed, then Escape",
       {"faxform", "--folder", f, "--recname", "Original"},
       "type ?FAX:RECNAME Edited\nkey Escape\n",
       1,
       {{"result", 0}, {"printer", kOfficeLaser}}},
      {"faxform: typed, then closed",
       {"faxform", "--folder", f, "--application", "ORDERS", "--faxsubject", "Prices"},
       "type ?FAX:FAXSUBJECT Changed\nclick ?SENDNOW\nclose\n",
       1,
       {{"result", 0}, {"printer", kOfficeLaser}}},
      {"dlg1: toggled, then Escape",
       {"dlg1", "--preview", "1", "--options", "0"},
       "click ?ALSOPRINTCHECK\nclick ?RPTDEST:RADIO2\nkey Escape\n",
       1,
       {{"result", 0}, {"printer", kOfficeLaser}}},
      {"dlg2: e-mail checked, then closed",
       {"dlg2", "--mode", "7"},
       "click ?EMAILCHECK\nclose\n",
       1,
       {{"result", 0}, {"printer", kOfficeLaser}}},
      {"coversele: another row, then Cancel",
       {"coversele", "--folder", f, "--application", "ORDERS", "--current", "3"},
       "pick ?BROWSE 1\nclick ?CANCEL\n",
       1,
       {{"result", 3}, {"lockcounts", counts}, {"printer", kOfficeLaser}}},
      {"coversele: Cancel with a negative current sheet",
       {"coversele", "--folder", f, "--current", "-5"},
       "key Escape\n",
       1,
       {{"result", -5}, {"lockcounts", counts}, {"printer", kOfficeLaser}}},
      {"coversele: Cancel with the current sheet 0",
       {"coversele", "--folder", f, "--current", "0"},
       "key Escape\n",
       1,
       {{"result", -1}, {"lockcounts", counts}, {"printer", kOfficeLaser}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Result r = zov(c.args, c.script);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.json(), c.answer) << r.out;
  }
  // A negative current sheet that is also an open's error code: with the file missing it is the
  // error, not a Cancel.
  std::filesystem::create_directories(dir_ / "empty");
  expectOneLineError(zov({"coversele", "--folder", (dir_ / "empty").string(), "--current", "-2"}, "key Escape\n"),
                     "cannot be opened: The data file");
}

TEST_F(ZovCommand, VersionAndHelp) {
  const Result dlg2_help = zov({"dlg2", "--help"});
  ASSERT_EQ(dlg2_help.status, 0);
  const Result all = zov({"--help"});
  ASSERT_EQ(all.status, 0);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;   // the whole standard output, or "" to check `has` alone
    const char *has;   // a text that standard output (status 0) or the error line holds
  };
  const Case cases[] = {
      {{"--version"}, 0, "zov " ZOV_VERSION "\n", ""},
      {{"-V"}, 0, "zov " ZOV_VERSION "\n", ""},
      {{"help", "dlg2"}, 0, dlg2_help.out, ""},
      {{"help"}, 0, all.out, ""},
      {{"-h"}, 0, all.out, ""},
      {{"help", "faxform"}, 0, "", "--dialsfx-intl TEXT"},
      {{"faxform", "--help"}, 0, "", "usage: zov faxform [OPTIONS]"},
      {{"dlg1", "--help"}, 0, "", "--mode N                 DLGMODE: 8 added hides the printer list"},
      {{"dlg2", "--help"}, 0, "", "DLGMODE: 8 added hides the printer list"},
      {{"--help"}, 0, "", "-V, --version"},
      {{"help", "nosuch"}, 2, "", "zov: unknown command 'nosuch'"},
      {{"help", "dlg1", "dlg2"}, 2, "", "zov help: takes one COMMAND"},
  };
  for (const Case &c : cases) {
    std::string line;
    for (const auto &a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    Result r = zov(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status != 0) {
      EXPECT_EQ(r.out, "");
      ASSERT_EQ(r.errLines().size(), 1u) << r.err;
      EXPECT_NE(r.err.find(c.has), std::string::npos) << r.err;
      continue;
    }
    EXPECT_EQ(r.err, "");
    if (!c.out.empty()) {
      EXPECT_EQ(r.out, c.out);
    }
    EXPECT_NE(r.out.find(c.has), std::string::npos) << r.out;
  }
  EXPECT_EQ(all.out.find("bit 8"), std::string::npos);
}

// Every number option takes an optional minus and digits, nothing else around them.
TEST_F(ZovCommand, NumberOptionsAreNumbersOnly) {
  const std::string f = folder_.string();
  struct Case {
    std::vector<std::string> command;  // the command and its other options
    const char *option;
  };
  const Case options[] = {
      {{"dlg1"}, "--mode"},          {{"dlg1"}, "--preview"},  {{"dlg1"}, "--options"},
      {{"dlg1"}, "--print"},         {{"dlg2"}, "--mode"},     {{"dlg2"}, "--print"},
      {{"faxform", "--folder", f}, "--calltype"}, {{"faxform", "--folder", f}, "--cvrsheet"},
      {{"faxform", "--folder", f}, "--priority"}, {{"coversele", "--folder", f}, "--current"},
      {{"coversele", "--folder", f}, "--pickonly"}, {{"purge-warning"}, "--copies"},
  };
  const char *const bad[] = {" 5", "5 ", "\t5", "\n5", "+5", "", "-", "5\x01", "0x5", "5.0", "1e1"};
  for (const Case &o : options) {
    for (const char *value : bad) {
      SCOPED_TRACE(o.command[0] + " " + o.option + " '" + value + "'");
      std::vector<std::string> args = o.command;
      args.push_back(std::string(o.option) + "=" + value);
      Result r = zov(args, "click ?OKBUTTON\n");
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      ASSERT_EQ(r.errLines().size(), 1u) << r.err;
      EXPECT_NE(r.err.find(std::string(o.option) + " must be a whole number from"), std::string::npos) << r.err;
      EXPECT_TRUE(printableLine(r.errLines()[0])) << r.err;
    }
  }
  // The same numbers written plainly are taken.
  Result good = zov({"dlg2", "--mode=5", "--preview", "1", "--options", "0", "--print", "-0"}, "key Escape\n");
  EXPECT_EQ(good.status, 1) << good.err;
}

// A huge or binary value in an option or a script line: one line of about 80 characters of it,
// control and non-UTF-8 bytes escaped, and its length said.
TEST_F(ZovCommand, ErrorLinesShowShortPrintableValues) {
  const std::string huge(100000, '7');  // one argument may hold at most 128 KiB
  const std::string binary = std::string("ab\x1b[31m\xff\xfe", 9) + std::string("\0cd", 3) + "\xc3\xa9";
  struct Case {
    const char *name;
    std::vector<std::string> args;
    std::string script;
    std::string says;  // the start of the quoted value as shown
  };
  const Case cases[] = {
      {"a 100 kB --mode", {"dlg1", "--mode", huge}, "", "not '" + std::string(80, '7') + "... (100000 bytes)'"},
      {"an escape sequence in --print", {"dlg1", "--print", "1\x1b[2J"}, "", "not '1\\x1B[2J'"},
      {"bytes that are not UTF-8", {"dlg1", "--preview", "\xff\xfe\xc3\xa9"}, "", "not '\\xFF\\xFE\xc3\xa9'"},
      {"a huge unknown option", {"dlg1", "--" + huge}, "", "unknown or ambiguous option '--" + std::string(78, '7')},
      {"a huge argument", {"dlg1", huge}, "", "unexpected argument '" + std::string(80, '7') + "... (100000 bytes)'"},
      {"a script line with NUL and escapes",
       {"dlg1"},
       "type ?OKBUTTON " + binary + "\n",
       "script line 1 (type ?OKBUTTON ab\\x1B[31m\\xFF\\xFE\\x00cd\xc3\xa9): holds a NUL byte"},
      {"a huge script line",
       {"dlg1"},
       "frob " + std::string(60000, '7') + "\n",
       "script line 1 (frob " + std::string(75, '7') + "... (60005 bytes)): unknown action"},
      {"a NUL inside a use name", {"dlg1"}, std::string("click ?OKBUTTON\0X\n", 18), "holds a NUL byte"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Result r = zov(c.args, c.script);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(r.errLines().size(), 1u) << r.err.substr(0, 300);
    const std::string line = r.errLines()[0];
    EXPECT_LT(line.size(), 300u);
    EXPECT_TRUE(printableLine(line)) << line;
    EXPECT_EQ(line.find('\0'), std::string::npos);
    EXPECT_NE(line.find(c.says), std::string::npos) << line;
  }
}

// Failures that a library reports by throwing (a number out of the JSON reader's range, a folder
// read as a file) end the command with one line and the error status, never with an abort.
TEST_F(ZovCommand, UnexpectedFailuresAreOneLineAndStatusTwo) {
  const std::string f = folder_.string();
  struct Case {
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {{"db", "add", f, "{\"SYSID\":1e400}"}},
      {{"db", "add", f, "{\"SYSID\":-1e400}"}},
      {{"db", "add", f, "{\"SYSID\":" + std::string(400, '9') + "}"}},
      {{"db", "import", f, dir_.string()}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args.back().substr(0, 40));
    Result r = zov(c.args);
    EXPECT_EQ(r.status, 2) << "killed by a signal, or another status: " << r.err;
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(r.errLines().size(), 1u) << r.err;
    EXPECT_EQ(r.errLines()[0].rfind("zov", 0), 0u) << r.err;
    EXPECT_TRUE(printableLine(r.errLines()[0])) << r.err;
  }
}

// bash with the built zov first on PATH, and the test's profile.
Result runBash(const std::vector<std::string> &args, const fs::path &dir, const fs::path &profile) {
  const char *path = std::getenv("PATH");
  std::string tools = fs::path(ZOV_TOOL_PATH).parent_path().string();
  return zovtest::runProgram("bash", args, dir, "",
                             {{"PATH", tools + ":" + (path ? path : "/usr/bin:/bin")}, {"ZOV_PROFILE", profile.string()}});
}

// The bash completion as bash runs it: bash-completion's library and tools/zov.bash-completion
// sourced, COMP_WORDS and COMP_CWORD set to the words typed (the last one being completed), _zov
// called; the words it offers, one a line. Each must be a word the shell reads back as the name it
// stands for (a window name holds a "$").
class Completion : public zovtest::ZovCommand {
 protected:
  std::set<std::string> complete(const std::vector<std::string> &words) {
    static const char kScript[] =
        "source /usr/share/bash-completion/bash_completion || exit 3\n"
        "source \"$1\" || exit 3\n"
        "shift\n"
        "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); COMP_LINE=\"$*\"; COMP_POINT=${#COMP_LINE}\n"
        "COMPREPLY=()\n"
        "_zov zov \"${COMP_WORDS[-1]}\" \"${COMP_WORDS[-2]}\"\n"
        "for w in \"${COMPREPLY[@]}\"; do printf '%s\\n' \"$w\"; done\n";
    std::vector<std::string> args = {"-c", kScript, "_", ZOV_SOURCE_DIR "/tools/zov.bash-completion"};
    args.insert(args.end(), words.begin(), words.end());
    Result r = runBash(args, dir_, profile_);
    EXPECT_EQ(r.status, 0) << "status 3: bash-completion is not installed (scripts/bootstrap installs it)\n" << r.err;
    EXPECT_EQ(r.err, "");
    std::set<std::string> offered;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) offered.insert(line);
    return offered;
  }
  // What bash makes of a word typed on a command line.
  std::string readBack(const std::string &typed) {
    Result r = runBash({"-c", "eval \"set -- $1\"; printf %s \"$1\"", "_", typed}, dir_, profile_);
    return r.out;
  }
};

TEST_F(Completion, WindowNamesSubCommandsAndFixedValues) {
  using Words = std::set<std::string>;
  struct Case {
    std::vector<std::string> typed;
    Words offered;
  };
  const Case cases[] = {
      {{"zov", "controls", "P1"}, {"'P12$FAXFORM'", "'P15$PURGEWARNING'", "'P16$PURGECALLED'"}},
      {{"zov", "controls", "'P12"}, {"'P12$FAXFORM'"}},
      {{"zov", "controls", "\"P12"}, {"P12\\$FAXFORM"}},  // inside the double quote typed
      {{"zov", "controls", "MES"}, {"MESSAGE"}},
      {{"zov", "db", "purge-mark", "fax", ""}, {"set", "clear", "show"}},
      {{"zov", "db", "list", "fax", "--"}, {"--table", "--file", "--key", "--help"}},
      {{"zov", "db", "drop", "fax", "--"}, {"--yes", "--help"}},
      {{"zov", "printers", "--source", ""}, {"cups", "profile"}},
      {{"zov", "printers", "--source", "p"}, {"profile"}},
      {{"zov", "printers", "--"}, {"--source", "--profile", "--help"}},
      {{"zov", "faxform", "--dialsfx-i"}, {"--dialsfx-intl"}},
      {{"zov", "fax"}, {"faxform"}},
  };
  for (const Case &c : cases) {
    std::string line;
    for (const std::string &w : c.typed) line += w + " ";
    SCOPED_TRACE(line);
    EXPECT_EQ(complete(c.typed), c.offered);
  }
  // Every window name offered reads back as a window zov knows.
  Result list = zov({"controls", "--list"});
  std::set<std::string> windows;
  std::istringstream names(list.out);
  for (std::string name; std::getline(names, name);) windows.insert(name);
  ASSERT_EQ(windows.count("P12$FAXFORM"), 1u) << list.out;
  std::set<std::string> read_back;
  for (const std::string &word : complete({"zov", "controls", ""})) read_back.insert(readBack(word));
  EXPECT_EQ(read_back, windows);
  EXPECT_EQ(readBack("\"P12\\$FAXFORM\""), "P12$FAXFORM");
  // zov db's sub-commands, and each word offered is one it takes.
  std::set<std::string> subs = complete({"zov", "db", ""});
  for (const char *sub : {"create", "add", "import", "list", "fields", "purge-mark", "copy", "drop", "--help"})
    EXPECT_EQ(subs.count(sub), 1u) << sub;
  for (const std::string &sub : subs) EXPECT_EQ(zov({"db", sub, "--help"}).status, 0) << sub;
}

// The man page's examples (tools/zov.h2m, EXAMPLES) as bash reads them. With -u a "$" that the
// shell would expand is an error, and each word zov is given must be written in the example as it
// is (a backslash the shell would take, or a quote it would keep, changes it). Then each runs for
// real, in folders of its own for /srv/fax and /backup/fax; one that names a server (service=) has
// its words checked only, since the test has no server of that name.
TEST_F(ZovCommand, ManPageExamplesRunAsWritten) {
  std::string page = zovtest::readFile(ZOV_SOURCE_DIR "/tools/zov.h2m");
  size_t section = page.find("[EXAMPLES]");
  ASSERT_NE(section, std::string::npos);
  size_t from = page.find(".nf\n", section), to = page.find(".fi\n", section);
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to);
  // roff: "\-" is a hyphen, "\e" a backslash.
  auto plain = [](const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '-' || text[i + 1] == 'e')) {
        out += text[i + 1] == '-' ? '-' : '\\';
        ++i;
      } else {
        out += text[i];
      }
    }
    return out;
  };
  const fs::path srv = dir_ / "srv-fax", backup = dir_ / "backup-fax";
  fs::create_directories(srv);
  fs::create_directories(backup);
  ASSERT_EQ(zovtool::writeCoverSheets(backup.string(), zovtool::sampleSheets()), "");
  std::istringstream lines(plain(page.substr(from + 4, to - from - 4)));
  int examples = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    ++examples;
    SCOPED_TRACE(line);
    // The words zov gets, one a line, from a stand-in for the command. It drains a script piped to
    // it, as zov does, so the writer of the pipe never dies of SIGPIPE.
    Result words = runBash(
        {"-u", "-o", "pipefail", "-c",
         "zov() { printf '%s\\n' \"$@\"; if [ -p /dev/stdin ]; then cat >/dev/null; fi; }; " + line},
        dir_, profile_);
    EXPECT_EQ(words.status, 0) << words.err;
    std::istringstream given(words.out);
    for (std::string word; std::getline(given, word);) EXPECT_NE(line.find(word), std::string::npos) << word;
    if (line.find("service=") != std::string::npos) continue;
    for (auto [shown, here] : {std::pair{std::string("/srv/fax"), srv}, std::pair{std::string("/backup/fax"), backup}})
      for (size_t at; (at = line.find(shown)) != std::string::npos;) line.replace(at, shown.size(), here.string());
    Result r = runBash({"-u", "-o", "pipefail", "-c", line}, dir_, profile_);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out, "");
  }
  EXPECT_GE(examples, 3);
}

}  // namespace
