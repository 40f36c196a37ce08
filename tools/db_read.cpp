// `zov db list` and `fields`: a table's records as a JSON array, read through a read-only open
// (40h) so that a data file the user may only read can be listed, and a declaration's fields,
// memos and keys. An answer goes to standard output only when it is whole.
#include <cstdio>
#include <cstring>
#include <limits>

#include "runtime/common/field.h"
#include "tools/command.h"
#include "tools/db_commands.h"
#include "tools/native_text.h"
#include "tools/db_records.h"

namespace zovtool::db {
namespace {

// Compares without regard to case and returns the first match in declared order, or nullptr. A key
// declared as P:DATE_KEY would answer to p:date_key, date_key and plain date, the last because
// _KEY is added to the given name before comparing.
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
    // Components are field numbers counted from 1, and a negative sign means descending: -3 is the
    // third field, fields[2], in descending order.
    const zov_field &f = t->type->fields[(descending ? -k->components[i] : k->components[i]) - 1];
    unsigned char *at = t->record + f.offset;
    if (f.type == ZOV_STRING) {
      std::memset(at, descending ? 0xFF : 0x00, f.width);
    } else if (f.type == ZOV_SHORT) {
      zovrt::putNumber(at, f.type, descending ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int16_t>::min());
    } else {
      zovrt::putNumber(at, f.type, descending ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min());
    }
  }
}

// For a string field the result points into buf, so it holds only until buf is next changed; the
// two number types return literals and leave buf alone.
const char *typeName(const zov_field &f, std::string &buf) {
  if (f.type == ZOV_SHORT) return "SHORT";
  if (f.type == ZOV_LONG) return "LONG";
  buf = "STRING(" + std::to_string(f.width) + ")";
  return buf.c_str();
}

// One record laid out as a member of a JSON array indented by 2.
void appendRecord(LongAnswer &out, const zov_table *t, bool first) {
  // The replace handler puts a substitute character where a text is not valid UTF-8; the library's
  // default would throw and end the listing.
  const std::string text = recordObject(t).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string member = first ? "[\n  " : ",\n  ";
  // dump indents the object as if it stood alone, so two more blanks go after each line break.
  // Line breaks inside texts are escaped by dump, so only the layout is shifted and no value
  // changes.
  for (char ch : text) {
    member += ch;
    if (ch == '\n') member += "  ";
  }
  out.add(member);
}

}  // namespace

// Settles the key, the place and the path before opening, since the open uses the path that
// setPath stores in the table. Records are then gathered in out and written after the loop has met
// the end of the table, so a read error returns before any of them is shown.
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
      return fail("unknown key '" + shown(*args.key) + "' of " + t->label +
                  (names.empty() ? ": it has no keys" : ": use " + names));
    }
  }
  Place p;
  if (std::string e = placeIn(args.positional[0], args.file, *c, p); !e.empty()) return fail(e);
  if (std::string e = setPath(t, p); !e.empty()) return fail(e);
  OpenTable open(t, c->counter, kReadOnly);
  if (!open.open()) return fail(openProblem(p, *c, open));
  // lowestKeyValue fills only the key's own fields, so the rest of the buffer is cleared first and
  // nothing left from earlier use stays in it.
  CLEAR(t->record, t->type, 0);
  if (key) {
    lowestKeyValue(t, key);
    FILE_SETkk(key, key);
  } else {
    FILE_SETf(t);
  }
  if (ERRCODE() != ZOV_OK) return fail(std::string("cannot position the table: ") + fromNative(ERROR_TEXT()));
  LongAnswer out;
  size_t count = 0;
  for (;;) {
    FILE_NEXT(t);
    const int code = ERRCODE();
    if (code == ZOV_ENOREC || code == ZOV_ENOTFOUND) break;
    if (code != ZOV_OK)
      return fail("cannot read " + shown(p.table_name) + " in " + shownName(p.file) + " after " + std::to_string(count) +
                  (count == 1 ? " record: " : " records: ") + fromNative(ERROR_TEXT()) + " Nothing was listed.");
    // The old value of count tells whether this is the first record, which opens the array; the
    // increment keeps count equal to the records gathered, as the error message above needs.
    appendRecord(out, t, count++ == 0);
  }
  // With no records nothing has opened the array, so both brackets are written here.
  out.add(count ? "\n]\n" : "[]\n");
  return out.write();
}

// Works from the compiled-in declaration alone: no data file is opened, and the file and table
// names only appear in the heading.
int fields(const Args &args) {
  if (args.positional.size() > 1) return usageError("fields takes at most one TABLE");
  const TableChoice *c = &coverSheets();
  if (!args.positional.empty()) {
    c = findTable(args.positional[0]);
    if (!c) return fail(unknownTable(args.positional[0]));
  }
  std::string file = kDataFile, name = c->name_in_file;
  if (args.file) {
    file = *args.file;
    if (const size_t bang = file.find("\\!"); bang != std::string::npos) {
      // The table name is copied out before erase cuts it off: A.TPS\!JOBS gives name JOBS and
      // file A.TPS.
      name = file.substr(bang + 2);
      file.erase(bang);
    }
    if (file.empty() || name.empty()) return fail("--file " + shown(*args.file) + " names no data file or no table");
  }
  const zov_table *t = c->table;
  std::string out = std::string(t->label) + ": table " + shown(name) + " in " + shownName(file) + ", records of " +
                    std::to_string(t->record_size) + " bytes\n\nfields:\n";
  char line[256];
  std::string buf;
  for (uint32_t i = 0; i < t->type->count; ++i) {
    const zov_field &f = t->type->fields[i];
    std::snprintf(line, sizeof line, "  %-22s %-12s offset %u\n", shortName(f.name).c_str(), typeName(f, buf), f.offset);
    out += line;
  }
  for (uint32_t m = 0; m < t->memo_count; ++m) {
    const zov_memo *memo = t->memos[m];
    // A memo size of 0 stands for no fixed length.
    const std::string size = memo->size ? "memo, up to " + std::to_string(memo->size) + " bytes" : "memo, any length";
    std::snprintf(line, sizeof line, "  %-22s %s\n", shortName(memo->name).c_str(), size.c_str());
    out += line;
  }
  if (t->key_count) out += "\nkeys:\n";
  for (uint8_t i = 0; i < t->key_count; ++i) {
    const zov_key *k = t->keys[i];
    std::string parts;
    for (uint8_t j = 0; j < k->count; ++j) {
      const int16_t n = k->components[j];
      parts += std::string(j ? ", " : "") + shortName(t->type->fields[(n < 0 ? -n : n) - 1].name) +
               (n < 0 ? " descending" : "");
    }
    out += "  " + shortName(k->name);
    // Pads the name to the 22 columns that %-22s gives the lists above. The test comes first
    // because the subtraction is unsigned: a name of 25 characters would wrap to a huge count
    // instead of adding no blanks.
    out.append(shortName(k->name).size() < 22 ? 22 - shortName(k->name).size() : 0, ' ');
    out += " " + parts + ((k->attr & ZOV_KEY_ATTR_UNIQUE_BIT) ? " (unique)" : "") + "\n";
  }
  return answer(out);
}

}  // namespace zovtool::db
