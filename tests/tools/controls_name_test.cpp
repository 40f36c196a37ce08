// zov controls with an empty window name is refused, as any name of no window is: an empty
// argument is not the absent one that lists the windows.
#include <gtest/gtest.h>

#include "tests/tools/fixture.h"

namespace {

using zovtest::ZovCommand;

TEST_F(ZovCommand, ControlsRefusesAnEmptyWindowName) {
  for (const std::vector<std::string> &args : {std::vector<std::string>{"controls", ""}, {"controls", "", "--table"}}) {
    SCOPED_TRACE(args.size());
    expectOneLineError(zov(args), "the window name is empty: name a window or the command that shows it");
  }
}

}  // namespace
