// A person at the Windows build's real dialogs, from Linux: the zov command (zov.exe) run under
// Wine on a private Xvfb, its dialogs found and read with the probe (zov_win32_probe.exe, which
// reads them from beside them as Windows sees them), keys and clicks sent with xdotool. No test
// framework needed: a key-script runner (a table of rows played on every backend) can use it as
// it is.
//
//   zovtest::wine::Setup setup = zovtest::wine::Setup::fromEnvironment();   // prefix, programs
//   zovtest::wine::Session session(setup);    // Xvfb, the prefix's wineserver, printers
//   zovtest::wine::Command run(session, {"dlg1", "--name", "Sales"});  // zov.exe, in the background
//   zovtest::wine::Dialog d = session.dialog("Report: Sales");
//   d.keys({"Tab", "Tab", "Return"});          // X key names
//   nlohmann::json answer = run.answer();      // the command's JSON line; run.status()
//
// Controls of Wine's dialogs are no X windows: a click goes where the probe says the control is
// (its identifier: 100 plus its place in the window's definition). Without a window manager the
// keyboard focus follows the pointer, so the pointer is kept over the dialog's status line (where
// no control and no tip is) before keys are sent.
#ifndef ZOV_TESTS_WIN32_GUI_WINE_DIALOGS_H
#define ZOV_TESTS_WIN32_GUI_WINE_DIALOGS_H

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/gui/xvfb.h"

namespace zovtest::wine {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs a program without a shell, its standard output into a file rather than a pipe, and waits
// for the program itself (at most `limit` seconds; then it is killed and the status is -1). The
// first Windows program of a display starts Wine's desktop process, which outlives it and holds
// every descriptor it was given: a pipe would not end before that process does.
inline RunResult runDetached(const std::vector<std::string> &argv, double limit) {
  RunResult result;
  char name[] = "/tmp/zov-wine-out-XXXXXX";
  int out = mkstemp(name);
  if (out < 0) return result;
  unlink(name);
  std::vector<char *> args;
  for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    dup2(out, 1);
    execvp(args[0], args.data());
    _exit(127);
  }
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(limit * 1000));
  int status = 0;
  bool ended = false;
  while (pid > 0) {
    pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) {
      ended = true;
      break;
    }
    if (got < 0 || std::chrono::steady_clock::now() >= until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (ended) result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  lseek(out, 0, SEEK_SET);
  char buf[4096];
  for (ssize_t n; (n = read(out, buf, sizeof buf)) > 0;) result.out.append(buf, size_t(n));
  close(out);
  return result;
}

// Where the Windows build's programs and the test prefix are (the test's environment names them).
struct Setup {
  fs::path zov;            // zov.exe
  fs::path probe;          // zov_win32_probe.exe
  fs::path lock_holder;    // zov_win32_lock_holder.exe
  fs::path prefix;         // the Wine prefix of the dialog tests (made when missing)
  fs::path prefix_script;  // tests/wine/prefix.sh
  // Windows' printers: its "Devices" section (name, driver and port) and the default printer
  // ([windows] device=), as the sample profile of the Linux build has them.
  std::vector<std::pair<std::string, std::string>> printers = {{"Office Laser", "LASERDRV,LPT1:"},
                                                               {"Accounts Jet", "JETDRV,NE01:"},
                                                               {"Label Printer", "LABELDRV,USB001"},
                                                               {"Fax Subsystem Driver", "FAXDRV,FAX:"}};
  std::string default_printer = "Office Laser,LASERDRV,LPT1:";

  static Setup fromEnvironment() {
    auto env = [](const char *name) {
      const char *v = std::getenv(name);
      return fs::path(v ? v : "");
    };
    Setup s;
    s.zov = env("ZOV_WIN32_GUI_ZOV");
    s.probe = env("ZOV_WIN32_GUI_PROBE");
    s.lock_holder = env("ZOV_WIN32_GUI_LOCK_HOLDER");
    s.prefix = env("ZOV_WIN32_GUI_PREFIX");
    s.prefix_script = env("ZOV_WIN32_GUI_PREFIX_SCRIPT");
    return s;
  }
};

// The dialog the probe read: its window and client rectangles (screen pixels), the focus, and
// each control by its identifier.
struct Seen {
  json data;
  bool found() const { return data.value("found", false); }
  int focus() const { return data.value("focus", 0); }
  const json *control(int id) const {
    if (!data.is_object() || !data.contains("controls")) return nullptr;
    for (const json &c : data["controls"])
      if (c.value("id", 0) == id) return &c;
    return nullptr;
  }
  std::vector<int> rect(const char *what = "window") const { return data.value(what, std::vector<int>{0, 0, 0, 0}); }
};

