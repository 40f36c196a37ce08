// ZOV_FAXFORM end to end: a real cover sheet table made with the table driver, the fax in the fax
// record buffer and its memo, the form answered through the automation interface.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/faxentry/fixture.h"

namespace {

using namespace zov::faxtest;
using zovrt::Field;

constexpr size_t kCommentWidth = 1000;

Field fax(const char *name) { return Field(ZOV__FAX, name); }
std::string comment() {
  std::string s(ZOV__FAX.memos[0]->text, kCommentWidth);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}
void setComment(const std::string &text) {
  std::memset(ZOV__FAX.memos[0]->text, ' ', kCommentWidth);
  std::memcpy(ZOV__FAX.memos[0]->text, text.data(), std::min(text.size(), kCommentWidth));
}

// The cover sheet section: controls 11 to 17.
const char *const kSection[] = {"?INCLUDECVRSHEET", "?COVERSHEETLISTPROMPT", "?COVERSHEETLIST", "?FAXSUBJECTPROMPT",
                                "?FAX:FAXSUBJECT",  "?FAXCOMMENTPROMPT",     "?FAX:FAXCOMMENT"};

// The enabled state of controls 11 to 17 as a string of 0 and 1.
std::string section(zov_ui *ui) {
  std::string s;
  for (const char *use : kSection) s += zov_ui_int(ui, use, "enabled") == 1 ? '1' : '0';
  return s;
}

class FaxForm : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testFolder("faxform");
    CLEAR(ZOV__FAX.record, ZOV__FAX.type, 0);
    CLEAR(ZOV__REP.record, ZOV__REP.type, 0);
    setComment("");
    fax("FAX:FAXFROM").assign("Billing office");
    fax("FAX:RECNAME").assign("Ann Lee");
    fax("FAX:RECCOMPANY").assign("Lee & Sons");
    fax("FAX:RECFAX").assign("555-1234");
    fax("FAX:FAXSUBJECT").assign("Invoice 42");
    fax("FAX:PRIORITY").setNumber(5);
    setComment("Please pay\r\nwithin 30 days");
    Field(ZOV__REP, "REP:DIALSFX_LOCAL").assign("#L");
    Field(ZOV__REP, "REP:DIALSFX_LONG").assign("#LONG");
    Field(ZOV__REP, "REP:DIALSFX_INTL").assign("#INTL");
    zov_set_cursor(0);
  }
  void TearDown() override { EXPECT_EQ(CVR_Open, opened_); }

  // Two cover sheets of every application and one of ORDERS, in description order:
  // Alpha (11: note, no comments), Beta (12: comments, no note), Gamma (13, ORDERS: both).
  void threeSheets() {
    makeCoverSheets(dir_, {{12, "Beta", "", "C", 0, 1}, {11, "Alpha", "", "C", 1, 0}, {13, "Gamma", "ORDERS", "C", 1, 1}});
  }

  unsigned char run(std::vector<Step> steps, const char *application = "ORDERS") {
    script_ = Script{};
    script_.steps = std::move(steps);
    Driven d(script_);
    unsigned char r = ZOV_FAXFORM(dir_.string().c_str(), application);
    EXPECT_EQ(zov_cursor(), 0);
    return r;
  }

  fs::path dir_;
  Script script_;
  int16_t opened_ = CVR_Open;
};

