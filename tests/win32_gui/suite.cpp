// What the Win32 dialog tests share (see suite.h).
#include "tests/win32_gui/suite.h"

#include "tests/parity/table.h"

namespace zovtest::wine {
namespace {

// Ends the shared session after the last test. session() holds it by a plain pointer, which no
// destructor would release at exit.
class SessionEnd : public ::testing::Environment {
 public:
  void TearDown() override { delete &session(); }
};
// The initializer registers the environment before main runs. GoogleTest takes ownership of it, so
// it is not deleted here.
const auto *const kSessionEnd = ::testing::AddGlobalTestEnvironment(new SessionEnd);

}  // namespace

// Created at the first call and shared by every later one. After SessionEnd has deleted it, the
// reference is dangling and must not be used.
Session &session() {
  static Session *s = new Session(Setup::fromEnvironment());
  return *s;
}

// Whatever an earlier run left under this name is deleted, so two tests that use the same name
// would destroy each other's data.
fs::path testFolder(const std::string &name) {
  const char *tmp = std::getenv("ZOV_TEST_TMP");
  fs::path dir = fs::path(tmp ? tmp : "/tmp") / "win32-gui" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Wine maps drive Z: to the Unix root by default, so the path must be absolute: /tmp/a becomes
// Z:/tmp/a.
std::string windowsName(const fs::path &p) { return "Z:" + p.string(); }

int zov(std::vector<std::string> args) {
  args.insert(args.begin(), session().setup().zov.string());
  return runDetached(session().wine(args), 60).status;
}

// A fresh folder with six sheets when sample is true, otherwise three. The EXPECT checks do not
// stop the test: the folder is returned even if a command failed.
fs::path coverSheets(const std::string &name, bool sample) {
  fs::path dir = testFolder(name);
  const char *three =
      R"([{"SYSID":1,"FILETYPE":"C","DESCRIPTION":"Standard","SUBJECTFLD":1,"COMMENTFLD":1},)"
      R"({"SYSID":2,"FILETYPE":"C","DESCRIPTION":"Order confirmation","APPNAME":"ORDERS","SUBJECTFLD":1},)"
      R"({"SYSID":3,"FILETYPE":"C","DESCRIPTION":"Quotation","APPNAME":"ORDERS","SUBJECTFLD":1,"COMMENTFLD":1}])";
  // tools/sample.cpp's sample sheets.
  const char *six =
      R"([{"SYSID":1,"FILETYPE":"C","DESCRIPTION":"Standard","SUBJECTFLD":1,"COMMENTFLD":1},)"
      R"({"SYSID":2,"FILETYPE":"C","DESCRIPTION":"Order confirmation","APPNAME":"ORDERS","SUBJECTFLD":1,"LOCKCOUNT":2},)"
      R"({"SYSID":3,"FILETYPE":"C","DESCRIPTION":"Quotation","APPNAME":"ORDERS","SUBJECTFLD":1,"COMMENTFLD":1,"LOCKCOUNT":1},)"
      R"({"SYSID":4,"FILETYPE":"C","DESCRIPTION":"Reorder request","APPNAME":"STOCK","COMMENTFLD":1},)"
      R"({"SYSID":5,"FILETYPE":"C","DESCRIPTION":"Stock memo","APPNAME":"STOCK","LOCKCOUNT":1},)"
      R"({"SYSID":6,"FILETYPE":"L","DESCRIPTION":"Company logo"}])";
  // The table must exist before records can be added to it.
  EXPECT_EQ(zov({"db", "create", windowsName(dir)}), 0);
  EXPECT_EQ(zov({"db", "add", windowsName(dir), sample ? six : three}), 0);
  return dir;
}

// Returns the path of the file itself, where coverSheets returns the folder.
fs::path markedSystemFile(const std::string &name) {
  fs::path dir = testFolder(name);
  EXPECT_EQ(zov({"db", "create", windowsName(dir), "SYS", "--file", "SYSTEM.TPS"}), 0);
  EXPECT_EQ(zov({"db", "purge-mark", windowsName(dir), "set", "--file", "SYSTEM.TPS"}), 0);
  return dir / "SYSTEM.TPS";
}

// Control IDs are 100 plus the control's index in its window's table: index 0 is 100, index 3 is
// 103. An unknown control records a failure and gives -1.
int controlId(const std::string &window, const std::string &use) {
  parity::json win, control;
  size_t index = 0;
  if (parity::controlAt(window, use, &win, &control, &index)) return 100 + int(index);
  ADD_FAILURE() << "no control " << use << " in " << window;
  return -1;
}

Dialog Win32Gui::open(const std::string &title) {
  std::optional<Dialog> d = session().dialog(title);
  if (!d) ADD_FAILURE() << "no dialog titled '" << title << "' appeared";
  // Without a dialog the failure is already recorded; the caller still gets a Dialog object made
  // from the title, so the test runs on.
  return d.value_or(Dialog(session(), title));
}

}  // namespace zovtest::wine
