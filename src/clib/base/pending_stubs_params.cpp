// Weak stand-ins for functions of other modules that the parameter code calls
// and that are not in the library yet; the real definitions replace them.
#include "clib/base/params.h"

// MOSEK back end: no MOSEK environment, so no MOSEK defaults.
__attribute__((weak)) int VQI_mosek_defpar(Env *, SplexPam *) { return 0; }

// Simplex driver: clears the process-wide interrupt flag and installs the
// interrupt-signal handler.
__attribute__((weak)) void VQresetctrlc() {}
