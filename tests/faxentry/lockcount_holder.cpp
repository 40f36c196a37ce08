// Another workstation that holds the write lock of a cover sheet data file, for the lock count
// tests: opens the cover sheet table of FOLDER, begins a transaction (which takes the file's write
// lock), writes "held" on standard output, and keeps the lock for MS milliseconds (MS 0: until its
// standard input ends). Then it rolls back and exits 0.
//   lockcount_holder FOLDER MS
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "runtime/zovrt.h"
#include "zov/driver.h"
#include "zov/zov.h"

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER MS\n", argv[0]);
    return 2;
  }
  const std::string name = std::string(argv[1]) + "\\ZOV.TPS\\!ZOV_CVRHDR";
  const int ms = std::atoi(argv[2]);
  zovrt::assignstr(CVR_Path, sizeof CVR_Path, name);
  FILE_SHARE(&ZOV__CSH, ZOV_SHARE_READ_WRITE_DENY_NONE);
  if (ERRCODE() != 0) {
    std::fprintf(stderr, "%s\n", ERROR_TEXT());
    return 1;
  }
  FILE_BEGIN(&ZOV__CSH);
  if (ERRCODE() != 0) {
    std::fprintf(stderr, "%s\n", ERROR_TEXT());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  if (ms > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  } else {
    char buf[64];
    while (std::fread(buf, 1, sizeof buf, stdin) == sizeof buf) {  // until standard input ends or fails
    }
  }
  FILE_ROLLBACK(&ZOV__CSH);
  FILE_CLOSE(&ZOV__CSH);
  return 0;
}
