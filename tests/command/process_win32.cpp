// The command's cases on Windows (process.h): zov.exe started as a child process
// (tests/platform/child.h: a UTF-16 command line, as a Windows shell starts it) in the test's
// folder, its standard streams files there.
#include "tests/command/process.h"

#include <fstream>
#include <iterator>

#include "tests/platform/child.h"

namespace zovtest::command {
namespace {

std::string contents(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

Run runZov(const std::vector<std::string> &args, const std::filesystem::path &dir, const std::string &input) {
  static int serial = 0;
  const std::string tag = std::to_string(++serial);
  ChildSetup setup;
  setup.input = dir / ("stdin." + tag);
  setup.output = dir / ("stdout." + tag);
  setup.error = dir / ("stderr." + tag);
  setup.folder = dir;
  std::ofstream(setup.input, std::ios::binary) << input;
  Run r;
  {
    Child zov(ZOV_TOOL_PATH, args, setup);
    if (!zov.started()) return r;
    r.status = zov.wait(120);
  }
  r.out = contents(setup.output);
  r.err = contents(setup.error);
  return r;
}

}  // namespace zovtest::command
