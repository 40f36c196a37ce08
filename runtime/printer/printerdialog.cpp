// The printer dialog ("PRINTERDIALOG"): the installed printers, copies, print to file and its file
// name, OK and Cancel, over the current printer. OK with a valid number of copies stores the
// choice in the current printer and returns 1; Cancel, Escape and the close command change nothing.
// The copies start from the current printer's; where that is one copy and the current printer is a
// CUPS queue with a default number of copies, they start from the queue's default.
#include <strings.h>

#include <cstring>
#include <string>

#include "runtime/common/text.h"
#include "runtime/printer/devices.h"
#include "runtime/printer/printer.h"
#include "runtime/window/internal.h"

namespace zovrt {
namespace {

// Field equates of the dialog (runtime/printer/printerdialog.json).
enum : int { kList = 2, kCopies = 4, kToFile = 5, kFileName = 7, kOk = 8, kCancel = 9 };

constexpr uint32_t kNameWidth = 79;
const zov_field kNameField[] = {{"PRINTER", ZOV_STRING, kNameWidth, 0}};
const zov_type kNameLayout = {kNameWidth, 1, kNameField};

// Copies as typed: a whole number from 1 to 9999, blanks around it allowed.
bool parseCopies(const char *text, size_t width, int *out) {
  std::string s(text, strnlen(text, width));
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  if (a == std::string::npos) return false;
  s = s.substr(a, b - a + 1);
  if (s.empty() || s.size() > 4 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  int n = std::stoi(s);
  if (n < 1) return false;
  *out = n;
  return true;
}

}  // namespace

int PRINTERDIALOG(const char *title, int) {
  PrinterSettings &printer = currentPrinter();
  char name[kNameWidth];
  Queue printers(&kNameLayout, name);
  long current = 0;
  for (const std::string &p : installedPrinters()) {
    assignstr(name, kNameWidth, p);
    ADDqueue(printers);
    if (current == 0 && strcasecmp(p.c_str(), printer.device.c_str()) == 0) current = RECORDSqueue(printers);
  }
  int start_copies = printer.copies;
  if (start_copies == 1)
    if (int queue_default = cupsDefaultCopies(printer.device); queue_default > 0) start_copies = queue_default;
  char copies[5];
  assignstr(copies, sizeof copies, std::to_string(start_copies));
  unsigned char to_file = printer.to_file ? 1 : 0;
  char file[259];
  assignstr(file, sizeof file, printer.file);

  PreparedWindow window(prepareOwnWindow("PRINTERDIALOG", {bindQueue(printers), bindText(copies, sizeof copies),
                                                           bindByte(&to_file), bindText(file, sizeof file)}));
  if (window.get() == nullptr) return 0;
  if (title && *title) SetPropS(0, PROP_TEXT, title, Target{window.get(), false});
  OPENwindow(window.get());
  SetPropV(kList, PROP_SELECTED, current);
  if (to_file) ENABLE(kFileName);
  SELECT(kList, current);

  int result = 0;
  if (StartEventLoop() == 0) {
    do {
      if (EVENT() != EVENT_ACCEPTED) continue;
      switch (FIELD()) {
        case kToFile:
          if (to_file) {
            ENABLE(kFileName);
          } else {
            DISABLE(kFileName);
          }
          break;
        case kOk: {
          UPDATE();
          int n = 0;
          if (!parseCopies(copies, sizeof copies, &n)) {
            BEEP();
            SELECT(kCopies);
            break;
          }
          long row = CHOICE(kList);
          if (row > 0) {
            GETqueueptr(printers, row);
            printer.device = fieldText(name, kNameWidth);
          }
          printer.copies = n;
          printer.to_file = to_file != 0;
          printer.file = fieldText(file, sizeof file);
          result = 1;
          POST(EVENT_CLOSEWINDOW);
          break;
        }
        case kCancel:
          POST(EVENT_CLOSEWINDOW);
          break;
        default:
          break;
      }
    } while (EndEventLoop(0) == 0);
  }
  CLOSEwindow(window.get());
  FREEqueue(printers);
  return result;
}

}  // namespace zovrt
