// One workstation of the lock count test: runs ZOV_COVERSELE again and again in lock counting mode,
// each time choosing, at random, another cover sheet than its CURRENTSHEET ("Sheet <id>" rows),
// and using the result as its next CURRENTSHEET. Writes its last choice to the output file.
//   lockcount_worker FOLDER FIRST_SHEET CALLS SEED OUTFILE
// Exit status: 0 when every call returned the chosen cover sheet, 1 otherwise.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "zov/ui.h"
#include "zov/zov.h"

namespace {

struct Chooser {
  int32_t current = 0;
  int32_t chosen = 0;
  std::mt19937 random;
  int call = 0;
  bool failed = false;

  static void drive(zov_ui *ui, void *ctx) {
    auto *c = static_cast<Chooser *>(ctx);
    if (std::string(zov_ui_window(ui)) != "P7$CVRSELEWINDOW") {
      std::fprintf(stderr, "unexpected window %s\n", zov_ui_window(ui));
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

}  // namespace

int main(int argc, char **argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s FOLDER FIRST_SHEET CALLS SEED OUTFILE\n", argv[0]);
    return 2;
  }
  const char *folder = argv[1];
  Chooser c;
  c.current = std::atoi(argv[2]);
  const int calls = std::atoi(argv[3]);
  c.random.seed(static_cast<unsigned>(std::atoi(argv[4])));
  zov_ui_drive(&Chooser::drive, &c);
  for (c.call = 0; c.call < calls && !c.failed; ++c.call) {
    int32_t current = c.current;
    int32_t r = ZOV_COVERSELE(folder, "", &current, nullptr);
    if (r != c.chosen) {
      std::fprintf(stderr, "call %d: ZOV_COVERSELE returned %d, chosen %d\n", c.call, r, c.chosen);
      c.failed = true;
      break;
    }
    c.current = r;
  }
  zov_ui_drive(nullptr, nullptr);
  if (CVR_Open != 0) c.failed = true;
  FILE *out = std::fopen(argv[5], "w");
  if (!out) return 1;
  std::fprintf(out, "%d\n", c.current);
  std::fclose(out);
  return c.failed ? 1 : 0;
}
