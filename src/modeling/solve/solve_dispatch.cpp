// Method dispatch: solveit_ solves the model the generator loaded into the
// solver library and leaves status, objective and solution in the engine.
// It chooses the solver class, passes parameters, limits and the starting
// point, installs the callbacks, runs the library (or several linear
// strategies at once on copies of the model), re-solves quietly when the
// answer is "infeasible or unbounded" and reads the solution back.
//
// The concurrent run touches no shared state inside its parallel part:
// copies, their parameters and callbacks are set up before the threads
// start, each thread only solves its own copy, and the winner is chosen
// under a local lock; the work area sees only the atomic stop flag.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "modeling/api/engine_env.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/solve_bindings.h"
#include "modeling/solve/solve_driver.h"
#include "varko.h"

namespace {

// The library's classification of the loaded model (information item).
constexpr int kModelTypeItem = 12956;

void print(EngineWorkArea *wa, const char *text) {
  lprint_(wa, wa->console_stream, text, static_cast<int>(std::strlen(text)));
}

void save_model_text(int32_t *heap, EngineWorkArea *wa) {
  savmod_(heap, wa, wa->solution_text_block, wa->solution_text_length);
  wa->solution_stored = wa->solution_text_block > 0 ? 1 : 0;
}

void release_model_text(EngineWorkArea *wa) {
  rlsblk_(wa, wa->solution_text_block);
  wa->solution_text_length = 0;
  wa->solution_stored = 0;
}

// Message 73, 90 or 109 for the reason found after a library call; true
// when an interrupt was pending.
bool check_interrupts(int32_t *heap, EngineWorkArea *wa, int code) {
  if (interruptcheck_ui_(wa) <= 0) interruptcheck_solver_(wa, code);
  return tvr_report_interrupt(heap, wa);
}

struct Core {
  void *model = nullptr;
  int method = -1;
  int result = 0;
  int iterItem = VQ_IINFO_SIM_ITER;
};

const char *winner_name(int method) {
  switch (method) {
    case 3:
      return "BARRIER";
    case 2:
      return "DUAL SIMPLEX";
    case 1:
      return "PRIMAL SIMPLEX #1";
    default:
      return "PRIMAL SIMPLEX #2";
  }
}

void set_winner_name(EngineWorkArea *wa, const char *name) {
  std::snprintf(wa->concurrent_winner, sizeof wa->concurrent_winner, "%s", name);
}

// Runs up to four linear strategies on copies of the engine's model; the
// first to finish with success replaces the engine's model. Returns the
// result code of the run; -1 when it ended with its own message.
int concurrent_solve(int32_t *heap, EngineWorkArea *wa) {
  int cores = std::clamp(wa->settings.LCORES, 1, kMaxConcurrentCores);
  const int settings[kMaxConcurrentCores] = {wa->settings.LCORE1, wa->settings.LCORE2, wa->settings.LCORE3,
                                              wa->settings.LCORE4};
  std::vector<Core> core(static_cast<size_t>(cores));
  bool secondPrimal = false, barrier = false;
  for (int k = 0; k < cores; ++k) {
    switch (settings[k]) {
      case 1:
        core[size_t(k)].method = 1;
        break;
      case 3:
        core[size_t(k)].method = 3;
        core[size_t(k)].iterItem = VQ_IINFO_BAR_ITER;
        barrier = true;
        break;
      case 4:
        core[size_t(k)].method = -1;
        secondPrimal = true;
        break;
      default:
        core[size_t(k)].method = 2;
        break;
    }
  }
  if (secondPrimal && !barrier) {
    errmsh_(heap, wa, 276);
    wa->model_status = VQ_STATUS_UNKNOWN;
    rlsgenerated_(heap, wa);
    return -1;
  }
  // Copies, their callbacks and parameters, on this thread.
  for (int k = 0; k < cores; ++k) {
    Core &c = core[size_t(k)];
    if (c.method < 0) continue;
    int error = 0;
    c.model = _FVQCOPYMODEL(wa->solver_model, &error);
    if (!c.model || error != 0) {
      if (c.model) _FVQDELETEMODEL(&c.model);
      c.model = nullptr;
      c.result = error != 0 ? error : VQERR_OUT_OF_MEMORY;
      continue;
    }
    if (k == 0)
      _FVQSETCALLBACK(c.model, tevrcallbacksolve_, wa);
    else
      _FVQSETCALLBACK(c.model, tevrcallbacksimple2_, wa);
    if (c.method == 3 && secondPrimal) _FVQSETMODELINTPARAMETER(c.model, VQ_IPARAM_SOLVER_CONCURRENT_OPTMODE, 1);
  }
  if (wa->trace_level > 0 && wa->solver_model) _FVQWRITEMODELPARAMETER(wa->solver_model, "TEVRO.PAR");

  std::mutex onewinonly;
  int winner = -1;
  auto run = [&](int k) {
    Core &c = core[size_t(k)];
    if (!c.model) return;
    int status = VQ_STATUS_UNKNOWN;
    c.result = _FVQOPTIMIZE(c.model, c.method, &status);
    std::lock_guard<std::mutex> lock(onewinonly);
    if (winner < 0 && c.result == 0) {
      winner = k;
      wa->interrupt_all_solvers = 1;
    }
    if (c.result == VQERR_USER_INTERRUPT) wa->interrupt_all_solvers = 1;
  };
  // Core 1 runs on this thread, which owns the progress record.
  wa->progress_owner = tvr_thread_tag();
  std::vector<std::thread> threads;
  for (int k = 1; k < cores; ++k) {
    if (!core[size_t(k)].model) continue;
    try {
      threads.emplace_back(run, k);
    } catch (const std::system_error &) {
      run(k);  // no thread to spare: solve it here
    }
  }
  run(0);
  for (auto &t : threads) t.join();
  wa->progress_owner = 0;
  // The stop request ended the race; it is no interrupt of the solve.
  wa->interrupt_all_solvers = 0;

  if (winner < 0) {
    // No core succeeded: core 1's copy when it ran, else the engine's own
    // model stays; either way the engine keeps a valid model.
    wa->concurrent_winner[0] = '\0';
    winner = core[0].model ? 0 : -1;
  } else if (wa->settings.TERSEO < 2) {
    int m = core[size_t(winner)].method;
    set_winner_name(wa, winner_name(m));
    int item = 0;
    if (m == 3 && secondPrimal && _FVQGETINFOI(core[size_t(winner)].model, 11224, &item) == 0 && item != 3)
      set_winner_name(wa, "PRIMAL SIMPLEX #2");
  }
  int result = winner >= 0 ? core[size_t(winner)].result : core[0].result;
  interruptcheck_solver_(wa, result);
  if (winner >= 0) {
    Core &w = core[size_t(winner)];
    std::swap(wa->solver_model, w.model);
    int iters = 0;
    if (_FVQGETINFOI(wa->solver_model, w.iterItem, &iters) == 0) wa->progress_int[kPrgIterations] = iters;
    _FVQSETCALLBACK(wa->solver_model, tevrcallbacksolve_, wa);
  }
  for (Core &c : core)
    if (c.model) _FVQDELETEMODEL(&c.model);
  return result;
}

// Solve of a deterministic model without integer columns; false when the
// solve ended with a message.
bool solve_continuous(int32_t *heap, EngineWorkArea *wa, int &result) {
  int status = VQ_STATUS_UNKNOWN;
  const bool nonlinear = wa->num_nonlinear_vars > 0;
  if (!nonlinear && wa->settings.LCORES < 2) {
    result = fvqoptimize2_(wa, wa->solver_model, wa->settings.SOLVEL, status);
  } else if (!nonlinear) {
    result = concurrent_solve(heap, wa);
    if (result < 0) return false;
  } else if (wa->solver_in_use == 1) {
    result = _FVQSOLVEGOP(wa->solver_model, &status);
    if (result == 0) result = checkforsocpandqpandnlp_(wa);
  } else {
    result = fvqoptimize2_(wa, wa->solver_model, VQ_METHOD_FREE, status);
  }
  updatefinalsolutionstatus_(wa);
  bool interrupted = check_interrupts(heap, wa, result);
  if (interrupted) result = 0;
  if (result == 2018 || result == 2038) {
    errmsh_(heap, wa, result == 2018 ? 198 : 274);
    wa->model_status = VQ_STATUS_UNKNOWN;
    rlsgenerated_(heap, wa);
    return false;
  }
  if (result > 0) {
    tvr_api_failure(heap, wa, wa->solver_in_use == 1 ? "VQsolveGOP" : "VQoptimize", result);
    return false;
  }
  // One quiet re-solve at most: a re-solve that answers the same again
  // keeps that answer.
  if (!wa->quiet_resolve && _FVQGETSOLUTIONSTATUS(wa->solver_model, &status) == 0 && status == 6) {
    int mregen = wa->settings.MREGEN;
    wa->settings.MREGEN = 0;
    solver_(heap, wa, -1, 0, 0, 0, 0, " ", 1, 0);
    clockstart_(wa);
    wa->settings.MREGEN = mregen;
    int rc = setmodelstatus_(wa);
    if (rc != 0) {
      tvr_api_failure(heap, wa, "VQgetInfoI", rc);
      return false;
    }
    if (_FVQGETSOLUTIONSTATUS(wa->solver_model, &status) != 0 || status == 13) {
      errmsh_(heap, wa, 172);
      return false;
    }
  }
  double obj = 0;
  if (int rc = _FVQGETINFOD(wa->solver_model, VQ_DINFO_POBJ, &obj)) {
    tvr_api_failure(heap, wa, "VQgetInfo", rc);
    return false;
  }
  wa->objective_value = obj;
  getmodelstatus_(wa, wa->solver_model, status);
  if (status == 11) {
    int row = -2;
    if (_FVQGETROWINDEXNUMERICERROR(wa->solver_model, &row) != 0 || row < -1) {
      errmsh_(heap, wa, 172);
    } else {
      wa->MessageInt3 = row;
      wa->MessageInt0 = -kTvrMaxInt;
      errmsh_(heap, wa, 69);
    }
    return false;
  }
  return true;
}

bool solve_integer(int32_t *heap, EngineWorkArea *wa, int &result) {
  int status = VQ_STATUS_UNKNOWN;
  if (wa->solver_in_use == 1 && wa->kbest_index <= 0) {
    result = _FVQSOLVEGOP(wa->solver_model, &status);
    if (result == 0) result = checkforsocpandqpandnlp_(wa);
  } else if (wa->kbest_index > 0) {
    result = _FVQGETNEXTBESTMIPSOL(wa->solver_model, &status);
  } else {
    result = fvqoptimize2_(wa, wa->solver_model, -1, status);
  }
  updatefinalsolutionstatus_(wa);
  bool interrupted = check_interrupts(heap, wa, result);
  if (result == 2018 || result == 2038) {
    errmsh_(heap, wa, result == 2018 ? 198 : 274);
    wa->model_status = VQ_STATUS_UNKNOWN;
    rlsgenerated_(heap, wa);
    return false;
  }
  _FVQSETCALLBACK(wa->solver_model, nullptr, nullptr);
  if (interrupted) result = 0;
  if (result > 0) {
    const char *name = wa->solver_in_use == 1 ? "VQsolveGOP" : wa->solver_in_use == 7 ? "VQsolveMIPBNP" : "VQsolveMIP";
    tvr_api_failure(heap, wa, name, result);
    return false;
  }
  int mipStatus = 0;
  double obj = -kTvrHuge, bound = -kTvrHuge;
  if (int rc = _FVQGETCURRENTMIPSOLUTIONINFO(wa->solver_model, &mipStatus, &obj, &bound)) {
    tvr_api_failure(heap, wa, "VQgetCurrentMipSolutionInfo", rc);
    return false;
  }
  wa->objective_value = obj;
  wa->objective_bound = bound;
  if (wa->solver_in_use == 7 && wa->settings.BNPBLK >= 2) {
    int blocks = 0;
    if (_FVQGETBLOCKCOUNT(wa->solver_model, &blocks) != 0 || blocks - 1 < 1) {
      wa->MessageInt0 = wa->settings.BNPBLK;
      errmsh_(heap, wa, 359);
      return false;
    }
  }
  return true;
}

int choose_solver_class(int32_t *heap, EngineWorkArea *wa) {
  const int I = wa->num_int_vars, N = wa->num_nonlinear_vars;
  if (I > 0 && wa->settings.BNPBLK != 0 && N == 0) return 7;
  const int W = (I > 0 || wa->stochastic_mode == 0) ? 3 : 4;
  if (N == 0) return W;
  if (wa->settings.GLOBAL > 0) return 1;
  const int multis = wa->settings.MULTIS;
  if (multis >= 2) {
    if (wa->settings.NSLPSV == 1) {
      errmsh_(heap, wa, 351);
      return W;
    }
    return I == 0 ? 2 : 3;
  }
  if (multis == 0) return (I == 0 && wa->num_vars <= 5 && !wa->qp_recognized) ? 2 : W;
  return W;
}

}  // namespace

