// The profile reader: GetProfileStringA with the semantics the system was written against, over
// the user's INI file. The file is parsed once and kept; it is parsed again only when its path,
// identity, modification time or size changes, so a caller may read one key per printer cheaply.
// The "Devices" section and [windows] device= are answered from CUPS where the profile's
// [zov] printers= setting lets CUPS answer (runtime/printer/devices.h).
#include "runtime/profile/profile.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/common/text.h"
#include "runtime/printer/devices.h"

namespace zovrt {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char &c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

struct Section {
  std::string name;                                       // as first written in the file
  std::vector<std::pair<std::string, std::string>> keys;  // every key line, in file order
  std::unordered_map<std::string, size_t> first;          // lower-cased key -> first line
};

struct Profile {
  std::vector<Section> sections;                  // in order of first appearance
  std::unordered_map<std::string, size_t> index;  // lower-cased name -> section

  // Names are looked up without surrounding blanks, as they are stored.
  const Section *find(const char *name) const {
    auto it = index.find(lower(trim(name)));
    return it == index.end() ? nullptr : &sections[it->second];
  }
};

// Lines are "[section]", "key=value", comments starting with ';' and blank lines. A line of any
// other form, a header without its ']', a key line with an empty name or a line holding a NUL byte
// is skipped; key lines after a broken header belong to no section. A section that appears twice
// is read as one. A value in matching quotes loses them.
Profile parse(const std::string &text) {
  Profile p;
  std::string_view rest(text);
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
  Section *current = nullptr;
  while (!rest.empty()) {
    size_t eol = rest.find('\n');
    std::string_view line = trim(rest.substr(0, eol));
    rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.find('\0') != std::string_view::npos) continue;
    if (line.front() == '[') {
      size_t close = line.find(']');
      current = nullptr;
      if (close == std::string_view::npos) continue;
      std::string name(trim(line.substr(1, close - 1)));
      std::string key = lower(name);
      auto it = p.index.find(key);
      if (it == p.index.end()) {
        it = p.index.emplace(key, p.sections.size()).first;
        p.sections.push_back(Section{name, {}, {}});
      }
      current = &p.sections[it->second];
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos || !current) continue;
    std::string_view key = trim(line.substr(0, eq));
    std::string_view value = trim(line.substr(eq + 1));
    if (key.empty()) continue;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    current->first.emplace(lower(key), current->keys.size());
    current->keys.emplace_back(std::string(key), std::string(value));
  }
  // A port of the "Devices" section is only ever shown (the printer lists, zov printers), so a
  // user name or password in it goes here, as it goes from a CUPS queue's device URI.
  if (auto it = p.index.find("devices"); it != p.index.end())
    for (auto &entry : p.sections[it->second].keys) entry.second = shownDeviceValue(entry.second);
  return p;
}

// Where the parsed profile came from; a read parses again when any of this differs.
struct FileStamp {
  std::string path;
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  long long mtime_ns = 0;
  long long ctime_ns = 0;

  bool operator==(const FileStamp &) const = default;
};

FileStamp stampOf(const std::string &path) {
  FileStamp s;
  s.path = path;
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  s.ctime_ns = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
  return s;
}

struct Cache {
  std::mutex mutex;
  bool valid = false;
  FileStamp stamp;
  Profile profile;
  unsigned long parses = 0;
  unsigned long version = 0;  // changes whenever profile is replaced
};

Cache &cache() {
  static Cache c;
  return c;
}

// The current profile; the caller holds the cache's mutex. A missing, unreadable or non-regular
// file reads as an empty profile.
const Profile &currentProfile(Cache &c) {
  FileStamp stamp = stampOf(profilePath());
  if (c.valid && stamp == c.stamp) return c.profile;
  c.profile = Profile{};
  ++c.version;
  if (stamp.exists) {
    std::ifstream in(stamp.path, std::ios::binary);
    if (in) {
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!in.bad()) c.profile = parse(text);
    }
    ++c.parses;
  }
  c.stamp = std::move(stamp);
  c.valid = true;
  return c.profile;
}

// Copies a list of names, each followed by NUL, plus a final NUL. When it does not fit, the list
// is cut: size-2 characters, then two NULs, and the count is size-2.
uint32_t copyList(const std::vector<std::string_view> &names, char *buf, uint32_t size) {
  size_t total = 0;
  for (auto n : names) total += n.size() + 1;
  if (total + 1 <= size) {
    char *p = buf;
    for (auto n : names) {
      std::memcpy(p, n.data(), n.size());
      p += n.size();
      *p++ = '\0';
    }
    *p = '\0';
    if (total == 0 && size > 1) buf[1] = '\0';
    return static_cast<uint32_t>(total);
  }
  if (size < 2) {
    buf[0] = '\0';
    return 0;
  }
  size_t room = size - 2, at = 0;
  for (auto n : names) {
    if (at >= room) break;
    size_t take = std::min(n.size(), room - at);
    std::memcpy(buf + at, n.data(), take);
    at += take;
    if (at < room) buf[at++] = '\0';
  }
  buf[size - 2] = '\0';
  buf[size - 1] = '\0';
  return size - 2;
}

// Copies one text, cut to size-1 characters, and its NUL; the count is the characters copied.
uint32_t copyText(std::string_view text, char *buf, uint32_t size) {
  size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
  return static_cast<uint32_t>(n);
}