class Session;

// A dialog on the screen, known by its title.
class Dialog {
 public:
  Dialog(const Session &session, std::string title) : session_(&session), title_(std::move(title)) {}
  const std::string &title() const { return title_; }

  Seen probe(double wait_seconds = 0) const;
  // Keys by their X names ("Tab", "shift+Tab", "Return", "alt+p"), one after another.
  void keys(const std::vector<std::string> &names, int delay_ms = 150) const;
  void type(const std::string &text) const;
  // A left click in the middle of control id.
  void click(int id) const;
  // The pointer over the status line, which gives the dialog the keyboard.
  void point() const;
  // The dialog with its caption as a PNG file.
  void screenshot(const fs::path &file) const;

 private:
  const Session *session_;
  std::string title_;
};

// Xvfb, the prefix's persistent wineserver, and the prefix's printers and captions, for the
// length of a test program (or of a suite).
class Session {
 public:
  explicit Session(Setup setup) : setup_(std::move(setup)) {
    Xvfb &x = Xvfb::instance();
    if (!x.ok()) {
      why_ = x.why();
      return;
    }
    for (const fs::path &p : {setup_.zov, setup_.probe, setup_.lock_holder, setup_.prefix_script})
      if (p.empty() || !fs::exists(p)) {
        why_ = "missing " + (p.empty() ? std::string("a program (ZOV_WIN32_GUI_* not set)") : p.string());
        return;
      }
    if (!haveProgram("wine") || !haveProgram("xdotool")) {
      why_ = "wine or xdotool is not installed (scripts/bootstrap installs them)";
      return;
    }
    if (run({setup_.prefix_script.string(), "start", setup_.prefix.string()}, 300).status != 0) {
      why_ = "the Wine prefix " + setup_.prefix.string() + " cannot be started";
      return;
    }
    started_ = true;
    // Wine draws the captions itself (there is no window manager).
    reg({"add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/t", "REG_SZ", "/d", "N", "/f"});
    resetPrinters();
    setDpi(96);
  }

  // Windows' printers as the setup names them, and no others (no print scheduler adds its own:
  // CUPS_SERVER names none unless setPrintScheduler named one).
  void resetPrinters() const {
    const std::string key = "HKCU\\Software\\Microsoft\\Windows NT\\CurrentVersion";
    reg({"delete", key + "\\Devices", "/f"});
    for (const auto &[name, value] : setup_.printers)
      reg({"add", key + "\\Devices", "/v", name, "/t", "REG_SZ", "/d", value, "/f"});
    reg({"add", key + "\\Windows", "/v", "Device", "/t", "REG_SZ", "/d", setup_.default_printer, "/f"});
  }
  ~Session() {
    if (started_) run({setup_.prefix_script.string(), "stop", setup_.prefix.string()}, 60);
  }
  Session(const Session &) = delete;
  Session &operator=(const Session &) = delete;

  bool ok() const { return started_ && why_.empty(); }
  const std::string &why() const { return why_; }
  const Setup &setup() const { return setup_; }

  // The resolution the prefix gives programs started from now on (its LogPixels).
  void setDpi(int dpi) const {
    reg({"add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d", std::to_string(dpi), "/f"});
  }

  // The print scheduler whose queues Wine's spooler lists from now on (its socket), or none ("").
  void setPrintScheduler(const std::string &socket) { print_scheduler_ = socket; }

