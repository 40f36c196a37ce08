// ZOV_DLG1: the report destination dialog with the automated-processing toggle. The frame does
// Preview or Print and the printer; this dialog adds the ON/OFF plate with the fax and e-mail
// pictures, ?PROCESSTOGGLE and ?ALSOPRINTCHECK, and answers in RPTOPTIONS (0 off, 1 on, 9 on and
// also print).
//
//   mode step: rest 1 -> not offered (84 high, toggle and check disabled, off for the whole call)
//              rest 2 -> offered without the e-mail picture, plate at x 41, on
//              else   -> offered in full, on
//   on  --?PROCESSTOGGLE (switchOff)--> off   grey pictures, OFF plate, check cleared and disabled
//   off --?PROCESSTOGGLE (switchOn)---> on    colour pictures, ON plate, check enabled, unchecked
#include <string>

#include "destination/frame.h"
#include "resources/equates.h"
#include "zov/zov.h"

namespace zov::destination {
namespace {

using namespace zovrt;
using namespace zov::equates::dlg1;

constexpr SharedControls kControls = {kPrinterDesc, kRptDest,      kList1, kSelectPrinter, kOkButton,
                                      kSelectPrinter2, kCancelButton, 15};

enum : unsigned { kRestNotOffered = 1, kRestWithoutEmail = 2 };
enum : unsigned char { kOptionsOff = 0, kOptionsOn = 1, kOptionsOnAlsoPrint = 9 };
constexpr int kOnOffXWithoutEmail = 41;

class ProcessingDialog : public Frame {
 public:
  ProcessingDialog() : Frame(kControls) {}

 private:
  Window *prepareWindow(char *description, Queue &printers) override {
    return pwopen(kModule, kWindow,
                  {bindText(description, kDescriptionWidth), bindQueue(printers), bindByte(&alsoPrint_)});
  }

  void modeStep(unsigned rest, const Parameters &) override {
    if (rest == kRestNotOffered) {
      SetPropV(0, PROP_HEIGHT, kHeightWithoutLowerSection);
      DISABLE(kProcessToggle);
      DISABLE(kAlsoPrintCheck);
      return;
    }
    if (rest == kRestWithoutEmail) {
      HIDE(kEmailImage);
      SetPropV(kOnOff, PROP_XPOS, kOnOffXWithoutEmail);
    }
    processOn_ = 1;
    SetPropV(0, PROP_HEIGHT, kFullHeight);
  }

  void descriptionStep(const std::string &printerText) override { setDescription(printerText); }

  void lowerSectionEvent(int feq) override {
    if (feq == kProcessToggle) {
      processOn_ ? switchOff() : switchOn();
      focusDestination();
    } else if (feq == kAlsoPrintCheck) {
      focusDestination();  // the check box has flipped its value already
    }
  }

  void okStep(unsigned char *options) override {
    *options = !processOn_ ? kOptionsOff : alsoPrint_ ? kOptionsOnAlsoPrint : kOptionsOn;
  }

  void switchOff() {
    processOn_ = 0;
    SetPropS(kFaxImage, PROP_TEXT, "~PRNFAX0.ICO");
    SetPropS(kEmailImage, PROP_TEXT, "~PRNMAIL0.ICO");
    SetPropS(kOnOff, PROP_TEXT, "~OFF.ICO");
    alsoPrint_ = 0;
    DISPLAY(kAlsoPrintCheck);
    DISABLE(kAlsoPrintCheck);
  }

  void switchOn() {
    processOn_ = 1;
    SetPropS(kFaxImage, PROP_TEXT, "~PRN_FAX.ICO");
    SetPropS(kEmailImage, PROP_TEXT, "~PRN_MAIL.ICO");
    SetPropS(kOnOff, PROP_TEXT, "~ON.ICO");
    ENABLE(kAlsoPrintCheck);
  }

  unsigned char processOn_ = 0;  // PROCESSON
  unsigned char alsoPrint_ = 0;  // value of ?ALSOPRINTCHECK
};

}  // namespace
}  // namespace zov::destination

extern "C" ZOV_PRODUCT_API unsigned char ZOV_DLG1(unsigned char *preview, unsigned char *options, const char *name,
                                                  unsigned char print, unsigned char mode) {
  return zov::destination::runProcedure<zov::destination::ProcessingDialog>("ZOV_DLG1", {preview, options, name, print, mode});
}
