// Weak definitions of the solver-library bindings and the driver routines the
// reports, the parameter passing and the solver log use, until the solve
// driver defines them (its definitions then take their place).
#include "modeling/solve/param_passing.h"
#include "modeling/solve/pending_bindings.h"

#define TVR_WEAK __attribute__((weak))

namespace {
pVQenv E(void *h) { return static_cast<pVQenv>(h); }
pVQmodel M(void *h) { return static_cast<pVQmodel>(h); }
}  // namespace

TVR_WEAK int _FVQSETENVINTPARAMETER(void *env, int id, int value) { return VQsetEnvIntParameter(E(env), id, value); }
TVR_WEAK int _FVQSETENVDOUPARAMETER(void *env, int id, double value) {
  return VQsetEnvDouParameter(E(env), id, value);
}
TVR_WEAK int _FVQSETMODELINTPARAMETER(void *model, int id, int value) {
  return VQsetModelIntParameter(M(model), id, value);
}
TVR_WEAK int _FVQSETMODELDOUPARAMETER(void *model, int id, double value) {
  return VQsetModelDouParameter(M(model), id, value);
}
TVR_WEAK int _FVQSETMODELSTOCINTPARAMETER(void *model, int id, int value) {
  return VQsetModelStocIntParameter(M(model), id, value);
}
TVR_WEAK int _FVQSETMODELSTOCDOUPARAMETER(void *model, int id, double value) {
  return VQsetModelStocDouParameter(M(model), id, value);
}
TVR_WEAK int _FVQSETXSOLVERLIBRARY(void *env, int vendor, const char *library) {
  return VQsetXSolverLibrary(E(env), vendor, library);
}
TVR_WEAK int _FVQREADMODELPARAMETER(void *model, const char *file) { return VQreadModelParameter(M(model), file); }
TVR_WEAK int _FVQDELETEENV(void **env) {
  if (!env || !*env) return 0;
  pVQenv e = E(*env);
  int rc = VQdeleteEnv(&e);
  *env = e;
  return rc;
}
// The library's log functions take their own handle types; the engine's
// takes untyped handles, which have the same representation.
TVR_WEAK int _FVQSETMODELLOGFUNC(void *model, void (*func)(void *, const char *, void *), void *data) {
  return VQsetModelLogfunc(M(model), reinterpret_cast<VQmodelLogFunc>(func), data);
}
TVR_WEAK int _FVQSETENVLOGFUNC(void *env, void (*func)(void *, const char *, void *), void *data) {
  return VQsetEnvLogfunc(E(env), reinterpret_cast<VQenvLogFunc>(func), data);
}
TVR_WEAK void _FVQWRITETOSOLVERLOG(std::FILE *file, const char *text) {
  if (file && text) std::fputs(text, file);
}
TVR_WEAK int _FVQGETBLOCKSTRUCTURE(void *model, int *count, int *rowBlocks, int *colBlocks, int *type) {
  return VQgetBlockStructure(M(model), count, rowBlocks, colBlocks, type);
}
TVR_WEAK int _FVQGETROWINDEXNUMERICERROR(void *model, int *row) { return VQgetErrorRowIndex(M(model), row); }
TVR_WEAK int _FVQGETINFOI(void *model, int item, int *value) { return VQgetInfo(M(model), item, value); }

// The rows, columns and integers linearization added to the solver model;
// none until the solve driver's status routines count them.
TVR_WEAK void getlinearizationcounts_(EngineWorkArea *, int &rows, int &columns, int &integers) {
  rows = columns = integers = 0;
}

// The iteration and time limits; nothing to pass until the driver's run
// limits set them.
TVR_WEAK void passrunlimitstoapi_(EngineWorkArea *, int) {}
