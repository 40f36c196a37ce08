// ZOV_COVERSELE: lets the user pick one cover sheet, or none, of those the calling application may
// use, and returns its id. In lock counting mode (CURRENTSHEET given, PICKONLY omitted) it also
// offers Cancel and moves one count of CSH:LOCKCOUNT from CURRENTSHEET to the chosen cover sheet.
// The cover sheet table stays open, counted in CVR_Open, from the start of the call to its end.
//
//   prepared -> opener fails                    -> released, negated error code
//            -> opened -> window opened: list filled (empty: as No Cover)   (onOpened)
//                      -> Select or double click: cover sheet looked up     (select)
//                           gone: message, list rebuilt, row 1 -> open again
//                           found: lock count moved, ending                 (moveCount)
//                             not recorded: message, ending
//                      -> No Cover, Cancel, close -> ending                 (run)
#include <cstdint>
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

class CoverSelection {
 public:
  CoverSelection(const char *folder, const char *application, const int32_t *current, const unsigned char *pickonly)
      : folder_(folder),
        application_(application),
        current_(current ? *current : 0),
        pickOnly_(pickonly ? *pickonly : 0),
        lockCounting_(current != nullptr && pickonly == nullptr) {
    zov::faxentry::clearEntry(entry_);
  }

  int32_t run() {
    PreparedWindow window(pwopen(kModule, kWindow, {bindQueue(browse_)}));
    Window *w = window.get();
    zov::faxentry::CoverSheetUse sheets(folder_);
    if (sheets.error() != 0 || w == nullptr) {
      sheets.release();
      window.reset();
      FREEqueue(browse_);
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

  void fill() {
    zov::faxentry::fillSelection(application_, current_, pickOnly_, browse_, entry_, highlight_, chosen_);
  }

  void select() {
    chosen_ = 0;
    GETqueueptr(browse_, CHOICE(kBrowseList));
    if (ERRCODE() != 0 || !fetchCoverSheet(entry_.SYSID)) {
      MessageBox(kNotFoundText, "Error", ICON_EXCLAMATION, BUTTON_OK);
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
  zov::faxentry::BrowseEntry entry_;
  zovrt::Queue browse_{zov::faxentry::browseLayout(), &entry_};
  int16_t highlight_ = 0;
  int32_t chosen_ = 0;
  int32_t result_ = 0;
  bool ended_ = false;
};

}  // namespace

extern "C" int32_t ZOV_COVERSELE(const char *folder, const char *application, const int32_t *current,
                                 const unsigned char *pickonly) {
  int32_t result = -ZOV_ESTORAGE;  // a failure answers as an open that failed
  zovrt::guarded("ZOV_COVERSELE", [&] { result = CoverSelection(folder, application, current, pickonly).run(); });
  return result;
}
