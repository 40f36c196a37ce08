// Cover sheet table access and the two cover sheet lists. The cover sheet table is the table
// ZOV_CVRHDR inside the data file ZOV.TPS of a folder that the caller names; it is the only table
// this library opens by itself, and it opens it only here, counted in CVR_Open.
#include "faxentry/coversheet.h"

#include <cstring>
#include <iterator>

#include "runtime/common/field.h"
#include "zov/driver.h"
#include "zov/zov.h"

namespace zov::faxentry {

using namespace zovrt;

namespace {

// A BYTE of a queue entry is carried as one raw byte; the runtime reads only field 1 (the text a
// list shows), so the one-byte fields are described by their width.
constexpr zov_field kFormSheetFields[] = {
    {"CVRSHEETDESC", ZOV_STRING, 30, 0},
    {"CVRSHEETID", ZOV_LONG, 4, 30},
    {"CVRSHEETSUB", ZOV_STRING, 1, 34},
    {"CVRSHEETCOM", ZOV_STRING, 1, 35},
};
constexpr zov_type kFormSheetLayout = {sizeof(FormSheetEntry), std::size(kFormSheetFields), kFormSheetFields};

constexpr zov_field kBrowseFields[] = {
    {"BRW::DESCRIPTION", ZOV_STRING, 30, 0},
    {"BRW::SYSID", ZOV_LONG, 4, 30},
};
constexpr zov_type kBrowseLayout = {sizeof(BrowseEntry), std::size(kBrowseFields), kBrowseFields};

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


}  // namespace

const zov_type *formSheetLayout() { return &kFormSheetLayout; }
const zov_type *browseLayout() { return &kBrowseLayout; }

void clearEntry(FormSheetEntry &e) {
  std::memset(&e, 0, sizeof e);
  clearstr(e.CVRSHEETDESC, sizeof e.CVRSHEETDESC);
}
void clearEntry(BrowseEntry &e) {
  std::memset(&e, 0, sizeof e);
  clearstr(e.DESCRIPTION, sizeof e.DESCRIPTION);
}

bool fetchCoverSheet(int32_t id) {
  CLEAR(ZOV__CSH.record, ZOV__CSH.type, 0);
  csh().sysid.setNumber(id);
  FILE_GETfk(&ZOV__CSH, keyNamed(ZOV__CSH, "CSH:ID_Key"));
  return ERRCODE() == 0;
}

void positionAtFirstCoverSheet() {
  CLEAR(ZOV__CSH.record, ZOV__CSH.type, 0);
  csh().filetype.assign("C");
  zov_key *byDescription = keyNamed(ZOV__CSH, "CSH:Description_Key");
  FILE_SETkk(byDescription, byDescription);
}

bool nextCoverSheet() {
  FILE_NEXT(&ZOV__CSH);
  return ERRCODE() == 0 && csh().filetype.text()[0] == 'C';  // STRING(1)
}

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

void fillFormSheets(const char *folder, const char *application, Queue &sheets, FormSheetEntry &entry,
                    int32_t &preselected) {
  if (openCoverSheets(folder) != 0) return;
  FREEqueuea(sheets);
  const int32_t current = Field(ZOV__FAX, "FAX:CVRSHEET").number();
  scanCoverSheets(withoutTrailingBlanks(textUpToNul(application)), [&] {
    std::memcpy(entry.CVRSHEETDESC, csh().description.text(), sizeof entry.CVRSHEETDESC);
    entry.CVRSHEETID = csh().sysid.number();
    entry.CVRSHEETSUB = static_cast<uint8_t>(csh().subjectfld.number());
    entry.CVRSHEETCOM = static_cast<uint8_t>(csh().commentfld.number());
    ADDqueue(sheets);
    if (current != 0 && current == entry.CVRSHEETID) preselected = static_cast<int32_t>(POINTERqueue(sheets));
  });
  releaseCoverSheets();
}

void fillSelection(const char *application, int32_t current, unsigned char pickOnly, Queue &browse,
                   BrowseEntry &entry, int16_t &highlight, int32_t &chosen) {
  constexpr int kBrowseList = 1;  // ?BROWSE of "P7$CVRSELEWINDOW"
  DISPLAY(kBrowseList);
  SETCURSOR(true);
  FREEqueuea(browse);
  scanCoverSheets(withoutTrailingBlanks(textUpToNul(application)), [&] {
    std::memcpy(entry.DESCRIPTION, csh().description.text(), sizeof entry.DESCRIPTION);
    entry.SYSID = csh().sysid.number();
    ADDqueue(browse);
    if (pickOnly == 0 && current == entry.SYSID) highlight = static_cast<int16_t>(POINTERqueue(browse));
  });
  SETCURSOR(false);
  chosen = 0;
  DISPLAY();
}

}  // namespace zov::faxentry
