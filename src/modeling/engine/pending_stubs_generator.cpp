// Stand-ins for the routines the model generator calls in modules that are
// not built yet: the solve driver's parameter passing and callbacks, and
// some listings. Each is weak; the module's own definition replaces it when
// it lands.
#include "modeling/api/engine_env.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/generator/generator_internal.h"

__attribute__((weak)) void sperrcheck_(int32_t *, EngineWorkArea *, int &status) { status = 0; }
