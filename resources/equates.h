// The names and field equates of the windows of resources/windows.json, as the procedures use
// them: one namespace per window, each equate beside the use name of its control. The resources'
// tests hold every equate here to the control of that use name in the embedded resource.
#ifndef ZOV_RESOURCES_EQUATES_H
#define ZOV_RESOURCES_EQUATES_H

namespace zov::equates {

// ZOV_DLG1's window.
namespace dlg1 {
inline constexpr const char *kWindow = "P2$DLG1";
enum : int {
  kPrinterDesc = 2,       // ?PRINTER_DESC
  kRptDest = 3,           // ?RPTDEST
  kList1 = 6,             // ?LIST1
  kSelectPrinter = 7,     // ?SELECTPRINTER
  kOkButton = 8,          // ?OKBUTTON
  kSelectPrinter2 = 9,    // ?SELECTPRINTER:2
  kCancelButton = 10,     // ?CANCELBUTTON
  kOnOff = 11,            // ?ONOFF
  kProcessToggle = 12,    // ?PROCESSTOGGLE
  kFaxImage = 15,         // ?FAXIMAGE
  kEmailImage = 16,       // ?EMAILIMAGE
  kAlsoPrintCheck = 17,   // ?ALSOPRINTCHECK
};
}  // namespace dlg1

// ZOV_DLG2's window.
namespace dlg2 {
inline constexpr const char *kWindow = "P4$DLG2";
enum : int {
  kPrinterDesc = 4,       // ?PRINTER_DESC
  kRptDest = 5,           // ?RPTDEST
  kList1 = 8,             // ?LIST1
  kSelectPrinter = 9,     // ?SELECTPRINTER
  kOkButton = 10,         // ?OKBUTTON
  kSelectPrinter2 = 11,   // ?SELECTPRINTER:2
  kCancelButton = 12,     // ?CANCELBUTTON
  kOpString = 15,         // ?OPSTRING
  kFaxGroup = 16,         // ?FAXGROUP
  kFaxCheck = 18,         // ?FAXCHECK
  kEmailGroup = 19,       // ?EMAILGROUP
  kEmailCheck = 21,       // ?EMAILCHECK
  kHtmlGroup = 22,        // ?HTMLGROUP
  kHtmlCheck = 24,        // ?HTMLCHECK
  kAlsoPrintCheck = 25,   // ?ALSOPRINTCHECK
};
}  // namespace dlg2

// ZOV_COVERSELE's window.
namespace coverSelection {
inline constexpr const char *kWindow = "P7$CVRSELEWINDOW";
enum : int {
  kBrowseList = 1,  // ?BROWSE
  kNoCover = 2,     // ?CLOSE
  kCancel = 3,      // ?CANCEL
  kSelect = 4,      // ?SELECT
};
}  // namespace coverSelection

// ZOV_FAXFORM's window.
namespace faxForm {
inline constexpr const char *kWindow = "P12$FAXFORM";
enum : int {
  kIncludeCoverSheet = 11,  // ?INCLUDECVRSHEET
  kCoverSheetPrompt = 12,   // ?COVERSHEETLISTPROMPT
  kCoverSheetList = 13,     // ?COVERSHEETLIST
  kNotePrompt = 14,         // ?FAXSUBJECTPROMPT
  kNote = 15,               // ?FAX:FAXSUBJECT
  kCommentsPrompt = 16,     // ?FAXCOMMENTPROMPT
  kComments = 17,           // ?FAX:FAXCOMMENT
  kOkButton = 19,           // ?OKBUTTON
  kCancelButton = 20,       // ?CANCELBUTTON
};
}  // namespace faxForm

// PURGEALLWARNING's window.
namespace purgeWarning {
inline constexpr const char *kWindow = "P15$PURGEWARNING";
enum : int {
  kYesButton = 5,  // ?YESBUTTON
};
}  // namespace purgeWarning

// CHECKPURGEALL's window: its one button is the only control that can be accepted.
namespace purgeCalled {
inline constexpr const char *kWindow = "P16$PURGECALLED";
}  // namespace purgeCalled

}  // namespace zov::equates

#endif
