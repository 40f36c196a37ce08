/* One process of the fax id test: runs the host of docs/host-example.c COUNT times, its fax form
 * answered OK through the automation interface, so each run adds one fax under the id the host
 * picks. Usage: fax_id_worker FOLDER COUNT; exit 0 when every fax was stored. */
#define main host_main
#include "host-example.c"
#undef main

#include <zov/ui.h>

static void press_ok(zov_ui *ui, void *ctx) {
  (void)ctx;
  zov_ui_act(ui, "click", "?OKBUTTON", NULL);
}

int main(int argc, char **argv) {
  if (argc != 3) return fprintf(stderr, "usage: fax_id_worker FOLDER COUNT\n"), 2;
  int count = atoi(argv[2]);
  zov_ui_drive(press_ok, NULL);
  for (int i = 0; i < count; i++)
    if (host_main(2, argv) != 0) return fprintf(stderr, "run %d of %d stored no fax\n", i + 1, count), 1;
  zov_ui_drive(NULL, NULL);
  return 0;
}
