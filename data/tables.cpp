// The declarations of the product's shared database: the six tables with their record layouts,
// type descriptors, keys, memos and record buffers. Every module of the product and every host
// works on these same objects. Names that are not C identifiers ("ZOV__FAX$FAX:RECORD") are made
// by assembler aliases of the hidden C objects below; data/libzov.map keeps everything else local.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "zov/tables.h"
#include "zov/zov.h"

// Builds the six tables as linked, statically initialised data. Each field list is first checked
// for gaps, then feeds a macro that creates the record buffer and type descriptor and gives both
// their exported names. Component lists turn into keys in the same way, the keys and memos are
// gathered into pointer arrays, and each zov_table at the end ties together its path variable,
// counts, descriptor, arrays and buffer. Keys and tables point at each other, which works because
// both sides need nothing but addresses. The driver and state pointers start out null, and module
// start-up fills in the driver.
#define ZOV_STRINGIFY2(x) #x
// The extra step makes the preprocessor expand the argument before quoting it.
// ZOV_STRINGIFY(ZOV_KEY_SIZE) gives "32" on a 64-bit build, whereas ZOV_STRINGIFY2 alone would put
// the text "ZOV_KEY_SIZE" into the assembler directive.
#define ZOV_STRINGIFY(x) ZOV_STRINGIFY2(x)

