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
 * Windows with GetProcAddress (by name or by ordinal) or the import slots below.
 *
 * ZOV_TABLE_PARTS(X) lists them all, in ordinal order, as X(type, slot, "export name"): the type of
 * the object (a record buffer is its bytes), and the C name of its Windows import slot, the export
 * name with '$' and ':' written '_'. */
#define ZOV_TABLE_PARTS(X) \
  X(unsigned char, ZOV__SYS_SYS_RECORD, "ZOV__SYS$SYS:RECORD")              \
  X(const zov_type, ZOV__SYS_TYPE_SYS_RECORD, "ZOV__SYS$TYPE$SYS:RECORD")   \
  X(zov_key, ZOV__REP_REP_ID_Key, "ZOV__REP$REP:ID_Key")                    \
  X(zov_key, ZOV__REP_REP_Document_Key, "ZOV__REP$REP:Document_Key")        \
  X(zov_key, ZOV__REP_REP_Print_Key, "ZOV__REP$REP:Print_Key")              \
  X(unsigned char, ZOV__REP_REP_RECORD, "ZOV__REP$REP:RECORD")              \
  X(const zov_type, ZOV__REP_TYPE_REP_RECORD, "ZOV__REP$TYPE$REP:RECORD")   \
  X(zov_key, ZOV__FAX_FAX_ID_Key, "ZOV__FAX$FAX:ID_Key")                    \
  X(zov_key, ZOV__FAX_FAX_REP_Key, "ZOV__FAX$FAX:REP_Key")                  \
  X(zov_key, ZOV__FAX_FAX_NextSend_Key, "ZOV__FAX$FAX:NextSend_Key")        \
  X(zov_key, ZOV__FAX_FAX_Weight_Key, "ZOV__FAX$FAX:Weight_Key")            \
  X(zov_key, ZOV__FAX_FAX_FaxID_Key, "ZOV__FAX$FAX:FaxID_Key")              \
  X(zov_key, ZOV__FAX_FAX_Recipient_Key, "ZOV__FAX$FAX:Recipient_Key")      \
  X(zov_key, ZOV__FAX_FAX_Status_Key, "ZOV__FAX$FAX:Status_Key")            \
  X(zov_key, ZOV__FAX_FAX_ExtID_Key, "ZOV__FAX$FAX:ExtID_Key")              \
  X(zov_memo, ZOV__FAX_FAX_FaxComment, "ZOV__FAX$FAX:FaxComment")           \
  X(unsigned char, ZOV__FAX_FAX_RECORD, "ZOV__FAX$FAX:RECORD")              \
  X(const zov_type, ZOV__FAX_TYPE_FAX_RECORD, "ZOV__FAX$TYPE$FAX:RECORD")   \
  X(zov_key, ZOV__DTL_DTL_FAX_Key, "ZOV__DTL$DTL:FAX_Key")                  \
  X(unsigned char, ZOV__DTL_DTL_RECORD, "ZOV__DTL$DTL:RECORD")              \
  X(const zov_type, ZOV__DTL_TYPE_DTL_RECORD, "ZOV__DTL$TYPE$DTL:RECORD")   \
  X(zov_key, ZOV__JOB_JOB_ID_Key, "ZOV__JOB$JOB:ID_Key")                    \
  X(zov_key, ZOV__JOB_JOB_FM_Key, "ZOV__JOB$JOB:FM_Key")                    \
  X(zov_key, ZOV__JOB_JOB_REP_Key, "ZOV__JOB$JOB:REP_Key")                  \
  X(zov_key, ZOV__JOB_JOB_Weight_Key, "ZOV__JOB$JOB:Weight_Key")            \
  X(unsigned char, ZOV__JOB_JOB_RECORD, "ZOV__JOB$JOB:RECORD")              \
  X(const zov_type, ZOV__JOB_TYPE_JOB_RECORD, "ZOV__JOB$TYPE$JOB:RECORD")   \
  X(zov_key, ZOV__CSH_CSH_ID_Key, "ZOV__CSH$CSH:ID_Key")                    \
  X(zov_key, ZOV__CSH_CSH_Description_Key, "ZOV__CSH$CSH:Description_Key")  \
  X(unsigned char, ZOV__CSH_CSH_RECORD, "ZOV__CSH$CSH:RECORD")              \
  X(const zov_type, ZOV__CSH_TYPE_CSH_RECORD, "ZOV__CSH$TYPE$CSH:RECORD")

#if defined(_WIN32) && (defined(__GNUC__) || defined(__clang__)) && !defined(ZOV_PRODUCT_INTERNAL)
/* A Windows host built with GCC or clang (MinGW-w64) and linked with the import library
 * libzov.dll.a reaches each of them through its import slot, which the loader fills with the
 * object's address: ZOV__FAX_FAX_RECORD is the fax record buffer (the address in ZOV__FAX.record),
 * ZOV__FAX_FAX_ID_Key the key ZOV__FAX.keys[0], ZOV__FAX_TYPE_FAX_RECORD the record's type. */
#define ZOV_STRINGIZE_(x) #x
#define ZOV_STRINGIZE(x) ZOV_STRINGIZE_(x)
#define ZOV_IMPORT_SLOT(type, slot, name) \
  extern type *const slot __asm__("\"__imp_" ZOV_STRINGIZE(__USER_LABEL_PREFIX__) name "\"");
ZOV_TABLE_PARTS(ZOV_IMPORT_SLOT)
#undef ZOV_IMPORT_SLOT
#undef ZOV_STRINGIZE
#undef ZOV_STRINGIZE_
#endif

#ifdef __cplusplus
}
#endif
#endif
