// The CUPS printer source: the destinations the user's CUPS scheduler has, read through libcups.
// cups.cpp is the one file that calls libcups, so that a port to another libcups touches it alone;
// everything above it (cache, merge with the profile, the dialogs) sees only this interface.
#ifndef ZOV_RUNTIME_PRINTER_CUPS_H
#define ZOV_RUNTIME_PRINTER_CUPS_H

#include <string>
#include <vector>

namespace zovrt {

// One destination as the printer list shows it. Nothing here holds a device URI's user name or
// password: port is the printer-location, else the device URI without them.
struct CupsDestination {
  std::string name;   // the queue name, "name/instance" for an lpoptions instance
  std::string port;   // a text that helps a person recognise the printer
  int copies = 0;     // the destination's default number of copies, 0 when it names none
  bool is_default = false;
};

struct CupsAnswer {
  bool answered = false;  // the scheduler answered; false: not running, refused, or too slow
  std::vector<CupsDestination> destinations;
};

// Asks the scheduler named by CUPS_SERVER, client.conf or the built-in default for its own queues
// (no network browsing), with lpoptions instances and defaults, LPDEST and PRINTER applied. A
// scheduler that does not accept the connection within connect_ms, or that does not answer the
// first request within answer_ms, gives an unanswered result. Never prompts for a password.
CupsAnswer queryCupsDestinations(int connect_ms, int answer_ms);

// A device URI as it may be shown: its user name and password removed, control characters blanked.
std::string shownDeviceUri(const std::string &uri);
// A text as it may be shown in one line of a list: control characters blanked.
std::string shownText(const std::string &text);

}  // namespace zovrt

#endif