void tvr_api_failure(int32_t *heap, EngineWorkArea *wa, const char *routine, int code) {
  // Message 191 names the routine from the second text slot.
  if (routine) {
    tvr_set_message_text(wa->MessageText1, routine, static_cast<int>(std::strlen(routine)));
    tvr_set_message_text(wa->MessageText2, routine, static_cast<int>(std::strlen(routine)));
  }
  wa->MessageInt0 = code;
  errmsh_(heap, wa, 191);
  wa->model_status = VQ_STATUS_UNKNOWN;
}

int ispure_(EngineWorkArea *wa, int &error) {
  int bin = 0, gin = 0, nVars = 0, nCons = 0;
  error = _FVQGETINFOI(wa->solver_model, VQ_IINFO_NUM_BIN, &bin);
  if (error == 0) error = _FVQGETINFOI(wa->solver_model, VQ_IINFO_NUM_INT, &gin);
  if (error == 0) error = _FVQGETDIMENSIONS(wa->solver_model, &nVars, &nCons);
  return (error == 0 && bin + gin >= nVars) ? kTvrTrue : 0;
}

int checkforsocpandqpandnlp_(EngineWorkArea *wa) {
  if (!wa->qp_recognized) return 0;
  int type = 0;
  int rc = _FVQGETINFOI(wa->solver_model, kModelTypeItem, &type);
  if (rc != 0) return rc;
  int error = 0;
  auto pure = [&] { return ispure_(wa, error) != 0; };
  switch (type) {
    case 12:
      wa->model_class = 10;
      break;
    case 17:
      wa->model_class = pure() ? 11 : 12;
      break;
    case 11:
    case 20:
      wa->model_class = 4;
      if (type == 20) wa->model_is_convex = 1;
      break;
    case 16:
    case 22:
      wa->model_class = pure() ? 5 : 6;
      if (type == 22) wa->model_is_convex = 1;
      break;
    case 14:
    case 21:
      wa->model_class = 7;
      break;
    case 19:
    case 23:
      wa->model_class = pure() ? 8 : 9;
      break;
    default:
      break;
  }
  wa->progress_int[kPrgModelClass] = wa->model_class;
  return error;
}

