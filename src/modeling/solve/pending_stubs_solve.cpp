// Stand-ins for the routines the solve driver calls in modules that are
// built elsewhere: the reports, parameter passing and solver log (which
// replace these with their own definitions), the generator's generate-now
// step and the scenario statistics. Each is weak.
#include <cstdio>

#include "modeling/engine/engine.h"
#include "modeling/engine/generator/fixed_vars.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/solve_driver.h"
#include "varko.h"

#define TVR_PENDING __attribute__((weak))

// Without the stochastic solver no scenario can be loaded.
TVR_PENDING void getspstats_(int32_t *, EngineWorkArea *, int, int, int, double stats[4], int &error) {
  for (int i = 0; i < 4; ++i) stats[i] = 0.0;
  error = 2;
}

// The derivative of a solved-out row: the generator's evaluation. Weak so
// the solve driver's unit tests can give known derivatives instead.
TVR_PENDING double cmprtl_(int32_t *heap, EngineWorkArea *wa, int row, int var, int &error) {
  return tvr_row_derivative(heap, wa, row, var, error);
}
