// Runs the zov command as a subprocess for the tests: standard input from a text, standard output
// and error captured, the environment of a user without a display whose profile and home are the
// test's own.
#ifndef ZOV_TESTS_TOOLS_RUN_H
#define ZOV_TESTS_TOOLS_RUN_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/child.h"

extern char **environ;

namespace zovtest {

namespace fs = std::filesystem;

struct Result {
  int status = -1;  // exit status, or -1 when the command did not exit normally
  std::string out, err;

  // The standard output as one JSON object (null when it is not one).
  nlohmann::json json() const {
    return nlohmann::json::parse(out, nullptr, false).is_discarded() ? nlohmann::json() : nlohmann::json::parse(out);
  }
  // The lines of standard error.
  std::vector<std::string> errLines() const {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

inline std::string readFile(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const fs::path &p, const std::string &text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// A scratch folder per test, under ZOV_TEST_TMP.
inline fs::path scratch() {
  const char *tmp = std::getenv("ZOV_TEST_TMP");
  fs::path base = tmp ? fs::path(tmp) : fs::temp_directory_path();
  const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path dir = base / "tools" / (std::string(info->test_suite_name()) + "." + info->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Runs program with args (a child process, tests/platform/child.h), its streams files in dir. env
// adds or replaces variables; an empty value removes one. DISPLAY, ZOV_PROFILE, HOME and XDG_* are
// removed unless env names them. A run still going after `limit` seconds is killed (status -1),
// so a window nobody answers cannot hang the test.
inline Result runProgram(const std::string &program, const std::vector<std::string> &args, const fs::path &dir,
                         const std::string &input = "", const std::map<std::string, std::string> &env = {},
                         int limit = 120) {
  std::map<std::string, std::string> vars;
  for (char **e = environ; *e; ++e) {
    std::string kv = *e;
    size_t eq = kv.find('=');
    if (eq == std::string::npos) continue;
    std::string k = kv.substr(0, eq);
    if (k == "DISPLAY" || k == "ZOV_PROFILE" || k == "HOME" || k.rfind("XDG_", 0) == 0) continue;
    vars[k] = kv.substr(eq + 1);
  }
  for (const auto &[k, v] : env) {
    if (v.empty())
      vars.erase(k);
    else
      vars[k] = v;
  }
  ChildSetup setup;
  setup.environment.emplace();
  for (const auto &[k, v] : vars) setup.environment->push_back(k + "=" + v);
  static int serial = 0;
  const std::string tag = std::to_string(++serial);
  setup.input = dir / ("stdin." + tag);
  setup.output = dir / ("stdout." + tag);
  setup.error = dir / ("stderr." + tag);
  writeFile(setup.input, input);
  Result r;
  {
    Child child(program, args, setup);
    if (!child.started()) return r;
    r.status = child.wait(limit);
  }
  r.out = readFile(setup.output);
  r.err = readFile(setup.error);
  return r;
}

// Runs zov with args in dir, as runProgram does.
inline Result runZov(const std::vector<std::string> &args, const fs::path &dir, const std::string &input = "",
                     const std::map<std::string, std::string> &env = {}, int limit = 120) {
  return runProgram(ZOV_TOOL_PATH, args, dir, input, env, limit);
}

}  // namespace zovtest

#endif
