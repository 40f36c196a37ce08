// The table driver's PostgreSQL engine on 100,000 fax records (ZOV__FAX) against raw libpq doing
// the same keyset queries and inserts with prepared statements, binary parameters and results,
// on a private server over its Unix socket, in one run:
//   scan    FILE_SETkk + FILE_NEXT in FAX:NextSend_Key order  vs  keyset seeks of 256 rows on the
//           same index, every column decoded                      (target: within 1.3x)
//   lookup  100,000 random FILE_GETfk on FAX:ID_Key           vs  prepared point SELECTs (1.3x)
//   add     100,000 FILE_ADD in one transaction               vs  prepared INSERTs        (1.5x)
// The same three driver figures on an SQLite data file follow, so a site sees what a server costs.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "runtime/table/layout.h"
#include "runtime/table/postgres/pg_engine.h"
#include "runtime/table/record.h"
#include "zov/driver.h"
#include "zov/zov.h"
#include "bench/fax_records.h"
#include "bench/timings.h"

namespace {

namespace fs = std::filesystem;
namespace pg = zovrt::table::postgres;
using namespace zovbench;
using zovrt::table::KeyPlan;


void die(const char *what) {
  std::fprintf(stderr, "pg_bench: %s: %d %s\n", what, ERRCODE(), ERROR_TEXT());
  std::exit(1);
}

// ---- the private server ----

const std::string &serverDir() {
  // The process id keeps two runs on one machine apart. The directory also holds the server's Unix
  // socket, and the system limits a socket path to roughly 100 bytes, so the name has to stay
  // short.
  static const std::string dir = "/tmp/zpgb-" + std::to_string(::getpid());
  return dir;
}
// Reads the port file anew on each call, so it is meaningful only after startServer() has
// returned. If the file cannot be read the result is an empty string.
std::string serverPort() {
  std::ifstream in(serverDir() + "/port");
  std::string p;
  in >> p;
  return p;
}
void startServer() {
  std::string cmd = std::string(ZOV_PG_SERVER) + " start " + serverDir();
  if (std::system(cmd.c_str()) != 0) die("cannot start the private PostgreSQL server");
}
void stopServer() {
  std::string cmd = std::string(ZOV_PG_SERVER) + " stop " + serverDir();
  // A failed stop only warns, since the figures have been printed by then.
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "pg_bench: the server did not stop\n");
}
// The host of this URI is a directory, so its slashes are percent-encoded: /tmp/zpgb-12 becomes
// %2Ftmp%2Fzpgb-12. A plain slash would end the host part and start the database name. The other
// characters of serverDir() need no encoding.
std::string serverUri() {
  std::string enc;
  for (char c : serverDir()) enc += c == '/' ? std::string("%2F") : std::string(1, c);
  return "postgresql://zov@" + enc + ":" + serverPort() + "/zov";
}

// The path field has a fixed width and is padded with blanks; filling it first removes the tail of
// a longer earlier path. A name as long as the field is refused too, so at least one blank always
// follows the name.
void setPath(const std::string &p) {
  if (p.size() >= ZOV__FAX.path_width) die("data file name too long");
  std::memset(ZOV__FAX.path, ' ', ZOV__FAX.path_width);
  std::memcpy(ZOV__FAX.path, p.data(), p.size());
}

// ---- the two engines' data files ----

struct Place {
  bool server;
  std::string name;  // the data file part of the path
  // On the server the base name ends up as a schema, which freshFile drops and Raw opens by that
  // name; for SQLite it is a file in the folder.
  std::string file(const std::string &base) const { return server ? name + "\\" + base : name + "/" + base; }
};

// The caller owns the connection and ends it with PQfinish. Notices are swallowed because DROP
// SCHEMA in freshFile raises one whenever the schema is absent or CASCADE takes objects with it.
PGconn *rawConnect() {
  PGconn *c = PQconnectdb(("host=" + serverDir() + " port=" + serverPort() + " user=zov dbname=zov").c_str());
  if (PQstatus(c) != CONNECTION_OK) die("raw connect");
  PQsetNoticeProcessor(c, [](void *, const char *) {}, nullptr);
  return c;
}

