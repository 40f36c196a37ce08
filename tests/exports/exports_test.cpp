// libzov exports exactly the 60 names of its export table: read from the library's own dynamic
// symbol table (ELF .dynsym), with each data export's exact size, checked against the ordinal
// table in the source and the version script, and each alias resolved to the object it stands for.
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "data/exports.h"
#include "tests/exports/elf.h"
#include "zov/tables.h"
#include "zov/zov.h"

namespace {

struct Symbol {
  uint64_t size;
  unsigned type;  // STT_FUNC, STT_OBJECT ...
};

// The defined global symbols of an ELF shared object's dynamic symbol table.
std::map<std::string, Symbol> dynamicSymbols(const std::string &path) {
  std::map<std::string, Symbol> out;
  for (const zovtest::DynamicSymbol &s : zovtest::dynamicSymbols(path))
    if (s.defined && (s.bind == STB_GLOBAL || s.bind == STB_WEAK || s.bind == STB_GNU_UNIQUE))
      out[s.name] = Symbol{s.size, s.type};
  return out;
}

enum Kind { kProc, kTable, kKey, kMemo, kType, kBytes };

struct Expected {
  const char *name;
  Kind kind;
  uint64_t bytes;  // for kBytes: the size of the object
};

// The export table in ordinal order (ordinal = index + 1).
const Expected kExpected[] = {
    {"ZOV_DLG1", kProc, 0},
    {"ZOV_DLG2", kProc, 0},
    {"ZOV_COVERSELE", kProc, 0},
    {"ZOV_FAXFORM", kProc, 0},
    {"PURGEALLWARNING", kProc, 0},
    {"CHECKPURGEALL", kProc, 0},
    {"REP_Open", kBytes, 2},
    {"FAX_Open", kBytes, 2},
    {"DTL_Open", kBytes, 2},
    {"SYS_Open", kBytes, 2},
    {"CVR_Open", kBytes, 2},
    {"JOB_Open", kBytes, 2},
    {"REP_Path", kBytes, 150},
    {"FAX_Path", kBytes, 150},
    {"DTL_Path", kBytes, 150},
    {"SYS_Path", kBytes, 140},
    {"CVR_Path", kBytes, 150},
    {"JOB_Path", kBytes, 150},
    {"Copy_Filename", kBytes, 152},
    {"MetaPath", kBytes, 150},
    {"ResetTMP", kBytes, 144},
    {"WorkingPath", kBytes, 152},
    {"ZOV__SYS", kTable, 0},
    {"ZOV__SYS$SYS:RECORD", kBytes, 130},
    {"ZOV__SYS$TYPE$SYS:RECORD", kType, 0},
    {"ZOV__REP", kTable, 0},
    {"ZOV__REP$REP:ID_Key", kKey, 0},
    {"ZOV__REP$REP:Document_Key", kKey, 0},
    {"ZOV__REP$REP:Print_Key", kKey, 0},
    {"ZOV__REP$REP:RECORD", kBytes, 399},
    {"ZOV__REP$TYPE$REP:RECORD", kType, 0},
    {"ZOV__FAX", kTable, 0},
    {"ZOV__FAX$FAX:ID_Key", kKey, 0},
    {"ZOV__FAX$FAX:REP_Key", kKey, 0},
    {"ZOV__FAX$FAX:NextSend_Key", kKey, 0},
    {"ZOV__FAX$FAX:Weight_Key", kKey, 0},
    {"ZOV__FAX$FAX:FaxID_Key", kKey, 0},
    {"ZOV__FAX$FAX:Recipient_Key", kKey, 0},
    {"ZOV__FAX$FAX:Status_Key", kKey, 0},
    {"ZOV__FAX$FAX:ExtID_Key", kKey, 0},
    {"ZOV__FAX$FAX:FaxComment", kMemo, 0},
    {"ZOV__FAX$FAX:RECORD", kBytes, 897},
    {"ZOV__FAX$TYPE$FAX:RECORD", kType, 0},
    {"ZOV__DTL", kTable, 0},
    {"ZOV__DTL$DTL:FAX_Key", kKey, 0},
    {"ZOV__DTL$DTL:RECORD", kBytes, 188},
    {"ZOV__DTL$TYPE$DTL:RECORD", kType, 0},
    {"ZOV__JOB", kTable, 0},
    {"ZOV__JOB$JOB:ID_Key", kKey, 0},
    {"ZOV__JOB$JOB:FM_Key", kKey, 0},
    {"ZOV__JOB$JOB:REP_Key", kKey, 0},
    {"ZOV__JOB$JOB:Weight_Key", kKey, 0},
    {"ZOV__JOB$JOB:RECORD", kBytes, 65},
    {"ZOV__JOB$TYPE$JOB:RECORD", kType, 0},
    {"ZOV__CSH", kTable, 0},
    {"ZOV__CSH$CSH:ID_Key", kKey, 0},
    {"ZOV__CSH$CSH:Description_Key", kKey, 0},
    {"ZOV__CSH$CSH:RECORD", kBytes, 203},
    {"ZOV__CSH$TYPE$CSH:RECORD", kType, 0},
    {"INIPath", kBytes, 120},
};
static_assert(std::size(kExpected) == 60);

uint64_t expectedSize(const Expected &e) {
  switch (e.kind) {
    case kTable: return sizeof(zov_table);
    case kKey: return sizeof(zov_key);
    case kMemo: return sizeof(zov_memo);
    case kType: return sizeof(zov_type);
    case kBytes: return e.bytes;
    case kProc: return 0;
  }
  return 0;
}

TEST(Exports, OrdinalTableInTheSourceIsTheExportTable) {
  ASSERT_EQ(zov::kExportCount, std::size(kExpected));
  for (size_t i = 0; i < zov::kExportCount; ++i) {
    const zov::Export &x = zov::kExports[i];
    SCOPED_TRACE(kExpected[i].name);
    EXPECT_EQ(x.ordinal, int(i + 1));
    EXPECT_STREQ(x.name, kExpected[i].name);
    EXPECT_EQ(x.kind == zov::ExportKind::kProcedure, kExpected[i].kind == kProc);
    EXPECT_EQ(x.size, expectedSize(kExpected[i]));
  }
}

TEST(Exports, VersionScriptListsTheExportTableInOrder) {
  std::ifstream in(ZOV_VERSION_SCRIPT);
  ASSERT_TRUE(in) << ZOV_VERSION_SCRIPT;
  std::stringstream text;
  text << in.rdbuf();
  const std::string script = text.str();
  const size_t global = script.find("global:");
  const size_t local = script.find("local:");
  ASSERT_NE(global, std::string::npos);
  ASSERT_NE(local, std::string::npos);
  const std::string globals = script.substr(global, local - global);
  std::vector<std::string> names;
  const std::regex quoted("\"([^\"]+)\";");
  for (std::sregex_iterator it(globals.begin(), globals.end(), quoted), end; it != end; ++it)
    names.push_back((*it)[1].str());
  ASSERT_EQ(names.size(), zov::kExportCount);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], zov::kExports[i].name) << i + 1;
  EXPECT_NE(script.find("*;", local), std::string::npos) << "everything else must stay local";
}

