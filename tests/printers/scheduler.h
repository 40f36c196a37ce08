// A private CUPS scheduler for the tests and benchmarks: cupsd started in the foreground on a
// socket in a temporary folder of its own, with the queues a test needs, and stopped (SIGTERM,
// then SIGKILL) when the object goes. Nothing of the machine's own scheduler is used or touched.
// The object points the process at it: CUPS_SERVER, CUPS_SERVERROOT and HOME.
#ifndef ZOV_TESTS_PRINTERS_SCHEDULER_H
#define ZOV_TESTS_PRINTERS_SCHEDULER_H

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace cupstest {

namespace fs = std::filesystem;

// One queue as the scheduler is given it.
struct Queue {
  std::string name;
  std::string location = "";                // printer-location, "" for none
  std::string uri = "file:///dev/null";     // device-uri
  std::string info = "";                    // printer-info ("Description")
  int copies = 0;                           // the queue's default copies, 0 for none
};

// Runs a program with arguments (no shell) and the given extra environment; its output goes to
// out_file. Returns its exit status, or -1 when it could not run.
inline int runProgram(const std::vector<std::string> &args, const std::vector<std::string> &extra_env,
                      const std::string &out_file) {
  std::vector<std::string> env_strings;
  auto replaced = [&](const char *kv) {
    for (const std::string &x : extra_env)
      if (std::strncmp(kv, x.c_str(), x.find('=') + 1) == 0) return true;
    return false;
  };
  for (char **e = environ; *e; ++e)
    if (!replaced(*e)) env_strings.emplace_back(*e);
  for (const std::string &kv : extra_env) env_strings.push_back(kv);
  std::vector<char *> envp, argv;
  for (auto &s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> a = args;
  for (auto &s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string readAll(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Scheduler {
 public:
  // Starts cupsd with these queues (written to its printers.conf before it starts, so that a
  // thousand queues cost nothing) and default the default destination's name ("" for none).
  // Throws std::runtime_error, with the scheduler's own error log, when it does not come up.
  explicit Scheduler(const std::vector<Queue> &queues = {}, const std::string &default_queue = "") {
    char tmpl[] = "/tmp/zov-cupsd-XXXXXX";  // short: the socket's path must fit in sun_path
    if (!::mkdtemp(tmpl)) throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    dir_ = tmpl;
    for (const char *sub : {"cache", "spool", "spool/tmp", "state", "log", "ppd", "home", "home/.cups"})
      fs::create_directories(dir_ / sub);
    socket_ = (dir_ / "cups.sock").string();
    writeConfig();
    writePrinters(queues, default_queue);
    // cupsd drops to lp for its helpers: the whole folder open to it.
    for (const auto &e : fs::recursive_directory_iterator(dir_)) ::chmod(e.path().c_str(), e.is_directory() ? 0777 : 0666);
    ::chmod(dir_.c_str(), 0777);
    start();
  }
  ~Scheduler() {
    stop();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  Scheduler(const Scheduler &) = delete;
  Scheduler &operator=(const Scheduler &) = delete;

  const std::string &socket() const { return socket_; }
  const fs::path &dir() const { return dir_; }
  fs::path home() const { return dir_ / "home"; }
  pid_t pid() const { return pid_; }

  // CUPS_SERVER, CUPS_SERVERROOT and HOME of this process name this scheduler and its folder.
  void pointProcessHere() const {
    ::setenv("CUPS_SERVER", socket_.c_str(), 1);
    ::setenv("CUPS_SERVERROOT", dir_.c_str(), 1);
    ::setenv("HOME", home().c_str(), 1);
    ::unsetenv("LPDEST");
    ::unsetenv("PRINTER");
  }
  std::vector<std::string> environment() const {
    return {"CUPS_SERVER=" + socket_, "CUPS_SERVERROOT=" + dir_.string(), "HOME=" + home().string()};
  }

  // lpadmin against this scheduler; returns its exit status.
  int lpadmin(const std::vector<std::string> &args) const {
    std::vector<std::string> argv = {"lpadmin"};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, environment(), (dir_ / "lpadmin.out").string());
  }

  // The scheduler process stops answering (SIGSTOP) but keeps its socket; resume() undoes it.
  void freeze() {
    if (pid_ > 0 && !frozen_) frozen_ = ::kill(pid_, SIGSTOP) == 0;
  }
  void resume() {
    if (pid_ > 0 && frozen_) ::kill(pid_, SIGCONT);
    frozen_ = false;
  }

  // Ends the scheduler: SIGTERM, and SIGKILL when it has not ended within 10 s. Returns true when
  // the process was reaped (no scheduler of ours is left running).
  bool stop() {
    if (pid_ <= 0) return true;
    resume();
    ::kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    pid_t got = 0;
    while ((got = ::waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (got == 0) {
      ::kill(pid_, SIGKILL);
      got = ::waitpid(pid_, &status, 0);
    }
    const bool reaped = got == pid_;
    pid_ = -1;
    return reaped;
  }

 private:
  void writeConfig() const {
    const std::string d = dir_.string();
    std::ofstream files(dir_ / "cups-files.conf");
    files << "ServerRoot " << d << "\n"
          << "StateDir " << d << "/state\n"
          << "CacheDir " << d << "/cache\n"
          << "RequestRoot " << d << "/spool\n"
          << "TempDir " << d << "/spool/tmp\n"
          << "AccessLog " << d << "/log/access_log\n"
          << "ErrorLog " << d << "/log/error_log\n"
          << "PageLog " << d << "/log/page_log\n"
          << "Printcap " << d << "/printcap\n"
          << "ServerBin /usr/lib/cups\n"
          << "DataDir /usr/share/cups\n"
          << "FileDevice Yes\n"
          << "SystemGroup root\n"
          << "User lp\n"
          << "Group lp\n";
    std::ofstream conf(dir_ / "cupsd.conf");
    conf << "Listen " << socket_ << "\n"
         << "Browsing No\n"
         << "BrowseLocalProtocols none\n"
         << "WebInterface No\n"
         << "DefaultAuthType None\n"
         << "LogLevel warn\n"
         << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
         << "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n";
  }

  void writePrinters(const std::vector<Queue> &queues, const std::string &default_queue) const {
    std::ofstream out(dir_ / "printers.conf");
    for (const Queue &q : queues) {
      const char *tag = q.name == default_queue ? "DefaultPrinter" : "Printer";
      out << "<" << tag << " " << q.name << ">\n";
      if (!q.info.empty()) out << "Info " << q.info << "\n";
      if (!q.location.empty()) out << "Location " << q.location << "\n";
      out << "DeviceURI " << q.uri << "\n"
          << "State Idle\nAccepting Yes\nShared No\n";
      if (q.copies > 0) out << "Option copies " << q.copies << "\n";
      out << "</" << tag << ">\n";
    }
  }

  void start() {
    const std::string log = (dir_ / "log" / "cupsd.out").string();
    const std::string conf = (dir_ / "cupsd.conf").string(), files = (dir_ / "cups-files.conf").string();
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test that dies takes its scheduler with it
      int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        ::dup2(fd, 1);
        ::dup2(fd, 2);
      }
      ::execlp("cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char *>(nullptr));
      ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char *>(nullptr));
      ::_exit(127);
    }
    // Up when `lpstat -r` says "is running" (its exit status is 0 either way).
    const std::string answer = (dir_ / "lpstat.out").string();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        throw std::runtime_error("cupsd ended at start:\n" + readAll(log) + readAll(dir_ / "log" / "error_log"));
      }
      if (runProgram({"lpstat", "-r"}, environment(), answer) >= 0 &&
          readAll(answer).find("is running") != std::string::npos && readAll(answer).find("not") == std::string::npos)
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stop();
    throw std::runtime_error("cupsd did not come up within 15 s:\n" + readAll(log) + readAll(dir_ / "log" / "error_log"));
  }

  fs::path dir_;
  std::string socket_;
  pid_t pid_ = -1;
  bool frozen_ = false;
};

}  // namespace cupstest

#endif
