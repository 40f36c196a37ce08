// The report destination frame: what ZOV_DLG1 and ZOV_DLG2 share. It opens the dialog's window,
// handles Preview or Print, the printer list, the printer dialog and the printer part of the
// description, OK and Cancel, and calls the dialog's own steps where the dialog differs.
//
//   run: open (wait cursor): hideList when asked, modeStep, title, radio, readPrinter,
//        descriptionStep, normal cursor -> eventLoop:
//          every pass        beforeEvent
//          window opened     fillList
//          ?LIST1            switchToRow        (wait cursor while the printer changes)
//          "..." / Setup     choosePrinter      (wait cursor while the printer is read back)
//          ?OKBUTTON         okStep, RPTPREVIEW, result 1, leave
//          ?CANCELBUTTON     leave
//          lower section     lowerSectionEvent
//        -> closed: window and printer queue released, result returned
#ifndef ZOV_DESTINATION_FRAME_H
#define ZOV_DESTINATION_FRAME_H

#include <cstdint>
#include <string>

#include "destination/printer_list.h"
#include "runtime/common/guard.h"
#include "runtime/zovrt.h"

namespace zov::destination {

// The five parameters of both destination dialogs.
struct Parameters {
  unsigned char *preview;  // RPTPREVIEW: out, 1 Preview / 0 Print, written on OK only
  unsigned char *options;  // RPTOPTIONS: per dialog, written on OK only
  const char *name;        // RPTNAME: shown in the title
  unsigned char print;     // RPTPRINT: 0 preselects Preview, any other value Print
  unsigned char mode;      // DLGMODE: bit 8 hides the printer list; the rest is the dialog's
};

// Field equates of the shared controls in one dialog's window.
struct SharedControls {
  int printerDesc, rptDest, list, selectPrinter, okButton, selectPrinter2, cancelButton;
  int descYWhenListHidden;  // y of ?PRINTER_DESC when it takes the list's place
};

inline constexpr uint32_t kDescriptionWidth = 200;
inline constexpr unsigned char kListHidden = 8;  // DLGMODE bit: no printer list
inline constexpr int kHeightWithoutLowerSection = 84;
inline constexpr int kFullHeight = 120;

// The printer text (without the dialog's prefix): the device line when the list is hidden, the
// copies line when copies > 1, "<TO>" and the lower-cased file name when printing to a file;
// cut to the description's width.
std::string printerText(bool listShown, const std::string &device, int copies, bool toFile, const std::string &file);

// The device name of a printer queue row (the whole blank-padded entry): the text in front of its
// first ",  "; a row without the separator (a printer whose profile value holds no comma) is its
// name without trailing blanks.
std::string rowDevice(const std::string &row);

class Frame {
 public:
  explicit Frame(const SharedControls &controls) : c_(controls) {}
  virtual ~Frame() = default;
  Frame(const Frame &) = delete;
  Frame &operator=(const Frame &) = delete;

  // The whole dialog: opens, waits for the user, returns 1 for OK and 0 otherwise.
  unsigned char run(const Parameters &params);

 protected:
  // The dialog's steps.
  virtual zovrt::Window *prepareWindow(char *description, zovrt::Queue &printers) = 0;  // pwopen with bindings
  virtual void modeStep(unsigned rest, const Parameters &params) = 0;
  virtual void descriptionStep(const std::string &printerText) = 0;
  virtual void beforeEvent() {}
  virtual void lowerSectionEvent(int feq) = 0;
  virtual void okStep(unsigned char *options) = 0;

  // What the dialog's steps use of the frame.
  char *description() { return description_; }
  void setDescription(const std::string &text);  // cut or padded to 200, then ?PRINTER_DESC refreshed
  void focusDestination() const;                  // the focus to ?RPTDEST

 private:
  zovrt::Window *open(const Parameters &params);
  void eventLoop(const Parameters &params);
  void hideList();
  void readPrinter();
  void showPrinterText();
  void fillList();
  void selectListRow();
  void switchToRow();
  void choosePrinter();
  long findDevice() const;
  bool accepted(int feq, const Parameters &params);  // true to leave the loop

  const SharedControls c_;
  char description_[kDescriptionWidth];
  PrinterEntry entry_{};
  zovrt::Queue printers_{&kPrinterEntryType, &entry_};
  std::string deviceName_;  // DEVICENAME, at most 79 characters
  int copies_ = 0;          // COPIES
  bool listShown_ = true;   // LISTSHOWN
  long listPos_ = 0;        // LISTPOS
  unsigned char result_ = 0;
};

// A destination dialog as its exported procedure runs it, inside the guard of the calls a C host
// makes: a failure answers 0, as a closed window does.
template <class Dialog>
unsigned char runProcedure(const char *procedure, const Parameters &params) {
  unsigned char result = 0;
  zovrt::guarded(procedure, [&] {
    Dialog dialog;
    result = dialog.run(params);
  });
  return result;
}

}  // namespace zov::destination

#endif