TEST_F(FaxForm, WindowShowsTheFax) {
  threeSheets();
  std::string shown;
  run({[&](zov_ui *ui) {
    EXPECT_EQ(zov_ui_window(ui), std::string("P12$FAXFORM"));
    EXPECT_EQ(str(ui, nullptr, "text"), "Fax Form");
    EXPECT_EQ(str(ui, "?FAX:FAXFROM", "text"), "Billing office");
    EXPECT_EQ(str(ui, "?FAX:RECNAME", "text"), "Ann Lee");
    EXPECT_EQ(str(ui, "?FAX:RECCOMPANY", "text"), "Lee & Sons");
    EXPECT_EQ(str(ui, "?FAX:FAXSUBJECT", "text"), "Invoice 42");
    EXPECT_EQ(str(ui, "?FAX:FAXCOMMENT", "text"), "Please pay\r\nwithin 30 days");
    EXPECT_EQ(str(ui, nullptr, "focus"), "?FAX:FAXFROM");
    EXPECT_EQ(rows(ui, "?COVERSHEETLIST"), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(zov_ui_int(ui, "?SENDNOW", "value"), 0);
    EXPECT_EQ(zov_cursor(), 0);
  }});
}

// The dial suffix of the call type is appended at open; FAX:CALLTYPE is 0 afterwards whatever
// happens, also after Cancel.
TEST_F(FaxForm, DialSuffixStep) {
  struct Case {
    int16_t calltype;
    std::string number;
    std::string longSuffix;
    std::string after;
  };
  const std::string n25 = "1234567890123456789012345";
  const Case cases[] = {
      {1, "555-1234", "#LONG", "555-1234#L"},
      {2, "555-1234", "#LONG", "555-1234#LONG"},
      {3, "555-1234", "#LONG", "555-1234#LONG"},
      {4, "555-1234", "#LONG", "555-1234#LONG"},
      {5, "555-1234", "#LONG", "555-1234#INTL"},
      {6, "555-1234", "#LONG", "555-1234#INTL"},
      {7, "555-1234", "#LONG", "555-1234#INTL"},
      {0, "555-1234", "#LONG", "555-1234"},
      {8, "555-1234", "#LONG", "555-1234"},
      {9, "555-1234", "#LONG", "555-1234"},
      {-1, "555-1234", "#LONG", "555-1234"},
      {2, "", "#LONG", ""},                              // a blank number gets no suffix
      {3, n25, "ABCDEFGHIJ", n25 + "ABCDE"},             // cut to the 30 characters of the field
      {3, "555-1234", "  99", "555-1234  99"},           // leading blanks of the suffix are kept
      {3, "555-1234", "", "555-1234"},                   // a blank suffix changes nothing
      {3, "  555", "#", "  555#"},
  };
  for (bool cancel : {false, true}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::to_string(c.calltype) + " \"" + c.number + "\"" + (cancel ? " cancelled" : ""));
      fax("FAX:CALLTYPE").setNumber(c.calltype);
      fax("FAX:RECFAX").assign(c.number);
      Field(ZOV__REP, "REP:DIALSFX_LONG").assign(c.longSuffix);
      std::string shown;
      unsigned char r = run({[&](zov_ui *ui) {
        shown = str(ui, "?FAX:RECFAX", "text");
        act(ui, "click", cancel ? "?CANCELBUTTON" : "?OKBUTTON");
      }});
      EXPECT_EQ(r, cancel ? 0 : 1);
      EXPECT_EQ(fax("FAX:RECFAX").clipped(), c.after);
      EXPECT_EQ(fax("FAX:CALLTYPE").number(), 0);
      if (c.after.size() <= 20) {
        EXPECT_EQ(shown, c.after);
      }
    }
  }
}

// Bytes that are not text in FAX:RECFAX: no crash, the suffix goes after them as with any text.
TEST_F(FaxForm, BinaryFaxNumber) {
  std::string garbage;
  for (int i = 0; i < 12; ++i) garbage += static_cast<char>(i * 37 % 256);  // NUL and control bytes
  garbage += "\xff\xfe\x80";
  struct Case {
    std::string bytes;
    std::string after;
  };
  const Case cases[] = {
      {garbage, garbage + "#L"},
      {std::string(30, '\0'), std::string(30, '\0')},  // not blank, already full: nothing fits
      {std::string(30, '\xff'), std::string(30, '\xff')},
  };
  for (const Case &c : cases) {
    fax("FAX:CALLTYPE").setNumber(1);
    std::memcpy(fax("FAX:RECFAX").text(), std::string(30, ' ').data(), 30);
    std::memcpy(fax("FAX:RECFAX").text(), c.bytes.data(), c.bytes.size());
    EXPECT_EQ(run({[&](zov_ui *ui) {
                ASSERT_NE(zov_ui_str(ui, "?FAX:RECFAX", "text"), nullptr);
                act(ui, "click", "?CANCELBUTTON");
              }}),
              0);
    EXPECT_EQ(fax("FAX:RECFAX").clipped(), c.after);
    EXPECT_EQ(fax("FAX:CALLTYPE").number(), 0);
  }
}

