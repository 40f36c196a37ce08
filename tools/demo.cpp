// zov demo: the road of one report, in one process, over a sample folder and the user's printers
// (CUPS or the profile), or a sample profile in the sample folder when the user has none. The
// user's own profile is never written.
//
//   sample folder + profile -> CHECKPURGEALL (no window unless a Purge All is marked)
//     -> ZOV_DLG2 (fax, e-mail, HTML offered) -> fax chosen? -> ZOV_FAXFORM (sample cover sheets)
//     -> ZOV_COVERSELE (lock counting mode, the form's cover sheet current) -> the fax stored in
//     FOLDER/ZOV.TPS\!ZOV__FAX
//
// Each step prints a "# " line saying what runs and then its answer as one JSON line. Real
// windows when there is a display; --script FILE answers every window of the road instead.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "runtime/common/field.h"
#include "runtime/common/text.h"
#include "runtime/printer/devices.h"
#include "runtime/profile/profile.h"
#include "tools/command.h"
#include "tools/native_text.h"
#include "tools/options.h"
#include "tools/procedures.h"
#include "tools/sample.h"
#include "tools/session.h"
#include "zov/driver.h"
#include "zov/ui.h"
#include "zov/zov.h"

namespace zovtool {
namespace {

namespace fs = std::filesystem;
using zovrt::Field;

constexpr const char *kName = "demo";

// Answers every window of the road over the sample data: fax in the destination dialog, a
// recipient and the cover sheet "Quotation" in the fax form, then "Standard" in its place.
constexpr const char *kSampleScript =
    "# ZOV_DLG2: fax, and OK\n"
    "window P4$DLG2\n"
    "click ?FAXCHECK\n"
    "click ?OKBUTTON\n"
    "# ZOV_FAXFORM: the recipient, cover sheet 2 of the list (Quotation), high priority\n"
    "window P12$FAXFORM\n"
    "type ?FAX:RECNAME Ann Lee\n"
    "type ?FAX:RECCOMPANY Lee Imports\n"
    "type ?FAX:RECFAX 0171 555 0134\n"
    "pick ?COVERSHEETLIST 2\n"
    "type ?FAX:FAXSUBJECT Your quotation\n"
    "type ?FAX:FAXCOMMENT Prices hold until the end of the month.\n"
    "click ?SENDNOW\n"
    "click ?OKBUTTON\n"
    "# ZOV_COVERSELE: Standard (row 3) instead, moving one lock count to it\n"
    "window P7$CVRSELEWINDOW\n"
    "pick ?BROWSE 3\n"
    "click ?SELECT\n";

std::string defaultFolder() {
  if (const char *x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return std::string(x) + "/zov/demo";
  if (const char *h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/zov/demo";
  return "";
}

// The demo's fax table: ZOV__FAX inside the folder's data file, beside the cover sheets.
std::string faxTableName(const std::string &folder) { return coverSheetFile(folder) + "\\!ZOV__FAX"; }

void say(const std::string &line) {
  std::printf("# %s\n", line.c_str());
  std::fflush(stdout);
}

void show(const Answer &a) {
  std::printf("%s\n", a.json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  std::fflush(stdout);
}

void noDisplay() {
  std::fprintf(stderr, "zov demo: %s, so its windows cannot be shown.\n", noDisplayWhy());
  std::fprintf(stderr,
               "Run the same road without windows, each window answered by a script line:\n"
               "  zov demo --print-script > road.txt      # the sample answers, to read or change\n"
               "  zov demo --script road.txt\n"
               "The sample answers are:\n");
  std::fprintf(stderr, "%s", kSampleScript);
}

// Stores the fax record buffer as a new fax, with the next free id, in the table ZOV__FAX of the
// folder's data file ZOV.TPS (made when missing). Returns "" or an error; id gets the fax's id.
std::string storeFax(const std::string &folder, int32_t &id) {
  const std::string file = faxTableName(folder), in_library = native(file);
  if (in_library.size() > sizeof FAX_Path) return "the fax table name " + file + " is too long";
  if (FAX_Open != 0) return "the fax table is in use";
  zovrt::assignstr(FAX_Path, sizeof FAX_Path, in_library);
  FILE_SHARE(&ZOV__FAX, ZOV_SHARE_READ_WRITE_DENY_NONE);
  if (ERRCODE() == ZOV_ENOFILE || ERRCODE() == ZOV_ENOTABLE) {
    FILE_CREATE(&ZOV__FAX);
    if (ERRCODE() != 0) return "cannot create " + file + ": " + fromNative(ERROR_TEXT());
    FILE_SHARE(&ZOV__FAX, ZOV_SHARE_READ_WRITE_DENY_NONE);
  }
  if (ERRCODE() != 0 && ERRCODE() != ZOV_EALREADY) return "cannot open " + file + ": " + fromNative(ERROR_TEXT());
  ++FAX_Open;

  // The record buffer holds the fax: keep it aside while the scan for the highest id reads into it.
  std::string fax(reinterpret_cast<const char *>(ZOV__FAX.record), ZOV__FAX.record_size);
  Field sysid(ZOV__FAX, "FAX:SYSID");
  int32_t highest = 0;
  FILE_SETf(&ZOV__FAX);
  for (FILE_NEXT(&ZOV__FAX); ERRCODE() == 0; FILE_NEXT(&ZOV__FAX)) highest = std::max(highest, sysid.number());
  std::memcpy(ZOV__FAX.record, fax.data(), fax.size());
  id = highest + 1;
  sysid.setNumber(id);
  FILE_ADD(&ZOV__FAX);
  std::string error = ERRCODE() == 0 ? "" : "cannot store the fax in " + file + ": " + fromNative(ERROR_TEXT());
  if (--FAX_Open == 0) FILE_CLOSE(&ZOV__FAX);
  return error;
}

int run(const std::vector<std::string> &args) {
  std::string folder = defaultFolder();
  std::string application = "ORDERS";
  bool fresh = false, print_script = false;
  SessionOptions session_options;
  std::vector<Option> options = {
      textOption("folder", "DIR", "the sample folder (default: ~/.local/share/zov/demo)", folder),
      textOption("application", "TEXT", "the application whose cover sheets are offered (default ORDERS)", application,
                 20),
      flagOption("fresh", "write the sample data files anew (faxes stored by earlier runs go with them)", fresh),
      flagOption("print-script", "print the sample answers of the road as a script, and do nothing else", print_script),
  };
  addSessionOptions(options, session_options);
  const char *summary = "The road of one report: destination, fax form, cover sheet, the fax stored.";
  if (std::optional<int> status = parseOrExit(kName, summary, options, args)) return *status;
  if (print_script) {
    std::printf("%s", kSampleScript);
    return kExitOk;
  }
  if (!session_options.script && !haveDisplay()) {
    noDisplay();
    return kExitError;
  }
  if (folder.empty()) return fail(kName, "no HOME to put the sample folder in: name one with --folder DIR");
  if (std::string e = notNative(folder); !e.empty()) return fail(kName, "--folder " + e);
  if (std::string e = checkFolderName(folder); !e.empty()) return fail(kName, e);
  if (session_options.profile) {
    if (std::string e = missingProfile(*session_options.profile); !e.empty()) return fail(kName, e);
  }
  // The script is read and checked before anything is made.
  Session session;
  if (std::string e = session.answerer(session_options, true); !e.empty()) return fail(kName, e);

  // The sample folder and, when the user has none, the sample profile.
  std::vector<std::string> made;
  if (std::string e = makeSampleFolder(folder, fresh, made); !e.empty()) return fail(kName, e);
  say("sample folder " + folder + (made.empty() ? " (kept as it was)" : ""));
  for (const std::string &f : made) say("  wrote " + f);
  if (!session_options.profile) {
    // The user's printers as the dialogs see them (CUPS, or the profile's); a sample profile in
    // the sample folder when there are none.
    const zovrt::InstalledPrinters installed = zovrt::listInstalledPrinters();
    if (!installed.printers.empty()) {
      say("printers: the user's own, " + std::to_string(installed.printers.size()) + " from " +
          (installed.answered_by == "profile" ? "the profile " + fromNative(zovrt::profilePath()) : installed.answered_by == "cups"
                                                                                          ? std::string("CUPS")
                                                                                          : "the profile and CUPS") +
          (installed.default_device.empty() ? "" : ", " + fromNative(installed.default_device) + " the default"));
    } else {
#if defined(_WIN32)
      // Windows' printers are its own: the demo does not install sample ones there.
      say("printers: none, since Windows lists no printer (its \"Devices\" section is empty)");
#else
      const std::filesystem::path in_folder = filePath(folder) / "profile.ini";
      const std::u8string name = in_folder.u8string();
      const std::string profile(name.begin(), name.end());
      bool wrote = false;
      if (std::string e = writeSampleProfile(profile, wrote); !e.empty()) return fail(kName, e);
      say("printers: the sample profile " + profile +
          (wrote ? " (written: four printers, Office Laser the default)" : "") +
          ", since the user has no printers (no CUPS queue, no profile printer)");
      session_options.profile = profile;  // its default printer becomes the current one
#endif
    }
  }
  if (std::string e = session.printer(session_options); !e.empty()) return fail(kName, e);
  auto scriptFailed = [&] {
    if (session.scriptError().empty()) return false;
    fail(kName, session.scriptError());
    return true;
  };

  say("CHECKPURGEALL over " + systemFile(folder) + " (a window only while a Purge All is marked)");
  Answer purge = runPurgeCheck(systemFile(folder));
  if (!purge.error.empty()) return fail(kName, purge.error);
  show(purge);
  if (scriptFailed()) return kExitError;
  if (purge.json["result"] == 1) {
    say("a Purge All is in progress: no new fax now");
    return kExitOk;
  }

  say("ZOV_DLG2: the report's destination, with fax, e-mail and HTML offered");
  DestinationCall dest;
  dest.name = "Sales by region";
  dest.print = 1;
  dest.mode = 7;
  Answer destination = runDlg2(dest);
  destination.json["printer"] = currentPrinter();
  show(destination);
  if (scriptFailed()) return kExitError;
  if (destination.status != kExitOk) {
    say("cancelled: the report is not run");
    return kExitCancel;
  }
  const int options_chosen = destination.json["options"].get<int>();
  if ((options_chosen & 1) == 0) {
    say("no fax chosen: nothing to fax");
    return kExitOk;
  }

  say("ZOV_FAXFORM: the fax, with the cover sheets of " + application);
  CLEAR(ZOV__FAX.record, ZOV__FAX.type, 0);
  CLEAR(ZOV__REP.record, ZOV__REP.type, 0);
  FaxFormCall form;
  form.folder = folder;
  form.application = application;
  form.faxfrom = "Sales desk";
  form.recfax = "0171 555 0100";
  form.calltype = 2;
  form.dialsfx_long = "#4711";
  form.faxcomment = "";
  Answer fax = runFaxForm(form);
  show(fax);
  if (scriptFailed()) return kExitError;
  if (fax.status != kExitOk) {
    say("fax form cancelled: no fax");
    return kExitCancel;
  }

  const int32_t chosen = Field(ZOV__FAX, "FAX:CVRSHEET").number();
  say("ZOV_COVERSELE: replace the cover sheet " + std::to_string(chosen) + " (lock counting mode)");
  CoverSelectCall select;
  select.folder = folder;
  select.application = application;
  select.current = chosen;
  Answer cover = runCoverSelect(select);
  if (!cover.error.empty()) return fail(kName, cover.error);
  show(cover);
  if (scriptFailed()) return kExitError;
  const int32_t sheet = cover.json["result"].get<int32_t>();
  if (sheet >= 0) Field(ZOV__FAX, "FAX:CVRSHEET").setNumber(sheet);  // -1: Cancel keeps the form's

  int32_t id = 0;
  if (std::string e = storeFax(folder, id); !e.empty()) return fail(kName, e);
  say("fax " + std::to_string(id) + " stored in " + faxTableName(folder) + " with cover sheet " +
      std::to_string(Field(ZOV__FAX, "FAX:CVRSHEET").number()));
  return kExitOk;
}

const Command kDemo{kName, "the road of one report over sample data (the main job)", run};

}  // namespace
}  // namespace zovtool
