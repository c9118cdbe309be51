// Entry points of the DEBUG command and of the compiler's start. DEBUG is
// not built yet: it answers numbered message 152. cinit_ performs the reset
// the parameter test relies on.
#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"

void dodebug_(int32_t *heap, EngineWorkArea *wa, int, int, const int *) { errmsh_(heap, wa, 152); }

void cinit_(EngineWorkArea *wa) {
  wa->apiset_changed = 0;
  wa->CompilePositionFlag = 1;
}
