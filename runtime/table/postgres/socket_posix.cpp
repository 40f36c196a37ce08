// Waiting on a server connection's socket on Linux (socket.h): poll().
#include "runtime/table/postgres/socket.h"

#include <poll.h>

namespace zovrt::table::postgres {

int waitSocket(int socket, bool write, int timeout_ms, int &events) {
  pollfd p{socket, static_cast<short>(POLLIN | (write ? POLLOUT : 0)), 0};
  const int n = ::poll(&p, 1, timeout_ms);
  events = (p.revents & POLLIN ? kSocketReadable : 0) | (p.revents & (POLLERR | POLLHUP) ? kSocketBroken : 0) |
           (p.revents & POLLNVAL ? kSocketInvalid : 0);
  return n < 0 ? -1 : n > 0 ? 1 : 0;
}

}  // namespace zovrt::table::postgres
