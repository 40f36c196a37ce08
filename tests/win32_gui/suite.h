// What the Win32 dialog tests share (suite.cpp): the one session of the program (its Xvfb, the
// prefix's wineserver and printers), folders of their own with the data files a dialog needs, as
// Wine's programs name them, and a control's identifier in its dialog.
#ifndef ZOV_TESTS_WIN32_GUI_SUITE_H
#define ZOV_TESTS_WIN32_GUI_SUITE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/win32_gui/wine_dialogs.h"

namespace zovtest::wine {

Session &session();

// A fresh folder of the test's own, and a path as Wine's programs name it (drive Z: is the root).
fs::path testFolder(const std::string &name);
std::string windowsName(const fs::path &p);

// zov.exe with args, run to its end; its exit status.
int zov(std::vector<std::string> args);

// A cover sheet folder: three cover sheets, two of them the ORDERS application's, Quotation (3)
// with a subject and a comment field; or (sample) the six of the Linux build's sample folder.
fs::path coverSheets(const std::string &name, bool sample = false);
// A system data file whose Purge All mark is set.
fs::path markedSystemFile(const std::string &name);

// A control's identifier in its window's dialog: 100 plus its place in the window's definition.
int controlId(const std::string &window, const std::string &use);

// The base of the tests: the session must be up.
class Win32Gui : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session().ok()) << session().why(); }
  // The dialog titled `title` once it is on the screen, or a failure.
  Dialog open(const std::string &title);
};

}  // namespace zovtest::wine

#endif
