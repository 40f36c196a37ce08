/* A host of the library: one fax filled in through the fax form and stored with the table driver
 * under the next free id, which two processes adding faxes at once never both take.
 * Build: cc host-example.c $(pkg-config --cflags --libs zov)      Run: ./a.out /srv/fax */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zov/driver.h>
#include <zov/zov.h>

static unsigned char *field(const char *name) { /* a field of the fax record buffer, by name */
  for (uint32_t i = 0; i < ZOV__FAX.type->count; i++)
    if (strcmp(ZOV__FAX.type->fields[i].name, name) == 0) return ZOV__FAX.record + ZOV__FAX.type->fields[i].offset;
  return NULL;
}

static zov_memo *memo(const char *name) { /* a memo of the fax table, by name */
  for (uint8_t i = 0; i < ZOV__FAX.memo_count; i++)
    if (strcmp(ZOV__FAX.memos[i]->name, name) == 0) return ZOV__FAX.memos[i];
  return NULL;
}

/* Adds the fax in the record buffer and its comment memo under the highest FAX:SYSID plus one.
 * The highest id is read and the fax added inside one transaction, which holds the data file's
 * write lock: no other process can take the same id in between, and a deleted last fax does not
 * matter (FILE_RECORDS() + 1 would collide in both cases). Returns the id, or 0. */
static int32_t add_fax(void) {
  zov_memo *comment = memo("FAX:FaxComment");
  if (comment == NULL) return 0;
  unsigned char *fax = malloc(ZOV__FAX.record_size);
  char *text = malloc(comment->size);
  if (fax == NULL || text == NULL) { free(fax); free(text); return 0; }
  memcpy(fax, ZOV__FAX.record, ZOV__FAX.record_size); /* reading the last fax overwrites the */
  memcpy(text, comment->text, comment->size);         /* buffers: keep the new one aside */

  int32_t id = 0;
  FILE_BEGIN(&ZOV__FAX); /* the write lock (waits up to 10 s for other processes) */
  if (ERRCODE() == 0) {
    int32_t last = 0;
    FILE_SETkk(ZOV__FAX.keys[0], NULL); /* FAX:ID_Key, the unique key on FAX:SYSID */
    FILE_PREVIOUS(&ZOV__FAX);           /* its last record holds the highest id */
    if (ERRCODE() == 0) memcpy(&last, field("FAX:SYSID"), sizeof last); /* little-endian, as this host */
    memcpy(ZOV__FAX.record, fax, ZOV__FAX.record_size);
    memcpy(comment->text, text, comment->size);
    id = last + 1;
    memcpy(field("FAX:SYSID"), &id, sizeof id);
    FILE_ADD(&ZOV__FAX);
    if (ERRCODE() == 0) FILE_COMMIT(&ZOV__FAX);
    if (ERRCODE() != 0) {
      fprintf(stderr, "the fax was not stored: %s\n", ERROR_TEXT());
      FILE_ROLLBACK(&ZOV__FAX); /* after a failed add; a failed commit is rolled back already */
      id = 0;
    }
  } else {
    fprintf(stderr, "the fax was not stored: %s\n", ERROR_TEXT());
  }
  free(fax);
  free(text);
  return id;
}

int main(int argc, char **argv) {
  const char *folder = argc > 1 ? argv[1] : "/srv/fax"; /* holds ZOV.TPS, the cover sheets */
  char path[151]; /* the fax table inside the same data file: "data file\!table", blank-padded */
  snprintf(path, sizeof path, "%s/ZOV.TPS\\!ZOV__FAX", folder);
  memset(FAX_Path, ' ', sizeof FAX_Path);
  memcpy(FAX_Path, path, strlen(path));
  FILE_SHARE(&ZOV__FAX, ZOV_SHARE_READ_WRITE_DENY_NONE);
  if (ERRCODE() == ZOV_ENOFILE || ERRCODE() == ZOV_ENOTABLE) { /* a first fax: make the table */
    FILE_CREATE(&ZOV__FAX);                                     /* (kept when another made it) */
    FILE_SHARE(&ZOV__FAX, ZOV_SHARE_READ_WRITE_DENY_NONE);
  }
  if (ERRCODE() != 0) { fprintf(stderr, "%s: %s\n", path, ERROR_TEXT()); return 2; }

  CLEAR(ZOV__FAX.record, ZOV__FAX.type, 0); /* a new fax: numbers 0, texts blank */
  memcpy(field("FAX:FAXFROM"), "Sales desk", 10);
  /* The form sets CVR_Path to FOLDER/ZOV.TPS\!ZOV_CVRHDR, lists the cover sheets of ORDERS and
   * edits the fax record buffer in place; 1 means OK. */
  int32_t id = 0;
  if (ZOV_FAXFORM(folder, "ORDERS") == 1) id = add_fax();
  FILE_CLOSE(&ZOV__FAX);
  if (id != 0) printf("fax %d stored in %s\n", (int)id, path);
  return id != 0 ? 0 : 1;
}
