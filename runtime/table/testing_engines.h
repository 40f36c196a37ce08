// The engines the driver's own tests run on (unit and multi-process suites): each names where the
// data files of one test live. A suite over the driver's calls is instantiated once per engine of
// testEngines() (SQLite files, and schemas on the private PostgreSQL server of the test run);
// checks that look into an SQLite file directly run only where sqlite_files is set.
#ifndef ZOV_RUNTIME_TABLE_TESTING_ENGINES_H
#define ZOV_RUNTIME_TABLE_TESTING_ENGINES_H

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/table/testing_tables.h"
#include "zov/driver.h"

namespace zovtest {

struct EngineCase {
  std::string name;  // the test name's suffix: letters and digits
  // The data file part of a path variable for data file `file` of the test whose own folder
  // (created empty for it) is `dir`.
  std::function<std::string(const std::filesystem::path &dir, const std::string &file)> data_file;
  // The data files are SQLite files in `dir`, under the names given: tests may look into them.
  bool sqlite_files = false;
};

// Names a test's engine in gtest's output.
inline void PrintTo(const EngineCase &engine, std::ostream *os) { *os << engine.name; }

// The private PostgreSQL server of the test run (tests/pg/server.sh, started by the pg_server
// fixture): its socket folder and its TCP port on 127.0.0.1. A test that needs it and finds no
// server fails; it never skips.
inline std::string pgTestDir() {
#ifdef ZOV_TEST_PG_DIR
  return ZOV_TEST_PG_DIR;
#else
  return "/nonexistent-zov-test-server";
#endif
}

inline std::string pgTestPort() {
  std::ifstream in(pgTestDir() + "/port");
  std::string port;
  if (!(in >> port)) ADD_FAILURE() << "No PostgreSQL test server in " << pgTestDir() << ": the pg_server fixture did not start it.";
  return port.empty() ? "1" : port;
}

// The connection URI of the test server's database over its socket (or TCP to 127.0.0.1).
inline std::string pgTestUri(bool tcp = false) {
#if defined(_WIN32)
  tcp = true;  // Wine has no Unix sockets
#endif
  std::string host = tcp ? "127.0.0.1" : pgTestDir();
  std::string encoded;
  for (char c : host) encoded += c == '/' ? std::string("%2F") : std::string(1, c);
  return "postgresql://zov@" + encoded + ":" + pgTestPort() + "/zov";
}

// A data file name of its own for each test folder and test program run: the server's schemas
// outlive one program (a test run again on the same server starts afresh).
inline std::string pgTestFile(const std::filesystem::path &dir, const std::string &file) {
  static const std::string run = std::to_string(::getpid()) + "." + std::to_string(std::time(nullptr));
  uint32_t h = 2166136261u;
  for (unsigned char c : dir.string() + "\n" + run) h = (h ^ c) * 16777619u;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", h);
  size_t slash = file.rfind('/');
  // A folder in front of the name: a database of that name, which the server does not have.
  if (slash != std::string::npos) return pgTestUri() + "_" + file.substr(0, slash) + "/" + file.substr(slash + 1);
  return pgTestUri() + "/" + hex + "_" + file;
}

inline std::vector<EngineCase> testEngines() {
  return {
      {"sqlite", [](const std::filesystem::path &dir, const std::string &file) { return (dir / file).string(); }, true},
      {"postgres", pgTestFile, false},
  };
}

inline std::string engineName(const ::testing::TestParamInfo<EngineCase> &info) { return info.param.name; }

// A test folder of its own under ZOV_TEST_TMP (or the system's temporary folder), created empty:
// `area` then the current test's suite and name.
inline std::filesystem::path freshTestFolder(const std::string &area) {
  const char *tmp = std::getenv("ZOV_TEST_TMP");
  std::filesystem::path base = tmp ? std::filesystem::path(tmp) : std::filesystem::temp_directory_path();
  const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path dir = base / area / (std::string(info->test_suite_name()) + "." + info->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Creates and opens table `tt` as `name` (a data file, or FILE\\!TABLE).
inline void createAndOpen(TestTable &tt, const std::string &name) {
  tt.setPath(name);
  FILE_CREATE(tt.t());
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
}

// Adds one record through the driver.
inline void add(TestTable &tt, int32_t id, const std::string &name = "", int16_t pri = 0, int32_t day = 0, int32_t time = 0) {
  tt.set(id, name, pri, day, time);
  FILE_ADD(tt.t());
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
}

// The ids read with FILE_NEXT (dir > 0) or FILE_PREVIOUS until ERRCODE is nonzero, which must be
// the end of the order.
inline std::vector<int32_t> readIds(TestTable &tt, int dir = 1) {
  std::vector<int32_t> ids;
  for (;;) {
    dir > 0 ? FILE_NEXT(tt.t()) : FILE_PREVIOUS(tt.t());
    if (ERRCODE() != 0) break;
    ids.push_back(tt.number(F_ID));
  }
  EXPECT_EQ(ERRCODE(), ZOV_ENOREC) << ERROR_TEXT();
  return ids;
}

}  // namespace zovtest

#endif
