// The script reader of the zov command: what each action line becomes, and the one-line errors
// that name a bad line before any window opens.
#include "tools/script.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using zovtool::Script;

TEST(ScriptReader, ActionLines) {
  std::istringstream in(
      "# a comment\n"
      "\n"
      "click ?OKBUTTON\n"
      "type ?FAX:RECNAME Ann Lee\n"
      "type ?FAX:RECNAME\n"
      "type ?FAX:FAXCOMMENT  two blanks first\\nsecond line \\\\ C:\\FAX\n"
      "pick ?BROWSE 3\r\n"
      "  dblclick ?BROWSE 12\n"
      "key Escape\n"
      "key ?FAX:RECNAME Enter\n"
      "close\n"
      "window P12$FAXFORM\n");
  Script s;
  ASSERT_EQ(s.parse(in, "test"), "");
  struct Want {
    int number;
    const char *action, *use, *arg;
  };
  const Want want[] = {
      {3, "click", "?OKBUTTON", ""},   {4, "type", "?FAX:RECNAME", "Ann Lee"},
      {5, "type", "?FAX:RECNAME", ""}, {6, "type", "?FAX:FAXCOMMENT", " two blanks first\r\nsecond line \\ C:\\FAX"},
      {7, "pick", "?BROWSE", "3"},     {8, "dblclick", "?BROWSE", "12"},
      {9, "key", "", "Escape"},        {10, "key", "?FAX:RECNAME", "Enter"},
      {11, "close", "", ""},           {12, "window", "", "P12$FAXFORM"},
  };
  ASSERT_EQ(s.lines().size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE("line " + std::to_string(want[i].number));
    EXPECT_EQ(s.lines()[i].number, want[i].number);
    EXPECT_EQ(s.lines()[i].action, want[i].action);
    EXPECT_EQ(s.lines()[i].use, want[i].use);
    EXPECT_EQ(s.lines()[i].arg, want[i].arg);
  }
}

TEST(ScriptReader, BadLinesAreNamed) {
  struct Case {
    const char *line, *says;
  };
  const Case cases[] = {
      {"clik ?OKBUTTON", "unknown action 'clik'"},
      {"click", "click needs a control's use name"},
      {"click OKBUTTON", "click needs a control's use name"},
      {"click ?OKBUTTON now", "click takes only a use name"},
      {"type", "type needs a control's use name"},
      {"pick ?BROWSE", "pick needs a row number"},
      {"pick ?BROWSE 0", "pick needs a row number"},
      {"pick ?BROWSE two", "pick needs a row number"},
      {"dblclick ?BROWSE 2 3", "dblclick needs a row number"},
      {"key", "key needs one key's name"},
      {"key Spacebar", "key needs one key's name"},
      {"key hyper+a", "key needs one key's name"},
      {"key ?LIST1 Down Down", "key needs one key's name"},
      {"pause now", "pause takes nothing after it"},
      {"close now", "close takes nothing after it"},
      {"window", "window needs one window name"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    std::istringstream in(std::string("click ?OKBUTTON\n# fine so far\n") + c.line + "\nclick ?OKBUTTON\n");
    Script s;
    std::string error = s.parse(in, "test");
    EXPECT_EQ(error.rfind(std::string("script line 3 (") + c.line + "): ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(ScriptReader, SourcesThatCannotBeReadOrNeverEnd) {
  struct Case {
    const char *file;
    const char *says;
  };
  const Case cases[] = {
      {"/nonexistent/answers.txt", "cannot read the script /nonexistent/answers.txt: No such file"},
      {"/tmp", "cannot read the script /tmp: it is a folder"},
      {"/dev/zero", "script line 1 is longer than 65536 bytes"},  // never a line feed
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    Script s;
    std::string error = s.load(c.file);
    EXPECT_EQ(error.rfind(c.says, 0), 0u) << error;
  }
}

TEST(ScriptReader, LinesAndScriptsAreBounded) {
  struct Case {
    std::string text;
    const char *says;  // "" when the script is read
  };
  const Case cases[] = {
      {"type ?FAX:FAXCOMMENT " + std::string(65536 - 21, 'x') + "\n", ""},
      {"type ?FAX:FAXCOMMENT " + std::string(65536 - 20, 'x') + "\n", "script line 1 is longer than 65536 bytes"},
      {"click ?OKBUTTON", ""},  // the last line without its line feed
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.says);
    std::istringstream in(c.text);
    Script s;
    EXPECT_EQ(s.parse(in, "test"), c.says);
  }
  // Endless lines (yes(1) into standard input) stop at 16 MiB.
  std::string many;
  for (size_t i = 0; many.size() <= 16u * 1024 * 1024; ++i) many += "click ?OKBUTTON\n";
  std::istringstream in(many);
  Script s;
  EXPECT_EQ(s.parse(in, "standard input"), "the script standard input is longer than 16777216 bytes");
}

}  // namespace
