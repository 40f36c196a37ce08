// The cover sheet scan that fills the lists of the fax entry dialogs, on a cover sheet table of
// 10,000 cover sheets, half of them of other applications, against the baseline of a raw SQLite
// prepared query that returns the same rows (description and id) in the same order from the same
// data file. The scan must cost at most twice the baseline. A third figure times the whole dialog call (open,
// fill, close) for reference. The dialog answered at once on a folder of 100 cover sheets (and on
// one of none) is timed twice in the same run: opening and closing the cover sheet table itself,
// and with the table held open by the host (CVR_Open counts it), which is the floor of the call;
// the first may cost at most twice the second.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "runtime/table/sqlite/sql.h"
#include "faxentry/coversheet.h"
#include "runtime/common/field.h"
#include "zov/driver.h"
#include "zov/ui.h"
#include "zov/zov.h"
#include "bench/timings.h"

namespace {

namespace fs = std::filesystem;
using namespace zov::faxentry;
using zovrt::Field;

constexpr int kSheets = 10000;
constexpr double kMostRatio = 2.0;
constexpr const char *kApplication = "ORDERS";
constexpr double kMostAtOnceRatio = 2.0;

fs::path benchDir() {
  static const fs::path dir = fs::temp_directory_path() / ("zov-coversheet-bench-" + std::to_string(::getpid()));
  return dir;
}

// One row of a list: what the browse queue keeps.
struct Row {
  std::string description;
  int32_t id;
};

// The folder of a small cover sheet table of `sheets` cover sheets.
fs::path smallDir(int sheets) { return benchDir() / ("small" + std::to_string(sheets)); }

// Fills the cover sheet table CVR_Path names (created, empty) with `sheets` cover sheets:
// descriptions in shuffled order; every other cover sheet of another application, every fourth
// of no application; a few entries of other types.
void fillTable(int sheets) {
  FILE_CREATE(&ZOV__CSH);
  FILE_SHARE(&ZOV__CSH, ZOV_SHARE_READ_WRITE_DENY_NONE);
  FILE_BEGIN(&ZOV__CSH);
  Field sysid(ZOV__CSH, "CSH:SYSID"), type(ZOV__CSH, "CSH:FILETYPE"), desc(ZOV__CSH, "CSH:DESCRIPTION"),
      app(ZOV__CSH, "CSH:APPNAME");
  for (int i = 1; i <= sheets + 20; ++i) {
    CLEAR(ZOV__CSH.record, ZOV__CSH.type, 0);
    sysid.setNumber(i);
    type.assign(i > sheets ? (i % 2 ? "A" : "D") : "C");
    char text[32];
    std::snprintf(text, sizeof text, "Cover sheet %05d", sheets ? (i * 7919) % sheets : i);
    desc.assign(text);
    app.assign(i % 2 == 0 ? "PAYROLL" : i % 4 == 1 ? "" : kApplication);
    FILE_ADD(&ZOV__CSH);
    if (ERRCODE() != 0) std::fprintf(stderr, "adding cover sheet %d: %s\n", i, ERROR_TEXT());
  }
  FILE_COMMIT(&ZOV__CSH);
  FILE_CLOSE(&ZOV__CSH);
}

// Creates the cover sheet tables once: 10,000 cover sheets in the bench folder, 100 and none in
// folders of their own.
void makeTable() {
  static bool made = false;
  if (made) return;
  made = true;
  for (int sheets : {100, 0}) {
    fs::create_directories(smallDir(sheets));
    if (openCoverSheets(smallDir(sheets).c_str()) == 0) releaseCoverSheets();  // sets CVR_Path
    fillTable(sheets);
  }
  fs::create_directories(benchDir());
  if (openCoverSheets(benchDir().c_str()) == 0) releaseCoverSheets();  // sets CVR_Path
  fillTable(kSheets);
}

std::vector<Row> g_fillRows, g_rawRows;

void BM_CoverSheetScan(benchmark::State &state) {
  makeTable();
  if (openCoverSheets(benchDir().c_str()) != 0) {
    state.SkipWithError(ERROR_TEXT());
    return;
  }
  CoverSheetRows read;
  for (auto _ : state) {
    read = readCoverSheets(kApplication);
    benchmark::DoNotOptimize(read.rows.data());
  }
  state.counters["rows"] = static_cast<double>(read.rows.size());
  g_fillRows.clear();
  for (const CoverSheetRow &row : read.rows) g_fillRows.push_back({row.description, row.id});
  releaseCoverSheets();
}

// The same rows straight from SQLite: one prepared statement on the description key's index,
// with the application filter in the SQL. Argument 0: a connection as SQLite sets it up by default;
// 1: set up as the table driver sets up its own (no mutex, the driver's page cache), so that the
// ratio shows what reading whole records through the driver costs over reading two columns.
void BM_RawSqliteQuery(benchmark::State &state) {
  makeTable();
  const bool likeDriver = state.range(0) == 1;
  sqlite3 *db = nullptr;
  const std::string file = (benchDir() / "ZOV.TPS").string();
  const int flags = SQLITE_OPEN_READONLY | (likeDriver ? SQLITE_OPEN_NOMUTEX : 0);
  if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_close(db);
    return;
  }
  const std::string cache = "PRAGMA cache_size=-" + std::to_string(zovrt::table::kPageCacheKib);
  if (likeDriver && sqlite3_exec(db, cache.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_close(db);
    return;
  }
  const char *sql =
      "SELECT DESCRIPTION, SYSID FROM ZOV_CVRHDR WHERE Description_Key >= ?1 AND Description_Key < ?2 "
      "AND (APPNAME = ?3 OR substr(APPNAME, 1, 19) = ?4) ORDER BY Description_Key, _recno";
  sqlite3_stmt *st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_close(db);
    return;
  }
  const std::string from = "C" + std::string(30, ' '), to = "D";
  const std::string blankApp(20, ' ');
  std::string app19 = kApplication;
  app19.resize(19, ' ');
  sqlite3_bind_blob(st, 1, from.data(), static_cast<int>(from.size()), SQLITE_STATIC);
  sqlite3_bind_blob(st, 2, to.data(), static_cast<int>(to.size()), SQLITE_STATIC);
  sqlite3_bind_blob(st, 3, blankApp.data(), static_cast<int>(blankApp.size()), SQLITE_STATIC);
  sqlite3_bind_blob(st, 4, app19.data(), static_cast<int>(app19.size()), SQLITE_STATIC);
  std::vector<Row> rows;
  for (auto _ : state) {
    rows.clear();
    sqlite3_reset(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
      const char *d = static_cast<const char *>(sqlite3_column_blob(st, 0));
      rows.push_back({std::string(d, static_cast<size_t>(sqlite3_column_bytes(st, 0))),
                      static_cast<int32_t>(sqlite3_column_int(st, 1))});
    }
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["rows"] = static_cast<double>(rows.size());
  g_rawRows = rows;
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// The whole dialog: opener, window, fill, No Cover, release.
void BM_CoverSelectionCall(benchmark::State &state) {
  makeTable();
  zov_ui_drive([](zov_ui *ui, void *) { zov_ui_act(ui, "click", "?CLOSE", nullptr); }, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(ZOV_COVERSELE(benchDir().c_str(), kApplication, nullptr, nullptr));
  zov_ui_drive(nullptr, nullptr);
}

// The dialog answered at once (its first wait closes it) on the folder of range(0) cover sheets;
// range(1) 1: the host holds the cover sheet table open meanwhile, so the call neither opens nor
// closes it.
void BM_CoverSelectionAtOnce(benchmark::State &state) {
  makeTable();
  const fs::path folder = smallDir(static_cast<int>(state.range(0)));
  const bool held = state.range(1) == 1;
  if (held && openCoverSheets(folder.c_str()) != 0) {
    state.SkipWithError(ERROR_TEXT());
    return;
  }
  zov_ui_drive([](zov_ui *ui, void *) { zov_ui_act(ui, "click", "?CLOSE", nullptr); }, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(ZOV_COVERSELE(folder.c_str(), kApplication, nullptr, nullptr));
  zov_ui_drive(nullptr, nullptr);
  if (held) releaseCoverSheets();
}

BENCHMARK(BM_CoverSheetScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqliteQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoverSelectionCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoverSelectionAtOnce)
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  zovbench::TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(benchDir(), ignored);

  bool fast = true;
  for (int sheets : {100, 0}) {
    const std::string name = "BM_CoverSelectionAtOnce/" + std::to_string(sheets);
    auto own = reporter.perIteration.find(name + "/0"), held = reporter.perIteration.find(name + "/1");
    if (own == reporter.perIteration.end() || held == reporter.perIteration.end() || held->second <= 0) continue;
    const double r = own->second / held->second;
    std::printf("cover sheet selection answered at once, %d cover sheets: %.1f us, with the table held open %.1f us, "
                "ratio %.2f",
                sheets, own->second, held->second, r);
    if (sheets == 100) {
      std::printf(" (at most %.0f) %s", kMostAtOnceRatio, r <= kMostAtOnceRatio ? "ok" : "TOO SLOW");
      fast = r <= kMostAtOnceRatio;
    }
    std::printf("\n");
  }
  auto fill = reporter.perIteration.find("BM_CoverSheetScan");
  auto raw = reporter.perIteration.find("BM_RawSqliteQuery/0");
  auto rawLikeDriver = reporter.perIteration.find("BM_RawSqliteQuery/1");
  if (fill == reporter.perIteration.end() || raw == reporter.perIteration.end() || raw->second <= 0) return fast ? 0 : 1;
  bool same = g_fillRows.size() == g_rawRows.size();
  for (size_t i = 0; same && i < g_fillRows.size(); ++i)
    same = g_fillRows[i].description == g_rawRows[i].description && g_fillRows[i].id == g_rawRows[i].id;
  const double ratio = fill->second / raw->second;
  std::printf("cover sheet scan %.2f ms, raw SQLite query %.2f ms (%zu rows, %s), ratio %.2f (at most %.0f) %s\n",
              fill->second, raw->second, g_rawRows.size(), same ? "same rows in the same order" : "ROWS DIFFER",
              ratio, kMostRatio, ratio <= kMostRatio ? "ok" : "TOO SLOW");
  if (rawLikeDriver != reporter.perIteration.end() && rawLikeDriver->second > 0)
    std::printf("raw SQLite query on a connection set up like the driver's %.2f ms, ratio %.2f\n",
                rawLikeDriver->second, fill->second / rawLikeDriver->second);
  return same && fast && ratio <= kMostRatio ? 0 : 1;
}
