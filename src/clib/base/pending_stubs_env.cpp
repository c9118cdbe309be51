// Weak stand-ins for services of other modules that the environment calls
// and that are not in the library yet; the real definitions replace them.
#include "clib/base/env.h"

#define WEAK __attribute__((weak))

// IPOPT bridge: closes the process-wide IPOPT library.
WEAK int vqi_ipopt_unloadlib() { return 0; }
