/* Checks of the C programs: a failed check prints its place and text and is
 * counted; main returns non-zero when any failed. */
#ifndef VARKO_API_C_CHECK_H
#define VARKO_API_C_CHECK_H

#include <stdio.h>

static int fails = 0;
#define CHECK(c)                                             \
  do {                                                       \
    if (!(c)) {                                              \
      fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #c); \
      ++fails;                                               \
    }                                                        \
  } while (0)

#endif
