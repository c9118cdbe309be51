// Solution readback: copies the solver's primal values, reduced costs,
// slacks and dual prices into the engine's blocks, translating solver
// columns and rows through the generator's order blocks, and computes the
// duals of the rows that structure analysis solved out before the model
// reached the solver by back-substitution through their derivatives.
// storeoptsol_ copies each new incumbent of a running MIP at once.
//
// Sign conventions: reduced costs are negated for a maximisation objective
// (sense code +2), row duals for a minimisation objective (sense code -2), so
// that a price reads as the objective's improvement per unit of the row.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "modeling/api/engine_env.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/generator/generator.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/solve_bindings.h"
#include "modeling/solve/solve_driver.h"
#include "varko.h"

// ---- Heap access ---------------------------------------------------------------------
int SolveHeap::ints(int h) const { return h > 0 && wa->blk_start[h] > 0 ? int(wa->blk_length[h]) : 0; }
int SolveHeap::doubles(int h) const { return ints(h) / 2; }
int SolveHeap::iget(int h, int k) const {
  int v = 0;
  if (k >= 1 && k <= ints(h)) _IGET(tvr_block(heap, wa, h), k, v);
  return v;
}
double SolveHeap::dget(int h, int k) const {
  double v = 0;
  if (k >= 1 && k <= doubles(h)) _DGET(tvr_block(heap, wa, h), k, v);
  return v;
}
void SolveHeap::iput(int h, int k, int v) const {
  if (k >= 1 && k <= ints(h)) _IPUT(tvr_block(heap, wa, h), k, v);
}
void SolveHeap::dput(int h, int k, double v) const {
  if (k >= 1 && k <= doubles(h)) _DPUT(tvr_block(heap, wa, h), k, v);
}

bool tvr_sized_block(int32_t *heap, EngineWorkArea *wa, int code, int count, int &handle) {
  int n = std::max(count, 1);
  int status = 0;
  setblk_(code, n, heap, wa, handle, status);
  if (status != 0 || handle <= 0 || n < count) {
    if (handle > 0) rlsblk_(wa, handle);
    handle = 0;
    return false;
  }
  std::memset(tvr_block(heap, wa, handle), 0, size_t(wa->blk_length[handle]) * 4);
  return true;
}

