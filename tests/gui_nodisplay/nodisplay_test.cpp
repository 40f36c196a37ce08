// A DISPLAY that names no reachable X server, and no automation driver: the window cannot be
// shown, so a dialog returns as after the system's close command, with one line on standard
// error, instead of ending the process (as FLTK does when it cannot open its display) or hanging.
// Its own program: once a process has opened a display, it keeps it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "zov/ui.h"
#include "zov/zov.h"

namespace {

TEST(NoDisplay, DialogReturnsAsClosedAndSaysWhy) {
  setenv("DISPLAY", ":65000", 1);  // no server listens there
  zov_ui_drive(nullptr, nullptr);
  testing::internal::CaptureStderr();
  unsigned char first = PURGEALLWARNING();
  unsigned char second = PURGEALLWARNING();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
  // One line per call, naming the window and the display.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
  EXPECT_NE(err.find("window \"P15$PURGEWARNING\" cannot be shown: the display \":65000\""), std::string::npos)
      << err;
  EXPECT_EQ(zov_cursor(), 0);
}

}  // namespace
