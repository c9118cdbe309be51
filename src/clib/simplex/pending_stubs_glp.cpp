// Temporary weak stand-ins (basis factorisation and instance builder side) for
// functions other modules own; each is replaced by the real definition as soon
// as that lands (the strong symbol wins at link time).
#include <cstdio>
#include <cstring>



#include "varko.h"


extern "C" __attribute__((weak)) int VQgetQuickbackInfo(pVQmodel, int, int, void *pvValue) {
  if (pvValue) *static_cast<int *>(pvValue) = 0;
  return 2009;
}


