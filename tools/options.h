// Options of the zov sub-commands: each command describes its options in one table (name, value
// placeholder, help, and how the value is checked and stored); parseOptions reads the arguments
// with getopt_long against that table and prints the help text generated from it.
#ifndef ZOV_TOOLS_OPTIONS_H
#define ZOV_TOOLS_OPTIONS_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zovtool {

// One option. value is the placeholder shown in the help ("N", "TEXT", "FILE"), or nullptr for a
// flag without a value. store checks and stores the value; it returns "" or a sentence saying what
// is wrong ("must be a number from 0 to 255").
struct Option {
  const char *name;  // without the leading "--"
  const char *value;
  const char *help;
  std::function<std::string(const std::string &value)> store;
  std::string range = "";  // shown after the help in brackets: "0 to 255", "at most 30 characters"
};

// Stores a text that goes to the library; one longer than max characters in the library's
// encoding is refused (a cut would silently change the value), as is one that encoding cannot hold.
Option textOption(const char *name, const char *value, const char *help, std::string &target,
                  size_t max = std::string::npos);
Option textOption(const char *name, const char *value, const char *help, std::optional<std::string> &target,
                  size_t max = std::string::npos);
// Stores the name of a file that the command opens itself (a script): any name the file system
// takes, not only those the library's encoding can hold.
Option fileOption(const char *name, const char *help, std::optional<std::string> &target);
// Stores a whole number in [min, max].
Option numberOption(const char *name, const char *help, int64_t min, int64_t max, int64_t &target);
Option numberOption(const char *name, const char *help, int64_t min, int64_t max, std::optional<int64_t> &target);
// A flag without a value.
Option flagOption(const char *name, const char *help, bool &target);

enum class Parsed { kRun, kHelp, kError };

// Parses args (the arguments after the sub-command's name) against options. On kError it has
// printed one line to stderr; on kHelp the help text to stdout. No positional arguments are taken.
Parsed parseOptions(const std::string &command, const char *summary, const std::vector<Option> &options,
                    const std::vector<std::string> &args);

// parseOptions for a command's run function: nullopt when the command goes on, else the exit
// status to return at once (0 after --help, the error status after a bad argument).
std::optional<int> parseOrExit(const std::string &command, const char *summary, const std::vector<Option> &options,
                               const std::vector<std::string> &args);

// Prints "zov COMMAND: message" as one line to stderr and returns the error exit status.
int fail(const std::string &command, const std::string &message);
// Prints the same line for a note beside a command's answer.
void note(const std::string &command, const std::string &message);

}  // namespace zovtool

#endif
