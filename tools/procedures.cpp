// The six procedures of the product as the zov command runs them (the dialog sub-commands and the
// demo): each call's parameters put into the procedure's arguments and record buffers, the call,
// and its answer as one JSON object with the exit status it stands for.
#include "tools/procedures.h"

#include <cstdio>
#include <string_view>
#include <filesystem>

#include "faxentry/coversheet_open.h"
#include "purge/marker.h"
#include "runtime/common/field.h"
#include "runtime/common/text.h"
#include "tools/command.h"
#include "tools/native_text.h"
#include "tools/shown.h"
#include "zov/driver.h"
#include "zov/ui.h"
#include "zov/zov.h"

namespace zovtool {
namespace {

using zov::faxentry::CoverSheetUse;
using zovrt::Field;
using zovrt::memoNamed;

// Width of the part of CVR_Path that follows the folder: "\ZOV.TPS\!ZOV_CVRHDR".
constexpr size_t kCoverSheetNameWidth = 1 + std::string_view(zov::faxentry::kCoverSheetFile).size();

// A text variable that a C caller may end with a NUL (the current printer's, a memo's).
std::string variableText(const char *text, size_t width) {
  return zovrt::withoutTrailingBlanks(zovrt::textUpToNul(text, width));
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
std::string storeSentence() { return ERRCODE() != 0 ? fromNative(ERROR_TEXT()) : ""; }

// Why the cover sheet table of folder cannot be opened, or "" when it opens (it is closed again).
// Tells a negative current sheet handed back by Cancel from the same number as an open's error.
std::string openError(const std::string &folder) {
  if (CVR_Open != 0) return "";  // held open by another user: it opened
  const CoverSheetUse use(native(folder).c_str());  // the same open as the procedure's
  const int code = -use.error();
  if (code == 0) return "";
  return ERRCODE() == code ? fromNative(ERROR_TEXT()) : errorSentence(code);
}

// A Cancel or a closed window: the answer holds the result (and the current printer) only, never
// values the user typed or picked and then did not accept.
void onlyResult(Answer &a) {
  nlohmann::ordered_json result = a.json["result"];
  a.json = nlohmann::ordered_json::object();
  a.json["result"] = result;
}

// The lock count of every cover sheet in the folder's cover sheet file, by id; empty when the file
// cannot be read. Opens the table as the procedure does, counted in CVR_Open.
nlohmann::ordered_json lockCounts(const std::string &folder) {
  nlohmann::ordered_json counts = nlohmann::ordered_json::object();
  if (CVR_Open != 0) return counts;  // held open by another user, maybe under another folder
  const CoverSheetUse use(native(folder).c_str());
  if (use.error() != 0) return counts;
  Field id(ZOV__CSH, "CSH:SYSID"), count(ZOV__CSH, "CSH:LOCKCOUNT");
  FILE_SETf(&ZOV__CSH);
  for (FILE_NEXT(&ZOV__CSH); ERRCODE() == 0; FILE_NEXT(&ZOV__CSH)) counts[std::to_string(id.number())] = count.number();
  return counts;
}

Answer destination(unsigned char (*procedure)(unsigned char *, unsigned char *, const char *, unsigned char,
                                              unsigned char),
                   const DestinationCall &c) {
  unsigned char preview = static_cast<unsigned char>(c.preview);
  unsigned char options = static_cast<unsigned char>(c.options);
  unsigned char r = procedure(&preview, &options, native(c.name).c_str(), static_cast<unsigned char>(c.print),
                              static_cast<unsigned char>(c.mode));
  Answer a;
  a.json["result"] = r;
  a.json["preview"] = preview;
  a.json["options"] = options;
  a.status = r == 1 ? kExitOk : kExitCancel;
  if (a.status == kExitCancel) onlyResult(a);
  return a;
}

}  // namespace

nlohmann::ordered_json currentPrinter() {
  zov_printer p{};
  zov_printer_get(&p);
  return {{"device", fromNative(variableText(p.device, sizeof p.device))},
          {"copies", p.copies},
          {"to_file", p.to_file != 0},
          {"file", fromNative(variableText(p.file, sizeof p.file))}};
}

std::string checkFolderName(const std::string &folder) {
  std::string clipped = folder;
  while (!clipped.empty() && (clipped.back() == '/' || clipped.back() == '\\')) clipped.pop_back();
  if (native(clipped).size() + kCoverSheetNameWidth > sizeof CVR_Path)
    return "the folder name is longer than " + std::to_string(sizeof CVR_Path - kCoverSheetNameWidth) + " characters";
  return "";
}

std::string checkFolder(const std::string &folder) {
  if (folder.empty()) return "--folder DIR is required";
  std::error_code ec;
  if (!std::filesystem::is_directory(filePath(folder), ec)) return "the folder " + shownPath(folder) + " does not exist";
  return checkFolderName(folder);
}

Answer runDlg1(const DestinationCall &c) { return destination(&ZOV_DLG1, c); }
Answer runDlg2(const DestinationCall &c) { return destination(&ZOV_DLG2, c); }

void prepareFax(const FaxFormCall &c) {
  auto text = [](const zov_table &t, const char *field, const std::optional<std::string> &v) {
    if (v) Field(t, field).assign(native(*v));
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
    zovrt::assignstr(memo->text, memo->size, native(*c.faxcomment));
  }
}

nlohmann::ordered_json faxFields() {
  const zov_memo *memo = memoNamed(ZOV__FAX, "FAX:FaxComment");
  auto text = [](const char *field) { return fromNative(Field(ZOV__FAX, field).clipped()); };
  return {{"faxfrom", text("FAX:FAXFROM")},
          {"recname", text("FAX:RECNAME")},
          {"reccompany", text("FAX:RECCOMPANY")},
          {"recfax", text("FAX:RECFAX")},
          {"calltype", Field(ZOV__FAX, "FAX:CALLTYPE").number()},
          {"cvrsheet", Field(ZOV__FAX, "FAX:CVRSHEET").number()},
          {"faxsubject", text("FAX:FAXSUBJECT")},
          {"faxcomment", fromNative(variableText(memo->text, memo->size))},
          {"priority", Field(ZOV__FAX, "FAX:PRIORITY").number()}};
}

Answer runFaxForm(const FaxFormCall &c) {
  prepareFax(c);
  unsigned char r = ZOV_FAXFORM(native(c.folder).c_str(), native(c.application).c_str());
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
  int32_t r = ZOV_COVERSELE(native(c.folder).c_str(), native(c.application).c_str(), c.current ? &current : nullptr,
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
  const std::string path = native(system_file);
  if (path.size() > sizeof SYS_Path) {
    a.status = kExitError;
    a.error = "the system file name is longer than " + std::to_string(sizeof SYS_Path) + " characters";
    return a;
  }
  zovrt::assignstr(SYS_Path, sizeof SYS_Path, path);
  FILE_SHARE(&ZOV__SYS, ZOV_SHARE_READ_WRITE_DENY_NONE);
  if (ERRCODE() != 0 && ERRCODE() != ZOV_EALREADY) {
    a.status = kExitError;
    a.error = "the system file " + shownPath(system_file) + " cannot be opened: " + fromNative(ERROR_TEXT());
    return a;
  }
  ++SYS_Open;  // the caller's open, as CHECKPURGEALL expects it
  const bool has_record = FILE_RECORDS(&ZOV__SYS) > 0;
  unsigned char r = CHECKPURGEALL();
  a.json["result"] = r;
  // The purge marker of the first system record, which the call has read into the buffer.
  a.json["fu1"] = nullptr;
  if (has_record) a.json["fu1"] = Field(ZOV__SYS, zov::purge::kMarkerField).number();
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
