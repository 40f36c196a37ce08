// ZOV_COVERSELE: lets the user pick one cover sheet, or none, of those the calling application may
// use, and returns its id. In lock counting mode (CURRENTSHEET given, PICKONLY omitted) it also
// offers Cancel and moves one count of CSH:LOCKCOUNT from CURRENTSHEET to the chosen cover sheet.
// The cover sheet table stays open, counted in CVR_Open, from the start of the call to its end.
//
//   prepared -> opener fails                    -> released, negated error code
//            -> opened -> window opened: list filled (empty: as No Cover)   (onOpened, fill)
//                      -> Select or double click: cover sheet looked up     (select)
//                           gone: message, list rebuilt, row 1 -> open again
//                           unreadable: message, list rebuilt, row 1 -> open again
//                           found: lock count moved, ending                 (moveCount)
//                             not recorded: message, ending
//                      -> No Cover, Cancel, close -> ending                 (run)
// A fill that the cover sheet file cannot answer leaves the driver's sentence in the status line,
// and the call ends with ERRCODE and ERROR_TEXT telling the caller the last fault it met.
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "faxentry/coversheet.h"
#include "faxentry/lockcount.h"
#include "resources/equates.h"
#include "runtime/common/field.h"
#include "runtime/common/guard.h"
#include "runtime/zovrt.h"
#include "zov/driver.h"
#include "zov/zov.h"

namespace {

using namespace zovrt;
using zov::faxentry::fetchCoverSheet;

using namespace zov::equates::coverSelection;

constexpr int32_t kCancelledWithoutSheet = -1;

const char *const kNotFoundText = "|Record not found.||Selection list will rebuild.|Please select another cover sheet.|";
const char *const kUnreadableText =
    "|The cover sheet file could not be read.||Selection list will rebuild.|Please select another cover sheet.|";

// An entry of the browse queue (?BROWSE).
struct __attribute__((packed)) BrowseEntry {
  char DESCRIPTION[30];  // BRW::DESCRIPTION
  int32_t SYSID;         // BRW::SYSID
};
static_assert(sizeof(BrowseEntry) == 34);

constexpr zov_field kBrowseFields[] = {
    {"BRW::DESCRIPTION", ZOV_STRING, 30, 0},
    {"BRW::SYSID", ZOV_LONG, 4, 30},
};
constexpr zov_type kBrowseLayout = {sizeof(BrowseEntry), std::size(kBrowseFields), kBrowseFields};

class CoverSelection {
 public:
  CoverSelection(const char *folder, const char *application, const int32_t *current, const unsigned char *pickonly)
      : folder_(folder),
        application_(application),
        current_(current ? *current : 0),
        pickOnly_(pickonly ? *pickonly : 0),
        lockCounting_(current != nullptr && pickonly == nullptr) {
    std::memset(&entry_, 0, sizeof entry_);
    clearstr(entry_.DESCRIPTION, sizeof entry_.DESCRIPTION);
  }

  int32_t run() {
    PreparedWindow window(pwopen(kModule, kWindow, {bindQueue(browse_)}));
    Window *w = window.get();
    zov::faxentry::CoverSheetUse sheets(folder_, &fault_);
    if (sheets.error() != 0 || w == nullptr) {
      sheets.release();
      window.reset();
      FREEqueue(browse_);
      fault_.leaveForCaller();
      return sheets.error();
    }
    OPENwindow(w);
    SetPropV(kBrowseList, PROP_ALRT, ALRT_MOUSE_LEFT2, kCurrentWindow, ALRT_INDEX_MOUSE_DOUBLE);
    if (lockCounting_) {
      ENABLE(kCancel);
      UNHIDE(kCancel);
    }
    result_ = 0;
    highlight_ = 1;
    if (StartEventLoop() == 0) {
      do handle();
      while (EndEventLoop(ended_ ? -1 : 0) == 0);
    }
    FREEqueuea(browse_);
    sheets.release();
    CLOSEwindow(w);
    EndEventLoops(0);
    window.reset();
    FREEqueue(browse_);
    fault_.leaveForCaller();
    return result_;
  }

