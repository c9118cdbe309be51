// Stand-ins for the routines the model generator calls in modules that are
// not built yet: the solve driver's parameter passing and callbacks, and
// some listings. Each is weak; the module's own definition replaces it when
// it lands.
#include "modeling/api/engine_env.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/generator/generator_internal.h"

__attribute__((weak)) int modelisempty_(int32_t *heap, EngineWorkArea *wa, int flag) {
  bool empty = wa->model_text_line_count < 1 || wa->model_text_block <= 0;
  if (empty && (flag & 1)) errmsh_(heap, wa, 5);
  return empty ? kTvrTrue : 0;
}

__attribute__((weak)) void sperrcheck_(int32_t *, EngineWorkArea *, int &status) { status = 0; }
