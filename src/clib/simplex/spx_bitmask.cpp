// Setting and clearing bits of a model's integer parameter, used for the
// bit-coded simplex settings such as the sifting switch of VQ_IPARAM_LP_XMODE.
#include "clib/base/model.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_driver.h"
#include "clib/base/vq_internal.h"

extern "C" {

VQ_API int VQupdate_bitmask_on(pVQmodel model, int nParameter, int nBits) try {
  if (!model) return 2010;
  int value = 0;
  int rc = VQgetModelIntParameter(model, nParameter, &value);
  if (rc) return rc;
  return VQsetModelIntParameter(model, nParameter, value | nBits);
} VQI_API_CATCH(int)

VQ_API int VQupdate_bitmask_off(pVQmodel model, int nParameter, int nBits) try {
  if (!model) return 2010;
  int value = 0;
  int rc = VQgetModelIntParameter(model, nParameter, &value);
  if (rc) return rc;
  // A set that fails is reported, not hidden behind the successful read.
  return VQsetModelIntParameter(model, nParameter, value & ~nBits);
} VQI_API_CATCH(int)

}  // extern "C"
