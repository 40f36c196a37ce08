// The PostgreSQL engine's data files: naming one, opening one (ours, empty or refused), creating
// a table in it with its layout signature, and its transactions under the data file's lock.
#include <cstring>

#include "runtime/table/layout.h"
#include "runtime/table/postgres/pg_engine.h"

namespace zovrt::table::postgres {
namespace {

// The marker row of _zov_layout that makes a schema a data file of ours.
constexpr const char *kMarker = "ZOV1 data file";

// Holds no state and hands the work to PgFile, reserveScratch and dropSchema. A name that was
// already refused carries its failure in place.refused, and the methods that would reach the
// server return that first.
class PgEngine final : public Engine {
 public:
  const char *name() const override { return "postgres"; }

  // Answers from the place alone, without asking the server whether the schema exists.
  Failure locate(const Place &place, bool) const override { return place.refused; }

  // Part of the key under which open connections are shared. The connection text is compared as
  // written, so two spellings of one server count as two data files with a connection each.
  std::string identity(const Place &place) const override { return place.server.conninfo + "\n" + place.server.schema; }

  Failure open(const Place &place, bool read_only, bool create, std::unique_ptr<DataFile> &out) const override {
    if (place.refused.failed()) return place.refused;
    auto f = std::make_unique<PgFile>(place.server, read_only);
    Failure r = f->setUp(create);
    if (r.failed()) return r;
    // Handed over only after setUp succeeded; on failure the half-made PgFile is destroyed here
    // and `out` stays untouched.
    out = std::move(f);
    return ok();
  }

  Failure scratch(const Place &place, std::unique_ptr<Scratch> &out) const override {
    if (place.refused.failed()) return place.refused;
    return reserveScratch(place.file, place.server, out);
  }

  Failure drop(const Place &place) const override {
    if (place.refused.failed()) return place.refused;
    return dropSchema(place.file, place.server);
  }
};

}  // namespace

// Processes exclude each other only if they compute the same number, so the constants and the
// joined text must not change while programs with the old ones use the same server. Two schemas
// that happen to hash alike merely wait for each other. The arithmetic is unsigned, so overflow
// wraps, and the result is signed because PostgreSQL's advisory locks take a bigint.
int64_t lockKey(const std::string &purpose, const std::string &schema) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : purpose + "\n" + schema) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return static_cast<int64_t>(h);
}

// Sets `kind` only on success, so callers must look at the failure first.
Failure inspectSchema(Session &session, const std::string &schema, SchemaKind &kind, const What &what) {
  Result r;
  // The inner scalar subquery yields NULL when no such schema exists, so the query returns one row
  // in either case and row 0 can be read without counting rows.
  Failure f = session.query(
      "SELECT n.oid IS NOT NULL, "
      "(SELECT count(*) FROM pg_class c WHERE c.relnamespace = n.oid), "
      "(SELECT count(*) FROM pg_class c WHERE c.relnamespace = n.oid AND c.relname = '_zov_layout' AND c.relkind = 'r') "
      "FROM (SELECT (SELECT oid FROM pg_namespace WHERE nspname = $1) AS oid) n",
      {schema}, r, what);
  if (f.failed()) return f;
  if (std::strcmp(PQgetvalue(r.get(), 0, 0), "t") != 0) {
    kind = SchemaKind::kMissing;
    return ok();
  }
  // Without a _zov_layout table the schema is empty or foreign. pg_class lists views, sequences
  // and indexes too, so a schema holding just a sequence is already foreign.
  if (std::strcmp(PQgetvalue(r.get(), 0, 2), "1") != 0) {
    kind = std::strcmp(PQgetvalue(r.get(), 0, 1), "0") == 0 ? SchemaKind::kEmpty : SchemaKind::kForeign;
    return ok();
  }
  f = session.query("SELECT layout FROM " + quoteIdent(schema) + "._zov_layout WHERE name = ''", {}, r, what);
  if (f.failed()) return f;
  // A table of the right name is not enough: the marker row must be there with exactly this text,
  // or the schema counts as foreign.
  kind = PQntuples(r.get()) == 1 && std::strcmp(PQgetvalue(r.get(), 0, 0), kMarker) == 0 ? SchemaKind::kOurs
                                                                                          : SchemaKind::kForeign;
  return ok();
}

const Engine &engine() {
  // Places keep a pointer to this object, so it has to outlive them; a local static is built once,
  // on first use, even with several threads.
  static const PgEngine e;
  return e;
}

