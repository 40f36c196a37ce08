/* A host of the library: one fax filled in through the fax form and stored with the table driver.
 * Build: cc host-example.c $(pkg-config --cflags --libs zov)      Run: ./a.out /srv/fax */
#include <stdio.h>
#include <string.h>
#include <zov/driver.h>
#include <zov/zov.h>

static unsigned char *field(const char *name) { /* a field of the fax record buffer, by name */
  for (uint32_t i = 0; i < ZOV__FAX.type->count; i++)
    if (strcmp(ZOV__FAX.type->fields[i].name, name) == 0) return ZOV__FAX.record + ZOV__FAX.type->fields[i].offset;
  return NULL;
}

int main(int argc, char **argv) {
  const char *folder = argc > 1 ? argv[1] : "/srv/fax"; /* holds ZOV.TPS, the cover sheets */
  char path[151]; /* the fax table inside the same data file: "data file\!table", blank-padded */
  snprintf(path, sizeof path, "%s/ZOV.TPS\\!ZOV__FAX", folder);
  memset(FAX_Path, ' ', sizeof FAX_Path);
  memcpy(FAX_Path, path, strlen(path));
  FILE_SHARE(&ZOV__FAX, ZOV_SHARE_READ_WRITE_DENY_NONE);
  if (ERRCODE() == ZOV_ENOFILE || ERRCODE() == ZOV_ENOTABLE) { /* a first fax: make the table */
    FILE_CREATE(&ZOV__FAX);
    FILE_SHARE(&ZOV__FAX, ZOV_SHARE_READ_WRITE_DENY_NONE);
  }
  if (ERRCODE() != 0) { fprintf(stderr, "%s: %s\n", path, ERROR_TEXT()); return 2; }

  CLEAR(ZOV__FAX.record, ZOV__FAX.type, 0); /* numbers 0, texts blank */
  int32_t id = (int32_t)FILE_RECORDS(&ZOV__FAX) + 1; /* records are little-endian, as this host */
  memcpy(field("FAX:SYSID"), &id, sizeof id);
  memcpy(field("FAX:FAXFROM"), "Sales desk", 10);
  /* The form sets CVR_Path to FOLDER/ZOV.TPS\!ZOV_CVRHDR, lists the cover sheets of ORDERS and
   * edits the fax record buffer in place; 1 means OK. */
  int ok = ZOV_FAXFORM(folder, "ORDERS") == 1;
  if (ok) FILE_ADD(&ZOV__FAX);
  if (ok && ERRCODE() != 0) { fprintf(stderr, "%s\n", ERROR_TEXT()); ok = 0; }
  FILE_CLOSE(&ZOV__FAX);
  if (ok) printf("fax %d stored in %s\n", (int)id, path);
  return ok ? 0 : 1;
}
