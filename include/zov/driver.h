/* The keyed-record table driver (libzovrt), on SQLite.
 * Every operation names a table declaration (tables.h), moves data only through the table's record
 * buffer and memos, and reports its outcome in ERRCODE()/ERROR_TEXT(). Nothing here throws.
 *
 * File names: the table's path variable without trailing blanks. "DATA\!TABLE" names the table
 * TABLE inside the data file DATA; a name without "\!" is a data file holding one table named
 * after the declaration's label. A backslash is a folder separator. */
#ifndef ZOV_DRIVER_H
#define ZOV_DRIVER_H

#include <stdint.h>
#include "zov/tables.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define ZOV_API __attribute__((visibility("default")))
#else
#define ZOV_API
#endif

/* Error codes of ERRCODE(), the one list of them. */
#define ZOV_ERROR_CODES(X)                                                                     \
  X(ZOV_OK, 0, "The operation succeeded.")                                                     \
  X(ZOV_ENOFILE, 2, "The data file or its folder does not exist.")                            \
  X(ZOV_EACCESS, 5, "Access to the data file was denied.")                                     \
  X(ZOV_ENOTOPEN, 37, "The table is not open; open it with FILE_SHARE first.")                 \
  X(ZOV_EDUPKEY, 40, "A record with the same unique key value already exists.")               \
  X(ZOV_ENOTABLE, 43, "The data file does not hold this table.")                               \
  X(ZOV_EEXIST, 80, "The table already exists in the data file; it was left as it is.")        \
  X(ZOV_EBADNAME, 45, "The file or table name is not valid.")                                  \
  X(ZOV_EALREADY, 52, "The table is already open.")                                            \
  X(ZOV_ENOTDATA, 90, "The file is not a data file of this system.")                           \
  X(ZOV_ELAYOUT, 47, "The table in the data file has another layout than its declaration.")    \
  X(ZOV_ENOREC, 33, "There is no record: the end of the table was reached or nothing is positioned.") \
  X(ZOV_ENOTFOUND, 35, "No record has this key value.")                                        \
  X(ZOV_ENOCURRENT, 30, "No record has been read or fetched to write back or delete.")         \
  X(ZOV_EBUSY, 56, "The data file is locked by another process; try again.")                   \
  X(ZOV_ETRANS, 48, "The transaction operation is not valid in this state.")                   \
  X(ZOV_EINVAL, 22, "The call was made with an invalid argument.")                             \
  X(ZOV_ESTORAGE, 89, "The storage layer reported an error.")

enum zov_error {
#define ZOV_ERROR_ENUM(name, code, text) name = code,
  ZOV_ERROR_CODES(ZOV_ERROR_ENUM)
#undef ZOV_ERROR_ENUM
};

/* Access mode of FILE_SHARE used by the system: read and write, nothing denied to others. */
enum { ZOV_SHARE_READ_WRITE_DENY_NONE = 0x42 };

ZOV_API void FILE_CREATE(zov_table *t);              /* create the table (and its data file) from its declaration */
ZOV_API void FILE_SHARE(zov_table *t, int mode);     /* open for shared use; 52 when already open */
ZOV_API void FILE_SETf(zov_table *t);                /* next reads in record order from the start */
ZOV_API void FILE_SETkk(zov_key *order, zov_key *start); /* next reads in key order from the buffer's key value */
ZOV_API void FILE_NEXT(zov_table *t);
ZOV_API void FILE_PREVIOUS(zov_table *t);
ZOV_API void FILE_GETfk(zov_table *t, zov_key *key); /* fetch the record whose key equals the buffer's */
ZOV_API void FILE_PUTf(zov_table *t);                /* write back the record last read or fetched */
ZOV_API void FILE_ADD(zov_table *t);
ZOV_API void FILE_DELETE(zov_table *t);              /* delete the record last read or fetched */
ZOV_API void FILE_CLOSE(zov_table *t);
ZOV_API int64_t FILE_RECORDS(zov_table *t);
ZOV_API void FILE_BEGIN(zov_table *t);               /* a transaction on the table's data file */
ZOV_API void FILE_COMMIT(zov_table *t);
ZOV_API void FILE_ROLLBACK(zov_table *t);
ZOV_API int ERRCODE(void);                           /* outcome of the last operation, 0 = success */
ZOV_API const char *ERROR_TEXT(void);                /* a sentence a person can act on */
ZOV_API void CLEAR(void *area, const zov_type *type, int); /* numbers 0, text blank */

#ifdef __cplusplus
}
#endif
#endif
