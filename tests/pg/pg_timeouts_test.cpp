// Every wait on a server ends: the engine's connection options give way to the site's own, a
// listener that never answers fails the connect, a server frozen (SIGSTOP) past the answer deadline
// fails the statement with a clear error, rolls the open transaction back and lets the next call
// work once it runs again, and a server stopped for good is named in every error. Bounds are
// generous: they tell a wait that ends from one that does not.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/profile/profile.h"
#include "runtime/table/postgres/options.h"
#include "runtime/table/testing_engines.h"
#include "runtime/table/testing_tables.h"
#include "tests/pg/private_server.h"
#include "zov/driver.h"

namespace fs = std::filesystem;
using namespace zovtest;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kBound = std::chrono::seconds(60);

// Sets (or, with nullopt, removes) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char *name, std::optional<std::string> value) : name_(name) {
    if (const char *old = std::getenv(name)) old_ = old;
    value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char *name_;
  std::optional<std::string> old_;
};

// The profile of this process for the test: [zov] server_timeout=3, so that a frozen server is
// given up after 3 seconds instead of 30.
class ShortDeadline {
 public:
  explicit ShortDeadline(const fs::path &dir) : file_(dir / "profile.ini"), env_("ZOV_PROFILE", file_.string()) {
    std::ofstream(file_) << "[zov]\nserver_timeout=3\n";
    zovrt::dropProfileCache();
  }
  ~ShortDeadline() { zovrt::dropProfileCache(); }

 private:
  fs::path file_;
  ScopedEnv env_;
};

// How long `call` took.
Clock::duration timed(const std::function<void()> &call) {
  const auto start = Clock::now();
  call();
  return Clock::now() - start;
}

std::vector<std::string> keysOf(const std::vector<std::pair<std::string, std::string>> &options) {
  std::vector<std::string> keys;
  for (const auto &o : options) keys.push_back(o.first);
  return keys;
}

TEST(PgTimeouts, TheEnginesConnectionOptionsGiveWayToTheSites) {
  const fs::path dir = freshTestFolder("pg");
  const fs::path services = dir / "pg_service.conf";
  std::ofstream(services) << "[site]\nhost=h\nkeepalives_count=9\ntcp_user_timeout=100\n";
  ScopedEnv service_file("PGSERVICEFILE", services.string());
  ScopedEnv no_service("PGSERVICE", std::nullopt);
  ScopedEnv no_timeout("PGCONNECT_TIMEOUT", std::nullopt);
  const std::vector<std::string> all = {"connect_timeout",     "keepalives",       "keepalives_idle",
                                        "keepalives_interval", "keepalives_count", "tcp_user_timeout"};
  auto without = [&](std::vector<std::string> gone) {
    std::vector<std::string> keys;
    for (const std::string &k : all)
      if (std::find(gone.begin(), gone.end(), k) == gone.end()) keys.push_back(k);
    return keys;
  };
  struct Case {
    std::string conninfo;
    const char *env_name;  // an environment variable set for the case, or nullptr
    const char *env_value;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"postgresql://h/db", nullptr, nullptr, all},
      {"postgresql://h/db?connect_timeout=2&keepalives_idle=7", nullptr, nullptr, without({"connect_timeout", "keepalives_idle"})},
      {"host=h dbname=d tcp_user_timeout = 1000 keepalives='0'", nullptr, nullptr, without({"tcp_user_timeout", "keepalives"})},
      {"postgresql://h/db?keepalives%5Finterval=4", nullptr, nullptr, without({"keepalives_interval"})},
      {"host=h", "PGCONNECT_TIMEOUT", "9", without({"connect_timeout"})},
      {"service=site", nullptr, nullptr, without({"keepalives_count", "tcp_user_timeout"})},
      {"postgresql:///db?service=site&connect_timeout=3", nullptr, nullptr,
       without({"connect_timeout", "keepalives_count", "tcp_user_timeout"})},
      {"dbname=d", "PGSERVICE", "site", without({"keepalives_count", "tcp_user_timeout"})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.conninfo + (c.env_name ? std::string(" with ") + c.env_name : ""));
    std::optional<ScopedEnv> env;
    if (c.env_name) env.emplace(c.env_name, c.env_value);
    const auto options = zovrt::table::postgres::engineConnectOptions(c.conninfo);
    EXPECT_EQ(keysOf(options), c.expected);
    for (const auto &[key, value] : options) {
      if (key == "connect_timeout") {
        EXPECT_EQ(value, "5");
      }
    }
  }
}

