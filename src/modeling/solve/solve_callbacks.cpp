// Callbacks the solver library calls during a solve, the progress report
// and trace line, and the interrupt machinery: a host's stop request, a time
// limit or the end of a concurrent race travel into the solver as a
// non-zero callback answer and come back out as a numbered message.
//
// Progress callbacks may arrive from solver threads. Only the thread that
// owns the progress record (the one that started the solve) updates it,
// prints trace lines and calls the host; the stop flags are atomics that
// every thread reads.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "modeling/api/engine_env.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/numeric/numeric.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/solve_bindings.h"
#include "modeling/solve/solve_driver.h"
#include "varko.h"

// Location codes of the library's callbacks used here.
namespace {

constexpr int kLocMultistart = 13;
constexpr int kLocGenStart = 17, kLocGenProgress = 18, kLocGenEnd = 19;
constexpr int kLocWsStart = 22, kLocWsEnd = 23, kLocBenchStart = 24, kLocBenchEnd = 25;

const char *const kStatusNames[15] = {"   UNKNOWN", "   OPTIMAL", " BASIC_OPT", "INFEASIBLE", " UNBOUNDED",
                                      "  FEASIBLE", "  INFORUNB", "  NEAR_OPT", " LOCAL_OPT", "LCL_INFEAS",
                                      "    CUTOFF", "   NUM_ERR", "   UNKNOWN", "  UNLOADED", "    LOADED"};

EngineWorkArea *W(void *wa) { return static_cast<EngineWorkArea *>(wa); }

void print(EngineWorkArea *wa, const char *text) {
  lprint_(wa, wa->console_stream, text, static_cast<int>(std::strlen(text)));
}

void status_box(EngineWorkArea *wa, const char *text) { vqbpost_(wa, "", text, static_cast<int>(std::strlen(text))); }

int stop_answer(EngineWorkArea *wa) {
  if (wa->interrupt_all_solvers.load()) return -1;
  return -wa->progress_int[kPrgHostInterrupt];
}

void stochastic_location(EngineWorkArea *wa, void *model, int location) {
  if (wa->stochastic_mode < 0) return;
  switch (location) {
    case kLocGenProgress: {
      int n = 0;
      if (_FVQGETINFOI(model, VQ_IINFO_NUM_VARS, &n) == 0) {
        char text[64];
        std::snprintf(text, sizeof text, " Columns: %d", n);
        status_box(wa, text);
      }
      break;
    }
    case kLocGenStart:
      if (wa->trace_level > 0) print(wa, " SP GENERATION START");
      break;
    case kLocGenEnd:
      if (wa->trace_level > 0) print(wa, " SP GENERATION END");
      status_box(wa, "");
      setpane0lock2_(wa, "Solving ...", 11);
      break;
    case kLocWsStart:
      wa->sp_ws_running = 1;
      status_box(wa, " Running wait-and-see solver ...");
      break;
    case kLocBenchStart:
      wa->sp_ws_running = 1;
      status_box(wa, " Running benchmark solver ...");
      break;
    case kLocWsEnd:
    case kLocBenchEnd:
      wa->sp_ws_running = 0;
      status_box(wa, "");
      break;
    default:
      break;
  }
}

}  // namespace

bool tvr_owns_progress(EngineWorkArea *wa) {
  uintptr_t owner = wa->progress_owner.load();
  return owner == 0 || owner == tvr_thread_tag();
}

uintptr_t tvr_thread_tag() {
  static thread_local char tag;
  return reinterpret_cast<uintptr_t>(&tag);
}

void nwatsup_(EngineWorkArea *wa, int force) {
  nwatsupc_(&wa->env, wa->progress_int, wa->progress_dbl);
  trace_line_(wa, force);
}

