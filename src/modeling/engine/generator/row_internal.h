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
// The heap lock a parallel row holds shared on this thread (null outside the
// parallel scalarizer); one slot per thread.
std::shared_mutex *&gen_shared_lock_slot();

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

// Current addresses of the compiled code and the element values and kinds;
// refreshed after anything that may move heap blocks.
struct GenHeapView {
  const int32_t *code = nullptr;
  int64_t codeLength = 0;
  const double *values = nullptr;
  const int32_t *kinds = nullptr;
  void refresh(int32_t *heap, EngineWorkArea *wa);
  int word(int64_t q) const { return (q >= 1 && q <= codeLength) ? code[q - 1] : 0; }
};

// The open set loops of a row and the index slots they bind (the row's own
// index values first).
struct GenSetLoops {
  static constexpr int kLoops = 20, kSlots = 60;
  static constexpr int kUnbound = -2147483640;
  struct Loop {
    int set, members, position, dim, slotBase, pending;
    bool primitive;
  };
  Loop loops[kLoops + 1];
  int count = 0;
  int slots[kSlots + 1];
  int slotCount = 0;
  // Opens a loop over an allocated set: 0, 3 when 20 loops are open, 4 when
  // its index slots would pass 60.
  int open(int32_t *heap, EngineWorkArea *wa, int set);
  // Binds the next member; false when the set is exhausted.
  bool next(int32_t *heap, EngineWorkArea *wa);
  void close() { slotCount = loops[count--].slotBase; }
};
