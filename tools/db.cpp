// `zov db`: create the product's data files and fill and read their tables from the shell. The
// cover sheet table ZOV_CVRHDR in a folder's ZOV.TPS is what users fill most; any of the six
// tables can be created there. Records go in and come out as JSON objects keyed by field name.
// Every change goes through the table driver, all records of one add or import in one
// transaction: a bad record or a refused add leaves the table as it was.
#include <getopt.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/window/runtime.h"
#include "tools/command.h"
#include "zov/driver.h"
#include "zov/tables.h"
#include "zov/zov.h"

namespace zovtool {
namespace {

using ordered_json = nlohmann::ordered_json;

constexpr const char *kCommand = "db";
constexpr const char *kDataFile = "ZOV.TPS";

// One line on stderr, "zov db: message"; returns the error exit status.
int fail(const char *command, const std::string &message) {
  std::fprintf(stderr, "zov %s: %s\n", command, message.c_str());
  return kExitError;
}

const char kUsage[] =
    "usage: zov db create FOLDER [TABLE...]\n"
    "       zov db add    FOLDER [--table TABLE] JSON\n"
    "       zov db import FOLDER [--table TABLE] FILE\n"
    "       zov db list   FOLDER [--table TABLE] [--key KEY]\n"
    "       zov db fields [TABLE]\n"
    "\n"
    "Creates the data file FOLDER/ZOV.TPS and fills and lists its tables.\n"
    "\n"
    "  create   create the tables in FOLDER/ZOV.TPS (the folder must exist); without TABLE,\n"
    "           the cover sheet table ZOV_CVRHDR. A table that exists already is left alone.\n"
    "  add      add the records given as JSON text: one object, or an array of objects\n"
    "  import   add the records of a JSON file ('-' reads standard input)\n"
    "  list     print the records as a JSON array, in record order or in the order of KEY\n"
    "  fields   print the fields, memos and keys of a table\n"
    "\n"
    "TABLE is a table's prefix or label: SYS, REP, FAX, DTL, JOB or CSH (ZOV__CSH, also\n"
    "ZOV_CVRHDR); the default is CSH, the cover sheets. Inside ZOV.TPS the cover sheet table is\n"
    "named ZOV_CVRHDR and the others by their label (ZOV__FAX). KEY is a key name such as\n"
    "Description_Key (see 'zov db fields TABLE').\n"
    "\n"
    "A record names fields with or without their prefix, in any letter case\n"
    "({\"SYSID\": 1, \"FILETYPE\": \"C\", \"DESCRIPTION\": \"Standard\"}). Fields left out are 0\n"
    "or blank. Text may be as long as its field; numbers are whole numbers that fit the field\n"
    "(SHORT -32768 to 32767, LONG -2147483648 to 2147483647). All records of one add or\n"
    "import are stored together or, on any error, none of them.\n";

// ---- The six tables as the command names them ----

struct TableChoice {
  zov_table *table;
  const char *prefix;
  const char *name_in_file;  // the table's name inside ZOV.TPS
  int16_t *counter;          // the table's open counter
};

const TableChoice kTables[] = {
    {&ZOV__SYS, "SYS", "ZOV__SYS", &SYS_Open}, {&ZOV__REP, "REP", "ZOV__REP", &REP_Open},
    {&ZOV__FAX, "FAX", "ZOV__FAX", &FAX_Open}, {&ZOV__DTL, "DTL", "ZOV__DTL", &DTL_Open},
    {&ZOV__JOB, "JOB", "ZOV__JOB", &JOB_Open}, {&ZOV__CSH, "CSH", "ZOV_CVRHDR", &CVR_Open},
};
const TableChoice &kCoverSheets = kTables[5];

std::string upper(std::string s) {
  for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

const TableChoice *findTable(const std::string &name) {
  const std::string u = upper(name);
  for (const TableChoice &c : kTables)
    if (u == c.prefix || u == c.table->label || u == c.name_in_file) return &c;
  return nullptr;
}

std::string unknownTable(const std::string &name) {
  return "unknown table '" + name + "': use SYS, REP, FAX, DTL, JOB or CSH";
}

// A declared name without its table prefix: "CSH:DESCRIPTION" -> "DESCRIPTION".
std::string shortName(const char *name) {
  const char *colon = std::strchr(name, ':');
  return colon ? colon + 1 : name;
}

// A folder as the system names files: a backslash is a folder separator, as in the paths the
// driver receives, so the folder checked here is the folder the driver opens.
std::string asFolder(std::string folder) {
  for (char &c : folder)
    if (c == '\\') c = '/';
  return folder;
}

std::string dataFileOf(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder + "/" + kDataFile;
}

// Points the table's path variable at its table in FOLDER/ZOV.TPS. Refuses a name that the
// fixed-width variable cannot hold whole: a cut name would reach another file.
std::string setPath(const TableChoice &c, const std::string &folder) {
  if (folder.empty()) return "the folder name is empty";
  const std::string name = dataFileOf(folder) + "\\!" + c.name_in_file;
  if (name.size() > c.table->path_width)
    return "the folder name is too long: '" + name + "' has " + std::to_string(name.size()) +
           " characters, the table's path holds " + std::to_string(c.table->path_width);
  zovrt::assignstr(c.table->path, c.table->path_width, name);
  return "";
}

std::string driverError() { return ERROR_TEXT(); }

// A table opened for shared use for the length of one sub-command, counted in its open counter.
class OpenTable {
 public:
  explicit OpenTable(const TableChoice &c) : c_(c) {
    if (*c_.counter == 0) {
      FILE_SHARE(c_.table, ZOV_SHARE_READ_WRITE_DENY_NONE);
      const int code = ERRCODE();
      if (code != ZOV_OK && code != ZOV_EALREADY) {
        code_ = code;
        error_ = driverError();
        return;
      }
    }
    ++*c_.counter;
    open_ = true;
  }
  ~OpenTable() {
    if (open_ && --*c_.counter == 0) FILE_CLOSE(c_.table);
  }
  OpenTable(const OpenTable &) = delete;
  OpenTable &operator=(const OpenTable &) = delete;

  bool open() const { return open_; }
  int code() const { return code_; }
  const std::string &error() const { return error_; }

 private:
  const TableChoice &c_;
  bool open_ = false;
  int code_ = ZOV_OK;
  std::string error_;
};

// Why a table could not be opened, with the command that creates it when it is missing.
std::string openProblem(const TableChoice &c, const std::string &folder, const OpenTable &open) {
  const std::string file = dataFileOf(folder);
  const std::string create = "'zov db create " + folder + (&c == &kCoverSheets ? "" : std::string(" ") + c.prefix) + "'";
  if (open.code() == ZOV_ENOFILE) return file + " does not exist: create it with " + create;
  if (open.code() == ZOV_ENOTABLE) return file + " holds no table " + c.name_in_file + ": create it with " + create;
  return "cannot open " + std::string(c.name_in_file) + " in " + file + ": " + open.error();
}

// ---- Records as JSON ----

// Where a JSON member goes: a field of the record or a memo.
struct Slot {
  bool memo;
  uint32_t index;
};

std::map<std::string, Slot> slotsOf(const zov_table *t) {
  std::map<std::string, Slot> slots;
  for (uint32_t i = 0; i < t->type->count; ++i) {
    slots[upper(t->type->fields[i].name)] = Slot{false, i};
    slots[upper(shortName(t->type->fields[i].name))] = Slot{false, i};
  }
  for (uint32_t m = 0; m < t->memo_count; ++m) {
    slots[upper(t->memos[m]->name)] = Slot{true, m};
    slots[upper(shortName(t->memos[m]->name))] = Slot{true, m};
  }
  return slots;
}

// One record ready to add: the record image and the text of each memo.
struct Record {
  std::vector<unsigned char> bytes;
  std::vector<std::string> memos;
};

void putInteger(unsigned char *at, uint16_t width, int64_t value) {
  for (uint16_t i = 0; i < width; ++i) at[i] = static_cast<unsigned char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
}

int64_t getInteger(const unsigned char *at, uint16_t width) {
  uint64_t v = 0;
  for (uint16_t i = 0; i < width; ++i) v |= static_cast<uint64_t>(at[i]) << (8 * i);
  if (width == 2) return static_cast<int16_t>(v);
  return static_cast<int32_t>(v);
}

std::string textOf(const char *text, size_t size) {
  size_t n = size;
  while (n > 0 && text[n - 1] == ' ') --n;
  return std::string(text, n);
}

// Checks and converts one JSON object; "" or a sentence naming the field and what is wrong.
std::string encode(const zov_table *t, const std::map<std::string, Slot> &slots, const nlohmann::json &object,
                   Record &out) {
  if (!object.is_object()) return "a record must be a JSON object of field names and values";
  out.bytes.assign(t->record_size, 0);
  CLEAR(out.bytes.data(), t->type, 0);
  out.memos.assign(t->memo_count, std::string());
  std::vector<bool> seen_field(t->type->count, false), seen_memo(t->memo_count, false);
  for (const auto &[member, value] : object.items()) {
    auto it = slots.find(upper(member));
    if (it == slots.end())
      return "unknown field '" + member + "' in " + t->label + " (see 'zov db fields " + shortName(t->label) + "')";
    const Slot slot = it->second;
    if (slot.memo) {
      const zov_memo *memo = t->memos[slot.index];
      const std::string name = shortName(memo->name);
      if (seen_memo[slot.index]) return name + " is given twice";
      seen_memo[slot.index] = true;
      if (!value.is_string()) return name + " must be text";
      const std::string text = value.get<std::string>();
      if (text.find('\0') != std::string::npos) return name + " must not contain a NUL character";
      if (memo->size > 0 && text.size() > memo->size)
        return name + " is too long: " + std::to_string(text.size()) + " bytes, at most " +
               std::to_string(memo->size) + " fit";
      out.memos[slot.index] = text;
      continue;
    }
    const zov_field &f = t->type->fields[slot.index];
    const std::string name = shortName(f.name);
    if (seen_field[slot.index]) return name + " is given twice";
    seen_field[slot.index] = true;
    if (f.type == ZOV_STRING) {
      if (!value.is_string()) return name + " must be text (a JSON string)";
      const std::string text = value.get<std::string>();
      if (text.size() > f.width)
        return name + " is too long: " + std::to_string(text.size()) + " bytes, at most " + std::to_string(f.width) +
               " fit";
      std::memcpy(out.bytes.data() + f.offset, text.data(), text.size());
      continue;
    }
    const int64_t lo = f.type == ZOV_SHORT ? std::numeric_limits<int16_t>::min() : std::numeric_limits<int32_t>::min();
    const int64_t hi = f.type == ZOV_SHORT ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int32_t>::max();
    const std::string range = " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    int64_t n;
    if (value.is_number_unsigned()) {
      const uint64_t u = value.get<uint64_t>();
      if (u > static_cast<uint64_t>(hi)) return name + range;
      n = static_cast<int64_t>(u);
    } else if (value.is_number_integer()) {
      n = value.get<int64_t>();
    } else {
      return name + range;
    }
    if (n < lo || n > hi) return name + range;
    putInteger(out.bytes.data() + f.offset, f.width, n);
  }
  return "";
}

// The memo buffers while records are added: a fixed-size memo takes its text blank-padded; a memo
// without fixed length points at text kept here, NUL-terminated, for the length of one add. The
// driver keeps the texts it allocates itself for such memos, so the pointer it had is put back.
class MemoTexts {
 public:
  explicit MemoTexts(zov_table *t) : t_(t), texts_(t->memo_count), saved_(t->memo_count) {
    for (uint32_t m = 0; m < t_->memo_count; ++m) saved_[m] = t_->memos[m]->text;
  }
  ~MemoTexts() {
    for (uint32_t m = 0; m < t_->memo_count; ++m)
      if (t_->memos[m]->size == 0) t_->memos[m]->text = saved_[m];
  }
  MemoTexts(const MemoTexts &) = delete;
  MemoTexts &operator=(const MemoTexts &) = delete;

  void set(uint32_t m, const std::string &text) {
    zov_memo *memo = t_->memos[m];
    if (memo->size > 0) {
      std::memset(memo->text, ' ', memo->size);
      std::memcpy(memo->text, text.data(), text.size());
      return;
    }
    texts_[m] = text;
    memo->text = texts_[m].data();
  }

 private:
  zov_table *t_;
  std::vector<std::string> texts_;
  std::vector<char *> saved_;
};

ordered_json decode(const zov_table *t) {
  ordered_json object = ordered_json::object();
  for (uint32_t i = 0; i < t->type->count; ++i) {
    const zov_field &f = t->type->fields[i];
    const unsigned char *at = t->record + f.offset;
    if (f.type == ZOV_STRING)
      object[shortName(f.name)] = textOf(reinterpret_cast<const char *>(at), f.width);
    else
      object[shortName(f.name)] = getInteger(at, f.width);
  }
  for (uint32_t m = 0; m < t->memo_count; ++m) {
    const zov_memo *memo = t->memos[m];
    std::string text;
    if (memo->text) text = memo->size > 0 ? textOf(memo->text, memo->size) : textOf(memo->text, std::strlen(memo->text));
    object[shortName(memo->name)] = text;
  }
  return object;
}

// ---- Arguments ----

struct Args {
  std::vector<std::string> positional;
  std::optional<std::string> table;
  std::optional<std::string> key;
  bool help = false;
};

// Reads --table/-t, --key/-k and --help/-h anywhere among the arguments; "" or an error.
std::string parseArgs(const std::vector<std::string> &in, bool takes_table, bool takes_key, Args &out) {
  std::vector<std::string> storage{"zov db"};
  storage.insert(storage.end(), in.begin(), in.end());
  std::vector<char *> argv;
  for (std::string &s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  const option options[] = {{"table", required_argument, nullptr, 't'},
                            {"key", required_argument, nullptr, 'k'},
                            {"help", no_argument, nullptr, 'h'},
                            {nullptr, 0, nullptr, 0}};
  optind = 0;  // a fresh scan
  opterr = 0;
  int c;
  while ((c = getopt_long(static_cast<int>(storage.size()), argv.data(), "-:t:k:h", options, nullptr)) != -1) {
    switch (c) {
      case 1: out.positional.push_back(optarg); break;
      case 't':
        if (!takes_table) return "this command takes no --table";
        out.table = optarg;
        break;
      case 'k':
        if (!takes_key) return "this command takes no --key";
        out.key = optarg;
        break;
      case 'h': out.help = true; break;
      case ':': return std::string("option ") + argv[optind - 1] + " needs a value";
      default: return std::string("unknown option ") + argv[optind - 1];
    }
  }
  for (int i = optind; i < static_cast<int>(storage.size()); ++i) out.positional.push_back(storage[i]);
  return "";
}

// A mistake in the arguments: one line, with where to find the usage.
int usageError(const std::string &message) { return fail(kCommand, message + " (see 'zov db --help')"); }

std::string folderProblem(const std::string &folder) {
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0) return "no such folder: " + folder;
  if (!S_ISDIR(st.st_mode)) return "not a folder: " + folder;
  return "";
}

// The table of --table (default: the cover sheets), or nullptr after an error message.
const TableChoice *chosenTable(const Args &args) {
  if (!args.table) return &kCoverSheets;
  const TableChoice *c = findTable(*args.table);
  if (!c) fail(kCommand, unknownTable(*args.table));
  return c;
}

// ---- Sub-commands ----

int create(const Args &args) {
  if (args.positional.empty()) return usageError("create needs a FOLDER");
  const std::string folder = args.positional[0];
  std::vector<const TableChoice *> tables;
  for (size_t i = 1; i < args.positional.size(); ++i) {
    const TableChoice *c = findTable(args.positional[i]);
    if (!c) return fail(kCommand, unknownTable(args.positional[i]));
    bool listed = false;
    for (const TableChoice *t : tables) listed = listed || t == c;
    if (!listed) tables.push_back(c);
  }
  if (tables.empty()) tables.push_back(&kCoverSheets);
  if (std::string e = folderProblem(folder); !e.empty()) return fail(kCommand, e);
  const std::string file = dataFileOf(folder);

  // Everything is checked before anything is created: every name fits, and no table exists.
  for (const TableChoice *c : tables) {
    if (std::string e = setPath(*c, folder); !e.empty()) return fail(kCommand, e);
    OpenTable probe(*c);
    if (probe.open())
      return fail(kCommand, std::string(c->name_in_file) + " already exists in " + file + "; nothing was created");
    if (probe.code() != ZOV_ENOFILE && probe.code() != ZOV_ENOTABLE)
      return fail(kCommand, probe.error() + " Nothing was created.");
  }
  for (const TableChoice *c : tables) {
    if (std::string e = setPath(*c, folder); !e.empty()) return fail(kCommand, e);
    FILE_CREATE(c->table);
    if (ERRCODE() != ZOV_OK)
      return fail(kCommand, "cannot create " + std::string(c->name_in_file) + " in " + file + ": " + driverError());
    std::printf("created %s in %s\n", c->name_in_file, file.c_str());
  }
  return kExitOk;
}

// Adds the records of one JSON document (an object or an array of objects) in one transaction.
int addRecords(const std::string &folder, const TableChoice &c, const std::string &source, const std::string &text) {
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error &e) {
    return fail(kCommand, source + " is not valid JSON: " + e.what());
  }
  const bool many = document.is_array();
  if (!many && !document.is_object())
    return fail(kCommand, source + " must hold one record (a JSON object) or an array of them");

  zov_table *t = c.table;
  const std::map<std::string, Slot> slots = slotsOf(t);
  std::vector<Record> records;
  const nlohmann::json &list = many ? document : nlohmann::json::array({document});
  for (size_t i = 0; i < list.size(); ++i) {
    Record r;
    if (std::string e = encode(t, slots, list[i], r); !e.empty())
      return fail(kCommand, (many ? "record " + std::to_string(i + 1) + ": " : std::string()) + e +
                                "; nothing was added");
    records.push_back(std::move(r));
  }

  if (std::string e = folderProblem(folder); !e.empty()) return fail(kCommand, e);
  if (std::string e = setPath(c, folder); !e.empty()) return fail(kCommand, e);
  OpenTable open(c);
  if (!open.open())
    return fail(kCommand, openProblem(c, folder, open));
  MemoTexts memos(t);
  FILE_BEGIN(t);
  if (ERRCODE() != ZOV_OK) return fail(kCommand, "cannot start a transaction: " + driverError());
  for (size_t i = 0; i < records.size(); ++i) {
    std::memcpy(t->record, records[i].bytes.data(), t->record_size);
    for (uint32_t m = 0; m < t->memo_count; ++m) memos.set(m, records[i].memos[m]);
    FILE_ADD(t);
    if (ERRCODE() != ZOV_OK) {
      const std::string e = driverError();
      FILE_ROLLBACK(t);
      if (!many) return fail(kCommand, e);
      return fail(kCommand, "record " + std::to_string(i + 1) + ": " + e + " None of the " +
                                std::to_string(records.size()) + " records was added.");
    }
  }
  FILE_COMMIT(t);
  if (ERRCODE() != ZOV_OK) {
    const std::string e = driverError();
    FILE_ROLLBACK(t);
    return fail(kCommand, "cannot store the records: " + e + " Nothing was added.");
  }
  std::printf("added %zu record%s to %s in %s\n", records.size(), records.size() == 1 ? "" : "s", c.name_in_file,
              dataFileOf(folder).c_str());
  return kExitOk;
}

int add(const Args &args) {
  if (args.positional.size() != 2) return usageError("add needs a FOLDER and one JSON text");
  const TableChoice *c = chosenTable(args);
  if (!c) return kExitError;
  return addRecords(args.positional[0], *c, "the JSON text", args.positional[1]);
}

int import(const Args &args) {
  if (args.positional.size() != 2) return usageError("import needs a FOLDER and a FILE ('-' for standard input)");
  const TableChoice *c = chosenTable(args);
  if (!c) return kExitError;
  const std::string &name = args.positional[1];
  std::string text;
  if (name == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(name, std::ios::binary);
    if (!in) return fail(kCommand, "cannot read " + name + ": " + std::strerror(errno));
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return addRecords(args.positional[0], *c, name == "-" ? std::string("standard input") : name, text);
}

const zov_key *findKey(const zov_table *t, const std::string &name) {
  const std::string u = upper(name);
  for (uint8_t i = 0; i < t->key_count; ++i) {
    const std::string full = upper(t->keys[i]->name);
    const std::string bare = upper(shortName(t->keys[i]->name));
    if (u == full || u == bare || u + "_KEY" == bare) return t->keys[i];
  }
  return nullptr;
}

// Puts the lowest value of the key's order into the record buffer: the lowest number and text
// of each ascending component, the highest of each descending one.
void lowestKeyValue(zov_table *t, const zov_key *k) {
  for (uint8_t i = 0; i < k->count; ++i) {
    const bool descending = k->components[i] < 0;
    const zov_field &f = t->type->fields[(descending ? -k->components[i] : k->components[i]) - 1];
    unsigned char *at = t->record + f.offset;
    if (f.type == ZOV_STRING) {
      std::memset(at, descending ? 0xFF : 0x00, f.width);
    } else if (f.type == ZOV_SHORT) {
      putInteger(at, f.width, descending ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int16_t>::min());
    } else {
      putInteger(at, f.width, descending ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min());
    }
  }
}

int list(const Args &args) {
  if (args.positional.size() != 1) return usageError("list needs a FOLDER");
  const TableChoice *c = chosenTable(args);
  if (!c) return kExitError;
  zov_table *t = c->table;
  zov_key *key = nullptr;
  if (args.key) {
    key = const_cast<zov_key *>(findKey(t, *args.key));
    if (!key) {
      std::string names;
      for (uint8_t i = 0; i < t->key_count; ++i) names += std::string(names.empty() ? "" : ", ") + shortName(t->keys[i]->name);
      return fail(kCommand, "unknown key '" + *args.key + "' of " + t->label +
                                (names.empty() ? ": it has no keys" : ": use " + names));
    }
  }
  const std::string &folder = args.positional[0];
  if (std::string e = folderProblem(folder); !e.empty()) return fail(kCommand, e);
  if (std::string e = setPath(*c, folder); !e.empty()) return fail(kCommand, e);
  OpenTable open(*c);
  if (!open.open())
    return fail(kCommand, openProblem(*c, folder, open));
  CLEAR(t->record, t->type, 0);
  if (key) {
    lowestKeyValue(t, key);
    FILE_SETkk(key, key);
  } else {
    FILE_SETf(t);
  }
  if (ERRCODE() != ZOV_OK) return fail(kCommand, "cannot position the table: " + driverError());
  // Streamed one record at a time, laid out as a JSON array indented by 2.
  size_t count = 0;
  for (;;) {
    FILE_NEXT(t);
    const int code = ERRCODE();
    if (code == ZOV_ENOREC || code == ZOV_ENOTFOUND) break;
    if (code != ZOV_OK) {
      if (count) std::printf("\n]\n");
      return fail(kCommand, "cannot read the table: " + driverError());
    }
    std::string text = decode(t).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string indented;
    for (char ch : text) {
      indented += ch;
      if (ch == '\n') indented += "  ";
    }
    std::printf("%s\n  %s", count++ ? "," : "[", indented.c_str());
  }
  std::printf(count ? "\n]\n" : "[]\n");
  return kExitOk;
}

const char *typeName(const zov_field &f, std::string &buf) {
  if (f.type == ZOV_SHORT) return "SHORT";
  if (f.type == ZOV_LONG) return "LONG";
  buf = "STRING(" + std::to_string(f.width) + ")";
  return buf.c_str();
}

int fields(const Args &args) {
  if (args.positional.size() > 1) return usageError("fields takes at most one TABLE");
  const TableChoice *c = &kCoverSheets;
  if (!args.positional.empty()) {
    c = findTable(args.positional[0]);
    if (!c) return fail(kCommand, unknownTable(args.positional[0]));
  }
  const zov_table *t = c->table;
  std::printf("%s: table %s in %s, records of %u bytes\n\nfields:\n", t->label, c->name_in_file, kDataFile,
              t->record_size);
  std::string buf;
  for (uint32_t i = 0; i < t->type->count; ++i) {
    const zov_field &f = t->type->fields[i];
    std::printf("  %-22s %-12s offset %u\n", shortName(f.name).c_str(), typeName(f, buf), f.offset);
  }
  for (uint32_t m = 0; m < t->memo_count; ++m) {
    const zov_memo *memo = t->memos[m];
    const std::string size = memo->size ? "memo, up to " + std::to_string(memo->size) + " bytes" : "memo, any length";
    std::printf("  %-22s %s\n", shortName(memo->name).c_str(), size.c_str());
  }
  if (t->key_count) std::printf("\nkeys:\n");
  for (uint8_t i = 0; i < t->key_count; ++i) {
    const zov_key *k = t->keys[i];
    std::string parts;
    for (uint8_t j = 0; j < k->count; ++j) {
      const int16_t n = k->components[j];
      parts += std::string(j ? ", " : "") + shortName(t->type->fields[(n < 0 ? -n : n) - 1].name) +
               (n < 0 ? " descending" : "");
    }
    std::printf("  %-22s %s%s\n", shortName(k->name).c_str(), parts.c_str(),
                (k->attr & ZOV_KEY_ATTR_UNIQUE_BIT) ? " (unique)" : "");
  }
  return kExitOk;
}

int run(const std::vector<std::string> &in) {
  if (in.empty()) {
    std::fputs(kUsage, stderr);
    return kExitError;
  }
  const std::string sub = in[0];
  if (sub == "--help" || sub == "-h" || sub == "help") {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  struct Sub {
    const char *name;
    bool table, key;
    int (*run)(const Args &);
  };
  static const Sub kSubs[] = {{"create", false, false, create}, {"add", true, false, add},
                              {"import", true, false, import}, {"list", true, true, list},
                              {"fields", false, false, fields}};
  for (const Sub &s : kSubs) {
    if (sub != s.name) continue;
    Args args;
    if (std::string e = parseArgs({in.begin() + 1, in.end()}, s.table, s.key, args); !e.empty()) return usageError(e);
    if (args.help) {
      std::fputs(kUsage, stdout);
      return kExitOk;
    }
    if (s.run != fields && !args.positional.empty()) args.positional[0] = asFolder(args.positional[0]);
    return s.run(args);
  }
  return usageError("unknown command '" + sub + "'");
}

const Command kDb("db", "create data files, add, import and list records (JSON)", run);

}  // namespace
}  // namespace zovtool