TEST_F(FaxForm, ProposesTheCurrentOrTheFirstCoverSheet) {
  threeSheets();
  struct Case {
    int32_t cvrsheet;
    int row;
    std::string section;
  };
  const Case cases[] = {
      {0, 1, "1111100"},   // Alpha: note, no comments
      {12, 2, "1110011"},  // Beta: comments, no note
      {13, 3, "1111111"},
      {99, 1, "1111100"},  // not in the list
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.cvrsheet);
    fax("FAX:CVRSHEET").setNumber(c.cvrsheet);
    run({[&](zov_ui *ui) {
      EXPECT_EQ(zov_ui_int(ui, "?INCLUDECVRSHEET", "value"), 1);
      EXPECT_EQ(zov_ui_int(ui, "?COVERSHEETLIST", "value"), c.row);
      EXPECT_EQ(section(ui), c.section);
    }});
  }
  // A cover sheet of another application is not offered.
  fax("FAX:CVRSHEET").setNumber(13);
  run({[&](zov_ui *ui) {
        EXPECT_EQ(rows(ui, "?COVERSHEETLIST"), (std::vector<std::string>{"Alpha", "Beta"}));
        EXPECT_EQ(zov_ui_int(ui, "?COVERSHEETLIST", "value"), 1);
      }},
      "STOCK");
}

// Note and Comments follow the selected cover sheet; unchecking closes the section, checking
// opens all of it until the next selection.
TEST_F(FaxForm, SectionFollowsTheCheckBoxAndTheSelection) {
  threeSheets();
  fax("FAX:CVRSHEET").setNumber(12);
  std::vector<std::string> seen;
  unsigned char r = run({
      [&](zov_ui *ui) {
        seen.push_back(section(ui));
        act(ui, "click", "?INCLUDECVRSHEET");
      },
      [&](zov_ui *ui) {
        seen.push_back(section(ui));
        EXPECT_EQ(zov_ui_int(ui, "?INCLUDECVRSHEET", "value"), 0);
        act(ui, "click", "?INCLUDECVRSHEET");
      },
      [&](zov_ui *ui) {
        seen.push_back(section(ui));
        act(ui, "pick", "?COVERSHEETLIST", "1");
      },
      [&](zov_ui *ui) {
        seen.push_back(section(ui));
        act(ui, "pick", "?COVERSHEETLIST", "3");
      },
      [&](zov_ui *ui) {
        seen.push_back(section(ui));
        act(ui, "click", "?OKBUTTON");
      },
  });
  EXPECT_EQ(r, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"1110011", "1000000", "1111111", "1111100", "1111111"}));
  EXPECT_EQ(fax("FAX:CVRSHEET").number(), 13);
}

TEST_F(FaxForm, OkWritesTheFaxBack) {
  threeSheets();
  fax("FAX:CVRSHEET").setNumber(0);
  unsigned char r = run({[&](zov_ui *ui) {
    act(ui, "type", "?FAX:FAXFROM", "Sales desk");
    act(ui, "type", "?FAX:RECNAME", "Bo Ng");
    act(ui, "type", "?FAX:RECCOMPANY", "Ng Ltd");
    act(ui, "type", "?FAX:RECFAX", "0044 20 1234");
    act(ui, "pick", "?COVERSHEETLIST", "2");  // Beta: no field for the note, which is kept anyway
  },
  [&](zov_ui *ui) {
    EXPECT_EQ(zov_ui_int(ui, "?FAX:FAXSUBJECT", "enabled"), 0);
    act(ui, "type", "?FAX:FAXCOMMENT", "Line one\r\nLine two");
    act(ui, "click", "?SENDNOW");
    act(ui, "click", "?OKBUTTON");
  }});
  EXPECT_EQ(r, 1);
  EXPECT_EQ(fax("FAX:FAXFROM").clipped(), "Sales desk");
  EXPECT_EQ(fax("FAX:RECNAME").clipped(), "Bo Ng");
  EXPECT_EQ(fax("FAX:RECCOMPANY").clipped(), "Ng Ltd");
  EXPECT_EQ(fax("FAX:RECFAX").clipped(), "0044 20 1234");
  EXPECT_EQ(fax("FAX:CVRSHEET").number(), 12);
  EXPECT_EQ(fax("FAX:FAXSUBJECT").clipped(), "Invoice 42");
  EXPECT_EQ(comment(), "Line one\r\nLine two");
  EXPECT_EQ(fax("FAX:PRIORITY").number(), 9);
}