// zov/zov.h's list of the names that are not C identifiers (the Windows import slots) is the
// export table's, in its order.
TEST(Exports, HeaderListsTheNamesThatAreNotIdentifiers) {
#define ZOV_PART_NAME(type, slot, name) name,
  const std::vector<std::string> listed = {ZOV_TABLE_PARTS(ZOV_PART_NAME)};
#undef ZOV_PART_NAME
  std::vector<std::string> table;
  for (size_t i = 0; i < zov::kExportCount; ++i)
    if (std::strchr(zov::kExports[i].name, '$')) table.push_back(zov::kExports[i].name);
  EXPECT_EQ(listed, table);
}

TEST(Exports, DynamicSymbolTableHoldsExactlyTheExports) {
  const std::map<std::string, Symbol> symbols = dynamicSymbols(ZOV_LIBRARY_FILE);
  ASSERT_FALSE(symbols.empty());
  std::map<std::string, const Expected *> expected;
  for (const Expected &e : kExpected) expected[e.name] = &e;
  for (const auto &[name, sym] : symbols) EXPECT_TRUE(expected.count(name)) << "exported but not in the table: " << name;
  for (const Expected &e : kExpected) {
    SCOPED_TRACE(e.name);
    auto it = symbols.find(e.name);
    if (it == symbols.end()) {
      ADD_FAILURE() << "not exported: " << e.name;
      continue;
    }
    if (e.kind == kProc) {
      EXPECT_EQ(it->second.type, unsigned(STT_FUNC));
    } else {
      EXPECT_EQ(it->second.type, unsigned(STT_OBJECT));
      EXPECT_EQ(it->second.size, expectedSize(e));
    }
  }
}

// Loading the library in a process that has set nothing up succeeds, and every name resolves;
// each alias is the very object its table declaration points to.
TEST(Exports, NamesResolveToTheirTablesObjects) {
  void *lib = dlopen(ZOV_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto sym = [&](const std::string &name) { return dlsym(lib, name.c_str()); };
  for (const Expected &e : kExpected) EXPECT_NE(sym(e.name), nullptr) << e.name;

  for (const char *label : {"ZOV__SYS", "ZOV__REP", "ZOV__FAX", "ZOV__DTL", "ZOV__JOB", "ZOV__CSH"}) {
    SCOPED_TRACE(label);
    auto *t = static_cast<zov_table *>(sym(label));
    ASSERT_NE(t, nullptr);
    const std::string prefix = std::string(label) + "$" + std::string(label + 5, 3) + ":";
    EXPECT_EQ(sym(prefix + "RECORD"), t->record);
    EXPECT_EQ(sym(std::string(label) + "$TYPE$" + std::string(label + 5, 3) + ":RECORD"), t->type);
    for (unsigned i = 0; i < t->key_count; ++i)
      EXPECT_EQ(sym(std::string(label) + "$" + t->keys[i]->name), t->keys[i]) << t->keys[i]->name;
  }
  auto *fax = static_cast<zov_table *>(sym("ZOV__FAX"));
  EXPECT_EQ(sym("ZOV__FAX$FAX:FaxComment"), fax->memos[0]);
  auto *csh = static_cast<zov_table *>(sym("ZOV__CSH"));
  EXPECT_EQ(sym("ZOV__CSH$CSH:EXTENDEDHDR"), nullptr);  // declared, not exported
  EXPECT_EQ(csh->path, sym("CVR_Path"));
  EXPECT_EQ(static_cast<zov_table *>(sym("ZOV__SYS"))->path, sym("SYS_Path"));
  // Closing the library would run its shut-down while the process goes on using nothing of it;
  // it stays loaded for the rest of the program.
}

}  // namespace
