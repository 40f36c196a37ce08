// Holds every window of the embedded resource to its window table: each control's field equate,
// type, use name, position, text, tip or status message and state at open, in definition order.
// The tables below are the reference; a transcription slip in windows.json shows up here.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "resources/resources.h"

namespace {

using nlohmann::json;

// One control as its window table gives it. at: "x,y,w,h" with "icon"/"default" words, "" for a
// GROUP that spans its members. flags: the state at open and the rest, space separated
// ("hidden", "disabled", "default", "escape", "parent=N", "bold", "drop", "format=...",
// "picture=...", "white-box").
struct Expected {
  // Zero stands for a control whose definition has no "feq" key, since the test reads a missing
  // key as 0; the two unnamed IMAGE rows of P2$DLG1 rely on this.
  int feq;
  const char *type;
  const char *use;
  // Must be spelled exactly as atText() joins the JSON array, commas without blanks, because the
  // two are compared as strings.
  const char *at;
  const char *text;
  const char *tip;  // or the status message in windows that have messages
  // Split at blanks by words() into a set, so the order of the words is free, but no single flag
  // may contain a blank: "drop format=161L(1)@s100@" is two flags.
  const char *flags;
};

// One window's row in the reference table, found in the resource by its name.
struct ExpectedWindow {
  const char *name;
  const char *title;
  // The last two entries of the window's "at"; the first two must be the word "default", so a
  // window carries a size but no fixed position.
  int w, h;
  bool messages;  // the window's controls have status messages instead of tips
  // Kept in definition order: row i is compared with the i-th control of the resource, so a
  // control inserted in the JSON needs its row at the same place here.
  std::vector<Expected> controls;
};

// Built once, on the first call, and shared by reference between the tests. The order of the
// windows counts too, because ResourceHoldsExactlyTheSixWindows compares the names as a sequence.
const std::vector<ExpectedWindow> &expectedWindows() {
  static const std::vector<ExpectedWindow> kWindows = {
      {"P2$DLG1", "Report: ", 313, 120, false,
       {
           {1, "PANEL", "?PANEL2", "4,6,305,73", "", "", ""},
           {0, "IMAGE", "", "9,15,icon,icon", "PV_PREVU.ICO", "", ""},
           {0, "IMAGE", "", "9,28,icon,icon", "PV_PRINT.ICO", "", ""},
           {2, "TEXT", "?PRINTER_DESC", "102,27,197,19", "", "", "disabled"},
           {3, "OPTION", "?RPTDEST", "36,10,59,37", "", "", ""},
           {4, "RADIO", "?RPTDEST:RADIO1", "42,19,45,10", " Preview ", "", "parent=3"},
           {5, "RADIO", "?RPTDEST:RADIO2", "42,33,42,10", " Print       ", "", "parent=3"},
           {6, "LIST", "?LIST1", "102,14,182,12", "", "", "drop format=161L(1)@s100@"},
           {7, "BUTTON", "?SELECTPRINTER", "286,14,13,11", "...", "", ""},
           {8, "BUTTON", "?OKBUTTON", "102,56,60,14", "OK", "  Continue Report  ", "default"},
           {9, "BUTTON", "?SELECTPRINTER:2", "170,56,62,14", "Printer Setup", "  Select/Setup a different printer  ",
            "hidden"},
           {10, "BUTTON", "?CANCELBUTTON", "239,56,60,14", "Cancel", "  Cancel Report  ", "escape"},
           {11, "IMAGE", "?ONOFF", "51,92,icon,icon", "ON.ICO", "", ""},
           {12, "BUTTON", "?PROCESSTOGGLE", "81,95,83,14", "&Process On/Off", "  Toggle Automated Processing ON / OFF  ",
            ""},
           {13, "PANEL", "?PANEL3", "4,89,305,26", "", "", ""},
           {14, "LINE", "?LINE1", "171,90,0,23", "", "", ""},
           {15, "IMAGE", "?FAXIMAGE", "9,92,icon,icon", "PRN_FAX.ICO", "", ""},
           {16, "IMAGE", "?EMAILIMAGE", "27,93,icon,icon", "PRN_MAIL.ICO", "", ""},
           {17, "CHECK", "?ALSOPRINTCHECK", "180,97,default,default", " &Also print auto processed pages? ",
            "  Print all pages regardless of process  ", ""},
       }},
      {"P4$DLG2", "Report: ", 313, 120, false,
       {
           {1, "PANEL", "?PANEL2", "4,6,305,73", "", "", ""},
           {2, "IMAGE", "?IMAGE1", "9,15,icon,icon", "PV_PREVU.ICO", "", ""},
           {3, "IMAGE", "?IMAGE2", "9,29,icon,icon", "PV_PRINT.ICO", "", ""},
           {4, "TEXT", "?PRINTER_DESC", "102,27,197,19", "", "", "disabled"},
           {5, "OPTION", "?RPTDEST", "36,11,59,37", "", "", ""},
           {6, "RADIO", "?RPTDEST:RADIO1", "42,20,45,10", " Preview ", "", "parent=5"},
           {7, "RADIO", "?RPTDEST:RADIO2", "42,34,42,10", " Print       ", "", "parent=5"},
           {8, "LIST", "?LIST1", "102,14,182,12", "", "", "drop format=161L(1)@s100@"},
           {9, "BUTTON", "?SELECTPRINTER", "286,14,13,11", "...", "", ""},
           {10, "BUTTON", "?OKBUTTON", "102,56,60,14", "OK", "  Continue Report  ", "default"},
           {11, "BUTTON", "?SELECTPRINTER:2", "170,56,62,14", "Printer Setup", "  Select/Setup a different printer  ",
            "hidden"},
           {12, "BUTTON", "?CANCELBUTTON", "239,56,60,14", "Cancel", "  Cancel Report  ", "escape"},
           {13, "PANEL", "?PANEL3", "4,87,305,26", "", "", ""},
           {14, "LINE", "?LINE1", "215,88,0,23", "", "", ""},
           {15, "STRING", "?OPSTRING", "8,82,default,default", " Available options ", "", ""},
           {16, "GROUP", "?FAXGROUP", "", "", "", "hidden"},
           {17, "IMAGE", "?IMAGE3", "9,90,icon,icon", "PRN_FAX.ICO", "", "parent=16"},
           {18, "CHECK", "?FAXCHECK", "14,95,41,10", "        &Fax ", "", "parent=16"},
           {19, "GROUP", "?EMAILGROUP", "", "", "", "hidden"},
           {20, "IMAGE", "?IMAGE4", "79,90,icon,icon", "PRN_MAIL.ICO", "", "parent=19"},
           {21, "CHECK", "?EMAILCHECK", "84,95,47,10", "        &Email ", "", "parent=19"},
           {22, "GROUP", "?HTMLGROUP", "", "", "", "hidden"},
           {23, "IMAGE", "?IMAGE5", "153,90,icon,icon", "PRN_HTML.ICO", "", "parent=22"},
           {24, "CHECK", "?HTMLCHECK", "158,95,43,10", "        &Html ", "", "parent=22"},
           {25, "CHECK", "?ALSOPRINTCHECK", "229,95,default,default", " &Also print report? ",
            "  Print all pages regardless of options  ", "disabled"},
       }},
      {"P7$CVRSELEWINDOW", "Cover Sheet Selection", 175, 116, false,
       {
           {1, "LIST", "?BROWSE", "8,7,160,83", "", "", "format=124L(2)|M@S30@"},
           {2, "BUTTON", "?CLOSE", "7,97,50,14", "No Cover", "  Fax report without a cover sheet  ", ""},
           {3, "BUTTON", "?CANCEL", "62,97,50,14", "Cancel", "  Cancel cover sheet selection  ",
            "hidden disabled escape"},
           {4, "BUTTON", "?SELECT", "118,97,50,14", "Select", "  Select the highlighted cover sheet  ", "default"},
       }},
      {"P12$FAXFORM", "Fax Form", 209, 204, true,
       {
           {1, "PANEL", "?PANEL1", "5,5,200,62", "", "", ""},
           {2, "PANEL", "?PANEL3", "5,66,200,111", "", "", ""},
           {3, "PROMPT", "?FAXFROMPROMPT", "14,12,default,default", "From:", "", ""},
           {4, "ENTRY", "?FAX:FAXFROM", "64,12,130,10", "", "Your name or company name", "picture=@S30"},
           {5, "PROMPT", "?RECNAMEPROMPT", "14,26,default,default", "&To:", "", "bold"},
           {6, "ENTRY", "?FAX:RECNAME", "64,25,130,10", "", "Recipient to whom you are sending this fax",
            "picture=@S30"},
           {7, "PROMPT", "?RECCOMPANYPROMPT", "14,38,default,default", "Business:", "", ""},
           {8, "ENTRY", "?FAX:RECCOMPANY", "64,38,130,10", "", "Recipients company or business name", "picture=@S30"},
           {9, "PROMPT", "?RECFAXPROMPT", "14,51,43,10", "&Fax #:", "", "bold"},
           {10, "ENTRY", "?FAX:RECFAX", "64,51,130,10", "", "Must include entire dialing string with all prefixes",
            "picture=@S20"},
           {11, "CHECK", "?INCLUDECVRSHEET", "63,71,default,default", " Include a fax cover sheet? ",
            "Check here to include a fax cover sheet", ""},
           {12, "PROMPT", "?COVERSHEETLISTPROMPT", "13,86,default,default", "Cover Sheet:", "", ""},
           {13, "LIST", "?COVERSHEETLIST", "63,84,130,10", "", "Select a fax cover sheet for this fax",
            "drop format=125L(1)@S30@"},
           {14, "PROMPT", "?FAXSUBJECTPROMPT", "13,97,default,default", "Note:", "", ""},
           {15, "ENTRY", "?FAX:FAXSUBJECT", "63,97,130,10", "", "A short description of this fax", "picture=@S30"},
           {16, "PROMPT", "?FAXCOMMENTPROMPT", "13,110,default,default", "Comments:", "", ""},
           {17, "TEXT", "?FAX:FAXCOMMENT", "63,110,130,60", "", "Additional details concerning this fax", ""},
           {18, "CHECK", "?SENDNOW", "5,186,default,default", " High Priority ! ", "Check here to send this fax ASAP...",
            "bold maroon"},
           {19, "BUTTON", "?OKBUTTON", "112,184,44,14", "OK", "Process this fax...", "default"},
           {20, "BUTTON", "?CANCELBUTTON", "160,184,44,14", "Cancel", "Abandon this fax and exit...", "escape"},
       }},
      {"P15$PURGEWARNING", " Purge All Warning ", 260, 102, false,
       {
           {1, "BOX", "?BOX1", "5,4,250,62", "", "", "white-box"},
           {2, "PROMPT", "?PROMPT1", "7,17,245,10",
            "System indicates that one or more fax servers are currently processing faxes.", "", ""},
           {3, "PROMPT", "?PROMPT2", "57,36,145,22",
            "Do you wish to interrupt these faxes and continue with purge request?", "", "bold"},
           {4, "BUTTON", "?NOBUTTON", "138,78,40,14", "No", "", "default"},
           {5, "BUTTON", "?YESBUTTON", "82,78,40,14", "Yes", "", ""},
       }},
      {"P16$PURGECALLED", " Purge All Message ", 260, 83, false,
       {
           {1, "BOX", "?BOX2", "6,5,248,42", "", "", "white-box"},
           {2, "PROMPT", "?PROMPT1", "8,13,244,28",
            "System indicates that Purge ALL is in progress.\r\n\r\nThis process must be completed or run again "
            "before creating new fax jobs.",
            "", ""},
           {3, "BUTTON", "?OKBUTTON", "105,59,50,15", "OK", "", "default"},
       }},
  };
  return kWindows;
}

// Takes the length from kWindowResourceSize rather than from a terminating NUL. Malformed JSON
// makes the parse throw, which fails the calling test. Each call parses anew and returns its own
// document, so a caller must hold it in a variable for as long as it keeps references into it.
json resource() { return json::parse(std::string(zov::kWindowResource, zov::kWindowResourceSize)); }

// Joins a control's "at" array with commas to get the spelling of the tables: [9, 15, "icon",
// "icon"] becomes "9,15,icon,icon". A control without "at", such as a GROUP that spans its
// members, gives the empty string.
std::string atText(const json &control) {
  if (!control.contains("at")) return "";
  std::string out;
  for (const json &v : control["at"]) {
    if (!out.empty()) out += ",";
    // Words are taken as bare strings, because dumping the JSON value would put quotes around
    // them.
    out += v.is_string() ? v.get<std::string>() : std::to_string(v.get<int>());
  }
  return out;
}

// The flags a control's definition carries, in the same words as the tables above.
std::set<std::string> flagsOf(const json &c, const json &windowFont) {
  std::set<std::string> flags;
  // A key that is missing and a key set to false both add no flag, so the tables list only what is
  // switched on.
  for (const char *key : {"hidden", "disabled", "default", "escape", "drop"})
    if (c.value(key, false)) flags.insert(key);
  if (c.contains("parent")) flags.insert("parent=" + std::to_string(c["parent"].get<int>()));
  if (c.contains("format")) flags.insert("format=" + c["format"].get<std::string>());
  if (c.contains("picture")) flags.insert("picture=" + c["picture"].get<std::string>());
  // Only weight and colour become flags. A font that leaves them out counts as weight 400 in black
  // and adds nothing; weight 700 with colour [128, 0, 0] gives "bold maroon", as on ?SENDNOW.
  if (c.contains("font")) {
    const json &f = c["font"];
    if (f.value("weight", 400) == 700) flags.insert("bold");
    if (f.value("color", json::array({0, 0, 0})) == json::array({128, 0, 0})) flags.insert("maroon");
    // Face and size have no flag word, so they are checked on the spot; a control that leaves them
    // out inherits the window's. The fallback is evaluated even when the control names its own, so
    // the window font must hold both keys. These have to be EXPECT checks, as gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    EXPECT_EQ(f.value("face", windowFont["face"].get<std::string>()), "MS Sans Serif");
    EXPECT_EQ(f.value("size", windowFont["size"].get<int>()), 8);
  }
  if (c.contains("color") || c.contains("fill")) {
    const json white = json::array({255, 255, 255});
    // Both keys must be white. A missing one is read as a null value, which differs from the white
    // array, so colour or fill alone does not earn the flag.
    if (c.value("color", json()) == white && c.value("fill", json()) == white) flags.insert("white-box");
  }
  return flags;
}

// Splits at any run of blanks, so "hidden disabled escape" gives three entries and "" gives the
// empty set, which matches a control that carries no flags.
std::set<std::string> words(const std::string &text) {
  std::set<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.insert(w);
  return out;
}

// Compares the names as ordered lists, so a window that is missing, added, repeated or moved fails
// here. The array check comes first and is fatal, because the loop below would make no sense on
// anything else.
TEST(Windows, ResourceHoldsExactlyTheSixWindows) {
  json doc = resource();
  ASSERT_TRUE(doc["windows"].is_array());
  std::vector<std::string> names;
  for (const json &w : doc["windows"]) names.push_back(w["name"]);
  std::vector<std::string> expected;
  for (const ExpectedWindow &w : expectedWindows()) expected.push_back(w.name);
  EXPECT_EQ(names, expected);
}

// Takes each table, finds its window by name and compares the two control by control. Absent JSON
// keys are read as the empty string or 0, which is how the tables write them, so the resource may
// simply omit what a control lacks.
TEST(Windows, EveryWindowMatchesItsTable) {
  json doc = resource();
  for (const ExpectedWindow &ew : expectedWindows()) {
    SCOPED_TRACE(ew.name);
    // Points at the element inside doc, not at a copy, so the loop below must go on iterating by
    // reference and doc must stay alive and unchanged while the pointer is used.
    const json *found = nullptr;
    for (const json &w : doc["windows"])
      if (w["name"] == ew.name) found = &w;
    // Fatal, since the pointer is dereferenced next; it ends the whole test, so the windows after
    // this one are not compared in that run.
    ASSERT_NE(found, nullptr);
    const json &w = *found;
    EXPECT_EQ(w.value("title", ""), ew.title);
    EXPECT_EQ(w["at"], json::array({"default", "default", ew.w, ew.h}));
    // Compared as parsed objects, so the order of the keys is free, but an additional key in the
    // window's font fails.
    EXPECT_EQ(w["font"], json::parse(R"({"face": "MS Sans Serif", "size": 8})"));
    const json &controls = w["controls"];
    // Has to be fatal: the loop uses one index for both lists, and reading past the end of a const
    // JSON array is undefined.
    ASSERT_EQ(controls.size(), ew.controls.size());
    for (size_t i = 0; i < ew.controls.size(); ++i) {
      const Expected &e = ew.controls[i];
      const json &c = controls[i];
      // The number is the position in the list counted from 1, not the field equate. In P2$DLG1
      // control 4 is ?PRINTER_DESC with equate 2, because the two images before it have none;
      // their empty use names also make the position the only way to tell them apart.
      SCOPED_TRACE(std::string("control ") + std::to_string(i + 1) + " " + e.use);
      EXPECT_EQ(c.value("feq", 0), e.feq);
      EXPECT_EQ(c.value("type", ""), e.type);
      EXPECT_EQ(c.value("use", ""), e.use);
      EXPECT_EQ(atText(c), e.at);
      EXPECT_EQ(c.value("text", ""), e.text);
      // One column serves both kinds of window: P12$FAXFORM is read through "msg", the others
      // through "tip". The check after this one demands that the other key be absent altogether,
      // even with an empty text.
      EXPECT_EQ(c.value(ew.messages ? "msg" : "tip", ""), e.tip);
      EXPECT_FALSE(c.contains(ew.messages ? "tip" : "msg"));
      // Sets are compared whole, so a flag that the resource has and the table lacks fails just
      // like the reverse.
      EXPECT_EQ(flagsOf(c, w["font"]), words(e.flags));
    }
  }
}

// Checks rules across the resource itself, without the tables. The escape rule runs one way: a
// control that has the flag must read "Cancel", but a window may do without one, as
// P15$PURGEWARNING does.
TEST(Windows, OneDefaultButtonPerWindowAndEscapeOnlyOnCancel) {
  const json doc = resource();  // kept alive for the loop: a member of a temporary would dangle
  for (const json &w : doc["windows"]) {
    SCOPED_TRACE(w["name"].get<std::string>());
    int defaults = 0;
    for (const json &c : w["controls"]) {
      if (c.value("default", false)) {
        ++defaults;
        EXPECT_EQ(c["type"], "BUTTON");
      }
      if (c.value("escape", false)) {
        EXPECT_EQ(c["text"], "Cancel");
      }
    }
    // Counted per window, so a window with no default button fails as well as one with two.
    EXPECT_EQ(defaults, 1);
  }
}

// Walks the controls in definition order and remembers the type of each equate passed so far, so a
// parent defined after its child counts as unknown. In P2$DLG1 the OPTION with equate 3 comes
// first, then the radios 4 and 5 with parent 3.
TEST(Windows, ParentsNameAnOptionOrGroupDefinedBefore) {
  const json doc = resource();  // kept alive for the loop: a member of a temporary would dangle
  for (const json &w : doc["windows"]) {
    // Started afresh for each window, because equates begin again at 1 and a parent must lie in
    // the same window.
    std::map<int, std::string> seen;
    for (const json &c : w["controls"]) {
      if (c.contains("parent")) {
        int parent = c["parent"];
        // Fatal, so that the lookup below never meets an unknown number; the map's operator[]
        // would insert an empty type for it.
        ASSERT_TRUE(seen.count(parent)) << w["name"] << " " << c["use"];
        // A RADIO must sit in an OPTION; a control of another type that names a parent must sit in
        // a GROUP.
        EXPECT_EQ(seen[parent], c["type"] == "RADIO" ? "OPTION" : "GROUP");
      }
      // Recorded only after the parent check, so a control cannot pass as its own parent. Controls
      // without an equate are left out, as nothing could refer to them.
      if (c.contains("feq")) seen[c["feq"].get<int>()] = c["type"];
    }
  }
}

// Every picture a window names is one of the module's icons by the icon-group rule ("ON.ICO" ->
// ON_ICO), and so is every picture the dialogs switch to at run time ("~OFF.ICO").
TEST(Windows, EveryPictureNameFindsItsIcon) {
  std::set<std::string> groups;
  for (size_t i = 0; i < zov::kIconCount; ++i) groups.insert(zov::kIcons[i].group);
  // Turns a picture name into its icon group: one leading "~" is dropped and each dot becomes an
  // underscore, so "~PRN_FAX.ICO" gives "PRN_FAX_ICO". Letter case is kept, and the name is taken
  // by value because it is edited in place.
  auto group = [](std::string name) {
    if (!name.empty() && name[0] == '~') name.erase(0, 1);
    for (char &ch : name)
      if (ch == '.') ch = '_';
    return name;
  };
  const json doc = resource();
  for (const json &w : doc["windows"])
    for (const json &c : w["controls"])
      if (c["type"] == "IMAGE") {
        EXPECT_TRUE(groups.count(group(c["text"]))) << w["name"] << " " << c["text"];
      }
  // These names are listed by hand because the loop above sees only pictures written in the
  // resource; a further picture switched to at run time is covered only once it is added here.
  for (const char *runtimeName : {"~PRNFAX0.ICO", "~PRNMAIL0.ICO", "~OFF.ICO", "~PRN_FAX.ICO", "~PRN_MAIL.ICO",
                                  "~ON.ICO"})
    EXPECT_TRUE(groups.count(group(runtimeName))) << runtimeName;
}

}  // namespace
