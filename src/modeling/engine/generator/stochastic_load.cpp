// The stochastic part of a generated model handed to the solver library
// after its rows, sets and dimensions: stages of the variables and rows, the
// random variables with their current values, the outcome tables and
// parametric distributions, correlations, chance-constrained sets and the
// sample size of every stage. The data come from the tables the statement
// executor fills while the model's stochastic declarations run.
//
// Indices passed to the library: a random variable's stochastic index is
// its position - fixed - explicit + random - 1 (the random variables are the
// last explicit variables); a row's solver index is its position - fixed -
// (1 with an objective) - 1.
#include "modeling/engine/generator/stochastic_load.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "modeling/engine/engine.h"
#include "modeling/engine/generator/distribution_kinds.h"
#include "modeling/engine/generator/generator.h"
#include "modeling/engine/generator/generator_internal.h"
#include "modeling/engine/model_storage.h"
#include "varko.h"

// The library model has no stochastic functions yet: every call answers
// "not supported".
int StochasticLibrary::setNumStages(void *, int) { return VQERR_NOT_SUPPORTED; }
int StochasticLibrary::loadVariableStages(void *, const int *) { return VQERR_NOT_SUPPORTED; }
int StochasticLibrary::loadConstraintStages(void *, const int *) { return VQERR_NOT_SUPPORTED; }
int StochasticLibrary::loadStocParData(void *, const int *, const double *) { return VQERR_NOT_SUPPORTED; }
int StochasticLibrary::getVariableStages(void *, int *) { return VQERR_NOT_SUPPORTED; }
int StochasticLibrary::getConstraintStages(void *, int *) { return VQERR_NOT_SUPPORTED; }
int StochasticLibrary::addDiscreteBlocks(void *, int, int, const double *, const int *, const int *, const double *) {
  return VQERR_NOT_SUPPORTED;
}
int StochasticLibrary::addParamDistIndep(void *, int, int, int, const double *) { return VQERR_NOT_SUPPORTED; }
int StochasticLibrary::loadCorrelationMatrix(void *, int, int, int, const int *, const int *, const double *) {
  return VQERR_NOT_SUPPORTED;
}
int StochasticLibrary::addChanceConstraint(void *, int, int, const int *, double, double) {
  return VQERR_NOT_SUPPORTED;
}
int StochasticLibrary::loadSampleSizes(void *, const int *) { return VQERR_NOT_SUPPORTED; }
int StochasticLibrary::correlationSize(void *, int &count) {
  count = 0;
  return VQERR_NOT_SUPPORTED;
}
int StochasticLibrary::correlation(void *, int *, int *, double *) { return VQERR_NOT_SUPPORTED; }
int StochasticLibrary::chanceSetCount(void *, int &count) {
  count = 0;
  return VQERR_NOT_SUPPORTED;
}
int StochasticLibrary::chanceRowTotal(void *, int &total) {
  total = 0;
  return VQERR_NOT_SUPPORTED;
}
int StochasticLibrary::chanceSet(void *, int, char &, int &rows, int *, double &, double &) {
  rows = 0;
  return VQERR_NOT_SUPPORTED;
}

namespace {

constexpr int kNoColumnsInStage = 2376;
constexpr int kSampleTooSmall = 2371;
constexpr int kNoContinuousParameters = 2381;

StochasticLibrary g_default;
StochasticLibrary *g_library = &g_default;

struct LoadFailure {};

struct Loader {
  int32_t *heap;
  EngineWorkArea *wa;
  StochasticLibrary &lib;
  void *model;
  int H = -1;  // highest stage

  const GeneratorMaps &m() const { return wa->gen_maps; }
  int s() const { return m().solved_out; }
  int n() const { return m().generated_vars; }
  int r() const { return m().random_vars; }

  [[noreturn]] void fail(int message) {
    errmsh_(heap, wa, message);
    throw LoadFailure{};
  }
  [[noreturn]] void apiFail(int code, const char *function) {
    wa->MessageInt0 = code;
    tvr_set_message_text(wa->MessageText2, function, int(std::strlen(function)));
    fail(191);
  }

