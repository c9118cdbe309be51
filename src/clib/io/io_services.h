// Services of other modules that the model-file writers call, declared here
// until they are part of the public header.
#pragma once

#include <cstdio>
#include <string>

#include "varko.h"

extern "C" {
// Presolves the model; the reduced model (attached to the source when
// presolve changed it) or null with *err set.
pVQmodel VQcreatePrepModel(pVQmodel model, int *err);
// Loads (or with a null array discards) the warm-start basis.
int VQloadBasis(pVQmodel model, int *panCstatus, int *panRstatus);
}

// Reads the next line of `f` into `text` without its line feed, whatever its
// length. False at end of file with nothing read.
inline bool vqi_read_whole_line(std::FILE *f, std::string &text) {
  text.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    text.push_back(static_cast<char>(c));
  }
  return any;
}
