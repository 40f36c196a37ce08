// One workstation of the lock count tests: runs ZOV_COVERSELE again and again in lock counting mode,
// each time choosing, at random, another cover sheet of APPLICATION than its CURRENTSHEET ("Sheet
// <id>" rows), and using the result as its next CURRENTSHEET. Appends its CURRENTSHEET to the
// output file, one line each: after each call and, when taken from the table, at the start.
//   lockcount_worker FOLDER APPLICATION FIRST_SHEET CALLS SEED OUTFILE
// FIRST_SHEET "counted" takes the first CURRENTSHEET from the table: the one cover sheet of
// APPLICATION whose count is 1 while the others are 0 (a workstation restarted after it was killed).
// CALLS 0 runs until a file named "stop" appears in FOLDER.
// Exit status: 0 when every call returned the chosen cover sheet, 1 otherwise, 2 for bad
// arguments, 3 when the counts of APPLICATION's cover sheets are not one 1 and the rest 0.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "runtime/common/field.h"
#include "runtime/zovrt.h"
#include "zov/driver.h"
#include "zov/ui.h"
#include "zov/zov.h"

namespace {

using zovrt::Field;

struct Chooser {
  int32_t current = 0;
  int32_t chosen = 0;
  std::mt19937 random;
  int call = 0;
  bool failed = false;

  static void drive(zov_ui *ui, void *ctx) {
    auto *c = static_cast<Chooser *>(ctx);
    if (std::string(zov_ui_window(ui)) != "P7$CVRSELEWINDOW") {
      const char *text = zov_ui_str(ui, "?TEXT", "text");
      std::fprintf(stderr, "unexpected window %s: %s\n", zov_ui_window(ui), text ? text : "");
      c->failed = true;
      return;
    }
    const int rows = zov_ui_int(ui, "?BROWSE", "rows");
    std::vector<std::pair<int, int32_t>> others;  // row, id
    for (int row = 1; row <= rows; ++row) {
      const char *text = zov_ui_str(ui, "?BROWSE", ("row:" + std::to_string(row)).c_str());
      int32_t id = text ? std::atoi(text + 6) : 0;  // "Sheet <id>"
      if (id != c->current) others.emplace_back(row, id);
    }
    if (others.empty()) {
      c->failed = true;
      return;
    }
    auto [row, id] = others[c->random() % others.size()];
    c->chosen = id;
    const std::string arg = std::to_string(row);
    // Half the choices by double click, half by selecting the row and pressing Select.
    if (c->call % 2 == 0) {
      zov_ui_act(ui, "dblclick", "?BROWSE", arg.c_str());
    } else {
      zov_ui_act(ui, "pick", "?BROWSE", arg.c_str());
      zov_ui_act(ui, "click", "?SELECT", nullptr);
    }
  }
};

// The cover sheet of `application` that counts this workstation: the only one of its cover sheets
// with a count above 0, which must be 1. 0 when the counts are otherwise.
int32_t countedSheet(const std::string &folder, const std::string &application) {
  const std::string name = folder + "\\ZOV.TPS\\!ZOV_CVRHDR";
  zovrt::assignstr(CVR_Path, sizeof CVR_Path, name);
  FILE_SHARE(&ZOV__CSH, ZOV_SHARE_READ_WRITE_DENY_NONE);
  if (ERRCODE() != 0) {
    std::fprintf(stderr, "%s\n", ERROR_TEXT());
    return 0;
  }
  const Field sysid(ZOV__CSH, "CSH:SYSID"), appname(ZOV__CSH, "CSH:APPNAME"), lockcount(ZOV__CSH, "CSH:LOCKCOUNT");
  int32_t counted = 0, total = 0;
  FILE_SETf(&ZOV__CSH);
  for (FILE_NEXT(&ZOV__CSH); ERRCODE() == 0; FILE_NEXT(&ZOV__CSH)) {
    if (appname.clipped() != application) continue;
    total += lockcount.number();
    if (lockcount.number() != 0) counted = sysid.number();
  }
  FILE_CLOSE(&ZOV__CSH);
  return total == 1 ? counted : 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s FOLDER APPLICATION FIRST_SHEET CALLS SEED OUTFILE\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1], application = argv[2];
  Chooser c;
  if (std::strcmp(argv[3], "counted") == 0) {
    c.current = countedSheet(folder, application);
    if (c.current == 0) {
      std::fprintf(stderr, "the cover sheets of %s do not count this workstation exactly once\n", application.c_str());
      return 3;
    }
  } else {
    c.current = std::atoi(argv[3]);
  }
  const int calls = std::atoi(argv[4]);
  c.random.seed(static_cast<unsigned>(std::atoi(argv[5])));
  // Each line reaches the file as it is written, so that a kill loses none written before it.
  std::ofstream out(argv[6], std::ios::binary | std::ios::app);
  if (!out) return 1;
  auto note = [&](int32_t id) { return static_cast<bool>(out << id << '\n' << std::flush); };
  if (std::strcmp(argv[3], "counted") == 0 && !note(c.current)) return 1;
  const std::filesystem::path stop = std::filesystem::path(folder) / "stop";
  zov_ui_drive(&Chooser::drive, &c);
  for (c.call = 0; (calls == 0 ? !std::filesystem::exists(stop) : c.call < calls) && !c.failed; ++c.call) {
    int32_t current = c.current;
    int32_t r = ZOV_COVERSELE(folder.c_str(), application.c_str(), &current, nullptr);
    if (r != c.chosen) {
      std::fprintf(stderr, "call %d: ZOV_COVERSELE returned %d, chosen %d: %s\n", c.call, r, c.chosen, ERROR_TEXT());
      c.failed = true;
      break;
    }
    c.current = r;
    if (!note(r)) c.failed = true;
  }
  zov_ui_drive(nullptr, nullptr);
  if (CVR_Open != 0) c.failed = true;
  return c.failed ? 1 : 0;
}