  int get(int h, int k) {
    EngineHeapLock lock;
    return TvrStore{heap, wa}.get(h, k);
  }
  void put(int h, int k, int v) {
    if (h <= 0) return;
    EngineHeapLock lock;
    TvrStore{heap, wa}.put(h, k, v);
  }
  double dget(int h, int k) {
    EngineHeapLock lock;
    return TvrStore{heap, wa}.dget(h, k);
  }
  int varAt(int p) { return m().var_order > 0 ? get(m().var_order, p) : p; }
  int rowAt(int p) { return m().row_order > 0 ? get(m().row_order, p) : p; }
  int positionOf(int v) { return m().var_position > 0 && v >= 1 ? get(m().var_position, v) : 0; }
  int stageOf(int v) { return wa->elem_stage_block > 0 ? get(wa->elem_stage_block, v) : kStageNone; }
  void setStage(int v, int stage) { put(wa->elem_stage_block, v, stage); }
  int stochasticIndex(int v) { return positionOf(v) - s() - n() + r() - 1; }
  double value(int v) { return wa->var_value_block > 0 ? dget(wa->var_value_block, v) : 0.0; }
  int rowStage(int row) { return wa->row_stoch_block[0] > 0 ? get(wa->row_stoch_block[0], row) : kStageNone; }

