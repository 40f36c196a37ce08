// A program that a test runs as a child process, the same on both platforms: started with its
// arguments (UTF-8), its standard streams pipes to the test or files, ended by a kill without
// warning (SIGKILL on Linux, TerminateProcess on Windows) or waited for with its exit code. On
// Linux through posix_spawn, on Windows through CreateProcessW with a UTF-16 command line quoted
// as the C runtime splits it (child_posix.cpp, child_win32.cpp). Neither platform forks: a child
// is a program of its own. Children are started from one thread at a time (on Windows a child
// inherits the pipe ends that exist while it starts).
#ifndef ZOV_TESTS_PLATFORM_CHILD_H
#define ZOV_TESTS_PLATFORM_CHILD_H

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zovtest {

// Where a child's standard streams go, and what else it starts with.
struct ChildSetup {
  bool input_pipe = false;   // its standard input a pipe from the test (closeInput() ends it)
  bool output_pipe = false;  // its standard output a pipe to the test (read())
  // Files for the streams that are not pipes (input read, output and error made afresh); empty:
  // the test's own.
  std::filesystem::path input, output, error;
  std::filesystem::path folder;  // its working folder; empty: the test's
  // Its whole environment ("NAME=value" each); none: the test's.
  std::optional<std::vector<std::string>> environment;
};

class Child {
 public:
  Child(const std::string &program, const std::vector<std::string> &args, const ChildSetup &setup = {});
  ~Child();  // a child still running is killed
  Child(const Child &) = delete;
  Child &operator=(const Child &) = delete;

  bool started() const;
  // Exactly `size` bytes of its standard output; false at its end first.
  bool read(void *data, size_t size);
  bool read(int32_t &value) { return read(&value, sizeof value); }
  // Ends its standard input.
  void closeInput();
  // Ends it at once, as a power cut would; true when it ended by this kill.
  bool kill();
  // Waits for it to end (at most `seconds`, then it is killed); its exit code, or -1 when it
  // did not end by itself.
  int wait(int seconds = 300);
  // How it ended, for messages ("exit code 3", "killed", "signal Segmentation fault", ...).
  const std::string &ended() const { return ended_; }

 private:
  struct Handles;
  Handles *h_;
  std::string ended_ = "still running";
};

}  // namespace zovtest

#endif
