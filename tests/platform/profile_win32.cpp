// The test profile on Windows (profile.h): the Wine prefix's own profile, read as the runtime
// reads it (GetProfileStringA) and written with WriteProfileStringA. Of an INI text, the
// "Devices" and "Databases" entries and [windows] device= are written; lines that are neither a
// section nor an entry are passed over, and so are other sections (the runtime reads none).
#include "tests/platform/profile.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>

namespace zovtest {
namespace {

std::string trim(const std::string &s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::string profile(const char *section, const char *key) {
  std::vector<char> buf(1 << 16);
  const DWORD n = GetProfileStringA(section, key, "", buf.data(), static_cast<DWORD>(buf.size()));
  return std::string(buf.data(), n);
}

// A section's entries as the profile function lists them.
std::vector<std::pair<std::string, std::string>> entries(const char *section) {
  const std::string list = profile(section, nullptr);
  std::vector<std::pair<std::string, std::string>> out;
  for (size_t at = 0, nul; (nul = list.find('\0', at)) != std::string::npos; at = nul + 1) {
    const std::string name = list.substr(at, nul - at);
    if (!name.empty()) out.emplace_back(name, profile(section, name.c_str()));
  }
  return out;
}

void put(const char *section, const std::string &key, const char *value) {
  if (!WriteProfileStringA(section, key.c_str(), value))
    ADD_FAILURE() << "WriteProfileStringA [" << section << "] " << key << ": error " << GetLastError();
}

// Empties what the runtime reads of the profile.
void clear() {
  for (const char *section : {"Devices", "Databases"})
    for (const auto &entry : entries(section)) put(section, entry.first, nullptr);
  if (!profile("windows", "device").empty()) put("windows", "device", nullptr);  // removing none fails
}

}  // namespace

TestProfile::TestProfile(const std::filesystem::path &folder) : folder_(folder) {
  saved_devices_ = entries("Devices");
  saved_databases_ = entries("Databases");
  saved_device_ = profile("windows", "device");
  clear();
}

TestProfile::~TestProfile() {
  clear();
  for (const auto &[name, value] : saved_devices_) put("Devices", name, value.c_str());
  for (const auto &[name, value] : saved_databases_) put("Databases", name, value.c_str());
  if (!saved_device_.empty()) put("windows", "device", saved_device_.c_str());
}

void TestProfile::write(const std::string &text) {
  clear();
  std::istringstream in(text);
  std::string section;
  for (std::string line; std::getline(in, line);) {
    line = trim(line);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      section = trim(line.substr(1, line.size() - 2));
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
    if (key.empty()) continue;
    if (_stricmp(section.c_str(), "Devices") == 0) put("Devices", key, value.c_str());
    else if (_stricmp(section.c_str(), "Databases") == 0) put("Databases", key, value.c_str());
    else if (_stricmp(section.c_str(), "windows") == 0 && _stricmp(key.c_str(), "device") == 0)
      put("windows", "device", value.c_str());
  }
}

void TestProfile::absent() { clear(); }

}  // namespace zovtest
