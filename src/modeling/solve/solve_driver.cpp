// solver_: the one entry through which commands and procedure statements
// reach the generated model. A mode code says what is wanted; the driver
// has the model compiled and generated, runs the mode's action (a solve
// through solveit_, or a report), prints the result summary and solution
// report after solves and runs the K-best loop. The outermost call also
// snapshots the SET parameters and the APISET list, opens the solver log and
// restores all of it at the end, so changes made during a GO end with it.
#include <cstring>

#include "modeling/api/engine_env.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/engine/stats.h"
#include "modeling/solve/links/backend_links.h"
#include "modeling/solve/solve_bindings.h"
#include "modeling/solve/solve_driver.h"
#include "varko.h"

namespace {

void print(EngineWorkArea *wa, const char *text) {
  lprint_(wa, wa->console_stream, text, static_cast<int>(std::strlen(text)));
}

// Modes whose generation runs with linearization off.
bool linearization_off(int mode) {
  switch (mode) {
    case 1: case 3: case 6: case 7: case 12: case 14: case 16: case 19: case 22: case 23: case 24: case 25: case 26:
      return true;
    default:
      return false;
  }
}

// Modes that generate through genmod_ (compile and generate when needed).
bool generates(int mode) { return mode >= 0 && mode <= 26 && mode != 8 && !(mode >= 9 && mode <= 11) &&
                                  mode != 15 && mode != 17 && mode != 18 && mode != 20 && mode != 21; }

// Generate-now modes: generate_ on the selection, without the unchanged test.
bool generates_now(int mode) {
  switch (mode) {
    case 8: case 9: case 10: case 11: case 15: case 17: case 18: case 20: case 21: case 26:
      return true;
    default:
      return false;
  }
}

// The full report: zeros included, no heading, no name list, messages on.
void print_report(int32_t *heap, EngineWorkArea *wa) { outsol_(heap, wa, 1, "", 0, "", 0, kTvrTrue, 0); }

bool report_after_solve(const EngineWorkArea *wa, int mode) {
  int s = wa->model_status;
  if (s == 12 || s == 6 || s == 11) return false;
  if (mode == 0 && (s == 14 || s == 13)) return false;
  return wa->settings.TERSEO == 0;
}

}  // namespace

bool solvekbest_(int32_t *heap, EngineWorkArea *wa) {
  wa->kbest_index = 0;
  wa->settings.DUALCO = 0;
  solveit_(heap, wa);
  int stored = 0;
  bool localOptimum = false;
  const int limit = wa->settings.KBESTS;
  while (kbestsolok_(wa) && wa->kbest_index < limit) {
    int oroute = wa->settings.OROUTE;
    wa->settings.OROUTE = 1;
    resultsummary_(heap, wa);
    wa->settings.OROUTE = oroute;
    ++wa->kbest_index;
    print_report(heap, wa);
    int error = 0;
    savemultisol_(heap, wa, error);
    if (error) return false;
    ++stored;
    if (wa->model_status == 8) localOptimum = true;
    int n0 = 0, m0 = 0, n1 = 0, m1 = 0;
    _FVQGETDIMENSIONS(wa->solver_model, &n0, &m0);
    if (wa->kbest_index < limit) solveit_(heap, wa);
    _FVQGETDIMENSIONS(wa->solver_model, &n1, &m1);
    statupd_(&wa->env, -2, m1 - m0);
    statupd_(&wa->env, -3, n1 - n0);
  }
  const int lastStatus = wa->model_status;
  if (stored >= 2) {
    int error = 0;
    restoremultisol_(heap, wa, 1, error);
    if (error) return false;
    wa->primal_available = 1;
  }
  if (stored == 0) {
    resultsummary_(heap, wa);
    return true;
  }
  wa->settings.OROUTE = 1;
  if (wa->settings.TERSEO < 2) {
    const bool objective = wa->objective_row > 0;
    const char *cause;
    if (wa->kbest_index >= limit)
      cause = " K-Best termination cause: Solution limit reached.";
    else if (lastStatus == 9 || lastStatus == 3)
      cause = " K-Best termination cause: No feasible solution found.";
    else if (objective && lastStatus != 1 && lastStatus != 8 && lastStatus != 2)
      cause = " K-Best termination cause: Optimal solution not found.";
    else if (objective || lastStatus == 5)
      cause = " K-Best termination cause: Solution not found.";
    else
      cause = " K-Best termination cause: No feasible solution found.";
    print(wa, cause);
    blankl_(wa, wa->console_stream, 1);
  }
  if (localOptimum) {
    print(wa, " * Local optimal solutions found. The solution *");
    print(wa, " * set may not be the true K-Best set.         *");
    blankl_(wa, wa->console_stream, 1);
  }
  return true;
}

