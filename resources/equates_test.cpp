// Ties the field equates and window names that the procedures use (resources/equates.h) to the
// embedded window resource: each equate is the feq of the control with its use name.
#include "resources/equates.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "resources/resources.h"

namespace {

using nlohmann::json;
namespace eq = zov::equates;

// One expected pairing: inside the window with this name, the control whose use name is `use` must
// carry the field number `feq`. The window is part of the pairing because use names repeat across
// windows: ?OKBUTTON is 8 in dlg1, 10 in dlg2 and 19 in faxForm.
struct Tie {
  const char *window;
  const char *use;
  int feq;
};

// Kept by hand beside equates.h: an equate added there is checked only once it has a row here.
// purgeCalled has no row because it defines no equate; the second test covers its window name.
const std::vector<Tie> kTies = {
    {eq::dlg1::kWindow, "?PRINTER_DESC", eq::dlg1::kPrinterDesc},
    {eq::dlg1::kWindow, "?RPTDEST", eq::dlg1::kRptDest},
    {eq::dlg1::kWindow, "?LIST1", eq::dlg1::kList1},
    {eq::dlg1::kWindow, "?SELECTPRINTER", eq::dlg1::kSelectPrinter},
    {eq::dlg1::kWindow, "?OKBUTTON", eq::dlg1::kOkButton},
    {eq::dlg1::kWindow, "?SELECTPRINTER:2", eq::dlg1::kSelectPrinter2},
    {eq::dlg1::kWindow, "?CANCELBUTTON", eq::dlg1::kCancelButton},
    {eq::dlg1::kWindow, "?ONOFF", eq::dlg1::kOnOff},
    {eq::dlg1::kWindow, "?PROCESSTOGGLE", eq::dlg1::kProcessToggle},
    {eq::dlg1::kWindow, "?FAXIMAGE", eq::dlg1::kFaxImage},
    {eq::dlg1::kWindow, "?EMAILIMAGE", eq::dlg1::kEmailImage},
    {eq::dlg1::kWindow, "?ALSOPRINTCHECK", eq::dlg1::kAlsoPrintCheck},

    {eq::dlg2::kWindow, "?PRINTER_DESC", eq::dlg2::kPrinterDesc},
    {eq::dlg2::kWindow, "?RPTDEST", eq::dlg2::kRptDest},
    {eq::dlg2::kWindow, "?LIST1", eq::dlg2::kList1},
    {eq::dlg2::kWindow, "?SELECTPRINTER", eq::dlg2::kSelectPrinter},
    {eq::dlg2::kWindow, "?OKBUTTON", eq::dlg2::kOkButton},
    {eq::dlg2::kWindow, "?SELECTPRINTER:2", eq::dlg2::kSelectPrinter2},
    {eq::dlg2::kWindow, "?CANCELBUTTON", eq::dlg2::kCancelButton},
    {eq::dlg2::kWindow, "?OPSTRING", eq::dlg2::kOpString},
    {eq::dlg2::kWindow, "?FAXGROUP", eq::dlg2::kFaxGroup},
    {eq::dlg2::kWindow, "?FAXCHECK", eq::dlg2::kFaxCheck},
    {eq::dlg2::kWindow, "?EMAILGROUP", eq::dlg2::kEmailGroup},
    {eq::dlg2::kWindow, "?EMAILCHECK", eq::dlg2::kEmailCheck},
    {eq::dlg2::kWindow, "?HTMLGROUP", eq::dlg2::kHtmlGroup},
    {eq::dlg2::kWindow, "?HTMLCHECK", eq::dlg2::kHtmlCheck},
    {eq::dlg2::kWindow, "?ALSOPRINTCHECK", eq::dlg2::kAlsoPrintCheck},

    {eq::coverSelection::kWindow, "?BROWSE", eq::coverSelection::kBrowseList},
    {eq::coverSelection::kWindow, "?CLOSE", eq::coverSelection::kNoCover},
    {eq::coverSelection::kWindow, "?CANCEL", eq::coverSelection::kCancel},
    {eq::coverSelection::kWindow, "?SELECT", eq::coverSelection::kSelect},

    {eq::faxForm::kWindow, "?INCLUDECVRSHEET", eq::faxForm::kIncludeCoverSheet},
    {eq::faxForm::kWindow, "?COVERSHEETLISTPROMPT", eq::faxForm::kCoverSheetPrompt},
    {eq::faxForm::kWindow, "?COVERSHEETLIST", eq::faxForm::kCoverSheetList},
    {eq::faxForm::kWindow, "?FAXSUBJECTPROMPT", eq::faxForm::kNotePrompt},
    {eq::faxForm::kWindow, "?FAX:FAXSUBJECT", eq::faxForm::kNote},
    {eq::faxForm::kWindow, "?FAXCOMMENTPROMPT", eq::faxForm::kCommentsPrompt},
    {eq::faxForm::kWindow, "?FAX:FAXCOMMENT", eq::faxForm::kComments},
    {eq::faxForm::kWindow, "?OKBUTTON", eq::faxForm::kOkButton},
    {eq::faxForm::kWindow, "?CANCELBUTTON", eq::faxForm::kCancelButton},

    {eq::purgeWarning::kWindow, "?YESBUTTON", eq::purgeWarning::kYesButton},
};

// Returns the first window with this name, or nullptr when none has it. The pointer refers into
// `resource`, so the caller must keep that document alive while using it.
const json *windowNamed(const json &resource, const std::string &name) {
  for (const json &w : resource["windows"])
    if (w["name"] == name) return &w;
  return nullptr;
}

TEST(Equates, EachIsTheFeqOfItsUseNameInTheResource) {
  // The explicit size makes the string independent of a terminating NUL in the embedded bytes.
  // Malformed JSON makes parse throw, which fails the test.
  const json resource = json::parse(std::string(zov::kWindowResource, zov::kWindowResourceSize));
  for (const Tie &t : kTies) {
    // Adds the row to each failure message, for example "P4$DLG2 ?FAXCHECK", since all rows share
    // the same assertions.
    SCOPED_TRACE(std::string(t.window) + " " + t.use);
    const json *w = windowNamed(resource, t.window);
    // Must be fatal because `w` is dereferenced below; it ends the whole test, so later rows go
    // unchecked.
    ASSERT_NE(w, nullptr) << "the resource has no such window";
    int matches = 0;
    for (const json &c : (*w)["controls"]) {
      // A control without a use name reads as an empty string and is skipped, as no row has an
      // empty one.
      if (c.value("use", "") != t.use) continue;
      ++matches;
      // A missing feq reads as 0, which fails here because the equates in the table start at 1.
      EXPECT_EQ(c.value("feq", 0), t.feq);
    }
    // Without this count a control missing from the window would pass, as the loop would compare
    // nothing.
    EXPECT_EQ(matches, 1) << "the use name must name exactly one control";
  }
}

TEST(Equates, TheCheckPurgeAllWindowIsInTheResource) {
  const json resource = json::parse(std::string(zov::kWindowResource, zov::kWindowResourceSize));
  EXPECT_NE(windowNamed(resource, eq::purgeCalled::kWindow), nullptr);
}

}  // namespace
