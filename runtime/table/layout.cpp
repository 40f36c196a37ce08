// The mapping of a table declaration onto storage: names from the path variable, column names,
// key images and the layout signature. Everything here depends only on the declaration, so the
// same rules hold whichever storage backend sits behind the driver.
#include "runtime/table/layout.h"

#include <cctype>
#include <cstring>
#include <set>

#include "runtime/common/text.h"
#include "runtime/table/secrets.h"

namespace zovrt::table {

namespace {

// The separator between a data file and a table inside it, as the system writes it.
constexpr const char *kTableSeparator = "\\!";

// The cast to unsigned char matters: std::tolower is undefined for negative values other than EOF,
// and a plain char above 0x7F may be negative.
std::string lower(std::string s) {
  for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool validTableName(const std::string &name) {
  if (name.empty() || name.size() > kMaxTableName) return false;
  unsigned char first = static_cast<unsigned char>(name[0]);
  if (!(std::isalpha(first) || first == '_')) return false;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    // Under some locales isalnum accepts bytes from 0x80 up, so they are refused separately. The
    // loop looks at name[0] again, which holds the first character to the same limit.
    if (!(std::isalnum(u) || u == '_') || u >= 0x80) return false;
  }
  // SQLite reserves names beginning with "sqlite_".
  if (lower(name).rfind("sqlite_", 0) == 0) return false;
  // Compared in lower case because SQLite ignores case in table names: "_ZOV_LAYOUT" would reach
  // the same table. kLayoutTable itself must therefore stay in lower case.
  if (lower(name) == kLayoutTable) return false;
  return true;
}

std::string dataFilePart(std::string file) {
  for (char &c : file)
    if (c == '\\') c = '/';
  return file;
}

// Writes `out` only once both parts have passed, so a failure leaves it as it was. For example,
// "data\sales\!ORDERS" gives file "data/sales" and table "ORDERS", while "data\sales" alone takes
// the table name from the label.
bool parseTableName(const zov_table *t, TableName &out, std::string &error) {
  const char *label = t->label ? t->label : "(unnamed)";
  if (!t->path || t->path_width == 0) {
    error = std::string("Table ") + label + " has no path variable; its declaration must name one.";
    return false;
  }
  // The path variable is fixed-width text; a NUL ends it early (zero-terminated variables).
  const std::string text = withoutTrailingBlanks(textUpToNul(t->path, t->path_width));
  if (text.empty()) {
    error = std::string("The path variable of table ") + label +
            " is blank; set it to the data file's name before opening the table.";
    return false;
  }
  std::string file = text;
  std::string table;
  // The first separator splits the text. A second one stays in the table part, where
  // validTableName refuses it for its backslash.
  size_t sep = text.find(kTableSeparator);
  if (sep != std::string::npos) {
    file = text.substr(0, sep);
    table = text.substr(sep + 2);
  } else {
    // A missing label arrives here as "(unnamed)", which validTableName refuses for its
    // parentheses, so such a table needs its name written after the separator.
    table = label;
  }
  // Blank text was refused above, so the file part is empty only when the separator comes first,
  // as in "\!ORDERS".
  if (file.empty()) {
    error = "The name \"" + maskSecrets(text) + "\" names no data file before \"\\!\"; write it as DATAFILE\\!TABLE.";
    return false;
  }
  if (!validTableName(table)) {
    error = "The table name \"" + table + "\" in \"" + maskSecrets(text) +
            "\" is not valid: use letters, digits and underscores (at most " + std::to_string(kMaxTableName) +
            " characters, starting with a letter or underscore).";
    return false;
  }
  out.file = dataFilePart(file);
  out.table = std::move(table);
  return true;
}

std::string quoteIdent(const std::string &name) {
  std::string q = "\"";
  for (char c : name) {
    // Doubling an embedded quote keeps it part of the name instead of ending the identifier there.
    if (c == '"') q += '"';
    q += c;
  }
  q += '"';
  return q;
}

std::string withoutPrefix(const char *name) {
  if (!name) return {};
  // The last colon counts: "A:B:C" gives "C". A null name and one that ends in a colon both give
  // an empty string, which checkDeclaration refuses as a missing name.
  const char *colon = std::strrchr(name, ':');
  return colon ? std::string(colon + 1) : std::string(name);
}

// Follows the type, field and memo pointers without testing them, so the declaration must have
// passed checkDeclaration first. The same holds for planKey and layoutSignature.
std::vector<std::string> dataColumns(const zov_table *t) {
  std::vector<std::string> data;
  for (uint32_t i = 0; i < t->type->count; ++i) data.push_back(quoteIdent(withoutPrefix(t->type->fields[i].name)));
  for (uint8_t m = 0; m < t->memo_count; ++m) data.push_back(quoteIdent(withoutPrefix(t->memos[m]->name)));
  return data;
}

// Stops at the first fault found. The order matters: pointers and counts are tested before the
// loops that use them.
bool checkDeclaration(const zov_table *t, std::string &error) {
  const std::string label = t->label ? t->label : "(unnamed)";
  auto fail = [&](const std::string &what) {
    error = "The declaration of table " + label + " is not valid: " + what + ".";
    return false;
  };
  if (!t->label) return fail("it has no label");
  if (!t->type || !t->record) return fail("it has no type descriptor or no record buffer");
  if (t->type->size != t->record_size) return fail("its record size differs from its type descriptor's");
  if (t->type->count > 0 && !t->type->fields) return fail("its type descriptor lists no fields");
  // Starts with the record number column, so a field named "_RECNO" counts as a repeat. Names are
  // kept in lower case because SQLite treats column names that differ only in case as the same.
  std::set<std::string> columns{kRecnoColumn};
  auto addColumn = [&](const std::string &c) {
    if (c.empty()) return false;
    return columns.insert(lower(c)).second;
  };
  for (uint32_t i = 0; i < t->type->count; ++i) {
    const zov_field &f = t->type->fields[i];
    std::string name = f.name ? f.name : "";
    // Added in 64 bits so that the sum cannot wrap: in 32 bits, offset 4294967295 plus width 4
    // would come out as 3 and pass.
    if (uint64_t(f.offset) + f.width > t->record_size) return fail("field " + name + " lies outside the record");
    // buildKeyImage writes exactly 2 bytes for a SHORT and 4 for a LONG but advances by the
    // declared width, so the two must agree.
    if (f.type == ZOV_SHORT && f.width != 2) return fail("SHORT field " + name + " is not 2 bytes wide");
    if (f.type == ZOV_LONG && f.width != 4) return fail("LONG field " + name + " is not 4 bytes wide");
    if (f.type != ZOV_SHORT && f.type != ZOV_LONG && f.type != ZOV_STRING)
      return fail("field " + name + " has an unknown type");
    if (!addColumn(withoutPrefix(f.name))) return fail("field " + name + " has no name or repeats a name");
  }
  if (t->memo_count > 0 && !t->memos) return fail("it lists no memos");
  for (uint8_t m = 0; m < t->memo_count; ++m) {
    const zov_memo *memo = t->memos[m];
    if (!memo) return fail("a memo is missing");
    if (memo->size > 0 && !memo->text) return fail(std::string("memo ") + (memo->name ? memo->name : "") + " has no text buffer");
    if (!addColumn(withoutPrefix(memo->name))) return fail("a memo has no name or repeats a name");
  }
  if (t->key_count > 0 && !t->keys) return fail("it lists no keys");
  for (uint8_t k = 0; k < t->key_count; ++k) {
    const zov_key *key = t->keys[k];
    if (!key) return fail("a key is missing");
    std::string name = key->name ? key->name : "";
    if (key->table != t) return fail("key " + name + " does not refer back to its table");
    if (key->count == 0 || !key->components) return fail("key " + name + " has no components");
    for (uint8_t c = 0; c < key->count; ++c) {
      // Components count fields from 1, and a negative one means descending: -3 is field 3,
      // descending. Zero fails the range test below.
      int field = key->components[c] < 0 ? -key->components[c] : key->components[c];
      if (field < 1 || uint32_t(field) > t->type->count) return fail("key " + name + " names a field the record lacks");
    }
    // Key images are stored in columns beside the fields and memos, so key names share one set
    // with theirs.
    if (!addColumn(withoutPrefix(key->name))) return fail("key " + name + " has no name or repeats a column name");
    if (lower(withoutPrefix(key->name)) == "view") return fail("key " + name + " takes the name of the table's readable view");
  }
  return true;
}

// The key at index 0 is unique whatever its attribute says. The image size is the sum of the
// component widths: a SHORT and a 10-byte STRING make 12.
KeyPlan planKey(const zov_table *t, const zov_key *k, size_t index) {
  KeyPlan plan;
  plan.unique = index == 0 || (k->attr & ZOV_KEY_ATTR_UNIQUE_BIT) != 0;
  plan.column = withoutPrefix(k->name);
  for (uint8_t c = 0; c < k->count; ++c) {
    int16_t comp = k->components[c];
    const zov_field &f = t->type->fields[(comp < 0 ? -comp : comp) - 1];
    plan.parts.push_back(KeyPart{f.type, f.width, f.offset, comp < 0});
    plan.size += f.width;
  }
  return plan;
}

std::vector<KeyPlan> planKeys(const zov_table *t) {
  std::vector<KeyPlan> keys;
  for (uint8_t k = 0; k < t->key_count; ++k) keys.push_back(planKey(t, t->keys[k], k));
  return keys;
}

// Images compare correctly as plain bytes. SHORT 1 is 01 00 in the record and becomes 80 01; -1 is
// FF FF and becomes 7F FF, so it sorts below 1.
void buildKeyImage(const KeyPlan &plan, const unsigned char *record, unsigned char *out) {
  for (const KeyPart &p : plan.parts) {
    const unsigned char *src = record + p.offset;
    switch (p.type) {
      case ZOV_SHORT:  // little-endian in the record, big-endian with the sign bit flipped here
        out[0] = src[1] ^ 0x80;
        out[1] = src[0];
        break;
      case ZOV_LONG:
        out[0] = src[3] ^ 0x80;
        out[1] = src[2];
        out[2] = src[1];
        out[3] = src[0];
        break;
      default:  // text: the full fixed width, so binary order is the blank-padded order
        std::memcpy(out, src, p.width);
        break;
    }
    // Complementing each byte reverses the order: 1 turns from 80 01 into 7F FE and 2 from 80 02
    // into 7F FD, so 2 now sorts first.
    if (p.descending)
      for (uint16_t i = 0; i < p.width; ++i) out[i] = static_cast<unsigned char>(~out[i]);
    out += p.width;
  }
}

void buildKeyImage(const KeyPlan &plan, const unsigned char *record, std::string &out) {
  // Sizing comes first because the other overload writes through a bare pointer and checks no
  // bounds.
  out.resize(plan.size);
  buildKeyImage(plan, record, reinterpret_cast<unsigned char *>(out.data()));
}

// The text is stored in data files, so a change to its format, even to a separator, makes tables
// created earlier look as if they had another layout.
std::string layoutSignature(const zov_table *t) {
  // One line a person can read with the sqlite3 shell: record size, fields, memos, keys.
  std::string s = "zov1 size=" + std::to_string(t->record_size) + " fields=";
  for (uint32_t i = 0; i < t->type->count; ++i) {
    const zov_field &f = t->type->fields[i];
    if (i) s += ',';
    s += withoutPrefix(f.name) + ':' + std::to_string(f.type) + ':' + std::to_string(f.width) + '@' +
         std::to_string(f.offset);
  }
  s += " memos=";
  for (uint8_t m = 0; m < t->memo_count; ++m) {
    if (m) s += ',';
    s += withoutPrefix(t->memos[m]->name) + ':' + std::to_string(t->memos[m]->size);
  }
  s += " keys=";
  for (uint8_t k = 0; k < t->key_count; ++k) {
    const zov_key *key = t->keys[k];
    if (k) s += ',';
    // Uniqueness comes from planKey, not from the attribute, so the first key is marked "u" as
    // well. A unique key BYID on field 2 and then field 1 descending reads "BYID:u:2 -1".
    s += withoutPrefix(key->name) + (planKey(t, key, k).unique ? ":u:" : ":d:");
    for (uint8_t c = 0; c < key->count; ++c) {
      if (c) s += ' ';
      s += std::to_string(key->components[c]);
    }
  }
  return s;
}

}  // namespace zovrt::table
