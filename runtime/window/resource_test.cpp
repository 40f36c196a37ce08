// The window resource loader: the product's six windows load, and each kind of damage is rejected
// with a sentence that names what is wrong.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "runtime/window/internal.h"
#include "runtime/window/model.h"
#include "runtime/window/testing.h"

namespace zovrt {
namespace {

std::shared_ptr<const Resource> load(const std::string &json, std::string *error) {
  return validateWindowResource(json.data(), json.size(), error);
}

TEST(WindowResource, TheProductsSixWindowsLoad) {
  std::ifstream in(ZOV_SOURCE_DIR "/resources/windows.json");
  ASSERT_TRUE(in) << "resources/windows.json not found";
  std::stringstream ss;
  ss << in.rdbuf();
  std::string error;
  auto res = load(ss.str(), &error);
  ASSERT_TRUE(res) << error;
  for (const char *name : {"P2$DLG1", "P4$DLG2", "P7$CVRSELEWINDOW", "P12$FAXFORM", "P15$PURGEWARNING", "P16$PURGECALLED"})
    EXPECT_NE(res->find(name), nullptr) << name;
  const WindowDef *fax = res->find("P12$FAXFORM");
  ASSERT_NE(fax, nullptr);
  EXPECT_EQ(fax->controls.size(), 20u);
  const ControlDef &sendnow = fax->controls[17];
  EXPECT_EQ(sendnow.use, "?SENDNOW");
  EXPECT_EQ(sendnow.font.weight, 700);
  ASSERT_TRUE(sendnow.font.color.has_value());
  EXPECT_EQ(*sendnow.font.color, (Rgb{128, 0, 0}));
  EXPECT_EQ(sendnow.w_kind, SizeKind::Natural);
  const ControlDef &to = fax->controls[4];
  EXPECT_EQ(to.font.face, "MS Sans Serif");  // taken from the window's font
  EXPECT_EQ(to.font.weight, 700);
  EXPECT_FALSE(fax->x.has_value());
}

TEST(WindowResource, TheRuntimesOwnWindowsLoad) {
  std::string error;
  auto res = ownResource(&error);
  ASSERT_TRUE(res) << error;
  ASSERT_NE(res->find("MESSAGE"), nullptr);
  const WindowDef *pd = res->find("PRINTERDIALOG");
  ASSERT_NE(pd, nullptr);
  for (const char *use : {"?PRINTERLIST", "?COPIES", "?PRINTTOFILE", "?FILENAME", "?OK", "?CANCEL"}) {
    bool found = false;
    for (const ControlDef &c : pd->controls) found |= c.use == use;
    EXPECT_TRUE(found) << use;
  }
}

TEST(WindowResource, AGroupWithoutPositionSpansItsMembers) {
  std::string error;
  auto res = load(zovrt::testing::kTestResource, &error);
  ASSERT_TRUE(res) << error;
  const ControlDef &g = res->find("T$ALL")->controls[9];
  EXPECT_EQ(g.use, "?GRP");
  EXPECT_FALSE(g.has_at);
  EXPECT_EQ(g.x, 110);
  EXPECT_EQ(g.y, 90);
  EXPECT_EQ(g.w, 40);
  EXPECT_EQ(g.h, 14);
}

TEST(WindowResource, DamagedResourcesAreRejectedWithAReason) {
  auto win = [](const std::string &controls, const std::string &extra = "") {
    return R"({"windows": [{"name": "W", "at": [0, 0, 100, 100])" + extra + R"(, "controls": [)" + controls + "]}]}";
  };
  const std::string ok = R"({"feq": 1, "type": "BUTTON", "use": "?B", "at": [1, 1, 10, 10]})";
  struct Case {
    std::string json;
    std::string reason;  // a part of the sentence
  } cases[] = {
      {"", "empty"},
      {"{", "not valid JSON"},
      {"2e2077", "not valid JSON"},  // a number beyond double: found by the fuzzer
      {R"({"windows": [{"name": "W", "controls": [{"type": "BUTTON", "at": [1, 1e400, 1, 1]}]}]})", "not valid JSON"},
      {"[1, 2]", "no \"windows\" list"},
      {R"({"windows": {}})", "no \"windows\" list"},
      {R"({"windows": [17]})", "is not an object"},
      {R"({"windows": [{"controls": [)" + ok + "]}]}", "has no name"},
      {R"({"windows": [{"name": "W", "controls": []}]})", "has no controls"},
      {R"({"windows": [{"name": "W", "controls": [)" + ok + R"(]}, {"name": "W", "controls": [)" + ok + "]}]}",
       "defined twice"},
      {win(R"({"type": "KNOB", "at": [1, 1, 1, 1]})"), "unknown type \"KNOB\""},
      {win(R"({"type": "BUTTON"})"), "has no position"},
      {win(R"({"type": "BUTTON", "at": [1, 1, 1]})"), "needs x, y, w and h"},
      {win(R"({"type": "BUTTON", "at": [1, 1, "wide", 1]})"), "the width must be"},
      {win(R"({"type": "BUTTON", "at": [1, 1, "icon", 1]})"), "only an IMAGE"},
      {win(R"({"type": "BUTTON", "at": [1, 1, -5, 1]})"), "out of range"},
      {win(R"({"type": "BUTTON", "at": [1e9, 1, 5, 1]})"), "whole number"},
      {win(ok + "," + ok), "used twice"},
      {win(R"({"feq": 2, "type": "RADIO", "use": "?R", "at": [1, 1, 1, 1]})"), "needs its OPTION"},
      {win(R"({"feq": 2, "type": "RADIO", "use": "?R", "at": [1, 1, 1, 1], "parent": 9})"), "not in the window"},
      {win(ok + R"(, {"feq": 2, "type": "RADIO", "use": "?R", "at": [1, 1, 1, 1], "parent": 1})"), "must be an OPTION"},
      {win(R"({"feq": 1, "type": "GROUP", "use": "?G1", "parent": 3}, {"feq": 2, "type": "GROUP", "use": "?G2", "parent": 1},
               {"feq": 3, "type": "GROUP", "use": "?G3", "parent": 2})"),
       "among its own parents"},
      {win(R"({"feq": 1, "type": "LIST", "use": "?L", "at": [1, 1, 1, 1], "format": "abc"})"), "cannot be read"},
      {win(R"({"feq": 1, "type": "ENTRY", "use": "?E", "at": [1, 1, 1, 1], "default": true})"), "only a BUTTON"},
      {win(R"({"feq": 1, "type": "BUTTON", "use": "?A", "at": [1,1,1,1], "default": true},
               {"feq": 2, "type": "BUTTON", "use": "?B", "at": [1,1,1,1], "default": true})"),
       "more than one default"},
      {win(R"({"feq": 1, "type": "BUTTON", "use": "B", "at": [1, 1, 1, 1]})"), "begins with \"?\""},
      {win(R"({"feq": 1, "type": "IMAGE", "use": "?I", "at": [1, 1, 1, 1]})"), "picture name"},
      {win(R"({"feq": 1, "type": "BUTTON", "use": "?B", "at": [1, 1, 1, 1], "font": {"color": [1, 2]}})"), "[r, g, b]"},
      {win(R"({"feq": 1, "type": "BUTTON", "use": "?B", "at": [1, 1, 1, 1], "hidden": "yes"})"), "true or false"},
      {win(ok, R"(, "title": 5)"), "must be a text"},
      {win(R"({"feq": 1, "type": "ENTRY", "use": "?E", "at": [1, 1, 1, 1], "picture": "@D6"})"), "picture \"@D6\" cannot"},
      {win(R"({"feq": 1, "type": "LIST", "use": "?L", "at": [1, 1, 1, 1], "format": "10L@S@"})"), "cannot be read"},
  };
  for (const Case &c : cases) {
    std::string error;
    EXPECT_EQ(load(c.json, &error), nullptr) << c.json;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << "\n  gave: " << error;
  }
}

TEST(ListFormat, ColumnsAreRead) {
  std::vector<ListColumn> cols;
  ASSERT_TRUE(parseListFormat("161L(1)@s100@", &cols));
  ASSERT_EQ(cols.size(), 1u);
  EXPECT_EQ(cols[0].width, 161);
  EXPECT_EQ(cols[0].align, 'L');
  EXPECT_EQ(cols[0].indent, 1);
  EXPECT_EQ(cols[0].picture, "@s100");
  ASSERT_TRUE(parseListFormat("124L(2)|M@S30@20R@n5@", &cols));
  ASSERT_EQ(cols.size(), 2u);
  EXPECT_TRUE(cols[0].right_border);
  EXPECT_TRUE(cols[0].resizable);
  EXPECT_EQ(cols[0].picture, "@S30");
  EXPECT_EQ(cols[1].align, 'R');
  EXPECT_EQ(cols[1].picture, "@n5");
  for (const char *bad : {"", "L@s1@", "12", "12X@s1@", "12L(3@s1@", "12L@s1", "12L|Q@s1@", "99999999L@s1@"})
    EXPECT_FALSE(parseListFormat(bad, &cols)) << bad;
}

// The rule of every backend: how many characters an ENTRY takes from its picture and its bound
// field, and a TEXT from its buffer.
TEST(Pictures, LimitsOfEntriesAndTexts) {
  using Kind = FieldPicture::Kind;
  struct Case {
    const char *picture;
    bool readable;
    FieldPicture read;
  } pictures[] = {
      {"", true, {}},
      {"@S30", true, {Kind::Text, 30}},
      {"@s259", true, {Kind::Text, 259}},
      {"@n4", true, {Kind::Number, 4}},  // ?COPIES: 1 to 9999
      {"@N-7.2", true, {Kind::Number, 7}},
      {"@n5.4", true, {Kind::Number, 5}},
      {"@S0", false, {}},  {"@S", false, {}},     {"S30", false, {}},    {"@D6", false, {}},
      {"@S30x", false, {}}, {"@N4.", false, {}},  {"@N4.4", false, {}},  {"@S99999999", false, {}},
  };
  for (const Case &c : pictures) {
    FieldPicture read{Kind::Text, 99};
    EXPECT_EQ(parsePicture(c.picture, &read), c.readable) << c.picture;
    EXPECT_EQ(read, c.read) << c.picture;
  }

  char field[64];
  struct Limit {
    ControlType type;
    const char *picture;
    size_t field;  // 0: unbound
    size_t limit;
  } limits[] = {
      {ControlType::Entry, "@n4", 5, 4},    // the printer dialog's copies
      {ControlType::Entry, "@S20", 30, 20}, // the fax number: fewer than its field holds
      {ControlType::Entry, "@S30", 20, 20}, // never more than the field
      {ControlType::Entry, "", 30, 30},
      {ControlType::Entry, "@S10", 0, 10},
      {ControlType::Entry, "", 0, Control::kUnboundLimit},
      {ControlType::Text, "", 64, 64},
      {ControlType::Text, "", 0, Control::kUnboundLimit},
  };
  for (const Limit &l : limits) {
    Control c;
    c.def.type = l.type;
    ASSERT_TRUE(parsePicture(l.picture, &c.def.field_picture));
    if (l.field) c.bind = bindText(field, static_cast<uint32_t>(l.field));
    EXPECT_EQ(c.limit(), l.limit) << controlTypeName(l.type) << " " << l.picture << " over " << l.field;
  }
}

// What every backend reads is resolved when the resource loads: an entry's picture, a list's
// columns, a radio's number in its option.
TEST(WindowResource, ControlRulesAreResolvedAtLoad) {
  std::string error;
  auto own = ownResource(&error);
  ASSERT_TRUE(own) << error;
  const WindowDef *pd = own->find("PRINTERDIALOG");
  ASSERT_NE(pd, nullptr);
  const ControlDef &copies = pd->controls[3];
  EXPECT_EQ(copies.use, "?COPIES");
  EXPECT_EQ(copies.field_picture, (FieldPicture{FieldPicture::Kind::Number, 4}));

  auto res = load(zovrt::testing::kTestResource, &error);
  ASSERT_TRUE(res) << error;
  const WindowDef &all = *res->find("T$ALL");
  const ControlDef &rows = all.controls[6];
  ASSERT_EQ(rows.columns.size(), 1u);
  EXPECT_EQ(rows.columns[0].width, 80);
  EXPECT_EQ(rows.columns[0].indent, 2);
  EXPECT_EQ(rows.columns[0].field_picture, (FieldPicture{FieldPicture::Kind::Text, 20}));
  EXPECT_EQ(all.controls[4].radio, 1);
  EXPECT_EQ(all.controls[5].radio, 2);
  EXPECT_EQ(all.controls[3].radio, 0);  // the OPTION itself

  // Radios are numbered within their own option, whatever lies between them.
  auto two = load(R"({"windows": [{"name": "W", "controls": [
      {"feq": 1, "type": "OPTION", "use": "?A", "at": [0, 0, 9, 9]},
      {"feq": 2, "type": "OPTION", "use": "?B", "at": [0, 0, 9, 9]},
      {"feq": 3, "type": "RADIO", "use": "?A:1", "at": [0, 0, 9, 9], "parent": 1},
      {"feq": 4, "type": "RADIO", "use": "?B:1", "at": [0, 0, 9, 9], "parent": 2},
      {"feq": 5, "type": "BUTTON", "use": "?X", "at": [0, 0, 9, 9]},
      {"feq": 6, "type": "RADIO", "use": "?A:2", "at": [0, 0, 9, 9], "parent": 1}]}]})",
                  &error);
  ASSERT_TRUE(two) << error;
  const WindowDef &w = two->windows[0];
  EXPECT_EQ(w.controls[2].radio, 1);
  EXPECT_EQ(w.controls[3].radio, 1);
  EXPECT_EQ(w.controls[5].radio, 2);
}

TEST(MessageText, EachBarStartsALine) {
  using V = std::vector<std::string>;
  EXPECT_EQ(splitMessageText(""), V{""});
  EXPECT_EQ(splitMessageText("plain"), V{"plain"});
  EXPECT_EQ(splitMessageText("a|b"), (V{"a", "b"}));
  EXPECT_EQ(splitMessageText("|Record not found.||Selection list will rebuild.|Please select another cover sheet.|"),
            (V{"", "Record not found.", "", "Selection list will rebuild.", "Please select another cover sheet.", ""}));
}

}  // namespace
}  // namespace zovrt
