// The engines the driver's own tests run on (unit and multi-process suites): each names where the
// data files of one test live. A suite over the driver's calls is instantiated once per engine of
// testEngines(); checks that look into an SQLite file directly run only where sqlite_files is set.
#ifndef ZOV_RUNTIME_TABLE_TESTING_ENGINES_H
#define ZOV_RUNTIME_TABLE_TESTING_ENGINES_H

#include <gtest/gtest.h>

#include <filesystem>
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

inline std::vector<EngineCase> testEngines() {
  return {
      {"sqlite", [](const std::filesystem::path &dir, const std::string &file) { return (dir / file).string(); }, true},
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
