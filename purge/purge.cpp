// The purge prompts: CHECKPURGEALL tells the user that a Purge All is in progress (the purge marker
// of purge/marker.h is set in the first system record), PURGEALLWARNING asks whether to interrupt the fax
// servers for a Purge All. Both are plain modal windows from the module's resources; neither opens
// or closes a table.
//
//   CHECKPURGEALL:   prepared -> (first record read, marker set) -> open + beep -> accepted/closed -> 1
//                    prepared -> (no record, or marker not set) -> released, 0
//   PURGEALLWARNING: open, normal cursor, beep -> ?YESBUTTON accepted -> wait cursor, 1
//                                             -> any other control accepted, or closed -> 0
#include <memory>

#include "purge/marker.h"
#include "resources/equates.h"
#include "runtime/common/field.h"
#include "runtime/common/guard.h"
#include "runtime/zovrt.h"
#include "zov/driver.h"
#include "zov/zov.h"

namespace {

using namespace zovrt;

namespace warning = zov::equates::purgeWarning;

// The purge marker in the system record buffer.
bool purgeMarkerSet() { return Field(ZOV__SYS, zov::purge::kMarkerField).number() == zov::purge::kPurgeInProgress; }

unsigned char checkPurgeAll() {
  unsigned char result = 0;
  PreparedWindow window(pwopen(kModule, zov::equates::purgeCalled::kWindow, {}));

  FILE_SETf(&ZOV__SYS);
  FILE_NEXT(&ZOV__SYS);
  if (ERRCODE() != 0 || !purgeMarkerSet()) return result;

  if (window.get() == nullptr) return result;  // the runtime has said why in ERROR_TEXT
  OPENwindow(window.get());
  BEEP(BEEP_SYSEXCLAMATION, BEEP_SECOND);
  if (StartEventLoop() == 0) {
    bool leave = false;
    do {
      leave = ACCEPTED() != 0;  // only ?OKBUTTON can be accepted
    } while (EndEventLoop(leave ? -1 : 0) == 0);
  }
  CLOSEwindow(window.get());
  result = 1;  // the message has been shown, however its window was closed
  return result;
}

unsigned char purgeAllWarning() {
  unsigned char result = 0;
  PreparedWindow window(pwopen(kModule, warning::kWindow, {}));
  if (window.get() == nullptr) return result;
  OPENwindow(window.get());
  SETCURSOR();
  BEEP(BEEP_SYSEXCLAMATION, BEEP_SECOND);
  if (StartEventLoop() == 0) {
    bool leave = false;
    do {
      leave = ACCEPTED() != 0;
      if (leave && FIELD() == warning::kYesButton) {
        SETCURSOR(true);  // left on for the purge that follows; the caller restores it
        result = 1;
      }
    } while (EndEventLoop(leave ? -1 : 0) == 0);
  }
  CLOSEwindow(window.get());
  return result;
}

}  // namespace

// A failure answers 0: no message shown, no purge to interrupt.
extern "C" unsigned char CHECKPURGEALL(void) {
  unsigned char result = 0;
  zovrt::guarded("CHECKPURGEALL", [&] { result = checkPurgeAll(); });
  return result;
}

extern "C" unsigned char PURGEALLWARNING(void) {
  unsigned char result = 0;
  zovrt::guarded("PURGEALLWARNING", [&] { result = purgeAllWarning(); });
  return result;
}