// Leaves a new, empty fax table at the place. ZOV__FAX is one shared table, so whatever it has
// open is closed before its path changes and the old data goes.
void freshFile(const Place &place, const std::string &base) {
  if (ZOV__FAX.state) FILE_CLOSE(&ZOV__FAX);
  if (place.server) {
    PGconn *c = rawConnect();
    // The quotes matter: unquoted, FAX.TPS would be folded to lower case and read as two names
    // joined by a dot.
    PQclear(PQexec(c, ("DROP SCHEMA IF EXISTS \"" + base + "\" CASCADE").c_str()));
    PQfinish(c);
  } else {
    // SQLite's write-ahead log and shared-memory files go with the database, as a leftover log
    // does not belong to the new file. Removing a file that does not exist is no error here.
    for (const char *sfx : {"", "-wal", "-shm"}) fs::remove(place.file(base) + sfx);
  }
  setPath(place.file(base));
  FILE_CREATE(&ZOV__FAX);
  if (ERRCODE()) die("FILE_CREATE");
}

void openFax(const Place &place, const std::string &base) {
  if (ZOV__FAX.state) FILE_CLOSE(&ZOV__FAX);
  setPath(place.file(base));
  FILE_SHARE(&ZOV__FAX, ZOV_SHARE_READ_WRITE_DENY_NONE);
  if (ERRCODE()) die("FILE_SHARE");
}

void addAll() {
  if (const char *failed = addFaxes()) die(failed);
}

// ---- the driver, on either engine ----

void driverScan(benchmark::State &state, const Place &place) {
  openFax(place, "FAX.TPS");
  int64_t n = 0;
  for (auto _ : state) {
    n = 0;
    // Each iteration positions at the start of the key again; opening the table stays outside the
    // timed loop.
    FILE_SETkk(ZOV__FAX.keys[2], nullptr);
    for (;;) {
      FILE_NEXT(&ZOV__FAX);
      // Any error code ends the loop, the end of the data as well as a real failure. The count
      // checked after the loop tells them apart.
      if (ERRCODE()) break;
      ++n;
    }
  }
  if (n != kRecords) die("scan read the wrong number of records");
  FILE_CLOSE(&ZOV__FAX);
}

void driverLookup(benchmark::State &state, const Place &place) {
  openFax(place, "FAX.TPS");
  const std::vector<int32_t> ids = lookupIds();
  for (auto _ : state)
    for (int32_t id : ids) {
      // The driver takes the key value from the record buffer. The ids lie between 1 and kRecords
      // and each of those faxes was added, so every lookup must find a record.
      setNumber("FAX:SYSID", id);
      FILE_GETfk(&ZOV__FAX, ZOV__FAX.keys[0]);
      if (ERRCODE()) die("FILE_GETfk");
    }
  FILE_CLOSE(&ZOV__FAX);
}

void driverAdd(benchmark::State &state, const Place &place) {
  for (auto _ : state) {
    // Each iteration adds to an empty table; making and opening it is not timed, while the commit
    // inside addAll() is.
    state.PauseTiming();
    freshFile(place, "ADD_DRIVER.TPS");
    openFax(place, "ADD_DRIVER.TPS");
    state.ResumeTiming();
    addAll();
  }
  if (FILE_RECORDS(&ZOV__FAX) != kRecords) die("adds stored the wrong number of records");
  FILE_CLOSE(&ZOV__FAX);
}

// ---- raw libpq: the same statements, prepared, binary both ways ----

