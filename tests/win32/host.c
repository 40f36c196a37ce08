/* A 32-bit Windows host of zov.dll, written in C as a host of this platform would be: it loads the
 * library by name, reaches every export by name and by ordinal (the names and ordinals of zov.def,
 * made from the product's export table), reads the variables as a host finds them after load, runs
 * ZOV_DLG1 answered through the automation interface, and loads the library again after freeing it.
 *   zov_win32_host ZOV.DEF      exit 0 when every check holds; each failure is one line on stderr */
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "zov/tables.h"
#include "zov/ui.h"

#define HOST_NAME "host"
#include "tests/win32/check.h"

struct export_entry {
  char name[64];
  int ordinal;
};

static struct export_entry exports[100];
static int export_count;

/* The "NAME" @N [DATA] lines of the .def file. */
static int read_def(const char *path) {
  FILE *f = fopen(path, "r");
  if (!f) return 0;
  char line[256];
  while (fgets(line, sizeof line, f) && export_count < 100) {
    char *open = strchr(line, '"'), *close = open ? strchr(open + 1, '"') : NULL, *at = close ? strchr(close, '@') : NULL;
    if (!at) continue;
    size_t n = (size_t)(close - open - 1);
    if (n >= sizeof exports[0].name) continue;
    memcpy(exports[export_count].name, open + 1, n);
    exports[export_count].name[n] = '\0';
    exports[export_count].ordinal = atoi(at + 1);
    ++export_count;
  }
  fclose(f);
  return 1;
}

static void *by_name(HMODULE lib, const char *name) { return (void *)GetProcAddress(lib, name); }

static int all_bytes(const void *p, size_t n, unsigned char c) {
  const unsigned char *b = (const unsigned char *)p;
  for (size_t i = 0; i < n; ++i)
    if (b[i] != c) return 0;
  return 1;
}

/* Every export found by name and by ordinal at one address. */
static void check_exports(HMODULE lib) {
  for (int i = 0; i < export_count; ++i) {
    void *named = by_name(lib, exports[i].name);
    void *numbered = (void *)GetProcAddress(lib, MAKEINTRESOURCEA(exports[i].ordinal));
    CHECK(named != NULL, "%s not found by name", exports[i].name);
    CHECK(named == numbered, "%s by name %p, by ordinal %d %p", exports[i].name, named, exports[i].ordinal, numbered);
  }
}

/* A record buffer cleared: numbers 0, text blank. */
static void check_cleared(HMODULE lib, const char *label, const char *prefix) {
  char record[64], type[64];
  snprintf(record, sizeof record, "%s$%s:RECORD", label, prefix);
  snprintf(type, sizeof type, "%s$TYPE$%s:RECORD", label, prefix);
  const unsigned char *buf = (const unsigned char *)by_name(lib, record);
  const zov_type *t = (const zov_type *)by_name(lib, type);
  CHECK(buf && t, "%s or %s missing", record, type);
  if (!buf || !t) return;
  for (uint32_t i = 0; i < t->count; ++i) {
    const zov_field *f = &t->fields[i];
    CHECK(all_bytes(buf + f->offset, f->width, f->type == ZOV_STRING ? ' ' : 0), "%s %s is not cleared", record, f->name);
  }
}

