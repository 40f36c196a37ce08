// ZOV_FAXFORM: the form in which the user fills in one fax before the caller stores it. It edits the
// fax record buffer and the comment memo FAX:FaxComment in place, proposes a cover sheet of the
// calling application and completes the fax number with the dial suffix of its call type. It
// writes no table.
//
//   prepared, opened (wait cursor) -> window opened: form sheet list fill (a fault of the cover
//                                     sheet file in the status line), cover sheet section,
//                                     dial suffix, FAX:CALLTYPE 0, normal cursor   (onOpened)
//   new selection of ?COVERSHEETLIST -> Note and Comments follow the cover sheet   (followCoverSheet)
//   ?INCLUDECVRSHEET accepted        -> controls 12 to 17 enabled or disabled
//   ?OKBUTTON accepted               -> fields written back, result 1, closed       (acceptFax)
//   ?CANCELBUTTON, Escape, close     -> closed, result 0; nothing restored
#include <cstdint>
#include <cstring>
#include <iterator>

#include "faxentry/coversheet.h"
#include "resources/equates.h"
#include "runtime/common/field.h"
#include "runtime/common/guard.h"
#include "runtime/zovrt.h"
#include "zov/zov.h"

namespace {

using namespace zovrt;

// An entry of the form sheet queue (?COVERSHEETLIST).
struct __attribute__((packed)) FormSheetEntry {
  char CVRSHEETDESC[30];
  int32_t CVRSHEETID;
  uint8_t CVRSHEETSUB;
  uint8_t CVRSHEETCOM;
};
static_assert(sizeof(FormSheetEntry) == 36);

// A BYTE of a queue entry is carried as one raw byte; the runtime reads only field 1 (the text the
// list shows), so the one-byte fields are described by their width.
constexpr zov_field kFormSheetFields[] = {
    {"CVRSHEETDESC", ZOV_STRING, 30, 0},
    {"CVRSHEETID", ZOV_LONG, 4, 30},
    {"CVRSHEETSUB", ZOV_STRING, 1, 34},
    {"CVRSHEETCOM", ZOV_STRING, 1, 35},
};
constexpr zov_type kFormSheetLayout = {sizeof(FormSheetEntry), std::size(kFormSheetFields), kFormSheetFields};

using namespace zov::equates::faxForm;

constexpr int16_t kHighPriority = 9;  // FAX:NextSend_Key puts it first

// The fields of the fax and report record buffers that the form uses.
struct FaxFields {
  Field faxfrom{ZOV__FAX, "FAX:FAXFROM"};
  Field recname{ZOV__FAX, "FAX:RECNAME"};
  Field reccompany{ZOV__FAX, "FAX:RECCOMPANY"};
  Field recfax{ZOV__FAX, "FAX:RECFAX"};
  Field calltype{ZOV__FAX, "FAX:CALLTYPE"};
  Field cvrsheet{ZOV__FAX, "FAX:CVRSHEET"};
  Field faxsubject{ZOV__FAX, "FAX:FAXSUBJECT"};
  Field priority{ZOV__FAX, "FAX:PRIORITY"};
  Field dialLocal{ZOV__REP, "REP:DIALSFX_LOCAL"};
  Field dialLong{ZOV__REP, "REP:DIALSFX_LONG"};
  Field dialIntl{ZOV__REP, "REP:DIALSFX_INTL"};
};

Bind bindField(const Field &f) { return bindText(f.text(), f.width()); }

// Dial suffix step: FAX:RECFAX without trailing blanks followed by the whole suffix field of its
// call type, cut to the width of FAX:RECFAX.
void appendDialSuffix(const FaxFields &fax) {
  const Field *suffix = nullptr;
  switch (fax.calltype.number()) {
    case 1: suffix = &fax.dialLocal; break;
    case 2: case 3: case 4: suffix = &fax.dialLong; break;
    case 5: case 6: case 7: suffix = &fax.dialIntl; break;
    default: return;
  }
  fax.recfax.assign(fax.recfax.clipped() + std::string(suffix->text(), suffix->width()));
}

class FaxForm {
 public:
  FaxForm(const char *folder, const char *application)
      : folder_(folder), application_(application), comment_(memoNamed(ZOV__FAX, "FAX:FaxComment")) {
    std::memset(&entry_, 0, sizeof entry_);
    clearstr(entry_.CVRSHEETDESC, sizeof entry_.CVRSHEETDESC);
  }

