// Cover sheet table access. The cover sheet table is the table ZOV_CVRHDR inside the data file
// ZOV.TPS of a folder that the caller names; it is the only table this library opens by itself,
// and it opens it only through the opener of coversheet_open.h, counted in CVR_Open. Nothing here touches a window: the dialogs fill
// their lists from the rows and show a fault where their user sees it.
#include "faxentry/coversheet.h"

#include <cstring>

#include "runtime/common/field.h"
#include "runtime/zovrt.h"
#include "zov/driver.h"
#include "zov/zov.h"

namespace zov::faxentry {

using namespace zovrt;

namespace {

// The fields of the cover sheet record that cover sheet access reads, resolved once through the declaration.
struct CoverSheetFields {
  Field sysid{ZOV__CSH, "CSH:SYSID"};
  Field filetype{ZOV__CSH, "CSH:FILETYPE"};
  Field description{ZOV__CSH, "CSH:DESCRIPTION"};
  Field appname{ZOV__CSH, "CSH:APPNAME"};
  Field subjectfld{ZOV__CSH, "CSH:SUBJECTFLD"};
  Field commentfld{ZOV__CSH, "CSH:COMMENTFLD"};
};
const CoverSheetFields &csh() {
  static const CoverSheetFields fields;
  return fields;
}

// The first 19 characters of CSH:APPNAME take part in the application filter, not the 20th.
constexpr size_t kAppNameCompared = 19;

bool blank(const std::string &text) { return text.find_first_not_of(' ') == std::string::npos; }

bool blankText(const char *text, size_t width) { return fieldText(text, width).empty(); }

// True when the cover sheet in the record buffer is one that `application` (without trailing
// blanks) may use.
bool usableBy(const std::string &application) {
  if (blank(application)) return true;
  const char *appname = csh().appname.text();
  const size_t width = csh().appname.width();
  if (blankText(appname, width)) return true;
  // The first 19 characters equal APPLICATION, the shorter one counting as padded with blanks.
  if (application.size() > kAppNameCompared) return false;
  return std::memcmp(appname, application.data(), application.size()) == 0 &&
         blankText(appname + application.size(), kAppNameCompared - application.size());
}

// Positions the table at the first cover sheet (type "C", blank description).
void positionAtFirstCoverSheet() {
  CLEAR(ZOV__CSH.record, ZOV__CSH.type, 0);
  csh().filetype.assign("C");
  zov_key *byDescription = keyNamed(ZOV__CSH, "CSH:Description_Key");
  FILE_SETkk(byDescription, byDescription);
}

}  // namespace

bool fetchCoverSheet(int32_t id) {
  CLEAR(ZOV__CSH.record, ZOV__CSH.type, 0);
  csh().sysid.setNumber(id);
  FILE_GETfk(&ZOV__CSH, keyNamed(ZOV__CSH, "CSH:ID_Key"));
  return ERRCODE() == 0;
}

CoverSheetRows readCoverSheets(const char *application) {
  CoverSheetRows out;
  const std::string app = withoutTrailingBlanks(textUpToNul(application));
  positionAtFirstCoverSheet();
  if (ERRCODE() != 0) {
    out.fault = StoreFault::fromDriver();
    return out;
  }
  for (;;) {
    FILE_NEXT(&ZOV__CSH);
    if (ERRCODE() != 0) {
      // The end of the table ends the scan; any other answer is a read that failed.
      if (ERRCODE() != ZOV_ENOREC) out.fault = StoreFault::fromDriver();
      return out;
    }
    if (csh().filetype.text()[0] != 'C') return out;  // STRING(1): past the cover sheets
    if (!usableBy(app)) continue;
    out.rows.push_back(CoverSheetRow{std::string(csh().description.text(), csh().description.width()),
                                     csh().sysid.number(), static_cast<int16_t>(csh().subjectfld.number()),
                                     static_cast<int16_t>(csh().commentfld.number())});
  }
}

CoverSheetRows readCoverSheets(const char *folder, const char *application) {
  CoverSheetRows out;
  const CoverSheetUse sheets(folder, &out.fault);
  if (sheets.error() != 0) return out;
  return readCoverSheets(application);  // the table is released once the rows are taken
}

}  // namespace zov::faxentry
