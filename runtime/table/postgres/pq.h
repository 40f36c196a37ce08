// Small RAII helpers over libpq for the PostgreSQL engine: a result, binary parameters and
// binary columns, and the mapping of a server's SQLSTATE to the driver's codes with a sentence.
#ifndef ZOV_RUNTIME_TABLE_POSTGRES_PQ_H
#define ZOV_RUNTIME_TABLE_POSTGRES_PQ_H

#include <libpq-fe.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/common/text.h"

namespace zovrt::table::postgres {

struct ResultClear {
  void operator()(PGresult *r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultClear>;

// Ends a connection in the process that made it. A child of fork() that drops a connection it
// inherited must not end it: PQfinish would tell the server to close the session that the parent
// still uses (mid-transaction, perhaps). The child closes only its copy of the socket and leaves
// the rest of the connection's memory alone.
struct ConnFinish {
  pid_t pid = ::getpid();
  void operator()(PGconn *c) const {
    if (::getpid() == pid) {
      PQfinish(c);
    } else if (int fd = PQsocket(c); fd >= 0) {
      ::close(fd);
    }
  }
};
using Conn = std::unique_ptr<PGconn, ConnFinish>;

// Type OIDs of the parameters the engine binds.
inline constexpr Oid kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23;

// The binary parameters of one statement: values are copied in (numbers big-endian) or, for
// bytes that outlive the call, pointed at.
class Params {
 public:
  void clear() {
    values_.clear();
    lengths_.clear();
    own_.clear();
    owned_.clear();
  }
  void bytes(const void *p, size_t n) {
    values_.push_back(n ? static_cast<const char *>(p) : "");
    lengths_.push_back(static_cast<int>(n));
    own_.push_back(-1);
  }
  void int2(int32_t v) { number(static_cast<uint64_t>(static_cast<uint16_t>(v)), 2); }
  void int4(int32_t v) { number(static_cast<uint64_t>(static_cast<uint32_t>(v)), 4); }
  void int8(int64_t v) { number(static_cast<uint64_t>(v), 8); }
  int count() const { return static_cast<int>(values_.size()); }
  // Pointers valid until the next change.
  const char *const *values() {
    for (size_t i = 0; i < own_.size(); ++i)
      if (own_[i] >= 0) values_[i] = owned_.data() + own_[i];
    return values_.data();
  }
  const int *lengths() const { return lengths_.data(); }
  const int *formats() {
    formats_.assign(values_.size(), 1);
    return formats_.data();
  }

 private:
  void number(uint64_t v, int n) {
    int at = static_cast<int>(owned_.size());
    for (int i = n - 1; i >= 0; --i) owned_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    values_.push_back(nullptr);
    lengths_.push_back(n);
    own_.push_back(at);
  }
  std::vector<const char *> values_;
  std::vector<int> lengths_;
  std::vector<int> own_;  // offset into owned_, or -1
  std::vector<char> owned_;
  std::vector<int> formats_;
};

// A binary integer column (int2, int4 or int8, by its length).
inline int64_t binaryInt(const PGresult *r, int row, int col) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(PQgetvalue(r, row, col));
  int n = PQgetlength(r, row, col);
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  if (n == 2) return static_cast<int16_t>(v);
  if (n == 4) return static_cast<int32_t>(v);
  return static_cast<int64_t>(v);
}

inline std::string_view binaryBytes(const PGresult *r, int row, int col) {
  return std::string_view(PQgetvalue(r, row, col), static_cast<size_t>(PQgetlength(r, row, col)));
}

inline bool resultOk(const PGresult *r) {
  if (!r) return false;
  ExecStatusType s = PQresultStatus(r);
  return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

inline std::string sqlState(const PGresult *r) {
  const char *s = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  return s ? s : "";
}

// libpq's message without its trailing newline and with its lines joined.
inline std::string oneLine(const char *msg) {
  std::string s = msg ? msg : "";
  for (char &c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return withoutTrailingBlanks(s);
}

}  // namespace zovrt::table::postgres

#endif