namespace {

void set_up_outermost(int32_t *heap, EngineWorkArea *wa, bool &failed, bool &memory) {
  wa->apiset_snapshot_count = -1;  // no snapshot until one is taken
  wa->interrupt_state = 0;
  wa->version_header_shown = 0;
  wa->OnceMessageCount = 0;
  statupd_(&wa->env, 0, 0);
  if (wa->work_int_block <= 0) {
    if (!tvr_sized_block(heap, wa, 2, 1000, wa->work_int_block)) {
      memory = true;
      return;
    }
  }
  wa->work_int_block_keep = wa->work_int_block;
  saveparams_(heap, wa, wa->param_snapshot_int_block, wa->param_snapshot_dbl_block);
  // The APISET list as it is now comes back at the end; a count of -1 marks
  // a list that could not be copied, which is then left as the run leaves it.
  wa->apiset_snapshot_block = 0;
  wa->apiset_snapshot_count = wa->apiset_block > 0 ? -1 : wa->apiset_count;
  if (wa->apiset_block > 0) {
    int status = 0;
    cloneb_(heap, wa, wa->apiset_block, wa->apiset_snapshot_block, status);
    if (status == 0 && wa->apiset_snapshot_block > 0) {
      wa->apiset_snapshot_count = wa->apiset_count;
    } else {
      if (wa->apiset_snapshot_block > 0) rlsblk_(wa, wa->apiset_snapshot_block);
      wa->apiset_snapshot_block = 0;
    }
  }
  if (wa->settings.SOLVLG > 0) {
    int rc = opensolverlog_(wa, "CON", wa->settings.SOLVLG);
    if (rc == 2) {
      errmsh_(heap, wa, 191);
      failed = true;
    } else if (rc > 0) {
      tvr_set_message_text(wa->MessageText1, "CON", 3);
      errmsh_(heap, wa, 7);
      failed = true;
    }
    if (failed) return;
  }
  initfi_(wa);
  wa->set_lookups = wa->set_collisions = wa->set_rehashes = 0;
}

void tear_down_outermost(int32_t *heap, EngineWorkArea *wa, bool setUp) {
  statupd_(&wa->env, 0, 1);
  shutfi_(wa, 0);
  restparams_(heap, wa, wa->param_snapshot_int_block, wa->param_snapshot_dbl_block);
  if (setUp && wa->apiset_snapshot_count >= 0) {
    // Settings made during the run end with it.
    if (wa->apiset_block > 0 && wa->apiset_block != wa->apiset_snapshot_block) rlsblk_(wa, wa->apiset_block);
    wa->apiset_block = wa->apiset_snapshot_block;
    wa->apiset_count = wa->apiset_snapshot_count;
  }
  wa->apiset_snapshot_block = 0;
  wa->apiset_snapshot_count = -1;
  wa->OnceMessageCount = 0;
  clockstop_(wa);
  clearinterrupts_(wa);
  wa->solver_log_hold = 0;
  closesolverlog_(wa);
  // The spreadsheet back end and the database connection live for one command.
  xlxexit_(wa);
  exitdbs_(wa);
}

}  // namespace