namespace {

// The engine variable of solver column j (1-based), or 0 when the column
// lies beyond the engine's variables.
int engine_var_of_column(const SolveHeap &h, const EngineWorkArea *wa, int j) {
  if (j > wa->var_count - wa->gen_maps.solved_out) return 0;
  return h.iget(wa->gen_maps.var_order, j + wa->gen_maps.solved_out);
}

bool column_has_coefficients(const SolveHeap &h, const EngineWorkArea *wa, int j) {
  if (wa->gen_col_start_block <= 0) return true;
  return h.iget(wa->gen_col_start_block, j + 1) > h.iget(wa->gen_col_start_block, j);
}

// The old value of variable k may stay when it lies within k's bounds and,
// for an integer variable, within ABSINT of its nearest integer.
bool old_value_acceptable(const SolveHeap &h, const EngineWorkArea *wa, int k) {
  double x = h.dget(wa->var_value_block, k);
  double lo = wa->var_lower_bound_block > 0 ? h.dget(wa->var_lower_bound_block, k) : 0.0;
  double up = wa->var_upper_bound_block > 0 ? h.dget(wa->var_upper_bound_block, k) : kTvrHuge;
  if (lo == 0.0 && up <= -kTvrHuge) {  // free variable
    lo = -kTvrHuge;
    up = kTvrHuge;
  }
  if (x < lo || x > up) return false;
  bool integer = wa->var_integer_block > 0 && h.iget(wa->var_integer_block, k) != 0;
  return !integer || std::fabs(x - std::nearbyint(x)) <= wa->settings.ABSINT;
}

int objective_sense_code(const SolveHeap &h, const EngineWorkArea *wa) {
  if (wa->gen_maps.objective_row <= 0 || wa->row_sense_block <= 0) return 0;
  return h.iget(wa->row_sense_block, wa->gen_maps.objective_row);
}

// Interrupt check of the back-substitution: message and false when pending.
bool back_substitution_interrupted(int32_t *heap, EngineWorkArea *wa) {
  statupd_(&wa->env, 1024, 0);
  interruptcheck_ui_(wa);
  if (!tvr_report_interrupt(heap, wa)) return false;
  wa->dual_available = 0;
  return true;
}

int key_row_of(const SolveHeap &h, const EngineWorkArea *wa, int v) {
  return h.iget(wa->gen_maps.row_order, h.iget(wa->gen_maps.var_position, v));
}

// Subtracts d(row)/d(v) * dual(row) from the dual of v's key row for every
// fixed variable v of the row except `skip`. False when a derivative failed
// (then dual_available is off) or an interrupt ended the solve (`stop`).
bool spread_row_dual(int32_t *heap, EngineWorkArea *wa, const SolveHeap &h, int row, int skip, bool &stop) {
  if (wa->row_fixed_start_block <= 0 || wa->row_fixed_var_block <= 0) return true;
  double dual = h.dget(wa->row_dual_block, row);
  int first = h.iget(wa->row_fixed_start_block, row), last = h.iget(wa->row_fixed_start_block, row + 1) - 1;
  for (int e = first; e <= last; ++e) {
    int v = h.iget(wa->row_fixed_var_block, e);
    if (v <= 0 || v == skip) continue;
    int error = 0;
    double g = cmprtl_(heap, wa, row, v, error);
    if (back_substitution_interrupted(heap, wa)) {
      stop = true;
      return false;
    }
    if (error) {
      wa->dual_available = 0;
      return false;
    }
    int key = key_row_of(h, wa, v);
    double kd = h.dget(wa->row_dual_block, key);
    if (kd == -kTvrHuge) continue;  // undefined stays undefined
    h.dput(wa->row_dual_block, key, kd - g * dual);
  }
  return true;
}

// Back-substitution of the duals of the fixed variables' key rows; false
// when an interrupt ended the solve.
bool back_substitute(int32_t *heap, EngineWorkArea *wa, const SolveHeap &h, int s) {
  const int fixed = wa->gen_maps.solved_out;
  setpane0lock2_(wa, " Computing duals, step 1...", 27);
  bool infeasible = wa->model_status == 3 || wa->model_status == 9;
  h.dput(wa->row_dual_block, wa->gen_maps.objective_row, infeasible ? 0.0 : -double(s));
  bool stop = false;
  for (int p = fixed + 1; p <= wa->gen_maps.last_row; ++p) {
    int r = h.iget(wa->gen_maps.row_order, p);
    if (!spread_row_dual(heap, wa, h, r, 0, stop)) return !stop;
  }
  setpane0lock2_(wa, " Computing duals, step 2...", 27);
  for (int p = fixed; p >= 1; --p) {
    int v = h.iget(wa->gen_maps.var_order, p), r = h.iget(wa->gen_maps.row_order, p);
    int error = 0;
    double g = cmprtl_(heap, wa, r, v, error);
    if (back_substitution_interrupted(heap, wa)) return false;
    if (error) {
      wa->dual_available = 0;
      return true;
    }
    double dual = h.dget(wa->row_dual_block, r);
    if (g == 0.0 || dual == -kTvrHuge) {
      // No price can be derived for this row: it is undefined, and an
      // undefined value is not carried into the other rows' prices.
      h.dput(wa->row_dual_block, r, -kTvrHuge);
      continue;
    }
    if (g != 1.0) h.dput(wa->row_dual_block, r, dual / g);
    if (!spread_row_dual(heap, wa, h, r, v, stop)) return !stop;
  }
  return true;
}

}  // namespace

