// The installed printers from the profile and from CUPS: the CUPS answer cached in the process and
// refreshed on a detached thread of its own, the merge of both sources, and the printer list that
// `zov printers` shows. Only the first use in a process waits for the scheduler, and at most
// kFirstAnswerWait; a scheduler that is stuck leaves its query behind and the list empty.
#include "runtime/printer/devices.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "runtime/printer/cups.h"

namespace zovrt {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kConnectMs = 1000;                         // a scheduler that does not accept by then is absent
constexpr int kAnswerMs = 1500;                          // one that does not answer by then is stuck
constexpr auto kFirstAnswerWait = std::chrono::milliseconds(2000);  // the longest a caller ever waits
constexpr auto kRefreshAfter = std::chrono::seconds(1);  // an answer older than this is asked again
constexpr auto kStuckAfter = std::chrono::seconds(10);   // a query under way this long is left behind

std::string lower(std::string_view s) {
  std::string out(s);
  for (char &c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

struct CupsSnapshot {
  CupsAnswer answer;
  Clock::time_point taken;
};

// The process's CUPS answer. It lives to the end of the process (never destroyed), because a
// query thread that is still under way at exit may touch it.
struct CupsCache {
  std::mutex mutex;
  std::condition_variable answered;
  std::shared_ptr<const CupsSnapshot> snapshot;
  unsigned long started = 0;  // queries started (each one's number is its generation)
  unsigned long stored = 0;   // generation of the snapshot; older results are dropped
  bool under_way = false;
  Clock::time_point under_way_since;
};

CupsCache &cupsCache() {
  static CupsCache *c = new CupsCache;
  return *c;
}

// Starts a query on its own thread unless one is under way (and not stuck). Caller holds the mutex.
void startQuery(CupsCache &c) {
  const Clock::time_point now = Clock::now();
  if (c.under_way && now - c.under_way_since < kStuckAfter) return;
  const unsigned long generation = ++c.started;
  c.under_way = true;
  c.under_way_since = now;
  std::thread([generation] {
    auto snapshot = std::make_shared<CupsSnapshot>();
    snapshot->answer = queryCupsDestinations(kConnectMs, kAnswerMs);
    snapshot->taken = Clock::now();
    CupsCache &cache = cupsCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (generation > cache.stored) {
      cache.snapshot = std::move(snapshot);
      cache.stored = generation;
    }
    if (generation == cache.started) cache.under_way = false;
    cache.answered.notify_all();
  }).detach();
}

// The CUPS answer to use now. The first use waits for it within kFirstAnswerWait and, when none
// came, keeps an unanswered one so that later uses do not wait again; a later use starts a
// refresh when the answer is old and returns the cached one at once.
std::shared_ptr<const CupsSnapshot> cupsSnapshot(bool refresh) {
  CupsCache &c = cupsCache();
  std::unique_lock<std::mutex> lock(c.mutex);
  if (!c.snapshot) {
    startQuery(c);
    c.answered.wait_for(lock, kFirstAnswerWait, [&] { return c.snapshot != nullptr; });
    if (!c.snapshot) {
      auto none = std::make_shared<CupsSnapshot>();
      none->taken = Clock::now();
      c.snapshot = std::move(none);  // generation stays: the query's answer replaces it
    }
    return c.snapshot;
  }
  if (refresh && Clock::now() - c.snapshot->taken > kRefreshAfter) startQuery(c);
  return c.snapshot;
}

}  // namespace

std::string shownDeviceValue(std::string_view value) {
  const size_t comma = value.find(',');
  if (comma == std::string_view::npos) return std::string(value);
  return std::string(value.substr(0, comma + 1)) + shownDeviceUri(std::string(value.substr(comma + 1)));
}

namespace {

std::string cupsValue(const CupsDestination &d) {
  return d.port.empty() ? std::string(kCupsDriver) : std::string(kCupsDriver) + "," + d.port;
}

void add(DeviceList &list, DeviceEntry entry) {
  std::string key = lower(entry.name);
  if (entry.name.empty() || list.index.count(key)) return;
  list.index.emplace(std::move(key), list.entries.size());
  list.entries.push_back(std::move(entry));
}

std::shared_ptr<DeviceList> makeList(PrinterSetting setting, const ProfileKeys *profile, const CupsSnapshot *cups) {
  auto list = std::make_shared<DeviceList>();
  if (profile && setting != PrinterSetting::kCups)
    for (const auto &[name, value] : *profile) add(*list, DeviceEntry{name, value, false, 0});
  if (cups) {
    list->cups_answered = cups->answer.answered;
    for (const CupsDestination &d : cups->answer.destinations) {
      if (d.is_default) list->cups_default = d.name;
      add(*list, DeviceEntry{d.name, cupsValue(d), true, d.copies});
    }
  }
  return list;
}

struct ListCache {
  std::mutex mutex;
  std::shared_ptr<const DeviceList> list;
  PrinterSetting setting = PrinterSetting::kAuto;
  unsigned long profile_version = 0;
  std::shared_ptr<const CupsSnapshot> cups;  // the answer the list was made from
};

ListCache &listCache() {
  static ListCache *c = new ListCache;
  return *c;
}

std::string portOf(const std::string &value) {
  size_t comma = value.find(',');
  return comma == std::string::npos ? "" : value.substr(comma + 1);
}
std::string driverOf(const std::string &value) { return value.substr(0, value.find(',')); }

// CUPS names the default printer where it answers the "Devices" section and the profile names
// none, or where the setting is cups.
bool cupsNamesDefault(PrinterSetting setting, bool profile_has_devices, bool profile_has_device) {
  return cupsAnswersDevices(setting, profile_has_devices) && (setting == PrinterSetting::kCups || !profile_has_device);
}

}  // namespace

std::optional<PrinterSetting> printerSettingNamed(std::string_view word) {
  const std::string w = lower(word);
  if (w == "profile") return PrinterSetting::kProfile;
  if (w == "cups") return PrinterSetting::kCups;
  if (w == "both") return PrinterSetting::kBoth;
  if (w == "auto" || w.empty()) return PrinterSetting::kAuto;
  return std::nullopt;
}

const char *printerSettingName(PrinterSetting setting) {
  switch (setting) {
    case PrinterSetting::kProfile: return "profile";
    case PrinterSetting::kCups: return "cups";
    case PrinterSetting::kBoth: return "both";
    case PrinterSetting::kAuto: break;
  }
  return "auto";
}

bool cupsAnswersDevices(PrinterSetting setting, bool profile_has_devices) {
  switch (setting) {
    case PrinterSetting::kProfile: return false;
    case PrinterSetting::kCups:
    case PrinterSetting::kBoth: return true;
    case PrinterSetting::kAuto: break;
  }
  return !profile_has_devices;
}

const DeviceEntry *DeviceList::find(std::string_view name) const {
  auto it = index.find(lower(name));
  return it == index.end() ? nullptr : &entries[it->second];
}

std::shared_ptr<const DeviceList> deviceList(PrinterSetting setting, const ProfileKeys *profile,
                                             unsigned long profile_version) {
  std::shared_ptr<const CupsSnapshot> cups = cupsSnapshot(true);
  ListCache &c = listCache();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (c.list && c.setting == setting && c.profile_version == profile_version && c.cups == cups) return c.list;
  c.list = makeList(setting, profile, cups.get());
  c.setting = setting;
  c.profile_version = profile_version;
  c.cups = std::move(cups);
  return c.list;
}

std::optional<std::string> cupsDefaultDeviceValue(PrinterSetting setting, bool profile_has_devices,
                                                  bool profile_has_device) {
  if (!cupsNamesDefault(setting, profile_has_devices, profile_has_device)) return std::nullopt;
  std::shared_ptr<const CupsSnapshot> cups = cupsSnapshot(false);
  for (const CupsDestination &d : cups->answer.destinations)
    if (d.is_default) return d.name + "," + cupsValue(d);
  return std::string();
}

void dropCupsCache() {
  {
    CupsCache &c = cupsCache();
    std::unique_lock<std::mutex> lock(c.mutex);
    // A query under way ends first (within its own timeouts), so that a caller may change the
    // environment it reads (CUPS_SERVER, HOME) once this returns.
    c.answered.wait_for(lock, std::chrono::milliseconds(kConnectMs + kAnswerMs + 2000), [&] { return !c.under_way; });
    c.snapshot.reset();
    c.stored = c.started;
    c.under_way = false;
  }
  ListCache &l = listCache();
  std::lock_guard<std::mutex> lock(l.mutex);
  l.list.reset();
  l.cups.reset();
}

unsigned long cupsQueryCount() {
  CupsCache &c = cupsCache();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.started;
}

InstalledPrinters listInstalledPrinters(std::optional<PrinterSetting> only) {
  const ProfilePrinters profile = profilePrinters();
  InstalledPrinters out;
  out.setting = profile.setting;
  const PrinterSetting setting = only.value_or(profile.setting);
  const bool use_cups = cupsAnswersDevices(setting, profile.has_devices);
  const bool use_profile = setting != PrinterSetting::kCups && (setting != PrinterSetting::kAuto || !use_cups);
  out.answered_by = use_cups && use_profile ? "both" : use_cups ? "cups" : "profile";

  std::shared_ptr<const CupsSnapshot> cups;
  if (use_cups) {
    cups = cupsSnapshot(true);
    out.cups_asked = true;
    out.cups_answered = cups->answer.answered;
  }
  std::shared_ptr<const DeviceList> list =
      makeList(use_profile ? PrinterSetting::kBoth : PrinterSetting::kCups, use_profile ? &profile.devices : nullptr,
               cups.get());
  // The same rule as [windows] device= (cupsDefaultDeviceValue).
  out.default_device = cupsNamesDefault(setting, profile.has_devices, !profile.default_device.empty())
                           ? list->cups_default
                           : profile.default_device;
  for (const DeviceEntry &e : list->entries) {
    InstalledPrinter p{e.name, driverOf(e.value), portOf(e.value), e.from_cups ? "cups" : "profile", false};
    p.is_default = !out.default_device.empty() && lower(p.name) == lower(out.default_device);
    out.printers.push_back(std::move(p));
  }
  return out;
}

int cupsDefaultCopies(const std::string &device) {
  const ProfilePrinters profile = profilePrinters();
  if (!cupsAnswersDevices(profile.setting, profile.has_devices) || device.empty()) return 0;
  std::shared_ptr<const DeviceList> list =
      deviceList(profile.setting, profile.has_devices ? &profile.devices : nullptr, profile.version);
  const DeviceEntry *e = list->find(device);
  return e && e->from_cups ? e->copies : 0;
}

}  // namespace zovrt
