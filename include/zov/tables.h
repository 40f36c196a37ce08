/* Table declarations: the layout of the product's shared database.
 * A table declaration, its keys, memos and type descriptor are plain data that every module of the
 * product reads; the table driver (driver.h) works through them. The six declarations themselves
 * are exported by libzov (zov.h). */
#ifndef ZOV_TABLES_H
#define ZOV_TABLES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One field of a record: its name in capitals with the table prefix ("FAX:RECFAX"), its type,
 * its width in bytes and its byte offset in the record. Records are packed, offsets may be odd. */
typedef struct zov_field { const char *name; uint16_t type; uint16_t width; uint32_t offset; } zov_field;

/* Field types. SHORT and LONG are little-endian signed integers; STRING is blank-padded text. */
enum { ZOV_SHORT = 1, ZOV_LONG = 2, ZOV_STRING = 3 };

/* A record's type descriptor: the record size and its fields in declared order. */
typedef struct zov_type { uint32_t size; uint32_t count; const zov_field *fields; } zov_type;

/* A memo: text of a record kept outside the record buffer. A size of 0 means no fixed length:
 * the driver then sizes text as needed (allocated with malloc, NUL-terminated). */
typedef struct zov_memo { char *text; uint32_t size; uint8_t attr; const char *name; } zov_memo;

/* A key: components are 1-based field numbers of the table's record, negative for descending. */
typedef struct zov_key {
  struct zov_table *table;
  const char *name;
  uint8_t attr;      /* 0x16 on the unique first key, 0x07 on the keys that allow duplicates */
  uint8_t count;
  const int16_t *components;
} zov_key;

/* A table declaration. path names the path variable whose text (trailing blanks removed) is the
 * table's file name at open; state is the driver's own and zero until it uses the table. */
typedef struct zov_table {
  const char *label;
  const void *driver;
  char *path;
  uint32_t path_width;
  uint8_t attr;        /* 0x1C on every table */
  uint8_t key_count;
  uint8_t memo_count;
  uint32_t record_size;
  const zov_type *type;
  zov_key *const *keys;
  zov_memo *const *memos;
  unsigned char *record;
  void *state;
} zov_table;

/* Attribute values of the declarations. */
enum {
  ZOV_TABLE_ATTR = 0x1C,
  ZOV_KEY_UNIQUE_ATTR = 0x16,
  ZOV_KEY_DUP_ATTR = 0x07,
  ZOV_KEY_ATTR_UNIQUE_BIT = 0x10
};

#ifdef __cplusplus
}
#endif
#endif
