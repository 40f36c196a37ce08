// `zov db create`, `add` and `import`: tables made through FILE_CREATE (again on an existing
// table, so that the driver can bring an older data file up to date), and records added as they
// are read, all records of one add or import in one transaction.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "tools/command.h"
#include "tools/db_commands.h"
#include "tools/native_text.h"
#include "tools/db_records.h"

namespace zovtool::db {
namespace {

// A driver sentence or a reading error, with what happened: "nothing was added".
std::string withNothing(const std::string &e, const char *done = "added") {
  // The check for a final full stop picks the join: "The file is damaged." gives "The file is
  // damaged. Nothing was added.", while "cannot read it" gives "cannot read it; nothing was
  // added". Empty text takes the second form.
  const bool sentence = !e.empty() && e.back() == '.';
  return e + (sentence ? " Nothing was " : "; nothing was ") + done + (sentence ? "." : "");
}
std::string withNothingAdded(const std::string &e) { return withNothing(e); }

// Adds the records that read hands on, in one transaction on the table at FOLDER.
int addRecords(const Args &args, const TableChoice &c, const std::function<ReadResult(const RecordSink &)> &read) {
  // The place is worked out and written to the table's path variable before OpenTable is built,
  // because its constructor opens the table. From then on its destructor undoes the open on every
  // return below.
  Place p;
  if (std::string e = placeIn(args.positional[0], args.file, c, p); !e.empty()) return fail(e);
  zov_table *t = c.table;
  if (std::string e = setPath(t, p); !e.empty()) return fail(e);
  OpenTable open(t, c.counter, kReadWrite);
  if (!open.open()) return fail(openProblem(p, c, open));
  MemoTexts memos(t);
  FILE_BEGIN(t);
  if (ERRCODE() != ZOV_OK) return fail(std::string("cannot start a transaction: ") + fromNative(ERROR_TEXT()));
  // Reading and adding run in step: each record is loaded and added before the callback returns,
  // and the callback answers "" for success or the driver's sentence for a failure.
  const ReadResult r = read([&](const Record &record) -> std::string {
    memos.load(record);
    FILE_ADD(t);
    return ERRCODE() == ZOV_OK ? std::string() : fromNative(ERROR_TEXT());
  });
  // One bad record undoes the whole run: if the third of five fails, the first two go with the
  // rollback, which is why the message can say that nothing was added.
  if (!r.error.empty()) {
    FILE_ROLLBACK(t);
    return fail(withNothingAdded(r.error));
  }
  FILE_COMMIT(t);
  if (ERRCODE() != ZOV_OK) {
    // The text is copied before the rollback, since that is another driver call and may replace
    // the error state that ERROR_TEXT reads.
    const std::string e = fromNative(ERROR_TEXT());
    FILE_ROLLBACK(t);
    return fail("cannot store the records: " + withNothingAdded(e));
  }
  return answer("added " + std::to_string(r.records) + (r.records == 1 ? " record" : " records") + " to " +
                shown(p.table_name) + " in " + shownName(p.file) + "\n");
}

struct FileCloser {
  // unique_ptr calls its deleter only for a non-null pointer, so fclose never gets null here.
  void operator()(std::FILE *f) const { std::fclose(f); }
};

}  // namespace

int create(const Args &args) {
  if (args.positional.empty()) return usageError("create needs a FOLDER");
  std::vector<const TableChoice *> chosen;
  for (size_t i = 1; i < args.positional.size(); ++i) {
    const TableChoice *c = findTable(args.positional[i]);
    if (!c) return fail(unknownTable(args.positional[i]));
    // Entries are compared by address, so two spellings that find the same entry, such as FAX and
    // ZOV__FAX, put it in the list once.
    bool listed = false;
    for (const TableChoice *t : chosen) listed = listed || t == c;
    if (!listed) chosen.push_back(c);
  }
  if (chosen.empty()) chosen.push_back(&coverSheets());
  // A name after "\!" would be the same for every chosen table, so several tables would claim one
  // place in the file.
  if (args.file && args.file->find("\\!") != std::string::npos && chosen.size() > 1)
    return fail("--file " + shown(*args.file) + " names one table: create one TABLE with it");

  // Everything is checked before anything is created: every name fits, the file is a data file
  // (or empty, or not there yet) and every table already there has its declaration's layout.
  std::vector<Place> places;
  for (const TableChoice *c : chosen) {
    Place p;
    if (std::string e = placeIn(args.positional[0], args.file, *c, p); !e.empty()) return fail(e);
    if (std::string e = setPath(c->table, p); !e.empty()) return fail(e);
    // The probe is read only and uncounted, and it ends with this pass of the loop, so no probe is
    // still open when FILE_CREATE runs below.
    OpenTable probe(c->table, nullptr, kReadOnly);
    const int code = probe.code();
    // A table that opens is accepted too, since FILE_CREATE is run on existing tables as well. A
    // file that is not a data file passes only when it is local and has 0 bytes.
    const bool creatable = probe.open() || code == ZOV_ENOFILE || code == ZOV_ENOTABLE ||
                           (code == ZOV_ENOTDATA && emptyLocalFile(p));
    if (!creatable) return fail(withNothing(openProblem(p, *c, probe), "created"));
    places.push_back(p);
  }
  std::string created, lines;
  // places[i] belongs to chosen[i]: the loop above either adds one place per table or returns.
  for (size_t i = 0; i < chosen.size(); ++i) {
    const TableChoice &c = *chosen[i];
    const Place &p = places[i];
    if (std::string e = setPath(c.table, p); !e.empty()) return fail(e);
    FILE_CREATE(c.table);
    const int code = ERRCODE();
    if (code == ZOV_EEXIST) {
      note(shown(p.table_name) + " already exists in " + shownName(p.file) + "; it was left as it is");
    } else if (code == ZOV_ENOFILE && p.folder_missing) {
      // A missing folder passes the probe as ZOV_ENOFILE, so it is first reported here.
      return fail("no such folder: " + shownName(p.folder) + "; nothing was created");
    } else if (code != ZOV_OK) {
      // Tables made earlier in this loop are not removed when a later one fails, so the error
      // lists them, as in "(created before it: ZOV__SYS, ZOV__FAX)".
      const std::string so_far = created.empty() ? "" : " (created before it: " + created + ")";
      return fail("cannot create " + shown(p.table_name) + " in " + shownName(p.file) + ": " + fromNative(ERROR_TEXT()) + so_far);
    } else {
      created += (created.empty() ? "" : ", ") + p.table_name;
      lines += "created " + shown(p.table_name) + " in " + shownName(p.file) + "\n";
    }
  }
  return answer(lines);
}

int add(const Args &args) {
  if (args.positional.size() != 2) return usageError("add needs a FOLDER and one JSON text");
  const TableChoice *c = chosenTable(args);
  if (!c) return kExitError;
  const std::string &text = args.positional[1];
  return addRecords(args, *c, [&](const RecordSink &sink) { return readRecords(c->table, "the JSON text", text, sink); });
}

int import(const Args &args) {
  if (args.positional.size() != 2) return usageError("import needs a FOLDER and a FILE ('-' for standard input)");
  const TableChoice *c = chosenTable(args);
  if (!c) return kExitError;
  const std::string &name = args.positional[1];
  // With "-" the stream stays stdin and owned stays empty, so standard input is not closed here.
  std::FILE *in = stdin;
  std::unique_ptr<std::FILE, FileCloser> owned;
  if (name != "-") {
    std::error_code ec;
    // On POSIX systems fopen can open a folder for reading and only the reads fail, so folders are
    // refused first. The error_code form does not throw; when the check itself fails, openFile
    // below reports the reason.
    if (std::filesystem::is_directory(filePath(name), ec)) return fail(shownName(name) + " is a folder, not a JSON file");
    owned.reset(openFile(name, "rb"));
    if (!owned) return fail("cannot read " + shownName(name) + ": " + std::strerror(errno));
    in = owned.get();
  }
  // The buffer is static because stdin outlives this function and would otherwise keep pointing
  // into a dead stack frame. setvbuf has to come before the first read.
  static char buffer[1 << 16];
  std::setvbuf(in, buffer, _IOFBF, sizeof buffer);
  const std::string source = name == "-" ? std::string("standard input") : shownName(name);
  return addRecords(args, *c, [&](const RecordSink &sink) { return readRecords(c->table, source, in, sink); });
}

}  // namespace zovtool::db
