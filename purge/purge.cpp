// The purge prompts: CHECKPURGEALL tells the user that a Purge All is in progress (the purge marker
// SYS:FU1 of the first system record is 86), PURGEALLWARNING asks whether to interrupt the fax
// servers for a Purge All. Both are plain modal windows from the module's resources; neither opens
// or closes a table.
//
//   CHECKPURGEALL:   prepared -> (first record read, marker 86) -> open + beep -> accepted/closed -> 1
//                    prepared -> (no record, or marker not 86)  -> released, 0
//   PURGEALLWARNING: open, normal cursor, beep -> ?YESBUTTON accepted -> wait cursor, 1
//                                             -> any other control accepted, or closed -> 0
#include <cstdint>
#include <cstring>
#include <memory>

#include "runtime/zovrt.h"
#include "zov/driver.h"
#include "zov/zov.h"

namespace {

using namespace zovrt;

constexpr int32_t kPurgeInProgress = 86;  // SYS:FU1 while a Purge All is in progress
constexpr int kYesButton = 5;             // ?YESBUTTON of "P15$PURGEWARNING"

// SYS:FU1 of the system record buffer, addressed through the record's type descriptor so that the
// layout is stated once, in the table declaration.
bool purgeMarkerSet() {
  const zov_type *type = ZOV__SYS.type;
  if (type == nullptr || ZOV__SYS.record == nullptr) return false;
  for (uint32_t i = 0; i < type->count; ++i) {
    const zov_field &f = type->fields[i];
    if (std::strcmp(f.name, "SYS:FU1") != 0) continue;
    if (f.type != ZOV_LONG || f.width != 4 || f.offset + 4 > type->size) return false;
    const unsigned char *p = ZOV__SYS.record + f.offset;
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return static_cast<int32_t>(v) == kPurgeInProgress;
  }
  return false;
}

// A prepared window, released by freewindow when the procedure leaves, whatever way it leaves.

}  // namespace

extern "C" unsigned char CHECKPURGEALL(void) {
  unsigned char result = 0;
  PreparedWindow window(pwopen(kModule, "P16$PURGECALLED", {}));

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

extern "C" unsigned char PURGEALLWARNING(void) {
  unsigned char result = 0;
  PreparedWindow window(pwopen(kModule, "P15$PURGEWARNING", {}));
  if (window.get() == nullptr) return result;
  OPENwindow(window.get());
  SETCURSOR();
  BEEP(BEEP_SYSEXCLAMATION, BEEP_SECOND);
  if (StartEventLoop() == 0) {
    bool leave = false;
    do {
      leave = ACCEPTED() != 0;
      if (leave && FIELD() == kYesButton) {
        SETCURSOR(true);  // left on for the purge that follows; the caller restores it
        result = 1;
      }
    } while (EndEventLoop(leave ? -1 : 0) == 0);
  }
  CLOSEwindow(window.get());
  return result;
}