int tevrcallbacksolve_(void *model, int location, void *data) {
  EngineWorkArea *wa = W(data);
  if (tvr_owns_progress(wa)) {
    wa->progress_int[kPrgSolverClass] = wa->solver_in_use;
    wa->progress_int[kPrgModelClass] = wa->model_class;
    int iv = 0;
    double dv = 0;
    if (_FVQGETQUICKBACKINFOI(model, location, VQ_IINFO_CUR_STATUS, &iv) == 0) {
      wa->progress_int[kPrgStatus] = iv;
      wa->model_status = iv;
    }
    if (_FVQGETQUICKBACKINFOI(model, location, VQ_IINFO_CUR_ITER, &iv) == 0 && iv > wa->progress_int[kPrgIterations])
      wa->progress_int[kPrgIterations] = iv;
    if (_FVQGETQUICKBACKINFOD(model, location, VQ_DINFO_SUB_PINF, &dv) == 0) wa->progress_dbl[kPrgInfeasibility] = dv;
    if (wa->gen_maps.objective_row > 0 && _FVQGETQUICKBACKINFOD(model, location, VQ_DINFO_SUB_OBJ, &dv) == 0)
      wa->progress_dbl[kPrgObjective] = dv;
    int cls = wa->solver_in_use;
    auto best_and_bound = [&] {
      if (wa->sp_ws_running) return;
      if ((cls != 2 || location == kLocMultistart) &&
          _FVQGETQUICKBACKINFOD(model, location, VQ_DINFO_CUR_OBJ, &dv) == 0)
        wa->progress_dbl[kPrgBestObjective] = dv;
      if (_FVQGETQUICKBACKINFOD(model, location, VQ_DINFO_CUR_BEST_BOUND, &dv) == 0) wa->progress_dbl[kPrgBound] = dv;
    };
    if (cls == 1 || cls == 2 || cls == 3 || cls == 7) {
      if (_FVQGETQUICKBACKINFOI(model, location, VQ_IINFO_CUR_BRANCH_COUNT, &iv) == 0 &&
          iv > wa->progress_int[kPrgSteps])
        wa->progress_int[kPrgSteps] = iv;
      best_and_bound();
      if (_FVQGETQUICKBACKINFOI(model, location, VQ_IINFO_CUR_ACTIVE_COUNT, &iv) == 0)
        wa->progress_int[kPrgActiveNodes] = iv;
    } else if (cls == 5) {
      if (_FVQGETINFOI(model, VQ_IINFO_IIS_LPCOUNT, &iv) == 0 && iv > wa->progress_int[kPrgSteps])
        wa->progress_int[kPrgSteps] = iv;
      if (_FVQGETINFOI(model, VQ_IINFO_IIS_ACT_NODE, &iv) == 0) wa->progress_int[kPrgActiveNodes] = iv;
      best_and_bound();
    } else {
      wa->progress_dbl[kPrgBound] = kTvrHuge;
      wa->progress_dbl[kPrgBestObjective] = kTvrHuge;
      wa->progress_int[kPrgSteps] = -1;
      wa->progress_int[kPrgActiveNodes] = -1;
    }
    if (wa->progress_int[kPrgFinalUpdate] && wa->model_class > 0)
      wa->progress_dbl[kPrgObjective] = wa->progress_dbl[kPrgBestObjective];
    stochastic_location(wa, model, location);
    int s = wa->progress_int[kPrgStatus];
    if (s < 1 || s > 14) wa->progress_int[kPrgStatus] = 12;
    nwatsup_(wa, 0);
  }
  int answer = stop_answer(wa);
  // Only the host's request is a user interrupt; the end of a concurrent
  // race stops the other solvers without one.
  if (answer != 0 && wa->progress_int[kPrgHostInterrupt] != 0) {
    if (tvr_owns_progress(wa)) status_box(wa, " Interrupting in callback ...");
    int expected = 0;
    wa->interrupt_state.compare_exchange_strong(expected, 1);
  }
  return answer;
}

int tevrcallbackmipngop_(void *, void *data, double objective, double *values) {
  EngineWorkArea *wa = W(data);
  if (tvr_owns_progress(wa)) storeoptsol_(wa, objective, values);
  return stop_answer(wa);
}

int tevrcallbacksimple_(void *, int, void *data) {
  if (tvr_owns_progress(W(data))) windoz_();
  return W(data)->interrupt_state.load();
}

int tevrcallbacksimple2_(void *, int, void *data) { return -W(data)->interrupt_all_solvers.load(); }

int tevrcallbackinterrupt_(void *, int, void *data) {
  EngineWorkArea *wa = W(data);
  windoz_();
  if (wa->interrupt_state.load() > 0) return -1;
  int flag = 0;
  userinterrupt_(&wa->env, flag);
  return flag > 0 ? -1 : 0;
}

