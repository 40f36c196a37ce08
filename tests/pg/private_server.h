// A PostgreSQL server of a test's own (tests/pg/server.sh in a folder of its own), for tests that
// stop, freeze or restart their server, which the shared test server of the pg_server fixture
// must never be: started by the test, stopped and removed when the object goes.
#ifndef ZOV_TESTS_PG_PRIVATE_SERVER_H
#define ZOV_TESTS_PG_PRIVATE_SERVER_H

#include <dirent.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zovtest {

class PrivateServer {
 public:
  explicit PrivateServer(const std::string &tag = "r") : dir_("/tmp/zpg" + tag + "-" + std::to_string(::getpid())) {}
  ~PrivateServer() {
    thaw();
    run("stop");
  }
  PrivateServer(const PrivateServer &) = delete;
  PrivateServer &operator=(const PrivateServer &) = delete;

  // start, halt (stopped at once, its data kept), resume or stop; true when server.sh succeeded.
  bool run(const char *what) { return std::system((std::string(ZOV_TEST_PG_SERVER) + " " + what + " " + dir_).c_str()) == 0; }

  std::string port() const {
    std::ifstream in(dir_ + "/port");
    std::string p;
    in >> p;
    return p;
  }
  // The connection URI of its database zov over its socket, or over TCP to 127.0.0.1.
  std::string uri(bool tcp = false) const {
    std::string host = tcp ? std::string("127.0.0.1") : dir_, enc;
    for (char c : host) enc += c == '/' ? std::string("%2F") : std::string(1, c);
    return "postgresql://zov@" + enc + ":" + port() + "/zov";
  }
  const std::string &dir() const { return dir_; }

  // Stops every process of the server with SIGSTOP (the postmaster first, so it starts no other),
  // as a machine that still answers TCP but whose server no longer runs, for at most `at_most`:
  // then they run again by themselves, so that a call that waits without end fails its test
  // instead of hanging it. False when the server's processes are not found.
  bool freeze(std::chrono::seconds at_most) {
    thaw();
    std::vector<pid_t> frozen = processes();
    for (pid_t p : frozen) ::kill(p, SIGSTOP);
    thawed_ = false;
    watchdog_ = std::thread([this, frozen, at_most] {
      std::unique_lock<std::mutex> lock(mutex_);
      cv_.wait_for(lock, at_most, [this] { return thawed_; });
      for (auto it = frozen.rbegin(); it != frozen.rend(); ++it) ::kill(*it, SIGCONT);
    });
    return !frozen.empty();
  }
  // Lets the frozen processes run again.
  void thaw() {
    if (!watchdog_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      thawed_ = true;
    }
    cv_.notify_all();
    watchdog_.join();
  }

 private:
  // The postmaster (the first line of postmaster.pid) and its children.
  std::vector<pid_t> processes() const {
    std::ifstream in(dir_ + "/data/postmaster.pid");
    pid_t postmaster = 0;
    if (!(in >> postmaster) || postmaster <= 0) return {};
    std::vector<pid_t> out{postmaster};
    DIR *proc = ::opendir("/proc");
    if (!proc) return out;
    while (dirent *e = ::readdir(proc)) {
      pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
      if (pid <= 0) continue;
      std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
      std::string line;
      std::getline(stat, line);
      size_t close = line.rfind(')');  // the command name in parentheses may hold blanks
      if (close == std::string::npos) continue;
      char state;
      pid_t parent = 0;
      if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == postmaster) out.push_back(pid);
    }
    ::closedir(proc);
    return out;
  }

  std::string dir_;
  std::thread watchdog_;  // lets a frozen server run again
  std::mutex mutex_;
  std::condition_variable cv_;
  bool thawed_ = true;
};

}  // namespace zovtest

#endif
