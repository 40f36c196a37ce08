// The seam between the table driver's C calls and the stores behind them. The driver (driver.cpp,
// cursor.cpp) keeps the cursor state, the read-ahead and the error reporting once; an engine
// (sqlite/, and any later one) keeps what differs per store: how a data file is opened, how a
// table is created and checked, and how records are read, fetched and written.
#ifndef ZOV_RUNTIME_TABLE_ENGINE_H
#define ZOV_RUNTIME_TABLE_ENGINE_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/table/layout.h"
#include "zov/driver.h"
#include "zov/tables.h"

namespace zovrt::table {

// The outcome of a step: a code of driver.h and the sentence ERROR_TEXT gives for it. Every call
// of the seam reports this way; an engine never throws on purpose (only std::bad_alloc may pass,
// which the driver's entry points turn into a storage error).
struct Failure {
  int code = ZOV_OK;
  std::string text;
  bool failed() const { return code != ZOV_OK; }
};

inline Failure ok() { return {}; }
inline Failure fail(int code, std::string text) { return Failure{code, std::move(text)}; }

// The start of a failure's sentence ("Cannot add the record to table T of data file F"), built
// only when a step fails, so that a call that succeeds formats no text. It refers to what it is
// made from (a text, or a function that builds one), which must outlive it: pass one made in the
// call's arguments, or made from a named function object.
class What {
 public:
  What(const char *text) : ctx_(text), build_(&fromChars) {}
  What(const std::string &text) : ctx_(&text), build_(&fromString) {}
  template <typename Build, typename = std::enable_if_t<std::is_invocable_r_v<std::string, const Build &>>>
  What(const Build &build) : ctx_(&build), build_(&call<Build>) {}

  std::string text() const { return build_(ctx_); }
  operator std::string() const { return text(); }

 private:
  static std::string fromChars(const void *c) { return static_cast<const char *>(c); }
  static std::string fromString(const void *c) { return *static_cast<const std::string *>(c); }
  template <typename Build>
  static std::string call(const void *c) { return (*static_cast<const Build *>(c))(); }

  const void *ctx_;
  std::string (*build_)(const void *);
};

inline std::string operator+(const What &what, const char *rest) { return what.text() + rest; }
inline std::string operator+(const What &what, const std::string &rest) { return what.text() + rest; }

// ---- what crosses the seam ----

// One read batch request: up to `limit` records in one order and direction, from a position.
//   order   -1 record order (by record number), k >= 0 key k (by key image, then record number)
//   dir     +1 ascending, -1 descending
//   from    kEnd:   from the first record (ascending) or the last (descending)
//           kValue: key order only: images >= `image` (ascending) or <= `image` (descending)
//           kAfter: strictly after `recno` in record order; in key order strictly after the pair
//                   (`image`, `recno`), that is the rest of the records with an equal image and a
//                   higher (lower) record number, then the higher (lower) images
// A read is one or more short statements run to their end: nothing of it stays open after the
// call, so no reader holds a snapshot of the store between two calls.
struct Seek {
  enum class From { kEnd, kValue, kAfter };
  int order = -1;
  int dir = +1;
  From from = From::kEnd;
  std::string_view image;
  int64_t recno = 0;
  int limit = 0;
};

// A record read ahead, besides its record bytes.
struct Row {
  int64_t recno = 0;
  std::string image;  // the order key's image (empty in record order)
  std::vector<std::string> memos;
};

// The rows of one read, in the order read. An engine appends; the driver consumes.
struct Batch {
  size_t record_size = 0;
  std::vector<unsigned char> records;  // record_size bytes per row
  std::vector<Row> rows;               // reused from batch to batch: only [0, count) are valid
  size_t count = 0;