int fvqoptimize2_(EngineWorkArea *wa, void *model, int method, int &status) {
  if (wa->trace_level > 0) _FVQWRITEMODELPARAMETER(model, "TEVRO.PAR");
  wa->model_is_convex = 0;
  status = VQ_STATUS_UNKNOWN;
  int rc = 0;
  const int cls = wa->model_class;
  if ((cls >= 4 && cls <= 6) || (cls >= 10 && cls <= 12)) {
    rc = _FVQOPTIMIZEQP(model, &status);
    if (rc == 0) return checkforsocpandqpandnlp_(wa);
  } else if (wa->num_int_vars <= 0) {
    if (wa->settings.MTMODE == 2 && cls == 1) passparamstoapi_(wa);
    rc = _FVQOPTIMIZE(model, method < 0 ? VQ_METHOD_FREE : method, &status);
  } else if (wa->solver_in_use == 7) {
    int bnp = wa->settings.BNPBLK;
    rc = _FVQSOLVEMIPBNP(model, bnp == -1 ? -1 : bnp == 1 ? wa->block_count : bnp);
    if (rc == 0) rc = getmodelstatus_(wa, model, status);
  } else {
    rc = _FVQSOLVEMIP(model, &status);
  }
  interruptcheck_solver_(wa, rc);
  return rc;
}

