// Temporary stand-ins for services the primal simplex calls that other units
// of the library have not landed yet: the solution-pool store of the model
// (solve dispatch). Every definition is weak: the real implementation replaces
// it as soon as it is linked, and each is removed from here once its owner
// lands it. Without a store hook the pool check only counts degrees of freedom.
#include "clib/simplex/simplex.h"

#define WEAK __attribute__((weak))

WEAK SolPoolStoreFn vqi_solpool_store_hook(Model *) { return nullptr; }
WEAK int vqi_solpool_count(Model *) { return 0; }
WEAK int vqi_solpool_limit(Model *) { return 20; }
