// The child processes of the Windows build's multi-process driver tests (driver_processes_test.cpp):
//   driver_worker increment PATH ROUNDS   adds 1 to the counter of record 1 ROUNDS times, each a
//                                         read-modify-write inside FILE_BEGIN/FILE_COMMIT
//   driver_worker stream PATH             adds records 1, 2, ... for ever, single ones and groups
//                                         of five in one transaction, and writes the id of each
//                                         committed record (the last of a group) to stdout
// Exit code 0 when done; another code names the call that failed, with its sentence on stderr.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/table/testing_tables.h"
#include "zov/driver.h"

using namespace zovtest;

namespace {

int failed(const char *what, int code) {
  std::fprintf(stderr, "%s: %d %s\n", what, ERRCODE(), ERROR_TEXT());
  return code;
}

bool report(int32_t id) {
  DWORD n = 0;
  return WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), &id, sizeof id, &n, nullptr) && n == sizeof id;
}

int increment(TestTable &tt, int rounds) {
  for (int i = 0; i < rounds; ++i) {
    FILE_BEGIN(tt.t());
    if (ERRCODE()) return failed("begin", 3);
    tt.set(1);
    FILE_GETfk(tt.t(), &tt.id_key);
    if (ERRCODE()) return failed("get", 4);
    tt.setNumber(F_COUNT, tt.number(F_COUNT) + 1);
    FILE_PUTf(tt.t());
    if (ERRCODE()) return failed("put", 5);
    FILE_COMMIT(tt.t());
    if (ERRCODE()) return failed("commit", 6);
  }
  FILE_CLOSE(tt.t());
  return 0;
}

int stream(TestTable &tt) {
  constexpr int kGroup = 5;
  for (int32_t id = 1;; id += kGroup) {
    const bool group = (id / kGroup) % 2 == 1;
    if (group) FILE_BEGIN(tt.t());
    for (int32_t i = id; i < id + kGroup; ++i) {
      tt.set(i, "rec", 0, i, i);
      FILE_ADD(tt.t());
      if (ERRCODE()) return failed("add", 3);
      if (!group && !report(i)) return 4;
    }
    if (group) {
      FILE_COMMIT(tt.t());
      if (ERRCODE()) return failed("commit", 5);
      if (!report(id + kGroup - 1)) return 4;
    }
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) return std::fprintf(stderr, "usage: driver_worker increment|stream PATH [ROUNDS]\n"), 2;
  const std::string role = argv[1];
  TestTable tt;
  tt.setPath(argv[2]);
  FILE_SHARE(tt.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
  if (ERRCODE()) return failed("open", 2);
  if (role == "increment" && argc == 4) return increment(tt, std::atoi(argv[3]));
  if (role == "stream") return stream(tt);
  return std::fprintf(stderr, "driver_worker: unknown role %s\n", role.c_str()), 2;
}
