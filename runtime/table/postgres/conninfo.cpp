// Server names as libpq reads them (conninfo.h).
#include "runtime/table/postgres/conninfo.h"

#include <libpq-fe.h>

#include <memory>

#include "runtime/table/secrets.h"

namespace zovrt::table::postgres {
namespace {

struct OptionsFree {
  void operator()(PQconninfoOption *o) const { PQconninfoFree(o); }
};
using Options = std::unique_ptr<PQconninfoOption, OptionsFree>;

// libpq's parse of `text`, or null (with `error` set when asked) when libpq cannot read it.
Options parse(const std::string &text, std::string *error = nullptr) {
  char *err = nullptr;
  Options o(PQconninfoParse(text.c_str(), &err));
  if (err) {
    if (error) *error = err;
    PQfreemem(err);
  }
  return o;
}

// Whether libpq reads option `o` as a secret: password and sslpassword, and whatever else libpq
// itself shows as a password field.
bool secretOption(const PQconninfoOption &o) {
  if (o.dispchar && o.dispchar[0] == '*') return true;
  if (!o.keyword) return false;
  const std::string key = o.keyword;
  return key == "password" || key == "sslpassword";
}

}  // namespace

std::vector<std::string> secretValues(const std::string &text) {
  std::vector<std::string> out;
  Options o = parse(text);
  if (!o) return out;
  for (const PQconninfoOption *opt = o.get(); opt->keyword; ++opt)
    if (secretOption(*opt) && opt->val && *opt->val) out.emplace_back(opt->val);
  return out;
}

ConninfoCheck checkConninfo(const std::string &conninfo) {
  ConninfoCheck out;
  std::string error;
  Options o = parse(conninfo, &error);
  out.readable = o != nullptr;
  if (!o) {
    // libpq's message may quote the name (or a part of it): masked as the name would be.
    std::string reason = maskSecrets(error);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
    for (char &c : reason)
      if (c == '\n' || c == '\r') c = ' ';
    out.reason = reason;
  }
  out.secret = maskSecrets(conninfo) != conninfo;
  if (o)
    for (const PQconninfoOption *opt = o.get(); opt->keyword; ++opt)
      if (secretOption(*opt) && opt->val) out.secret = true;
  return out;
}

}  // namespace zovrt::table::postgres
