// libFuzzer target: the profile reader takes any file without crashing, and GetProfileStringA keeps
// its promises on whatever it parsed: every answer fits its buffer (each buffer is exactly its
// size, so one byte too many is caught), a cut list or value is the start of the whole one, and
// every section and key that a list names can be read back by that name, as the printer rules
// answer it: where the [zov] printers= setting lets CUPS answer the "Devices" section, its keys
// are the profile's printers (none under printers=cups) each named once, and where CUPS names the
// default printer, [windows] device= gives CUPS's default. No scheduler answers here (CUPS_SERVER
// names a socket that does not exist), so CUPS has no printer and no default.
// The first input byte chooses the size of the small buffers; the rest is the profile file.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/printer/devices.h"
#include "runtime/profile/profile.h"

namespace {

int profileFile = -1;
std::string profileName;  // removed again when the fuzzer exits

std::string lower(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The printer rules on what the profile holds: whether CUPS answers the "Devices" section, and
// whether it names the default printer ([windows] device=).
struct Rules {
  zovrt::PrinterSetting setting;
  bool cupsAnswers = false;
  bool cupsNamesDefault = false;
};

// Written out here from the rules as the README gives them, not taken from the reader.
Rules rulesOf(const zovrt::ProfilePrinters &p) {
  using zovrt::PrinterSetting;
  Rules r{p.setting};
  switch (p.setting) {
    case PrinterSetting::kProfile: r.cupsAnswers = false; break;
    case PrinterSetting::kCups:
    case PrinterSetting::kBoth: r.cupsAnswers = true; break;
    case PrinterSetting::kAuto: r.cupsAnswers = !p.has_devices; break;
  }
  r.cupsNamesDefault = r.cupsAnswers && (p.setting == PrinterSetting::kCups || p.default_device.empty());
  return r;
}

// One answer of GetProfileStringA in a buffer of exactly `size` bytes, with its count.
struct Answer {
  std::string text;  // the first `count` bytes
  uint32_t count = 0;
};

Answer ask(const char *section, const char *key, const char *def, uint32_t size) {
  std::unique_ptr<char[]> buf(new char[size]);
  std::memset(buf.get(), 'x', size);
  Answer a;
  a.count = zovrt::GetProfileStringA(section, key, def, buf.get(), size);
  if (a.count >= size) std::abort();  // no room left for its terminator
  a.text.assign(buf.get(), a.count);
  if (buf[a.count] != '\0') std::abort();
  return a;
}

// A list (section or key names): NUL after each name, one more at the end; a cut list keeps the
// start of the whole list and still ends with two NULs.
std::vector<std::string> checkedList(const char *section, uint32_t bigSize, uint32_t smallSize) {
  const Answer whole = ask(section, nullptr, "", bigSize);
  if (!whole.text.empty() && whole.text.back() != '\0') std::abort();
  const Answer cut = ask(section, nullptr, "", smallSize);
  if (cut.count > whole.count || whole.text.compare(0, cut.count, cut.text) != 0) std::abort();
  if (cut.count < whole.count && cut.count != smallSize - 2 && smallSize >= 2) std::abort();
  std::vector<std::string> names;
  size_t start = 0;
  for (size_t i = 0; i < whole.text.size(); ++i)
    if (whole.text[i] == '\0') {
      names.push_back(whole.text.substr(start, i - start));
      start = i + 1;
    }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  const char *tmp = std::getenv("TMPDIR");
  profileName = std::string(tmp && *tmp ? tmp : "/tmp") + "/zov-profile-fuzz-XXXXXX";
  profileFile = ::mkstemp(profileName.data());
  if (profileFile < 0) std::abort();
  std::atexit([] { ::unlink(profileName.c_str()); });
  ::setenv("ZOV_PROFILE", profileName.c_str(), 1);
  ::setenv("CUPS_SERVER", (profileName + ".no-scheduler.sock").c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const uint32_t smallSize = 1 + data[0] % 40;
  const std::string_view text(reinterpret_cast<const char *>(data) + 1, size - 1);
  if (::ftruncate(profileFile, 0) != 0 ||
      ::pwrite(profileFile, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
    std::abort();
  zovrt::dropProfileCache();
  const uint32_t bigSize = static_cast<uint32_t>(2 * text.size() + 64);  // room for any list or value

  const Rules rules = rulesOf(zovrt::profilePrinters());
  const std::vector<std::string> sections = checkedList(nullptr, bigSize, smallSize);
  for (size_t s = 0; s < sections.size() && s < 16; ++s) {
    const char *section = sections[s].c_str();
    const std::string name = lower(sections[s]);
    const std::vector<std::string> keys = checkedList(section, bigSize, smallSize);
    if (name == "devices" && rules.cupsAnswers) {
      // The profile's printers, each name once (CUPS adds none here); none under printers=cups.
      if (rules.setting == zovrt::PrinterSetting::kCups && !keys.empty()) std::abort();
      for (size_t a = 0; a < keys.size() && a < 16; ++a)
        for (size_t b = a + 1; b < keys.size() && b < 16; ++b)
          if (lower(keys[a]) == lower(keys[b])) std::abort();
    }
    for (size_t k = 0; k < keys.size() && k < 16; ++k) {
      // "\n" cannot be a value (a value ends at its line): getting it back means the key was lost,
      // unless the answer is CUPS's default printer, which is none here.
      const Answer whole = ask(section, keys[k].c_str(), "\n", bigSize);
      const bool cupsDefault = rules.cupsNamesDefault && name == "windows" && lower(keys[k]) == "device";
      if ((whole.text == "\n") != cupsDefault) std::abort();
      const Answer cut = ask(section, keys[k].c_str(), "\n", smallSize);
      if (cut.count != std::min(whole.count, smallSize - 1) || whole.text.compare(0, cut.count, cut.text) != 0)
        std::abort();
    }
  }
  // The default printer: CUPS's (none here) where CUPS names it, else the profile's.
  const std::string device = zovrt::profileDefaultDevice();
  if (device != (rules.cupsNamesDefault ? std::string() : zovrt::profilePrinters().default_device)) std::abort();
  // A key that no line can hold gives the default without its trailing blanks.
  if (ask("devices", "no\nkey", " def  ", bigSize).text != " def") std::abort();
  return 0;
}
