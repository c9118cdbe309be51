// What the driver hands the solver model besides its parameters: the
// iteration limit and the time left of the run as solver limits, branching
// priorities, the rows' block assignments and a starting point.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/solve_bindings.h"
#include "modeling/solve/solve_driver.h"
#include "varko.h"

namespace {

void print(EngineWorkArea *wa, const char *text) {
  lprint_(wa, wa->console_stream, text, static_cast<int>(std::strlen(text)));
}

void name_of_var(EngineWorkArea *wa, int v, char *text, int room) {
  int len = room - 1;
  vdx2nh_(wa->heap_address, wa, v, text, len);
  text[std::clamp(len, 0, room - 1)] = '\0';
  for (int i = len - 1; i >= 0 && text[i] == ' '; --i) text[i] = '\0';
}

}  // namespace

void passrunlimitstoapi_(EngineWorkArea *wa, int mode) {
  void *env = wa->solver_env, *model = wa->solver_model;
  int state = 0;
  auto check = [&](int code) { paramerror_(wa, code, state); };
  const int n = wa->settings.ITRLIM == 0 ? -1 : wa->settings.ITRLIM;
  const bool odd = (mode & 1) != 0;
  const int ipm = n == -1 ? kTvrMaxInt : n;
  check(_FVQSETMODELINTPARAMETER(model, VQ_IPARAM_LP_ITRLMT, odd ? -1 : n));
  check(_FVQSETMODELDOUPARAMETER(model, VQ_DPARAM_MIP_ITRLIM, odd ? -1.0 : double(n)));
  check(_FVQSETMODELINTPARAMETER(model, VQ_IPARAM_IPM_MAX_ITERATIONS, ipm));
  check(_FVQSETMODELINTPARAMETER(model, VQ_IPARAM_NLP_ITRLMT, odd ? -1 : n));
  check(_FVQSETMODELSTOCINTPARAMETER(model, VQ_IPARAM_STOC_ITER_LIM, odd ? -1 : n));
  if (odd) check(_FVQSETMODELDOUPARAMETER(model, VQ_DPARAM_IIS_ITER_LIMIT, double(n)));
  int t = -1;
  if (wa->settings.TIMLIM > 0) {
    // Time left of the run, at least one second.
    double left = wa->settings.TIMLIM - std::floor(clockgetruntime_(wa));
    t = left < 1 ? 1 : static_cast<int>(std::min<double>(left, kTvrMaxInt));
  }
  const int solverLimit = odd ? -1 : t;
  for (int id : {VQ_IPARAM_MIP_TIMLIM, VQ_IPARAM_SOLVER_TIMLMT, VQ_IPARAM_GOP_TIMLIM}) {
    check(_FVQSETENVINTPARAMETER(env, id, solverLimit));
    check(_FVQSETMODELINTPARAMETER(model, id, solverLimit));
  }
  if (!odd) check(_FVQSETENVINTPARAMETER(env, VQ_IPARAM_IIS_TIME_LIMIT, t));
  check(_FVQSETMODELINTPARAMETER(model, VQ_IPARAM_IIS_TIME_LIMIT, t));
  check(_FVQSETMODELSTOCDOUPARAMETER(model, VQ_DPARAM_STOC_TIME_LIM, odd ? -1.0 : double(t)));
}

void passprioritiestoapi_(int32_t *heap, EngineWorkArea *wa, int &status) {
  if (wa->priority_count <= 0) return;
  int cols = 0, rows = 0;
  int rc = _FVQGETDIMENSIONS(wa->solver_model, &cols, &rows);
  std::vector<int> priority;
  if (rc == 0) {
    try {
      priority.assign(size_t(std::max(cols, 1)), 0);
    } catch (const std::bad_alloc &) {
      status = 1;
      return;
    }
    SolveHeap h{heap, wa};
    const int fixed = wa->gen_maps.solved_out;
    for (int e = 1; e <= wa->priority_count; ++e) {
      int v = h.iget(wa->priority_var_block, e), value = h.iget(wa->priority_value_block, e);
      int p = h.iget(wa->gen_maps.var_position, v);
      if (p > fixed && p <= fixed + wa->gen_maps.generated_vars && p - fixed <= cols) priority[size_t(p - fixed - 1)] = value;
    }
    rc = _FVQLOADVARPRIORITIES(wa->solver_model, priority.data());
  }
  status = 0;
  if (rc != 0) {
    wa->MessageInt0 = rc;
    tvr_set_message_text(wa->MessageText1, "VQloadVarPriorities", 19);
    status = 2;
  }
}

