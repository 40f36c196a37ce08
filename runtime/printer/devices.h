// The installed printers as the profile function answers them: the profile's [Devices] section,
// the user's CUPS destinations, or both, as the profile's [zov] printers= setting chooses. The
// CUPS answer is kept in the process and refreshed on a thread of its own, so a dialog that lists
// the printers never waits for the scheduler once it has answered.
#ifndef ZOV_RUNTIME_PRINTER_DEVICES_H
#define ZOV_RUNTIME_PRINTER_DEVICES_H

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zovrt {

// [zov] printers= in the profile. auto (the default, also for an unknown word, which the profile
// reader warns of): the profile's [Devices] section where it has one, else CUPS. profile: the
// profile alone. cups: CUPS alone. both: the profile's printers, then the CUPS queues whose names
// it does not hold.
enum class PrinterSetting { kAuto, kProfile, kCups, kBoth };

// The setting a word names, letter case ignored ("" is auto); nullopt for a word that names none.
std::optional<PrinterSetting> printerSettingNamed(std::string_view word);
const char *printerSettingName(PrinterSetting setting);

// Whether CUPS answers for the "Devices" section under a setting.
bool cupsAnswersDevices(PrinterSetting setting, bool profile_has_devices);

// The driver word of every CUPS entry: its value is "cups,<port text>".
constexpr const char *kCupsDriver = "cups";

// A "Devices" value ("driver,port") as it may be shown: its port text as shownDeviceUri gives it
// (no user name or password), the driver word as it is.
std::string shownDeviceValue(std::string_view value);

// One "Devices" entry: key and value as the profile function gives them.
struct DeviceEntry {
  std::string name;
  std::string value;  // "driver,port", or "driver" alone when there is no port text
  bool from_cups = false;
  int copies = 0;     // a CUPS destination's default copies, 0 when it names none
};

struct DeviceList {
  std::vector<DeviceEntry> entries;                // profile entries first, one per name
  std::unordered_map<std::string, size_t> index;  // lower-cased name -> entry
  std::string cups_default;                        // the CUPS default destination's name, or ""
  bool cups_answered = false;

  const DeviceEntry *find(std::string_view name) const;
};

using ProfileKeys = std::vector<std::pair<std::string, std::string>>;

// The entries under a setting that lets CUPS answer; profile is the profile's [Devices] keys in
// file order (nullptr when it has none) and profile_version changes whenever those keys may have.
// The list is built once per profile version and CUPS answer, and shared.
std::shared_ptr<const DeviceList> deviceList(PrinterSetting setting, const ProfileKeys *profile,
                                             unsigned long profile_version);

// The value of [windows] device= when CUPS names the default printer: "name,cups,port" of the
// CUPS default destination under a setting where CUPS answers and the profile names no default
// (or the setting is cups). nullopt when the profile answers; "" when CUPS has no default.
std::optional<std::string> cupsDefaultDeviceValue(PrinterSetting setting, bool profile_has_devices,
                                                  bool profile_has_device);

// What the profile holds for the printers, copied out of the parsed profile (profile.cpp).
struct ProfilePrinters {
  PrinterSetting setting = PrinterSetting::kAuto;
  bool has_devices = false;
  ProfileKeys devices;                // the [Devices] keys in file order
  std::string default_device;         // the device name of [windows] device=, "" when it names none
  unsigned long version = 0;
};
ProfilePrinters profilePrinters();

// Forgets the CUPS answer: the next use asks the scheduler again (and waits for it, within the
// bound). It first lets a query under way end (a few seconds at most); a result it does not wait
// for is dropped.
void dropCupsCache();

// Number of CUPS queries started since load (tests and benchmarks check the cache).
unsigned long cupsQueryCount();

// One printer as `zov printers` and a host see it.
struct InstalledPrinter {
  std::string name;
  std::string driver;
  std::string port;
  std::string source;  // "profile" or "cups"
  bool is_default = false;
};

struct InstalledPrinters {
  PrinterSetting setting = PrinterSetting::kAuto;  // the profile's setting
  std::string answered_by;                         // "profile", "cups" or "both"
  bool cups_asked = false, cups_answered = false;
  std::string default_device;                      // the default printer's name, or ""
  std::vector<InstalledPrinter> printers;          // in the key order of the "Devices" section
};

// The printers of the "Devices" section under the profile's setting, or of one source only.
InstalledPrinters listInstalledPrinters(std::optional<PrinterSetting> only = std::nullopt);

// The default copies of a CUPS destination that the "Devices" section lists, 0 for any other.
int cupsDefaultCopies(const std::string &device);

}  // namespace zovrt

#endif
