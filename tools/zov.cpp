// The zov command: runs a dialog, fills the data files, or runs the demo. The sub-commands are
// registered by the other files of this folder; this file holds the table of them, the command's
// own options (--help, --version, help COMMAND) and the one handler that turns anything unexpected
// into one line and the error status.
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "tools/command.h"
#include "tools/console.h"
#include "tools/shown.h"

#ifndef ZOV_VERSION
#define ZOV_VERSION "unknown"
#endif

namespace zovtool {
namespace {

struct Entry {
  std::string summary;
  std::function<int(const std::vector<std::string> &)> run;
};

// The registered sub-commands, by name (the help lists them in this order).
std::map<std::string, Entry> &commands() {
  static std::map<std::string, Entry> table;
  return table;
}

void usage(FILE *out) {
  std::fprintf(out,
               "usage: zov COMMAND [OPTIONS]\n"
               "Runs the report distribution product's dialogs from a shell and prints each answer as one\n"
               "JSON line; fills and reads its data files.\n\ncommands:\n");
  for (const auto &[name, entry] : commands()) std::fprintf(out, "  %-16s %s\n", name.c_str(), entry.summary.c_str());
  std::fprintf(out,
               "\noptions:\n"
               "  %-16s %s\n  %-16s %s\n"
               "\nRun 'zov COMMAND --help' or 'zov help COMMAND' for the options of one command.\n"
               "\nExit status: 0 OK or a choice, 1 Cancel or a closed window, 2 an error (one line on\n"
               "standard error, nothing on standard output).\n",
               "-h, --help", "show this text", "-V, --version", "show the version");
}

int unknown(const std::string &name) {
  std::fprintf(stderr, "zov: unknown command '%s' ('zov --help' lists the commands)\n", shown(name).c_str());
  return kExitError;
}

int run(const std::vector<std::string> &args) {
  if (args.empty()) {
    std::fprintf(stderr, "usage: zov COMMAND [OPTIONS]   ('zov --help' lists the commands)\n");
    return kExitError;
  }
  const std::string &name = args[0];
  if (name == "--help" || name == "-h") {
    usage(stdout);
    return kExitOk;
  }
  if (name == "--version" || name == "-V") {
    std::printf("zov %s\n", ZOV_VERSION);
    return kExitOk;
  }
  if (name == "help") {
    if (args.size() == 1) {
      usage(stdout);
      return kExitOk;
    }
    if (args.size() > 2) {
      std::fprintf(stderr, "zov help: takes one COMMAND ('zov --help' lists the commands)\n");
      return kExitError;
    }
    auto it = commands().find(args[1]);
    if (it == commands().end()) return unknown(args[1]);
    return it->second.run({"--help"});
  }
  auto it = commands().find(name);
  if (it == commands().end()) return unknown(name);
  return it->second.run(std::vector<std::string>(args.begin() + 1, args.end()));
}

}  // namespace

Command::Command(std::string name, std::string summary, std::function<int(const std::vector<std::string> &)> run) {
  commands()[std::move(name)] = Entry{std::move(summary), std::move(run)};
}

}  // namespace zovtool

int main(int argc, char **argv) {
  using namespace zovtool;
  // The one place where an unexpected failure (a library's exception, memory running out) is
  // caught: one line and the error status, never an abort.
  try {
    prepareStreams();
    return run(commandArguments(argc, argv));
  } catch (const std::exception &e) {
    std::fprintf(stderr, "zov: unexpected error: %s\n", shown(e.what(), 200).c_str());
  } catch (...) {
    std::fprintf(stderr, "zov: unexpected error of an unknown kind\n");
  }
  std::fflush(stdout);
  return kExitError;
}
