// Runs the zov command as a subprocess for the tests: standard input from a text, standard output
// and error captured, the environment of a user without a display whose profile and home are the
// test's own.
#ifndef ZOV_TESTS_TOOLS_RUN_H
#define ZOV_TESTS_TOOLS_RUN_H

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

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

// Runs program with args in dir. env adds or replaces variables; an empty value removes one.
// DISPLAY, ZOV_PROFILE, HOME and XDG_* are removed unless env names them. A run still going after
// `limit` seconds is killed (status -1), so a window nobody answers cannot hang the test.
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
  std::vector<std::string> env_strings;
  for (const auto &[k, v] : vars) env_strings.push_back(k + "=" + v);
  std::vector<char *> envp;
  for (auto &s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> argv_strings = {program};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char *> argv;
  for (auto &s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  static int serial = 0;
  const std::string tag = std::to_string(++serial);
  const fs::path in = dir / ("stdin." + tag), out = dir / ("stdout." + tag), err = dir / ("stderr." + tag);
  writeFile(in, input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Result r;
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(rc);
    return r;
  }
  int status = 0;
  for (int waited_ms = 0; waitpid(pid, &status, WNOHANG) == 0; waited_ms += 10) {
    if (waited_ms >= limit * 1000) {
      ADD_FAILURE() << program << " was still running after " << limit << " s: killed";
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    usleep(10 * 1000);
  }
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = readFile(out);
  r.err = readFile(err);
  return r;
}

// Runs zov with args in dir, as runProgram does.
inline Result runZov(const std::vector<std::string> &args, const fs::path &dir, const std::string &input = "",
                     const std::map<std::string, std::string> &env = {}, int limit = 120) {
  return runProgram(ZOV_TOOL_PATH, args, dir, input, env, limit);
}

}  // namespace zovtest

#endif