 private:
  void handle() {
    switch (EVENT()) {
      case EVENT_OPENWINDOW: onOpened(); break;
      case EVENT_ALERTKEY:
        if (FIELD() == kBrowseList) select();
        break;
      case EVENT_ACCEPTED:
        switch (FIELD()) {
          case kSelect: select(); break;
          case kNoCover: POST(EVENT_CLOSEWINDOW); break;
          case kCancel:
            result_ = lockCounting_ && current_ != 0 ? current_ : kCancelledWithoutSheet;
            POST(EVENT_CLOSEWINDOW);
            break;
        }
        break;
    }
  }

  void onOpened() {
    fill();
    if (RECORDSqueue(browse_) == 0) POST(EVENT_ACCEPTED, kNoCover);
    else SELECT(kBrowseList, highlight_);
  }

  // Selection list fill: the cover sheets of the application from the open table, with the row of
  // CURRENTSHEET (unless PICKONLY is nonzero) as the highlight row. The status line shows what the
  // store said when the file could not be read, and nothing once it answers again.
  void fill() {
    DISPLAY(kBrowseList);
    SETCURSOR(true);
    const zov::faxentry::CoverSheetRows sheets = zov::faxentry::readCoverSheets(application_);
    FREEqueuea(browse_);
    for (const zov::faxentry::CoverSheetRow &row : sheets.rows) {
      assignstr(entry_.DESCRIPTION, sizeof entry_.DESCRIPTION, row.description);
      entry_.SYSID = row.id;
      ADDqueue(browse_);
      if (pickOnly_ == 0 && current_ == row.id) highlight_ = static_cast<int16_t>(POINTERqueue(browse_));
    }
    unreadable_ = static_cast<bool>(sheets.fault);
    if (sheets.fault) fault_ = sheets.fault;
    SetPropS(0, PROP_STATUSTEXT, unreadable_ ? fault_.sentence : std::string());
    SETCURSOR(false);
    chosen_ = 0;
    DISPLAY();
  }

  void select() {
    chosen_ = 0;
    GETqueueptr(browse_, CHOICE(kBrowseList));
    const bool picked = ERRCODE() == 0;
    if (!picked || !fetchCoverSheet(entry_.SYSID)) {
      // No row (the last fill could not read the file, or found nothing), or the cover sheet is
      // gone, or the file did not answer the lookup.
      const bool gone = picked ? ERRCODE() == ZOV_ENOTFOUND : !unreadable_;
      if (!gone && picked) fault_ = zov::faxentry::StoreFault::fromDriver();
      MessageBox(gone ? kNotFoundText : kUnreadableText, "Error", ICON_EXCLAMATION, BUTTON_OK);
      fill();
      SELECT(kBrowseList, 1);
      return;
    }
    chosen_ = result_ = Field(ZOV__CSH, "CSH:SYSID").number();
    if (lockCounting_ && current_ != chosen_) moveCount();
    ended_ = true;
  }

  // Moves one lock count from CURRENTSHEET to the chosen cover sheet (the record buffer holds it),
  // and tells the user when the move could not be recorded. The choice stands either way.
  void moveCount() {
    const std::string toName = Field(ZOV__CSH, "CSH:DESCRIPTION").clipped();
    SETCURSOR(true);
    const zov::faxentry::LockCountMove move = zov::faxentry::moveLockCount(current_, chosen_);
    SETCURSOR(false);
    if (move.recorded) return;
    std::optional<std::string> fromName;
    if (current_ != 0 && fetchCoverSheet(current_)) fromName = Field(ZOV__CSH, "CSH:DESCRIPTION").clipped();
    MessageBox(zov::faxentry::notRecordedText(fromName, toName, move.reason), "Error", ICON_EXCLAMATION, BUTTON_OK);
  }

  const char *folder_;
  const char *application_;
  const int32_t current_;
  const unsigned char pickOnly_;
  const bool lockCounting_;
  BrowseEntry entry_;
  zovrt::Queue browse_{&kBrowseLayout, &entry_};
  int16_t highlight_ = 0;
  int32_t chosen_ = 0;
  int32_t result_ = 0;
  bool ended_ = false;
  zov::faxentry::StoreFault fault_;  // the last fault of the cover sheet file in this call
  bool unreadable_ = false;          // the last fill could not read the file
};

}  // namespace

extern "C" int32_t ZOV_COVERSELE(const char *folder, const char *application, const int32_t *current,
                                 const unsigned char *pickonly) {
  int32_t result = -ZOV_ESTORAGE;  // a failure answers as an open that failed
  zovrt::guarded("ZOV_COVERSELE", [&] { result = CoverSelection(folder, application, current, pickonly).run(); });
  return result;
}
