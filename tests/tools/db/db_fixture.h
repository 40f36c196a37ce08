// The fixture of the `zov db` tests: a scratch folder per test and the built command run as a
// subprocess, with its standard input from a text and its output captured (standard error on a
// terminal when a test asks, another user or another standard output where one is needed).
#ifndef ZOV_TESTS_TOOLS_DB_DB_FIXTURE_H
#define ZOV_TESTS_TOOLS_DB_DB_FIXTURE_H

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

extern char **environ;

namespace zovdbtest {

namespace fs = std::filesystem;
using nlohmann::json;

struct Outcome {
  int status = -1;  // exit status, 128 + the signal when killed by one
  std::string out, err;
};

inline std::string readFile(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const fs::path &p, const std::string &text) { std::ofstream(p, std::ios::binary) << text; }

// How to run the command beyond its arguments.
struct How {
  std::string input;          // standard input
  bool tty_stderr = false;    // standard error on a pseudo-terminal
  std::string stdout_path;    // another standard output ("/dev/full")
  std::string as_user;        // run through runuser as this user (when the test runs as root)
};

class Db : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *tmp = std::getenv("ZOV_TEST_TMP");
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch_ = fs::path(tmp ? tmp : "/tmp") / ("db-" + std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(scratch_);
    fs::create_directories(scratch_ / "data");
    folder_ = (scratch_ / "data").string();
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(scratch_ / "data", fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(scratch_, ec);
  }

  Outcome zov(const std::vector<std::string> &args, const std::string &input = "") { return zovRun(args, How{input}); }

  Outcome zovRun(const std::vector<std::string> &args, const How &how) {
    const fs::path in = scratch_ / "stdin", out = scratch_ / "stdout", err = scratch_ / "stderr";
    writeFile(in, how.input);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    const std::string out_path = how.stdout_path.empty() ? out.string() : how.stdout_path;
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int master = -1;
    if (how.tty_stderr) {
      master = posix_openpt(O_RDWR | O_NOCTTY);
      EXPECT_GE(master, 0);
      grantpt(master);
      unlockpt(master);
      posix_spawn_file_actions_addopen(&actions, 2, ptsname(master), O_RDWR | O_NOCTTY, 0);
    } else {
      posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    std::vector<std::string> storage;
    if (!how.as_user.empty() && geteuid() == 0) storage = {"/usr/sbin/runuser", "-u", how.as_user, "--"};
    storage.push_back(ZOV_TOOL);
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    Outcome r;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      ADD_FAILURE() << "cannot run " << argv[0];
      return r;
    }
    // The terminal is read while the command runs, so that it never waits for room to write.
    std::thread reader;
    if (master >= 0)
      reader = std::thread([&] {
        char buf[4096];
        for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) r.err.append(buf, static_cast<size_t>(n));
      });
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    if (master >= 0) {
      reader.join();  // read() fails with EIO once the last writer of the terminal is gone
      close(master);
    } else {
      r.err = readFile(err);
    }
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    if (how.stdout_path.empty()) r.out = readFile(out);
    return r;
  }

  // Lists a table and parses the JSON; fails the test on an error.
  json list(const std::vector<std::string> &extra = {}) {
    std::vector<std::string> args{"db", "list", folder_};
    args.insert(args.end(), extra.begin(), extra.end());
    Outcome r = zov(args);
    EXPECT_EQ(r.status, 0) << r.err;
    json j = json::parse(r.out, nullptr, false);
    EXPECT_TRUE(j.is_array()) << r.out;
    return j;
  }

  void create(const std::vector<std::string> &tables = {}) {
    std::vector<std::string> args{"db", "create", folder_};
    args.insert(args.end(), tables.begin(), tables.end());
    Outcome r = zov(args);
    ASSERT_EQ(r.status, 0) << r.err;
  }

  fs::path scratch_;
  std::string folder_;
};

// An error is exactly one line on stderr, naming the command, exit status 2 and nothing on stdout.
inline void expectError(const Outcome &r, const std::string &fragment) {
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("zov db: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(fragment), std::string::npos) << r.err;
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "more than one line: " << r.err;
  EXPECT_EQ(r.out, "");
}

inline std::vector<std::string> column(const json &records, const char *field) {
  std::vector<std::string> out;
  for (const json &r : records) out.push_back(r[field].is_string() ? r[field].get<std::string>() : r[field].dump());
  return out;
}

}  // namespace zovdbtest

#endif
