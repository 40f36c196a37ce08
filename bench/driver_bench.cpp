// The table driver on 100,000 fax records (ZOV__FAX) against raw SQLite prepared statements doing
// the same work on the same data file, in one run:
//   scan    FILE_SETkk + FILE_NEXT in FAX:NextSend_Key order   vs  one SELECT of every column over
//           the same index                                          (target: within 1.1x)
//   lookup  100,000 random FILE_GETfk on FAX:ID_Key            vs  point SELECTs on its index (1.1x)
//   add     100,000 FILE_ADD in one transaction                vs  INSERTs of the same rows   (1.1x)
//   put     FILE_NEXT + FILE_PUTf of 100,000 faxes changing two fields of no key, in one
//           transaction                                         vs  one SELECT of every column
//           in record order and an UPDATE of those two columns only per row        (1.2x)
//   putkey  the same changing FAX:INTERNALFAXID (of FAX:FaxID_Key only)   vs  UPDATEs of that
//           field and its key image                                                (1.3x)
//           The raw side reads in batches as the driver does; its UPDATEs alone, with the values
//           known beforehand, are printed for reference.
// It prints each ratio, and the peak resident memory and SQLite heap during each long scan (the
// driver reads ahead in batches of at most 256 records and about 256 KB, so its peak stays within
// a few MB of the raw scan's). Both sides' connections are set up alike (no SQLite mutex, the
// driver's page cache size), so the ratios measure the driver's own work.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/fax_records.h"
#include "bench/timings.h"
#include "runtime/table/layout.h"
#include "runtime/table/sqlite/sql.h"
#include "zov/driver.h"
#include "zov/zov.h"

