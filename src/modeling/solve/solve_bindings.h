// The solve driver's steps and the solver-library bindings the DEBUG command
// goes through. Each call is routed through one table so that the analysis can
// be driven before the driver and the library's infeasibility analysis exist:
// the defaults call the engine's driver and the library, and answer 2029 (not
// supported) where the library has no such analysis yet.
#pragma once

#include <cstdint>

#include "modeling/engine/work_area.h"

struct TvrSolveBindings {
  // solver_ with a submodel count and list; bit 0 of the result is success.
  int (*solver)(int32_t *heap, EngineWorkArea *wa, int mode, int count, const int *list);
  // Reads the model status into wa->model_status; 0 or a library error code.
  int (*set_model_status)(EngineWorkArea *wa);
  int (*find_iis)(void *model, int *nSufRows, int *nRows, int *rows, int *nSufBounds, int *nBounds, int *cols,
                  int *boundTypes, int level);
  int (*find_ius)(void *model, int *nSuf, int *nVars, int *cols, int level);
  int (*get_dimensions)(void *model, int *nVars, int *nCons);
  int (*get_lp_bounds)(void *model, double *lower, double *upper);
  // Installs the engine's solve callback with the work area, or removes it.
  int (*set_callback)(void *model, int install, EngineWorkArea *wa);
  int (*write_model_parameter)(void *model, const char *file);
  // Prints generated row `position` (library row + 2) as a statement; status.
  int (*display_generated_row)(EngineWorkArea *wa, int position);
  void (*update_final_status)(EngineWorkArea *wa);
  // Compresses the variable arrays and passes the iteration and time limits.
  void (*prepare_run)(EngineWorkArea *wa);
  // Passes the engine parameters and the stored APISET parameters.
  void (*pass_parameters)(EngineWorkArea *wa);
};

// Installs a table (null: the defaults); returns the previous one.
const TvrSolveBindings *tvr_set_solve_bindings(const TvrSolveBindings *bindings);
const TvrSolveBindings &tvr_solve_bindings();

int _FVQFINDIIS(void *model, int *nSufRows, int *nRows, int *rows, int *nSufBounds, int *nBounds, int *cols,
                int *boundTypes, int level);
int _FVQFINDIUS(void *model, int *nSuf, int *nVars, int *cols, int level);
int _FVQGETDIMENSIONS(void *model, int *nVars, int *nCons);
int _FVQGETLPBOUNDS(void *model, double *lower, double *upper);
int _FVQWRITEMODELPARAMETER(void *model, const char *file);
