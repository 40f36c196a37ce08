// setenv() and unsetenv() for the test programs of the Windows build (msvcrt has _putenv_s only),
// so that a test sets its environment as it does on Linux. Included before every source of a test
// program by cmake/wine.cmake.
#ifndef ZOV_TESTS_WINE_POSIX_ENV_H
#define ZOV_TESTS_WINE_POSIX_ENV_H

#include <stdlib.h>

inline int setenv(const char *name, const char *value, int overwrite) {
  if (!overwrite && getenv(name)) return 0;
  return _putenv_s(name, value) == 0 ? 0 : -1;
}

inline int unsetenv(const char *name) { return _putenv_s(name, "") == 0 ? 0 : -1; }

#endif
