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

#if defined(_WIN32)
#define ZOV_API
/* windows.h defines FILE_BEGIN (a SetFilePointer origin, 0) and FILE_CREATE (a create disposition
 * of the native API, 2) as constants; here they are the driver's calls. Include windows.h before
 * this header; write those constants as numbers after it. */
#undef FILE_BEGIN
#undef FILE_CREATE
#elif defined(__GNUC__)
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

/* Creates the table (and its data file, in an existing folder) from its declaration; the table is
 * left closed. An existing table is kept as it is (ZOV_EEXIST); a file that is not a data file of
 * this system is refused (ZOV_ENOTDATA) and left untouched. */
ZOV_API void FILE_CREATE(zov_table *t);
/* Opens the table for shared use: mode 42h read and write, 40h read only, nothing denied to other
 * processes. 52 (ZOV_EALREADY) when already open. A missing folder or data file gives 2 and
 * creates nothing; a table created from another layout than the declaration gives ZOV_ELAYOUT. */
ZOV_API void FILE_SHARE(zov_table *t, int mode);
/* Next reads go in record order (the order of additions) from the start; FILE_PREVIOUS from the end. */
ZOV_API void FILE_SETf(zov_table *t);
/* Next reads go in the order of key `order`. With `start` (the same key), FILE_NEXT begins at the
 * first record whose key value is not below the value in the record buffer and FILE_PREVIOUS at
 * the last one not above it; with start NULL they begin at the first / last record. Records with
 * equal values of a key that allows duplicates come in the order they were added. */
ZOV_API void FILE_SETkk(zov_key *order, zov_key *start);
/* The next (previous) record in the current order into the record buffer and memos; ZOV_ENOREC
 * past the end, and the buffer is left as it was. The direction may change at any record.
 * Records are read ahead in small batches: a change another process makes to a record already
 * read ahead shows from the next positioning, FILE_BEGIN or write on the data file. */
ZOV_API void FILE_NEXT(zov_table *t);
ZOV_API void FILE_PREVIOUS(zov_table *t);
/* Fetches the (first) record whose value of `key` equals the one in the record buffer;
 * ZOV_ENOTFOUND when there is none. */
ZOV_API void FILE_GETfk(zov_table *t, zov_key *key);
/* Writes the record buffer and memos back over the record last read or fetched (ZOV_ENOCURRENT when
 * there is none). A duplicate unique key value stores nothing (ZOV_EDUPKEY). */
ZOV_API void FILE_PUTf(zov_table *t);
/* Adds the record buffer and memos as a new record, which becomes the current one. */
ZOV_API void FILE_ADD(zov_table *t);
ZOV_API void FILE_DELETE(zov_table *t);              /* delete the record last read or fetched */
/* Closes the table. Closing the last open table of a data file rolls back a transaction left
 * active on it (ZOV_ETRANS says so; the table is closed all the same). */
ZOV_API void FILE_CLOSE(zov_table *t);
ZOV_API int64_t FILE_RECORDS(zov_table *t);          /* number of records; -1 on error */
/* A transaction on the table's data file (every open table of that file in this process takes
 * part). FILE_BEGIN takes the file's write lock at once, waiting up to 10 seconds for other
 * processes (ZOV_EBUSY after that), so a fetch and its write-back between FILE_BEGIN and
 * FILE_COMMIT are atomic across processes. Outside a transaction each write is its own. A commit
 * that fails is rolled back. */
ZOV_API void FILE_BEGIN(zov_table *t);
ZOV_API void FILE_COMMIT(zov_table *t);
ZOV_API void FILE_ROLLBACK(zov_table *t);
ZOV_API int ERRCODE(void);                           /* outcome of the last operation, 0 = success */
ZOV_API const char *ERROR_TEXT(void);                /* a sentence a person can act on */
ZOV_API void CLEAR(void *area, const zov_type *type, int); /* numbers 0, text blank */

/* Memos: a memo with a size is fixed-width text, blank-padded, stored without its trailing blanks.
 * A memo of size 0 is NUL-terminated text of any length: each read gives it a new text allocated
 * with malloc, the driver frees the texts it allocated when it replaces them and when the table
 * is closed (text is then NULL). A caller may point text at its own NUL-terminated text to write. */

#ifdef __cplusplus
}
#endif
#endif
