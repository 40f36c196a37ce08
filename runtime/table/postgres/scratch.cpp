// Whole data files on a server: a data file built as schema "NAME~zov-copy" and renamed to its
// own name in one transaction when whole, and a data file removed table by table with its schema.
//
// A build holds a session-level advisory lock on its temporary schema (kBuildLock) on a connection
// of its own for its whole life; the server gives it up when that session ends, as it does when
// the process dies. A temporary schema whose lock is free is what a build that ended left behind,
// and the next build in the database removes it (when it is a data file of ours or empty: never
// anything else).
#include <cstring>

#include "runtime/table/postgres/pg_engine.h"
#include "runtime/table/scratch.h"
#include "runtime/table/state.h"

namespace zovrt::table::postgres {
namespace {

std::string key(const char *purpose, const std::string &schema) { return std::to_string(lockKey(purpose, schema)); }

// Begins a transaction holding the writers' lock of each schema.
Failure beginLocked(Session &s, const std::vector<std::string> &schemas, const std::string &what) {
  std::string sql = "BEGIN; SELECT";
  for (size_t i = 0; i < schemas.size(); ++i)
    sql += std::string(i ? "," : "") + " pg_advisory_xact_lock(" + key(kDataFileLock, schemas[i]) + ")";
  Result r;
  if (Failure f = s.exec(sql, r, what); f.failed()) return f;
  s.setTransaction(true);
  return ok();
}

Failure abandon(Session &s, Failure failure) {
  if (s.transactionOpen()) {
    Result r;
    s.exec("ROLLBACK", r, "");
  }
  s.setTransaction(false);
  return failure;
}

Failure commit(Session &s, const std::string &what) {
  Result r;
  Failure f = s.exec("COMMIT", r, what);
  s.setTransaction(false);
  if (f.failed()) return f;
  if (std::strcmp(PQcmdStatus(r.get()), "COMMIT") != 0)
    return fail(ZOV_ESTORAGE, what + ": the transaction failed and was rolled back; nothing was changed.");
  return ok();
}

// Removes schema `schema` in one transaction under its writers' lock: the tables its _zov_layout
// names, that table and the schema, each without CASCADE, so that an object of another program in
// it or depending on it makes the server refuse and nothing is removed. Only a data file of ours
// is removed, and with `leftover` also an empty schema (a build's before its first table). `found`
// says whether there was a schema of that name.
Failure removeSchema(Session &s, const std::string &schema, bool leftover, const std::string &what, bool &found) {
  found = false;
  if (Failure f = beginLocked(s, {schema}, what); f.failed()) return f;
  SchemaKind kind;
  if (Failure f = inspectSchema(s, schema, kind, what); f.failed()) return abandon(s, f);
  if (kind == SchemaKind::kMissing) return abandon(s, ok());
  found = true;
  if (kind == SchemaKind::kForeign || (kind == SchemaKind::kEmpty && !leftover))
    return abandon(s, fail(ZOV_ENOTDATA, what + ": the schema " + schema + " on server " + s.name().server +
                                             " is not a data file of this system (it belongs to another program or is empty); "
                                             "it was left untouched."));
  const std::string q = quoteIdent(schema);
  Result r;
  if (kind == SchemaKind::kOurs) {
    // Tables and views of another program in it: said plainly, rather than by the server's refusal.
    if (Failure f = s.query("SELECT string_agg(c.relname, ', ' ORDER BY c.relname) FROM pg_class c "
                            "WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = $1) "
                            "AND c.relkind IN ('r', 'p', 'v', 'm', 'f') AND c.relname <> '_zov_layout' "
                            "AND c.relname NOT IN (SELECT name FROM " + q + "._zov_layout)",
                            {schema}, r, what);
        f.failed())
      return abandon(s, f);
    if (!PQgetisnull(r.get(), 0, 0))
      return abandon(s, fail(ZOV_ENOTDATA, what + ": the schema also holds " + PQgetvalue(r.get(), 0, 0) +
                                               ", which are not tables of the data file; nothing was removed."));
    if (Failure f = s.query("SELECT name FROM " + q + "._zov_layout WHERE name <> ''", {}, r, what); f.failed())
      return abandon(s, f);
    std::vector<std::string> tables;
    for (int i = 0; i < PQntuples(r.get()); ++i) tables.push_back(PQgetvalue(r.get(), i, 0));
    for (const std::string &t : tables)
      if (Failure f = s.exec("DROP TABLE IF EXISTS " + q + "." + quoteIdent(t), r, what); f.failed()) return abandon(s, f);
    if (Failure f = s.exec("DROP TABLE " + q + "._zov_layout", r, what); f.failed()) return abandon(s, f);
  }
  if (Failure f = s.exec("DROP SCHEMA " + q, r, what); f.failed()) return abandon(s, f);
  return commit(s, what);
}

class PgScratch final : public Scratch {
 public:
  PgScratch(std::string file, ServerName name)
      : file_(std::move(file)), schema_(name.schema), temp_file_(scratchFile(file_)), temp_(scratchLeaf(name.schema)),
        session_(std::move(name), false) {}
  ~PgScratch() override {
    if (published_ || !ready_) return;
    bool found;
    removeSchema(session_, temp_, true, "Cannot remove the temporary data file " + temp_, found);
  }  // the session ends with the object, and the build's lock with it

