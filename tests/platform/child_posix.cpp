// Child processes on Linux (child.h): posix_spawn with pipes or files as the standard streams,
// SIGKILL, waitpid.
#include "tests/platform/child.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Starts a program with its streams redirected, exchanges data with it through pipes, and reaps
// it. The constructor leaves the pid and the test's pipe ends in Handles; read() and closeInput()
// work on the ends, kill() and wait() on the pid. Once either of those two has reaped the child,
// the pid is -1 and ended_ holds the outcome, so a later call returns at once.
extern char **environ;

namespace zovtest {

struct Child::Handles {
  pid_t pid = -1;
  int input = -1, output = -1;  // the test's ends of the pipes
};

namespace {

std::string describe(int status) {
  if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGKILL ? "killed" : std::string("signal ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// The reset to -1 lets closeInput() be followed by the destructor without closing a descriptor
// number that may since belong to something else.
void closeFd(int &fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

Child::Child(const std::string &program, const std::vector<std::string> &args, const ChildSetup &setup)
    : h_(new Handles) {
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  // With O_CLOEXEC the child keeps only the copies dup2 makes on 0 and 1. Were it to inherit in[1]
  // too, closeInput() would not end its input.
  if ((setup.input_pipe && pipe2(in, O_CLOEXEC) != 0) || (setup.output_pipe && pipe2(out, O_CLOEXEC) != 0)) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    for (int fd : {in[0], in[1], out[0], out[1]})
      if (fd >= 0) ::close(fd);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (setup.input_pipe) posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  else if (!setup.input.empty()) posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, setup.input.c_str(), O_RDONLY, 0);
  if (setup.output_pipe) posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  else if (!setup.output.empty())
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, setup.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!setup.error.empty())
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, setup.error.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!setup.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, setup.folder.c_str());

  std::vector<std::string> argv_strings = {program};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char *> argv;
  // These pointers lead into argv_strings, which must stay unchanged until the spawn call returns.
  for (std::string &s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_strings = setup.environment.value_or(std::vector<std::string>{});
  std::vector<char *> envp;
  for (std::string &s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  const int rc = posix_spawnp(&h_->pid, program.c_str(), &actions, nullptr, argv.data(),
                              setup.environment ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  closeFd(in[0]);
  // While the test held this write end, read() would block after the child's exit instead of
  // seeing the end.
  closeFd(out[1]);
  h_->input = in[1];
  h_->output = out[0];
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(rc);
    h_->pid = -1;
    ended_ = "not started";
  }
}

Child::~Child() {
  if (h_->pid > 0) kill();
  closeFd(h_->input);
  closeFd(h_->output);
  delete h_;
}

bool Child::started() const { return ended_ != "not started"; }

bool Child::read(void *data, size_t size) {
  char *p = static_cast<char *>(data);
  // A pipe may deliver less than asked: 8 bytes arriving as 3 and 5 take two rounds.
  for (size_t got = 0; got < size;) {
    const ssize_t n = ::read(h_->output, p + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

void Child::closeInput() { closeFd(h_->input); }

bool Child::kill() {
  if (h_->pid <= 0) return false;
  ::kill(h_->pid, SIGKILL);
  int status = 0;
  // A child that exited before the signal keeps its own status, so the result is then false and
  // ended_ reads like "exit code 0".
  const bool reaped = waitpid(h_->pid, &status, 0) == h_->pid;
  h_->pid = -1;
  ended_ = reaped ? describe(status) : "lost";
  return reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

int Child::wait(int seconds) {
  if (h_->pid <= 0) return -1;
  int status = 0;
  // Time is counted in 10 ms sleeps: with `seconds` 2, the kill comes after 200 of them. The child
  // is polled before the limit is checked, so even 0 notices one that has already ended.
  for (int waited_ms = 0;; waited_ms += 10) {
    const pid_t r = waitpid(h_->pid, &status, WNOHANG);
    if (r == h_->pid) break;
    if (r < 0 && errno != EINTR) {
      ADD_FAILURE() << "waitpid: " << std::strerror(errno);
      h_->pid = -1;
      ended_ = "lost";
      return -1;
    }
    if (waited_ms >= seconds * 1000) {
      ADD_FAILURE() << "a child process was still running after " << seconds << " s: killed";
      kill();
      return -1;
    }
    usleep(10 * 1000);
  }
  h_->pid = -1;
  ended_ = describe(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace zovtest
