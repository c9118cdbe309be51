// Entry point of the compiler's start: cinit_ performs the reset the
// parameter test relies on.
#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"

void cinit_(EngineWorkArea *wa) {
  wa->apiset_changed = 0;
  wa->CompilePositionFlag = 1;
}