// Without a cover sheet, OK blanks the note and the comments, even those the user typed.
TEST_F(FaxForm, OkWithoutCoverSheetBlanksNoteAndComments) {
  threeSheets();
  fax("FAX:CVRSHEET").setNumber(11);
  unsigned char r = run({[&](zov_ui *ui) {
    act(ui, "type", "?FAX:FAXSUBJECT", "typed note");
    act(ui, "click", "?INCLUDECVRSHEET");
    act(ui, "key", nullptr, "Enter");
  }});
  EXPECT_EQ(r, 1);
  EXPECT_EQ(fax("FAX:CVRSHEET").number(), 0);
  EXPECT_EQ(std::string(fax("FAX:FAXSUBJECT").text(), 30), std::string(30, ' '));
  EXPECT_EQ(std::string(ZOV__FAX.memos[0]->text, kCommentWidth), std::string(kCommentWidth, ' '));
  EXPECT_EQ(fax("FAX:PRIORITY").number(), 5);
}

// No cover sheet to offer (none for the application, an empty table, only other types, or no
// table at all): controls 11 to 17 stay disabled and OK gives no cover sheet.
TEST_F(FaxForm, NoCoverSheets) {
  makeCoverSheets(dir_ / "empty", {});
  makeCoverSheets(dir_ / "others", {{1, "Alpha", "", "A"}, {2, "Delta", "", "D"}});
  makeCoverSheets(dir_ / "stock", {{3, "Stock", "STOCK"}});
  { std::ofstream(dir_ / "plainfile") << "x"; }
  const std::string base = dir_.string();
  const std::string folders[] = {
      base + "/empty", base + "/others", base + "/stock", base + "/missing", base + "/plainfile",
      base + "/" + std::string(200 - base.size() - 1, 'y'), base + "/a\"b'c", base + "/stock\\!ZOV_CVRHDR",
      base + "/x; DROP TABLE ZOV_CVRHDR",
  };
  const auto before = snapshot(dir_);
  for (const std::string &folder : folders) {
    SCOPED_TRACE(folder);
    fax("FAX:CVRSHEET").setNumber(3);
    fax("FAX:FAXSUBJECT").assign("Invoice 42");
    setComment("some comment");
    script_ = Script{};
    std::string seen;
    int rowsShown = -1;
    script_.steps = {
        [&](zov_ui *ui) {
          seen = section(ui);
          rowsShown = zov_ui_int(ui, "?COVERSHEETLIST", "rows");
          EXPECT_EQ(zov_ui_int(ui, "?INCLUDECVRSHEET", "value"), 0);
          EXPECT_EQ(zov_ui_act(ui, "click", "?INCLUDECVRSHEET", nullptr), -2);
          act(ui, "click", "?OKBUTTON");
        },
    };
    unsigned char r;
    {
      Driven d(script_);
      r = ZOV_FAXFORM(folder.c_str(), "ORDERS");
    }
    EXPECT_EQ(r, 1);
    EXPECT_EQ(seen, "0000000");
    EXPECT_EQ(rowsShown, 0);
    EXPECT_EQ(fax("FAX:CVRSHEET").number(), 0);
    EXPECT_EQ(fax("FAX:FAXSUBJECT").clipped(), "");
    EXPECT_EQ(comment(), "");
    EXPECT_EQ(CVR_Open, opened_);
  }
  EXPECT_EQ(snapshot(dir_), before);
}

