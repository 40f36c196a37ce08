// Data files on a file system that is read-only, made real in a child process with a mount
// namespace of its own: a tmpfs remounted read-only (any user, through a user namespace), and an
// ext4 image that turns itself read-only after an error under a writer's open transaction (root
// only: a loop device). Every refusal names the read-only file system, never a disk I/O error
// or the file's permissions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/table/testing_engines.h"
#include "runtime/table/testing_tables.h"
#include "zov/driver.h"

namespace fs = std::filesystem;
using namespace zovtest;

namespace {

// What one driver call of the child gave.
struct Outcome {
  int code = -1;
  std::string text;
};

// The child's side: each say() sends the last call's ERRCODE and ERROR_TEXT to the parent.
class Child {
 public:
  explicit Child(int fd) : fd_(fd) {}
  void say() { send(std::to_string(ERRCODE()) + "\t" + ERROR_TEXT()); }
  void send(const std::string &line) {
    std::string l = line + "\n";
    if (write(fd_, l.data(), l.size()) < 0) _exit(9);
  }

 private:
  int fd_;
};

bool writeFile(const std::string &path, const std::string &text) {
  int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0) return false;
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// A mount namespace of the calling process's own (in a user namespace of its own unless it is
// root), whose mounts no other process sees. Empty, or what failed.
std::string ownMountNamespace() {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  if (uid == 0) {
    if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
  } else {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return std::string("unshare(CLONE_NEWUSER|CLONE_NEWNS): ") + std::strerror(errno);
    if (!writeFile("/proc/self/setgroups", "deny") || !writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return "cannot map the user into its namespace";
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return std::string("mount private: ") + std::strerror(errno);
  return {};
}

// Runs `body` in a child process and returns what it said: "!" lines end the run as a failure
// of the set-up, with their reason.
std::vector<Outcome> inChild(const std::function<void(Child &)> &body, std::string &setup_failure) {
  int fds[2];
  if (pipe(fds) != 0) {
    setup_failure = "no pipe";
    return {};
  }
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    alarm(60);
    Child child(fds[1]);
    body(child);
    std::exit(0);  // as a process ends: the kept connections close
  }
  close(fds[1]);
  std::string all;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) all.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  std::vector<Outcome> out;
  std::istringstream lines(all);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("!", 0) == 0) {
      setup_failure = line.substr(1);
      continue;
    }
    size_t tab = line.find('\t');
    out.push_back({std::atoi(line.substr(0, tab).c_str()), tab == std::string::npos ? "" : line.substr(tab + 1)});
  }
  if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0) && setup_failure.empty())
    setup_failure = "the child ended with status " + std::to_string(status);
  return out;
}

void expectReadOnlyNamed(const Outcome &o) {
  EXPECT_EQ(o.code, ZOV_EACCESS) << o.text;
  EXPECT_NE(o.text.find("the file system that holds the data file is read-only"), std::string::npos) << o.text;
  EXPECT_EQ(o.text.find("permission"), std::string::npos) << o.text;
  EXPECT_EQ(o.text.find("I/O"), std::string::npos) << o.text;
}

