// Windows has no CUPS scheduler to ask: its printers are the profile's "Devices" section
// (profile_win32.cpp), so the CUPS source never answers there.
#include "runtime/printer/cups.h"

namespace zovrt {

CupsAnswer queryCupsDestinations(int, int) { return {}; }

}  // namespace zovrt
