// The dialog sub-commands of zov: dlg1, dlg2, faxform, coversele, purge-check, purge-warning.
// Each reads its options into the procedure's parameters, calls the procedure and prints the
// answer as one JSON object: exit 0 for OK or a choice, 1 for Cancel or a closed window, 2 for an
// error (one line on stderr, no JSON).
#include "tools/dialogs.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "faxentry/record.h"
#include "tools/command.h"
#include "tools/options.h"
#include "tools/session.h"
#include "tools/shown.h"
#include "zov/driver.h"
#include "zov/ui.h"
#include "zov/zov.h"

namespace zovtool {
namespace {

using zov::faxentry::Field;
using zov::faxentry::memoNamed;

// Width of the part of CVR_Path that follows the folder: "\ZOV.TPS\!ZOV_CVRHDR".
constexpr size_t kCoverSheetNameWidth = 20;
constexpr size_t kFaxCommentWidth = 1000;

// A text of at most width bytes, ending at its first NUL, without trailing blanks.
std::string clipText(const char *text, size_t width) {
  size_t n = 0;
  while (n < width && text[n] != '\0') ++n;
  while (n > 0 && text[n - 1] == ' ') --n;
  return std::string(text, n);
}

// The table driver's sentence for an error code, from its one list of codes.
std::string errorSentence(int code) {
  switch (code) {
#define ZOV_ERROR_SENTENCE(name, value, text) \
  case value:                                 \
    return text;
    ZOV_ERROR_CODES(ZOV_ERROR_SENTENCE)
#undef ZOV_ERROR_SENTENCE
  }
  return "The table driver reported error " + std::to_string(code) + ".";
}

// What the cover sheet file said during a fax entry dialog, as the dialog leaves it in ERRCODE and
// ERROR_TEXT: "" when it answered every read.
std::string storeSentence() { return ERRCODE() != 0 ? ERROR_TEXT() : ""; }

// Why the cover sheet table of folder cannot be opened, or "" when it opens (it is closed again).
// Tells a negative current sheet handed back by Cancel from the same number as an open's error.
std::string openError(const std::string &folder) {
  if (CVR_Open != 0) return "";  // held open by another user: it opened
  std::string name = folder + (folder.empty() || folder.back() != '/' ? "/" : "") + "ZOV.TPS\\!ZOV_CVRHDR";
  if (name.size() > sizeof CVR_Path) return "";
  std::memset(CVR_Path, ' ', sizeof CVR_Path);
  std::memcpy(CVR_Path, name.data(), name.size());
  FILE_SHARE(&ZOV__CSH, ZOV_SHARE_READ_WRITE_DENY_NONE);
  const int code = ERRCODE();
  if (code == 0) FILE_CLOSE(&ZOV__CSH);
  return code == 0 || code == ZOV_EALREADY ? "" : ERROR_TEXT();
}

// A Cancel or a closed window: the answer holds the result (and the current printer) only, never
// values the user typed or picked and then did not accept.
void onlyResult(Answer &a) {
  nlohmann::ordered_json result = a.json["result"];
  a.json = nlohmann::ordered_json::object();
  a.json["result"] = result;
}

// The lock count of every cover sheet in the folder's cover sheet file, by id; empty when the file
// cannot be read. Opens the table itself, counted in CVR_Open as every user of it is.
nlohmann::ordered_json lockCounts(const std::string &folder) {
  nlohmann::ordered_json counts = nlohmann::ordered_json::object();
  if (CVR_Open != 0) return counts;  // held open by another user, maybe under another folder
  std::string name = folder + (folder.empty() || folder.back() != '/' ? "/" : "") + "ZOV.TPS\\!ZOV_CVRHDR";
  if (name.size() > sizeof CVR_Path) return counts;
  std::memset(CVR_Path, ' ', sizeof CVR_Path);
  std::memcpy(CVR_Path, name.data(), name.size());
  FILE_SHARE(&ZOV__CSH, ZOV_SHARE_READ_WRITE_DENY_NONE);
  if (ERRCODE() != 0 && ERRCODE() != ZOV_EALREADY) return counts;
  ++CVR_Open;
  Field id(ZOV__CSH, "CSH:SYSID"), count(ZOV__CSH, "CSH:LOCKCOUNT");
  FILE_SETf(&ZOV__CSH);
  for (FILE_NEXT(&ZOV__CSH); ERRCODE() == 0; FILE_NEXT(&ZOV__CSH)) counts[std::to_string(id.number())] = count.number();
  if (--CVR_Open == 0) FILE_CLOSE(&ZOV__CSH);
  return counts;
}

// Finishes an answer after the call: a script that failed turns it into an error.
Answer finish(Answer a, const Session &session) {
  if (std::string e = session.scriptError(); !e.empty()) {
    a.error = e;
    a.status = kExitError;
  } else if (std::string e = session.unseenError(); !e.empty()) {
    a.error = e;
    a.status = kExitError;
  }
  a.json["printer"] = currentPrinter();
  return a;
}

Answer destination(unsigned char (*procedure)(unsigned char *, unsigned char *, const char *, unsigned char,
                                              unsigned char),
                   const DestinationCall &c) {
  unsigned char preview = static_cast<unsigned char>(c.preview);
  unsigned char options = static_cast<unsigned char>(c.options);
  unsigned char r = procedure(&preview, &options, c.name.c_str(), static_cast<unsigned char>(c.print),
                              static_cast<unsigned char>(c.mode));
  Answer a;
  a.json["result"] = r;
  a.json["preview"] = preview;
  a.json["options"] = options;
  a.status = r == 1 ? kExitOk : kExitCancel;
  if (a.status == kExitCancel) onlyResult(a);
  return a;
}

// ---- the sub-commands ----

// Runs one sub-command: parse, set up the session, call, print.
int command(const std::string &name, const char *summary, std::vector<Option> options, SessionOptions &session_options,
            bool needs_window, const std::vector<std::string> &args, const std::function<Answer()> &call,
            const std::function<std::string()> &check = {}) {
  addSessionOptions(options, session_options);
  if (std::optional<int> status = parseOrExit(name, summary, options, args)) return *status;
  if (check) {
    if (std::string e = check(); !e.empty()) return fail(name, e);
  }
  Session session;
  if (std::string e = session.begin(session_options, needs_window); !e.empty()) return fail(name, e);
  return printAnswer(name, finish(call(), session));
}

// FOLDER and APPLICATION, the first two parameters of both fax entry dialogs.
void addFolderOptions(std::vector<Option> &o, std::string &folder, std::string &application) {
  o.push_back(textOption("folder", "DIR", "folder of the cover sheet file ZOV.TPS (required)", folder));
  o.push_back(textOption("application", "TEXT", "the calling application; lists its cover sheets", application));
}

std::vector<Option> destinationOptions(DestinationCall &c, const char *options_help, const char *mode_help) {
  return {
      numberOption("preview", "RPTPREVIEW before the call (written on OK: 1 Preview, 0 Print)", 0, 255, c.preview),
      numberOption("options", options_help, 0, 255, c.options),
      textOption("name", "TEXT", "the report's name, shown in the title", c.name),
      numberOption("print", "RPTPRINT: 0 preselects Preview, any other value Print", 0, 255, c.print),
      numberOption("mode", mode_help, 0, 255, c.mode),
  };
}

const Command kDlg1{"dlg1", "report destination dialog with the processing toggle (ZOV_DLG1)",
                    [](const std::vector<std::string> &args) {
                      DestinationCall c;
                      SessionOptions s;
                      auto o = destinationOptions(c,
                                                  "RPTOPTIONS before the call (written on OK: 0 off, 1 on, 9 on "
                                                  "and also print)",
                                                  "DLGMODE: 8 added hides the printer list; the rest 1 offers no "
                                                  "processing, 2 processing without the e-mail picture, any other "
                                                  "the full processing toggle");
                      return command("dlg1", "Runs ZOV_DLG1 and prints its answer as JSON.", o, s, true, args,
                                     [&] { return runDlg1(c); });
                    }};

const Command kDlg2{"dlg2", "report destination dialog with fax, e-mail and HTML options (ZOV_DLG2)",
                    [](const std::vector<std::string> &args) {
                      DestinationCall c;
                      SessionOptions s;
                      auto o = destinationOptions(c, "RPTOPTIONS in and out: 1 fax, 2 e-mail, 4 HTML, +8 also print",
                                                  "DLGMODE: 8 added hides the printer list; the rest is the sum of "
                                                  "the channels offered: 1 fax, 2 e-mail, 4 HTML");
                      return command("dlg2", "Runs ZOV_DLG2 and prints its answer as JSON.", o, s, true, args,
                                     [&] { return runDlg2(c); });
                    }};

const Command kFaxForm{
    "faxform", "the fax form over one fax (ZOV_FAXFORM)", [](const std::vector<std::string> &args) {
      FaxFormCall c;
      SessionOptions s;
      std::vector<Option> o;
      addFolderOptions(o, c.folder, c.application);
      o.insert(
          o.end(),
          {
              textOption("faxfrom", "TEXT", "FAX:FAXFROM, the sender", c.faxfrom, 30),
              textOption("recname", "TEXT", "FAX:RECNAME, the recipient", c.recname, 30),
              textOption("reccompany", "TEXT", "FAX:RECCOMPANY, the recipient's business", c.reccompany, 30),
              textOption("recfax", "TEXT", "FAX:RECFAX, the fax number", c.recfax, 30),
              numberOption("calltype", "FAX:CALLTYPE: 1 local, 2-4 long distance, 5-7 international", INT16_MIN,
                           INT16_MAX, c.calltype),
              numberOption("cvrsheet", "FAX:CVRSHEET, id of the current cover sheet (0 none)", INT32_MIN, INT32_MAX,
                           c.cvrsheet),
              textOption("faxsubject", "TEXT", "FAX:FAXSUBJECT, the note", c.faxsubject, 30),
              textOption("faxcomment", "TEXT", "FAX:FaxComment, the comments", c.faxcomment, kFaxCommentWidth),
              numberOption("priority", "FAX:PRIORITY before the call", INT16_MIN, INT16_MAX, c.priority),
              textOption("dialsfx-local", "TEXT", "REP:DIALSFX_LOCAL, dial suffix of call type 1", c.dialsfx_local, 10),
              textOption("dialsfx-long", "TEXT", "REP:DIALSFX_LONG, dial suffix of call types 2-4", c.dialsfx_long, 10),
              textOption("dialsfx-intl", "TEXT", "REP:DIALSFX_INTL, dial suffix of call types 5-7", c.dialsfx_intl, 10),
          });
      return command(
          "faxform", "Runs ZOV_FAXFORM over the fax given by the options and prints the fax as JSON.", o, s, true, args,
          [&] { return runFaxForm(c); }, [&] { return checkFolder(c.folder); });
    }};

const Command kCoverSelect{
    "coversele", "the cover sheet selection (ZOV_COVERSELE)", [](const std::vector<std::string> &args) {
      CoverSelectCall c;
      SessionOptions s;
      std::vector<Option> o;
      addFolderOptions(o, c.folder, c.application);
      o.insert(o.end(),
               {
                   numberOption("current", "CURRENTSHEET, the cover sheet assigned now (given: lock counting mode)",
                                INT32_MIN, INT32_MAX, c.current),
                   numberOption("pickonly", "PICKONLY (given: no lock counting; nonzero: row 1 selected at open)", 0,
                                255, c.pickonly),
               });
      return command(
          "coversele", "Runs ZOV_COVERSELE and prints its answer and the lock counts as JSON.", o, s, true, args,
          [&] { return runCoverSelect(c); }, [&] { return checkFolder(c.folder); });
    }};

const Command kPurgeCheck{
    "purge-check", "the purge-in-progress message (CHECKPURGEALL)", [](const std::vector<std::string> &args) {
      std::string system;
      SessionOptions s;
      std::vector<Option> o = {
          textOption("system", "FILE", "the system data file holding ZOV__SYS (required)", system, sizeof SYS_Path),
      };
      // No window unless the marker is set: runs without a display too.
      return command(
          "purge-check", "Runs CHECKPURGEALL over the system data file and prints its answer.", o, s, false, args,
          [&] { return runPurgeCheck(system); },
          [&]() -> std::string {
            if (system.empty()) return "--system FILE is required";
            std::error_code ec;
            if (!std::filesystem::is_regular_file(system, ec))
              return "the system file " + shownPath(system) + " does not exist";
            return "";
          });
    }};

const Command kPurgeWarning{"purge-warning", "the Purge All warning, Yes or No (PURGEALLWARNING)",
                            [](const std::vector<std::string> &args) {
                              SessionOptions s;
                              return command("purge-warning", "Runs PURGEALLWARNING and prints its answer.", {}, s,
                                             true, args, [] { return runPurgeWarning(); });
                            }};

}  // namespace

nlohmann::ordered_json currentPrinter() {
  zov_printer p{};
  zov_printer_get(&p);
  return {{"device", clipText(p.device, sizeof p.device)},
          {"copies", p.copies},
          {"to_file", p.to_file != 0},
          {"file", clipText(p.file, sizeof p.file)}};
}

std::string checkFolderName(const std::string &folder) {
  std::string clipped = folder;
  while (!clipped.empty() && (clipped.back() == '/' || clipped.back() == '\\')) clipped.pop_back();
  if (clipped.size() + kCoverSheetNameWidth > sizeof CVR_Path)
    return "the folder name is longer than " + std::to_string(sizeof CVR_Path - kCoverSheetNameWidth) + " characters";
  return "";
}

std::string checkFolder(const std::string &folder) {
  if (folder.empty()) return "--folder DIR is required";
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return "the folder " + shownPath(folder) + " does not exist";
  return checkFolderName(folder);
}

int printAnswer(const std::string &name, const Answer &a) {
  if (!a.error.empty()) return fail(name, a.error);
  if (!a.note.empty()) note(name, a.note);
  std::string out = a.json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::printf("%s\n", out.c_str());
  std::fflush(stdout);
  return a.status;
}

Answer runDlg1(const DestinationCall &c) { return destination(&ZOV_DLG1, c); }
Answer runDlg2(const DestinationCall &c) { return destination(&ZOV_DLG2, c); }

void prepareFax(const FaxFormCall &c) {
  auto text = [](const zov_table &t, const char *field, const std::optional<std::string> &v) {
    if (v) Field(t, field).assign(*v);
  };
  auto number = [](const zov_table &t, const char *field, const std::optional<int64_t> &v) {
    if (v) Field(t, field).setNumber(static_cast<int32_t>(*v));
  };
  text(ZOV__FAX, "FAX:FAXFROM", c.faxfrom);
  text(ZOV__FAX, "FAX:RECNAME", c.recname);
  text(ZOV__FAX, "FAX:RECCOMPANY", c.reccompany);
  text(ZOV__FAX, "FAX:RECFAX", c.recfax);
  text(ZOV__FAX, "FAX:FAXSUBJECT", c.faxsubject);
  number(ZOV__FAX, "FAX:CALLTYPE", c.calltype);
  number(ZOV__FAX, "FAX:CVRSHEET", c.cvrsheet);
  number(ZOV__FAX, "FAX:PRIORITY", c.priority);
  text(ZOV__REP, "REP:DIALSFX_LOCAL", c.dialsfx_local);
  text(ZOV__REP, "REP:DIALSFX_LONG", c.dialsfx_long);
  text(ZOV__REP, "REP:DIALSFX_INTL", c.dialsfx_intl);
  if (c.faxcomment) {
    zov_memo *memo = memoNamed(ZOV__FAX, "FAX:FaxComment");
    std::memset(memo->text, ' ', memo->size);
    std::memcpy(memo->text, c.faxcomment->data(), std::min<size_t>(c.faxcomment->size(), memo->size));
  }
}

nlohmann::ordered_json faxFields() {
  const zov_memo *memo = memoNamed(ZOV__FAX, "FAX:FaxComment");
  return {{"faxfrom", Field(ZOV__FAX, "FAX:FAXFROM").clipped()},
          {"recname", Field(ZOV__FAX, "FAX:RECNAME").clipped()},
          {"reccompany", Field(ZOV__FAX, "FAX:RECCOMPANY").clipped()},
          {"recfax", Field(ZOV__FAX, "FAX:RECFAX").clipped()},
          {"calltype", Field(ZOV__FAX, "FAX:CALLTYPE").number()},
          {"cvrsheet", Field(ZOV__FAX, "FAX:CVRSHEET").number()},
          {"faxsubject", Field(ZOV__FAX, "FAX:FAXSUBJECT").clipped()},
          {"faxcomment", clipText(memo->text, memo->size)},
          {"priority", Field(ZOV__FAX, "FAX:PRIORITY").number()}};
}

Answer runFaxForm(const FaxFormCall &c) {
  prepareFax(c);
  unsigned char r = ZOV_FAXFORM(c.folder.c_str(), c.application.c_str());
  const std::string said = storeSentence();
  Answer a;
  if (!said.empty()) a.note = "the cover sheet file in " + shownPath(c.folder) + " could not be read: " + said;
  a.json["result"] = r;
  a.json.update(faxFields());
  a.status = r == 1 ? kExitOk : kExitCancel;
  if (a.status == kExitCancel) onlyResult(a);
  return a;
}

Answer runCoverSelect(const CoverSelectCall &c) {
  int32_t current = c.current ? static_cast<int32_t>(*c.current) : 0;
  unsigned char pickonly = c.pickonly ? static_cast<unsigned char>(*c.pickonly) : 0;
  int32_t r = ZOV_COVERSELE(c.folder.c_str(), c.application.c_str(), c.current ? &current : nullptr,
                            c.pickonly ? &pickonly : nullptr);
  const int code = ERRCODE();
  const std::string said = storeSentence();
  Answer a;
  // In lock counting mode Cancel answers the current sheet (-1 when that is 0), which may itself
  // be negative; any other negative result is the table driver's error code of the open, negated.
  const bool counting = c.current && !c.pickonly;
  const bool cancel = counting && (current != 0 ? r == current : r == -1);
  std::string why;
  if (r < 0 && !cancel) {
    why = code == -r ? said : errorSentence(-r);
  } else if (cancel && r < -1) {
    why = openError(c.folder);  // the same number as an open's error: did the file open?
  }
  if (!why.empty()) {
    a.status = kExitError;
    a.error = "the cover sheet file in " + shownPath(c.folder) + " cannot be opened: " + why;
    return a;
  }
  if (!said.empty()) a.note = "the cover sheet file in " + shownPath(c.folder) + " could not be read: " + said;
  a.json["result"] = r;
  a.json["lockcounts"] = lockCounts(c.folder);
  a.status = cancel ? kExitCancel : kExitOk;
  return a;
}

Answer runPurgeCheck(const std::string &system_file) {
  Answer a;
  if (SYS_Open != 0) {
    a.status = kExitError;
    a.error = "the system table is already open in this process";
    return a;
  }
  if (system_file.size() > sizeof SYS_Path) {
    a.status = kExitError;
    a.error = "the system file name is longer than " + std::to_string(sizeof SYS_Path) + " characters";
    return a;
  }
  std::memset(SYS_Path, ' ', sizeof SYS_Path);
  std::memcpy(SYS_Path, system_file.data(), system_file.size());
  FILE_SHARE(&ZOV__SYS, ZOV_SHARE_READ_WRITE_DENY_NONE);
  if (ERRCODE() != 0 && ERRCODE() != ZOV_EALREADY) {
    a.status = kExitError;
    a.error = "the system file " + shownPath(system_file) + " cannot be opened: " + ERROR_TEXT();
    return a;
  }
  ++SYS_Open;  // the caller's open, as CHECKPURGEALL expects it
  const bool has_record = FILE_RECORDS(&ZOV__SYS) > 0;
  unsigned char r = CHECKPURGEALL();
  a.json["result"] = r;
  // The purge marker of the first system record, which the call has read into the buffer.
  a.json["fu1"] = nullptr;
  if (has_record) a.json["fu1"] = Field(ZOV__SYS, "SYS:FU1").number();
  if (--SYS_Open == 0) FILE_CLOSE(&ZOV__SYS);
  a.status = kExitOk;  // the message has no Cancel: the answer is in result
  return a;
}

Answer runPurgeWarning() {
  unsigned char r = PURGEALLWARNING();
  Answer a;
  a.json["result"] = r;
  a.json["cursor"] = zov_cursor();
  a.status = r == 1 ? kExitOk : kExitCancel;
  return a;
}

}  // namespace zovtool