Place serverPlace(const std::string &file, ServerName name) {
  Place place;
  place.engine = &engine();
  place.file = file;
  place.server = std::move(name);
  return place;
}

// Quoted for splicing into SQL text. Query parameters and lockKey take the raw
// session_.name().schema instead, since the quotes would become part of the name there.
std::string PgFile::schema() const { return quoteIdent(session_.name().schema); }

// Creates nothing, even with `create` set: a missing or empty schema is then merely accepted, and
// createTable fills it later under the lock.
Failure PgFile::setUp(bool create) {
  lock_key_ = lockKey(kDataFileLock, session_.name().schema);
  Failure f = session_.connect();
  if (f.failed()) return f;
  SchemaKind kind;
  f = inspectSchema(session_, session_.name().schema, kind, [&] { return "Cannot read data file " + shown(); });
  if (f.failed()) return f;
  if (kind == SchemaKind::kMissing && !create) return fail(ZOV_ENOFILE, "The data file " + shown() + " does not exist.");
  if (kind == SchemaKind::kForeign || (kind == SchemaKind::kEmpty && !create))
    return fail(ZOV_ENOTDATA, "The schema " + shown() +
                                  " belongs to another program, it is not a data file of this system; it was left untouched.");
  return ok();
}

Failure PgFile::begin(const What &what) {
  Result r;
  // The lock belongs to the transaction, so the server releases it at COMMIT or ROLLBACK and no
  // unlock call exists. The call waits while another session holds the lock.
  std::string sql = "BEGIN; SELECT pg_advisory_xact_lock(" + std::to_string(lock_key_) + ")";
  for (int attempt = 0;; ++attempt) {
    Failure f = session_.exec(sql, r, what);
    if (!f.failed()) break;
    // Nothing was done yet: a connection lost since the last call is made again once (not one
    // closed because the server did not answer: it would only be waited for again).
    if (attempt == 0 && f.code == ZOV_ESTORAGE && session_.foundLost()) continue;
    return f;
  }
  session_.setTransaction(true);
  return ok();
}

// A cleared flag at this point means that the transaction has already ended, so reporting success
// would hide lost changes.
Failure PgFile::commit(const What &what) {
  Result r;
  if (!session_.inTransaction()) {
    return fail(ZOV_ETRANS, what + ": the transaction was rolled back by an earlier error; nothing of it was stored.");
  }
  Failure f = session_.exec("COMMIT", r, what);
  // Cleared before the result is examined: the transaction is over for this object either way, and
  // a later rollback returns at once.
  session_.setTransaction(false);
  if (f.failed()) {
    // The server may have committed before its answer was lost. The outcome is reported as unknown
    // because repeating the work could store it twice.
    if (PQstatus(session_.conn()) == CONNECTION_BAD) {
      const std::string why =
          session_.foundLost() ? "the connection to server " + session_.name().server + " was lost" : session_.lostReason();
      return fail(ZOV_ESTORAGE, what + ": " + why + " while committing; whether the transaction was stored is not known.");
    }
    return f;
  }
  // PostgreSQL answers COMMIT in a failed transaction without an error; only the command tag
  // "ROLLBACK" tells that nothing was stored.
  if (std::strcmp(PQcmdStatus(r.get()), "ROLLBACK") == 0)
    return fail(ZOV_ETRANS, what + ": the transaction had failed and was rolled back; nothing of it was stored.");
  return ok();
}

// Does nothing when no transaction is open, so error paths may call it freely. The flag goes
// first, so a ROLLBACK that fails is not sent again.
Failure PgFile::rollback(const What &what) {
  if (!session_.inTransaction()) return ok();
  session_.setTransaction(false);
  if (PQstatus(session_.conn()) == CONNECTION_BAD) return ok();  // the server has rolled it back
  Result r;
  return session_.exec("ROLLBACK", r, what);
}

Failure PgFile::storedLayout(const std::string &table, bool &found, std::string &layout) {
  found = false;
  SchemaKind kind;
  const auto build = [&] { return "Cannot read data file " + shown(); };
  const What what(build);
  Failure f = inspectSchema(session_, session_.name().schema, kind, what);
  if (f.failed()) return f;
  // A missing, empty or foreign schema is no failure here: `found` stays false and `layout` is
  // left alone.
  if (kind != SchemaKind::kOurs) return ok();
  Result r;
  // The name passes through storedTableName just as in createTable; otherwise the row written
  // there would not be found.
  f = session_.query("SELECT layout FROM " + schema() + "._zov_layout WHERE name = $1", {storedTableName(table)}, r, what);
  if (f.failed()) return f;
  if (PQntuples(r.get()) == 1) {
    found = true;
    layout = PQgetvalue(r.get(), 0, 0);
  }
  return ok();
}

