// A connection to a server for one data file: connecting (the server named, never a password),
// prepared statements kept per connection, one reconnection after a loss, the savepoint around a
// write in a transaction, and the mapping of the server's errors to the driver's codes.
#include <cstring>

#include "runtime/table/postgres/engine.h"

namespace zovrt::table::postgres {
namespace {

// How long a writer waits for another writer of the same data file, unless the connection's
// options set a lock_timeout of their own.
constexpr const char *kLockTimeout = "10s";

void ignoreNotice(void *, const char *) {}

bool lost(PGconn *c) { return !c || PQstatus(c) == CONNECTION_BAD; }

}  // namespace

Failure Session::connect() {
  const char *keys[] = {"dbname", "fallback_application_name", nullptr};
  const char *values[] = {name_.conninfo.c_str(), "zov", nullptr};
  Conn c(PQconnectdbParams(keys, values, 1));
  if (!c) return fail(ZOV_ESTORAGE, "Cannot connect to server " + name_.server + ": out of memory.");
  if (PQstatus(c.get()) != CONNECTION_OK) {
    std::string msg = oneLine(PQerrorMessage(c.get()));
    if (msg.find("database \"") != std::string::npos && msg.find("\" does not exist") != std::string::npos)
      return fail(ZOV_ENOFILE, "The data file " + name_.schema + " does not exist: server " + name_.server +
                                   " has no such database (" + msg + ").");
    return fail(ZOV_ESTORAGE, "Cannot connect to server " + name_.server + " for data file " + name_.schema + ": " + msg);
  }
  PQsetNoticeProcessor(c.get(), ignoreNotice, nullptr);
  Result r(PQexec(c.get(), "SET client_min_messages = warning; SELECT current_setting('lock_timeout')"));
  if (!resultOk(r.get()))
    return fail(ZOV_ESTORAGE, "Cannot set up the connection to server " + name_.server + ": " +
                                  oneLine(PQresultErrorMessage(r.get())));
  std::string setup;
  if (std::strcmp(PQgetvalue(r.get(), 0, 0), "0") == 0) setup += std::string("SET lock_timeout = '") + kLockTimeout + "';";
  if (read_only_) setup += "SET default_transaction_read_only = on;";
  if (!setup.empty()) {
    r.reset(PQexec(c.get(), setup.c_str()));
    if (!resultOk(r.get()))
      return fail(ZOV_ESTORAGE, "Cannot set up the connection to server " + name_.server + ": " +
                                    oneLine(PQresultErrorMessage(r.get())));
  }
  conn_ = std::move(c);
  ++epoch_;
  return ok();
}

Failure Session::ensure(const std::string &what) {
  if (!lost(conn_.get())) return ok();
  bool was = in_txn_;
  in_txn_ = false;
  Failure f = connect();
  if (f.failed()) return fail(f.code, what + ": " + f.text);
  if (was)
    return fail(ZOV_ESTORAGE, what + ": the connection to server " + name_.server +
                                  " was lost; the transaction that was open was rolled back and nothing of it was stored.");
  return ok();
}

Prepared &Session::statement(const std::string &sql, std::vector<Oid> types) {
  auto it = statements_.find(sql);
  if (it != statements_.end()) return it->second;
  Prepared &p = statements_[sql];
  p.name = "zov" + std::to_string(statements_.size());
  p.sql = sql;
  p.types = std::move(types);
  return p;
}

Failure Session::prepare(Prepared &st, const std::string &what) {
  if (st.epoch == epoch_) return ok();
  Result r(PQprepare(conn_.get(), st.name.c_str(), st.sql.c_str(), static_cast<int>(st.types.size()), st.types.data()));
  if (!resultOk(r.get())) return failure(r.get(), what);
  st.epoch = epoch_;
  return ok();
}

Failure Session::failure(const PGresult *r, const std::string &what) {
  if (lost(conn_.get())) {
    std::string text = what + ": the connection to server " + name_.server + " was lost (" + oneLine(PQerrorMessage(conn_.get())) + ")";
    if (in_txn_) text += "; the transaction that was open was rolled back and nothing of it was stored";
    in_txn_ = false;
    return fail(ZOV_ESTORAGE, text + ".");
  }
  const std::string state = sqlState(r);
  const std::string msg = r ? oneLine(PQresultErrorMessage(r)) : oneLine(PQerrorMessage(conn_.get()));
  Failure f;
  if (state == "23505")
    f = fail(ZOV_EDUPKEY, what + ": a record with the same unique key value already exists; nothing was stored.");
  else if (state == "55P03" || state == "40P01")
    f = fail(ZOV_EBUSY, what + ": the data file stayed locked by another process; try again.");
  else if (state == "42501" || state == "25006")
    f = fail(ZOV_EACCESS, what + ": access denied by server " + name_.server + " (" + msg + ").");
  else
    f = fail(ZOV_ESTORAGE, what + ": server " + name_.server + " reported: " + msg);
  // A failed statement ends a transaction on this server: nothing of it stays, and it is said.
  if (PQtransactionStatus(conn_.get()) == PQTRANS_INERROR) {
    Result rb(PQexec(conn_.get(), "ROLLBACK"));
    if (in_txn_) f.text += " The transaction that was open was rolled back and nothing of it was stored.";
    in_txn_ = false;
  }
  return f;
}

Failure Session::run(Prepared &st, Params &p, Result &out, const std::string &what, bool retry) {
  retry = retry && !in_txn_;
  for (int attempt = 0;; ++attempt) {
    Failure f = ensure(what);
    if (f.failed()) return f;
    f = prepare(st, what);
    if (!f.failed()) {
      out.reset(PQexecPrepared(conn_.get(), st.name.c_str(), p.count(), p.values(), p.lengths(), p.formats(), 1));
      if (resultOk(out.get())) return ok();
      f = failure(out.get(), what);
    }
    if (!(retry && attempt == 0 && lost(conn_.get()))) return f;
  }
}

Failure Session::runGuarded(Prepared &st, Params &p, Result &out, const std::string &what) {
  Failure f = ensure(what);
  if (f.failed()) return f;
  if (!in_txn_) return run(st, p, out, what, false);
  f = prepare(st, what);
  if (f.failed()) return f;
  PGconn *c = conn_.get();
  if (!PQenterPipelineMode(c)) return failure(nullptr, what);
  bool sent = PQsendQueryParams(c, "SAVEPOINT zov_write", 0, nullptr, nullptr, nullptr, nullptr, 0) &&
              PQsendQueryPrepared(c, st.name.c_str(), p.count(), p.values(), p.lengths(), p.formats(), 1) &&
              PQsendQueryParams(c, "RELEASE SAVEPOINT zov_write", 0, nullptr, nullptr, nullptr, nullptr, 0) &&
              PQpipelineSync(c);
  std::vector<Result> got;
  int nulls = 0;
  while (sent) {
    PGresult *r = PQgetResult(c);
    if (!r) {
      if (lost(c) || ++nulls > 1) break;
      continue;
    }
    nulls = 0;
    if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
      PQclear(r);
      break;
    }
    got.emplace_back(r);
  }
  PQexitPipelineMode(c);
  if (lost(c) || !sent || got.size() != 3) return failure(nullptr, what);
  const PGresult *bad = nullptr;
  for (const Result &r : got)
    if (!resultOk(r.get())) {
      bad = r.get();
      break;
    }
  if (!bad) {
    out = std::move(got[1]);
    return ok();
  }
  // Undo the write alone; the transaction goes on.
  const std::string state = sqlState(bad);
  Failure reason;
  if (state == "23505")
    reason = fail(ZOV_EDUPKEY, what + ": a record with the same unique key value already exists; nothing was stored.");
  else
    reason = fail(ZOV_ESTORAGE, what + ": server " + name_.server + " reported: " + oneLine(PQresultErrorMessage(bad)));
  Result undo(PQexec(c, "ROLLBACK TO SAVEPOINT zov_write; RELEASE SAVEPOINT zov_write"));
  if (!resultOk(undo.get())) return failure(undo.get(), what);
  return reason;
}

Failure Session::query(const std::string &sql, const std::vector<std::string> &params, Result &out,
                       const std::string &what) {
  Failure f = ensure(what);
  if (f.failed()) return f;
  std::vector<const char *> values;
  for (const std::string &v : params) values.push_back(v.c_str());
  out.reset(PQexecParams(conn_.get(), sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
  if (resultOk(out.get())) return ok();
  return failure(out.get(), what);
}

Failure Session::exec(const std::string &sql, Result &out, const std::string &what) {
  Failure f = ensure(what);
  if (f.failed()) return f;
  out.reset(PQexec(conn_.get(), sql.c_str()));
  if (resultOk(out.get())) return ok();
  return failure(out.get(), what);
}

bool Session::transactionOpen() {
  if (lost(conn_.get())) {
    in_txn_ = false;
    return false;
  }
  PGTransactionStatusType s = PQtransactionStatus(conn_.get());
  if (s == PQTRANS_INERROR) {
    Result rb(PQexec(conn_.get(), "ROLLBACK"));
    in_txn_ = false;
    return false;
  }
  return in_txn_ && (s == PQTRANS_INTRANS || s == PQTRANS_ACTIVE);
}

}  // namespace zovrt::table::postgres