namespace {

namespace fs = std::filesystem;
using zovrt::table::KeyPlan;

using zovbench::kRecords;
using zovbench::lookupIds;
using zovbench::field;
using zovbench::makeFax;
using zovbench::putNumber;
using zovbench::setNumber;

fs::path benchDir() {
  static const fs::path dir = [] {
    const char *env = std::getenv("ZOV_BENCH_TMP");
    fs::path d = (env ? fs::path(env) : fs::temp_directory_path()) / ("zov-driver-bench-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

void die(const char *what) {
  std::fprintf(stderr, "driver_bench: %s: %d %s\n", what, ERRCODE(), ERROR_TEXT());
  std::exit(1);
}

// ---- the fax table and its records ----

void setPath(const fs::path &file) {
  std::string p = file.string();
  if (p.size() >= ZOV__FAX.path_width) die("bench folder name too long");
  std::memset(ZOV__FAX.path, ' ', ZOV__FAX.path_width);
  std::memcpy(ZOV__FAX.path, p.data(), p.size());
}

// A fresh, empty fax table in `file`, created by the driver, closed.
void freshFile(const fs::path &file) {
  if (ZOV__FAX.state) FILE_CLOSE(&ZOV__FAX);
  for (const char *sfx : {"", "-wal", "-shm"}) fs::remove(file.string() + sfx);
  setPath(file);
  FILE_CREATE(&ZOV__FAX);
  if (ERRCODE()) die("FILE_CREATE");
}

void openFax(const fs::path &file) {
  if (ZOV__FAX.state) FILE_CLOSE(&ZOV__FAX);
  setPath(file);
  FILE_SHARE(&ZOV__FAX, ZOV_SHARE_READ_WRITE_DENY_NONE);
  if (ERRCODE()) die("FILE_SHARE");
}

// ---- the raw SQLite baseline ----

struct Raw {
  sqlite3 *db = nullptr;
  std::vector<KeyPlan> keys;
  zovrt::table::TableSql sql;
  std::vector<std::string> images;
  explicit Raw(const fs::path &file) {
    // The connection set up as the driver sets up its own: one thread, the same page cache.
    const std::u8string name = file.u8string();  // SQLite's file names are UTF-8 on every platform
    if (sqlite3_open_v2(reinterpret_cast<const char *>(name.c_str()), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
      die("raw open");
    const std::string setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA cache_size=-" +
                              std::to_string(zovrt::table::kPageCacheKib);
    sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, 10000);
    for (uint8_t k = 0; k < ZOV__FAX.key_count; ++k) keys.push_back(zovrt::table::planKey(&ZOV__FAX, ZOV__FAX.keys[k], k));
    sql = zovrt::table::buildSql(&ZOV__FAX, "ZOV__FAX", keys);
    images.resize(keys.size());
  }
  ~Raw() { sqlite3_close(db); }
  sqlite3_stmt *prepare(const std::string &s) {
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, s.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "driver_bench: %s: %s\n", s.c_str(), sqlite3_errmsg(db));
      std::exit(1);
    }
    return st;
  }
};

// Reads every column of the current row into a record area, as any reader of the table must.
void readColumns(sqlite3_stmt *st, unsigned char *rec, std::string &memo) {
  const zov_type *type = ZOV__FAX.type;
  for (uint32_t i = 0; i < type->count; ++i) {
    const zov_field &f = type->fields[i];
    if (f.type == ZOV_STRING) {
      const void *b = sqlite3_column_blob(st, int(i) + 1);
      size_t n = std::min<size_t>(sqlite3_column_bytes(st, int(i) + 1), f.width);
      std::memcpy(rec + f.offset, b, n);
    } else {
      int32_t v = sqlite3_column_int(st, int(i) + 1);
      std::memcpy(rec + f.offset, &v, f.width);
    }
  }
  const void *b = sqlite3_column_blob(st, int(type->count) + 1);
  memo.assign(static_cast<const char *>(b ? b : ""), sqlite3_column_bytes(st, int(type->count) + 1));
}

// ---- memory ----

long statusKb(const char *key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  return -1;
}
// Resets the peak resident size to the current one (Linux: clear_refs 5).
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Memory {
  long rss_before = 0, rss_peak = 0;
  sqlite3_int64 heap_peak = 0;
};
std::map<std::string, Memory> memory;

void startMemory() {
  resetPeak();
  sqlite3_memory_highwater(1);
}
void endMemory(const std::string &name, long before) {
  Memory m;
  m.rss_before = before;
  m.rss_peak = statusKb("VmHWM:");
  m.heap_peak = sqlite3_memory_highwater(0);
  memory[name] = m;
}

// A data file of 100,000 faxes added by the driver, closed.
fs::path faxFile(const char *name) {
  fs::path f = benchDir() / name;
  freshFile(f);
  openFax(f);
  if (const char *failed = zovbench::addFaxes()) die(failed);
  FILE_CLOSE(&ZOV__FAX);
  return f;
}

// The shared data file of the scan and lookup benchmarks.
const fs::path &sharedFile() {
  static const fs::path file = faxFile("FAX.TPS");
  return file;
}

zov_key *nextSendKey() { return ZOV__FAX.keys[2]; }

// The data file of the write-back benchmarks, rewritten by every round.
const fs::path &putFile() {
  static const fs::path file = faxFile("PUT.TPS");
  return file;
}

int32_t number(const unsigned char *rec, const char *name) {
  const zov_field &f = field(name);
  int32_t v = 0;
  std::memcpy(&v, rec + f.offset, f.width);
  return f.type == ZOV_SHORT ? int16_t(v) : v;
}

// What a write-back round changes in each record: two counters of no key, or the one field of
// FAX:FaxID_Key.
void changeCounters(unsigned char *rec) {
  putNumber(rec, "FAX:ATTEMPTS", number(rec, "FAX:ATTEMPTS") + 1);
  putNumber(rec, "FAX:RETRYCOUNTER", number(rec, "FAX:RETRYCOUNTER") + 1);
}
void changeFaxId(unsigned char *rec) { putNumber(rec, "FAX:INTERNALFAXID", number(rec, "FAX:INTERNALFAXID") + 1); }
constexpr int kFaxIdKey = 4;

// ---- (a) key-order scan ----

void BM_Scan_Driver(benchmark::State &state) {
  openFax(sharedFile());
  long before = statusKb("VmRSS:");
  startMemory();
  int64_t n = 0;
  for (auto _ : state) {
    n = 0;
    FILE_SETkk(nextSendKey(), nullptr);
    for (;;) {
      FILE_NEXT(&ZOV__FAX);
      if (ERRCODE()) break;
      ++n;
    }
    benchmark::DoNotOptimize(ZOV__FAX.record[0]);
  }
  endMemory("scan driver", before);
  if (n != kRecords) die("scan read the wrong number of records");
  state.counters["records"] = double(n);
  FILE_CLOSE(&ZOV__FAX);
}

void BM_Scan_Raw(benchmark::State &state) {
  Raw raw(sharedFile());
  // The same index, every column, in one statement from the first record to the last.
  const std::string &col = raw.keys[2].column;
  std::string sql = raw.sql.scan[3][0][zovrt::table::kFrom];
  sql = sql.substr(0, sql.find(" WHERE ")) + " ORDER BY \"" + col + "\", \"_recno\"";
  sqlite3_stmt *st = raw.prepare(sql);
  std::vector<unsigned char> rec(ZOV__FAX.record_size);
  std::string memo;
  long before = statusKb("VmRSS:");
  startMemory();
  int64_t n = 0;
  for (auto _ : state) {
    n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      readColumns(st, rec.data(), memo);
      ++n;
    }
    sqlite3_reset(st);
    benchmark::DoNotOptimize(rec[0]);
  }
  endMemory("scan raw", before);
  if (n != kRecords) die("raw scan read the wrong number of records");
  state.counters["records"] = double(n);
  sqlite3_finalize(st);
}

// ---- (b) random lookups on the unique key ----

void BM_Lookup_Driver(benchmark::State &state) {
  openFax(sharedFile());
  const std::vector<int32_t> ids = lookupIds();
  zov_key *id_key = ZOV__FAX.keys[0];
  for (auto _ : state) {
    for (int32_t id : ids) {
      setNumber("FAX:SYSID", id);
      FILE_GETfk(&ZOV__FAX, id_key);
      if (ERRCODE()) die("FILE_GETfk");
    }
  }
  FILE_CLOSE(&ZOV__FAX);
}

void BM_Lookup_Raw(benchmark::State &state) {
  Raw raw(sharedFile());
  sqlite3_stmt *st = raw.prepare(raw.sql.get[0]);
  const std::vector<int32_t> ids = lookupIds();
  std::vector<unsigned char> rec(ZOV__FAX.record_size);
  std::string memo;
  unsigned char image[4];
  for (auto _ : state) {
    for (int32_t id : ids) {
      setNumber("FAX:SYSID", id);
      zovrt::table::buildKeyImage(raw.keys[0], ZOV__FAX.record, image);
      sqlite3_bind_blob(st, 1, image, 4, SQLITE_STATIC);
      if (sqlite3_step(st) != SQLITE_ROW) die("raw lookup");
      readColumns(st, rec.data(), memo);
      sqlite3_reset(st);
    }
  }
  sqlite3_finalize(st);
}

// ---- (c) adds in one transaction ----

void BM_Add_Driver(benchmark::State &state) {
  fs::path f = benchDir() / "ADD_DRIVER.TPS";
  for (auto _ : state) {
    state.PauseTiming();
    freshFile(f);
    openFax(f);
    state.ResumeTiming();
    FILE_BEGIN(&ZOV__FAX);
    for (int i = 1; i <= kRecords; ++i) {
      makeFax(i);
      FILE_ADD(&ZOV__FAX);
    }
    FILE_COMMIT(&ZOV__FAX);
    if (ERRCODE()) die("FILE_COMMIT");
  }
  if (FILE_RECORDS(&ZOV__FAX) != kRecords) die("adds stored the wrong number of records");
  FILE_CLOSE(&ZOV__FAX);
}

void BM_Add_Raw(benchmark::State &state) {
  fs::path f = benchDir() / "ADD_RAW.TPS";
  for (auto _ : state) {
    state.PauseTiming();
    freshFile(f);
    auto raw = std::make_unique<Raw>(f);
    sqlite3_stmt *st = raw->prepare(raw->sql.insert);
    state.ResumeTiming();
    sqlite3_exec(raw->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const zov_type *type = ZOV__FAX.type;
    const zov_memo *comment = ZOV__FAX.memos[0];
    for (int i = 1; i <= kRecords; ++i) {
      makeFax(i);
      const unsigned char *rec = ZOV__FAX.record;
      int col = 1;
      for (uint32_t c = 0; c < type->count; ++c, ++col) {
        const zov_field &fl = type->fields[c];
        if (fl.type == ZOV_STRING) {
          sqlite3_bind_blob(st, col, rec + fl.offset, fl.width, SQLITE_STATIC);
        } else {
          int32_t v = 0;
          std::memcpy(&v, rec + fl.offset, fl.width);
          if (fl.type == ZOV_SHORT) v = int16_t(v);
          sqlite3_bind_int(st, col, v);
        }
      }
      size_t n = comment->size;
      while (n > 0 && comment->text[n - 1] == ' ') --n;
      sqlite3_bind_blob(st, col++, comment->text, int(n), SQLITE_STATIC);
      for (size_t k = 0; k < raw->keys.size(); ++k, ++col) {
        raw->images[k].resize(raw->keys[k].size);
        zovrt::table::buildKeyImage(raw->keys[k], rec, reinterpret_cast<unsigned char *>(raw->images[k].data()));
        sqlite3_bind_blob(st, col, raw->images[k].data(), int(raw->images[k].size()), SQLITE_STATIC);
      }
      if (sqlite3_step(st) != SQLITE_DONE) die("raw insert");
      sqlite3_reset(st);
    }
    if (sqlite3_exec(raw->db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) die("raw commit");
    state.PauseTiming();
    sqlite3_finalize(st);
    raw.reset();
    state.ResumeTiming();
  }
}

// ---- (d) write-backs in one transaction ----

void putDriver(benchmark::State &state, void (*change)(unsigned char *)) {
  openFax(putFile());
  int64_t n = 0;
  for (auto _ : state) {
    n = 0;
    FILE_BEGIN(&ZOV__FAX);
    FILE_SETf(&ZOV__FAX);
    for (;;) {
      FILE_NEXT(&ZOV__FAX);
      if (ERRCODE()) break;
      change(ZOV__FAX.record);
      FILE_PUTf(&ZOV__FAX);
      if (ERRCODE()) die("FILE_PUTf");
      ++n;
    }
    FILE_COMMIT(&ZOV__FAX);
    if (ERRCODE()) die("FILE_COMMIT");
  }
  if (n != kRecords) die("write-backs touched the wrong number of records");
  FILE_CLOSE(&ZOV__FAX);
}

// Reads every record in record order, in batches of 256 as the driver reads ahead (one SELECT
// held open across the UPDATEs would re-seek after each of them), and writes back the changed
// columns of each (the changed fields and, for a key field, its image) with an UPDATE by record
// number. `read` false: the UPDATEs alone, with the values known beforehand (a floor, printed
// for reference).
int updates_only_rounds = 0;

void putRaw(benchmark::State &state, void (*change)(unsigned char *), bool key, bool read = true) {
  Raw raw(putFile());
  const std::string t = "UPDATE \"ZOV__FAX\" SET ";
  sqlite3_stmt *scan = raw.prepare(raw.sql.scan[0][0][zovrt::table::kFrom]);
  sqlite3_stmt *upd = raw.prepare(key ? t + "INTERNALFAXID = ?1, \"" + raw.keys[kFaxIdKey].column + "\" = ?2 WHERE _recno = ?3"
                                      : t + "ATTEMPTS = ?1, RETRYCOUNTER = ?2 WHERE _recno = ?3");
  constexpr int kBatch = 256;
  const size_t size = ZOV__FAX.record_size;
  std::vector<unsigned char> recs(kBatch * size);
  std::vector<int64_t> recnos(kBatch);
  std::string memo, image(raw.keys[kFaxIdKey].size, '\0');
  int64_t n = 0;
  for (auto _ : state) {
    n = 0;
    if (!read) {  // one record's values, its fax id made per record
      state.PauseTiming();
      makeFax(1);
      ++updates_only_rounds;
      state.ResumeTiming();
    }
    sqlite3_exec(raw.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    int64_t last = 0;
    for (;;) {
      int got = 0;
      if (read) {
        sqlite3_bind_int64(scan, 1, last + 1);
        sqlite3_bind_int(scan, 3, kBatch);
        while (sqlite3_step(scan) == SQLITE_ROW) {
          recnos[got] = sqlite3_column_int64(scan, 0);
          readColumns(scan, recs.data() + got * size, memo);
          ++got;
        }
        sqlite3_reset(scan);
      } else {
        for (; got < kBatch && last + got < kRecords; ++got) {
          recnos[got] = last + got + 1;
          std::memcpy(recs.data() + got * size, ZOV__FAX.record, size);
          putNumber(recs.data() + got * size, "FAX:INTERNALFAXID", int32_t(recnos[got] * 3 + updates_only_rounds));
        }
      }
      if (got == 0) break;
      for (int i = 0; i < got; ++i) {
        unsigned char *rec = recs.data() + i * size;
        change(rec);
        if (key) {
          sqlite3_bind_int(upd, 1, number(rec, "FAX:INTERNALFAXID"));
          zovrt::table::buildKeyImage(raw.keys[kFaxIdKey], rec, reinterpret_cast<unsigned char *>(image.data()));
          sqlite3_bind_blob(upd, 2, image.data(), int(image.size()), SQLITE_STATIC);
        } else {
          sqlite3_bind_int(upd, 1, number(rec, "FAX:ATTEMPTS"));
          sqlite3_bind_int(upd, 2, number(rec, "FAX:RETRYCOUNTER"));
        }
        sqlite3_bind_int64(upd, 3, recnos[i]);
        if (sqlite3_step(upd) != SQLITE_DONE) die("raw update");
        sqlite3_reset(upd);
        ++n;
      }
      last = recnos[got - 1];
    }
    if (sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) die("raw commit");
  }
  if (n != kRecords) die("raw write-backs touched the wrong number of records");
  sqlite3_finalize(scan);
  sqlite3_finalize(upd);
}

void BM_Put_Driver(benchmark::State &state) { putDriver(state, changeCounters); }
void BM_Put_Raw(benchmark::State &state) { putRaw(state, changeCounters, false); }
void BM_Put_UpdatesOnly(benchmark::State &state) { putRaw(state, changeCounters, false, false); }
void BM_PutKey_Driver(benchmark::State &state) { putDriver(state, changeFaxId); }
void BM_PutKey_Raw(benchmark::State &state) { putRaw(state, changeFaxId, true); }
void BM_PutKey_UpdatesOnly(benchmark::State &state) { putRaw(state, changeFaxId, true, false); }

// Driver and raw runs alternate, round after round, so that a change in the machine's load hits
// both sides alike; each ratio is that of the medians.
constexpr int kRounds = 3;

void registerAll() {
  for (int round = 0; round < kRounds; ++round) {
    benchmark::RegisterBenchmark("scan/driver", BM_Scan_Driver)->Unit(benchmark::kMillisecond)->Iterations(2);
    benchmark::RegisterBenchmark("scan/raw", BM_Scan_Raw)->Unit(benchmark::kMillisecond)->Iterations(2);
  }
  for (int round = 0; round < kRounds; ++round) {
    benchmark::RegisterBenchmark("lookup/driver", BM_Lookup_Driver)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("lookup/raw", BM_Lookup_Raw)->Unit(benchmark::kMillisecond)->Iterations(1);
  }
  for (int round = 0; round < kRounds; ++round) {
    benchmark::RegisterBenchmark("add/driver", BM_Add_Driver)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("add/raw", BM_Add_Raw)->Unit(benchmark::kMillisecond)->Iterations(1);
  }
  for (int round = 0; round < kRounds; ++round) {
    benchmark::RegisterBenchmark("put/driver", BM_Put_Driver)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("put/raw", BM_Put_Raw)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("put/updates-only", BM_Put_UpdatesOnly)->Unit(benchmark::kMillisecond)->Iterations(1);
  }
  for (int round = 0; round < kRounds; ++round) {
    benchmark::RegisterBenchmark("putkey/driver", BM_PutKey_Driver)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("putkey/raw", BM_PutKey_Raw)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("putkey/updates-only", BM_PutKey_UpdatesOnly)->Unit(benchmark::kMillisecond)->Iterations(1);
  }
}

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  sharedFile();  // made before any timing
  putFile();
  registerAll();
  zovbench::TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  struct Pair {
    const char *what, *driver, *raw;
    double target;
  };
  // The Windows build (under Wine) has one bound for scan, lookup, add and write-back.
#ifdef _WIN32
  constexpr double kScan = 1.15, kLookup = 1.15, kAdd = 1.15, kPut = 1.15;
#else
  constexpr double kScan = 1.1, kLookup = 1.1, kAdd = 1.1, kPut = 1.2;
#endif
  const Pair pairs[] = {
      {"key-order scan", "scan/driver", "scan/raw", kScan},
      {"random lookups", "lookup/driver", "lookup/raw", kLookup},
      {"adds in one transaction", "add/driver", "add/raw", kAdd},
      {"write-backs, no key", "put/driver", "put/raw", kPut},
      {"write-backs, one key", "putkey/driver", "putkey/raw", 1.3},
      {"  no key, updates alone", "put/driver", "put/updates-only", 0},
      {"  one key, updates alone", "putkey/driver", "putkey/updates-only", 0},
  };
  std::printf("\n%-26s %12s %12s %8s %8s   (medians of %d rounds)\n", "driver vs raw SQLite", "driver", "raw", "ratio",
              "target", kRounds);
  for (const Pair &p : pairs) {
    if (!reporter.rounds.count(p.driver) || !reporter.rounds.count(p.raw)) continue;
    double dm = reporter.median(p.driver), rm = reporter.median(p.raw);
    if (p.target > 0)
      std::printf("%-26s %10.1fms %10.1fms %8.2f %7.2fx\n", p.what, dm, rm, dm / rm, p.target);
    else
      std::printf("%-26s %10.1fms %10.1fms %8.2f  (reference)\n", p.what, dm, rm, dm / rm);
  }
  for (const auto &[name, m] : memory)
#ifdef _WIN32  // no resettable peak of the resident size here: SQLite's own heap peak alone
    std::printf("%-14s SQLite heap peak %lld kB\n", name.c_str(), static_cast<long long>(m.heap_peak / 1024));
#else
    std::printf("%-14s resident before %ld kB, peak %ld kB (+%ld kB); SQLite heap peak %lld kB\n", name.c_str(),
                m.rss_before, m.rss_peak, m.rss_peak - m.rss_before, static_cast<long long>(m.heap_peak / 1024));
#endif
  if (ZOV__FAX.state) FILE_CLOSE(&ZOV__FAX);
  std::error_code ec;
  fs::remove_all(benchDir(), ec);
  return 0;
}
