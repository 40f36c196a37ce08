// The zov command's process on Linux (console.h): the arguments are the bytes argv holds, and the
// standard streams are byte streams already.
#include "tools/console.h"

namespace zovtool {

std::vector<std::string> commandArguments(int argc, char **argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void prepareStreams() {}

}  // namespace zovtool