// A listener on 127.0.0.1 that takes connections (the kernel completes them) and never answers.
// It closes after `at_most` by itself, so that a connect that waits without end fails its test
// instead of hanging it.
class SilentListener {
 public:
  explicit SilentListener(std::chrono::seconds at_most) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
    watchdog_ = std::thread([this, at_most] {
      std::unique_lock<std::mutex> lock(mutex_);
      cv_.wait_for(lock, at_most, [this] { return done_; });
      ::close(fd_);
    });
  }
  ~SilentListener() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    cv_.notify_all();
    if (watchdog_.joinable())
      watchdog_.join();
    else if (fd_ >= 0)
      ::close(fd_);
  }
  int port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
  std::thread watchdog_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
};

TEST(PgTimeouts, AListenerThatNeverAnswersFailsTheConnectWithTheServerNamed) {
  SilentListener listener(std::chrono::seconds(120));
  ASSERT_NE(listener.port(), 0) << "no listener on 127.0.0.1";
  const std::string server = "postgresql://zov@127.0.0.1:" + std::to_string(listener.port()) + "/zov";
  TestTable tt;
  tt.setPath(server + "\\SILENT.TPS");
  EXPECT_LT(timed([&] { FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE); }), kBound);
  EXPECT_EQ(ERRCODE(), ZOV_ESTORAGE) << ERROR_TEXT();
  EXPECT_NE(std::string(ERROR_TEXT()).find("Cannot connect to server " + server), std::string::npos) << ERROR_TEXT();
  EXPECT_NE(std::string(ERROR_TEXT()).find("timeout"), std::string::npos) << ERROR_TEXT();
  EXPECT_LT(timed([&] { FILE_CREATE(tt.t()); }), kBound);
  EXPECT_EQ(ERRCODE(), ZOV_ESTORAGE) << ERROR_TEXT();
}

class PgServerAway : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = freshTestFolder("pg");
    ASSERT_TRUE(server_.run("start")) << "cannot start a private PostgreSQL server in " << server_.dir();
    path_ = server_.uri(true) + "\\AWAY.TPS";
    TestTable tt;
    createAndOpen(tt, path_);
    add(tt, 1);
  }
  // Opens the test's table and begins a transaction holding one record more than the committed one.
  void beginWithOneAdd(TestTable &tt) {
    tt.setPath(path_);
    FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    FILE_BEGIN(tt.t());
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    add(tt, 2);
  }
  std::string server() const { return server_.uri(true); }

  fs::path dir_;
  PrivateServer server_{"t"};
  std::string path_;
};

// The server's processes are stopped while a writer is in a transaction, for longer than the
// answer deadline: the write fails with the server named and the transaction reported rolled
// back; a call while it is still stopped fails its connect; once it runs again the next calls
// work and nothing of the transaction was stored.
TEST_F(PgServerAway, AFrozenServerIsGivenUpAtTheDeadlineAndTheNextCallWorksOnceItRuns) {
  ShortDeadline deadline(dir_);
  TestTable tt;
  beginWithOneAdd(tt);
  ASSERT_TRUE(server_.freeze(std::chrono::seconds(120)));
  tt.set(3);
  EXPECT_LT(timed([&] { FILE_ADD(tt.t()); }), kBound);
  const std::string text = ERROR_TEXT();
  EXPECT_EQ(ERRCODE(), ZOV_ESTORAGE) << text;
  EXPECT_NE(text.find("server " + server() + " did not answer within 3 seconds"), std::string::npos) << text;
  EXPECT_NE(text.find("rolled back and nothing of it was stored"), std::string::npos) << text;
  FILE_COMMIT(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_ETRANS) << ERROR_TEXT();
  EXPECT_LT(timed([&] { FILE_RECORDS(tt.t()); }), kBound);
  EXPECT_EQ(ERRCODE(), ZOV_ESTORAGE) << ERROR_TEXT();
  EXPECT_NE(std::string(ERROR_TEXT()).find("Cannot connect to server " + server()), std::string::npos) << ERROR_TEXT();

  server_.thaw();
  EXPECT_EQ(FILE_RECORDS(tt.t()), 1) << ERROR_TEXT();
  EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  // The frozen session ends on the server once it runs and finds its client gone, releasing the
  // data file's lock; until then a writer may be told the file is busy.
  for (int attempt = 0; attempt < 20; ++attempt) {
    FILE_BEGIN(tt.t());
    if (ERRCODE() != ZOV_EBUSY) break;
  }
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  add(tt, 3);
  FILE_COMMIT(tt.t());
  EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  FILE_SETkk(&tt.id_key, nullptr);
  EXPECT_EQ(readIds(tt), (std::vector<int32_t>{1, 3}));
}