  // The command line of a program under Wine in the prefix, with the display (through env, so
  // that no shell is involved).
  std::vector<std::string> wine(const std::vector<std::string> &args) const {
    std::vector<std::string> argv = {"env",
                                     "WINEPREFIX=" + setup_.prefix.string(),
                                     "WINEARCH=win32",
                                     "WINEDEBUG=-all",
                                     "WINEDLLOVERRIDES=mscoree,mshtml=",
                                     "DISPLAY=" + Xvfb::instance().display(),
                                     "CUPS_SERVER=" + (print_scheduler_.empty()
                                                           ? (setup_.prefix / "no-print-scheduler.sock").string()
                                                           : print_scheduler_),
                                     "wine"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }

  // The dialog titled `title` once it is on the screen (up to `seconds`); nullopt when none comes.
  std::optional<Dialog> dialog(const std::string &title, double seconds = 30) const {
    Dialog d(*this, title);
    Seen seen = d.probe(seconds);
    if (!seen.found()) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // its first drawing
    return d;
  }

  // The titles of the dialogs on the screen.
  std::vector<std::string> titles() const {
    RunResult r = runDetached(wine({setup_.probe.string(), "--list"}), 30);
    json j = json::parse(r.out, nullptr, false);
    return j.is_object() ? j.value("titles", std::vector<std::string>{}) : std::vector<std::string>{};
  }

 private:
  void reg(std::vector<std::string> args) const {
    args.insert(args.begin(), "reg");
    runDetached(wine(args), 60);
  }

  Setup setup_;
  std::string why_;
  std::string print_scheduler_;
  bool started_ = false;
};

inline Seen Dialog::probe(double wait_seconds) const {
  std::vector<std::string> args = {session_->setup().probe.string(), title_};
  if (wait_seconds > 0) args.push_back(std::to_string(wait_seconds));
  RunResult r = runDetached(session_->wine(args), wait_seconds + 30);
  Seen seen;
  seen.data = json::parse(r.out, nullptr, false);
  if (!seen.data.is_object()) seen.data = json{{"found", false}};
  return seen;
}

inline void Dialog::point() const {
  Seen seen = probe();
  std::vector<int> c = seen.rect("client");
  if (!seen.found()) return;
  // (No --sync: xdotool's wait for the move does not end when the pointer is there already.)
  run({"xdotool", "mousemove", std::to_string(c[0] + 3), std::to_string(c[1] + c[3] - 3)});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

inline void Dialog::keys(const std::vector<std::string> &names, int delay_ms) const {
  if (names.empty()) return;
  point();
  std::vector<std::string> argv = {"xdotool", "key", "--clearmodifiers", "--delay", std::to_string(delay_ms)};
  argv.insert(argv.end(), names.begin(), names.end());
  run(argv, 60);
  std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
}

inline void Dialog::type(const std::string &text) const {
  point();
  run({"xdotool", "type", "--delay", "60", text}, 60);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

inline void Dialog::click(int id) const {
  Seen seen = probe();
  const json *c = seen.control(id);
  if (c == nullptr) return;
  std::vector<int> r = (*c)["rect"].get<std::vector<int>>();
  run({"xdotool", "mousemove", std::to_string(r[0] + r[2] / 2), std::to_string(r[1] + r[3] / 2)});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  run({"xdotool", "click", "1"});
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

inline void Dialog::screenshot(const fs::path &file) const {
  point();  // no tip on the picture
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::vector<int> w = probe().rect();
  fs::create_directories(file.parent_path());
  run({"import", "-window", "root", "-crop",
       std::to_string(w[2]) + "x" + std::to_string(w[3]) + "+" + std::to_string(w[0]) + "+" + std::to_string(w[1]),
       "+repage", file.string()},
      60);
}

// Another workstation holding the write lock of the cover sheet file of a folder (as Windows names
// it) from construction until release().
class LockHolder {
 public:
  LockHolder(const Session &session, const std::string &folder) {
    std::vector<std::string> argv = session.wine({session.setup().lock_holder.string(), folder});
    std::vector<char *> args;
    for (std::string &a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      execvp(args[0], args.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    release_ = in[1];
    char said[5] = {};
    held_ = read(out[0], said, 4) == 4 && std::string(said) == "held";
    close(out[0]);
  }
  ~LockHolder() { release(); }
  LockHolder(const LockHolder &) = delete;
  LockHolder &operator=(const LockHolder &) = delete;

  bool held() const { return held_; }
  void release() {
    if (release_ >= 0) close(release_);
    release_ = -1;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool held_ = false;
};

// One run of zov.exe, started at once and waited for by answer() or status() (at most `limit`
// seconds: a run that hangs fails its test, it does not hang it).
class Command {
 public:
  Command(const Session &session, std::vector<std::string> args, double limit = 90) {
    std::vector<std::string> argv = {session.setup().zov.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    thread_ = std::thread([this, argv = session.wine(argv), limit] { result_ = runDetached(argv, limit); });
  }
  ~Command() { finish(); }
  Command(const Command &) = delete;
  Command &operator=(const Command &) = delete;

  int status() {
    finish();
    return result_.status;
  }
  // The command's answer: its last line of output as JSON (null when there is none).
  json answer() {
    finish();
    std::string out = result_.out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    size_t start = out.find_last_of('\n');
    return json::parse(start == std::string::npos ? out : out.substr(start + 1), nullptr, false);
  }
  const std::string &output() {
    finish();
    return result_.out;
  }

 private:
  void finish() {
    if (thread_.joinable()) thread_.join();
  }
  RunResult result_;
  std::thread thread_;
};

}  // namespace zovtest::wine

#endif
