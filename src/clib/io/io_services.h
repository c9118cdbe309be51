// Services of other modules that the model-file writers call, declared here
// until they are part of the public header.
#pragma once

#include "varko.h"

extern "C" {
// Presolves the model; the reduced model (attached to the source when
// presolve changed it) or null with *err set.
pVQmodel VQcreatePrepModel(pVQmodel model, int *err);
// Loads (or with a null array discards) the warm-start basis.
int VQloadBasis(pVQmodel model, int *panCstatus, int *panRstatus);
}
