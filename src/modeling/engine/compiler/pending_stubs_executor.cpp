// Stand-in for the statement executor until its module is built: a CALC
// section's words are not run and the run reports no error.
#include "modeling/engine/compiler/compiler.h"

__attribute__((weak)) void execcalc_(int32_t *, EngineWorkArea *, int, int, int &error) { error = 0; }