TEST_F(FaxForm, PriorityOnlyOnOk) {
  threeSheets();
  struct Case {
    std::vector<const char *> clicks;
    unsigned char result;
    int16_t priority;
  };
  const Case cases[] = {
      {{"?SENDNOW", "?OKBUTTON"}, 1, 9},
      {{"?OKBUTTON"}, 1, 5},
      {{"?SENDNOW", "?SENDNOW", "?OKBUTTON"}, 1, 5},
      {{"?SENDNOW", "?CANCELBUTTON"}, 0, 5},
  };
  for (const Case &c : cases) {
    fax("FAX:PRIORITY").setNumber(5);
    unsigned char r = run({[&](zov_ui *ui) {
      for (const char *use : c.clicks) act(ui, "click", use);
    }});
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(fax("FAX:PRIORITY").number(), c.priority);
  }
}

// Cancel, Escape and the system's close command all return 0 and restore nothing.
TEST_F(FaxForm, EndingsOtherThanOk) {
  threeSheets();
  const std::vector<Step> ways[] = {
      {[](zov_ui *ui) { act(ui, "click", "?CANCELBUTTON"); }},
      {[](zov_ui *ui) { act(ui, "key", nullptr, "Escape"); }},
      {[](zov_ui *ui) { act(ui, "close", nullptr); }},
      {},
  };
  for (const auto &way : ways) {
    fax("FAX:CALLTYPE").setNumber(1);
    fax("FAX:RECFAX").assign("555");
    fax("FAX:CVRSHEET").setNumber(12);
    EXPECT_EQ(run(way), 0);
    EXPECT_EQ(fax("FAX:RECFAX").clipped(), "555#L");
    EXPECT_EQ(fax("FAX:CVRSHEET").number(), 12);
    EXPECT_EQ(fax("FAX:PRIORITY").number(), 5);
  }
}

// Typing the recipient and pressing Enter stores the typed text.
TEST_F(FaxForm, TypedRecipientThenEnter) {
  threeSheets();
  EXPECT_EQ(run({[](zov_ui *ui) {
              act(ui, "type", "?FAX:RECNAME", "Carla Diaz-Moreno");
              act(ui, "key", nullptr, "Enter");
            }}),
            1);
  EXPECT_EQ(fax("FAX:RECNAME").clipped(), "Carla Diaz-Moreno");
}

// The form works while another module holds the cover sheet table, and leaves its count alone.
TEST_F(FaxForm, TableHeldByAnotherUser) {
  threeSheets();
  ASSERT_EQ(CVR_Open, 0);
  holdCoverSheets(dir_);
  CVR_Open = 1;
  opened_ = 1;
  run({[](zov_ui *ui) { EXPECT_EQ(zov_ui_int(ui, "?COVERSHEETLIST", "rows"), 3); }});
  EXPECT_EQ(CVR_Open, 1);
  EXPECT_EQ(FILE_RECORDS(&ZOV__CSH), 3) << "the form closed a table it did not open";
  CVR_Open = 0;
  FILE_CLOSE(&ZOV__CSH);
  opened_ = 0;
}

TEST_F(FaxForm, ManyCoverSheets) {
  std::vector<Sheet> sheets;
  for (int i = 1; i <= 5000; ++i) {
    char desc[31];
    std::snprintf(desc, sizeof desc, "Sheet %05d", 5001 - i);
    sheets.push_back({i, desc, i % 2 ? "" : "OTHER", "C", 1, 1});
  }
  makeCoverSheets(dir_, sheets);
  fax("FAX:CVRSHEET").setNumber(2);  // of OTHER: not listed for ORDERS
  int listed = 0, row = 0;
  std::string first, last;
  unsigned char r = run({[&](zov_ui *ui) {
    listed = zov_ui_int(ui, "?COVERSHEETLIST", "rows");
    row = zov_ui_int(ui, "?COVERSHEETLIST", "value");
    first = str(ui, "?COVERSHEETLIST", "row:1");
    last = str(ui, "?COVERSHEETLIST", ("row:" + std::to_string(listed)).c_str());
    act(ui, "pick", "?COVERSHEETLIST", "2500");
    act(ui, "click", "?OKBUTTON");
  }});
  EXPECT_EQ(r, 1);
  EXPECT_EQ(listed, 2500);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(first.substr(0, 11), "Sheet 00002");
  EXPECT_EQ(last.substr(0, 11), "Sheet 05000");
  EXPECT_EQ(fax("FAX:CVRSHEET").number(), 1);  // "Sheet 05000" is id 1
}

}  // namespace
