// The engine's view of the solver library's environment and of the outcome
// of a solve: the environment itself, the reset of the result fields, the
// translation of the library's statuses into the engine's one status code,
// the objective, bound and infeasibility read after a solve, and the checks
// of variables that never reach the solver.
#include <cmath>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/solve_bindings.h"
#include "modeling/solve/solve_driver.h"
#include "varko.h"

namespace {

constexpr double kUndefined = -kTvrHuge;

double info_d(EngineWorkArea *wa, int item) {
  double v = 0;
  if (_FVQGETINFOD(wa->solver_model, item, &v) != 0) return kUndefined;
  return v;
}

bool has_rows_or_columns(const EngineWorkArea *wa) { return wa->num_rows != 0 || wa->num_vars != 0; }

}  // namespace

int createvarko_(EngineWorkArea *wa) {
  wa->solver_model = nullptr;
  if (wa->solver_env) _FVQDELETEENV(&wa->solver_env);
  wa->solver_env = nullptr;
  int error = 0;
  void *env = _FVQCREATEENVPRODCODE(&error, nullptr);
  if (!env || error != 0) {
    if (env) _FVQDELETEENV(&env);
    return 0;
  }
  wa->solver_env = env;
  return kTvrTrue;
}

void resetsolverstatus_(EngineWorkArea *wa) {
  wa->objective_value = kUndefined;
  wa->infeasibility_value = kUndefined;
  wa->objective_bound = kUndefined;
  for (int i = 0; i < 4; ++i) wa->progress_dbl[i] = kUndefined;
  wa->stoch_results[0] = kUndefined;
  for (int slot : {kPrgStatus, kPrgFinalUpdate, kPrgSolverClass, kPrgIterations, kPrgHostInterrupt, kPrgGenPhase,
                   kPrgFinalFlag, kPrgModelClass})
    wa->progress_int[slot] = 0;
  wa->progress_dbl[kPrgGenPercent] = 0;
  wa->progress_int[kPrgSteps] = -1;
  wa->progress_int[kPrgActiveNodes] = -1;
}

int getmodelstatus_(EngineWorkArea *wa, void *model, int &status) {
  int item = VQ_IINFO_MIP_STATUS;
  if (wa->solver_in_use == 1)
    item = VQ_IINFO_GOP_STATUS;
  else if (wa->num_int_vars <= 0)
    item = VQ_IINFO_MODEL_STATUS;
  int code = _FVQGETINFOI(model, item, &status);
  if (code != 0) status = VQ_STATUS_UNKNOWN;
  return code;
}

int translatemodelstatus_(const EngineWorkArea *wa, int status) {
  if (status == 12 && wa->num_nonlinear_rows > 0 && wa->num_int_vars <= 0 &&
      (wa->solver_in_use == 2 || wa->solver_in_use == 4))
    status = 9;
  if (status == 13 || status == 14) status = 12;
  if (status == 2 || status == 7) status = 1;
  if (wa->gen_maps.objective_row <= 0 && (status == 1 || status == 8)) status = 5;
  return status;
}

int setmodelstatus_(EngineWorkArea *wa) {
  int status = 5;
  if (has_rows_or_columns(wa)) {
    int code = 0;
    if (wa->stochastic_mode < 0) {
      code = getmodelstatus_(wa, wa->solver_model, status);
    } else {
      // Stochastic status queries belong to the stochastic solver, which the
      // library does not offer yet.
      code = VQERR_NOT_SUPPORTED;
    }
    if (code != 0) return code;
    status = translatemodelstatus_(wa, status);
  }
  wa->model_status = status;
  wa->progress_int[kPrgStatus] = status;
  return 0;
}

void getobjbound_(EngineWorkArea *wa, double &bound) {
  bound = kUndefined;
  if (wa->stochastic_mode >= 0) return;
  if (wa->solver_in_use == 1)
    bound = info_d(wa, VQ_DINFO_GOP_BESTBOUND);
  else if (wa->solver_in_use == 3 || wa->solver_in_use == 7)
    bound = info_d(wa, VQ_DINFO_MIP_BESTBOUND);
}

