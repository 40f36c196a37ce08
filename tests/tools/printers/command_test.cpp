// `zov printers` over a private CUPS scheduler, run as a subprocess: the JSON of the printer list
// as the dialogs see it, one source at a time, a stuck scheduler, and the option errors.
#include <string>
#include <vector>

#include "tests/printers/fixture.h"
#include "tests/tools/run.h"

namespace cupstest {
namespace {

using zovtest::runZov;

class PrintersCommand : public CupsTest {
 protected:
  std::map<std::string, std::string> env(const std::string &profile = "") const {
    std::map<std::string, std::string> e;
    for (const std::string &kv : cups_->environment()) e[kv.substr(0, kv.find('='))] = kv.substr(kv.find('=') + 1);
    if (!profile.empty()) e["ZOV_PROFILE"] = profile;
    return e;
  }
  std::string profileFile(const std::string &text) {
    const fs::path p = dir_ / ("command-" + std::to_string(files_++) + ".ini");
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  static std::vector<std::string> names(const nlohmann::json &j) {
    std::vector<std::string> out;
    for (const auto &p : j["printers"]) out.push_back(p["name"].get<std::string>() + "/" + p["source"].get<std::string>());
    return out;
  }
};

TEST_F(PrintersCommand, ListsTheCupsQueuesAsTheDialogsDo) {
  startCups({{"Office", "Room 3"}, {"Accounts", "Floor 2"}, {"Plotter", ""}, {"Fax_Subsystem", "Basement"}}, "Office");
  zovtest::Result r = runZov({"printers"}, dir_, "", env());
  ASSERT_EQ(r.status, 0) << r.err;
  nlohmann::json j = r.json();
  EXPECT_EQ(j["setting"], "auto");
  EXPECT_EQ(j["source"], "cups");
  EXPECT_EQ(j["cups"], "answered");
  EXPECT_EQ(j["default"], "Office");
  ASSERT_EQ(j["printers"].size(), 3u);  // Fax_Subsystem is left out, as the dialogs leave it out
  EXPECT_EQ(j["printers"][0], nlohmann::json::parse(R"({"name":"Accounts","port":"Floor 2","driver":"cups",
                                                       "source":"cups","default":false})"));
  EXPECT_EQ(j["printers"][1], nlohmann::json::parse(R"({"name":"Office","port":"Room 3","driver":"cups",
                                                       "source":"cups","default":true})"));
  EXPECT_EQ(j["printers"][2]["port"], "file:///dev/null");
}

TEST_F(PrintersCommand, OneSourceAtATime) {
  startCups({{"Office", "Room 3"}, {"Accounts", "Floor 2"}}, "Office");
  const std::string devices = "[Devices]\nOffice Laser=DRV,LPT1:\noffice=DRV,LPT9:\n[windows]\ndevice=Office Laser,DRV,LPT1:\n";
  struct Case {
    std::string profile;
    std::vector<std::string> args;
    std::string source, cups, default_device;
    std::vector<std::string> printers;
  } cases[] = {
      {devices, {}, "profile", "not asked", "Office Laser", {"Office Laser/profile", "office/profile"}},
      {devices, {"--source", "cups"}, "cups", "answered", "Office", {"Accounts/cups", "Office/cups"}},
      {"[zov]\nprinters=cups\n" + devices, {"--source", "profile"}, "profile", "not asked", "Office Laser",
       {"Office Laser/profile", "office/profile"}},
      {"[zov]\nprinters=both\n" + devices, {}, "both", "answered", "Office Laser",
       {"Accounts/cups", "Office Laser/profile", "office/profile"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.profile + (c.args.empty() ? "" : " " + c.args[1]));
    std::vector<std::string> args = {"printers"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    zovtest::Result r = runZov(args, dir_, "", env(profileFile(c.profile)));
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json j = r.json();
    EXPECT_EQ(j["source"], c.source);
    EXPECT_EQ(j["cups"], c.cups);
    EXPECT_EQ(j["default"], c.default_device);
    EXPECT_EQ(names(j), c.printers);
  }
}

// An unknown [zov] printers= word is taken as auto and named in one line on stderr, once however
// often the command reads the profile; a word the reader knows says nothing.
TEST_F(PrintersCommand, AnUnknownSettingIsAWarningOnce) {
  startCups({{"Office", "Room 3"}}, "Office");
  const std::string devices = "[Devices]\nOffice Laser=DRV,LPT1:\n";
  const std::string profile = profileFile("[zov]\nprinters=garbage\x1b[1m\n" + devices);
  zovtest::Result r = runZov({"printers"}, dir_, "", env(profile));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.json()["setting"], "auto");
  EXPECT_EQ(names(r.json()), std::vector<std::string>{"Office Laser/profile"});
  ASSERT_EQ(r.errLines().size(), 1u) << r.err;
  EXPECT_EQ(r.errLines()[0], "zov: the profile " + profile +
                                 " sets [zov] printers=garbage\\x1B[1m, which is not auto, profile, cups or both; auto "
                                 "is used");
  for (const char *word : {"auto", "Profile", "CUPS", "both"}) {
    SCOPED_TRACE(word);
    r = runZov({"printers"}, dir_, "", env(profileFile(std::string("[zov]\nprinters=") + word + "\n" + devices)));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(PrintersCommand, AStuckSchedulerGivesAnEmptyListAndExitsZero) {
  startCups({{"Office", "Room 3"}}, "Office");
  cups_->freeze();
  zovtest::Result r = runZov({"printers"}, dir_, "", env(), 20);
  cups_->resume();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.json()["cups"], "no answer");
  EXPECT_EQ(r.json()["printers"].size(), 0u);
}

TEST_F(PrintersCommand, ABadSourceIsAnError) {
  startCups({});
  zovtest::Result r = runZov({"printers", "--source", "network"}, dir_, "", env());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--source must be cups or profile"), std::string::npos) << r.err;
  r = runZov({"printers", "--profile", (dir_ / "missing.ini").string()}, dir_, "", env());
  EXPECT_EQ(r.status, 2);
}

// A device URI's user name and password reach no list row, no description, no JSON and no
// error text. The scheduler holds the password (its printers.conf has it).
TEST_F(PrintersCommand, APasswordInADeviceUriIsShownNowhere) {
  startCups({{"Vault", "", "ipp://alice:s3cret@printhost:631/printers/q"}, {"Office", "Room 3"}}, "Vault");
  ASSERT_NE(readAll(cups_->dir() / "printers.conf").find("s3cret"), std::string::npos);
  auto leaks = [](const std::string &text) {
    return text.find("s3cret") != std::string::npos || text.find("alice") != std::string::npos;
  };

  ListSeen dlg1, dialog;
  std::string desc_after_pick;
  Driver d;
  d.waits.push_back([&](zov_ui *ui) {
    dlg1 = seeList(ui, "?LIST1");
    zov_ui_act(ui, "pick", "?LIST1", "2");
  });
  d.waits.push_back([&](zov_ui *ui) {
    desc_after_pick = seeList(ui, "?LIST1").desc;
    zov_ui_act(ui, "click", "?SELECTPRINTER", nullptr);
  });
  d.waits.push_back([&](zov_ui *ui) {
    dialog = seeList(ui, "?PRINTERLIST");
    zov_ui_act(ui, "key", nullptr, "Escape");
  });
  zov_ui_drive(&Driver::drive, &d);
  unsigned char preview = 0, options = 0;
  ZOV_DLG1(&preview, &options, "Sales", 0, 0);
  zov_ui_drive(nullptr, nullptr);
  ASSERT_EQ(dlg1.rows, 2);
  EXPECT_EQ(dlg1.row[1], "Vault,  ipp://printhost:631/printers/q");
  EXPECT_EQ(dialog.rows, 2);
  for (const std::string &row : dlg1.row) EXPECT_FALSE(leaks(row)) << row;
  for (const std::string &row : dialog.row) EXPECT_FALSE(leaks(row)) << row;
  EXPECT_FALSE(leaks(dlg1.desc + desc_after_pick)) << desc_after_pick;
  EXPECT_FALSE(leaks(ERROR_TEXT()));

  char value[512];
  zovrt::GetProfileStringA("Devices", "Vault", "", value, sizeof value);
  EXPECT_STREQ(value, "cups,ipp://printhost:631/printers/q");
  zovrt::GetProfileStringA("windows", "device", "", value, sizeof value);
  EXPECT_STREQ(value, "Vault,cups,ipp://printhost:631/printers/q");

  zovtest::Result r = runZov({"printers"}, dir_, "", env());
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(leaks(r.out + r.err)) << r.out << r.err;
  EXPECT_EQ(r.json()["printers"][1]["port"], "ipp://printhost:631/printers/q");
}

// A profile printer's port is a device URI too: its user name and password are shown nowhere,
// whether the profile alone answers or CUPS answers beside it.
TEST_F(PrintersCommand, APasswordInAProfilePrintersPortIsShownNowhere) {
  startCups({{"Office", "Room 3"}}, "Office");
  const std::string devices = "[Devices]\nLaser=DRV,smb://bob:s3cret@host/q\nJet=DRV,LPT1:,ipp://bob:s3cret@h/q\n";
  for (const std::string setting : {"profile", "both"}) {
    SCOPED_TRACE(setting);
    const std::string profile = profileFile("[zov]\nprinters=" + setting + "\n" + devices);
    zovtest::Result r = runZov({"printers"}, dir_, "", env(profile));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ((r.out + r.err).find("s3cret"), std::string::npos) << r.out << r.err;
    EXPECT_EQ((r.out + r.err).find("bob"), std::string::npos) << r.out << r.err;
    std::map<std::string, std::string> ports;
    const nlohmann::json j = r.json();
    for (const auto &p : j["printers"]) ports[p["name"].get<std::string>()] = p["port"].get<std::string>();
    EXPECT_EQ(ports["Laser"], "smb://host/q");
    EXPECT_EQ(ports["Jet"], "LPT1:,ipp://h/q");
    writeProfile("[zov]\nprinters=" + setting + "\n" + devices);
    char value[512];
    zovrt::GetProfileStringA("Devices", "Laser", "", value, sizeof value);
    EXPECT_STREQ(value, "DRV,smb://host/q");
  }
}

// zov demo over the user's CUPS printers: it says so, writes no profile anywhere, and the road's
// printer is the user's default queue.
TEST_F(PrintersCommand, TheDemoUsesTheUsersCupsPrinters) {
  startCups({{"Office", "Room 3"}, {"Accounts", "Floor 2"}}, "Office");
  zovtest::Result script = runZov({"demo", "--print-script"}, dir_, "", env());
  ASSERT_EQ(script.status, 0) << script.err;
  const fs::path folder = dir_ / "demo";
  zovtest::Result r = runZov({"demo", "--folder", folder.string(), "--script", "-"}, dir_, script.out, env());
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_NE(r.out.find("# printers: the user's own, 2 from CUPS, Office the default\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"("device":"Office")"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(folder / "profile.ini"));
  EXPECT_FALSE(fs::exists(cups_->home() / ".config/zov/profile.ini"));
}

}  // namespace
}  // namespace cupstest
