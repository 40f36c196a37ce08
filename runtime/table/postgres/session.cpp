// A connection to a server for one data file: connecting (the server named, never a password)
// with bounded waits, every statement sent asynchronously and its answer awaited within the
// answer deadline, prepared statements kept per connection, one reconnection after a loss, the
// savepoint around a write in a transaction, and the mapping of the server's errors to the
// driver's codes.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "runtime/profile/profile.h"
#include "runtime/table/postgres/pg_engine.h"
#include "runtime/table/postgres/options.h"
#include "runtime/table/postgres/socket.h"

namespace zovrt::table::postgres {
namespace {

using Clock = std::chrono::steady_clock;

// How long a writer waits for another writer of the same data file, unless the connection's
// options set a lock_timeout of their own: 10 seconds, or half the answer deadline when that is
// shorter, so that a writer in line gets the busy answer before the deadline gives up on the server.
constexpr std::chrono::milliseconds kLockTimeout{10000};

void ignoreNotice(void *, const char *) {}

bool lost(PGconn *c) { return !c || PQstatus(c) == CONNECTION_BAD; }

// The answer deadline of a site: the profile's [zov] server_timeout= in whole seconds (1 to
// 3600), else 30 seconds.
std::chrono::milliseconds answerDeadline() {
  char buf[32];
  uint32_t n = GetProfileStringA("zov", "server_timeout", "", buf, sizeof buf);
  std::string v(buf, n);
  char *end = nullptr;
  errno = 0;
  long s = std::strtol(v.c_str(), &end, 10);
  while (end && *end == ' ') ++end;
  if (v.empty() || errno || !end || *end || s < 1 || s > 3600) return std::chrono::seconds(30);
  return std::chrono::seconds(s);
}

std::string seconds(std::chrono::milliseconds ms) {
  auto s = std::chrono::duration_cast<std::chrono::seconds>(ms).count();
  return std::to_string(s) + (s == 1 ? " second" : " seconds");
}

// Asks the server to cancel the statement under way on `c`. PQcancel opens a connection of its
// own and waits for the server to close it, which a frozen server never does: it runs on a
// short-lived thread of its own (the runtime stays mapped for such threads), and the caller goes
// on at once. Without a thread the cancel is left out; the closed connection then ends the
// statement when the server next writes to it.
void cancelStatement(PGconn *c) {
  PGcancel *cancel = PQgetCancel(c);
  if (!cancel) return;
  try {
    std::thread([cancel] {
      char error[256];
      PQcancel(cancel, error, sizeof error);
      PQfreeCancel(cancel);
    }).detach();
  } catch (const std::system_error &) {
    PQfreeCancel(cancel);
  }
}

}  // namespace

Failure Session::connect() {
  conn_.reset();
  dropped_.clear();
  gave_up_ = false;
  answer_ = answerDeadline();
  // The engine's options come before the server name, so that the name's own settings would win
  // even where engineConnectOptions could not tell that it has them.
  const auto options = engineConnectOptions(name_.conninfo);
  std::vector<const char *> keys, values;
  for (const auto &[key, value] : options) {
    keys.push_back(key.c_str());
    values.push_back(value.c_str());
  }
  keys.insert(keys.end(), {"dbname", "fallback_application_name", nullptr});
  values.insert(values.end(), {name_.conninfo.c_str(), "zov", nullptr});
  Conn c(PQconnectdbParams(keys.data(), values.data(), 1));
  if (!c) return fail(ZOV_ESTORAGE, "Cannot connect to server " + name_.server + ": out of memory.");
  if (PQstatus(c.get()) != CONNECTION_OK) {
    std::string msg = oneLine(PQerrorMessage(c.get()));
    if (msg.find("database \"") != std::string::npos && msg.find("\" does not exist") != std::string::npos)
      return fail(ZOV_ENOFILE, "The data file " + name_.schema + " does not exist: server " + name_.server +
                                   " has no such database (" + msg + ").");
    return fail(ZOV_ESTORAGE, "Cannot connect to server " + name_.server + " for data file " + name_.schema + ": " + msg);
  }
  PQsetNoticeProcessor(c.get(), ignoreNotice, nullptr);
  // Nothing waits on the socket but the answer deadline: sending never blocks either.
  PQsetnonblocking(c.get(), 1);
  conn_ = std::move(c);
  const std::string what = "Cannot set up the connection to server " + name_.server;
  Result r;
  if (!exchange([](PGconn *c) { return PQsendQuery(c, "SET client_min_messages = warning; SELECT current_setting('lock_timeout')"); }, r) ||
      !resultOk(r.get())) {
    Failure f = failure(r.get(), what);
    conn_.reset();
    return f;
  }
  std::string setup;
  if (std::strcmp(PQgetvalue(r.get(), 0, 0), "0") == 0)
    setup += "SET lock_timeout = '" + std::to_string(std::min(kLockTimeout, answer_ / 2).count()) + "ms';";
  if (read_only_) setup += "SET default_transaction_read_only = on;";
  if (!setup.empty() && (!exchange([&](PGconn *c) { return PQsendQuery(c, setup.c_str()); }, r) || !resultOk(r.get()))) {
    Failure f = failure(r.get(), what);
    conn_.reset();
    return f;
  }
  ++epoch_;
  return ok();
}

Failure Session::ensure(const What &what) {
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

bool Session::await(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    PGconn *c = conn_.get();
    if (lost(c)) return false;
    const int flushed = PQflush(c);  // 0 all sent, 1 more to send, -1 failed
    if (flushed < 0) return false;
    if (flushed == 0 && !PQisBusy(c)) return true;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    int events = 0;
    const int n = left > 0 ? waitSocket(PQsocket(c), flushed != 0, static_cast<int>(left), events) : 0;
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) {
      giveUp();
      return false;
    }
    if (n < 0 || (events & kSocketInvalid)) {
      drop("the connection to server " + name_.server + " was lost (" + std::strerror(errno) + ")");
      return false;
    }
    if ((events & (kSocketReadable | kSocketBroken)) && !PQconsumeInput(c)) return false;
  }
}

