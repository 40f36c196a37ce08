/* The checks of the C hosts (host.c, import_host.c): a failed condition is one line on stderr,
 * after the program's name (HOST_NAME, defined before this header), and counts in failures. */
#ifndef ZOV_TESTS_WIN32_CHECK_H
#define ZOV_TESTS_WIN32_CHECK_H

#include <stdio.h>

static int failures;

#define CHECK(cond, ...)                          \
  do {                                            \
    if (!(cond)) {                                \
      fprintf(stderr, HOST_NAME ": " __VA_ARGS__); \
      fputc('\n', stderr);                        \
      ++failures;                                 \
    }                                             \
  } while (0)

#endif
