// The zov command run as a subprocess by the command's cases, the same on both platforms: its
// arguments in UTF-8, standard input from a text, standard output and error captured as bytes.
// A child process of tests/platform/child.h on both: on Linux through tests/tools/run.h (a user
// without a display or profile, HOME the test's own), on Windows with a UTF-16 command line, as a
// Windows shell starts it (process_posix.cpp, process_win32.cpp).
#ifndef ZOV_TESTS_COMMAND_PROCESS_H
#define ZOV_TESTS_COMMAND_PROCESS_H

#include <filesystem>
#include <string>
#include <vector>

namespace zovtest::command {

struct Run {
  int status = -1;  // exit status, or -1 when the command did not end by itself
  std::string out, err;
};

// Runs zov with `args` in folder `dir` (which also holds its captured streams); a run still
// going after a generous bound is ended (status -1), so a window nobody answers cannot hang a test.
Run runZov(const std::vector<std::string> &args, const std::filesystem::path &dir, const std::string &input);

}  // namespace zovtest::command

#endif
