// The profile on Windows: kernel32's own GetProfileStringA, so the "Devices" section and
// [windows] device= are exactly what Windows keeps for the installed printers and the default one
// (the user's win.ini, or the registry keys that back it). Windows caches and refreshes it itself,
// so nothing here is parsed or kept, and CUPS never answers (cups_win32.cpp).
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "runtime/printer/devices.h"
#include "runtime/profile/profile.h"

namespace zovrt {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A whole value or key list of the profile, however long.
std::string readAll(const char *section, const char *key) {
  std::vector<char> buf(4096);
  for (;;) {
    DWORD n = ::GetProfileStringA(section, key, "", buf.data(), static_cast<DWORD>(buf.size()));
    // A cut list is reported as size - 2, a cut value as size - 1.
    if (n + 2 < buf.size() || buf.size() >= (1u << 24)) return std::string(buf.data(), n);
    buf.resize(buf.size() * 4);
  }
}

}  // namespace

uint32_t GetProfileStringA(const char *section, const char *key, const char *def, char *buf, uint32_t size) {
  if (!buf || size == 0) return 0;
  return ::GetProfileStringA(section, key, def, buf, size);
}

std::string profilePath() {
  char folder[MAX_PATH];
  UINT n = GetWindowsDirectoryA(folder, sizeof folder);
  if (n == 0 || n >= sizeof folder) return {};
  return std::string(folder, n) + "\\win.ini";
}

ProfilePrinters profilePrinters() {
  ProfilePrinters out;
  out.setting = PrinterSetting::kProfile;
  const std::string keys = readAll("Devices", nullptr);
  for (size_t at = 0; at < keys.size();) {
    size_t end = keys.find('\0', at);
    if (end == std::string::npos) end = keys.size();
    std::string name = keys.substr(at, end - at);
    at = end + 1;
    if (name.empty()) continue;
    out.devices.emplace_back(name, readAll("Devices", name.c_str()));
  }
  out.has_devices = !out.devices.empty();
  const std::string device = readAll("windows", "device");
  out.default_device = std::string(trim(std::string_view(device).substr(0, device.find(','))));
  return out;
}

std::string profileDefaultDevice() { return profilePrinters().default_device; }

void dropProfileCache() {}

unsigned long profileParseCount() { return 0; }

}  // namespace zovrt