void passblockstructuretoapi_(int32_t *heap, EngineWorkArea *wa, int &status) {
  int cols = 0, rows = 0;
  int rc = _FVQGETDIMENSIONS(wa->solver_model, &cols, &rows);
  if (rc == 0) {
    std::vector<int> rowBlocks, colBlocks;
    try {
      rowBlocks.assign(size_t(std::max(rows, 0)) + 1, 0);
      colBlocks.assign(size_t(std::max(cols, 1)), 0);
    } catch (const std::bad_alloc &) {
      status = 1;
      return;
    }
    SolveHeap h{heap, wa};
    int largest = -1;
    if (wa->block_decl_count >= 1) {
      wa->block_count = 0;
      int k = 0;
      for (int p = wa->gen_maps.solved_out + 1; p <= wa->gen_maps.last_row; ++p) {
        int r = h.iget(wa->gen_maps.row_order, p);
        if (r == wa->gen_maps.objective_row) continue;
        int block = h.iget(wa->row_block_block, r);
        if (k <= rows) rowBlocks[size_t(k)] = block;
        largest = std::max(largest, block);
        if (wa->trace_level > 1) {
          char line[200];
          std::snprintf(line, sizeof line, " ASSIGN ROW: %d TO BLOCK: %d API ROW INDEX: %d", r, block, k);
          print(wa, line);
        }
        ++k;
      }
    }
    wa->block_count = largest + 1 < 1 ? 1 : largest + 1;
    rc = _FVQLOADBLOCKSTRUCTURE(wa->solver_model, wa->block_count, rowBlocks.data(), colBlocks.data(), 0);
  }
  status = 0;
  if (rc != 0) {
    wa->MessageInt0 = rc;
    tvr_set_message_text(wa->MessageText1, "VQloadBlockStructure", 20);
    status = 2;
  }
}

void ypasspointtoapi_(int32_t *heap, EngineWorkArea *wa, int &status) {
  status = 0;
  int m = wa->settings.IPSTRT;
  const bool integer = wa->num_int_vars > 0;
  if (m == 9) m = integer ? 8 : 7;
  if (m <= 0 || (wa->num_nonlinear_rows <= 0 && !integer)) return;
  SolveHeap h{heap, wa};
  std::vector<double> values;
  std::vector<int> cols;
  try {
    values.reserve(size_t(std::max(wa->num_vars, 1)));
    cols.reserve(size_t(std::max(wa->num_vars, 1)));
  } catch (const std::bad_alloc &) {
    status = 1;
    return;
  }
  const bool integersOnly = m == 5 || m == 6 || m == 8;
  for (int c = 1; c <= wa->num_vars - wa->dummy_column_flag; ++c) {
    int v = h.iget(wa->gen_maps.var_order, wa->gen_maps.solved_out + c);
    double x = c > wa->gen_maps.generated_vars ? 0.0 : h.dget(wa->var_value_block, v);
    if (integersOnly && !(wa->var_integer_block > 0 && h.iget(wa->var_integer_block, v) != 0)) continue;
    values.push_back(x);
    cols.push_back(c - 1);
    if (wa->trace_level > 0) {
      char name[kTvrNameLength + 1], line[200];
      name_of_var(wa, v, name, sizeof name);
      std::snprintf(line, sizeof line, " PASSING POINT: %s   %.15g", name, x);
      print(wa, line);
    }
  }
  if (wa->dummy_column_flag && m >= 1 && m <= 4) {
    values.push_back(0.0);
    cols.push_back(wa->num_vars - 1);
  }
  const int count = static_cast<int>(values.size());
  int rc = 0;
  switch (m) {
    case 1:
      rc = _FVQLOADVARSTARTPOINT(wa->solver_model, values.data());
      break;
    case 2:
      rc = _FVQLOADMIPVARSTARTPOINT(wa->solver_model, values.data());
      break;
    case 3:
    case 5:
      rc = _FVQLOADVARSTARTPOINTPARTIAL(wa->solver_model, count, cols.data(), values.data());
      break;
    case 4:
    case 6: {
      std::vector<int> whole(values.size());
      for (size_t i = 0; i < values.size(); ++i) whole[i] = static_cast<int>(std::trunc(values[i]));
      rc = _FVQLOADMIPVARSTARTPOINTPARTIAL(wa->solver_model, count, cols.data(), whole.data());
      break;
    }
    default:  // 7 and 8: values as they stand
      rc = _FVQLOADPRIMALSTARTPOINT(wa->solver_model, count, cols.data(), values.data());
      break;
  }
  if (rc != 0) {
    wa->MessageInt0 = rc;
    tvr_set_message_text(wa->MessageText1, "VQloadPrimalStartPoint", 22);
    errmsh_(heap, wa, 191);
  }
}
