// The engine's bindings of the solver library: the only way from the engine
// into libvarko64. Each calls the solver-library function of the same name
// and returns its error code.
#include <atomic>
#include <cstring>

#include "modeling/engine/neighbours.h"
#include "modeling/solve/solve_bindings.h"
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

// ---- Bindings of the DEBUG analysis -------------------------------------------

namespace {

int driver_step(int32_t *heap, EngineWorkArea *wa, int mode, int count, const int *list) {
  return solver_(heap, wa, mode, 0, 0, count, list ? *list : 4, nullptr, 0, -1);
}

int no_model_status(EngineWorkArea *) { return VQERR_NOT_SUPPORTED; }

int no_iis(void *, int *, int *, int *, int *, int *, int *, int *, int) { return VQERR_NOT_SUPPORTED; }

int no_ius(void *, int *, int *, int *, int) { return VQERR_NOT_SUPPORTED; }

int library_dimensions(void *model, int *nVars, int *nCons) {
  if (!model) return VQERR_NOT_SUPPORTED;
  int cones = 0, nnz = 0, qcnnz = 0, conenz = 0, nlpnz = 0, nlpobj = 0, vlen = 0, clen = 0, konlen = 0;
  return VQgetDimensions(static_cast<pVQmodel>(model), nVars, nCons, &cones, &nnz, &qcnnz, &conenz, &nlpnz, &nlpobj,
                         &vlen, &clen, &konlen);
}

int library_lp_bounds(void *model, double *lower, double *upper) {
  if (!model) return VQERR_NOT_SUPPORTED;
  return VQgetLPData(static_cast<pVQmodel>(model), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, lower, upper);
}

int no_callback(void *, int, EngineWorkArea *) { return 0; }

int library_write_parameters(void *model, const char *file) {
  if (!model) return VQERR_NOT_SUPPORTED;
  return VQwriteModelParameter(static_cast<pVQmodel>(model), file);
}

int no_row_display(EngineWorkArea *, int) { return 2; }

void no_final_status(EngineWorkArea *) {}

void no_preparation(EngineWorkArea *) {}

const TvrSolveBindings kDefaultBindings = {driver_step,   no_model_status,   no_iis,
                                           no_ius,        library_dimensions, library_lp_bounds,
                                           no_callback,   library_write_parameters, no_row_display,
                                           no_final_status, no_preparation,   no_preparation};

std::atomic<const TvrSolveBindings *> g_bindings{&kDefaultBindings};

}  // namespace

const TvrSolveBindings *tvr_set_solve_bindings(const TvrSolveBindings *bindings) {
  return g_bindings.exchange(bindings ? bindings : &kDefaultBindings);
}

const TvrSolveBindings &tvr_solve_bindings() { return *g_bindings.load(); }

int _FVQFINDIIS(void *model, int *nSufRows, int *nRows, int *rows, int *nSufBounds, int *nBounds, int *cols,
                int *boundTypes, int level) {
  return tvr_solve_bindings().find_iis(model, nSufRows, nRows, rows, nSufBounds, nBounds, cols, boundTypes, level);
}

int _FVQFINDIUS(void *model, int *nSuf, int *nVars, int *cols, int level) {
  return tvr_solve_bindings().find_ius(model, nSuf, nVars, cols, level);
}

int _FVQGETDIMENSIONS(void *model, int *nVars, int *nCons) {
  return tvr_solve_bindings().get_dimensions(model, nVars, nCons);
}

int _FVQGETLPBOUNDS(void *model, double *lower, double *upper) {
  return tvr_solve_bindings().get_lp_bounds(model, lower, upper);
}

int _FVQWRITEMODELPARAMETER(void *model, const char *file) {
  return tvr_solve_bindings().write_model_parameter(model, file);
}
