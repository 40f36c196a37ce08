// The installed printers of Windows, under Wine: "Devices" entries that the test writes itself
// (WriteProfileStringA, and the registry key that backs the section), seen by a host of zov.dll
// through zov_printer_get and ZOV_DLG1's printer list, answered through the automation interface.
// Each test is a process of its own, so the current printer is the one a host finds at load. The
// section is the Wine prefix's own: these tests hold the CTest lock wine_devices, and each leaves
// the section and [windows] device= as it found them. CUPS_SERVER points at no scheduler, so Wine
// copies no CUPS queues into the section (winspool.drv is loaded to let it try).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "zov/ui.h"
#include "zov/zov.h"

namespace {

constexpr const char *kDevicesKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Devices";

// A "Devices" section and [windows] device= as a test needs them, put back afterwards.
class WineDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_device_ = profile("windows", "device");
    for (const std::string &name : names()) saved_.emplace_back(name, profile("Devices", name.c_str()));
    clear();
    // Wine copies the CUPS queues into "Devices" when a process loads winspool.drv: with no
    // scheduler it must add none.
    winspool_ = LoadLibraryA("winspool.drv");
    ASSERT_NE(winspool_, nullptr);
  }
  void TearDown() override {
    zov_ui_drive(nullptr, nullptr);
    clear();
    for (const auto &[name, value] : saved_) WriteProfileStringA("Devices", name.c_str(), value.c_str());
    WriteProfileStringA("windows", "device", saved_device_.empty() ? nullptr : saved_device_.c_str());
    if (winspool_) FreeLibrary(winspool_);
  }

  static std::string profile(const char *section, const char *key) {
    std::vector<char> buf(1 << 16);
    DWORD n = GetProfileStringA(section, key, "", buf.data(), static_cast<DWORD>(buf.size()));
    return std::string(buf.data(), n);
  }
  // The key names of "Devices" as the profile function lists them.
  static std::vector<std::string> names() {
    const std::string list = profile("Devices", nullptr);
    std::vector<std::string> out;
    for (size_t at = 0, nul; (nul = list.find('\0', at)) != std::string::npos; at = nul + 1)
      if (nul > at) out.push_back(list.substr(at, nul - at));
    return out;
  }
  static void clear() {
    for (const std::string &name : names()) WriteProfileStringA("Devices", name.c_str(), nullptr);
  }
  static void add(const char *name, const char *value) { ASSERT_TRUE(WriteProfileStringA("Devices", name, value)); }
  // An entry written as Windows keeps it, in the registry key behind the section.
  static void addByRegistry(const char *name, const char *value) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kDevicesKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value), lstrlenA(value) + 1),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  static void setDefault(const char *value) { ASSERT_TRUE(WriteProfileStringA("windows", "device", value)); }

  struct Seen {
    int rows = -1, selected = -1;
    std::vector<std::string> row;
  };
  // ZOV_DLG1's printer list at its first wait; the window is then closed.
  static Seen dlg1List() {
    struct Look {
      Seen seen;
      bool done = false;
    } look;
    zov_ui_drive(
        [](zov_ui *ui, void *ctx) {
          Look &l = *static_cast<Look *>(ctx);
          if (l.done) return;  // closes the window
          l.done = true;
          l.seen.rows = zov_ui_int(ui, "?LIST1", "rows");
          l.seen.selected = zov_ui_int(ui, "?LIST1", "value");
          for (int r = 1; r <= l.seen.rows; ++r) {
            const char *t = zov_ui_str(ui, "?LIST1", ("row:" + std::to_string(r)).c_str());
            std::string row = t ? t : "<null>";
            row.erase(row.find_last_not_of(' ') + 1);
            l.seen.row.push_back(row);
          }
        },
        &look);
    unsigned char preview = 0, options = 0;
    ZOV_DLG1(&preview, &options, "Sales", 1, 0);
    zov_ui_drive(nullptr, nullptr);
    return look.seen;
  }
  static std::string currentDevice() {
    zov_printer p{};
    zov_printer_get(&p);
    return p.device;
  }

  HMODULE winspool_ = nullptr;
  std::string saved_device_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

// Entries of both forms, listed sorted with their ports, the fax subsystem left out, the default
// printer of [windows] device= the current one at load (and its row selected); a name with a
// byte above 0x7F ("Büro" in the ANSI code page) passes unchanged and sorts by its bytes.
TEST_F(WineDevices, ListedSortedSubsystemLeftOutDefaultCurrent) {
  add("Office Laser", "winspool,LPT1:");
  add("Fax Subsystem Driver", "winspool,FAX:");
  add("B\xFCro Jet", "winspool,NE01:");
  addByRegistry("Accounts Plotter", "winspool,LPT2:");
  add("SUBSYSTEM", "winspool,NUL:");
  setDefault("Office Laser,winspool,LPT1:");

  EXPECT_EQ(names().size(), 5u) << "Wine added entries of its own";
  EXPECT_EQ(currentDevice(), "Office Laser");
  const Seen s = dlg1List();
  EXPECT_EQ(s.row, (std::vector<std::string>{"Accounts Plotter,  LPT2:", "B\xFCro Jet,  NE01:", "Office Laser,  LPT1:"}));
  EXPECT_EQ(s.selected, 3);
}

// The list is read again at each dialog: a printer added and one removed since the last show,
// and a current printer set by the host, are what the next dialog shows.
TEST_F(WineDevices, TheNextDialogShowsChangesAndTheHostsPrinter) {
  add("Office Laser", "winspool,LPT1:");
  add("Accounts Plotter", "winspool,LPT2:");
  setDefault("Accounts Plotter,winspool,LPT2:");
  EXPECT_EQ(dlg1List().row, (std::vector<std::string>{"Accounts Plotter,  LPT2:", "Office Laser,  LPT1:"}));

  add("Accounts Plotter", nullptr);
  addByRegistry("Warehouse Labels", "winspool,COM1:");
  zov_printer p{};
  snprintf(p.device, sizeof p.device, "%s", "Warehouse Labels");
  p.copies = 2;
  zov_printer_set(&p);
  const Seen s = dlg1List();
  EXPECT_EQ(s.row, (std::vector<std::string>{"Office Laser,  LPT1:", "Warehouse Labels,  COM1:"}));
  EXPECT_EQ(s.selected, 2);
  EXPECT_EQ(currentDevice(), "Warehouse Labels");
}

// No installed printer and no default: an empty list and no current printer.
TEST_F(WineDevices, NoDevicesGiveAnEmptyListAndNoCurrentPrinter) {
  WriteProfileStringA("windows", "device", nullptr);
  EXPECT_EQ(names().size(), 0u) << "Wine added entries of its own";
  EXPECT_EQ(currentDevice(), "");
  EXPECT_EQ(dlg1List().rows, 0);
}

}  // namespace