// A data file made with three records by a process that has ended: closed as zov closes it
// (its -wal and -shm files gone with the last connection), or left by a writer that ended without
// closing it (they stay beside it).
bool makeDataFile(const std::string &path, bool closed) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int code;
    {
      TestTable tt;
      tt.setPath(path);
      FILE_CREATE(tt.t());
      FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
      for (int32_t id = 1; id <= 3 && ERRCODE() == 0; ++id) {
        tt.set(id, "rec");
        FILE_ADD(tt.t());
      }
      code = ERRCODE() ? 2 : 0;
      if (!closed) _exit(code);
    }
    std::exit(code);
  }
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ReadOnlyFileSystem, OpeningWritingAndCreatingNameTheReadOnlyFileSystem) {
  const fs::path dir = freshTestFolder("table-readonly-fs") / "mnt";
  fs::create_directories(dir);
  const std::string closed = (dir / "CLOSED.TPS").string(), left = (dir / "LEFT.TPS").string();
  std::string setup;
  std::vector<Outcome> got = inChild(
      [&](Child &child) {
        if (std::string e = ownMountNamespace(); !e.empty()) return child.send("!" + e);
        if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=4m") != 0) return child.send(std::string("!mount tmpfs: ") + std::strerror(errno));
        if (!makeDataFile(closed, true) || !makeDataFile(left, false)) return child.send("!cannot make the data files");
        if (::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
          return child.send(std::string("!remount read-only: ") + std::strerror(errno));
        // Without its -wal and -shm a data file cannot be read where they cannot be made.
        for (int mode : {int{ZOV_SHARE_READ_WRITE_DENY_NONE}, 0x40}) {
          TestTable tt;
          tt.setPath(closed);
          FILE_SHARE(tt.t(), mode);
          child.say();
        }
        // With them it is read, and a write is refused.
        TestTable tt;
        tt.setPath(left);
        FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
        child.say();
        child.send(std::to_string(FILE_RECORDS(tt.t())) + "\trecords");
        tt.set(4, "new");
        FILE_ADD(tt.t());
        child.say();
        TestTable other;
        other.setPath((dir / "NEW.TPS").string());
        FILE_CREATE(other.t());
        child.say();
        other.setPath(left + "\\!SECOND");
        FILE_CREATE(other.t());
        child.say();
      },
      setup);
  ASSERT_EQ(setup, "") << "no read-only file system could be made";
  ASSERT_EQ(got.size(), 7u);
  expectReadOnlyNamed(got[0]);
  expectReadOnlyNamed(got[1]);
  EXPECT_EQ(got[2].code, 0) << got[2].text;
  EXPECT_EQ(got[3].code, 3) << "records read";
  expectReadOnlyNamed(got[4]);
  expectReadOnlyNamed(got[5]);
  expectReadOnlyNamed(got[6]);
}

// The image's loop device, as /sys/fs/ext4 names it ("loop3"), from the mount table.
std::string deviceOf(const std::string &mount_point) {
  std::ifstream mounts("/proc/self/mounts");
  std::string device, point, rest;
  while (mounts >> device >> point && std::getline(mounts, rest))
    if (point == mount_point) return device.substr(device.rfind('/') + 1);
  return {};
}

TEST(ReadOnlyFileSystem, ACommitOnAFileSystemTurnedReadOnlyUnderItIsNamed) {
  if (::getuid() != 0 || ::access("/dev/loop-control", F_OK) != 0 || std::system("command -v mkfs.ext4 >/dev/null") != 0)
    GTEST_SKIP() << "an ext4 image on a loop device needs root, /dev/loop-control and mkfs.ext4";
  const fs::path base = freshTestFolder("table-readonly-fs");
  const fs::path image = base / "ext4.img", dir = base / "mnt";
  fs::create_directories(dir);
  const std::string file = (dir / "ZOV.TPS").string();
  std::string setup;
  std::vector<Outcome> got = inChild(
      [&](Child &child) {
        if (std::string e = ownMountNamespace(); !e.empty()) return child.send("!" + e);
        const std::string make = "truncate -s 16M '" + image.string() + "' && mkfs.ext4 -q -F '" + image.string() +
                                 "' && mount -o loop,errors=remount-ro '" + image.string() + "' '" + dir.string() + "'";
        if (std::system(make.c_str()) != 0) return child.send("!cannot mount an ext4 image");
        const std::string trigger = "/sys/fs/ext4/" + deviceOf(dir.string()) + "/trigger_fs_error";
        if (::access(trigger.c_str(), W_OK) != 0) return child.send("!no " + trigger);
        TestTable tt;
        tt.setPath(file);
        FILE_CREATE(tt.t());
        FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
        tt.set(1, "kept");
        FILE_ADD(tt.t());
        FILE_BEGIN(tt.t());
        tt.set(2, "lost");
        FILE_ADD(tt.t());
        if (ERRCODE()) return child.send("!cannot write before the error: " + std::string(ERROR_TEXT()));
        // The file system meets an error and, as errors=remount-ro says, turns read-only.
        if (!writeFile(trigger, "zov test: turned read-only under an open transaction"))
          return child.send("!cannot trigger the file system error");
        FILE_COMMIT(tt.t());
        child.say();
        tt.set(3, "after");
        FILE_ADD(tt.t());
        child.say();
        child.send(std::to_string(FILE_RECORDS(tt.t())) + "\trecords");
        std::system(("umount -l '" + dir.string() + "'").c_str());
      },
      setup);
  ASSERT_EQ(setup, "") << "no file system could be turned read-only";
  ASSERT_EQ(got.size(), 3u);
  expectReadOnlyNamed(got[0]);
  expectReadOnlyNamed(got[1]);
  EXPECT_EQ(got[2].code, 1) << "the rolled-back transaction left records";
}

}  // namespace
