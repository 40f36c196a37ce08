// The shown text of a device URI: no user name or password in any form a URI can carry them.
#include <gtest/gtest.h>

#include <optional>

#include "runtime/printer/cups.h"
#include "runtime/printer/devices.h"

namespace zovrt {
namespace {

TEST(ShownDeviceUri, RemovesUserNameAndPassword) {
  struct Case {
    const char *uri, *shown;
  } cases[] = {
      {"smb://user:secret@host/q", "smb://host/q"},
      {"smb://user@host/q", "smb://host/q"},
      {"smb://WORKGROUP;user:secret@host/q", "smb://host/q"},
      {"smb://user:se@cr/et@host/q", "smb://host/q"},          // '@' and '/' in the password
      {"ipp://alice:s3cret@printhost:631/printers/q", "ipp://printhost:631/printers/q"},
      {"ipps://%61lice:p%40ss@host/ipp/print", "ipps://host/ipp/print"},
      {"lpd:user:secret@host/q", "host/q"},                    // no "//": only what follows the '@'
      {"user:secret@host", "host"},
      {"secret@host", "host"},                                  // no scheme at all
      {"socket://10.0.0.5:9100", "socket://10.0.0.5:9100"},
      {"file:///dev/null", "file:///dev/null"},
      {"usb://HP/LaserJet%201020?serial=00CNB", "usb://HP/LaserJet%201020?serial=00CNB"},
      {"ipp://host/q\r\nInjected", "ipp://host/q  Injected"},   // one line, whatever it held
      {"", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(shownDeviceUri(c.uri), c.shown) << c.uri;
}

TEST(PrinterSetting, WordsAndNames) {
  struct Case {
    const char *word;
    std::optional<PrinterSetting> setting;
    const char *name;
  } cases[] = {{"cups", PrinterSetting::kCups, "cups"},     {"CUPS", PrinterSetting::kCups, "cups"},
               {"profile", PrinterSetting::kProfile, "profile"}, {"Both", PrinterSetting::kBoth, "both"},
               {"auto", PrinterSetting::kAuto, "auto"},     {"", PrinterSetting::kAuto, "auto"},
               {"network", std::nullopt, ""},               {"cups ", std::nullopt, ""}};
  for (const Case &c : cases) {
    EXPECT_EQ(printerSettingNamed(c.word), c.setting) << c.word;
    if (c.setting) EXPECT_STREQ(printerSettingName(*c.setting), c.name);
  }
  EXPECT_TRUE(cupsAnswersDevices(PrinterSetting::kAuto, false));
  EXPECT_FALSE(cupsAnswersDevices(PrinterSetting::kAuto, true));
  EXPECT_FALSE(cupsAnswersDevices(PrinterSetting::kProfile, false));
  EXPECT_TRUE(cupsAnswersDevices(PrinterSetting::kCups, true));
  EXPECT_TRUE(cupsAnswersDevices(PrinterSetting::kBoth, true));
}

}  // namespace
}  // namespace zovrt
