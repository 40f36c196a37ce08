// A PostgreSQL server of a test's own (tests/pg/server.sh), for tests that stop and start their
// server, which the shared test server of the pg_server fixture must never be: started by the
// test, stopped and removed when the object goes.
#ifndef ZOV_TESTS_PG_PRIVATE_SERVER_H
#define ZOV_TESTS_PG_PRIVATE_SERVER_H

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace zovtest {

class PrivateServer {
 public:
  PrivateServer() : dir_("/tmp/zpgr-" + std::to_string(::getpid())) {}
  ~PrivateServer() { run("stop"); }
  PrivateServer(const PrivateServer &) = delete;
  PrivateServer &operator=(const PrivateServer &) = delete;

  // start, halt (stopped at once, its data kept), resume or stop; true when server.sh succeeded.
  bool run(const char *what) { return std::system((std::string(ZOV_TEST_PG_SERVER) + " " + what + " " + dir_).c_str()) == 0; }
  // The URI of its database zov over its socket.
  std::string uri() {
    std::ifstream in(dir_ + "/port");
    std::string port;
    in >> port;
    std::string enc;
    for (char c : dir_) enc += c == '/' ? std::string("%2F") : std::string(1, c);
    return "postgresql://zov@" + enc + ":" + port + "/zov";
  }
  const std::string &dir() const { return dir_; }

 private:
  std::string dir_;
};

}  // namespace zovtest

#endif
