/* The host example of docs/host-example.c, built against the installed headers and libraries,
 * with its fax form answered through the automation interface: a recipient typed, then OK. After
 * the host has run, the stored fax is read back with the table driver. */
#define main host_main
#include "host-example.c"
#undef main

#include <zov/ui.h>

static int waits;
static char seen[64];

static void answer(zov_ui *ui, void *ctx) {
  (void)ctx;
  if (waits++ == 0) {
    snprintf(seen, sizeof seen, "%s", zov_ui_window(ui));
    zov_ui_act(ui, "type", "?FAX:RECNAME", "Ann Lee");
    return;
  }
  if (waits == 2) zov_ui_act(ui, "click", "?OKBUTTON", NULL);
}

int main(int argc, char **argv) {
  zov_ui_drive(answer, NULL);
  int rc = host_main(argc, argv);
  zov_ui_drive(NULL, NULL);
  if (rc != 0) return fprintf(stderr, "host returned %d\n", rc), 1;
  if (strcmp(seen, "P12$FAXFORM") != 0) return fprintf(stderr, "first window: %s\n", seen), 1;

  FILE_SHARE(&ZOV__FAX, ZOV_SHARE_READ_WRITE_DENY_NONE);
  if (ERRCODE() != 0) return fprintf(stderr, "reopen: %s\n", ERROR_TEXT()), 1;
  int64_t records = FILE_RECORDS(&ZOV__FAX);
  FILE_SETf(&ZOV__FAX);
  FILE_NEXT(&ZOV__FAX);
  int read = ERRCODE();
  FILE_CLOSE(&ZOV__FAX);
  if (records != 1 || read != 0) return fprintf(stderr, "records %lld, read %d\n", (long long)records, read), 1;
  if (memcmp(field("FAX:RECNAME"), "Ann Lee ", 8) != 0 || memcmp(field("FAX:FAXFROM"), "Sales desk ", 11) != 0)
    return fprintf(stderr, "the stored fax lacks its fields\n"), 1;
  printf("stored fax read back\n");
  return 0;
}
