// Weak stand-ins for services of other modules that the post-solve services
// call and that are not in the library yet; the real definitions replace them.
#include "clib/base/model.h"
#include "clib/base/solve_services.h"

#define WEAK __attribute__((weak))

// Stochastic name tables: released with the model's own tables until the
// stochastic layer keeps its own.
WEAK void VQfreeStocHashMemory(Model *) {}
