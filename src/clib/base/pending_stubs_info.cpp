// Weak stand-ins for services of other modules that the information items
// call and that are not in the library yet; the real definitions replace them.
#include "clib/base/model.h"
#include "clib/base/model_info.h"

// Stochastic API: without stochastic data there is no stochastic item.
extern "C" __attribute__((weak)) int VQgetStocInfo(Model *model, int, int, void *) {
  if (!model) return 2010;
  return 2009;
}
