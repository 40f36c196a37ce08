/* The product's exported procedures and variables (libzov).
 * Load the library, set the path variables, open the tables you need through the table driver
 * (driver.h) and call the procedures. Every dialog is modal: it returns when its window has closed.
 * Text parameters are NUL-terminated and treated as fixed-width text. Names that contain '$' or
 * ':' (the record buffers, keys and type descriptors) are exported under exactly those names. */
#ifndef ZOV_ZOV_H
#define ZOV_ZOV_H

#include <stdint.h>
#include "zov/tables.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
/* zov.dll's import table: data exports must be declared dllimport in a host. The product's own
 * code, and a program that links the product's objects, define ZOV_PRODUCT_INTERNAL. */
#if defined(ZOV_PRODUCT_INTERNAL)
#define ZOV_PRODUCT_API
#else
#define ZOV_PRODUCT_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define ZOV_PRODUCT_API __attribute__((visibility("default")))
#else
#define ZOV_PRODUCT_API
#endif

/* Report destination dialogs. preview: out, 1 Preview / 0 Print; options: see the dialogs;
 * name: shown in the title; print: 0 preselects Preview; mode: bit 8 hides the printer list.
 * Return 1 for OK, 0 otherwise. */
ZOV_PRODUCT_API unsigned char ZOV_DLG1(unsigned char *preview, unsigned char *options, const char *name,
                               unsigned char print, unsigned char mode);
ZOV_PRODUCT_API unsigned char ZOV_DLG2(unsigned char *preview, unsigned char *options, const char *name,
                               unsigned char print, unsigned char mode);
/* The two fax entry dialogs leave in ERRCODE and ERROR_TEXT what the cover sheet file said: 0 when
 * it answered every read of the call, else the table driver's code and sentence of the last open or
 * read that failed (the dialog went on without those cover sheets and showed the sentence in its
 * status line). */
/* The fax form over the fax record buffer and its comment memo; 1 for OK. */
ZOV_PRODUCT_API unsigned char ZOV_FAXFORM(const char *folder, const char *application);
/* The cover sheet selection; current and pickonly may be NULL (omitted). A cover sheet file that
 * cannot be opened gives its error code negated, and no window. */
ZOV_PRODUCT_API int32_t ZOV_COVERSELE(const char *folder, const char *application, const int32_t *current,
                              const unsigned char *pickonly);
/* Purge prompts. */
ZOV_PRODUCT_API unsigned char PURGEALLWARNING(void);
ZOV_PRODUCT_API unsigned char CHECKPURGEALL(void);

/* Open counters. */
extern ZOV_PRODUCT_API int16_t REP_Open, FAX_Open, DTL_Open, SYS_Open, CVR_Open, JOB_Open;

/* Path and name variables: fixed-width blank-padded text (not NUL-terminated), except
 * WorkingPath, ResetTMP and Copy_Filename, which are zero-terminated. */
extern ZOV_PRODUCT_API char REP_Path[150], FAX_Path[150], DTL_Path[150], SYS_Path[140], CVR_Path[150],
    JOB_Path[150], MetaPath[150], WorkingPath[152], ResetTMP[144], Copy_Filename[152], INIPath[120];

/* Table declarations, exported under their labels. */
extern ZOV_PRODUCT_API zov_table ZOV__SYS, ZOV__REP, ZOV__FAX, ZOV__DTL, ZOV__JOB, ZOV__CSH;

/* Record buffers, keys, the memo FAX:FaxComment and the type descriptors are exported as well, under
 * "LABEL$NAME" ("ZOV__FAX$FAX:RECORD", "ZOV__FAX$FAX:NextSend_Key", "ZOV__FAX$TYPE$FAX:RECORD").
 * Such names are not C identifiers: reach them through their table declaration
 * (ZOV__FAX.record, ZOV__FAX.keys[2], ZOV__FAX.memos[0], ZOV__FAX.type), with dlsym(), or on
 * Windows with GetProcAddress (by name or by ordinal). */

#ifdef __cplusplus
}
#endif
#endif