  Failure reserve() {
    const std::string what = "Cannot build data file " + shown();
    if (Failure f = session_.connect(); f.failed()) return f;
    Result r;
    Failure f = session_.query("SELECT pg_advisory_lock($1::bigint)", {key(kBuildLock, temp_)}, r, what);
    if (f.code == ZOV_EBUSY)
      return fail(ZOV_EBUSY, "Another copy is building data file " + shown() + " (as " + temp_ + "); try again when it has ended.");
    if (f.failed()) return f;
    sweep();
    bool found;
    if (Failure g = removeSchema(session_, temp_, true, what, found); g.failed()) {
      if (g.code == ZOV_ENOTDATA)
        return fail(ZOV_ENOTDATA, what + ": its temporary name " + temp_ + " is taken by a schema of another program; it was left untouched.");
      return g;
    }
    ready_ = true;
    return ok();
  }

  const std::string &name() const override { return temp_file_; }

  Failure publish() override {
    const std::string what = "Cannot give the copy its name " + shown();
    ServerName temp = session_.name();
    temp.schema = temp_;
    if (openHere(serverPlace(temp_file_, std::move(temp)))) return fail(ZOV_ETRANS, what + ": a table of " + temp_ + " is still open.");
    if (Failure f = beginLocked(session_, {schema_, temp_}, what); f.failed()) return f;
    SchemaKind kind;
    if (Failure f = inspectSchema(session_, schema_, kind, what); f.failed()) return abandon(session_, f);
    if (kind != SchemaKind::kMissing)
      return abandon(session_, fail(ZOV_EEXIST, what + ": the schema " + schema_ + " was made meanwhile; it was left as it is."));
    if (Failure f = inspectSchema(session_, temp_, kind, what); f.failed()) return abandon(session_, f);
    if (kind != SchemaKind::kOurs)
      return abandon(session_, fail(ZOV_ESTORAGE, what + ": the temporary data file " + temp_ + " is gone or not whole."));
    Result r;
    if (Failure f = session_.exec("ALTER SCHEMA " + quoteIdent(temp_) + " RENAME TO " + quoteIdent(schema_), r, what); f.failed())
      return abandon(session_, f);
    if (Failure f = commit(session_, what); f.failed()) return f;
    published_ = true;
    return ok();
  }

 private:
  std::string shown() const { return schema_ + " on server " + session_.name().server; }

  // Removes the temporary schemas of ended builds (their lock free), other than this one's.
  void sweep() {
    Result r;
    const std::string suffix = kScratchSuffix;
    if (session_
            .query("SELECT nspname FROM pg_namespace WHERE right(nspname, $1::int) = $2 AND nspname <> $3",
                   {std::to_string(suffix.size()), suffix, temp_}, r, "Cannot list the temporary data files")
            .failed())
      return;
    std::vector<std::string> leftovers;
    for (int i = 0; i < PQntuples(r.get()); ++i) leftovers.push_back(PQgetvalue(r.get(), i, 0));
    for (const std::string &schema : leftovers) {
      const std::string k = key(kBuildLock, schema);
      Result got;
      if (session_.query("SELECT pg_try_advisory_lock($1::bigint)", {k}, got, "Cannot lock " + schema).failed()) continue;
      if (std::strcmp(PQgetvalue(got.get(), 0, 0), "t") != 0) continue;  // a build still running
      bool found;
      removeSchema(session_, schema, true, "Cannot remove the temporary data file " + schema, found);
      session_.query("SELECT pg_advisory_unlock($1::bigint)", {k}, got, "Cannot unlock " + schema);
    }
  }

  std::string file_, schema_, temp_file_, temp_;
  Session session_;
  bool ready_ = false;  // the temporary name is this build's: what is under it goes with the build
  bool published_ = false;
};

}  // namespace

Failure reserveScratch(const std::string &file, ServerName name, std::unique_ptr<Scratch> &out) {
  auto s = std::make_unique<PgScratch>(file, std::move(name));
  if (Failure f = s->reserve(); f.failed()) return f;
  out = std::move(s);
  return ok();
}

Failure dropSchema(const std::string &file, ServerName name) {
  const std::string schema = name.schema;
  const std::string what = "Cannot remove data file " + schema + " on server " + name.server;
  if (openHere(serverPlace(file, name))) return fail(ZOV_EBUSY, what + ": a table of it is open in this process.");
  Session s(std::move(name), false);
  if (Failure f = s.connect(); f.failed()) return f;
  bool found;
  if (Failure f = removeSchema(s, schema, false, what, found); f.failed()) return f;
  if (!found) return fail(ZOV_ENOFILE, "The data file " + schema + " on server " + s.name().server + " does not exist.");
  return ok();
}

}  // namespace zovrt::table::postgres
