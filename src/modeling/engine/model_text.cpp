// Entry points of the model text store and the hidden models: entering,
// listing, deleting and altering model lines, and saving a hidden model.
// The store is not built yet: these answer numbered message 152.
#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"

void getmod_(int32_t *heap, EngineWorkArea *wa, int, int syntax, int, const char *, int) {
  setvarkomod_(wa, syntax);
  errmsh_(heap, wa, 152);
}

void look2_(int32_t *heap, EngineWorkArea *wa, int, int, int, const char *, int, std::FILE *) {
  errmsh_(heap, wa, 152);
}

void deline_(int32_t *heap, EngineWorkArea *wa, int, int) { errmsh_(heap, wa, 152); }

void altbos_(int32_t *heap, EngineWorkArea *wa) { errmsh_(heap, wa, 152); }

void blwfshsave_(int32_t *heap, EngineWorkArea *wa, const char *, int, int &result) {
  errmsh_(heap, wa, 152);
  result = 0;
}
