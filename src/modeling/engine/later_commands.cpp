// Entry points of the RANGE, BIP and APISET commands and of the
// compiler's start. The commands are not built yet: they answer numbered
// message 152. cinit_ performs the reset the parameter test relies on.
#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"

void dorange_(int32_t *heap, EngineWorkArea *wa) { errmsh_(heap, wa, 152); }
void getbip_(int32_t *heap, EngineWorkArea *wa) { errmsh_(heap, wa, 152); }
void setapicom_(int32_t *heap, EngineWorkArea *wa) { errmsh_(heap, wa, 152); }

void cinit_(EngineWorkArea *wa) {
  wa->apiset_changed = 0;
  wa->CompilePositionFlag = 1;
}
