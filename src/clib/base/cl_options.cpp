// Scanner of single-letter command-line options with its state kept in the
// environment, and a re-entrant string tokenizer.
#include <cstdio>
#include <cstring>

#include "clib/base/env.h"
#include "clib/base/cl_options.h"
#include "clib/base/vq_internal.h"

namespace {

// Moves the scan to the next option letter of the current element.
void next_letter(Env *env, const char *elem) {
  if (elem[env->optchr + 1] == '\0') {
    env->dash = 0;
    env->optind++;
  } else {
    env->optchr++;
  }
}

void report(int element, int pos, const char *msg, int c) {
  std::fprintf(stderr, "Error in argument %d, char %d: ", element, pos);
  std::fprintf(stderr, msg, c);
}

}  // namespace

extern "C" {

VQ_API int VQgetCLOpt(pVQenv env, int argc, char **argv, const char *optstring) try {
  if (!env) return 2010;
  if (!argv || !optstring) return -1;
  if (env->optind >= argc) return -1;
  const char *elem = argv[env->optind];
  if (!elem) return -1;
  if (elem[0] == '-' && elem[1] == '-') {
    env->dash = 0;
    env->optind++;
    return -1;
  }
  if (!env->dash) {
    if (elem[0] != '-' || elem[1] == '\0') return -1;
    env->dash = 1;
    env->optchr = 1;
  }
  const int c = static_cast<unsigned char>(elem[env->optchr]);
  const int element = env->optind, pos = env->optchr + 1;
  if (c == ':') {
    env->optind++;
    env->dash = 0;
    report(element, pos, ": in flags\n", c);
    return 63;
  }
  const char *p = c ? std::strchr(optstring, c) : nullptr;
  if (!p) {
    next_letter(env, elem);
    report(element, pos, "option not found %c\n", c);
    return 63;
  }
  if (p[1] != ':') {
    next_letter(env, elem);
    return c;
  }
  env->dash = 0;
  env->optind++;
  if (env->optind >= argc) {
    report(element, pos, "no argument for option %c\n", c);
    return 63;
  }
  env->optarg = argv[env->optind];
  env->optind++;
  return c;
} VQI_API_CATCH(int)

VQ_API int VQgetCLOptArg(pVQenv env, char **arg) try {
  if (!env || !arg) return 2010;
  *arg = env->optarg;
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetCLOptInd(pVQenv env, int *ind) try {
  if (!env || !ind) return 2010;
  *ind = env->optind;
  return 0;
} VQI_API_CATCH(int)

}  // extern "C"

char *VQ_strtok_r(char *text, const char *delims, char **saved) {
  if (!delims || !saved) return nullptr;
  char *s = text ? text : *saved;
  if (!s) return nullptr;
  s += std::strspn(s, delims);
  if (*s == '\0') return nullptr;
  char *tok = s;
  s += std::strcspn(s, delims);
  if (*s != '\0') {
    *s = '\0';
    *saved = s + 1;
  } else {
    *saved = s;
  }
  return tok;
}
