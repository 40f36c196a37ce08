// The command's cases on Linux (process.h): the runner of the zov command's own tests.
#include "tests/command/process.h"

#include "tests/tools/run.h"

namespace zovtest::command {

Run runZov(const std::vector<std::string> &args, const std::filesystem::path &dir, const std::string &input) {
  const Result r = zovtest::runZov(args, dir, input, {{"HOME", (dir / "home").string()}});
  return Run{r.status, r.out, r.err};
}

}  // namespace zovtest::command
