/* A 32-bit Windows host of zov.dll linked with its import library, written in C: it reaches the
 * product's variables and the exports whose names are not C identifiers by the declarations of
 * zov/zov.h alone (dllimport, and the import slots of ZOV_TABLE_PARTS; the program is linked with
 * --disable-auto-import, so nothing else could reach them). It checks that the header's list is
 * zov.def's list of such names, that each slot holds the export's address, and it adds and fetches
 * a fax record through the slots of the record buffer, its type, its key and its memo.
 *   zov_win32_import_host ZOV.DEF FOLDER    exit 0 when every check holds; each failure is one
 *                                           line on stderr. FOLDER is made for the data file. */
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "zov/driver.h"
#include "zov/zov.h"

#define HOST_NAME "import host"
#include "tests/win32/check.h"

#define ZOV_PART_NAME(type, slot, name) name,
static const char *const part_names[] = {ZOV_TABLE_PARTS(ZOV_PART_NAME)};
#undef ZOV_PART_NAME
enum { part_count = sizeof part_names / sizeof part_names[0] };

/* The header's list against the "NAME" lines of zov.def that hold a '$', in the file's order. */
static void check_list(const char *def) {
  FILE *f = fopen(def, "r");
  CHECK(f != NULL, "cannot read %s", def);
  if (!f) return;
  char line[256];
  int n = 0;
  while (fgets(line, sizeof line, f)) {
    char *open = strchr(line, '"'), *close = open ? strchr(open + 1, '"') : NULL;
    if (!close) continue;
    *close = '\0';
    if (!strchr(open + 1, '$')) continue;
    CHECK(n < part_count && strcmp(part_names[n], open + 1) == 0, "zov.def's name %d with a '$' is %s, the header's %s", n + 1,
          open + 1, n < part_count ? part_names[n] : "(none)");
    ++n;
  }
  fclose(f);
  CHECK(n == part_count, "zov.def names %d exports with a '$', the header %d", n, (int)part_count);
}

/* Each slot holds the address GetProcAddress gives for the name; the table declarations point at
 * the same objects. */
static void check_slots(void) {
  HMODULE lib = GetModuleHandleA("zov.dll");
  CHECK(lib != NULL, "zov.dll is not loaded");
  if (!lib) return;
#define ZOV_PART_SLOT(type, slot, name) slot,
  const void *const slots[] = {ZOV_TABLE_PARTS(ZOV_PART_SLOT)};
#undef ZOV_PART_SLOT
  for (int i = 0; i < part_count; ++i) {
    const void *named = (const void *)GetProcAddress(lib, part_names[i]);
    CHECK(named != NULL && named == slots[i], "%s: slot %p, GetProcAddress %p", part_names[i], slots[i], named);
  }
  const zov_table *tables[] = {&ZOV__SYS, &ZOV__REP, &ZOV__FAX, &ZOV__DTL, &ZOV__JOB, &ZOV__CSH};
  const unsigned char *records[] = {ZOV__SYS_SYS_RECORD, ZOV__REP_REP_RECORD, ZOV__FAX_FAX_RECORD,
                                    ZOV__DTL_DTL_RECORD, ZOV__JOB_JOB_RECORD, ZOV__CSH_CSH_RECORD};
  const zov_type *types[] = {ZOV__SYS_TYPE_SYS_RECORD, ZOV__REP_TYPE_REP_RECORD, ZOV__FAX_TYPE_FAX_RECORD,
                             ZOV__DTL_TYPE_DTL_RECORD, ZOV__JOB_TYPE_JOB_RECORD, ZOV__CSH_TYPE_CSH_RECORD};
  for (int i = 0; i < 6; ++i) {
    CHECK(tables[i]->record == records[i], "%s.record is not its record buffer's slot", tables[i]->label);
    CHECK(tables[i]->type == types[i], "%s.type is not its type's slot", tables[i]->label);
  }
  CHECK(ZOV__FAX.keys[0] == ZOV__FAX_FAX_ID_Key && ZOV__FAX.keys[7] == ZOV__FAX_FAX_ExtID_Key, "ZOV__FAX.keys are not the key slots");
  CHECK(ZOV__FAX.memos[0] == ZOV__FAX_FAX_FaxComment, "ZOV__FAX.memos[0] is not the memo's slot");
}

