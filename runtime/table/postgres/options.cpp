// The PostgreSQL engine's own connection options, each given only where the site gives none.
#include "runtime/table/postgres/options.h"

#include <libpq-fe.h>

#include <cstring>
#include <memory>

namespace zovrt::table::postgres {
namespace {

struct Option {
  const char *key;
  const char *value;
};
// A connect attempt gives up after 5 s; an idle connection is probed after 10 s, every 5 s, and
// given up after 3 probes unanswered; data sent and not acknowledged for 15 s ends the connection.
// A server behind a dropped link or a lost route then ends a call instead of holding it for the
// kernel's own retries (minutes).
constexpr Option kOptions[] = {
    {"connect_timeout", "5"},     {"keepalives", "1"},       {"keepalives_idle", "10"},
    {"keepalives_interval", "5"}, {"keepalives_count", "3"}, {"tcp_user_timeout", "15000"},
};

struct ConnFree {
  void operator()(PGconn *c) const { PQfinish(c); }
};
struct OptionsFree {
  void operator()(PQconninfoOption *o) const { PQconninfoFree(o); }
};

}  // namespace

std::vector<std::pair<std::string, std::string>> engineConnectOptions(const std::string &conninfo) {
  // libpq resolves the name, its service and the environment when a connection starts. A start
  // with an invalid sslmode resolves them and stops at its check of the options, before any
  // address lookup or network traffic; PQconninfo then shows what the site gave.
  const char *keys[] = {"dbname", "sslmode", nullptr};
  const char *values[] = {conninfo.c_str(), "zov-options-only", nullptr};
  std::unique_ptr<PGconn, ConnFree> probe(PQconnectStartParams(keys, values, 1));
  std::unique_ptr<PQconninfoOption, OptionsFree> site(probe ? PQconninfo(probe.get()) : nullptr);
  std::vector<std::pair<std::string, std::string>> out;
  for (const Option &o : kOptions) {
    bool given = false;
    for (const PQconninfoOption *s = site.get(); s && s->keyword; ++s)
      if (s->val && std::strcmp(s->keyword, o.key) == 0) given = true;
    if (!given) out.emplace_back(o.key, o.value);
  }
  return out;
}

}  // namespace zovrt::table::postgres
