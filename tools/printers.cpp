// zov printers: the installed printers as the dialogs will see them, as one JSON object: each
// printer's name, port text, driver word, source (profile or cups) and whether it is the default,
// in the order of the dialogs' printer list. --source looks at the profile or at CUPS alone.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "runtime/printer/devices.h"
#include "runtime/profile/profile.h"
#include "tools/command.h"
#include "tools/native_text.h"
#include "tools/options.h"
#include "tools/session.h"
#include "tools/shown.h"

namespace zovtool {
namespace {

constexpr const char *kName = "printers";
constexpr size_t kShownNameWidth = 80;  // the printer list's entry width: longer names are cut there

// The dialogs' list leaves out every printer whose name holds "SUBSYSTEM" in any case.
bool offered(const std::string &name) {
  std::string upper = name;
  for (char &c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper.find("SUBSYSTEM") == std::string::npos;
}

int run(const std::vector<std::string> &args) {
  std::optional<std::string> source, profile;
  std::vector<Option> options = {
      textOption("source", "cups|profile", "look at one source only (default: the one the profile's setting uses)",
                 source),
      textOption("profile", "FILE", "the profile to use instead of the user's", profile),
  };
  const char *summary = "The installed printers as the dialogs see them, as JSON.";
  if (std::optional<int> status = parseOrExit(kName, summary, options, args)) return *status;
  std::optional<zovrt::PrinterSetting> only;
  if (source) {
    if (*source == "cups") {
      only = zovrt::PrinterSetting::kCups;
    } else if (*source == "profile") {
      only = zovrt::PrinterSetting::kProfile;
    } else {
      return fail(kName, "--source must be cups or profile, not '" + shown(*source) + "'");
    }
  }
  if (profile) {
    if (std::string e = useProfile(*profile); !e.empty()) return fail(kName, e);
  }

  zovrt::InstalledPrinters installed = zovrt::listInstalledPrinters(only);
  // The dialogs' order: by name as the list holds it (cut to its width), one entry per name.
  std::stable_sort(installed.printers.begin(), installed.printers.end(), [](const auto &a, const auto &b) {
    return a.name.substr(0, kShownNameWidth) < b.name.substr(0, kShownNameWidth);
  });
  nlohmann::ordered_json printers = nlohmann::ordered_json::array();
  for (const zovrt::InstalledPrinter &p : installed.printers) {
    if (!offered(p.name)) continue;
    printers.push_back({{"name", fromNative(p.name)},
                        {"port", fromNative(p.port)},
                        {"driver", fromNative(p.driver)},
                        {"source", p.source},
                        {"default", p.is_default}});
  }
  nlohmann::ordered_json out = {
      {"profile", fromNative(zovrt::profilePath())},
      {"setting", zovrt::printerSettingName(installed.setting)},
      {"source", installed.answered_by},
      {"cups", !installed.cups_asked ? "not asked" : installed.cups_answered ? "answered" : "no answer"},
      {"default", fromNative(installed.default_device)},
      {"printers", printers},
  };
  std::printf("%s\n", out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  return kExitOk;
}

const Command kPrinters{kName, "the installed printers (profile and CUPS) as JSON", run};

}  // namespace
}  // namespace zovtool
