// The keyed-record table driver: FILE_CREATE ... FILE_ROLLBACK of driver.h, the same on every
// engine. Opening and creating a table, the write frame (every write inside a transaction of its
// own or the caller's FILE_BEGIN), transactions and the error reporting live here; the cursor is
// in cursor.cpp, the stores behind engine.h.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/common/error.h"
#include "runtime/common/guard.h"
#include "runtime/table/driver.h"
#include "runtime/table/engine.h"
#include "runtime/table/secrets.h"
#include "runtime/table/state.h"
#include "zov/driver.h"

namespace zovrt::table {
namespace {

TableState *stateOf(zov_table *t) { return t ? static_cast<TableState *>(t->state) : nullptr; }

Failure notOpen(const zov_table *t) {
  return fail(ZOV_ENOTOPEN, std::string("Table ") + (t && t->label ? t->label : "(none)") +
                                " is not open; open it with FILE_SHARE first.");
}

int keyIndex(const zov_table *t, const zov_key *k) {
  for (uint8_t i = 0; i < t->key_count; ++i)
    if (t->keys[i] == k) return i;
  return -1;
}

// ---- writes: each inside a transaction (its own, or the caller's FILE_BEGIN) ----

// Whether the record just written back is the one the table's position is on, with the same
// image of the order's key: the read-ahead after it is then still what a new read would find.
bool stillInPlace(const TableState &s) {
  if (s.pos != Pos::kRecord || s.pos_recno != s.current) return false;
  return s.order < 0 || s.out.images[s.order] == s.pos_image;
}

template <typename Step>
Failure write(TableState &s, const What &what, Step step) {
  OpenFile &c = *s.conn;
  if (c.read_only) return fail(ZOV_EACCESS, what + ": the table was opened read-only.");
  bool own = !c.in_transaction;
  if (own) {
    Failure f = c.store->begin(what);
    if (f.failed()) return f;
  }
  Failure f = step();
  c.generation++;
  if (f.failed()) {
    if (own) c.store->rollback(what);
    return f;
  }
  if (own) return c.store->commit(what);
  return ok();
}

// ---- open and create ----

struct Target {
  TableName name;
  Place place;
};

Failure resolve(zov_table *t, bool create, Target &out) {
  if (!t) return fail(ZOV_EINVAL, "No table declaration was given.");
  std::string error;
  if (!checkDeclaration(t, error)) return fail(ZOV_EINVAL, error);
  if (!parseTableName(t, out.name, error)) return fail(ZOV_EBADNAME, error);
  out.place = engineFor(out.name.file);
  return out.place.engine->locate(out.place, create);
}

Failure openTable(zov_table *t, int mode) {
  if (t && t->state) return fail(ZOV_EALREADY, std::string("Table ") + (t->label ? t->label : "") + " is already open.");
  Target target;
  Failure f = resolve(t, false, target);
  if (f.failed()) return f;
  const int access = mode & 0x0F, share = mode & 0xF0;
  if ((access != 0 && access != 2) || share != 0x40) {
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "The access mode %02Xh is not supported: open shared with 42h (read and write) or 40h (read only).",
                  static_cast<unsigned>(mode & 0xFF));
    return fail(ZOV_EINVAL, buf);
  }
  const std::string &file = target.name.file;
  auto s = std::make_unique<TableState>();
  s->t = t;
  s->name = target.name;
  f = acquire(target.place, access == 0, false, s->conn);
  if (f.failed()) return f;
  bool found;
  std::string layout;
  f = s->conn->store->storedLayout(s->name.table, found, layout);
  if (f.failed()) return f;
  if (!found) return fail(ZOV_ENOTABLE, "The data file " + file + " holds no table " + s->name.table + "; create it with FILE_CREATE.");
  if (layout != layoutSignature(t))
    return fail(ZOV_ELAYOUT, "Table " + s->name.table + " in data file " + file + " was created from another layout than the declaration of " +
                                 t->label + "; its records cannot be read with it.");
  s->keys = planKeys(t);
  s->memo_owned.assign(t->memo_count, nullptr);
  s->batch.record_size = t->record_size;
  f = s->conn->store->openTable(t, s->name.table, s->keys, s->table);
  if (f.failed()) return f;
  t->state = s.release();
  return ok();
}

Failure createTable(zov_table *t) {
  if (t && t->state) return fail(ZOV_EALREADY, std::string("Table ") + (t->label ? t->label : "") + " is open; close it before creating it.");
  Target target;
  Failure f = resolve(t, true, target);
  if (f.failed()) return f;
  const std::string &file = target.name.file;
  std::shared_ptr<OpenFile> conn;
  f = acquire(target.place, false, true, conn);
  if (f.failed()) return f;
  if (conn->in_transaction)
    return fail(ZOV_ETRANS, "A transaction is active on data file " + file + "; commit it before creating a table in it.");
  f = conn->store->createTable(t, target.name.table, planKeys(t));
  if (f.failed()) return f;
  conn->generation++;
  return ok();
}

// FILE_COMMIT (commit) or FILE_ROLLBACK: ends the transaction of the table's data file. A commit
// that fails is rolled back, so no transaction is ever left half-open.
Failure endTransaction(TableState &s, bool commit) {
  OpenFile &c = *s.conn;
  if (!c.in_transaction)
    return fail(ZOV_ETRANS, "No transaction is active on data file " + s.name.file + "; FILE_BEGIN starts one.");
  c.in_transaction = false;
  c.generation++;
  if (!c.store->transactionOpen()) {  // the store already rolled it back after a storage error
    c.store->rollback([&] { return "Cannot end the transaction on data file " + s.name.file; });  // ends what is left of it
    if (!commit) return ok();
    return fail(ZOV_ETRANS, "The transaction on data file " + s.name.file +
                                " was rolled back by an earlier storage error; nothing of it was stored.");
  }
  const auto what = [&] {
    return std::string(commit ? "Cannot commit" : "Cannot roll back") + " the transaction on data file " + s.name.file;
  };
  return commit ? c.store->commit(what) : c.store->rollback(what);
}

// ---- the entry points' common frame: never an exception across the C ABI ----

// Every sentence of the driver is masked once, here: it may show a server's name or a message of
// libpq, and no secret ever reaches ERROR_TEXT.
void report(const Failure &f) { setError(f.code, f.code == ZOV_OK ? nullptr : maskSecrets(f.text).c_str()); }

template <typename Body>
void guarded(Body body) {
  zovrt::guarded("The table driver", [&] { report(body()); });
}

template <typename Body>
void withOpen(zov_table *t, Body body) {
  guarded([&]() -> Failure {
    TableState *s = stateOf(t);
    if (!s) return notOpen(t);
    return body(*s);
  });
}

const int kDriverIdentity = 0;

}  // namespace
}  // namespace zovrt::table