struct Raw {
  PGconn *c;
  std::vector<KeyPlan> keys;
  pg::PgSql sql;
  explicit Raw(const std::string &schema) : c(rawConnect()) {
    for (uint8_t k = 0; k < ZOV__FAX.key_count; ++k) keys.push_back(zovrt::table::planKey(&ZOV__FAX, ZOV__FAX.keys[k], k));
    std::string table = pg::storedTableName("ZOV__FAX");
    sql = pg::buildPgSql(&ZOV__FAX, zovrt::table::quoteIdent(schema) + "." + zovrt::table::quoteIdent(table), table, keys);
  }
  ~Raw() { PQfinish(c); }
  void prepare(const char *name, const std::string &s, std::vector<Oid> types) {
    PGresult *r = PQprepare(c, name, s.c_str(), int(types.size()), types.data());
    // Shows libpq's own message, because die() would print the driver's ERRCODE and ERROR_TEXT.
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
      std::fprintf(stderr, "pg_bench: %s: %s\n", s.c_str(), PQresultErrorMessage(r));
      std::exit(1);
    }
    PQclear(r);
  }
};

// Decodes every column of a row into a record area and a memo, as any reader must.
void decode(const PGresult *r, int row, unsigned char *rec, std::string &memo) {
  const zov_type *type = ZOV__FAX.type;
  for (uint32_t i = 0; i < type->count; ++i) {
    const zov_field &f = type->fields[i];
    if (f.type == ZOV_STRING) {
      // Column 0 is the record number, so field i is in column i + 1 and the memo follows the last
      // field: with 20 fields it would be column 21. The bytes are copied out here, before the
      // caller clears the result.
      std::string_view b = pg::binaryBytes(r, row, int(i) + 1);
      zovrt::assignstr(reinterpret_cast<char *>(rec + f.offset), f.width, b);
    } else {
      zovrt::putNumber(rec + f.offset, f.type, pg::binaryInt(r, row, int(i) + 1));
    }
  }
  memo.assign(pg::binaryBytes(r, row, int(type->count) + 1));
}

void rawScan(benchmark::State &state) {
  Raw raw("FAX.TPS");
  raw.prepare("scan_from", raw.sql.scan[3][0][0], {pg::kBytea, pg::kInt4});
  const bool unique = raw.keys[2].unique;
  std::vector<Oid> after = {pg::kBytea, pg::kInt4};
  // Faxes may share an image in a key that is not unique. When a page ends inside such a run, the
  // image alone cannot say where to go on, so the record number is passed as a third parameter,
  // here and in the loop below.
  if (!unique) after.push_back(pg::kInt8);
  raw.prepare("scan_after", raw.sql.scan[3][0][1], after);
  std::vector<unsigned char> rec(ZOV__FAX.record_size);
  std::string memo;
  // The key image comes after the record number, the fields and the memos: 20 fields and one memo
  // would put it in column 22.
  const int image_col = 1 + int(ZOV__FAX.type->count) + ZOV__FAX.memo_count;
  int64_t n = 0;
  for (auto _ : state) {
    n = 0;
    std::string image(raw.keys[2].size, '\0');
    int64_t recno = 0;
    bool first = true;
    for (;;) {
      pg::Params p;
      p.bytes(image.data(), image.size());
      p.int4(256);
      if (!first && !unique) p.int8(recno);
      PGresult *r = PQexecPrepared(raw.c, first ? "scan_from" : "scan_after", p.count(), p.values(), p.lengths(), p.formats(), 1);
      if (PQresultStatus(r) != PGRES_TUPLES_OK) die("raw scan");
      int rows = PQntuples(r);
      for (int i = 0; i < rows; ++i) decode(r, i, rec.data(), memo);
      n += rows;
      // The last row of a page is where the next one starts. Both values are taken before PQclear
      // frees the result, and an empty page has no last row to read.
      if (rows > 0) {
        image.assign(pg::binaryBytes(r, rows - 1, image_col));
        recno = pg::binaryInt(r, rows - 1, 0);
      }
      PQclear(r);
      first = false;
      // A short page is the last one. 100,000 rows make 390 full pages and one of 160, so 391
      // queries; a total divisible by 256 would cost one more query, returning no rows.
      if (rows < 256) break;
    }
  }
  if (n != kRecords) die("raw scan read the wrong number of records");
}

