// ZOV_DLG2: the report destination dialog with channel options. The frame does Preview or Print and
// the printer; this dialog adds one check box per offered channel (fax, e-mail, HTML; at most one
// checked), ?ALSOPRINTCHECK, the option prefix in front of the printer text, and RPTOPTIONS in and
// out (bit values 1 fax, 2 e-mail, 4 HTML, 8 also print).
//
//   mode step: rest 0 -> no options (84 high, " Available options " hidden, RPTOPTIONS not read)
//              else   -> offered channels shown, the first offered one of RPTOPTIONS checked
//   every pass (rest not 0), alsoPrintRule:  a channel checked -> ?ALSOPRINTCHECK enabled
//                                            none checked      -> cleared and disabled
//   a channel checked (channelAccepted) -> the other two unchecked; prefixStep
#include <iterator>
#include <string>

#include "destination/frame.h"
#include "resources/equates.h"
#include "zov/zov.h"

namespace zov::destination {
namespace {

using namespace zovrt;
using namespace zov::equates::dlg2;

constexpr SharedControls kControls = {kPrinterDesc, kRptDest,      kList1, kSelectPrinter, kOkButton,
                                      kSelectPrinter2, kCancelButton, 16};

enum : unsigned char { kFax = 1, kEmail = 2, kHtml = 4, kAlsoPrint = 8 };

// One channel: its RPTOPTIONS bit, its group and check box, and its prefix tokens.
struct Channel {
  unsigned char bit;
  int group, check;
  const char *token, *tokenAlsoPrint;
};
constexpr Channel kChannels[] = {
    {kFax, kFaxGroup, kFaxCheck, "<FAX> ", "<PRINT/FAX> "},
    {kEmail, kEmailGroup, kEmailCheck, "<EMAIL> ", "<PRINT/EMAIL> "},
    {kHtml, kHtmlGroup, kHtmlCheck, "<HTML> ", "<PRINT/HTML> "},
};
constexpr size_t kChannelCount = std::size(kChannels);

class ChannelDialog : public Frame {
 public:
  ChannelDialog() : Frame(kControls) {}

 private:
  Window *prepareWindow(char *description, Queue &printers) override {
    return pwopen(kModule, kWindow,
                  {bindText(description, kDescriptionWidth), bindQueue(printers), bindByte(&checked_[0]),
                   bindByte(&checked_[1]), bindByte(&checked_[2]), bindByte(&alsoPrint_)});
  }

  void modeStep(unsigned rest, const Parameters &params) override {
    rest_ = rest;
    if (rest == 0) {
      SetPropV(0, PROP_HEIGHT, kHeightWithoutLowerSection);
      HIDE(kOpString);
      return;
    }
    SetPropV(0, PROP_HEIGHT, kFullHeight);
    const unsigned char incoming = *params.options;
    for (size_t i = 0; i < kChannelCount; ++i) {
      if ((rest & kChannels[i].bit) == 0) continue;
      UNHIDE(kChannels[i].group);
      if (checkedChannel() == nullptr && (incoming & kChannels[i].bit) != 0) checked_[i] = 1;
    }
    if (incoming & kAlsoPrint) alsoPrint_ = 1;
  }

  void descriptionStep(const std::string &printerText) override {
    printerText_ = printerText;
    printerText_.resize(kDescriptionWidth, ' ');  // PRINTERTEXT: all 200 characters
    prefixStep();
  }

  void beforeEvent() override {
    if (rest_ != 0) alsoPrintRule();
  }

  void lowerSectionEvent(int feq) override {
    for (size_t i = 0; i < kChannelCount; ++i)
      if (feq == kChannels[i].check) return channelAccepted(i);
    if (feq == kAlsoPrintCheck) {
      prefixStep();
      focusDestination();
    }
  }

  void okStep(unsigned char *options) override {
    unsigned char answer = 0;
    if (rest_ != 0)
      if (const Channel *channel = checkedChannel()) answer = channel->bit;
    if (answer != 0 && alsoPrint_ != 0) answer += kAlsoPrint;
    *options = answer;
  }

  // The check box has flipped its value already.
  void channelAccepted(size_t i) {
    if (checked_[i] == 1) {
      for (size_t other = 0; other < kChannelCount; ++other) {
        if (other == i) continue;
        checked_[other] = 0;
        DISPLAY(kChannels[other].check);
      }
      focusDestination();
    }
    prefixStep();
  }

  void alsoPrintRule() {
    const bool disabled = GetPropS(kAlsoPrintCheck, PROP_DISABLE) == "1";
    if (checkedChannel() != nullptr) {
      if (disabled) ENABLE(kAlsoPrintCheck);
    } else if (!disabled) {
      alsoPrint_ = 0;
      DISPLAY(kAlsoPrintCheck);
      DISABLE(kAlsoPrintCheck);
      focusDestination();
    }
  }

  void prefixStep() {
    const Channel *channel = checkedChannel();
    const char *token = channel == nullptr ? "" : alsoPrint_ ? channel->tokenAlsoPrint : channel->token;
    setDescription(token + printerText_);
  }

  // The first channel whose value is nonzero, fax before e-mail before HTML.
  const Channel *checkedChannel() const {
    for (size_t i = 0; i < kChannelCount; ++i)
      if (checked_[i] != 0) return &kChannels[i];
    return nullptr;
  }

  unsigned rest_ = 0;
  unsigned char checked_[kChannelCount] = {0, 0, 0};  // values of ?FAXCHECK, ?EMAILCHECK, ?HTMLCHECK
  unsigned char alsoPrint_ = 0;                       // value of ?ALSOPRINTCHECK
  std::string printerText_;                           // PRINTERTEXT
};

}  // namespace
}  // namespace zov::destination

extern "C" ZOV_PRODUCT_API unsigned char ZOV_DLG2(unsigned char *preview, unsigned char *options, const char *name,
                                                  unsigned char print, unsigned char mode) {
  return zov::destination::runProcedure<zov::destination::ChannelDialog>("ZOV_DLG2", {preview, options, name, print, mode});
}
