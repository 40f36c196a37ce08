// The test profile on Linux (profile.h): each text a new file of the test's folder, named by
// ZOV_PROFILE, so that the reader sees a change at once whatever the clock's resolution.
#include "tests/platform/profile.h"

#include <stdlib.h>

#include <fstream>

namespace zovtest {

TestProfile::TestProfile(const std::filesystem::path &folder) : folder_(folder) {
  std::filesystem::create_directories(folder_);
  write("");
}

TestProfile::~TestProfile() { ::unsetenv("ZOV_PROFILE"); }

void TestProfile::write(const std::string &text) {
  const std::filesystem::path file = folder_ / ("profile-" + std::to_string(files_++) + ".ini");
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  ::setenv("ZOV_PROFILE", file.c_str(), 1);
}

void TestProfile::absent() { ::setenv("ZOV_PROFILE", (folder_ / "absent.ini").c_str(), 1); }

}  // namespace zovtest
