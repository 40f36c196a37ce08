// Open/close cycles: 1,000 of each of the module's six windows (resources/windows.json loaded as a
// module) and of the runtime's own two leave no leak (the sanitizer build checks at exit) and no
// growth of resident memory (checked in the normal build; the sanitizer's quarantine grows it).
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "runtime/window/backend.h"
#include "runtime/window/input.h"
#include "runtime/window/runtime.h"
#include "zov/ui.h"

namespace zovrt {
namespace {

long residentKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

TEST(OpenCloseCycles, EveryWindowLeavesNoLeakAndNoGrowth) {
  static std::string json = [] {
    std::ifstream in(ZOV_SOURCE_DIR "/resources/windows.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }();
  static const ModuleDescriptor d = {"cycles$product", nullptr, 0, json.data(), json.size(), nullptr, 0, nullptr, 0};
  __sysinit(&d, nullptr);
  zov_ui_drive([](zov_ui *, void *) {}, nullptr);  // every wait closes the window
  const char *names[] = {"P2$DLG1", "P4$DLG2", "P7$CVRSELEWINDOW", "P12$FAXFORM", "P15$PURGEWARNING", "P16$PURGECALLED"};
  auto cycle = [&] {
    for (const char *name : names) {
      Window *w = pwopen("cycles$product", name, {});
      ASSERT_NE(w, nullptr) << name << ": " << ERROR_TEXT();
      OPENwindow(w);
      if (StartEventLoop() == 0)
        while (EndEventLoop(0) == 0) {
        }
      CLOSEwindow(w);
      freewindow(w);
    }
    MessageBox("one|two", "Cycle");
    PRINTERDIALOG();
  };
  for (int i = 0; i < 100; ++i) cycle();
  long before = residentKb();
  for (int i = 100; i < 1000; ++i) cycle();
  long after = residentKb();
  zov_ui_drive(nullptr, nullptr);
  EXPECT_EQ(currentWindow(), nullptr);
  if (!kSanitized && before > 0) { EXPECT_LT(after - before, 1024) << "resident memory grew from " << before << " kB"; }
}

}  // namespace
}  // namespace zovrt
