// Each of the module's six windows opened for real through the runtime (FLTK on a private Xvfb),
// with sample contents, photographed into <build>/screenshots/ (scripts/screenshots copies them
// to docs/screenshots/), then closed by the Escape key. The pictures are checked where a fault
// would show: the icons drawn in their colours, the window at its size in dialog units.
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/zovrt.h"
#include "tests/gui/xvfb_fixture.h"
#include "zov/ui.h"

namespace {

namespace fs = std::filesystem;
using zovtest::Xdo;
using namespace zovrt;

// The colours in a rectangle of a PNG file (ImageMagick's histogram), upper-case "#RRGGBB" words.
std::string coloursIn(const fs::path &png, int x, int y, int w, int h) {
  zovtest::RunResult r = zovtest::run({"convert", png.string(), "-crop",
                                       std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" +
                                           std::to_string(y),
                                       "-depth", "8", "-format", "%c", "histogram:info:-"});
  return r.out;
}

// Queue layouts: one text field shown by the list's format (and an id the lists do not show).
const zov_field kRowFields[] = {{"ROW:TEXT", ZOV_STRING, 80, 0}, {"ROW:ID", ZOV_LONG, 4, 80}};
const zov_type kRowType = {84, 2, kRowFields};

struct Row {
  char text[80];
  unsigned char id[4];
};

void addRows(Queue &q, Row &buffer, const std::vector<std::string> &rows) {
  for (const std::string &row : rows) {
    clearstr(buffer.text, sizeof buffer.text);
    std::memcpy(buffer.text, row.data(), std::min(row.size(), sizeof buffer.text));
    ADDqueue(q);
  }
}

void setText(char *field, size_t width, const std::string &text) { assignstr(field, width, text); }

class WindowsGui : public zovtest::XvfbTest {
 protected:
  void SetUp() override {
    zovtest::XvfbTest::SetUp();
    if (IsSkipped()) return;
    zov_ui_drive(nullptr, nullptr);
  }

  // Opens the prepared window, lets `prepare` fill it, photographs it once it is on the screen,
  // and closes it with Escape. Returns the screenshot.
  fs::path openAndShoot(Window *w, const std::string &title, const std::string &shot,
                        const std::function<void()> &prepare) {
    EXPECT_NE(w, nullptr) << ERROR_TEXT();
    if (w == nullptr) return {};
    OPENwindow(w);
    prepare();
    SetPropS(0, PROP_TEXT, title);
    DISPLAY();
    fs::path file;
    {
      Xdo::Helper person(title, [&](const Xdo &x) {
        file = x.screenshot(shot);
        geometry_ = x.area();
        x.key("Escape");
      });
      if (StartEventLoop() == 0) {
        bool leave = false;
        do {
          leave = EVENT() == EVENT_ACCEPTED;  // the Escape (Cancel) button
        } while (EndEventLoop(leave ? -1 : 0) == 0);
      }
    }
    CLOSEwindow(w);
    freewindow(w);
    EXPECT_TRUE(fs::exists(file)) << shot;
    return file;
  }