void rawLookup(benchmark::State &state) {
  Raw raw("FAX.TPS");
  raw.prepare("get", raw.sql.get[0], {pg::kBytea});
  const std::vector<int32_t> ids = lookupIds();
  std::vector<unsigned char> rec(ZOV__FAX.record_size);
  std::string memo;
  // Holds the image of key 0, whose only input set here is FAX:SYSID; the length 4 passed below
  // must agree with that key's image size.
  unsigned char image[4];
  for (auto _ : state)
    for (int32_t id : ids) {
      setNumber("FAX:SYSID", id);
      zovrt::table::buildKeyImage(raw.keys[0], ZOV__FAX.record, image);
      pg::Params p;
      p.bytes(image, 4);
      PGresult *r = PQexecPrepared(raw.c, "get", 1, p.values(), p.lengths(), p.formats(), 1);
      if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != 1) die("raw lookup");
      decode(r, 0, rec.data(), memo);
      PQclear(r);
    }
}

void rawAdd(benchmark::State &state) {
  const Place server{true, serverUri()};
  for (auto _ : state) {
    state.PauseTiming();
    // The driver creates the schema, table and indexes, so the raw inserts maintain the same ones;
    // it is then closed and takes no part in the timed work.
    freshFile(server, "ADD_RAW.TPS");
    FILE_CLOSE(&ZOV__FAX);
    auto raw = std::make_unique<Raw>("ADD_RAW.TPS");
    // Parameter types in the order the loop below binds them: the fields, the memo, then one image
    // per key, so 20 fields and 4 keys would give 25. Binary integers must have the exact width of
    // their declared type, so the choice between int2 and int4 has to be the same in both places.
    std::vector<Oid> types;
    for (uint32_t i = 0; i < ZOV__FAX.type->count; ++i) {
      const zov_field &f = ZOV__FAX.type->fields[i];
      types.push_back(f.type == ZOV_STRING ? pg::kBytea : f.type == ZOV_SHORT ? pg::kInt2 : pg::kInt4);
    }
    types.push_back(pg::kBytea);
    for (size_t k = 0; k < raw->keys.size(); ++k) types.push_back(pg::kBytea);
    raw->prepare("insert", raw->sql.insert, types);
    state.ResumeTiming();
    PQclear(PQexec(raw->c, "BEGIN"));
    std::vector<std::string> images(raw->keys.size());
    pg::Params p;
    for (int i = 1; i <= kRecords; ++i) {
      makeFax(i);
      const unsigned char *rec = ZOV__FAX.record;
      p.clear();
      for (uint32_t c = 0; c < ZOV__FAX.type->count; ++c) {
        const zov_field &fl = ZOV__FAX.type->fields[c];
        if (fl.type == ZOV_STRING)
          p.bytes(rec + fl.offset, fl.width);
        else if (fl.type == ZOV_SHORT)
          p.int2(zovrt::getNumber(rec + fl.offset, fl.type));
        else
          p.int4(zovrt::getNumber(rec + fl.offset, fl.type));
      }
      std::string_view memo = zovrt::table::storedMemo(ZOV__FAX.memos[0]);
      p.bytes(memo.data(), memo.size());
      for (size_t k = 0; k < raw->keys.size(); ++k) {
        images[k].resize(raw->keys[k].size);
        zovrt::table::buildKeyImage(raw->keys[k], rec, reinterpret_cast<unsigned char *>(images[k].data()));
        p.bytes(images[k].data(), images[k].size());
      }
      PGresult *r = PQexecPrepared(raw->c, "insert", p.count(), p.values(), p.lengths(), p.formats(), 1);
      // The insert returns one row, hence PGRES_TUPLES_OK and not PGRES_COMMAND_OK as for COMMIT.
      if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != 1) die("raw insert");
      PQclear(r);
    }
    PGresult *r = PQexec(raw->c, "COMMIT");
    if (PQresultStatus(r) != PGRES_COMMAND_OK) die("raw commit");
    PQclear(r);
    state.PauseTiming();
    // Closing the connection is not timed. The timer must run again before the iteration ends,
    // because the next one starts by pausing it.
    raw.reset();
    state.ResumeTiming();
  }
}

