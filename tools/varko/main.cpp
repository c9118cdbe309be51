// varko: command-line front end of the solver library. Built only on the
// exported API of include/varko.h.
#include <cstdio>
#include <cstring>

#include "varko.h"

static void usage() {
  std::printf("usage: varko [options] FILE\n"
              "  --version   print the library version\n"
              "  --help      print this text\n");
}

int main(int argc, char **argv) {
  if (argc < 2) {
    usage();
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("varko 0.1.0\n");
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0) {
      usage();
      return 0;
    }
  }
  usage();
  return 2;
}
