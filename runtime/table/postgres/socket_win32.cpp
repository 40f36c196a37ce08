// Waiting on a server connection's socket on Windows (socket.h): WSAPoll(), whose failures are
// given as errno values as on Linux.
#include "runtime/table/postgres/socket.h"

#include <winsock2.h>

#include <cerrno>

namespace zovrt::table::postgres {

int waitSocket(int socket, bool write, int timeout_ms, int &events) {
  WSAPOLLFD p{static_cast<SOCKET>(socket), static_cast<short>(POLLRDNORM | (write ? POLLWRNORM : 0)), 0};
  const int n = ::WSAPoll(&p, 1, timeout_ms);
  events = (p.revents & POLLRDNORM ? kSocketReadable : 0) | (p.revents & (POLLERR | POLLHUP) ? kSocketBroken : 0) |
           (p.revents & POLLNVAL ? kSocketInvalid : 0);
  if (n == SOCKET_ERROR) {
    const int e = WSAGetLastError();
    errno = e == WSAEINTR ? EINTR : e == WSAENOTSOCK ? EBADF : EIO;
    return -1;
  }
  return n > 0 ? 1 : 0;
}

}  // namespace zovrt::table::postgres