void solveit_(int32_t *heap, EngineWorkArea *wa) {
  const int timlim = wa->settings.TIMLIM;
  wa->interrupt_all_solvers = 0;
  resetsolverstatus_(wa);
  wa->concurrent_winner[0] = '\0';
  int keptInterrupt = 0;
  bool readback = false;

  if (wa->num_rows == 0 && wa->num_vars == 0) {
    if (wa->stochastic_mode < 1) {
      wa->model_status = 5;
      wa->progress_int[kPrgStatus] = 5;
      wa->primal_available = wa->dual_available = 1;
      wa->progress_int[kPrgIterations] = 0;
      wa->progress_int[kPrgSteps] = 0;
      save_model_text(heap, wa);
      updatefinalsolutionstatus_(wa);
    } else {
      wa->model_status = VQ_STATUS_UNKNOWN;
      wa->primal_available = wa->dual_available = 0;
    }
    wa->settings.TIMLIM = timlim;
    return;
  }
  wa->model_status = VQ_STATUS_UNKNOWN;
  wa->primal_available = wa->dual_available = 0;
  auto finish = [&] {
    wa->progress_int[kPrgFinalFlag] = 0;
    if (wa->solver_model) _FVQSETCALLBACK(wa->solver_model, nullptr, nullptr);
    if (keptInterrupt > 0) wa->interrupt_state = keptInterrupt;
    wa->settings.TIMLIM = timlim;
    wa->trace_lines_on = 0;
  };
  int C = 0, R = 0;
  if (int rc = _FVQGETDIMENSIONS(wa->solver_model, &C, &R)) {
    tvr_api_failure(heap, wa, "VQgetDimensions", rc);
    return finish();
  }
  if (wa->model_text_line_count <= 0) return finish();

  wa->solver_in_use = choose_solver_class(heap, wa);
  if (wa->solver_in_use == 7) {
    int status = 0;
    if (wa->settings.BNPBLK == 1) passblockstructuretoapi_(heap, wa, status);
    if (status == 1) {
      errmsh_(heap, wa, 0);
      wa->model_status = VQ_STATUS_UNKNOWN;
      return finish();
    }
    if (status == 2) {
      errmsh_(heap, wa, 191);
      wa->model_status = VQ_STATUS_UNKNOWN;
      return finish();
    }
  }
  if (interruptcheck_ui_(wa) > 0) {
    tvr_report_interrupt(heap, wa);
    return finish();
  }
  save_model_text(heap, wa);
  setpane0lock2_(wa, " Solving ...", 12);

  if (wa->runtime_start_count > 0) {
    int result = 0;
    getrti_(heap, wa, 2, result);
    rlsblk_(wa, wa->runtime_start_block);
    wa->runtime_start_count = 0;
    if (result > 0) {
      errmsh_(heap, wa, 73);
      return finish();
    }
  }
  passparamstoapi_(wa);
  passapisetparams_(heap, wa);
  int pointStatus = 0;
  ypasspointtoapi_(heap, wa, pointStatus);
  if (pointStatus == 1) {
    errmsh_(heap, wa, 0);
    wa->model_status = VQ_STATUS_UNKNOWN;
    rlsgenerated_(heap, wa);
    return finish();
  }
  if (wa->trace_level > 0) {
    // Debug dumps; each form has its own name.
    _FVQWRITEMPSFILE(wa->solver_model, "TEVRO.MPS", 1);
    _FVQWRITEVARKOFILE(wa->solver_model, "TEVRO.VTX");
    _FVQWRITEMPIFILE(wa->solver_model, "TEVRO.MPI");
    _FVQWRITEMODELPARAMETER(wa->solver_model, "TEVRO.PAR");
  }
  if (wa->solver_param_file_flag) _FVQWRITEMODELPARAMETER(wa->solver_model, wa->solver_param_file_name);
  {
    int rc = _FVQSETCALLBACK(wa->solver_model, tevrcallbacksolve_, wa);
    if (rc == 0) rc = _FVQSETMIPCALLBACK(wa->solver_model, tevrcallbackmipngop_, wa);
    if (rc == 0) rc = _FVQSETGOPCALLBACK(wa->solver_model, tevrcallbackmipngop_, wa);
    if (rc != 0) {
      tvr_api_failure(heap, wa, "VQsetCallback", rc);
      return finish();
    }
  }
  wa->trace_lines_on = 1;

  if (wa->stochastic_mode >= 0) {
    // The stochastic solver is not offered by the library yet.
    tvr_api_failure(heap, wa, "VQsolveSP", VQERR_NOT_SUPPORTED);
    return finish();
  }
  int result = 0;
  bool ok = wa->num_int_vars <= 0 ? solve_continuous(heap, wa, result) : solve_integer(heap, wa, result);
  if (!ok) return finish();

  keptInterrupt = wa->interrupt_state.load();
  clearinterrupts_(wa);
  wa->settings.TIMLIM = 0;
  updatefinalsolutionstatus_(wa);
  wa->trace_lines_on = 0;
  if (wa->concurrent_winner[0] != '\0') {
    char line[80];
    std::snprintf(line, sizeof line, " First returning solver: %s", wa->concurrent_winner);
    print(wa, line);
  }
  readback = getsolution_(heap, wa);
  if (!readback) return finish();

  // Common finish.
  wa->progress_int[kPrgFinalFlag] = 1;
  updatefinalsolutionstatus_(wa);
  // An integer model whose solution could not be read has no objective.
  if (wa->num_int_vars > 0 && !wa->primal_available) wa->objective_value = -kTvrHuge;
  wa->reported_iterations = wa->progress_int[kPrgIterations];
  int s = wa->model_status;
  if (s == 1 || s == 8 || (s == 5 && wa->gen_maps.objective_row <= 0))
    save_model_text(heap, wa);
  else
    release_model_text(wa);
  wa->progress_dbl[kPrgInfeasibility] = wa->infeasibility_value;
  wa->progress_dbl[kPrgObjective] = wa->objective_value;
  wa->progress_dbl[kPrgBound] = wa->objective_bound;
  nwatsup_(wa, -1);
  finish();
}
