// Sub-commands of the zov command. Each tools/*.cpp registers its own with a static Command, so
// the command's parts stay independent of each other.
#ifndef ZOV_TOOLS_COMMAND_H
#define ZOV_TOOLS_COMMAND_H

#include <functional>
#include <string>
#include <vector>

namespace zovtool {

// Exit statuses shared by every sub-command.
enum : int { kExitOk = 0, kExitCancel = 1, kExitError = 2 };

struct Command {
  // run gets the arguments after the sub-command's name.
  Command(std::string name, std::string summary, std::function<int(const std::vector<std::string> &)> run);
};

}  // namespace zovtool

#endif
