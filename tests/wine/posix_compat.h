// The few POSIX calls the shared tests make that msvcrt lacks (setenv, unsetenv, mkdtemp), for the
// test programs of the Windows build, so that a test sets its environment and makes its scratch
// folders as it does on Linux. Included before every source of a test program by cmake/wine.cmake.
#ifndef ZOV_TESTS_WINE_POSIX_COMPAT_H
#define ZOV_TESTS_WINE_POSIX_COMPAT_H

#include <direct.h>
#include <io.h>
#include <stdlib.h>
#include <string.h>

inline int setenv(const char *name, const char *value, int overwrite) {
  if (!overwrite && getenv(name)) return 0;
  return _putenv_s(name, value) == 0 ? 0 : -1;
}

inline int unsetenv(const char *name) { return _putenv_s(name, "") == 0 ? 0 : -1; }

inline char *mkdtemp(char *name) {
  if (_mktemp_s(name, strlen(name) + 1) != 0 || _mkdir(name) != 0) return nullptr;
  return name;
}

#endif
