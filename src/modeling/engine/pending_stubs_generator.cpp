// Stand-in for the model generator until its module is built: the model is
// compiled when it must be, and nothing is generated.
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"

__attribute__((weak)) int genmod_(int32_t *heap, EngineWorkArea *wa, int, const int *, int noCompile, int &skipped,
                                  int compileArg) {
  skipped = 0;
  savecriticalgenopts_(wa);
  if (!(noCompile & 1) && !compile_(heap, wa, compileArg)) return 0;
  // The displays that follow a generation at trace level 1.
  if (wa->trace_level >= 1) {
    shoset_(heap, wa);
    shoins_(heap, wa);
  }
  return kTvrTrue;
}
