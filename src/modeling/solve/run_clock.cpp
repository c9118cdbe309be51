// The run clock of a solve command: the elapsed time the result summary
// prints and the run-time limits compare against. Its three stamps live in
// the work area; stop and initialise belong to the engine's services.
#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"

void clockreset20_(EngineWorkArea *wa) {
  wa->run_clock_start = stmnow_(wa);
  wa->run_clock_stop = -1;
  wa->run_clock_elapsed = -1;
}

// Runs again from the start stamp it already has: the time it stood still
// counts as run time.
void clockstart_(EngineWorkArea *wa) {
  wa->run_clock_stop = -1;
  wa->run_clock_elapsed = -1;
}

double clockgetruntime_(EngineWorkArea *wa) {
  if (wa->run_clock_elapsed != -1) return wa->run_clock_elapsed;
  return stmnow_(wa) - wa->run_clock_start;
}