  void run();
  void distributions();
  void attributeTable(int dist, int at, int entry, std::vector<double> &prob, std::vector<int> &indices,
                      std::vector<double> &values, int &stage);
};

void Loader::run() {
  GeneratorState &g = wa->gen;
  StochasticTables &t = wa->stochastic;
  const int sets = wa->ccp_names.count;
  H = tvr_highest_stage(wa);
  // 1. Chance-set memberships grouped by set, keeping their order within a set.
  // first[e] .. first[e + 1] - 1 are the memberships of set e.
  std::vector<int> memberRows, first(size_t(std::max(sets, 0)) + 2, 0);
  if (sets > 0) {
    const int count = g.chance_count;
    std::vector<int> set(static_cast<size_t>(count)), row(static_cast<size_t>(count));
    for (int k = 1; k <= count; ++k) {
      set[size_t(k - 1)] = get(g.chance_sets, k);
      row[size_t(k - 1)] = get(g.chance_rows, k);
      if (set[size_t(k - 1)] >= 1 && set[size_t(k - 1)] <= sets) ++first[size_t(set[size_t(k - 1)]) + 1];
    }
    for (int e = 1; e <= sets + 1; ++e) first[size_t(e)] += first[size_t(e - 1)];
    memberRows.assign(size_t(first[size_t(sets) + 1]), 0);
    std::vector<int> next(first);
    const int objective = m().objective_row != 0 ? 1 : 0;
    for (int k = 0; k < count; ++k) {
      int e = set[size_t(k)];
      if (e < 1 || e > sets) continue;
      int position = m().row_position > 0 ? get(m().row_position, row[size_t(k)]) : row[size_t(k)];
      memberRows[size_t(next[size_t(e)]++)] = position - s() - objective - 1;
    }
    if (H == -1) H = 0;
  }
  // 2. Fixed variables, their rows and the parameters belong to stage 0.
  for (int p = 1; p <= s(); ++p) {
    int v = varAt(p), row = rowAt(p);
    setStage(v, 0);
    put(wa->elem_stoch3_block, v, 1);
    put(wa->row_stoch_block[0], row, 0);
    put(wa->row_stoch_block[1], row, 1);
    put(wa->row_stoch_block[kRowStochRandomMark], row, 0);
  }
  for (int p = s() + n() + 1; p <= wa->variable_count; ++p) {
    setStage(varAt(p), 0);
    put(wa->elem_stoch3_block, varAt(p), 1);
  }
  if (wa->trace_level >= 1) shospdata_(heap, wa);
  // 3. A two-stage chance model moves its random variables to stage 0.
  if (H == 1 && sets > 0) {
    if (wa->stage_sample_block > 0 && wa->stage_count >= 2) put(wa->stage_sample_block, 1, get(wa->stage_sample_block, 2));
    for (int v = 1; v <= wa->variable_count; ++v)
      if (int c = stageOf(v); c < 0) setStage(v, c + 1);
    H = 0;
    int &cls = g.model_class;
    if (cls == kClassLP || cls == kClassQP || cls == kClassNLP) cls += 2;
  }
  wa->gen_maps.highest_stage = H;
  wa->stochastic_mode = H;
  // 4. The script's declarations checked against the generated model.
  if (wa->settings.SPERRC > 0) {
    int status = 0;
    sperrcheck_(heap, wa, tvr_stochastic_declarations(heap, wa), status);
    if (status > 0) throw LoadFailure{};
  }
  // 5 - 7. Stages of the explicit variables and rows.
  if (int rc = lib.setNumStages(model, H + 1)) apiFail(rc, "VQsetNumStages");
  std::vector<int> list;
  for (int p = s() + 1; p <= s() + n() - r(); ++p) {
    int c = stageOf(varAt(p));
    list.push_back(c == kStageNone ? -1 : c);
  }
  list.push_back(-kStageNone);
  if (int rc = lib.loadVariableStages(model, list.data())) apiFail(rc, "VQloadVariableStages");
  list.clear();
  for (int p = s() + 1; p <= m().last_row; ++p) {
    int row = rowAt(p);
    if (row == m().objective_row && row != 0) continue;
    int c = rowStage(row);
    list.push_back(c == kStageNone ? -1 : c);
  }
  list.push_back(-kStageNone);
  if (int rc = lib.loadConstraintStages(model, list.data())) apiFail(rc, "VQloadConstraintStages");
  // 8. Names.
  int status = 0;
  loadnames_(heap, wa, 0, status);
  if (status == 1) fail(0);
  if (status != 0) apiFail(wa->MessageInt0, "VQloadNames");
  // 9. The random variables and their values.
  {
    std::vector<int> stages;
    std::vector<double> values;
    for (int p = s() + n() - r() + 1; p <= s() + n(); ++p) {
      int v = varAt(p);
      stages.push_back(-1 - stageOf(v));
      values.push_back(value(v));
    }
    stages.push_back(-1);
    values.push_back(-1.0);
    int rc = lib.loadStocParData(model, stages.data(), values.data());
    if (rc == kNoColumnsInStage) {
      wa->MessageInt0 = -1;
      fail(334);
    }
    if (rc != 0) apiFail(rc, "VQloadStocParData");
    for (int v = 1; v <= wa->variable_count; ++v) put(wa->elem_stoch3_block, v, stageOf(v) < kStageNone ? 1 : 0);
  }
  // 10. The stages the library settled.
  {
    std::vector<int> stages(size_t(std::max(n(), 1)) + 1, 0);
    if (int rc = lib.getVariableStages(model, stages.data())) apiFail(rc, "VQgetVariableStages");
    for (int c = 1; c <= n() - r(); ++c) setStage(varAt(s() + c), stages[size_t(c - 1)]);
    const int rows = m().last_row - s();
    std::vector<int> rowStages(size_t(std::max(rows, 0)) + 2, 0);
    if (int rc = lib.getConstraintStages(model, rowStages.data())) apiFail(rc, "VQgetConstraintStages");
    int k = 0;
    for (int p = s() + 1; p <= m().last_row; ++p) {
      int row = rowAt(p);
      put(wa->row_stoch_block[0], row, row == m().objective_row && row != 0 ? H : rowStages[size_t(k++)]);
    }
    if (wa->trace_level >= 1) shospdata_(heap, wa);
  }
  // 11. Every stage after the first has a row.
  {
    std::vector<char> covered(size_t(H) + 1, 0);
    for (int p = s() + 1; p <= m().last_row; ++p) {
      int row = rowAt(p);
      if (row == m().objective_row && row != 0) continue;
      int c = rowStage(row);
      if (c >= 0 && c <= H) covered[size_t(c)] = 1;
    }
    for (int stage = 1; stage <= H; ++stage)
      if (!covered[size_t(stage)]) {
        wa->MessageInt0 = stage;
        fail(322);
      }
  }
  // 12. Distributions.
  distributions();
  // 13. Correlations.
  if (t.correlationCount >= 3) {
    const int pairs = t.correlationCount / 3;
    std::vector<int> a(static_cast<size_t>(pairs)), b(static_cast<size_t>(pairs));
    std::vector<double> c(static_cast<size_t>(pairs));
    std::vector<int> seen;
    for (int k = 0; k < pairs; ++k) {
      int x = int(dget(t.correlationList, 3 * k + 1)), y = int(dget(t.correlationList, 3 * k + 2));
      a[size_t(k)] = stochasticIndex(x);
      b[size_t(k)] = stochasticIndex(y);
      c[size_t(k)] = dget(t.correlationList, 3 * k + 3);
      for (int i : {a[size_t(k)], b[size_t(k)]})
        if (std::find(seen.begin(), seen.end(), i) == seen.end()) seen.push_back(i);
    }
    if (lib.loadCorrelationMatrix(model, int(seen.size()), t.correlationType, pairs, a.data(), b.data(), c.data()) != 0)
      fail(310);
  }
  // 14. Chance constraints.
  for (int e = 1; e <= sets; ++e) {
    const int from = first[size_t(e)], to = first[size_t(e) + 1];
    std::vector<int> rows(memberRows.begin() + from, memberRows.begin() + to);
    rows.push_back(-1);
    int sense = get(t.chanceRelation, e);
    if (int rc = lib.addChanceConstraint(model, sense, to - from, rows.data(), dget(t.chanceProbability, e),
                                         dget(t.chanceObjective, e)))
      apiFail(rc, "VQaddChanceConstraint");
  }
  // 15. Sample sizes.
  {
    std::vector<int> sizes;
    for (int stage = 0; stage <= H; ++stage) {
      int size = wa->stage_sample_block > 0 && stage < wa->stage_count ? get(wa->stage_sample_block, stage + 1) : -1;
      sizes.push_back(size >= 1 ? size : wa->settings.SPSMSZ);
    }
    sizes.push_back(-1);
    int rc = lib.loadSampleSizes(model, sizes.data());
    if (rc == kSampleTooSmall) fail(326);
    if (rc != 0 && rc != kNoContinuousParameters) apiFail(rc, "VQloadSampleSizes");
  }
}

void Loader::attributeTable(int, int at, int entry, std::vector<double> &prob, std::vector<int> &indices,
                            std::vector<double> &values, int &stage) {
  int outcomes = 0, nv = 0;
  std::vector<double> all;
  tvr_attribute_outcomes(heap, wa, at, outcomes, nv, prob, all);
  std::vector<int> vars = tvr_attribute_variables(heap, wa, get(wa->stochastic.bindingList, entry + 1));
  if (vars.empty()) {
    prob.clear();
    return;
  }
  stage = -1 - stageOf(vars.front());
  for (int o = 0; o < outcomes; ++o)
    for (int x = 0; x < nv && x < int(vars.size()); ++x) {
      indices.push_back(stochasticIndex(vars[size_t(x)]));
      values.push_back(all[size_t(o * nv + x)]);
    }
}

void Loader::distributions() {
  const StochasticTables &t = wa->stochastic;
  for (int d = 1; d <= wa->live_distribution_names.count; ++d) {
    const int entry = get(t.bindingStart, d);
    const int dist = get(t.bindingList, entry);
    const int at = get(t.distributionStart, dist);
    const int code = int(dget(t.distributionParams, at));
    std::vector<double> prob, values;
    std::vector<int> starts, indices;
    int stage = 0;
    if (code == kDistOutcomeTable || code == kDistAttributeTable) {
      if (code == kDistOutcomeTable) {
        const int rv = int(dget(t.distributionParams, at + 1)), outcomes = int(dget(t.distributionParams, at + 2));
        std::vector<int> vars;
        for (int x = 1; x <= rv; ++x) vars.push_back(get(t.bindingList, entry + 1 + x));
        stage = rv >= 1 ? -1 - stageOf(vars.front()) : 0;
        for (int o = 0; o < outcomes; ++o) {
          const int slot = at + 4 + o * (rv + 1);
          prob.push_back(dget(t.distributionParams, slot));
          for (int x = 1; x <= rv; ++x) {
            indices.push_back(stochasticIndex(vars[size_t(x - 1)]));
            values.push_back(dget(t.distributionParams, slot + x));
          }
        }
      } else {
        attributeTable(dist, at, entry, prob, indices, values, stage);
      }
      const int outcomes = int(prob.size());
      const int rv = outcomes > 0 ? int(indices.size()) / outcomes : 0;
      for (int k = 1; k <= outcomes + 1; ++k) starts.push_back((k - 1) * rv);
      prob.push_back(-1.0);
      starts.push_back(-1);
      indices.push_back(-1);
      values.push_back(-1.0);
      if (int rc = lib.addDiscreteBlocks(model, stage, outcomes, prob.data(), starts.data(), indices.data(),
                                         values.data()))
        apiFail(rc, "VQaddDiscreteBlocks");
    } else if (const DistributionKind *kind = distribution_kind(code)) {
      const int v = get(t.bindingList, entry + 1);
      std::vector<double> params;
      for (int k = 1; k <= kind->parameters; ++k) params.push_back(dget(t.distributionParams, at + k));
      params.push_back(-1.0);
      if (int rc = lib.addParamDistIndep(model, stochasticIndex(v), wa->distribution_codes[code - 1], kind->parameters,
                                         params.data()))
        apiFail(rc, "VQaddContinuousIndep");
    } else {
      // A record of a type the language does not have: the generation ends
      // with the message and the run goes on.
      std::string text = " Unknown Distribution: " + std::to_string(code);
      lprint_(wa, wa->output_stream, text.data(), int(text.size()));
      throw LoadFailure{};
    }
  }
}


// Attribute a of set s: its first attribute, attribute count and the first
// element of its run; member k of a is element base + (a - first) + (k - 1) * count.
struct AttributeRun {
  int set = 0, first = 0, count = 0, base = 0, members = 0;
  int element(int a, int k) const { return base + (a - first) + (k - 1) * count; }
};

AttributeRun attribute_run(int32_t *heap, EngineWorkArea *wa, int a) {
  AttributeRun r;
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  if (a < 1 || a > wa->attribute_count || wa->attr_set_block <= 0) return r;
  r.set = st.get(wa->attr_set_block, a);
  r.first = st.sf(&SetTable::attr_start, r.set);
  r.count = st.sf(&SetTable::attr_start, r.set + 1) - r.first;
  r.base = st.sf(&SetTable::attr_base, r.set);
  r.members = st.sf(&SetTable::member_count, r.set);
  return r;
}

double element_value(int32_t *heap, EngineWorkArea *wa, int v) {
  if (wa->var_value_block <= 0 || v < 1) return 0.0;
  EngineHeapLock lock;
  return TvrStore{heap, wa}.dget(wa->var_value_block, v);
}

}  // namespace