// The value of a key of a section, or nullptr.
const std::string *valueOf(const Profile &p, const char *section, const char *key) {
  const Section *s = p.find(section);
  if (!s) return nullptr;
  auto it = s->first.find(key);
  return it == s->first.end() ? nullptr : &s->keys[it->second].second;
}

// A text as part of one line of a message: at most `most` bytes, control bytes escaped.
std::string shownValue(std::string_view value, size_t most) {
  std::string out;
  for (unsigned char c : value.substr(0, most)) {
    if (c < 0x20 || c == 0x7F) {
      char esc[5];
      std::snprintf(esc, sizeof esc, "\\x%02X", c);
      out += esc;
    } else {
      out += static_cast<char>(c);
    }
  }
  return value.size() > most ? out + "..." : out;
}

// An unknown [zov] printers= word is taken as auto; the first one a process meets is named on
// stderr, once, since the profile is read again on every change.
void warnUnknownSetting(std::string_view word) {
  static std::atomic<bool> warned{false};
  if (warned.exchange(true)) return;
  std::fprintf(stderr, "zov: the profile %s sets [zov] printers=%s, which is not auto, profile, cups or both; auto is used\n",
               shownValue(profilePath(), 256).c_str(), shownValue(word, 40).c_str());
}

PrinterSetting settingOf(const Profile &p) {
  const std::string *v = valueOf(p, "zov", "printers");
  if (!v) return PrinterSetting::kAuto;
  if (std::optional<PrinterSetting> s = printerSettingNamed(trim(*v))) return *s;
  warnUnknownSetting(trim(*v));
  return PrinterSetting::kAuto;
}

// The device name of a [windows] device= value: its text in front of the first comma, without
// surrounding blanks.
std::string_view deviceNameOf(std::string_view value) { return trim(value.substr(0, value.find(','))); }

// [windows] device= with a device name in front of its first comma.
bool namesDefault(const Profile &p) {
  const std::string *v = valueOf(p, "windows", "device");
  return v && !deviceNameOf(*v).empty();
}

bool sectionIs(const char *section, const char *lowered) { return lower(trim(section)) == lowered; }

uint32_t copyDefault(const char *def, char *buf, uint32_t size) {
  return copyText(withoutTrailingBlanks(textUpToNul(def)), buf, size);
}

}  // namespace

std::string profilePath() {
  if (const char *p = std::getenv("ZOV_PROFILE"); p && *p) return p;
  if (const char *x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') return std::string(x) + "/zov/profile.ini";
  if (const char *h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config/zov/profile.ini";
  return {};
}

uint32_t GetProfileStringA(const char *section, const char *key, const char *def, char *buf, uint32_t size) {
  if (!buf || size == 0) return 0;
  Cache &c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  const Profile &p = currentProfile(c);

  if (!section) {
    std::vector<std::string_view> names;
    for (const auto &s : p.sections) names.emplace_back(s.name);
    return copyList(names, buf, size);
  }
  const Section *s = p.find(section);

  // "Devices" and the default printer come from CUPS where the setting lets it answer.
  if (sectionIs(section, "devices")) {
    const PrinterSetting setting = settingOf(p);
    if (cupsAnswersDevices(setting, s != nullptr)) {
      std::shared_ptr<const DeviceList> list = deviceList(setting, s ? &s->keys : nullptr, c.version);
      if (!key) {
        std::vector<std::string_view> names;
        names.reserve(list->entries.size());
        for (const DeviceEntry &e : list->entries) names.emplace_back(e.name);
        return copyList(names, buf, size);
      }
      const DeviceEntry *e = list->find(trim(key));
      return e ? copyText(e->value, buf, size) : copyDefault(def, buf, size);
    }
  } else if (key && sectionIs(section, "windows") && lower(trim(key)) == "device") {
    if (std::optional<std::string> v = cupsDefaultDeviceValue(settingOf(p), p.find("Devices") != nullptr, namesDefault(p)))
      return v->empty() ? copyDefault(def, buf, size) : copyText(*v, buf, size);
  }

  if (!key) {
    std::vector<std::string_view> names;
    if (s)
      for (const auto &k : s->keys) names.emplace_back(k.first);
    return copyList(names, buf, size);
  }
  if (s) {
    auto it = s->first.find(lower(trim(key)));
    if (it != s->first.end()) return copyText(s->keys[it->second].second, buf, size);
  }
  return copyDefault(def, buf, size);
}

ProfilePrinters profilePrinters() {
  Cache &c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  const Profile &p = currentProfile(c);
  ProfilePrinters out;
  out.setting = settingOf(p);
  out.version = c.version;
  if (const Section *s = p.find("Devices")) {
    out.has_devices = true;
    out.devices = s->keys;
  }
  if (const std::string *v = valueOf(p, "windows", "device")) out.default_device = deviceNameOf(*v);
  return out;
}

std::string profileDefaultDevice() {
  char value[1024];
  GetProfileStringA("windows", "device", "", value, sizeof value);
  return std::string(deviceNameOf(value));
}

void dropProfileCache() {
  Cache &c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.valid = false;
}

unsigned long profileParseCount() {
  Cache &c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.parses;
}

}  // namespace zovrt
