// The SQLite engine's data files: where a data file may be, opening one (ours or refused, WAL set
// up), creating a table in it, its layout signatures and its transactions.
#include <unistd.h>

#include <cerrno>

#include "runtime/table/sqlite/fs.h"
#include "runtime/table/sqlite/header.h"
#include "runtime/table/sqlite/sqlite_engine.h"
#include "runtime/table/sqlite/pool.h"
#include "runtime/table/sqlite/view.h"

namespace zovrt::table::sqlite {
namespace {

// How long a write waits for another process's write to finish before EBUSY.
constexpr int kBusyTimeoutMs = 10000;

bool exists(const std::string &path, FileState &st) { return fileState(path, st); }

class SqliteEngine final : public Engine {
 public:
  const char *name() const override { return "sqlite"; }

  Failure locate(const Place &place, bool create) const override {
    const std::string &file = place.file;
    std::string folder = folderOf(file);
    FileState st;
    if (!exists(folder, st) || !st.folder)
      return fail(ZOV_ENOFILE, "The folder " + folder + " of data file " + file + " does not exist.");
    bool there = exists(file, st);
    if (!create && !there) return fail(ZOV_ENOFILE, "The data file " + file + " does not exist.");
    if (there && !st.regular)
      return fail(ZOV_ENOTDATA, "The name " + file + " is not a data file (it is a folder or a device).");
    return ok();
  }

  std::string identity(const Place &place) const override { return realName(place.file); }