  unsigned char run() {
    PreparedWindow window(pwopen(kModule, kWindow,
                       {bindField(fax_.faxfrom), bindField(fax_.recname), bindField(fax_.reccompany),
                        bindField(fax_.recfax), bindByte(&include_), bindQueue(sheets_),
                        bindField(fax_.faxsubject), bindText(comment_->text, comment_->size), bindByte(&sendNow_)}));
    Window *w = window.get();
    if (w == nullptr) {
      FREEqueue(sheets_);
      return result_;
    }
    OPENwindow(w);
    SETCURSOR(true);
    if (StartEventLoop() == 0) {
      do handle();
      while (EndEventLoop(0) == 0);
    }
    fault_.leaveForCaller();  // the window calls below leave ERRCODE as it is
    CLOSEwindow(w);
    window.reset();
    FREEqueue(sheets_);
    return result_;
  }

 private:
  void handle() {
    switch (EVENT()) {
      case EVENT_OPENWINDOW: onOpened(); break;
      case EVENT_NEWSELECTION:
        if (FIELD() == kCoverSheetList) followCoverSheet();
        break;
      case EVENT_ACCEPTED:
        switch (FIELD()) {
          case kIncludeCoverSheet:
            if (include_) ENABLE(kCoverSheetPrompt, kComments);
            else DISABLE(kCoverSheetPrompt, kComments);
            break;
          case kOkButton: acceptFax(); break;
          case kCancelButton: POST(EVENT_CLOSEWINDOW); break;
        }
        break;
    }
  }

  // Form sheet list fill: the cover sheets of the application, with the row of FAX:CVRSHEET
  // preselected. When the cover sheet file cannot be opened or read, the status line says what the
  // store said; the form goes on with the sheets read before the fault, or none.
  void fillFormSheets() {
    const zov::faxentry::CoverSheetRows sheets = zov::faxentry::readCoverSheets(folder_, application_);
    fault_ = sheets.fault;
    if (fault_) SetPropS(0, PROP_STATUSTEXT, fault_.sentence);
    FREEqueuea(sheets_);
    const int32_t current = fax_.cvrsheet.number();
    for (const zov::faxentry::CoverSheetRow &row : sheets.rows) {
      assignstr(entry_.CVRSHEETDESC, sizeof entry_.CVRSHEETDESC, row.description);
      entry_.CVRSHEETID = row.id;
      entry_.CVRSHEETSUB = static_cast<uint8_t>(row.subject);  // the low 8 bits
      entry_.CVRSHEETCOM = static_cast<uint8_t>(row.comment);
      ADDqueue(sheets_);
      if (current != 0 && current == row.id) preselected_ = static_cast<int32_t>(POINTERqueue(sheets_));
    }
  }

  void onOpened() {
    fillFormSheets();
    if (RECORDSqueue(sheets_) == 0) {
      DISABLE(kIncludeCoverSheet, kComments);
    } else {
      include_ = 1;
      SELECT(kCoverSheetList, preselected_ != 0 ? preselected_ : 1);
      POST(EVENT_NEWSELECTION, kCoverSheetList);
    }
    SELECT(FIRSTFIELD());
    if (!fax_.recfax.clipped().empty()) appendDialSuffix(fax_);
    fax_.calltype.setNumber(0);
    DISPLAY();
    SETCURSOR(false);
  }

  // Note and Comments are open only when the selected cover sheet has a field for them.
  void followCoverSheet() {
    GETqueueptr(sheets_, CHOICE(kCoverSheetList));
    if (entry_.CVRSHEETSUB == 0) DISABLE(kNotePrompt, kNote);
    else ENABLE(kNotePrompt, kNote);
    if (entry_.CVRSHEETCOM == 0) DISABLE(kCommentsPrompt, kComments);
    else ENABLE(kCommentsPrompt, kComments);
  }

  void acceptFax() {
    UPDATE();
    if (RECORDSqueue(sheets_) > 0 && include_) {
      GETqueueptr(sheets_, CHOICE(kCoverSheetList));
      fax_.cvrsheet.setNumber(entry_.CVRSHEETID);
    } else {
      fax_.cvrsheet.setNumber(0);
      fax_.faxsubject.assign("");
      clearstr(comment_->text, comment_->size);
    }
    if (sendNow_) fax_.priority.setNumber(kHighPriority);
    result_ = 1;
    POST(EVENT_CLOSEWINDOW);
  }

  const char *folder_;
  const char *application_;
  FaxFields fax_;
  zov_memo *comment_;
  FormSheetEntry entry_;
  Queue sheets_{&kFormSheetLayout, &entry_};
  zov::faxentry::StoreFault fault_;
  int32_t preselected_ = 0;
  unsigned char include_ = 0;
  unsigned char sendNow_ = 0;
  unsigned char result_ = 0;
};

}  // namespace

extern "C" unsigned char ZOV_FAXFORM(const char *folder, const char *application) {
  unsigned char result = 0;  // a failure answers as a closed form
  zovrt::guarded("ZOV_FAXFORM", [&] { result = FaxForm(folder, application).run(); });
  return result;
}
