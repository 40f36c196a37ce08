// The six table declarations held against their written layouts: every field's name, type, width
// and offset, every key's components, direction and attribute, the memos, and the table values
// (path variable and width, attribute, counts, record buffer).
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "zov/tables.h"
#include "zov/zov.h"

namespace {

// Holds the compiled table descriptors against a second, hand-written copy of their layouts, so a
// change on one side alone makes a test fail. The FieldCase arrays feed tableCases(), which joins
// each one with its table's path buffer, sizes and keys; three tests walk that list, while the
// memo and odd-offset tests address the tables directly. Rows and keys are matched by position, so
// their order here must be the declared order. The last two tests write into the tables' own
// global buffers: the record is put back as it was, the fax comment is left blank.
struct FieldCase {
  const char *name;
  uint16_t type;
  uint16_t width;
  uint32_t offset;
};

// The record layouts, field by field, in declared order.
const FieldCase kSys[] = {
    {"SYS:NETWORKED", ZOV_SHORT, 2, 0},        {"SYS:AUTOSTART", ZOV_SHORT, 2, 2},
    {"SYS:ADMINFLAG", ZOV_LONG, 4, 4},         {"SYS:ADMINCALL", ZOV_LONG, 4, 8},
    {"SYS:ADMINRTRN", ZOV_LONG, 4, 12},        {"SYS:RETRYCOUNT", ZOV_SHORT, 2, 16},
    {"SYS:RETRYDELAYSECONDS", ZOV_SHORT, 2, 18}, {"SYS:LASTMETANUMBER", ZOV_LONG, 4, 20},
    {"SYS:DELAYEDSEND", ZOV_SHORT, 2, 24},     {"SYS:DELAYEDSENDTIME", ZOV_LONG, 4, 26},
    {"SYS:BUSYASERROR", ZOV_SHORT, 2, 30},     {"SYS:FAXBANNER", ZOV_STRING, 60, 32},
    {"SYS:STATIONID", ZOV_STRING, 20, 92},     {"SYS:WEIGHBYPHONE", ZOV_SHORT, 2, 112},
    {"SYS:LASTFAXNUMBER", ZOV_LONG, 4, 114},   {"SYS:SWITCHBANK", ZOV_LONG, 4, 118},
    {"SYS:FU1", ZOV_LONG, 4, 122},             {"SYS:FU2", ZOV_LONG, 4, 126},
};

// Key components refer to these rows by position, so a row inserted in the middle shifts them:
// REP:Document_Key {4, -5, -6} means DOCUMENT, then CREATEDATE and CREATETIME descending. The
// one-byte RESOLUTION at 324 puts every later field on an odd offset.
const FieldCase kRep[] = {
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

// WEIGHTFIELD is row 41, the number FAX:Weight_Key uses. Its 31 bytes from 824 end at 855, so the
// fields after it sit on odd offsets.
const FieldCase kFax[] = {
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

// IMGTYPE (3 bytes at 148) and IMGORIENTATION (1 byte at 151) together fill four bytes, which
// brings IMGWIDTH back to an even offset, 152.
const FieldCase kDtl[] = {
    {"DTL:FAX_ID", ZOV_LONG, 4, 0},          {"DTL:SEQUENCE", ZOV_LONG, 4, 4},
    {"DTL:METANAME", ZOV_STRING, 140, 8},    {"DTL:IMGTYPE", ZOV_STRING, 3, 148},
    {"DTL:IMGORIENTATION", ZOV_STRING, 1, 151}, {"DTL:IMGWIDTH", ZOV_LONG, 4, 152},
    {"DTL:IMGHEIGHT", ZOV_LONG, 4, 156},     {"DTL:IMGCENTER", ZOV_SHORT, 2, 160},
    {"DTL:UNDERLAYMETA", ZOV_STRING, 12, 162}, {"DTL:ASSUMED", ZOV_SHORT, 2, 174},
    {"DTL:FOF", ZOV_LONG, 4, 176},           {"DTL:FU1", ZOV_LONG, 4, 180},
    {"DTL:FU2", ZOV_LONG, 4, 184},
};

const FieldCase kJob[] = {
    {"JOB:SYSID", ZOV_LONG, 4, 0},        {"JOB:SERVERID", ZOV_LONG, 4, 4},
    {"JOB:FM_ID", ZOV_LONG, 4, 8},        {"JOB:REP_ID", ZOV_LONG, 4, 12},
    {"JOB:FAX_ID", ZOV_LONG, 4, 16},      {"JOB:WEIGHTFIELD", ZOV_STRING, 31, 20},
    {"JOB:ADMINECHO", ZOV_LONG, 4, 51},   {"JOB:DOCASSUME", ZOV_SHORT, 2, 55},
    {"JOB:FU1", ZOV_LONG, 4, 57},         {"JOB:FU2", ZOV_LONG, 4, 61},
};

// Memos are not rows here: CSH:EXTENDEDHDR hangs on the table's memo list and adds nothing to the
// 203 bytes, which are FLAGS3 at 163 plus its 40.
const FieldCase kCsh[] = {
    {"CSH:SYSID", ZOV_LONG, 4, 0},          {"CSH:FILETYPE", ZOV_STRING, 1, 4},
    {"CSH:DESCRIPTION", ZOV_STRING, 30, 5}, {"CSH:APPNAME", ZOV_STRING, 20, 35},
    {"CSH:SUBJECTFLD", ZOV_SHORT, 2, 55},   {"CSH:COMMENTFLD", ZOV_SHORT, 2, 57},
    {"CSH:LOCKCOUNT", ZOV_LONG, 4, 59},     {"CSH:TMARGIN", ZOV_SHORT, 2, 63},
    {"CSH:BMARGIN", ZOV_SHORT, 2, 65},      {"CSH:LMARGIN", ZOV_SHORT, 2, 67},
    {"CSH:RMARGIN", ZOV_SHORT, 2, 69},      {"CSH:FOF", ZOV_LONG, 4, 71},
    {"CSH:FU1", ZOV_LONG, 4, 75},           {"CSH:FU2", ZOV_LONG, 4, 79},
    {"CSH:FLAGS1", ZOV_STRING, 40, 83},     {"CSH:FLAGS2", ZOV_STRING, 40, 123},
    {"CSH:FLAGS3", ZOV_STRING, 40, 163},
};

// The order of the components matters as well as their signs: {3, -4} on the fax table is EXTID
// ascending, then EXTID_ORDER descending within equal EXTIDs. Counting from 1 lets the first field
// carry a sign too.
struct KeyCase {
  const char *name;
  bool unique;
  std::vector<int16_t> components;  // 1-based field numbers, negative for descending
};

// The pointers are borrowed from globals and the constant arrays above, so copying a case is
// harmless. The field arrays differ in length, hence a pointer with a separate count.
struct TableCase {
  zov_table *table;
  const char *label;
  const char *prefix;
  char *path;
  uint32_t path_width;
  uint32_t record_size;
  const FieldCase *fields;
  size_t field_count;
  std::vector<KeyCase> keys;
};

// Taking the array by reference lets N be deduced from its type; a plain pointer would not
// compile, so a count can't silently come out wrong.
template <size_t N>
constexpr size_t count(const FieldCase (&)[N]) {
  return N;
}

// Builds a fresh list on each call, which lives as long as the range-for that walks it. Each
// record size must equal the last field's offset plus its width, for example 126 + 4 = 130 for
// SYS.
std::vector<TableCase> tableCases() {
  return {
      {&ZOV__SYS, "ZOV__SYS", "SYS", SYS_Path, 140, 130, kSys, count(kSys), {}},
      {&ZOV__REP,
       "ZOV__REP",
       "REP",
       REP_Path,
       150,
       399,
       kRep,
       count(kRep),
       {{"REP:ID_Key", true, {1}}, {"REP:Document_Key", false, {4, -5, -6}}, {"REP:Print_Key", false, {3, 1}}}},
      {&ZOV__FAX,
       "ZOV__FAX",
       "FAX",
       FAX_Path,
       150,
       897,
       kFax,
       count(kFax),
       {{"FAX:ID_Key", true, {1}},
        {"FAX:REP_Key", false, {2, 6}},
        {"FAX:NextSend_Key", false, {6, 7, -8, 9, 10, 1}},
        {"FAX:Weight_Key", false, {41}},
        {"FAX:FaxID_Key", false, {36}},
        {"FAX:Recipient_Key", false, {22, -11, -12}},
        {"FAX:Status_Key", false, {6, -13, -14}},
        {"FAX:ExtID_Key", false, {3, -4}}}},
      {&ZOV__DTL, "ZOV__DTL", "DTL", DTL_Path, 150, 188, kDtl, count(kDtl), {{"DTL:FAX_Key", true, {1, 2}}}},
      {&ZOV__JOB,
       "ZOV__JOB",
       "JOB",
       JOB_Path,
       150,
       65,
       kJob,
       count(kJob),
       {{"JOB:ID_Key", true, {1}},
        {"JOB:FM_Key", false, {2, 3}},
        {"JOB:REP_Key", false, {4}},
        {"JOB:Weight_Key", false, {6}}}},
      {&ZOV__CSH,
       "ZOV__CSH",
       "CSH",
       CVR_Path,
       150,
       203,
       kCsh,
       count(kCsh),
       {{"CSH:ID_Key", true, {1}}, {"CSH:Description_Key", false, {2, 3}}}},
  };
}

TEST(Tables, DeclarationsMatchTheirLayouts) {
  for (const TableCase &c : tableCases()) {
    SCOPED_TRACE(c.label);
    const zov_table *t = c.table;
    EXPECT_STREQ(t->label, c.label);
    // Compares addresses, not text: the table must point at this very path variable, so that a
    // path stored there later is the one it refers to.
    EXPECT_EQ(t->path, c.path);
    EXPECT_EQ(t->path_width, c.path_width);
    EXPECT_EQ(t->attr, 0x1C);
    EXPECT_EQ(t->record_size, c.record_size);
    ASSERT_NE(t->record, nullptr);
    ASSERT_NE(t->type, nullptr);
    EXPECT_EQ(t->type->size, c.record_size);
    // Fatal on purpose, like the null checks before it: the loop below indexes both arrays up to
    // the expected count.
    ASSERT_EQ(t->type->count, c.field_count);
    for (size_t i = 0; i < c.field_count; ++i) {
      const zov_field &f = t->type->fields[i];
      const FieldCase &want = c.fields[i];
      SCOPED_TRACE(want.name);
      EXPECT_STREQ(f.name, want.name);
      EXPECT_EQ(f.type, want.type);
      EXPECT_EQ(f.width, want.width);
      EXPECT_EQ(f.offset, want.offset);
    }
  }
}

// The layouts are packed: offsets follow from the widths, without gaps, and add up to the size;
// names carry the table prefix in capitals and are distinct with or without it.
TEST(Tables, RecordsArePackedAndNamesDistinct) {
  for (const TableCase &c : tableCases()) {
    SCOPED_TRACE(c.label);
    const zov_type *type = c.table->type;
    // Running sum of the widths, which is where the next field has to start. In JOB, WEIGHTFIELD
    // at 20 with width 31 puts ADMINECHO at 51.
    uint32_t offset = 0;
    std::set<std::string> names;
    for (uint32_t i = 0; i < type->count; ++i) {
      const zov_field &f = type->fields[i];
      EXPECT_EQ(f.offset, offset) << f.name;
      if (f.type == ZOV_SHORT) { EXPECT_EQ(f.width, 2) << f.name; }
      if (f.type == ZOV_LONG) { EXPECT_EQ(f.width, 4) << f.name; }
      offset += f.width;
      std::string name = f.name;
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      // It is fatal because substr(4) below relies on a three-letter prefix and a colon being
      // there.
      ASSERT_EQ(name.rfind(std::string(c.prefix) + ":", 0), 0u) << name;
      // The cast is needed because islower is undefined for negative char values.
      for (char ch : name) EXPECT_FALSE(std::islower(static_cast<unsigned char>(ch))) << name;
      // insert reports false for a name already present. The set is new for each table, so SYSID
      // may occur in several tables but only once in each.
      EXPECT_TRUE(names.insert(name.substr(4)).second) << name;
    }
    EXPECT_EQ(offset, type->size);
  }
}

TEST(Tables, KeysMatchTheirDeclarations) {
  for (const TableCase &c : tableCases()) {
    SCOPED_TRACE(c.label);
    const zov_table *t = c.table;
    ASSERT_EQ(t->key_count, c.keys.size());
    // A table without keys, here SYS, must have a null list and not a pointer to an empty one.
    if (c.keys.empty()) {
      EXPECT_EQ(t->keys, nullptr);
      continue;
    }
    for (size_t i = 0; i < c.keys.size(); ++i) {
      const zov_key *k = t->keys[i];
      const KeyCase &want = c.keys[i];
      SCOPED_TRACE(want.name);
      ASSERT_NE(k, nullptr);
      EXPECT_EQ(k->table, t);
      EXPECT_STREQ(k->name, want.name);
      // Only the first key is unique: 16h; every other key 07h.
      EXPECT_EQ(want.unique, i == 0);
      // The two values also pin the mask tested next: for both to pass, it must include 10h, the
      // one bit 16h has and 07h lacks, and none of the bits of 07h.
      EXPECT_EQ(k->attr, want.unique ? 0x16 : 0x07);
      EXPECT_EQ((k->attr & ZOV_KEY_ATTR_UNIQUE_BIT) != 0, want.unique);
      ASSERT_EQ(k->count, want.components.size());
      for (size_t j = 0; j < want.components.size(); ++j) EXPECT_EQ(k->components[j], want.components[j]) << j;
    }
  }
}

TEST(Tables, MemosAreTheFaxCommentAndTheExtendedHeader) {
  ASSERT_EQ(ZOV__FAX.memo_count, 1);
  const zov_memo *comment = ZOV__FAX.memos[0];
  EXPECT_STREQ(comment->name, "FAX:FaxComment");
  EXPECT_EQ(comment->size, 1000u);
  EXPECT_EQ(comment->attr, 0x01);
  ASSERT_NE(comment->text, nullptr);  // the fax form binds it whether or not the table is open
  // The whole 1000 characters are usable.
  std::memset(comment->text, 'x', comment->size);
  // Leaves the comment blank for whatever runs next in this process; its earlier content is not
  // kept.
  std::memset(comment->text, ' ', comment->size);

  ASSERT_EQ(ZOV__CSH.memo_count, 1);
  const zov_memo *header = ZOV__CSH.memos[0];
  EXPECT_STREQ(header->name, "CSH:EXTENDEDHDR");
  // Unlike the fax comment, this memo declares size 0, so its text is not touched here.
  EXPECT_EQ(header->size, 0u);
  EXPECT_EQ(header->attr, 0x07);

  for (zov_table *t : {&ZOV__SYS, &ZOV__REP, &ZOV__DTL, &ZOV__JOB}) {
    EXPECT_EQ(t->memo_count, 0) << t->label;
    EXPECT_EQ(t->memos, nullptr) << t->label;
  }
}

// Storing REP:AUTOADJUST right after the one-character REP:RESOLUTION touches bytes 325 and 326.
TEST(Tables, OddOffsetFieldTouchesOnlyItsOwnBytes) {
  unsigned char before[399];
  // The copy serves twice: as the reference for the untouched bytes and to restore the shared
  // record at the end.
  std::memcpy(before, ZOV__REP.record, sizeof before);
  // Index 24 counts from 0, so this is row 25 of kRep. The name check that follows stops the test
  // before anything is written if the rows have moved.
  const zov_field &f = ZOV__REP.type->fields[24];
  ASSERT_STREQ(f.name, "REP:AUTOADJUST");
  // -2 is FFFEh: its two bytes differ, so a swapped byte order would show.
  int16_t value = -2;
  // Copied bytewise because offset 325 is odd, and storing through an int16_t pointer would be
  // misaligned.
  std::memcpy(ZOV__REP.record + f.offset, &value, sizeof value);
  for (size_t i = 0; i < sizeof before; ++i) {
    if (i == 325 || i == 326) continue;
    EXPECT_EQ(ZOV__REP.record[i], before[i]) << i;
  }
  EXPECT_EQ(ZOV__REP.record[325], 0xFE);  // little-endian
  EXPECT_EQ(ZOV__REP.record[326], 0xFF);
  // Reached even when a byte comparison fails, since those checks are not fatal; the record is
  // therefore restored either way.
  std::memcpy(ZOV__REP.record, before, sizeof before);
}

}  // namespace
