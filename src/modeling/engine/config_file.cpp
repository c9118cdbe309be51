// Configuration file: reading at the start of every run and writing for
// FREEZE. Not built yet: nothing is read, and FREEZE reports that nothing
// could be written.
#include "modeling/engine/neighbours.h"

void getconfig_(EngineWorkArea *wa, const char *, const char *, int, int &found, int &errors) {
  found = 0;
  errors = 0;
  wa->config_path[0] = '\0';
}

void putconfig_(EngineWorkArea *, const char *, const char *, int, int &result) { result = -1; }