void Session::drop(std::string why) {
  dropped_ = std::move(why);
  conn_.reset();
}

void Session::giveUp() {
  cancelStatement(conn_.get());
  gave_up_ = true;
  drop("server " + name_.server + " did not answer within " + seconds(answer_) +
       " (the statement was cancelled and the connection closed)");
}

bool Session::exchange(const std::function<int(PGconn *)> &send, Result &out) {
  out.reset();
  if (lost(conn_.get()) || !send(conn_.get())) return false;
  const auto deadline = Clock::now() + answer_;
  Result failed;
  while (await(deadline)) {
    PGresult *r = PQgetResult(conn_.get());
    if (!r) {
      if (failed) out = std::move(failed);
      return true;
    }
    if (!failed && !resultOk(r))
      failed.reset(r);
    else
      out.reset(r);
  }
  out.reset();
  return false;
}

std::string Session::lostReason() const {
  if (!conn_ && !dropped_.empty()) return dropped_;
  return "the connection to server " + name_.server + " was lost (" + oneLine(PQerrorMessage(conn_.get())) + ")";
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

Failure Session::prepare(Prepared &st, const What &what) {
  if (st.epoch == epoch_) return ok();
  Result r;
  if (!exchange([&](PGconn *c) {
        return PQsendPrepare(c, st.name.c_str(), st.sql.c_str(), static_cast<int>(st.types.size()), st.types.data());
      }, r) ||
      !resultOk(r.get()))
    return failure(r.get(), what);
  st.epoch = epoch_;
  return ok();
}

Failure Session::failure(const PGresult *r, const What &what) {
  if (lost(conn_.get())) {
    std::string text = what + ": " + lostReason();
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
    rollBack();
    if (in_txn_) f.text += " The transaction that was open was rolled back and nothing of it was stored.";
    in_txn_ = false;
  }
  return f;
}

void Session::rollBack() {
  Result r;
  exchange([](PGconn *c) { return PQsendQuery(c, "ROLLBACK"); }, r);
}

Failure Session::run(Prepared &st, Params &p, Result &out, const What &what, bool retry) {
  retry = retry && !in_txn_;
  for (int attempt = 0;; ++attempt) {
    Failure f = ensure(what);
    if (f.failed()) return f;
    f = prepare(st, what);
    if (!f.failed()) {
      if (exchange([&](PGconn *c) {
            return PQsendQueryPrepared(c, st.name.c_str(), p.count(), p.values(), p.lengths(), p.formats(), 1);
          }, out) &&
          resultOk(out.get()))
        return ok();
      f = failure(out.get(), what);
    }
    if (!(retry && attempt == 0 && foundLost())) return f;
  }
}

Failure Session::runGuarded(Prepared &st, Params &p, Result &out, const What &what) {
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
  const auto deadline = Clock::now() + answer_;
  std::vector<Result> got;
  int nulls = 0;
  while (sent && await(deadline)) {
    PGresult *r = PQgetResult(c);
    if (!r) {
      if (++nulls > 1) break;
      continue;
    }
    nulls = 0;
    if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
      PQclear(r);
      break;
    }
    got.emplace_back(r);
  }
  if (conn_) PQexitPipelineMode(c);  // gone when the deadline passed
  if (lost(conn_.get()) || !sent || got.size() != 3) return failure(nullptr, what);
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
  Result undo;
  if (!exchange([](PGconn *c) { return PQsendQuery(c, "ROLLBACK TO SAVEPOINT zov_write; RELEASE SAVEPOINT zov_write"); }, undo) ||
      !resultOk(undo.get()))
    return failure(undo.get(), what);
  return reason;
}

Failure Session::query(const std::string &sql, const std::vector<std::string> &params, Result &out,
                       const What &what) {
  Failure f = ensure(what);
  if (f.failed()) return f;
  std::vector<const char *> values;
  for (const std::string &v : params) values.push_back(v.c_str());
  if (exchange([&](PGconn *c) {
        return PQsendQueryParams(c, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
      }, out) &&
      resultOk(out.get()))
    return ok();
  return failure(out.get(), what);
}

Failure Session::exec(const std::string &sql, Result &out, const What &what) {
  Failure f = ensure(what);
  if (f.failed()) return f;
  if (exchange([&](PGconn *c) { return PQsendQuery(c, sql.c_str()); }, out) && resultOk(out.get())) return ok();
  return failure(out.get(), what);
}

bool Session::transactionOpen() {
  if (lost(conn_.get())) {
    in_txn_ = false;
    return false;
  }
  PGTransactionStatusType s = PQtransactionStatus(conn_.get());
  if (s == PQTRANS_INERROR) {
    rollBack();
    in_txn_ = false;
    return false;
  }
  return in_txn_ && (s == PQTRANS_INTRANS || s == PQTRANS_ACTIVE);
}

}  // namespace zovrt::table::postgres
