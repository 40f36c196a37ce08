// The user's profile as a test sets it, the same on both platforms: the installed printers (the
// "Devices" section), the default printer ([windows] device=) and the folders mapped to servers
// ([Databases]), given as the text of an INI file. On Linux that text is a profile file of the
// test's own, named by ZOV_PROFILE (profile_posix.cpp). On Windows the runtime reads the profile
// with kernel32's GetProfileStringA, which is the Wine prefix's own: the entries are written with
// WriteProfileStringA, and what the test profile changed is put back as it was when it ends
// (profile_win32.cpp); tests that use one hold the CTest lock wine_devices there.
#ifndef ZOV_TESTS_PLATFORM_PROFILE_H
#define ZOV_TESTS_PLATFORM_PROFILE_H

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zovtest {

class TestProfile {
 public:
  // A profile with nothing in it yet; `folder` holds its files where it has files.
  explicit TestProfile(const std::filesystem::path &folder);
  ~TestProfile();
  TestProfile(const TestProfile &) = delete;
  TestProfile &operator=(const TestProfile &) = delete;

  // The profile becomes this INI text, which the next read sees. Of it, Windows takes the
  // "Devices" and "Databases" entries and [windows] device=, the runtime's part of its profile.
  void write(const std::string &text);
  // No profile at all (on Linux ZOV_PROFILE names a file that does not exist).
  void absent();

 private:
  std::filesystem::path folder_;
  int files_ = 0;
  // What Windows' profile held before (its "Devices" and "Databases" entries, [windows] device=).
  std::vector<std::pair<std::string, std::string>> saved_devices_, saved_databases_;
  std::string saved_device_;
};

}  // namespace zovtest

#endif