int solver_(int32_t *heap, EngineWorkArea *wa, int mode, int count, const int *list, int, int extra,
            const char *text, int textLength, int clockFlag) {
  const int *selection = count > 0 ? list : nullptr;
  ++wa->solve_depth;
  if (clockFlag & 1)
    clockreset20_(wa);
  else
    clockstart_(wa);
  int result = 0;
  bool memory = false, ended = false, setUp = false;
  const int callerWorkBlock = wa->work_int_block;

  if (mergedynamicsetattributes_(heap, wa, 0) != 0) memory = true;
  if (!memory) {
    wa->var_count = wa->scalar_var_count + wa->attr_var_count;
    wa->par_file_notice_flag = 0;
    wa->sp_ws_running = 0;
    wa->model_is_convex = 0;
    wa->multistart_best_step = 0;
    for (int k = 0; k < count && selection; ++k) {
      if (selection[k] < 1 || selection[k] > wa->submodel_names.count) {
        errmsh_(heap, wa, 9999);
        ended = true;
        break;
      }
    }
    wa->kbest_index = 0;
    wa->objective_value = wa->infeasibility_value = wa->objective_bound = -kTvrHuge;
  }
  if (!memory && !ended && wa->solve_depth == 1) {
    bool failed = false;
    setUp = true;
    set_up_outermost(heap, wa, failed, memory);
    ended = failed;
  }
  if (!memory && !ended) {
    if (wa->work_int_block_keep > 0) wa->work_int_block = wa->work_int_block_keep;
    if (mode == 7 || mode == 11) rlsgenerated_(heap, wa);
    wa->trace_forced_done = 0;
    wa->trace_line_counter = kTvrMaxInt / 2;
    wa->trace_last_time = -(kTvrMaxInt / 2);
    if (mode != -1 && mode != 27 && wa->model_text_line_count <= 0) {
      errmsh_(heap, wa, 5);
      ended = true;
    }
  }
  if (!memory && !ended) {
    const int lnrise = wa->settings.LNRISE;
    if (linearization_off(mode) && wa->trace_level == 0) wa->settings.LNRISE = 1;
    if (generates(mode)) {
      wa->generation_count = 0;
      int skipped = 0;
      int gen = genmod_(heap, wa, count, selection, mode == 13 ? 1 : 0, skipped, 0);
      wa->settings.LNRISE = lnrise;
      if (wa->settings.LOWMEM > 0 && mode != 1 && mode != 9 && mode != 22) freescalarlists_(wa);
      if (!(gen & 1)) {
        if (mode == 0) {
          runoutops_(heap, wa);
          rlscompandgen_(heap, wa);
          cinit_(wa);
        }
        ended = true;
      } else if (wa->generation_count > 0) {
        // A solve nested in the generation (a procedure's @SOLVE) already
        // did the work of this call.
        runoutops_(heap, wa);
        ended = true;
        result = kTvrTrue;
      }
    }
    wa->settings.LNRISE = lnrise;
    if (!ended) result = kTvrTrue;
    if (mode == 5) ended = true;  // DEBUG only needs the generated model
  }
  if (!memory && !ended && wa->settings.FORCEB > 0 && !checkvarvalues_(heap, wa)) {
    ended = true;
    result = 0;
  }
  if (!memory && !ended && generates_now(mode)) {
    if (mode == 8) ++wa->generation_count;
    if (!(generate_(heap, wa, count, selection) & 1)) {
      ended = true;
      result = 0;
    }
  }
  if (!memory && !ended) {
    switch (mode) {
      case -1: {
        const int reduce = wa->settings.REDUCE, terse = wa->settings.TERSEO, mregen = wa->settings.MREGEN,
                  lcores = wa->settings.LCORES;
        wa->settings.REDUCE = 0;
        wa->settings.TERSEO = 3;
        wa->settings.MREGEN = 0;
        wa->settings.LCORES = 1;
        const int quiet = wa->quiet_resolve;
        wa->quiet_resolve = 1;
        solveit_(heap, wa);
        wa->quiet_resolve = quiet;
        wa->settings.REDUCE = reduce;
        wa->settings.TERSEO = terse;
        wa->settings.MREGEN = mregen;
        wa->settings.LCORES = lcores;
        break;
      }
      case 0:
        if (wa->settings.KBESTS > 1 && wa->binary_var_count > 0) {
          if (!solvekbest_(heap, wa)) memory = true;
          break;
        }
        [[fallthrough]];
      case 8:
      case 27: {
        const int kbests = wa->settings.KBESTS;
        if (mode == 27) {
          wa->settings.KBESTS = 1;
          wa->kbest_index = 1;
        }
        solveit_(heap, wa);
        resultsummary_(heap, wa);
        runoutops_(heap, wa);
        if (mode == 0) clockstop_(wa);
        if (report_after_solve(wa, mode)) print_report(heap, wa);
        if (mode == 27) {
          wa->settings.KBESTS = kbests;
          wa->kbest_index = 0;
        }
        break;
      }
      case 2: case 13: case 25:
        break;
      case 4: case 21:
        dostats_(heap, wa);
        break;
      default:
        // Displays, model files and derived models are reports of their own.
        errmsh_(heap, wa, 152);
        result = 0;
        break;
    }
  }
  if (memory) {
    errmsh_(heap, wa, 0);
    result = 0;
  }
  // End of every call.
  if (wa->kbest_index > 0 && mode == 0) {
    rlsgenerated_(heap, wa);
    savmod_(heap, wa, wa->solution_text_block, wa->solution_text_length);
  }
  --wa->solve_depth;
  if (wa->solve_depth <= 0) {
    wa->solve_depth = 0;
    tear_down_outermost(heap, wa, setUp);
  }
  statupd_(&wa->env, -8, wa->model_class);
  wa->work_int_block = callerWorkBlock > 0 ? callerWorkBlock : wa->work_int_block;
  (void)extra;
  (void)text;
  (void)textLength;
  return result;
}
