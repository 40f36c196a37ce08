// The zov command: runs a dialog, fills the data files, or runs the demo. The sub-commands are
// registered by the other files of this folder.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tools/command.h"

namespace zovtool {
namespace {

struct Entry {
  std::string summary;
  std::function<int(const std::vector<std::string> &)> run;
};

std::map<std::string, Entry> &commands() {
  static std::map<std::string, Entry> table;
  return table;
}

void usage(FILE *out) {
  std::fprintf(out, "usage: zov COMMAND [OPTIONS]\n\ncommands:\n");
  for (const auto &[name, entry] : commands()) std::fprintf(out, "  %-16s %s\n", name.c_str(), entry.summary.c_str());
  std::fprintf(out, "\nRun 'zov COMMAND --help' for the options of one command.\n");
}

}  // namespace

Command::Command(std::string name, std::string summary, std::function<int(const std::vector<std::string> &)> run) {
  commands()[std::move(name)] = Entry{std::move(summary), std::move(run)};
}

}  // namespace zovtool

int main(int argc, char **argv) {
  using namespace zovtool;
  if (argc < 2) {
    std::fprintf(stderr, "usage: zov COMMAND [OPTIONS]   ('zov --help' lists the commands)\n");
    return kExitError;
  }
  std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    usage(stdout);
    return kExitOk;
  }
  auto it = commands().find(name);
  if (it == commands().end()) {
    std::fprintf(stderr, "zov: unknown command '%s' ('zov --help' lists the commands)\n", name.c_str());
    return kExitError;
  }
  return it->second.run(std::vector<std::string>(argv + 2, argv + argc));
}