namespace zovrt {
const void *tableDriver() { return &table::kDriverIdentity; }
}  // namespace zovrt

using namespace zovrt::table;

extern "C" {

void FILE_CREATE(zov_table *t) {
  guarded([&] { return createTable(t); });
}

void FILE_SHARE(zov_table *t, int mode) {
  guarded([&] { return openTable(t, mode); });
}

void FILE_CLOSE(zov_table *t) {
  withOpen(t, [&](TableState &s) {
    // The last table of a data file takes an unfinished transaction with it: say so.
    Failure f;
    if (s.conn->in_transaction && s.conn.use_count() == 1)
      f = fail(ZOV_ETRANS, "The table was closed with a transaction still active on data file " + s.name.file +
                               "; the transaction was rolled back and nothing of it was stored.");
    delete &s;
    t->state = nullptr;
    return f;
  });
}

void FILE_SETf(zov_table *t) {
  withOpen(t, [&](TableState &s) {
    s.dropBatch();
    s.order = -1;
    s.pos = Pos::kEnds;
    return ok();
  });
}

void FILE_SETkk(zov_key *order, zov_key *start) {
  if (!order || !order->table) {
    zovrt::setError(ZOV_EINVAL, "FILE_SETkk needs a key of an open table as its order.");
    return;
  }
  zov_table *t = order->table;
  withOpen(t, [&](TableState &s) {
    int k = keyIndex(t, order);
    if (k < 0) return fail(ZOV_EINVAL, "The key given to FILE_SETkk is not a key of its table's declaration.");
    if (start && start->table != t)
      return fail(ZOV_EINVAL, "The start key given to FILE_SETkk belongs to another table than the order.");
    s.dropBatch();
    s.order = k;
    if (start) {
      // The start value is the order's key value in the record buffer.
      s.pos = Pos::kValue;
      buildKeyImage(s.keys[k], t->record, s.pos_image);
    } else {
      s.pos = Pos::kEnds;
    }
    return ok();
  });
}

void FILE_NEXT(zov_table *t) {
  withOpen(t, [&](TableState &s) { return readNext(s, +1); });
}

void FILE_PREVIOUS(zov_table *t) {
  withOpen(t, [&](TableState &s) { return readNext(s, -1); });
}

void FILE_GETfk(zov_table *t, zov_key *key) {
  withOpen(t, [&](TableState &s) {
    int k = key ? keyIndex(t, key) : -1;
    if (k < 0) return fail(ZOV_EINVAL, "The key given to FILE_GETfk is not a key of its table's declaration.");
    s.has_current = false;
    thread_local std::string img;
    buildKeyImage(s.keys[k], t->record, img);
    thread_local std::vector<std::string> memos;
    bool found = false;
    int64_t recno = 0;
    Failure f = s.table->fetch(k, img, t->record, memos, recno, found);
    if (f.failed()) return f;
    if (!found) return fail(ZOV_ENOTFOUND, "No record of " + s.where() + " has this value of " + t->keys[k]->name + ".");
    deliverMemos(s, memos);
    noteStored(s);
    s.has_current = true;
    s.current = recno;
    return ok();
  });
}

void FILE_PUTf(zov_table *t) {
  withOpen(t, [&](TableState &s) {
    if (!s.has_current)
      return fail(ZOV_ENOCURRENT, "No record of " + s.where() + " has been read or fetched to write back.");
    bool gone = false;
    const auto what = [&] { return "Cannot write back the record of " + s.where(); };
    // A write-back that leaves the record where it was in the table's order changes nothing the
    // table's own read-ahead holds: the records after it. Other tables of the file read again.
    const bool read_ahead = s.batch_generation == s.conn->generation;
    Failure f = write(s, what, [&] {
      prepareOutgoing(s, true);
      return s.table->update(s.current, s.out, what, gone);
    });
    if (f.failed()) return f;
    if (read_ahead && !gone && stillInPlace(s)) s.batch_generation = s.conn->generation;
    if (gone) {
      s.has_current = false;
      return fail(ZOV_ENOTFOUND, "The record of " + s.where() + " to write back was deleted meanwhile; nothing was stored.");
    }
    noteStored(s);
    return ok();
  });
}

void FILE_ADD(zov_table *t) {
  withOpen(t, [&](TableState &s) {
    int64_t recno = 0;
    const auto what = [&] { return "Cannot add the record to " + s.where(); };
    Failure f = write(s, what, [&] {
      prepareOutgoing(s, false);
      return s.table->insert(s.out, what, recno);
    });
    if (f.failed()) return f;
    noteStored(s);
    s.has_current = true;
    s.current = recno;
    return ok();
  });
}

void FILE_DELETE(zov_table *t) {
  withOpen(t, [&](TableState &s) {
    if (!s.has_current) return fail(ZOV_ENOCURRENT, "No record of " + s.where() + " has been read or fetched to delete.");
    bool gone = false;
    const auto what = [&] { return "Cannot delete the record of " + s.where(); };
    const bool read_ahead = s.batch_generation == s.conn->generation;  // as for FILE_PUTf
    Failure f = write(s, what, [&] { return s.table->remove(s.current, what, gone); });
    if (f.failed()) return f;
    if (read_ahead && s.pos == Pos::kRecord && s.pos_recno == s.current) s.batch_generation = s.conn->generation;
    s.has_current = false;
    if (gone) return fail(ZOV_ENOTFOUND, "The record of " + s.where() + " to delete was deleted meanwhile.");
    return ok();
  });
}

int64_t FILE_RECORDS(zov_table *t) {
  int64_t n = -1;
  withOpen(t, [&](TableState &s) {
    int64_t count = 0;
    Failure f = s.table->count(count);
    if (f.failed()) return f;
    n = count;
    return ok();
  });
  return n;
}

void FILE_BEGIN(zov_table *t) {
  withOpen(t, [&](TableState &s) {
    OpenFile &c = *s.conn;
    if (c.read_only) return fail(ZOV_EACCESS, "Cannot begin a transaction on " + s.where() + ": it was opened read-only.");
    if (c.in_transaction)
      return fail(ZOV_ETRANS, "A transaction is already active on data file " + s.name.file + "; commit or roll it back first.");
    Failure f = c.store->begin([&] { return "Cannot begin a transaction on data file " + s.name.file; });
    if (f.failed()) return f;
    c.in_transaction = true;
    c.generation++;  // reads inside the transaction see the file as it is now
    return ok();
  });
}

void FILE_COMMIT(zov_table *t) {
  withOpen(t, [&](TableState &s) { return endTransaction(s, true); });
}

void FILE_ROLLBACK(zov_table *t) {
  withOpen(t, [&](TableState &s) { return endTransaction(s, false); });
}

}  // extern "C"