void updatefinalsolutionstatus_(EngineWorkArea *wa) {
  if (setmodelstatus_(wa) != 0) wa->model_status = VQ_STATUS_UNKNOWN;
  int cls = wa->solver_in_use;
  if (wa->stochastic_mode < 0) {
    int item = cls == 1 ? VQ_DINFO_GOP_OBJ : (cls == 3 || cls == 7) ? VQ_DINFO_MIP_OBJ : VQ_DINFO_POBJ;
    wa->objective_value = info_d(wa, item);
  } else {
    wa->objective_value = kUndefined;
  }
  getobjbound_(wa, wa->objective_bound);
  if (wa->stochastic_mode >= 0) {
    wa->infeasibility_value = kUndefined;
  } else if (wa->num_int_vars <= 0) {
    wa->infeasibility_value = info_d(wa, VQ_DINFO_PINFEAS);
  } else {
    double a = info_d(wa, VQ_DINFO_MIP_PFEAS), b = info_d(wa, VQ_DINFO_MIP_INTPFEAS);
    wa->infeasibility_value = (a == kUndefined || b == kUndefined) ? kUndefined : a + b;
  }
  wa->progress_dbl[kPrgInfeasibility] = wa->infeasibility_value;
  wa->progress_dbl[kPrgObjective] = wa->objective_value;
  wa->progress_dbl[kPrgBound] = wa->objective_bound;
  wa->reported_iterations = wa->progress_int[kPrgIterations];
  if (cls == 1 || cls == 2 || cls == 3 || cls == 7) wa->progress_dbl[kPrgBestObjective] = wa->objective_value;
  if (cls == 2) {
    int step = 0;
    wa->multistart_best_step = _FVQGETINFOI(wa->solver_model, 11238, &step) == 0 ? step + 1 : 0;
  }
  wa->progress_int[kPrgFinalUpdate] = 1;
  wa->progress_int[kPrgFinalFlag] = 0;
  nwatsup_(wa, -1);
  wa->progress_int[kPrgFinalUpdate] = 0;
}

int kbestsolok_(EngineWorkArea *wa) {
  int s = wa->model_status;
  bool ok = s == 1 || s == 2 || s == 8 || (s == 5 && wa->gen_maps.objective_row <= 0);
  return ok ? kTvrTrue : 0;
}

int modelisfeasible_(EngineWorkArea *wa) {
  int s = wa->model_status;
  return (s == 5 || s == 1 || s == 8 || s == 4 || s == 10) ? kTvrTrue : 0;
}

int checkvarvalues_(int32_t *heap, EngineWorkArea *wa) {
  int first = wa->gen_maps.solved_out + wa->gen_maps.generated_vars + 1;
  if (first > wa->var_count || wa->gen_maps.var_order <= 0 || wa->var_value_block <= 0) return kTvrTrue;
  for (int p = first; p <= wa->var_count; ++p) {
    int v = 0;
    _IGET(tvr_block(heap, wa, wa->gen_maps.var_order), p, v);
    if (v < 1) continue;
    double x = 0;
    _DGET(tvr_block(heap, wa, wa->var_value_block), v, x);
    int integer = 0;
    if (wa->var_integer_block > 0) _IGET(tvr_block(heap, wa, wa->var_integer_block), v, integer);
    if (integer) {
      // Integrality is the distance to the nearest integer, so 2.9999999 and
      // -3.0000001 pass while 2.5 does not.
      if (!(std::fabs(x) < kTvrMaxInt) || std::fabs(x - std::nearbyint(x)) > wa->settings.ABSINT) {
        wa->MessageInt0 = v;
        errmsh_(heap, wa, 350);
        return 0;
      }
    }
    double lo = 0, up = kTvrHuge;
    if (wa->var_lower_bound_block > 0) _DGET(tvr_block(heap, wa, wa->var_lower_bound_block), v, lo);
    if (wa->var_upper_bound_block > 0) _DGET(tvr_block(heap, wa, wa->var_upper_bound_block), v, up);
    if (lo == 0.0 && up <= -kTvrHuge) continue;  // free variable
    double tol = wa->settings.FLFTOL;
    if (x < lo - tol || x > up + tol) {
      wa->MessageReal1 = x;
      wa->MessageReal2 = lo;
      wa->MessageReal3 = up;
      wa->MessageInt0 = v;
      errmsh_(heap, wa, 349);
      return 0;
    }
  }
  return kTvrTrue;
}

void getlinearizationcounts_(EngineWorkArea *wa, int &rows, int &columns, int &integers) {
  rows = columns = integers = 0;
  if (wa->stochastic_mode >= 0 || !has_rows_or_columns(wa)) return;
  rows = wa->num_rows + wa->gen_maps.solved_out - (wa->gen_maps.objective_row > 0 ? 0 : 1) - wa->gen_maps.last_row -
         wa->sdp_constraint_count - wa->dummy_column_flag - wa->posd_row_count;
  columns = wa->num_vars - wa->gen_maps.generated_vars - wa->dummy_column_flag;
  integers = wa->num_int_vars - wa->engine_int_var_count - wa->added_int_col_count - wa->added_int_col_count_gen;
}