  Failure open(const Place &place, bool read_only, bool create, std::unique_ptr<DataFile> &out) const override {
    const std::string &file = place.file;
    FileState before;
    const bool there = exists(file, before);
    if (std::unique_ptr<File> warm = takeIdle(file, there ? &before : nullptr, read_only)) {
      out = std::make_unique<Lease>(std::move(warm));
      return ok();
    }
    // Nothing of a file that is not ours reaches SQLite, which would recover it.
    if (there) {
      FileKind kind;
      Failure f = inspectFile(file, create, kind);
      if (f.failed()) return f;
    }
    int flags = (read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | (create ? SQLITE_OPEN_CREATE : 0) |
                SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX;
    sqlite3 *raw = nullptr;
    int rc = sqlite3_open_v2(sqliteName(file).c_str(), &raw, flags, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
      if ((rc & 0xFF) == SQLITE_CANTOPEN) {
        if ((there || create) && !read_only && onReadOnlyFileSystem(file)) return readOnlyFileSystem("Cannot open data file " + file);
        if (::access(file.c_str(), read_only ? R_OK : R_OK | W_OK) != 0 &&
            (errno == EACCES || errno == EPERM || errno == EROFS))
          return fail(ZOV_EACCESS, "Cannot open data file " + file + ": access denied.");
        return fail(ZOV_ENOFILE, "Cannot open data file " + file + ": it does not exist or cannot be opened.");
      }
      return fromSqlite(db.get(), rc, "Cannot open data file " + file);
    }
    auto f = std::make_unique<File>(file, std::move(db));
    Failure r = f->setUp(read_only, create);
    if (r.failed()) return r;
    identify(*f, there ? &before : nullptr, read_only);
    out = std::make_unique<Lease>(std::move(f));
    return ok();
  }

  Failure scratch(const Place &place, std::unique_ptr<Scratch> &out) const override { return reserveScratch(place.file, out); }
  Failure drop(const Place &place) const override { return dropFile(place.file); }
};

}  // namespace

const Engine &engine() {
  static const SqliteEngine e;
  return e;
}

Place filePlace(const std::string &file) {
  Place place;
  place.engine = &engine();
  place.file = file;
  return place;
}

// Whether the open database is ours, or (for FILE_CREATE) a new, empty one that may become ours.
Failure File::checkOurs(bool allow_empty, bool &empty) {
  sqlite3 *db = db_.get();
  empty = false;
  int64_t id = 0;
  int rc;
  if (!queryInt(db, "PRAGMA application_id", id, rc)) {
    // A WAL reader needs the -wal and -shm files beside the data file; only a writer keeps them
    // there, and this user may not make them.
    if (rc == SQLITE_READONLY_DIRECTORY)
      return fail(ZOV_EACCESS, "Cannot read data file " + file_ + ": its folder " + folderOf(file_) +
                                   " may not be written by this user, and a reader needs to make the files " + file_ +
                                   "-wal and -shm there while no writer has the data file open; it can be read here when "
                                   "the folder's permission allows writing, or while a writer has it open.");
    return fromSqlite(db, rc, "Cannot read data file " + file_);
  }
  if (id == kApplicationId) return ok();
  if (id == 0) {
    int64_t objects = 0;
    if (!queryInt(db, "SELECT count(*) FROM sqlite_schema", objects, rc))
      return fromSqlite(db, rc, "Cannot read data file " + file_);
    if (objects == 0) {
      if (!allow_empty) {
        FileState st;
        const char *what = fileState(file_, st) && st.size == 0 ? " is an empty file" : " is an empty database";
        return fail(ZOV_ENOTDATA, "The file " + file_ + what + ", not yet a data file; FILE_CREATE makes it one. It was left untouched.");
      }
      empty = true;
      return ok();
    }
  }
  return fail(ZOV_ENOTDATA, "The file " + file_ +
                                " is a database of another program, not a data file of this system; it was left untouched.");
}

Failure File::setUp(bool read_only, bool create) {
  sqlite3 *db = db_.get();
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // A double-quoted name is a column's, never a text: a statement naming a column the table
  // lacks fails instead of reading the name as its value.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  // Nothing is written before the file is known to be ours.
  bool empty = false;
  Failure f = checkOurs(create, empty);
  if (f.failed()) return f;
  warm_.ours = !empty;
  int rc;
  if (!read_only) {
    Stmt jm = prepare(db, "PRAGMA journal_mode", rc);
    std::string mode;
    if (rc == SQLITE_OK && sqlite3_step(jm.get()) == SQLITE_ROW) {
      const unsigned char *m = sqlite3_column_text(jm.get(), 0);
      mode = m ? reinterpret_cast<const char *>(m) : "";
    }
    jm.reset();
    if (mode != "wal") {
      // Needs the file to itself; when another process holds it, that process has set WAL already.
      Stmt set = prepare(db, "PRAGMA journal_mode=WAL", rc);
      if (rc == SQLITE_OK) {
        Use u(set.get());
        sqlite3_step(set.get());
      }
    }
  }
  if ((rc = run(db, "PRAGMA cache_size=-" + std::to_string(kPageCacheKib))) != SQLITE_OK)
    return fromSqlite(db, rc, "Cannot set up data file " + file_);
  if ((rc = run(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fromSqlite(db, rc, "Cannot set up data file " + file_);
  begin_ = prepare(db, "BEGIN IMMEDIATE", rc);
  if (rc == SQLITE_OK) commit_ = prepare(db, "COMMIT", rc);
  if (rc == SQLITE_OK) rollback_ = prepare(db, "ROLLBACK", rc);
  if (rc != SQLITE_OK) return fromSqlite(db, rc, "Cannot set up data file " + file_);
  return ok();
}

Failure File::begin(const What &what) {
  // The writers' turn first, so that writers of this data file come in turn; where the lock file
  // cannot be used, SQLite's own busy wait is all there is.
  int err = writer_.acquire(std::chrono::milliseconds(kBusyTimeoutMs));
  if (err == EBUSY) return fail(ZOV_EBUSY, what + ": the data file stayed locked by another process; try again.");
  int rc = stepDone(begin_.get());
  if (rc == SQLITE_OK) return ok();
  writer_.release();
  return fromSqlite(db_.get(), rc, what);
}

Failure File::commit(const What &what) {
  int rc = stepDone(commit_.get());
  Failure f = rc == SQLITE_OK ? ok() : fromSqlite(db_.get(), rc, what);
  if (transactionOpen()) stepDone(rollback_.get());
  writer_.release();
  return f;
}

Failure File::rollback(const What &what) {
  Failure f;
  if (transactionOpen()) {
    int rc = stepDone(rollback_.get());
    if (rc != SQLITE_OK) f = fromSqlite(db_.get(), rc, what);
  }
  writer_.release();
  return f;
}

Failure File::storedLayout(const std::string &table, bool &found, std::string &layout) {
  sqlite3 *db = db_.get();
  found = false;
  int rc = SQLITE_OK;
  // Once the layout query is prepared the layout table is there; should it go, the query fails
  // to prepare itself again and the question is asked afresh.
  for (int attempt = 0; attempt < 2; ++attempt) {
    rc = SQLITE_OK;
    if (!warm_.layout) {
      if (!warm_.has_layout)
        warm_.has_layout = prepare(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = '_zov_layout'", rc);
      if (rc != SQLITE_OK) return fromSqlite(db, rc, "Cannot read data file " + file_);
      {
        Use u(warm_.has_layout.get());
        rc = sqlite3_step(warm_.has_layout.get());
        if (rc != SQLITE_ROW) return fromSqlite(db, rc, "Cannot read data file " + file_);
        if (sqlite3_column_int64(warm_.has_layout.get(), 0) == 0) return ok();
      }
      warm_.layout = prepare(db, std::string("SELECT layout FROM ") + quoteIdent(kLayoutTable) + " WHERE name = ?1 COLLATE NOCASE", rc);
      if (rc != SQLITE_OK) {
        warm_.layout.reset();
        return fromSqlite(db, rc, "Cannot read data file " + file_);
      }
    }
    {
      sqlite3_stmt *s = warm_.layout.get();
      Use u(s);
      sqlite3_bind_text(s, 1, table.data(), static_cast<int>(table.size()), SQLITE_STATIC);
      rc = sqlite3_step(s);
      if (rc == SQLITE_ROW) {
        const unsigned char *l = sqlite3_column_text(s, 0);
        layout = l ? reinterpret_cast<const char *>(l) : "";
        found = true;
        return ok();
      }
      if (rc == SQLITE_DONE) return ok();
      if (attempt > 0) return fromSqlite(db, rc, "Cannot read data file " + file_);
    }
    warm_.layout.reset();  // the layout table went since it was prepared
  }
  return ok();
}

Failure File::openTable(const zov_table *t, const std::string &table, const std::vector<KeyPlan> &keys,
                        std::unique_ptr<Table> &out) {
  auto st = std::make_unique<SqlTable>(*this, t, table, keys);
  Failure f = st->open();
  if (f.failed()) return f;
  out = std::move(st);
  return ok();
}

Failure File::createTable(const zov_table *t, const std::string &table, const std::vector<KeyPlan> &keys) {
  sqlite3 *db = db_.get();
  TableSql sql = buildSql(t, table, keys);
  const auto build = [&] { return "Cannot create table " + table + " in data file " + file_; };
  const What what(build);

  Failure f = begin(what);
  if (f.failed()) return f;
  int rc;
  auto abandon = [&](Failure failure) {
    rollback(what);
    return failure;
  };
  // Checked again under the write lock: another process may have made the file meanwhile.
  bool empty;
  f = checkOurs(true, empty);
  if (f.failed()) return abandon(f);
  if (empty && (rc = run(db, "PRAGMA application_id = " + std::to_string(kApplicationId))) != SQLITE_OK)
    return abandon(fromSqlite(db, rc, what));
  if ((rc = run(db, std::string("CREATE TABLE IF NOT EXISTS ") + quoteIdent(kLayoutTable) +
                        " (name TEXT PRIMARY KEY COLLATE NOCASE, layout TEXT NOT NULL)")) != SQLITE_OK)
    return abandon(fromSqlite(db, rc, what));
  bool found;
  std::string layout;
  f = storedLayout(table, found, layout);
  if (f.failed()) return abandon(f);
  if (found) {
    // A table of an older data file gets its readable view; nothing else of it changes.
    Failure exists = fail(ZOV_EEXIST, "Table " + table + " already exists in data file " + file_ + "; it was left as it is.");
    int64_t views = 0;
    Stmt q = prepare(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'view' AND name = ?1", rc);
    if (rc != SQLITE_OK) return abandon(fromSqlite(db, rc, what));
    {
      Use u(q.get());
      const std::string view = viewName(table);
      sqlite3_bind_text(q.get(), 1, view.data(), static_cast<int>(view.size()), SQLITE_TRANSIENT);
      if ((rc = sqlite3_step(q.get())) != SQLITE_ROW) return abandon(fromSqlite(db, rc, what));
      views = sqlite3_column_int64(q.get(), 0);
    }
    if (views != 0 || layout != layoutSignature(t)) return abandon(exists);
    if ((rc = run(db, viewSql(t, table))) != SQLITE_OK) return abandon(fromSqlite(db, rc, what));
    f = commit(what);
    return f.failed() ? f : exists;
  }
  {
    Stmt q = prepare(db, "SELECT count(*) FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE", rc);
    if (rc != SQLITE_OK) return abandon(fromSqlite(db, rc, what));
    Use u(q.get());
    sqlite3_bind_text(q.get(), 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    if ((rc = sqlite3_step(q.get())) != SQLITE_ROW) return abandon(fromSqlite(db, rc, what));
    if (sqlite3_column_int64(q.get(), 0) != 0)
      return abandon(fail(ZOV_EEXIST, "Data file " + file_ + " already holds another object named " + table + "; it was left as it is."));
  }
  if ((rc = run(db, sql.create)) != SQLITE_OK) return abandon(fromSqlite(db, rc, what));
  for (const std::string &ix : sql.indexes)
    if ((rc = run(db, ix)) != SQLITE_OK) return abandon(fromSqlite(db, rc, what));
  if ((rc = run(db, viewSql(t, table))) != SQLITE_OK) return abandon(fromSqlite(db, rc, what));
  {
    Stmt ins = prepare(db, std::string("INSERT INTO ") + quoteIdent(kLayoutTable) + " (name, layout) VALUES (?1, ?2)", rc);
    if (rc != SQLITE_OK) return abandon(fromSqlite(db, rc, what));
    std::string sig = layoutSignature(t);
    sqlite3_bind_text(ins.get(), 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(ins.get(), 2, sig.data(), static_cast<int>(sig.size()), SQLITE_TRANSIENT);
    if ((rc = stepDone(ins.get())) != SQLITE_OK) return abandon(fromSqlite(db, rc, what));
  }
  f = commit(what);
  if (!f.failed()) warm_.ours = true;
  return f;
}

// ---- what is kept between uses ----

bool File::quiesce() {
  sqlite3 *db = db_.get();
  if (!warm_.ours) return false;
  for (sqlite3_stmt *s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
    if (sqlite3_stmt_busy(s)) sqlite3_reset(s);
  if (transactionOpen()) rollback([&] { return "Cannot roll back the transaction on data file " + file_; });
  if (transactionOpen()) return false;
  const int64_t changes = sqlite3_total_changes64(db);
  if (changes != warm_.changes) {
    // What the last connection's close would do: the data file gets every commit, and the WAL is
    // emptied unless someone reads it (nobody is waited for).
    sqlite3_busy_timeout(db, 0);
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    warm_.changes = changes;
  }
  return true;
}

// At most this many tables' statements are kept per connection (the least recently used go).
constexpr size_t kMaxPreparedTables = 16;

std::unique_ptr<Prepared> File::takePrepared(const std::string &key) {
  auto &kept = warm_.prepared;
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->first == key) {
      std::unique_ptr<Prepared> p = std::move(it->second);
      kept.erase(it);
      return p;
    }
  return nullptr;
}

void File::keepPrepared(const std::string &key, std::unique_ptr<Prepared> p) {
  auto &kept = warm_.prepared;
  for (const auto &k : kept)
    if (k.first == key) return;  // another open table of it kept its own already
  if (kept.size() >= kMaxPreparedTables) kept.erase(kept.begin());
  kept.emplace_back(key, std::move(p));
}

Failure File::schemaVersion(int64_t &version) {
  int rc = SQLITE_OK;
  if (!warm_.schema) warm_.schema = prepare(db_.get(), "PRAGMA schema_version", rc);
  if (rc != SQLITE_OK) return fromSqlite(db_.get(), rc, "Cannot read data file " + file_);
  Use u(warm_.schema.get());
  rc = sqlite3_step(warm_.schema.get());
  if (rc != SQLITE_ROW) return fromSqlite(db_.get(), rc, "Cannot read data file " + file_);
  version = sqlite3_column_int64(warm_.schema.get(), 0);
  return ok();
}

}  // namespace zovrt::table::sqlite
