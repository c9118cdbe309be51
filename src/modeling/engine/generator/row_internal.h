// What the row evaluator, the scalarizers and the linearity checker share
// besides the list routines: the lock under which parallel rows read the
// heap, and the once-only records of a failing row.
#pragma once

#include <shared_mutex>

#include "modeling/engine/work_area.h"

// Status of a row that met an internal inconsistency of the compiled code
// (the stop text is in GeneratorMaps::internal_stop); outside the
// evaluator's status table, so the driver reports it as a failure.
constexpr int kGenInternalStop = 90;

// Set while the calling thread evaluates a row beside others: the rows read
// the heap under this lock held shared, and a row that must allocate a set
// takes it exclusively.
extern thread_local std::shared_mutex *tl_gen_shared_lock;

// Records where a row failed, once: the first row to fail wins, so the
// message names a row that really failed.
void gen_record_failure(EngineWorkArea *wa, int position1, int position2, int set);
// Records the text of an internal stop, once.
void gen_internal_stop(EngineWorkArea *wa, const char *text);

// The frame of engine row r (its index values, or their second half for a
// named row) and its code start; false with error 4 when the frame holds
// more than 60 values. The caller keeps the heap from moving.
bool gen_load_frame(int32_t *heap, EngineWorkArea *wa, int r, int *frame, int &length, int &codeStart, int &error);
// Moves the objective row to the first position after the solved-out rows.
void gen_objective_first(int32_t *heap, EngineWorkArea *wa);