// A commit sent to a frozen server is given up at the deadline: whether it was stored is not known
// (the server may take it once it runs again), and once it runs the transaction is there whole or
// not at all.
TEST_F(PgServerAway, ACommitToAFrozenServerIsNotKnownAndWholeOrAbsent) {
  ShortDeadline deadline(dir_);
  TestTable tt;
  beginWithOneAdd(tt);
  add(tt, 3);
  ASSERT_TRUE(server_.freeze(std::chrono::seconds(120)));
  EXPECT_LT(timed([&] { FILE_COMMIT(tt.t()); }), kBound);
  const std::string text = ERROR_TEXT();
  EXPECT_EQ(ERRCODE(), ZOV_ESTORAGE) << text;
  EXPECT_NE(text.find("server " + server() + " did not answer within 3 seconds"), std::string::npos) << text;
  EXPECT_NE(text.find("whether the transaction was stored is not known"), std::string::npos) << text;
  server_.thaw();
  FILE_SETkk(&tt.id_key, nullptr);
  const std::vector<int32_t> ids = readIds(tt);
  EXPECT_TRUE(ids == std::vector<int32_t>({1}) || ids == std::vector<int32_t>({1, 2, 3})) << ids.size() << " records";
}

// A read outside a transaction is given up the same way, and is not tried again at once (that
// would only wait once more): the next call after the server runs again reads.
TEST_F(PgServerAway, AReadOfAFrozenServerIsGivenUpOnce) {
  ShortDeadline deadline(dir_);
  TestTable tt;
  tt.setPath(path_);
  FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  ASSERT_TRUE(server_.freeze(std::chrono::seconds(120)));
  FILE_SETkk(&tt.id_key, nullptr);
  EXPECT_LT(timed([&] { FILE_NEXT(tt.t()); }), kBound);
  EXPECT_EQ(ERRCODE(), ZOV_ESTORAGE) << ERROR_TEXT();
  EXPECT_NE(std::string(ERROR_TEXT()).find("did not answer within 3 seconds"), std::string::npos) << ERROR_TEXT();
  EXPECT_EQ(std::string(ERROR_TEXT()).find("rolled back"), std::string::npos) << ERROR_TEXT();
  server_.thaw();
  FILE_SETkk(&tt.id_key, nullptr);
  EXPECT_EQ(readIds(tt), std::vector<int32_t>{1});
}

// The server stops for good while a writer is in a transaction: every call gives a clear error
// naming the server, none waits without end, and nothing of the transaction was stored.
TEST_F(PgServerAway, AServerStoppedForGoodIsNamedInEveryError) {
  TestTable tt;
  beginWithOneAdd(tt);
  ASSERT_TRUE(server_.run("halt"));
  tt.set(3);
  EXPECT_LT(timed([&] { FILE_ADD(tt.t()); }), kBound);
  EXPECT_EQ(ERRCODE(), ZOV_ESTORAGE) << ERROR_TEXT();
  EXPECT_NE(std::string(ERROR_TEXT()).find("server " + server()), std::string::npos) << ERROR_TEXT();
  EXPECT_NE(std::string(ERROR_TEXT()).find("rolled back and nothing of it was stored"), std::string::npos) << ERROR_TEXT();
  FILE_COMMIT(tt.t());
  EXPECT_EQ(ERRCODE(), ZOV_ETRANS) << ERROR_TEXT();
  for (int i = 0; i < 2; ++i) {
    EXPECT_LT(timed([&] { FILE_RECORDS(tt.t()); }), kBound);
    EXPECT_EQ(ERRCODE(), ZOV_ESTORAGE) << ERROR_TEXT();
    EXPECT_NE(std::string(ERROR_TEXT()).find("Cannot connect to server " + server()), std::string::npos) << ERROR_TEXT();
  }
  TestTable other;
  other.setPath(path_);
  EXPECT_LT(timed([&] { FILE_SHARE(other.t(), ZOV_SHARE_READ_WRITE_DENY_NONE); }), kBound);
  EXPECT_EQ(ERRCODE(), ZOV_ESTORAGE) << ERROR_TEXT();

  ASSERT_TRUE(server_.run("resume"));
  EXPECT_EQ(FILE_RECORDS(tt.t()), 1) << ERROR_TEXT();
}

}  // namespace