constexpr int kRounds = 3;
// Set by main before the benchmarks run; being globals, they can be read by the lambdas below,
// which capture nothing.
Place serverPlace, filePlace;

// Each name is registered once per round, and the variants of an operation take turns within a
// round, so a slow spell of the machine is less likely to hit just one of them. The report uses
// the median of the rounds.
void registerAll() {
  using benchmark::kMillisecond;
  for (int round = 0; round < kRounds; ++round) {
    benchmark::RegisterBenchmark("scan/pg-driver", [](benchmark::State &s) { driverScan(s, serverPlace); })->Unit(kMillisecond)->Iterations(2);
    benchmark::RegisterBenchmark("scan/pg-raw", rawScan)->Unit(kMillisecond)->Iterations(2);
    benchmark::RegisterBenchmark("scan/sqlite-driver", [](benchmark::State &s) { driverScan(s, filePlace); })->Unit(kMillisecond)->Iterations(2);
  }
  for (int round = 0; round < kRounds; ++round) {
    benchmark::RegisterBenchmark("lookup/pg-driver", [](benchmark::State &s) { driverLookup(s, serverPlace); })->Unit(kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("lookup/pg-raw", rawLookup)->Unit(kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("lookup/sqlite-driver", [](benchmark::State &s) { driverLookup(s, filePlace); })->Unit(kMillisecond)->Iterations(1);
  }
  for (int round = 0; round < kRounds; ++round) {
    benchmark::RegisterBenchmark("add/pg-driver", [](benchmark::State &s) { driverAdd(s, serverPlace); })->Unit(kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("add/pg-raw", rawAdd)->Unit(kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("add/sqlite-driver", [](benchmark::State &s) { driverAdd(s, filePlace); })->Unit(kMillisecond)->Iterations(1);
  }
}

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  startServer();
  const fs::path folder = fs::temp_directory_path() / ("zov-pg-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // Needs the running server, as the URI contains its port.
  serverPlace = {true, serverUri()};
  filePlace = {false, folder.string()};
  // The add benchmarks use other base names, so these files keep their 100,000 faxes for all scans
  // and lookups.
  for (const Place *p : {&serverPlace, &filePlace}) {  // the scanned data files, made before any timing
    freshFile(*p, "FAX.TPS");
    openFax(*p, "FAX.TPS");
    addAll();
    FILE_CLOSE(&ZOV__FAX);
  }
  {
    PGconn *c = rawConnect();
    // Gives the planner statistics on the freshly loaded table before driver and raw queries are
    // timed. VACUUM cannot run inside a transaction block, so it is sent as a single statement.
    PQclear(PQexec(c, "VACUUM ANALYZE"));
    PQfinish(c);
  }
  registerAll();
  zovbench::TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  struct Row {
    const char *what, *base;
    double target;
  };
  const Row rows[] = {{"key-order scan", "scan", 1.3}, {"random FILE_GETfk", "lookup", 1.3}, {"adds in one transaction", "add", 1.5}};
  std::printf("\n%-24s %11s %11s %7s %7s %13s %9s   (medians of %d rounds, 100,000 faxes)\n", "", "pg driver", "raw libpq",
              "ratio", "target", "sqlite driver", "pg/sqlite", kRounds);
  // The ratio is driver time over raw time: 260 ms against 200 ms prints 1.30. The target is
  // printed beside it for the reader and does not affect the exit code.
  for (const Row &r : rows) {
    std::string b = r.base;
    double d = reporter.median(b + "/pg-driver"), raw = reporter.median(b + "/pg-raw"), s = reporter.median(b + "/sqlite-driver");
    std::printf("%-24s %9.1fms %9.1fms %7.2f %6.1fx %11.1fms %9.2f\n", r.what, d, raw, d / raw, r.target, s, d / s);
  }
  if (ZOV__FAX.state) FILE_CLOSE(&ZOV__FAX);
  stopServer();
  // With an error code remove_all does not throw, so a folder that cannot be removed does not
  // spoil a finished run.
  std::error_code ec;
  fs::remove_all(folder, ec);
  return 0;
}