int tevrcallbackgen_(void *model, int location, void *data) {
  EngineWorkArea *wa = W(data);
  if (model != wa->solver_model && wa->stochastic_mode < 0) {
    windoz_();
    return -wa->progress_int[kPrgHostInterrupt];
  }
  int iv = 0;
  double dv = 0;
  if (_FVQGETCALLBACKINFOI(model, location, VQ_IINFO_GEN_NONZ_TTL, &iv) == 0) {
    int nz = iv - wa->dummy_column_flag;
    wa->progress_int[kPrgGenNonzeros] = nz < 0 ? 0 : nz;
  }
  if (_FVQGETCALLBACKINFOI(model, location, VQ_IINFO_GEN_NONZ_NL, &iv) == 0) wa->progress_int[kPrgGenNlNonzeros] = iv;
  wa->progress_int[kPrgGenNlRows] = wa->num_nonlinear_rows;
  if (_FVQGETCALLBACKINFOI(model, location, VQ_IINFO_GEN_VAR_NL, &iv) == 0) wa->progress_int[kPrgGenNlVars] = iv;
  if (_FVQGETCALLBACKINFOD(model, location, VQ_DINFO_GEN_PERCENT, &dv) == 0) {
    wa->progress_dbl[kPrgGenPercent] = dv;
    char text[64];
    std::snprintf(text, sizeof text, " %.2f%%", dv != 0 ? dv + 0.01 : dv);
    status_box(wa, text);
  }
  int phase = location == 7 ? 1 : location == 8 ? 2 : location == 9 ? 3 : 0;
  if (wa->stochastic_mode >= 0) phase = 2;
  wa->progress_int[kPrgGenPhase] = phase;
  watsupgen_(&wa->env, wa->progress_int, wa->progress_dbl);
  if (location == kLocGenStart || location == kLocGenProgress || location == kLocGenEnd)
    stochastic_location(wa, model, location);
  wa->progress_int[kPrgGenPhase] = 0;
  return -wa->progress_int[kPrgHostInterrupt];
}

int tevruserinstructcallback_(void *&, int &argc, const double *args, void *data, double &result) {
  result = user_(W(data), argc, args);
  return 0;
}

void trace_line_(EngineWorkArea *wa, int force) {
  if (wa->settings.TERSEO >= 2 || wa->progress_int[kPrgIterations] == 0 || !wa->trace_lines_on) return;
  int now = 0;
  getime_(now);
  bool forced = (force & 1) != 0;
  bool forcedPass = forced && !wa->trace_forced_done;
  // A clock earlier than the last line means midnight passed: print.
  if (!forcedPass && now >= wa->trace_last_time && now - wa->trace_last_time < 1000) return;
  wa->trace_last_time = now;
  int cls = wa->solver_in_use;
  char line[200];
  if (wa->trace_line_counter > 21) {
    blankl_(wa, wa->console_stream, 1);
    if (cls == 4)
      print(wa, "      Iters     Status     Objective        Suminf");
    else if (cls == 5)
      print(wa, "      Iters     Objective        Suminf");
    else
      print(wa, "      Iters   Steps  Active     Status     Objective         Bound");
    wa->trace_line_counter = 1;
  }
  int s = wa->progress_int[kPrgStatus];
  const char *name = kStatusNames[(s >= 0 && s <= 14) ? s : 12];
  const double *d = wa->progress_dbl;
  if (cls == 4)
    std::snprintf(line, sizeof line, " %10d %10s  %12.6g  %12.6g", wa->progress_int[kPrgIterations], name,
                  d[kPrgObjective], d[kPrgInfeasibility]);
  else if (cls == 5)
    std::snprintf(line, sizeof line, " %10d  %12.6g  %12.6g", wa->progress_int[kPrgIterations], d[kPrgObjective],
                  d[kPrgInfeasibility]);
  else
    std::snprintf(line, sizeof line, " %10d%8d%8d %10s  %12.6g  %12.6g", wa->progress_int[kPrgIterations],
                  wa->progress_int[kPrgSteps] + 1, wa->progress_int[kPrgActiveNodes], name, d[kPrgBestObjective],
                  d[kPrgBound]);
  print(wa, line);
  ++wa->trace_line_counter;
  if (forced) {
    blankl_(wa, wa->console_stream, 1);
    wa->trace_forced_done = 1;
  }
}

void clearinterrupts_(EngineWorkArea *wa) {
  wa->progress_int[kPrgStatus] = 0;
  wa->interrupt_all_solvers = 0;
  wa->interrupt_state = 0;
}

void interruptsolvers_(EngineWorkArea *wa) { wa->interrupt_all_solvers = 1; }

void setsolverruntime_(EngineWorkArea *wa) {
  wa->run_time_limit_saved = wa->settings.TIMLIM;
  if (wa->settings.TATSLV == 0) return;
  double cap = clockgetruntime_(wa) + 0.5 + wa->settings.TATSLV;
  int whole = cap >= kTvrMaxInt ? kTvrMaxInt : static_cast<int>(cap);
  if (wa->settings.TIMLIM == 0 || whole < wa->settings.TIMLIM) wa->settings.TIMLIM = whole;
}

void restoresolverruntime_(EngineWorkArea *wa) { wa->settings.TIMLIM = wa->run_time_limit_saved; }

bool tvr_report_interrupt(int32_t *heap, EngineWorkArea *wa) {
  int state = wa->interrupt_state.load();
  if (state <= 0) return false;
  errmsh_(heap, wa, state == 2 ? 90 : state == 3 ? 109 : 73);
  return true;
}