#if defined(_WIN32)
// On Windows zov.def exports the names (with their ordinals); the alias gives the C object the
// export's name as a symbol (with the platform's C prefix) for the .def to name.
#define ZOV_HIDDEN __attribute__((used))
// The assembler sees symbols with the platform's C prefix already applied, so both the alias and
// its target need it or .set would name a symbol that does not exist.
#define ZOV_C_PREFIX ZOV_STRINGIFY(__USER_LABEL_PREFIX__)
// The size argument is accepted to keep one call form for both platforms and is not used here. The
// quotes around the name let the assembler take characters such as $ and : in a symbol.
#define ZOV_EXPORT_ALIAS(exportName, sym, size)                                  \
  asm(".globl \"" ZOV_C_PREFIX exportName "\"\n"                                  \
      ".set \"" ZOV_C_PREFIX exportName "\", " ZOV_C_PREFIX #sym "\n")
#else
// The compiler cannot see that the assembler text refers to these objects, so "used" keeps it from
// dropping them. Hidden visibility applies to the C name alone; the alias is a separate global
// symbol and stays visible.
#define ZOV_HIDDEN __attribute__((visibility("hidden"), used))
// Exports `exportName` as an alias of the C object `sym`, `size` bytes in the dynamic symbol table.
#define ZOV_EXPORT_ALIAS(exportName, sym, size)                \
  asm(".globl \"" exportName "\"\n"                            \
      ".set \"" exportName "\", " #sym "\n"                    \
      ".type \"" exportName "\", @object\n"                    \
      ".size \"" exportName "\", " ZOV_STRINGIFY(size) "\n")
#endif

// Sizes of the declaration objects as the dynamic symbol table shows them.
#if __SIZEOF_POINTER__ == 8
#define ZOV_TYPE_SIZE 16
// Three pointers take 24 bytes and the attribute and component count share the remaining 8,
// padding included.
#define ZOV_KEY_SIZE 32
#define ZOV_MEMO_SIZE 24
#else
// With 4-byte pointers the record size and field count still take 8 bytes, so the type descriptor
// shrinks from 16 to 12.
#define ZOV_TYPE_SIZE 12
#define ZOV_KEY_SIZE 16
#define ZOV_MEMO_SIZE 16
#endif
// The sizes above end up as text inside assembler directives, where sizeof cannot be evaluated.
// These checks tie the handwritten numbers to the real layouts, so a changed struct stops the
// build instead of exporting a wrong symbol size.
static_assert(sizeof(zov_type) == ZOV_TYPE_SIZE);
static_assert(sizeof(zov_key) == ZOV_KEY_SIZE);
static_assert(sizeof(zov_memo) == ZOV_MEMO_SIZE);

namespace {

// A record is packed: each field starts where the one before ends, and the widths add up to the
// record size. Checked at build time for every layout below.
template <size_t N>
constexpr bool packed(const zov_field (&fields)[N], uint32_t size) {
  // Holds the end of the fields seen so far, which is where the next one has to start.
  uint32_t offset = 0;
  for (const zov_field &f : fields) {
    // Catches both a gap and an overlap. In the SYS layout, DELAYEDSEND at 24 with width 2
    // requires the next field at 26; 28 would be rejected even though it suits a 4-byte number
    // better.
    if (f.offset != offset) return false;
    if (f.type == ZOV_SHORT && f.width != 2) return false;
    if (f.type == ZOV_LONG && f.width != 4) return false;
    // An empty field would leave the running offset unchanged, and the offset comparison would not
    // notice it.
    if (f.width == 0) return false;
    offset += f.width;
  }
  // Catches a record size that is larger or smaller than the sum of the widths, which the
  // per-field checks cannot see.
  return offset == size;
}

// ---- ZOV__SYS ----

constexpr zov_field kSysFields[] = {
    {"SYS:NETWORKED", ZOV_SHORT, 2, 0},
    {"SYS:AUTOSTART", ZOV_SHORT, 2, 2},
    {"SYS:ADMINFLAG", ZOV_LONG, 4, 4},
    {"SYS:ADMINCALL", ZOV_LONG, 4, 8},
    {"SYS:ADMINRTRN", ZOV_LONG, 4, 12},
    {"SYS:RETRYCOUNT", ZOV_SHORT, 2, 16},
    {"SYS:RETRYDELAYSECONDS", ZOV_SHORT, 2, 18},
    {"SYS:LASTMETANUMBER", ZOV_LONG, 4, 20},
    {"SYS:DELAYEDSEND", ZOV_SHORT, 2, 24},
    {"SYS:DELAYEDSENDTIME", ZOV_LONG, 4, 26},
    {"SYS:BUSYASERROR", ZOV_SHORT, 2, 30},
    {"SYS:FAXBANNER", ZOV_STRING, 60, 32},
    {"SYS:STATIONID", ZOV_STRING, 20, 92},
    {"SYS:WEIGHBYPHONE", ZOV_SHORT, 2, 112},
    {"SYS:LASTFAXNUMBER", ZOV_LONG, 4, 114},
    {"SYS:SWITCHBANK", ZOV_LONG, 4, 118},
    {"SYS:FU1", ZOV_LONG, 4, 122},
    {"SYS:FU2", ZOV_LONG, 4, 126},
};
// The last field starts at 126 and is 4 wide, which gives 130. The same number sizes the buffer
// below, so a layout change has to reach both places.
static_assert(packed(kSysFields, 130));


// ---- ZOV__REP ----

constexpr zov_field kRepFields[] = {
    {"REP:SYSID", ZOV_LONG, 4, 0},
    {"REP:USERID", ZOV_LONG, 4, 4},
    {"REP:STATUS", ZOV_SHORT, 2, 8},
    {"REP:DOCUMENT", ZOV_STRING, 30, 10},
    {"REP:CREATEDATE", ZOV_LONG, 4, 40},
    {"REP:CREATETIME", ZOV_LONG, 4, 44},
    {"REP:LOCALPRINTER", ZOV_STRING, 120, 48},
    {"REP:LOCALPORT", ZOV_STRING, 120, 168},
    {"REP:RPTPAGES", ZOV_LONG, 4, 288},
    {"REP:PROCESSED", ZOV_LONG, 4, 292},
    {"REP:TOPRINT", ZOV_LONG, 4, 296},
    {"REP:ERRORS", ZOV_SHORT, 2, 300},
    {"REP:FAXANDPRINT", ZOV_SHORT, 2, 302},
    {"REP:ACTIONFLAG", ZOV_SHORT, 2, 304},
    {"REP:CCLIST", ZOV_SHORT, 2, 306},
    {"REP:PAPERSIZE", ZOV_SHORT, 2, 308},
    {"REP:PAPERWIDTH", ZOV_SHORT, 2, 310},
    {"REP:PAPERHEIGHT", ZOV_SHORT, 2, 312},
    {"REP:LANDSCAPE", ZOV_SHORT, 2, 314},
    {"REP:RETAINDTLAFTERPRINT", ZOV_SHORT, 2, 316},
    {"REP:PRINTNONFAXABLE", ZOV_SHORT, 2, 318},
    {"REP:WITHBANNER", ZOV_SHORT, 2, 320},
    {"REP:RETAINONFAXERROR", ZOV_SHORT, 2, 322},
    {"REP:RESOLUTION", ZOV_STRING, 1, 324},
    {"REP:AUTOADJUST", ZOV_SHORT, 2, 325},
    {"REP:XADJUST", ZOV_SHORT, 2, 327},
    {"REP:YADJUST", ZOV_SHORT, 2, 329},
    {"REP:WADJUST", ZOV_SHORT, 2, 331},
    {"REP:HADJUST", ZOV_SHORT, 2, 333},
    {"REP:DIALSFX_LOCAL", ZOV_STRING, 10, 335},
    {"REP:DIALSFX_LONG", ZOV_STRING, 10, 345},
    {"REP:DIALSFX_INTL", ZOV_STRING, 10, 355},
    {"REP:PROCESSES", ZOV_STRING, 20, 365},
    {"REP:RESUMEFAST", ZOV_SHORT, 2, 385},
    {"REP:FOF", ZOV_LONG, 4, 387},
    {"REP:FU1", ZOV_LONG, 4, 391},
    {"REP:FU2", ZOV_LONG, 4, 395},
};
// Packing puts numbers at odd offsets: the one-byte RESOLUTION at 324 makes AUTOADJUST start at
// 325. Code that reads fields through a pointer must therefore not assume natural alignment.
static_assert(packed(kRepFields, 399));

// Components are field positions counted from 1, not array indexes, so 1 is SYSID. A field
// inserted in the middle of a layout shifts the later positions, and packed() does not look at
// these lists.
constexpr int16_t kRepIDComponents[] = {1};
// The minus sign is a mark on the position and not part of it: -5 and -6 still refer to the fifth
// and sixth fields, CREATEDATE and CREATETIME, after DOCUMENT.
constexpr int16_t kRepDocumentComponents[] = {4, -5, -6};
constexpr int16_t kRepPrintComponents[] = {3, 1};

// ---- ZOV__FAX ----

constexpr zov_field kFaxFields[] = {
    {"FAX:SYSID", ZOV_LONG, 4, 0},
    {"FAX:REP_ID", ZOV_LONG, 4, 4},
    {"FAX:EXTID", ZOV_LONG, 4, 8},
    {"FAX:EXTID_ORDER", ZOV_LONG, 4, 12},
    {"FAX:USERID", ZOV_LONG, 4, 16},
    {"FAX:STATUS", ZOV_SHORT, 2, 20},
    {"FAX:SUBSTATUS", ZOV_SHORT, 2, 22},
    {"FAX:PRIORITY", ZOV_SHORT, 2, 24},
    {"FAX:SENDDATE", ZOV_LONG, 4, 26},
    {"FAX:SENDTIME", ZOV_LONG, 4, 30},
    {"FAX:CREATEDATE", ZOV_LONG, 4, 34},
    {"FAX:CREATETIME", ZOV_LONG, 4, 38},
    {"FAX:STATUSDATE", ZOV_LONG, 4, 42},
    {"FAX:STATUSTIME", ZOV_LONG, 4, 46},
    {"FAX:LASTSTATUS", ZOV_SHORT, 2, 50},
    {"FAX:CVRSHEET", ZOV_LONG, 4, 52},
    {"FAX:CALLTYPE", ZOV_SHORT, 2, 56},
    {"FAX:SWITCHBANK", ZOV_STRING, 30, 58},
    {"FAX:CONAME", ZOV_STRING, 30, 88},
    {"FAX:COFAX", ZOV_STRING, 20, 118},
    {"FAX:COVOICE", ZOV_STRING, 20, 138},
    {"FAX:RECNAME", ZOV_STRING, 30, 158},
    {"FAX:RECCOMPANY", ZOV_STRING, 30, 188},
    {"FAX:RECOFFICE", ZOV_STRING, 20, 218},
    {"FAX:RECDEPT", ZOV_STRING, 10, 238},
    {"FAX:RECMAILSTOP", ZOV_STRING, 20, 248},
    {"FAX:RECVOICE", ZOV_STRING, 20, 268},
    {"FAX:RECFAX", ZOV_STRING, 30, 288},
    {"FAX:RECEMAIL", ZOV_STRING, 30, 318},
    {"FAX:FAXFROM", ZOV_STRING, 30, 348},
    {"FAX:FAXSUBJECT", ZOV_STRING, 30, 378},
    {"FAX:COADDRESS", ZOV_STRING, 200, 408},
    {"FAX:RECADDRESS", ZOV_STRING, 200, 608},
    {"FAX:ATTEMPTS", ZOV_SHORT, 2, 808},
    {"FAX:RETRYCOUNTER", ZOV_SHORT, 2, 810},
    {"FAX:INTERNALFAXID", ZOV_LONG, 4, 812},
    {"FAX:PAGES", ZOV_SHORT, 2, 816},
    {"FAX:COVERDONE", ZOV_SHORT, 2, 818},
    {"FAX:BODYDONE", ZOV_SHORT, 2, 820},
    {"FAX:ACTIONFLAG", ZOV_SHORT, 2, 822},
    {"FAX:WEIGHTFIELD", ZOV_STRING, 31, 824},
    {"FAX:PROCESSES", ZOV_STRING, 20, 855},
    {"FAX:ASSUMPTION", ZOV_SHORT, 2, 875},
    {"FAX:ASSUMED", ZOV_SHORT, 2, 877},
    {"FAX:BYPAGE", ZOV_SHORT, 2, 879},
    {"FAX:RESUMECOVER", ZOV_SHORT, 2, 881},
    {"FAX:RESUMEDPAGE", ZOV_SHORT, 2, 883},
    {"FAX:FOF", ZOV_LONG, 4, 885},
    {"FAX:FU1", ZOV_LONG, 4, 889},
    {"FAX:FU2", ZOV_LONG, 4, 893},
};
static_assert(packed(kFaxFields, 897));

constexpr int16_t kFaxIDComponents[] = {1};
constexpr int16_t kFaxREPComponents[] = {2, 6};
// Reads as STATUS, SUBSTATUS, PRIORITY, SENDDATE, SENDTIME and SYSID. Ending with SYSID, which has
// a unique key of its own, gives two faxes distinct entries even when the other five fields agree.
constexpr int16_t kFaxNextSendComponents[] = {6, 7, -8, 9, 10, 1};
// Position 41 is WEIGHTFIELD, the 31-character text at offset 824. JOB has a field of the same
// width and a key on it too, so a change of width concerns both layouts.
constexpr int16_t kFaxWeightComponents[] = {41};
constexpr int16_t kFaxFaxIDComponents[] = {36};
// Position 22 is RECNAME, followed by CREATEDATE and CREATETIME. The status key below pairs STATUS
// with fields 13 and 14 instead, the date and time of the status.
constexpr int16_t kFaxRecipientComponents[] = {22, -11, -12};
constexpr int16_t kFaxStatusComponents[] = {6, -13, -14};
constexpr int16_t kFaxExtIDComponents[] = {3, -4};

// ---- ZOV__DTL ----

constexpr zov_field kDtlFields[] = {
    {"DTL:FAX_ID", ZOV_LONG, 4, 0},
    {"DTL:SEQUENCE", ZOV_LONG, 4, 4},
    {"DTL:METANAME", ZOV_STRING, 140, 8},
    {"DTL:IMGTYPE", ZOV_STRING, 3, 148},
    {"DTL:IMGORIENTATION", ZOV_STRING, 1, 151},
    {"DTL:IMGWIDTH", ZOV_LONG, 4, 152},
    {"DTL:IMGHEIGHT", ZOV_LONG, 4, 156},
    {"DTL:IMGCENTER", ZOV_SHORT, 2, 160},
    {"DTL:UNDERLAYMETA", ZOV_STRING, 12, 162},
    {"DTL:ASSUMED", ZOV_SHORT, 2, 174},
    {"DTL:FOF", ZOV_LONG, 4, 176},
    {"DTL:FU1", ZOV_LONG, 4, 180},
    {"DTL:FU2", ZOV_LONG, 4, 184},
};
static_assert(packed(kDtlFields, 188));

// FAX_ID comes first, so the detail rows of one fax lie together in the key, arranged by SEQUENCE.
constexpr int16_t kDtlFAXComponents[] = {1, 2};

// ---- ZOV__JOB ----

constexpr zov_field kJobFields[] = {
    {"JOB:SYSID", ZOV_LONG, 4, 0},
    {"JOB:SERVERID", ZOV_LONG, 4, 4},
    {"JOB:FM_ID", ZOV_LONG, 4, 8},
    {"JOB:REP_ID", ZOV_LONG, 4, 12},
    {"JOB:FAX_ID", ZOV_LONG, 4, 16},
    {"JOB:WEIGHTFIELD", ZOV_STRING, 31, 20},
    {"JOB:ADMINECHO", ZOV_LONG, 4, 51},
    {"JOB:DOCASSUME", ZOV_SHORT, 2, 55},
    {"JOB:FU1", ZOV_LONG, 4, 57},
    {"JOB:FU2", ZOV_LONG, 4, 61},
};
// 61 plus 4 gives 65. The 31-byte text at 20 ends at 51, so the numbers after it start at odd
// offsets.
static_assert(packed(kJobFields, 65));

constexpr int16_t kJobIDComponents[] = {1};
constexpr int16_t kJobFMComponents[] = {2, 3};
constexpr int16_t kJobREPComponents[] = {4};
constexpr int16_t kJobWeightComponents[] = {6};

// ---- ZOV__CSH ----

constexpr zov_field kCshFields[] = {
    {"CSH:SYSID", ZOV_LONG, 4, 0},
    {"CSH:FILETYPE", ZOV_STRING, 1, 4},
    {"CSH:DESCRIPTION", ZOV_STRING, 30, 5},
    {"CSH:APPNAME", ZOV_STRING, 20, 35},
    {"CSH:SUBJECTFLD", ZOV_SHORT, 2, 55},
    {"CSH:COMMENTFLD", ZOV_SHORT, 2, 57},
    {"CSH:LOCKCOUNT", ZOV_LONG, 4, 59},
    {"CSH:TMARGIN", ZOV_SHORT, 2, 63},
    {"CSH:BMARGIN", ZOV_SHORT, 2, 65},
    {"CSH:LMARGIN", ZOV_SHORT, 2, 67},
    {"CSH:RMARGIN", ZOV_SHORT, 2, 69},
    {"CSH:FOF", ZOV_LONG, 4, 71},
    {"CSH:FU1", ZOV_LONG, 4, 75},
    {"CSH:FU2", ZOV_LONG, 4, 79},
    {"CSH:FLAGS1", ZOV_STRING, 40, 83},
    {"CSH:FLAGS2", ZOV_STRING, 40, 123},
    {"CSH:FLAGS3", ZOV_STRING, 40, 163},
};
static_assert(packed(kCshFields, 203));

// Position 1 is SYSID; the list below joins the one-character FILETYPE with DESCRIPTION, which
// groups the descriptions by file type.
constexpr int16_t kCshIDComponents[] = {1};
constexpr int16_t kCshDescriptionComponents[] = {2, 3};
// The memos: the fax comment, 1000 characters, and the cover sheet's extended header.
constexpr uint32_t kFaxCommentSize = 1000;
constexpr uint8_t kFaxCommentAttr = 0x01;
constexpr uint8_t kExtendedHeaderAttr = 0x07;

}  // namespace

// Declares a record's buffer and type descriptor, exported as "LABEL$PFX:RECORD" and
// "LABEL$TYPE$PFX:RECORD".
#define ZOV_DECLARE_RECORD(sym, label, prefix, bytes, fields)                                   \
  ZOV_HIDDEN unsigned char sym##_record[bytes];                                                 \
  ZOV_HIDDEN extern const zov_type sym##_type = {bytes, std::size(fields), fields};             \
  ZOV_EXPORT_ALIAS(label "$" prefix ":RECORD", sym##_record, bytes);                            \
  ZOV_EXPORT_ALIAS(label "$TYPE$" prefix ":RECORD", sym##_type, ZOV_TYPE_SIZE)

// Declares a key of a table, exported as "LABEL$NAME".
#define ZOV_DECLARE_KEY(sym, table, name, attr, components)                                     \
  ZOV_HIDDEN zov_key sym = {&table, name, attr, std::size(components), components};            \
  ZOV_EXPORT_ALIAS(#table "$" name, sym, ZOV_KEY_SIZE)

extern "C" {

// Expands to zov_sys_record, zov_sys_type and the aliases "ZOV__SYS$SYS:RECORD" and
// "ZOV__SYS$TYPE$SYS:RECORD". The byte count must stay a plain number or a macro for one, because
// it is also quoted into the assembler text. SYS declares no keys.
ZOV_DECLARE_RECORD(zov_sys, "ZOV__SYS", "SYS", 130, kSysFields);

ZOV_DECLARE_RECORD(zov_rep, "ZOV__REP", "REP", 399, kRepFields);
// The table argument is used twice, as an address and as text, so this key points at ZOV__REP and
// is exported as "ZOV__REP$REP:ID_Key". Taking the address before the table's definition further
// down needs just its declaration.
ZOV_DECLARE_KEY(zov_rep_key_id, ZOV__REP, "REP:ID_Key", ZOV_KEY_UNIQUE_ATTR, kRepIDComponents);
ZOV_DECLARE_KEY(zov_rep_key_document, ZOV__REP, "REP:Document_Key", ZOV_KEY_DUP_ATTR, kRepDocumentComponents);
ZOV_DECLARE_KEY(zov_rep_key_print, ZOV__REP, "REP:Print_Key", ZOV_KEY_DUP_ATTR, kRepPrintComponents);

ZOV_DECLARE_RECORD(zov_fax, "ZOV__FAX", "FAX", 897, kFaxFields);
ZOV_DECLARE_KEY(zov_fax_key_id, ZOV__FAX, "FAX:ID_Key", ZOV_KEY_UNIQUE_ATTR, kFaxIDComponents);
ZOV_DECLARE_KEY(zov_fax_key_rep, ZOV__FAX, "FAX:REP_Key", ZOV_KEY_DUP_ATTR, kFaxREPComponents);
ZOV_DECLARE_KEY(zov_fax_key_nextsend, ZOV__FAX, "FAX:NextSend_Key", ZOV_KEY_DUP_ATTR, kFaxNextSendComponents);
ZOV_DECLARE_KEY(zov_fax_key_weight, ZOV__FAX, "FAX:Weight_Key", ZOV_KEY_DUP_ATTR, kFaxWeightComponents);
ZOV_DECLARE_KEY(zov_fax_key_faxid, ZOV__FAX, "FAX:FaxID_Key", ZOV_KEY_DUP_ATTR, kFaxFaxIDComponents);
ZOV_DECLARE_KEY(zov_fax_key_recipient, ZOV__FAX, "FAX:Recipient_Key", ZOV_KEY_DUP_ATTR, kFaxRecipientComponents);
ZOV_DECLARE_KEY(zov_fax_key_status, ZOV__FAX, "FAX:Status_Key", ZOV_KEY_DUP_ATTR, kFaxStatusComponents);
ZOV_DECLARE_KEY(zov_fax_key_extid, ZOV__FAX, "FAX:ExtID_Key", ZOV_KEY_DUP_ATTR, kFaxExtIDComponents);

ZOV_DECLARE_RECORD(zov_dtl, "ZOV__DTL", "DTL", 188, kDtlFields);
// The sole key of this table is declared unique over FAX_ID and SEQUENCE together: a sequence
// number may recur under another fax but not within the same one.
ZOV_DECLARE_KEY(zov_dtl_key_fax, ZOV__DTL, "DTL:FAX_Key", ZOV_KEY_UNIQUE_ATTR, kDtlFAXComponents);

ZOV_DECLARE_RECORD(zov_job, "ZOV__JOB", "JOB", 65, kJobFields);
ZOV_DECLARE_KEY(zov_job_key_id, ZOV__JOB, "JOB:ID_Key", ZOV_KEY_UNIQUE_ATTR, kJobIDComponents);
ZOV_DECLARE_KEY(zov_job_key_fm, ZOV__JOB, "JOB:FM_Key", ZOV_KEY_DUP_ATTR, kJobFMComponents);
ZOV_DECLARE_KEY(zov_job_key_rep, ZOV__JOB, "JOB:REP_Key", ZOV_KEY_DUP_ATTR, kJobREPComponents);
ZOV_DECLARE_KEY(zov_job_key_weight, ZOV__JOB, "JOB:Weight_Key", ZOV_KEY_DUP_ATTR, kJobWeightComponents);

ZOV_DECLARE_RECORD(zov_csh, "ZOV__CSH", "CSH", 203, kCshFields);
ZOV_DECLARE_KEY(zov_csh_key_id, ZOV__CSH, "CSH:ID_Key", ZOV_KEY_UNIQUE_ATTR, kCshIDComponents);
ZOV_DECLARE_KEY(zov_csh_key_description, ZOV__CSH, "CSH:Description_Key", ZOV_KEY_DUP_ATTR, kCshDescriptionComponents);

// ---- Memos ----
// The fax comment: 1000 characters beside the fax record, there whether or not the table is open.
ZOV_HIDDEN char zov_fax_comment_text[kFaxCommentSize];
ZOV_HIDDEN zov_memo zov_fax_memo_comment = {zov_fax_comment_text, kFaxCommentSize, kFaxCommentAttr, "FAX:FaxComment"};
// The exported object is the memo descriptor, 24 bytes on a 64-bit build, and not the 1000
// characters it points to.
ZOV_EXPORT_ALIAS("ZOV__FAX$FAX:FaxComment", zov_fax_memo_comment, ZOV_MEMO_SIZE);
// The cover sheet's extended header: no declared length, the driver sizes the text when it reads a
// record. Not exported by name.
ZOV_HIDDEN zov_memo zov_csh_memo_extendedhdr = {nullptr, 0, kExtendedHeaderAttr, "CSH:EXTENDEDHDR"};

}  // extern "C"

namespace {

// A new key has to be added here as well as declared above, since the table finds its keys through
// this array and takes their number from its length. An exported key also needs its row in
// exports.cpp and its name in libzov.map.
zov_key *const kRepKeys[] = {&zov_rep_key_id, &zov_rep_key_document, &zov_rep_key_print};
zov_key *const kFaxKeys[] = {&zov_fax_key_id,        &zov_fax_key_rep,       &zov_fax_key_nextsend,
                             &zov_fax_key_weight,    &zov_fax_key_faxid,     &zov_fax_key_recipient,
                             &zov_fax_key_status,    &zov_fax_key_extid};
zov_key *const kDtlKeys[] = {&zov_dtl_key_fax};
zov_key *const kJobKeys[] = {&zov_job_key_id, &zov_job_key_fm, &zov_job_key_rep, &zov_job_key_weight};
zov_key *const kCshKeys[] = {&zov_csh_key_id, &zov_csh_key_description};
zov_memo *const kFaxMemos[] = {&zov_fax_memo_comment};
zov_memo *const kCshMemos[] = {&zov_csh_memo_extendedhdr};

}  // namespace

// ---- Table declarations ----
// The driver reference is bound at start-up (data/module.cpp); state is the driver's own.
zov_table ZOV__SYS = {"ZOV__SYS", nullptr, SYS_Path, sizeof SYS_Path, ZOV_TABLE_ATTR, 0, 0,
                      sizeof zov_sys_record, &zov_sys_type, nullptr, nullptr, zov_sys_record, nullptr};
// The initialiser goes by position: after the attribute come the key count and the memo count,
// here 3 and 0, and the matching null memo array follows the keys.
zov_table ZOV__REP = {"ZOV__REP", nullptr, REP_Path, sizeof REP_Path, ZOV_TABLE_ATTR, std::size(kRepKeys), 0,
                      sizeof zov_rep_record, &zov_rep_type, kRepKeys, nullptr, zov_rep_record, nullptr};
zov_table ZOV__FAX = {"ZOV__FAX", nullptr, FAX_Path, sizeof FAX_Path, ZOV_TABLE_ATTR, std::size(kFaxKeys),
                      std::size(kFaxMemos), sizeof zov_fax_record, &zov_fax_type, kFaxKeys, kFaxMemos,
                      zov_fax_record, nullptr};
zov_table ZOV__DTL = {"ZOV__DTL", nullptr, DTL_Path, sizeof DTL_Path, ZOV_TABLE_ATTR, std::size(kDtlKeys), 0,
                      sizeof zov_dtl_record, &zov_dtl_type, kDtlKeys, nullptr, zov_dtl_record, nullptr};
zov_table ZOV__JOB = {"ZOV__JOB", nullptr, JOB_Path, sizeof JOB_Path, ZOV_TABLE_ATTR, std::size(kJobKeys), 0,
                      sizeof zov_job_record, &zov_job_type, kJobKeys, nullptr, zov_job_record, nullptr};
// This table takes its path from CVR_Path, so the prefix of the variable differs from that of the
// table.
zov_table ZOV__CSH = {"ZOV__CSH", nullptr, CVR_Path, sizeof CVR_Path, ZOV_TABLE_ATTR, std::size(kCshKeys),
                      std::size(kCshMemos), sizeof zov_csh_record, &zov_csh_type, kCshKeys, kCshMemos,
                      zov_csh_record, nullptr};

// Compares the buffers with the same six numbers that exports.cpp lists, so an altered record size
// stops the build here as a reminder to update that table too.
static_assert(sizeof zov_sys_record == 130 && sizeof zov_rep_record == 399 && sizeof zov_fax_record == 897 &&
              sizeof zov_dtl_record == 188 && sizeof zov_job_record == 65 && sizeof zov_csh_record == 203);
