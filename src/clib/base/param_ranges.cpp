// Ranges of parameters for a model: the smallest and largest value of an
// identifier, from its row of the descriptor table (which differs from the
// descriptor's own minimum and maximum where the setters' rule is narrower),
// or from the model's descriptor list for identifiers without a row.
#include <climits>
#include <cmath>

#include "clib/base/model.h"
#include "clib/base/params.h"
#include "clib/base/vq_internal.h"

namespace {
int clamp_int(double x) {
  if (std::isnan(x)) return 0;
  if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(x);
}
}  // namespace

extern "C" {

VQ_API int VQgetIntParameterRange(pVQmodel model, int id, int *lower, int *upper) try {
  if (lower) *lower = 0;
  if (upper) *upper = 0;
  if (!model) return 2010;
  const ParamDef *d = vqi_param_def(id);
  if (!(int_par_ok(id) || int_sp_par_ok(id)) || !d || d->rng == RNG_DESC)
    return VQI_GetIntParRange(model->AllPamItems, model->nAllPamItems, id, lower, upper);
  if (lower) *lower = clamp_int(d->rlo);
  if (upper && d->rng != RNG_LOWER) *upper = clamp_int(d->rhi);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetDouParameterRange(pVQmodel model, int id, double *lower, double *upper) try {
  if (!model) return 2010;
  const ParamDef *d = vqi_param_def(id);
  if (!(dou_par_ok(id) || dou_sp_par_ok(id)) || !d || d->rng == RNG_DESC)
    return VQI_GetDouParRange(model->AllPamItems, model->nAllPamItems, id, lower, upper);
  if (lower) *lower = d->rlo;
  if (upper && d->rng != RNG_LOWER) *upper = d->rhi;
  return 0;
} VQI_API_CATCH(int)

}  // extern "C"
