// Waiting on a server connection's socket with a deadline, in the platform's form: poll() on
// Linux (socket_posix.cpp), WSAPoll() on Windows (socket_win32.cpp).
#ifndef ZOV_RUNTIME_TABLE_POSTGRES_SOCKET_H
#define ZOV_RUNTIME_TABLE_POSTGRES_SOCKET_H

namespace zovrt::table::postgres {

// What a wait saw on the socket.
enum SocketEvent : int {
  kSocketReadable = 1,  // data (or the end) to read
  kSocketBroken = 2,    // an error or a hang-up
  kSocketInvalid = 4,   // not an open socket
};

// Waits up to `timeout_ms` for socket `socket` (PQsocket) to be readable, or also writable with
// `write`: 1 with `events` set, 0 when the time passed, -1 on failure (errno set; EINTR when a
// signal cut the wait short and it may be tried again).
int waitSocket(int socket, bool write, int timeout_ms, int &events);

}  // namespace zovrt::table::postgres

#endif
