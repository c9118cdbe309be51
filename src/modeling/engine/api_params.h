// The APISET store of solver-library parameters and its helpers.
#pragma once

#include <cstdint>

#include "modeling/engine/work_area.h"

// Cuts the next token (at most 32 characters, blank-padded) from the cursor
// to the next blank; the cursor moves just behind it.
void gettoken_(EngineWorkArea *wa, char *token);
// Stores or replaces one entry: type 0 INT, 1 DOUBLE. status 1 when the
// block cannot grow (the store is left as it was).
void storeapiparam_(int32_t *heap, EngineWorkArea *wa, int id, int type, double value, int &status);
void clearapiparams_(EngineWorkArea *wa);
// Lists the store to the terminal unit; nothing when it is empty.
void dispapiparams_(int32_t *heap, EngineWorkArea *wa);
