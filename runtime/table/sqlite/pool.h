// The SQLite engine's idle connections: a data file's connection, with its prepared statements,
// stays open for a while after the driver lets go of it (its last table closed), so that the next
// open of that file in this process costs no open, no schema load and no prepare.
#ifndef ZOV_RUNTIME_TABLE_SQLITE_POOL_H
#define ZOV_RUNTIME_TABLE_SQLITE_POOL_H

#include <memory>
#include <string>

#include "runtime/table/sqlite/sqlite_engine.h"

namespace zovrt::table::sqlite {

// An idle connection holds no transaction and no statement in the middle of its steps, so it pins
// no snapshot and blocks no reader, writer or checkpoint of any process. It is used again only by
// the process that opened it and only while the file's name still leads to the very file it has
// open (its identity, type, permissions and owner: fs.h); one that wrote is checkpointed when it
// is given back, so the data file holds every commit and its WAL is emptied where no one reads it;
// when the file's size or times changed meanwhile (a copy over it), its pages are read again.
// Bounds: at most kMaxIdle idle connections per process, each for at most kIdleSeconds; they are
// closed before the process forks and when the library is unloaded or the process exits.

#if defined(_WIN32)
// On Windows no one may delete, rename or replace a file that a process holds open (SQLite opens
// it without FILE_SHARE_DELETE), so a data file is closed with the last table closed on it.
inline constexpr size_t kMaxIdle = 0;
#else
inline constexpr size_t kMaxIdle = 8;
#endif
inline constexpr int kIdleSeconds = 60;

// Records what identifies the file `f` has open: `before` is the file's state taken before the
// connection was opened (nullptr when there was none). A connection whose file changed while it
// was opened is never kept.
void identify(File &f, const FileState *before, bool read_only);

// The idle connection to the file `st` describes, opened in this access mode by this process, if
// there is one (nullptr otherwise). `st` nullptr: the file does not exist. Idle connections to an
// earlier file of the same name are closed first.
std::unique_ptr<File> takeIdle(const std::string &file, const FileState *st, bool read_only);

// Closes this process's idle connections to the file that `file` names now (as a close does: the
// WAL checkpointed into the data file, the -wal and -shm files removed when no one else has them),
// so that the file can be renamed or removed.
void closeIdle(const std::string &file);

// The driver's hold on a connection: every call goes to it, and when the driver lets go the
// connection is kept idle (or closed when it cannot be).
class Lease final : public DataFile {
 public:
  explicit Lease(std::unique_ptr<File> f) : f_(std::move(f)) {}
  ~Lease() override;
  Lease(const Lease &) = delete;
  Lease &operator=(const Lease &) = delete;

  Failure storedLayout(const std::string &table, bool &found, std::string &layout) override {
    return f_->storedLayout(table, found, layout);
  }
  Failure openTable(const zov_table *t, const std::string &table, const std::vector<KeyPlan> &keys,
                    std::unique_ptr<Table> &out) override {
    return f_->openTable(t, table, keys, out);
  }
  Failure createTable(const zov_table *t, const std::string &table, const std::vector<KeyPlan> &keys) override {
    return f_->createTable(t, table, keys);
  }
  Failure begin(const What &what) override { return f_->begin(what); }
  Failure commit(const What &what) override { return f_->commit(what); }
  Failure rollback(const What &what) override { return f_->rollback(what); }
  bool transactionOpen() override { return f_->transactionOpen(); }

 private:
  std::unique_ptr<File> f_;
};

}  // namespace zovrt::table::sqlite

#endif
