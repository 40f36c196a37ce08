// Another workstation that holds the write lock of a cover sheet data file, for the lock count
// tests: opens the cover sheet table of FOLDER, begins a transaction (which takes the file's write
// lock), writes "held" on standard output, and keeps the lock until its standard input ends or MS
// milliseconds have passed (MS 0: until standard input ends). Then it rolls back and exits 0.
//   lockcount_holder FOLDER MS
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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
  pollfd in{STDIN_FILENO, POLLIN, 0};
  char buf[64];
  // Until standard input ends (or fails) or the time is up.
  while (::poll(&in, 1, ms > 0 ? ms : -1) > 0 && ::read(STDIN_FILENO, buf, sizeof buf) > 0) {
  }
  FILE_ROLLBACK(&ZOV__CSH);
  FILE_CLOSE(&ZOV__CSH);
  return 0;
}
