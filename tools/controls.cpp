// zov controls: the controls of a window that a script can name, read from the window resource the
// product embeds (the same bytes libzov hands to the runtime) and from the runtime's own windows
// (message box, printer dialog): use name, type, text, and whether the control starts hidden or
// disabled (its own state at open, or a hidden parent's).
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "resources/resources.h"
#include "runtime/common/text.h"
#include "tools/command.h"
#include "tools/options.h"
#include "tools/shown.h"

// The runtime's own window definitions, embedded into the command (tools/build.cmake).
namespace zovrt::embedded {
extern const char kMessageJson[];
extern const size_t kMessageJson_size;
extern const char kPrinterDialogJson[];
extern const size_t kPrinterDialogJson_size;
}  // namespace zovrt::embedded

namespace zovtool {
namespace {

constexpr const char *kName = "controls";
constexpr const char *kSummary = "list the controls of a window that a script can name";

// The window of each dialog sub-command.
const std::pair<const char *, const char *> kDialogWindows[] = {
    {"dlg1", "P2$DLG1"},          {"dlg2", "P4$DLG2"},
    {"coversele", "P7$CVRSELEWINDOW"}, {"faxform", "P12$FAXFORM"},
    {"purge-warning", "P15$PURGEWARNING"}, {"purge-check", "P16$PURGECALLED"},
};

struct Control {
  std::string use, type, text;
  int feq = 0;
  bool hidden = false, disabled = false;
};

struct WindowControls {
  std::string name, title, command;
  std::vector<Control> controls;
};

std::string commandOf(const std::string &window) {
  for (const auto &[command, name] : kDialogWindows)
    if (window == name) return command;
  return "";
}

// The windows of one resource, in definition order, appended to windows. The resources are
// checked at build time and again by the runtime at load; a value of an unexpected kind throws,
// which the command's top handler reports.
void readWindows(const char *json, size_t size, std::vector<WindowControls> &windows) {
  const auto doc = nlohmann::json::parse(json, json + size);
  for (const auto &w : doc.at("windows")) {
    WindowControls out;
    out.name = w.at("name").get<std::string>();
    out.title = w.value("title", "");
    out.command = commandOf(out.name);
    // A control is hidden at open when it or any of its parents is.
    std::map<int, const nlohmann::json *> byFeq;
    for (const auto &c : w.at("controls"))
      if (c.value("feq", 0) != 0) byFeq[c.value("feq", 0)] = &c;
    auto hiddenByParent = [&](const nlohmann::json &c) {
      std::set<int> seen;
      for (int p = c.value("parent", 0); p != 0 && seen.insert(p).second;) {
        auto it = byFeq.find(p);
        if (it == byFeq.end()) break;
        if (it->second->value("hidden", false)) return true;
        p = it->second->value("parent", 0);
      }
      return false;
    };
    for (const auto &c : w.at("controls")) {
      if (!c.contains("use")) continue;  // no use name: a script cannot name it
      Control k;
      k.use = c.at("use").get<std::string>();
      k.type = c.at("type").get<std::string>();
      k.text = c.value("text", "");
      k.feq = c.value("feq", 0);
      k.hidden = c.value("hidden", false) || hiddenByParent(c);
      k.disabled = c.value("disabled", false);
      out.controls.push_back(std::move(k));
    }
    windows.push_back(std::move(out));
  }
}

// The product's six dialog windows, then the runtime's own two.
std::vector<WindowControls> readWindows() {
  std::vector<WindowControls> windows;
  readWindows(zov::kWindowResource, zov::kWindowResourceSize, windows);
  readWindows(zovrt::embedded::kMessageJson, zovrt::embedded::kMessageJson_size, windows);
  readWindows(zovrt::embedded::kPrinterDialogJson, zovrt::embedded::kPrinterDialogJson_size, windows);
  return windows;
}

nlohmann::ordered_json asJson(const WindowControls &w) {
  nlohmann::ordered_json j;
  j["window"] = w.name;
  j["title"] = w.title;
  j["command"] = w.command.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(w.command);
  j["controls"] = nlohmann::ordered_json::array();
  for (const Control &c : w.controls)
    j["controls"].push_back({{"use", c.use},
                             {"type", c.type},
                             {"text", c.text},
                             {"feq", c.feq},
                             {"hidden", c.hidden},
                             {"disabled", c.disabled}});
  return j;
}

// One row of a table: the columns padded, no blanks at the end.
void printRow(const std::string &use, const std::string &type, const std::string &state, const std::string &text) {
  char row[512];
  std::snprintf(row, sizeof row, "%-22s %-8s %-17s %s", use.c_str(), type.c_str(), state.c_str(), text.c_str());
  std::printf("%s\n", zovrt::withoutTrailingBlanks(row).c_str());
}

// One row per control; the text quoted, since its blanks count.
void printTable(const WindowControls &w) {
  printRow("USE", "TYPE", "AT START", "TEXT");
  for (const Control &c : w.controls) {
    const std::string state = c.hidden && c.disabled ? "hidden, disabled"
                              : c.hidden             ? "hidden"
                              : c.disabled           ? "disabled"
                                                     : "-";
    printRow(c.use, c.type, state, c.text.empty() ? "" : "\"" + printable(c.text) + "\"");  // CR LF shown as \\r\\n
  }
}

void printHelp() {
  std::printf(
      "usage: zov controls [WINDOW] [--table]\n"
      "Lists the controls of a window that a script can name: use name, type, text, feq, and\n"
      "whether each starts hidden or disabled. WINDOW is a window name (P12$FAXFORM, MESSAGE,\n"
      "PRINTERDIALOG) or the command that shows it (faxform). Without WINDOW: the windows.\n\n"
      "options:\n"
      "  %-24s %s\n  %-24s %s\n  %-24s %s\n",
      "--table", "a table for people instead of one JSON object", "--list", "the window names alone, one per line",
      "--help", "show this text");
}

int run(const std::vector<std::string> &args) {
  bool table = false, list = false, named = false;
  std::string window;
  for (const std::string &a : args) {
    if (a == "--help" || a == "-h") {
      printHelp();
      return kExitOk;
    } else if (a == "--table") {
      table = true;
    } else if (a == "--json") {
      table = false;
    } else if (a == "--list") {
      list = true;
    } else if (!a.empty() && a[0] == '-') {
      return fail(kName, "unknown option '" + shown(a) + "' (see zov controls --help)");
    } else if (!named) {
      window = a;
      named = true;
    } else {
      return fail(kName, "unexpected argument '" + shown(a) + "' (see zov controls --help)");
    }
  }
  const std::vector<WindowControls> windows = readWindows();
  if (named && window.empty())
    return fail(kName, "the window name is empty: name a window or the command that shows it (zov controls lists them)");
  if (!named || list) {
    if (named) return fail(kName, "--list takes no WINDOW");
    for (const WindowControls &w : windows) {
      if (list)
        std::printf("%s\n", w.name.c_str());
      else
        std::printf("%-20s %-15s \"%s\"\n", w.name.c_str(), w.command.empty() ? "-" : w.command.c_str(),
                    w.title.c_str());
    }
    return kExitOk;
  }
  for (const WindowControls &w : windows) {
    if (w.name != window && w.command != window) continue;
    if (table)
      printTable(w);
    else
      std::printf("%s\n", asJson(w).dump().c_str());
    return kExitOk;
  }
  std::string names;
  for (const WindowControls &w : windows) names += (names.empty() ? "" : ", ") + w.name;
  return fail(kName, "no window '" + shown(window) + "' (the windows: " + names + ")");
}

const Command kControls{kName, kSummary, run};

}  // namespace
}  // namespace zovtool