  Xdo::Geometry geometry_;
};

TEST_F(WindowsGui, Dlg1) {
  char desc[200];
  clearstr(desc, sizeof desc);
  Row row{};
  Queue printers(&kRowType, &row);
  unsigned char also = 0;
  Window *w = pwopen(kModule, "P2$DLG1", {bindText(desc, sizeof desc), bindQueue(printers), bindByte(&also)});
  fs::path png = openAndShoot(w, "Report: Monthly Sales", "dlg1", [&] {
    addRows(printers, row, {"Office Laser,  LPT1:", "Fax Modem,  COM2:"});
    SetPropV(6, PROP_SELECTED, 1);
    SELECT(3, 2);
    setText(desc, sizeof desc, "2 Copies");
  });
  ASSERT_FALSE(png.empty());
  // The ON plate (?ONOFF at 51, 92) is drawn in red; the fax picture (9, 92) in yellow.
  double sx = geometry_.w / 313.0, sy = geometry_.h / 120.0;
  EXPECT_NE(coloursIn(png, int(51 * sx), int(92 * sy), 32, 32).find("#FF0000"), std::string::npos);
  EXPECT_NE(coloursIn(png, int(9 * sx), int(92 * sy), 32, 32).find("#FFFF00"), std::string::npos);
}

TEST_F(WindowsGui, Dlg2) {
  char desc[200];
  clearstr(desc, sizeof desc);
  Row row{};
  Queue printers(&kRowType, &row);
  unsigned char fax = 1, mail = 0, html = 0, also = 0;
  Window *w = pwopen(kModule, "P4$DLG2",
                     {bindText(desc, sizeof desc), bindQueue(printers), bindByte(&fax), bindByte(&mail),
                      bindByte(&html), bindByte(&also)});
  fs::path png = openAndShoot(w, "Report: Quarterly Fax Run", "dlg2", [&] {
    addRows(printers, row, {"Office Laser,  LPT1:"});
    SetPropV(8, PROP_SELECTED, 1);
    SELECT(5, 1);
    UNHIDE(16, 24);
    ENABLE(25);
    setText(desc, sizeof desc, "<FAX> ");
  });
  ASSERT_FALSE(png.empty());
  double sx = geometry_.w / 313.0, sy = geometry_.h / 120.0;
  // The three channel pictures: fax (yellow page), e-mail (yellow envelope), HTML (cyan sky).
  EXPECT_NE(coloursIn(png, int(9 * sx), int(90 * sy), 32, 32).find("#FFFF00"), std::string::npos);
  EXPECT_NE(coloursIn(png, int(79 * sx), int(90 * sy), 32, 32).find("#FFFF00"), std::string::npos);
  EXPECT_NE(coloursIn(png, int(153 * sx), int(90 * sy), 32, 32).find("#00FFFF"), std::string::npos);
}

TEST_F(WindowsGui, CoverSheetSelection) {
  Row row{};
  Queue sheets(&kRowType, &row);
  Window *w = pwopen(kModule, "P7$CVRSELEWINDOW", {bindQueue(sheets)});
  openAndShoot(w, "Cover Sheet Selection", "coversele", [&] {
    addRows(sheets, row, {"Billing department", "Company standard", "Legal notice", "Sales offer"});
    UNHIDE(3);
    ENABLE(3);
    SELECT(1, 2);
  });
}

TEST_F(WindowsGui, FaxForm) {
  char from[30], name[30], company[30], fax[30], subject[30];
  char comment[1000];
  for (auto [field, text] : {std::pair{from, "Accounts"}, std::pair{name, "Ann Lee"},
                             std::pair{company, "Lee & Partners"}, std::pair{fax, "0123 456789"},
                             std::pair{subject, "Invoice 2026-117"}})
    setText(field, 30, text);
  std::memset(comment, 0, sizeof comment);
  std::strcpy(comment, "Please find the invoice attached.\r\nPayment within 30 days.");
  unsigned char include = 1, sendnow = 0;
  Row row{};
  Queue sheets(&kRowType, &row);
  Window *w = pwopen(kModule, "P12$FAXFORM",
                     {bindText(from, 30), bindText(name, 30), bindText(company, 30), bindText(fax, 30),
                      bindByte(&include), bindQueue(sheets), bindText(subject, 30),
                      bindText(comment, sizeof comment), bindByte(&sendnow)});
  openAndShoot(w, "Fax Form", "faxform", [&] {
    addRows(sheets, row, {"Company standard", "Legal notice"});
    SetPropV(13, PROP_SELECTED, 1);
    SELECT(FIRSTFIELD());
  });
}

TEST_F(WindowsGui, PurgeWindows) {
  struct Case {
    const char *name, *title, *shot;
    int height;  // dialog units
  };
  for (const Case &c : {Case{"P15$PURGEWARNING", " Purge All Warning ", "purge-warning-bare", 102},
                        Case{"P16$PURGECALLED", " Purge All Message ", "purge-called-bare", 83}}) {
    SCOPED_TRACE(c.name);
    fs::path png = openAndShoot(pwopen(kModule, c.name, {}), c.title, c.shot, [] {});
    ASSERT_FALSE(png.empty());
    // The white box behind the prompts (from 6, 5 dialog units) is white at its top left.
    EXPECT_NE(coloursIn(png, int(10 * geometry_.w / 260.0), int(7 * geometry_.h / double(c.height)), 4, 4)
                  .find("#FFFFFF"),
              std::string::npos);
  }
}

// The runtime's own windows: the message box (its text on lines, the exclamation picture) and
// the printer dialog, each closed with Escape.
TEST_F(WindowsGui, RuntimeWindows) {
  fs::path message;
  {
    Xdo::Helper person("Error", [&](const Xdo &x) {
      message = x.screenshot("message");
      x.key("Escape");
    });
    MessageBox("|Record not found.||Selection list will rebuild.|Please select another cover sheet.|", "Error");
  }
  EXPECT_TRUE(fs::exists(message));
  fs::path printer;
  int confirmed = -1;
  {
    Xdo::Helper person("Printer", [&](const Xdo &x) {
      printer = x.screenshot("printerdialog");
      x.key("Escape");
    });
    confirmed = PRINTERDIALOG();
  }
  EXPECT_EQ(confirmed, 0);
  EXPECT_TRUE(fs::exists(printer));
}

}  // namespace