/* A field of the fax record, found by name in the record's type. */
static unsigned char *fax_field(const char *name, uint16_t *width) {
  const zov_type *t = ZOV__FAX_TYPE_FAX_RECORD;
  for (uint32_t i = 0; i < t->count; ++i)
    if (strcmp(t->fields[i].name, name) == 0) {
      *width = t->fields[i].width;
      return ZOV__FAX_FAX_RECORD + t->fields[i].offset;
    }
  return NULL;
}

static int driver_ok(const char *what) {
  if (ERRCODE() == 0) return 1;
  CHECK(0, "%s: %d %s", what, ERRCODE(), ERROR_TEXT());
  return 0;
}

/* A fax record added through the record buffer's slot, and fetched back by the key's slot. */
static void check_record(const char *folder) {
  char name[160];
  CreateDirectoryA(folder, NULL);
  snprintf(name, sizeof name, "%s\\ZOV.TPS", folder);
  static const char *const side[] = {"", "-wal", "-shm", "-writer"};
  for (int i = 0; i < 4; ++i) {
    char file[180];
    snprintf(file, sizeof file, "%s%s", name, side[i]);
    DeleteFileA(file);
  }
  strcat(name, "\\!ZOV__FAX");
  memset(FAX_Path, ' ', sizeof FAX_Path);
  memcpy(FAX_Path, name, strlen(name));

  FILE_CREATE(&ZOV__FAX);
  if (!driver_ok("FILE_CREATE")) return;
  FILE_SHARE(&ZOV__FAX, ZOV_SHARE_READ_WRITE_DENY_NONE);
  if (!driver_ok("FILE_SHARE")) return;
  uint16_t id_width = 0, name_width = 0;
  unsigned char *id = fax_field("FAX:SYSID", &id_width), *recname = fax_field("FAX:RECNAME", &name_width);
  CHECK(id && recname && id_width == 4 && name_width == 30, "FAX:SYSID or FAX:RECNAME missing from the type");
  if (!id || !recname) return;
  static const char kName[] = "M\xFCller";  /* bytes of the ANSI code page, stored unchanged */
  static const int32_t kId = 4711;
  CLEAR(ZOV__FAX_FAX_RECORD, ZOV__FAX_TYPE_FAX_RECORD, 0);
  memcpy(id, &kId, sizeof kId);
  memcpy(recname, kName, strlen(kName));
  memset(ZOV__FAX_FAX_FaxComment->text, ' ', ZOV__FAX_FAX_FaxComment->size);
  memcpy(ZOV__FAX_FAX_FaxComment->text, "Call first", 10);
  FILE_ADD(&ZOV__FAX);
  driver_ok("FILE_ADD");

  CLEAR(ZOV__FAX_FAX_RECORD, ZOV__FAX_TYPE_FAX_RECORD, 0);
  memset(ZOV__FAX_FAX_FaxComment->text, ' ', ZOV__FAX_FAX_FaxComment->size);
  memcpy(id, &kId, sizeof kId);
  FILE_GETfk(&ZOV__FAX, ZOV__FAX_FAX_ID_Key);
  if (driver_ok("FILE_GETfk")) {
    CHECK(memcmp(recname, kName, strlen(kName)) == 0 && recname[strlen(kName)] == ' ', "FAX:RECNAME read back as %.30s", recname);
    CHECK(memcmp(ZOV__FAX_FAX_FaxComment->text, "Call first ", 11) == 0, "the comment read back as %.20s",
          ZOV__FAX_FAX_FaxComment->text);
  }
  FILE_CLOSE(&ZOV__FAX);
  driver_ok("FILE_CLOSE");
}

int main(int argc, char **argv) {
  if (argc != 3) return fprintf(stderr, "usage: zov_win32_import_host ZOV.DEF FOLDER\n"), 2;
  check_list(argv[1]);
  check_slots();
  check_record(argv[2]);
  if (failures == 0) printf("import host: %d import slots, the table declarations, a record through the slots: all hold\n", (int)part_count);
  return failures == 0 ? 0 : 1;
}
