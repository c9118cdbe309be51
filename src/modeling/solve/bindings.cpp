// The engine's bindings of the solver library: the only way from the engine
// into libvarko64. Each calls the solver-library function of the same name
// and returns its error code.
#include <cstring>

#include "modeling/engine/neighbours.h"
#include "varko.h"

int _FVQGETVERSIONINFO(char *version, char *build) { return VQgetVersionInfo(version, build); }

int _FVQDELETEMODEL(void **model) {
  if (!model || !*model) return 0;
  pVQmodel m = static_cast<pVQmodel>(*model);
  return VQdeleteModel(&m);
}

int _FVQGETERRORMESSAGE(void *env, int code, char *text) {
  return VQgetErrorMessage(static_cast<pVQenv>(env), code, text);
}

int _FVQDATESETBASEDATE(int year, int month, int day) { return VQdateSetBaseDate(year, month, day); }