void tvr_set_stochastic_library(StochasticLibrary *library) { g_library = library ? library : &g_default; }

bool loadstochastic_(int32_t *heap, EngineWorkArea *wa) {
  Loader L{heap, wa, *g_library, wa->solver_model};
  try {
    L.run();
  } catch (const LoadFailure &) {
    return false;
  } catch (const std::bad_alloc &) {
    errmsh_(heap, wa, 0);
    return false;
  }
  return true;
}

StochasticLibrary &tvr_stochastic_library() { return *g_library; }

void tvr_attribute_outcomes(int32_t *heap, EngineWorkArea *wa, int at, int &outcomes, int &perOutcome,
                            std::vector<double> &probabilities, std::vector<double> &values) {
  const StochasticTables &t = wa->stochastic;
  int valuesAttr = 0, probAttr = 0;
  {
    EngineHeapLock lock;
    TvrStore st{heap, wa};
    valuesAttr = int(st.dget(t.distributionParams, at + 1));
    probAttr = int(st.dget(t.distributionParams, at + 2));
  }
  const AttributeRun run = attribute_run(heap, wa, valuesAttr);
  outcomes = run.members;
  perOutcome = 1;
  if (run.set > 0) {
    EngineHeapLock lock;
    TvrStore st{heap, wa};
    const int dims = st.sf(&SetTable::prim_start, run.set + 1) - st.sf(&SetTable::prim_start, run.set);
    if (dims >= 2) {
      auto primCount = [&](int i) {
        return st.sf(&SetTable::member_count, st.get(wa->sets.prim_list, st.sf(&SetTable::prim_start, run.set) + i));
      };
      outcomes = primCount(0);
      perOutcome = primCount(1);
    }
  }
  const AttributeRun prob = attribute_run(heap, wa, probAttr);
  for (int o = 1; o <= outcomes; ++o) {
    probabilities.push_back(probAttr >= 1 ? element_value(heap, wa, prob.element(probAttr, o)) : 1.0 / outcomes);
    for (int x = 1; x <= perOutcome; ++x)
      values.push_back(element_value(heap, wa, run.element(valuesAttr, (o - 1) * perOutcome + x)));
  }
}

std::vector<int> tvr_attribute_variables(int32_t *heap, EngineWorkArea *wa, int bound) {
  std::vector<int> vars;
  if (bound < 0) {
    vars.push_back(-bound);
    return vars;
  }
  const AttributeRun run = attribute_run(heap, wa, bound);
  for (int k = 1; k <= run.members; ++k) vars.push_back(run.element(bound, k));
  return vars;
}
