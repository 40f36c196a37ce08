// The zov command's process on Windows (console.h): the arguments from the UTF-16 command line
// (CommandLineToArgvW splits it as the C runtime does), converted to UTF-8; the standard streams
// in binary mode.
#include "tools/console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <memory>

#include "tools/native_text.h"

namespace zovtool {
namespace {

struct ArgvFree {
  void operator()(LPWSTR *p) const { LocalFree(p); }
};

}  // namespace

std::vector<std::string> commandArguments(int argc, char **argv) {
  int count = 0;
  std::unique_ptr<LPWSTR, ArgvFree> wide(CommandLineToArgvW(GetCommandLineW(), &count));
  if (!wide) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(utf8Of(wide.get()[i]));
  return args;
}

void prepareStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace zovtool
