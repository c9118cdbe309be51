// Temporary weak stand-ins for services of other modules that the model-file
// writers call; each is replaced by the real definition as soon as it lands.
#include "clib/io/io_services.h"

extern "C" {

__attribute__((weak)) pVQmodel VQcreatePrepModel(pVQmodel model, int *err) {
  if (err) *err = model ? 2029 : 2010;
  return nullptr;
}

}  // extern "C"
