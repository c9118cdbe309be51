// Entry points of the HELP command and the command lists (COM, CAT). The
// help texts are not built yet: these answer numbered message 152.
#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"

void help_(int32_t *heap, EngineWorkArea *wa, int) { errmsh_(heap, wa, 152); }

void lstcat_(int32_t *heap, EngineWorkArea *wa, int) { errmsh_(heap, wa, 152); }