/* The variables as every host finds them after load. */
static void check_after_load(HMODULE lib) {
  static const struct {
    const char *name;
    size_t size;
    unsigned char fill;
  } texts[] = {
      {"REP_Path", 150, ' '},     {"FAX_Path", 150, ' '},      {"DTL_Path", 150, ' '}, {"SYS_Path", 140, ' '},
      {"CVR_Path", 150, ' '},     {"JOB_Path", 150, ' '},      {"MetaPath", 150, ' '}, {"INIPath", 120, ' '},
      {"WorkingPath", 152, '\0'}, {"ResetTMP", 144, '\0'},     {"Copy_Filename", 152, '\0'},
  };
  for (size_t i = 0; i < sizeof texts / sizeof texts[0]; ++i) {
    const void *v = by_name(lib, texts[i].name);
    CHECK(v && all_bytes(v, texts[i].size, texts[i].fill), "%s is not %s after load", texts[i].name,
          texts[i].fill == ' ' ? "blank" : "zero-filled");
  }
  static const char *const counters[] = {"REP_Open", "FAX_Open", "DTL_Open", "SYS_Open", "CVR_Open", "JOB_Open"};
  for (size_t i = 0; i < sizeof counters / sizeof counters[0]; ++i) {
    const int16_t *c = (const int16_t *)by_name(lib, counters[i]);
    CHECK(c && *c == 0, "%s is not 0 after load", counters[i]);
  }
  static const char *const tables[][2] = {{"ZOV__SYS", "SYS"}, {"ZOV__REP", "REP"}, {"ZOV__FAX", "FAX"},
                                          {"ZOV__DTL", "DTL"}, {"ZOV__JOB", "JOB"}, {"ZOV__CSH", "CSH"}};
  for (size_t i = 0; i < sizeof tables / sizeof tables[0]; ++i) check_cleared(lib, tables[i][0], tables[i][1]);
}

static DWORD WINAPI idle_thread(LPVOID arg) {
  (void)arg;
  return 0;
}

static int waits;
static void press_ok(zov_ui *ui, void *ctx) {
  (void)ctx;
  if (waits++ == 0) zov_ui_act(ui, "click", "?OKBUTTON", NULL);
}

typedef unsigned char (*dlg_proc)(unsigned char *, unsigned char *, const char *, unsigned char, unsigned char);

int main(int argc, char **argv) {
  if (argc != 2 || !read_def(argv[1])) return fprintf(stderr, "usage: zov_win32_host ZOV.DEF\n"), 2;
  CHECK(export_count == 60, "zov.def names %d exports, not 60", export_count);

  HMODULE lib = LoadLibraryA("zov.dll");
  if (!lib) return fprintf(stderr, "host: LoadLibrary(zov.dll) failed: %lu\n", GetLastError()), 1;
  check_exports(lib);
  check_after_load(lib);

  /* A thread started and ended: DllMain's thread attach and detach change nothing. */
  HANDLE thread = CreateThread(NULL, 0, idle_thread, NULL, 0, NULL);
  CHECK(thread != NULL, "CreateThread failed");
  if (thread) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  check_after_load(lib);

  /* ZOV_DLG1 answered through the automation interface: OK, and the reference parameters written. */
  dlg_proc dlg1 = (dlg_proc)by_name(lib, "ZOV_DLG1");
  unsigned char preview = 77, options = 77;
  zov_ui_drive(press_ok, NULL);
  unsigned char result = dlg1 ? dlg1(&preview, &options, "Monthly report", 1, 0) : 0;
  zov_ui_drive(NULL, NULL);
  CHECK(result == 1, "ZOV_DLG1 returned %d after OK", result);
  CHECK(waits == 1, "the dialog waited %d times", waits);
  CHECK(options == 1, "ZOV_DLG1 wrote options %d, not 1", options);
  CHECK(preview == 0, "ZOV_DLG1 wrote preview %d, not 0 (print)", preview);

  /* Freed and loaded again: the library starts afresh. */
  CHECK(FreeLibrary(lib), "FreeLibrary failed");
  lib = LoadLibraryA("zov.dll");
  if (!lib) return fprintf(stderr, "host: LoadLibrary(zov.dll) again failed: %lu\n", GetLastError()), 1;
  check_exports(lib);
  check_after_load(lib);
  FreeLibrary(lib);

  if (failures == 0) printf("host: %d exports by name and ordinal, state after load, ZOV_DLG1, reload: all hold\n", export_count);
  return failures == 0 ? 0 : 1;
}
