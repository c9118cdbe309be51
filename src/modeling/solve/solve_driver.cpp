// Entry points of the solve driver and its reports that the command
// interpreter calls. The driver itself is not built yet: the commands that
// need it answer numbered message 152. The status reset is real; the reports,
// the solver log and the environment's deletion live in their own files.
#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"
#include "modeling/engine/stats.h"
#include "varko.h"

int solver_(int32_t *heap, EngineWorkArea *wa, int mode, int, int, int, int, const char *, int, int) {
  // The statistics actions report on whatever model was generated.
  if (mode == 4 || mode == 21) {
    dostats_(heap, wa);
    return 1;
  }
  // GO and GEN compile the model text; the solve itself is not built yet.
  if ((mode == 0 || mode == 1) && wa->model_text_line_count > 0) {
    int skipped = 0;
    if (!(genmod_(heap, wa, 0, nullptr, 0, skipped, 0) & 1)) return 0;
  }
  errmsh_(heap, wa, 152);
  return 0;
}

void resetsolverstatus_(EngineWorkArea *wa) {
  wa->objective_value = -kTvrHuge;
  wa->infeasibility_value = -kTvrHuge;
  wa->objective_bound = -kTvrHuge;
  for (int i = 0; i < 4; ++i) wa->progress_dbl[i] = -kTvrHuge;
  wa->progress_int[0] = 0;  // status
  wa->progress_int[3] = 0;  // iterations
  wa->progress_int[5] = 0;  // interrupt result
  wa->progress_int[4] = -1; // branches
  wa->progress_int[2] = -1; // active nodes
}

void dormpfile_(int32_t *heap, EngineWorkArea *wa, int, int) { errmsh_(heap, wa, 152); }
void range_(int32_t *heap, EngineWorkArea *wa) { errmsh_(heap, wa, 152); }
