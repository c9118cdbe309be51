// Services of the executors on model data: finding a generated row from its
// row name and index values, the sensitivity ranges of the last solve, narrowing a variable's bounds, recording a
// stochastic stage, evaluating a distribution function through the solver
// library's sampler, and the @USER function, which asks the person running
// the model for its value once per run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/numeric/numeric.h"
#include "modeling/engine/generator/generator.h"
#include "modeling/engine/model_storage.h"

int getrx2_(int32_t *heap, EngineWorkArea *wa, int owner, const int *setIds, const double *values, int n) {
  EngineHeapLock lock;
  int rows = std::min(wa->row_count, wa->row_capacity);
  if (rows < 1 || wa->row_int_block[0] <= 0) return 0;
  TvrStore st{heap, wa};
  bool indexed = wa->row_start_block > 0 && wa->row_index_block > 0;
  if (n > 0 && !indexed) return 0;
  int r = std::clamp(wa->row_search_cursor, 0, rows);
  for (int step = 0; step < rows; ++step) {
    r = r >= rows ? 1 : r + 1;
    wa->row_search_cursor = r;
    if (st.get(wa->row_int_block[0], r) != owner) continue;
    if (n <= 0) return r;
    int a = st.get(wa->row_start_block, r), b = st.get(wa->row_start_block, r + 1);
    if (b - a != 2 * n || a < 1 || b - 1 > wa->row_index_count) continue;
    bool match = true;
    for (int i = 0; i < n && match; ++i)
      match = st.get(wa->row_index_block, a + i) == setIds[i] &&
              st.get(wa->row_index_block, a + n + i) == int(std::trunc(values[i]));
    if (match) return r;
  }
  return 0;
}

namespace {

constexpr double kRangeNone = 1e30;
constexpr double kZeroTolerance = 9.999999960041972e-13;

int range_result(int zeroing, double &first, double &increase, double &decrease) {
  if (zeroing & 1)
    for (double *v : {&first, &increase, &decrease})
      if (std::fabs(*v) <= kZeroTolerance) *v = 0.0;
  return 0;
}

}  // namespace

int getrangevar_(int32_t *heap, EngineWorkArea *wa, int element, int zeroing, double &reduced, double &increase,
                 double &decrease) {
  reduced = 0.0;
  increase = decrease = kRangeNone;
  EngineHeapLock lock;
  const GeneratorState &g = wa->gen;
  const GeneratorMaps &m = wa->gen_maps;
  if (element < 1 || m.var_position <= 0 || g.range_obj_inc <= 0 || g.range_obj_dec <= 0) return 2;
  TvrStore st{heap, wa};
  if (element > int(wa->blk_length[m.var_position])) return 2;
  const int column = st.get(m.var_position, element) - m.solved_out;
  if (column < 1 || column > g.solver_vars || column > int(wa->blk_length[g.range_obj_inc] / 2)) return 2;
  if (wa->var_redcost_block > 0) reduced = st.dget(wa->var_redcost_block, element);
  increase = st.dget(g.range_obj_inc, column);
  decrease = st.dget(g.range_obj_dec, column);
  return range_result(zeroing, reduced, increase, decrease);
}

int getrangerow_(int32_t *heap, EngineWorkArea *wa, int row, int zeroing, double &dual, double &increase,
                 double &decrease) {
  dual = 0.0;
  increase = decrease = kRangeNone;
  EngineHeapLock lock;
  const GeneratorState &g = wa->gen;
  const GeneratorMaps &m = wa->gen_maps;
  if (row < 1 || row == m.objective_row || m.row_position <= 0 || g.range_rhs_inc <= 0 || g.range_rhs_dec <= 0)
    return 2;
  TvrStore st{heap, wa};
  if (row > int(wa->blk_length[m.row_position])) return 2;
  // Solver rows follow the solved-out rows and the objective in the row
  // order; the dummy row, where there is one, takes its own place.
  int k = st.get(m.row_position, row) - m.solved_out - (m.objective_row > 0 ? 1 : 0) - 1;
  if (k < 0) return 2;
  if (wa->dummy_column_flag && k >= std::max(tvr_dummy_row_index(wa), 0)) ++k;
  const int entry = k + 2;  // entry 1 belongs to the objective
  if (entry > g.solver_rows || entry > int(wa->blk_length[g.range_rhs_inc] / 2)) return 2;
  if (wa->row_dual_block > 0 && row <= wa->row_capacity) dual = st.dget(wa->row_dual_block, row);
  increase = st.dget(g.range_rhs_inc, entry);
  decrease = st.dget(g.range_rhs_dec, entry);
  return range_result(zeroing, dual, increase, decrease);
}

