// Stand-ins for the routines the solve driver calls in modules that are
// built elsewhere: the reports, parameter passing and solver log (which
// replace these with their own definitions), the generator's generate-now
// step, and the post-solve output operations. Each is weak.
#include <cstdio>

#include "modeling/engine/engine.h"
#include "modeling/engine/generator/fixed_vars.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/solve_driver.h"
#include "varko.h"

#define TVR_PENDING __attribute__((weak))

TVR_PENDING void range_(int32_t *heap, EngineWorkArea *wa) { errmsh_(heap, wa, 152); }

TVR_PENDING void runoutops_(int32_t *, EngineWorkArea *) {}
// The derivative of a solved-out row: the generator's evaluation. Weak so
// the solve driver's unit tests can give known derivatives instead.
TVR_PENDING double cmprtl_(int32_t *heap, EngineWorkArea *wa, int row, int var, int &error) {
  return tvr_row_derivative(heap, wa, row, var, error);
}