  void clear() { count = 0; }
  // Appends one row and returns it; its record bytes (record_size, to be filled) are record(count - 1).
  Row &append() {
    size_t i = count++;
    if (rows.size() <= i) rows.resize(i + 1);
    if (records.size() < (i + 1) * record_size) records.resize((i + 1) * record_size);
    return rows[i];
  }
  unsigned char *record(size_t i) { return records.data() + i * record_size; }
};

// A record to store, as every engine stores it: the record buffer (fields are taken from it at
// their offsets), each memo's stored text (a sized memo without its trailing blanks), and each
// key's image (layout.h). Built once by the driver for each write.
//
// A write-back also carries each key's image of the record as the driver read it (or last stored
// it): an engine may then set only the images that differ, provided it checks that the stored
// images it leaves are still those (another process may have changed the record meanwhile).
struct Outgoing {
  const unsigned char *record = nullptr;
  std::vector<std::string_view> memos;  // per memo
  std::vector<std::string> images;      // per key
  std::vector<std::string> read_images; // per key, write-backs only (empty for an add)
};

// ---- the interface ----

// An open table of a data file. Owned by the driver's state of one table declaration; used by
// one thread at a time, always while its DataFile lives.
class Table {
 public:
  virtual ~Table() = default;
  // Appends the rows of one read to `out` (see Seek).
  virtual Failure read(const Seek &seek, Batch &out) = 0;
  // The first record whose image of key `key` equals `image`: its bytes into `record`, its memos,
  // its record number. `found` false (and ok) when there is none.
  virtual Failure fetch(int key, std::string_view image, unsigned char *record, std::vector<std::string> &memos,
                        int64_t &recno, bool &found) = 0;
  // The writes run inside a transaction the driver has begun on the data file (DataFile::begin).
  // A duplicate unique image gives ZOV_EDUPKEY with nothing stored and the transaction usable.
  // `what` starts the sentence of a failure ("Cannot add the record to table T of data file F").
  virtual Failure insert(const Outgoing &rec, const What &what, int64_t &recno) = 0;
  // `gone` true (and ok) when no record has that number any more. Every field and memo is written;
  // the stored key images always end up those of `rec.images`.
  virtual Failure update(int64_t recno, const Outgoing &rec, const What &what, bool &gone) = 0;
  virtual Failure remove(int64_t recno, const What &what, bool &gone) = 0;
  virtual Failure count(int64_t &n) = 0;
};

// A connection to one data file, shared by the process's open tables of it (the driver keeps one
// per data file and access mode). Used by one thread at a time.
class DataFile {
 public:
  virtual ~DataFile() = default;
  // The layout signature (layout.h) kept for `table`; `found` false when the data file lacks it.
  virtual Failure storedLayout(const std::string &table, bool &found, std::string &layout) = 0;
  // Opens `table`, whose stored layout the driver has compared with the declaration's. A table
  // without the columns of its declaration gives ZOV_ELAYOUT.
  virtual Failure openTable(const zov_table *t, const std::string &table, const std::vector<KeyPlan> &keys,
                            std::unique_ptr<Table> &out) = 0;
  // Creates `table` from its declaration, with its indexes and its layout signature, in one
  // transaction of its own (no transaction of the driver's is open): a new, empty data file
  // becomes ours first; an existing table or another object of that name gives ZOV_EEXIST and
  // changes nothing; a store that is not ours gives ZOV_ENOTDATA and is left untouched.
  virtual Failure createTable(const zov_table *t, const std::string &table, const std::vector<KeyPlan> &keys) = 0;
  // One writer per data file across processes: begin waits a bounded time for another writer
  // and then gives ZOV_EBUSY. `what` starts the sentence of a failure.
  virtual Failure begin(const What &what) = 0;
  // A commit that fails leaves no transaction open (it is rolled back).
  virtual Failure commit(const What &what) = 0;
  // Also called when the store has already ended the transaction (transactionOpen() false), so
  // that the engine gives up whatever it holds for it (a writer's turn).
  virtual Failure rollback(const What &what) = 0;
  // Whether the store still has the transaction open (a storage error may have ended it).
  virtual bool transactionOpen() = 0;
};

// A data file built under a temporary name of its own beside the name it is to have (the copy of
// a whole data file): nobody opens it under that name meanwhile, and publish() gives it its name in
// one step, so the data file appears whole or not at all. The temporary name is reserved for the
// life of this object (another build of the same data file waits for it, then is refused); a build
// that ends without publishing, or whose process dies, leaves a temporary data file that the next
// build in the same folder or database removes (scratch.h names it).
class Scratch {
 public:
  virtual ~Scratch() = default;  // without publish(): the temporary data file is removed
  // The temporary data file, as the data file part of a path variable.
  virtual const std::string &name() const = 0;
  // Gives the temporary data file its own name; every table of it must be closed. The own name
  // must still be free (missing, or an empty file): otherwise ZOV_EEXIST, and nothing is changed.
  virtual Failure publish() = 0;
};

class Engine;

// A data file on a server, as its name was parsed once.
struct ServerName {
  std::string conninfo;  // what the engine connects with (it holds no secret: such a name is refused)
  std::string server;    // how texts name the server
  std::string schema;    // the data file's name on the server
};

// Where a data file is, resolved once from its name (engineFor): the engine that holds it, the
// data file part of the path variable as written, and for a server the parsed name. The engine's
// calls below work from this, so a name is parsed and looked up in the profile once per open.
struct Place {
  const Engine *engine = nullptr;
  std::string file;     // the data file part of the path variable, '/' as folder separators
  ServerName server;    // a data file on a server (empty for a file of the file system)
  Failure refused;      // a name the engine claims but cannot use: why (ZOV_EBADNAME)
};

// A kind of store. One instance per engine, for the life of the process.
class Engine {
 public:
  virtual ~Engine() = default;
  virtual const char *name() const = 0;
  // Checks the place of a data file before anything is opened or made there (a name that can
  // be used; its folder exists; for an open, the data file itself exists and is no folder or
  // device).
  virtual Failure locate(const Place &place, bool create) const = 0;
  // The name that identifies the data file in this process, whichever way it was written.
  virtual std::string identity(const Place &place) const = 0;
  // Opens the data file: it must be ours (ZOV_ENOTDATA otherwise, and nothing written); with
  // `create` a missing or empty one may be made ours by a later createTable.
  virtual Failure open(const Place &place, bool read_only, bool create, std::unique_ptr<DataFile> &out) const = 0;
  // Reserves the temporary name under which the data file is built whole (see Scratch), after
  // removing what ended builds left in the same folder or database.
  virtual Failure scratch(const Place &place, std::unique_ptr<Scratch> &out) const = 0;
  // Removes the data file, which must be one of ours that no process has open, with everything
  // that is its (tables, write-ahead log, lock file). Anything else is refused and left as it is.
  virtual Failure drop(const Place &place) const = 0;
};

// Where data file `file` (the data file part of a table's path variable) is, and which engine
// holds it. The one place where a store is chosen from a name; a name no other engine claims is
// an SQLite file.
Place engineFor(const std::string &file);

}  // namespace zovrt::table

#endif