void bounds_(int32_t *heap, EngineWorkArea *wa, int variable, double lower, double upper, int &status) {
  EngineHeapLock lock;
  const double H = wa->engine_infinity;
  int v = std::abs(variable);
  if (std::fabs(lower) > H || std::fabs(upper) > H || v < 1 || v > wa->element_capacity ||
      wa->elem_lower_block <= 0 || wa->elem_upper_block <= 0) {
    status = 1;
    return;
  }
  if (lower == 0 && upper == -H) {
    lower = -H;
    upper = H;
  }
  TvrStore st{heap, wa};
  double L = st.dget(wa->elem_lower_block, v), U = st.dget(wa->elem_upper_block, v);
  bool defaults = L == 0 && U >= H;
  if (!defaults) {
    // A side already set is intersected; a free pair counts as the whole line.
    if (L == 0 && U == -H) {
      L = -H;
      U = H;
    }
    lower = std::max(lower, L);
    upper = std::min(upper, U);
  }
  if (lower > upper) {
    status = 2;
    return;
  }
  bool decided = wa->var_kind_block > 0 && st.get(wa->var_kind_block, v) < 4;
  if (decided && wa->var_value_block > 0) {
    double x = st.dget(wa->var_value_block, v);
    st.dput(wa->var_value_block, v, std::clamp(x, lower, upper));
  }
  if (lower <= -H && upper >= H) {
    st.dput(wa->elem_lower_block, v, 0);
    st.dput(wa->elem_upper_block, v, -H);
    if (decided) st.put(wa->var_kind_block, v, 1);
  } else {
    st.dput(wa->elem_lower_block, v, lower);
    st.dput(wa->elem_upper_block, v, upper);
  }
  status = 0;
}

void setthestage_(int32_t *heap, EngineWorkArea *wa, int stage, int &status) {
  EngineHeapLock lock;
  if (stage < 0) {
    status = 2;
    return;
  }
  if (stage + 1 > wa->stage_count) {
    int old = wa->stage_count, count = stage + 1, st = 0;
    setblk_(2, count, heap, wa, wa->stage_sample_block, st);
    if (st != 0) {
      status = 1;
      return;
    }
    TvrStore s{heap, wa};
    for (int k = old + 1; k <= stage + 1; ++k) s.put(wa->stage_sample_block, k, -1);
    wa->stage_count = stage + 1;
    if (old == 0) {
      // The first stage: every variable and row gets its stage words.
      int n = std::max(wa->element_capacity, 1), m = std::max(wa->row_capacity, 1), e1 = 0, e2 = 0, e3 = 0, e4 = 0;
      setblk_(2, n, heap, wa, wa->elem_stage_block, e1);
      setblk_(2, n, heap, wa, wa->elem_stoch2_block, e2);
      setblk_(2, m, heap, wa, wa->row_stoch_block[0], e3);
      setblk_(2, m, heap, wa, wa->row_stoch_block[1], e4);
      if (e1 || e2 || e3 || e4) {
        status = 2;
        return;
      }
      TvrStore t{heap, wa};
      for (int i = 1; i <= n; ++i) {
        t.put(wa->elem_stage_block, i, kTvrMaxInt);
        t.put(wa->elem_stoch2_block, i, 0);
      }
      for (int i = 1; i <= m; ++i) {
        t.put(wa->row_stoch_block[0], i, kTvrMaxInt);
        t.put(wa->row_stoch_block[1], i, 0);
      }
    }
  }
  status = 0;
}

double evaldist_(EngineWorkArea *, int, const double *, int, double, int &status) {
  // The solver library's sampler offers no parameter setting and no
  // evaluation of its distributions yet: no sampler can serve the request.
  status = 1;
  return 0;
}

double user_(EngineWorkArea *wa, int argumentCount, const double *arguments) {
  if (wa->user_function_given) return wa->user_function_value;
  std::FILE *out = wa->output_stream;
  if (wa->settings.TERSEO < 1) {
    static const char *const kText[] = {"",
                                        "  Call To @USER Function",
                                        "  ----------------------",
                                        "  The  @USER function may be replaced by a function of your",
                                        "  own design.  This  provides  you  with the ability to add",
                                        "  your own custom functions to the TEVRO language. For more",
                                        "  information, please see the TEVRO documentation.",
                                        ""};
    for (const char *line : kText) tvr_print(wa, out, line);
    char line[64];
    std::snprintf(line, sizeof line, "   Number of arguments:%4d", argumentCount);
    tvr_print(wa, out, line);
    tvr_print(wa, out, "");
    tvr_print(wa, out, "  Argument Values:");
    for (int i = 0; i < argumentCount; ++i) {
      std::snprintf(line, sizeof line, "   %12.4G", arguments[i]);
      tvr_print(wa, out, line);
    }
    tvr_print(wa, out, "");
    if (out) std::fflush(out);
  }
  wa->prompt_active[0] = '-';
  char answer[kTvrLineRoom + 1] = {};
  int cursor = 0, length = 0;
  // The prompt goes out in pairs of characters, blank-padded.
  static const char kPrompt[] = "Please input a value for @USER to return for this run:";
  char shown[sizeof kPrompt + 1];
  std::memset(shown, ' ', sizeof shown);
  std::memcpy(shown, kPrompt, sizeof kPrompt - 1);
  gettxt_(wa, shown, int(sizeof kPrompt) / 2, answer, kTvrMaxLine, cursor, length, 0);
  double value = 0;
  int pos = 0;
  while (pos < length && answer[pos] == ' ') ++pos;
  double sign = 1;
  if (pos < length && (answer[pos] == '-' || answer[pos] == '+')) {
    sign = answer[pos] == '-' ? -1 : 1;
    ++pos;
  }
  std::string_view rest(answer + pos, size_t(std::max(0, length - pos)));
  char buf[kTvrLineRoom + 1] = {};
  std::memcpy(buf, rest.data(), rest.size());
  char *end = nullptr;
  double number = std::strtod(buf, &end);
  if (end != buf) value = sign * number;
  wa->user_function_value = value;
  wa->prompt_active[0] = '\0';
  wa->user_function_given = 1;
  return value;
}
