// The report destination frame: opening, the printer list and printer dialog events, the printer
// text, OK and Cancel (see frame.h for the states). Every printer change goes straight to the
// runtime's current printer and stays in force after the dialog, whether it ended with OK or not.
#include "destination/frame.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "destination/text.h"

namespace zov::destination {
namespace {

using namespace zovrt;

constexpr size_t kDeviceWidth = 79;  // DEVICENAME holds at most 79 characters
constexpr long kMostDropRows = 12;
constexpr int kDescX = 102, kDescW = 197, kDescHThreeLines = 31;

// The printer's print-to-file flag is set when its property is neither empty nor "0".
bool printsToFile() {
  std::string flag = GetPropS(0, PROPPRINT_PRINTTOFILE, kCurrentPrinter);
  return !flag.empty() && flag != "0";
}

// Releases the window however the dialog leaves.

}  // namespace

std::string printerText(bool listShown, const std::string &device, int copies, bool toFile, const std::string &file) {
  std::string text;
  if (!listShown) text = withoutTrailingBlanks(device) + "\r\n";
  if (copies > 1) {
    text = withoutTrailingBlanks(text);
    text += std::to_string(copies) + " Copies\r\n";
  }
  if (toFile) {
    text = withoutTrailingBlanks(text);
    text += "<TO>" + lower(file);
  }
  if (text.size() > kDescriptionWidth) text.resize(kDescriptionWidth);
  return text;
}

// The row is searched as the queue holds it, blank-padded: a row that ends in the separator (no
// port text, or a 77-character name whose port was cut off) keeps its two blanks only there.
std::string rowDevice(const std::string &row) {
  size_t sep = row.find(kPortSeparator);
  const std::string device = sep == std::string::npos ? row : row.substr(0, sep);
  return withoutTrailingBlanks(device);
}

unsigned char Frame::run(const Parameters &params) {
  if (params.preview == nullptr || params.options == nullptr) return 0;
  PreparedWindow window(open(params));
  if (window == nullptr) return 0;  // the runtime has said why in ERROR_TEXT
  eventLoop(params);
  CLOSEwindow(window.get());
  FREEqueue(printers_);
  return result_;
}

// The opening steps, in order; the window is shown with the normal cursor, ready to wait.
Window *Frame::open(const Parameters &params) {
  clearstr(description_, kDescriptionWidth);
  deviceName_.clear();
  copies_ = 0;
  listPos_ = 0;
  result_ = 0;
  Window *window = prepareWindow(description_, printers_);
  if (window == nullptr) return nullptr;
  OPENwindow(window);
  SETCURSOR(true);
  unsigned rest = params.mode;
  listShown_ = (rest & kListHidden) == 0;
  if (!listShown_) {
    hideList();
    rest -= kListHidden;
  }
  modeStep(rest, params);
  SetPropS(0, PROP_TEXT, std::string("Report: ") + (params.name ? params.name : ""));
  SELECT(c_.rptDest, params.print == 0 ? 1 : 2);
  readPrinter();
  showPrinterText();
  SETCURSOR(false);
  return window;
}

void Frame::eventLoop(const Parameters &params) {
  if (StartEventLoop() != 0) return;
  bool leave = false;
  do {
    beforeEvent();
    if (EVENT() == EVENT_OPENWINDOW) fillList();
    leave = EVENT() == EVENT_ACCEPTED && accepted(ACCEPTED(), params);
  } while (EndEventLoop(leave ? -1 : 0) == 0);
}

void Frame::setDescription(const std::string &text) {
  assignstr(description_, kDescriptionWidth, text);
  DISPLAY(c_.printerDesc);
}

void Frame::focusDestination() const { SELECT(c_.rptDest); }

// The description takes the list's place and shows three lines.
void Frame::hideList() {
  HIDE(c_.list);
  HIDE(c_.selectPrinter);
  UNHIDE(c_.selectPrinter2);
  SETPOSITION(c_.printerDesc, kDescX, c_.descYWhenListHidden, kDescW, kDescHThreeLines);
}

void Frame::readPrinter() {
  deviceName_ = GetPropS(0, PROPPRINT_DEVICE, kCurrentPrinter).substr(0, kDeviceWidth);
  copies_ = static_cast<int>(std::strtol(GetPropS(0, PROPPRINT_COPIES, kCurrentPrinter).c_str(), nullptr, 10));
}

void Frame::showPrinterText() {
  descriptionStep(printerText(listShown_, deviceName_, copies_, printsToFile(),
                              GetPropS(0, PROPPRINT_PRINTTOFILENAME, kCurrentPrinter)));
}

// The list is filled when the window has opened, also when it is hidden.
void Frame::fillList() {
  SETCURSOR(true);
  listPos_ = buildPrinterList(printers_);
  selectListRow();
  DISPLAY();
  SETCURSOR(false);
}

// The row of the current printer selected (row 1 when it is not listed), up to 12 rows dropped.
void Frame::selectListRow() {
  SetPropV(c_.list, PROP_SELECTED, listPos_ != 0 ? listPos_ : 1);
  SetPropV(c_.list, PROP_DROP, std::min(RECORDSqueue(printers_), kMostDropRows));
}

// ?LIST1 accepted: the current printer becomes the row's device, one copy, not to a file.
void Frame::switchToRow() {
  focusDestination();
  const long row = CHOICE(c_.list);
  if (row == listPos_) return;
  GETqueueptr(printers_, row);
  if (ERRCODE() != 0) return;  // no such row (an empty list): nothing to switch to
  listPos_ = row;
  const std::string device = rowDevice(std::string(entry_.PRINTER, kPrinterWidth));
  DISPLAY();
  SETCURSOR(true);
  SetPropS(0, PROPPRINT_PRINTTOFILE, "", kCurrentPrinter);
  SetPropS(0, PROPPRINT_PRINTTOFILENAME, "", kCurrentPrinter);
  SetPropV(0, PROPPRINT_COPIES, 1, kCurrentPrinter);
  SetPropS(0, PROPPRINT_DEVICE, device, kCurrentPrinter);
  deviceName_ = device.substr(0, kDeviceWidth);
  copies_ = 1;
  showPrinterText();
  SETCURSOR(false);
}

// "..." or "Printer Setup" accepted: the printer dialog, then the list follows the choice.
void Frame::choosePrinter() {
  focusDestination();
  if (PRINTERDIALOG(nullptr, 0) == 0) return;
  DISPLAY();
  SETCURSOR(true);
  readPrinter();
  showPrinterText();
  if (listShown_) {
    if (long row = findDevice(); row != 0) {
      listPos_ = row;
      SetPropV(c_.list, PROP_SELECTED, row);
    } else {
      listPos_ = buildPrinterList(printers_);
      selectListRow();
      DISPLAY(c_.list);
    }
  }
  SETCURSOR(false);
}

// The first row whose device name equals DEVICENAME, letter case ignored; 0 when none.
long Frame::findDevice() const {
  const std::string wanted = upper(withoutTrailingBlanks(deviceName_));
  for (long row = 1; row <= RECORDSqueue(printers_); ++row)
    if (upper(rowDevice(printers_.entry(row))) == wanted) return row;
  return 0;
}

bool Frame::accepted(int feq, const Parameters &params) {
  if (feq == c_.list) {
    switchToRow();
  } else if (feq == c_.selectPrinter || feq == c_.selectPrinter2) {
    choosePrinter();
  } else if (feq == c_.okButton) {
    okStep(params.options);
    *params.preview = CHOICE(c_.rptDest) == 1 ? 1 : 0;
    result_ = 1;
    return true;
  } else if (feq == c_.cancelButton) {
    return true;
  } else {
    lowerSectionEvent(feq);
  }
  return false;
}

}  // namespace zov::destination