bool getsolution_(int32_t *heap, EngineWorkArea *wa) {
  SolveHeap h{heap, wa};
  void *model = wa->solver_model;
  int C = 0, R = 0;
  if (int rc = _FVQGETDIMENSIONS(model, &C, &R)) {
    tvr_api_failure(heap, wa, "VQgetDimensions", rc);
    return false;
  }
  if (int rc = _FVQSETCALLBACK(model, tevrcallbacksimple_, wa)) {
    tvr_api_failure(heap, wa, "VQsetCallback", rc);
    return false;
  }
  const bool integer = wa->num_int_vars > 0;
  const int dualco = wa->settings.DUALCO;
  std::vector<double> values(size_t(C) + 1, 0.0), prices(size_t(C) + 1, 0.0);
  bool haveValues = false, havePrices = false;
  wa->primal_available = 0;
  wa->dual_available = 0;
  if (integer) {
    double obj = 0;
    if (_FVQGETMIPSOLUTION(model, &obj, values.data()) == 0) {
      wa->objective_value = obj;
      haveValues = true;
    } else {
      // Without a readable solution the objective is not known.
      wa->objective_value = -kTvrHuge;
    }
    if (dualco >= 1 && haveValues) {
      _FVQSETCALLBACK(model, tevrcallbacksolve_, wa);
      setpane0lock2_(wa, "Running dual solver...", 22);
      havePrices = _FVQGETMIPREDUCEDCOSTS(model, prices.data()) == 0;
      _FVQSETCALLBACK(model, tevrcallbacksimple_, wa);
    }
  } else {
    haveValues = _FVQGETPRIMALSOLUTION(model, values.data()) == 0;
    if (dualco != 0) havePrices = _FVQGETREDUCEDCOSTS(model, prices.data()) == 0;
  }
  wa->primal_available = haveValues ? 1 : 0;
  wa->dual_available = havePrices ? 1 : 0;
  clearinterrupts_(wa);
  if (!havePrices) std::fill(prices.begin(), prices.end(), 0.0);
  if (!haveValues) std::fill(values.begin(), values.end(), 0.0);

  const int senseCode = objective_sense_code(h, wa);
  const int s = wa->gen_maps.objective_row > 0 ? senseCode / 2 : -1;
  for (int j = 1; j <= wa->gen_maps.generated_vars && j <= C; ++j) {
    int k = engine_var_of_column(h, wa, j);
    if (k < 1) continue;
    if (!column_has_coefficients(h, wa, j) && wa->generation_count >= 2 && old_value_acceptable(h, wa, k)) continue;
    h.dput(wa->var_value_block, k, values[size_t(j - 1)]);
    h.dput(wa->var_redcost_block, k, s == 1 ? -prices[size_t(j - 1)] : prices[size_t(j - 1)]);
  }
  wa->solved_scalar_var_count = wa->scalar_var_count;
  wa->solved_attr_var_count = wa->attr_var_count;

  // Rows.
  int rowRoom = wa->posd_row_count + wa->sdp_constraint_count +
                std::max({wa->gen_maps.last_row, R, wa->num_rows}) + 1;
  std::vector<double> slacks(size_t(rowRoom), 0.0), duals(size_t(rowRoom), 0.0);
  bool haveSlacks = false, haveDuals = false;
  if (!integer) {
    haveSlacks = _FVQGETSLACKS(model, slacks.data()) == 0;
    if (!haveSlacks) wa->primal_available = 0;
    if (dualco != 0) {
      haveDuals = _FVQGETDUALSOLUTION(model, duals.data()) == 0;
      if (!haveDuals) wa->dual_available = 0;
    } else {
      wa->dual_available = 0;
    }
  } else {
    haveSlacks = _FVQGETMIPSLACKS(model, slacks.data()) == 0;
    if (dualco >= 1 && havePrices) {
      haveDuals = _FVQGETMIPDUALS(model, duals.data()) == 0;
      if (!haveDuals) wa->dual_available = 0;
    } else {
      wa->dual_available = 0;
    }
  }
  if (!haveSlacks) std::fill(slacks.begin(), slacks.end(), 0.0);
  if (!haveDuals) std::fill(duals.begin(), duals.end(), 0.0);

  // Entries are indexed by engine row, which may run past the generated
  // rows (rows of submodels not selected).
  int rowCount = std::max(wa->gen_maps.solved_out + wa->num_rows + wa->sdp_constraint_count, wa->row_count) + 1;
  if (!tvr_sized_block(heap, wa, 6, rowCount, wa->row_slack_block) ||
      !tvr_sized_block(heap, wa, 6, rowCount, wa->row_dual_block)) {
    errmsh_(heap, wa, 0);
    wa->model_status = VQ_STATUS_UNKNOWN;
    rlsgenerated_(heap, wa);
    return false;
  }
  const bool hasObjective = wa->gen_maps.objective_row > 0;
  if (hasObjective) {
    h.dput(wa->row_slack_block, wa->gen_maps.objective_row, wa->objective_value);
    h.dput(wa->row_dual_block, wa->gen_maps.objective_row, 1.0);
  }
  const bool negateDuals = hasObjective && senseCode == -2;
  for (int i = 1; i <= wa->num_rows - 1 && i <= R; ++i) {
    // The engine row of solver row i, past the dummy row's place; a row the
    // engine has no place for (the dummy row included) is left out rather
    // than written over another row's entry.
    int r = tvr_engine_row_of_solver_row(heap, wa, i - 1);
    if (r < 1 || r >= rowCount || (hasObjective && r == wa->gen_maps.objective_row)) continue;
    h.dput(wa->row_slack_block, r, slacks[size_t(i - 1)]);
    h.dput(wa->row_dual_block, r, negateDuals ? -duals[size_t(i - 1)] : duals[size_t(i - 1)]);
  }
  for (int p = 1; p <= wa->gen_maps.solved_out; ++p) h.dput(wa->row_dual_block, h.iget(wa->gen_maps.row_order, p), 0.0);

  if (hasObjective && wa->gen_maps.solved_out > 0 && dualco != 0 && dualco != 3) {
    if (!back_substitute(heap, wa, h, s)) return false;
  }
  if (hasObjective) h.dput(wa->row_dual_block, wa->gen_maps.objective_row, s < 0 ? -1.0 : 1.0);

  if (!integer && dualco == 2 &&
      (wa->model_status == 1 || wa->model_status == 5 || wa->model_status == 8)) {
    int rc = loadranges_(heap, wa);
    if (rc == 1) {
      errmsh_(heap, wa, 0);
      wa->model_status = VQ_STATUS_UNKNOWN;
      return false;
    }
    if (rc == 2) {
      errmsh_(heap, wa, 104);
      wa->model_status = VQ_STATUS_UNKNOWN;
    } else if (rc == 3) {
      tvr_api_failure(heap, wa, "VQgetConstraintRanges", wa->MessageInt0);
      return false;
    }
  }
  return true;
}

void storeoptsol_(EngineWorkArea *wa, double objective, const double *values) {
  wa->progress_dbl[kPrgBestObjective] = objective;
  int32_t *heap = wa->heap_address;
  if (!heap || !values || wa->var_value_block <= 0) return;
  EngineHeapLock lock;
  SolveHeap h{heap, wa};
  int columns = wa->num_vars > 0 ? std::min(wa->gen_maps.generated_vars, wa->num_vars) : wa->gen_maps.generated_vars;
  for (int j = 1; j <= columns; ++j) {
    int k = engine_var_of_column(h, wa, j);
    if (k < 1) continue;
    bool created = k > wa->solved_scalar_var_count && k <= wa->var_count - wa->solved_attr_var_count;
    if (column_has_coefficients(h, wa, j) || created) h.dput(wa->var_value_block, k, values[j - 1]);
  }
}