Failure PgFile::openTable(const zov_table *t, const std::string &table, const std::vector<KeyPlan> &keys,
                          std::unique_ptr<Table> &out) {
  auto pt = std::make_unique<PgTable>(*this, t, table, keys);
  Failure f = pt->check();
  if (f.failed()) return f;
  out = std::move(pt);
  return ok();
}

// Schema, layout table, marker, table and signature are made in one transaction. PostgreSQL rolls
// back CREATE statements too, so a failure at any step leaves no half-made data file behind.
Failure PgFile::createTable(const zov_table *t, const std::string &table, const std::vector<KeyPlan> &keys) {
  const auto build = [&] { return "Cannot create table " + table + " in data file " + shown(); };
  const What what(build);
  const std::string stored = storedTableName(table);
  // Tested before begin, while there is no lock to give back. PostgreSQL shortens overlong
  // identifiers instead of refusing them, and the table's real name would then differ from the one
  // recorded.
  if (stored.size() > kMaxDataFileName)
    return fail(ZOV_EBADNAME, what + ": a table name on a server has at most " + std::to_string(kMaxDataFileName) + " characters.");
  Failure f = begin(what);
  if (f.failed()) return f;
  // Once begin has succeeded, failures leave through here so that the lock is released. The result
  // of the rollback is dropped in favour of the failure that caused it.
  auto abandon = [&](Failure failure) {
    rollback(what);
    return failure;
  };
  // Checked under the data file's lock: another process may have made it meanwhile.
  SchemaKind kind;
  f = inspectSchema(session_, session_.name().schema, kind, what);
  if (f.failed()) return abandon(f);
  if (kind == SchemaKind::kForeign)
    return abandon(fail(ZOV_ENOTDATA, "The schema " + shown() +
                                          " belongs to another program, it is not a data file of this system; it was left untouched."));
  Result r;
  if (kind == SchemaKind::kMissing && (f = session_.exec("CREATE SCHEMA " + schema(), r, what)).failed()) return abandon(f);
  // A schema just created above comes through here as well: a missing one takes three statements,
  // an empty one two, and one of ours none.
  if (kind != SchemaKind::kOurs) {
    if ((f = session_.exec("CREATE TABLE " + schema() + "._zov_layout (name text PRIMARY KEY, layout text NOT NULL)", r, what)).failed())
      return abandon(f);
    if ((f = session_.query("INSERT INTO " + schema() + "._zov_layout (name, layout) VALUES ('', $1)", {kMarker}, r, what)).failed())
      return abandon(f);
  }
  if ((f = session_.query("SELECT count(*) FROM " + schema() + "._zov_layout WHERE name = $1", {stored}, r, what)).failed())
    return abandon(f);
  if (std::strcmp(PQgetvalue(r.get(), 0, 0), "0") != 0)
    return abandon(fail(ZOV_EEXIST, "Table " + table + " already exists in data file " + shown() + "; it was left as it is."));
  // The layout table knows only tables made here. Tables, views, indexes and sequences of a schema
  // share one set of names, so the catalog is asked as well.
  if ((f = session_.query("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                          "WHERE n.nspname = $1 AND c.relname = $2",
                          {session_.name().schema, stored}, r, what))
          .failed())
    return abandon(f);
  if (std::strcmp(PQgetvalue(r.get(), 0, 0), "0") != 0)
    return abandon(fail(ZOV_EEXIST, "Data file " + shown() + " already holds another object named " + table + "; it was left as it is."));
  PgSql sql = buildPgSql(t, schema() + "." + quoteIdent(stored), stored, keys);
  for (const std::string &s : sql.create)
    if ((f = session_.exec(s, r, what)).failed()) return abandon(f);
  // Recorded in the same transaction as the table itself, so other sessions see both or neither.
  if ((f = session_.query("INSERT INTO " + schema() + "._zov_layout (name, layout) VALUES ($1, $2)", {stored, layoutSignature(t)}, r,
                          what))
          .failed())
    return abandon(f);
  return commit(what);
}

}  // namespace zovrt::table::postgres
