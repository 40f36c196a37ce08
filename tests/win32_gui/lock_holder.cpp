// Another workstation holding the write lock of a cover sheet data file, for the Win32 dialog
// tests: opens the cover sheet table of FOLDER, begins a transaction (which takes the file's write
// lock), writes "held" on standard output, and keeps the lock until its standard input ends. Then
// it rolls back and exits 0.
//   zov_win32_lock_holder FOLDER
#include <cstdio>
#include <string>

#include "runtime/common/text.h"
#include "zov/driver.h"
#include "zov/zov.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  zovrt::assignstr(CVR_Path, sizeof CVR_Path, std::string(argv[1]) + "\\ZOV.TPS\\!ZOV_CVRHDR");
  FILE_SHARE(&ZOV__CSH, ZOV_SHARE_READ_WRITE_DENY_NONE);
  if (ERRCODE() == 0) FILE_BEGIN(&ZOV__CSH);
  if (ERRCODE() != 0) {
    std::fprintf(stderr, "%s\n", ERROR_TEXT());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  while (std::fgetc(stdin) != EOF) {
  }
  FILE_ROLLBACK(&ZOV__CSH);
  FILE_CLOSE(&ZOV__CSH);
  return 0;
}
