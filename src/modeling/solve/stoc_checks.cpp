// sperrcheck_: the stochastic declarations checked against the generated
// model in a fixed order; the first violation raises its numbered message
// and ends the check with its status.
#include "modeling/solve/stoc_checks.h"

#include <cmath>
#include <cstring>

#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

constexpr double kProbabilityLow = 0.99999, kProbabilityHigh = 1.00001;

bool sums_to_one(double sum) { return sum >= kProbabilityLow && sum <= kProbabilityHigh; }

struct Checker {
  int32_t *heap;
  EngineWorkArea *wa;
  const StochasticDeclarations &d;

  int fail(int status, int message) {
    errmsh_(heap, wa, message);
    return status;
  }
  int with_int(int status, int message, int value) {
    wa->MessageInt0 = value;
    return fail(status, message);
  }
  int with_name(int status, int message, const std::string &name, char *slot) {
    tvr_set_message_text(slot, name.data(), int(name.size()));
    return fail(status, message);
  }
  // A variable's value was fixed by data (its kind is 4 or more).
  bool fixed_by_data(int v) const {
    if (wa->var_kind_block <= 0 || v < 1 || int64_t(v) > wa->blk_length[wa->var_kind_block]) return false;
    return TvrStore{heap, wa}.get(wa->var_kind_block, v) >= 4;
  }
  double value(int v) const {
    if (wa->var_value_block <= 0 || v < 1 || int64_t(v) > wa->blk_length[wa->var_value_block] / 2) return 0;
    return TvrStore{heap, wa}.dget(wa->var_value_block, v);
  }
  int stage(int v) const {
    return v >= 1 && v <= int(d.var_stage.size()) ? d.var_stage[size_t(v - 1)] : kNoStage;
  }
  bool random(int v) const { return stage(v) < 0; }

  int chance_sets();
  int tables();
  int stages();
  int run();
};

int Checker::chance_sets() {
  const int rows = int(d.row_random_count.size());
  std::vector<char> taken(size_t(rows) + 1, 0);
  for (size_t s = 0; s < d.ccp_rows.size(); ++s) {
    if (d.ccp_rows[s].empty()) return with_int(12, 337, int(s) + 1);
    for (int r : d.ccp_rows[s]) {
      if (r >= 1 && r <= rows && taken[size_t(r)]) return with_int(17, 345, r);
      if (r >= 1 && r <= rows) taken[size_t(r)] = 1;
      if (r == wa->gen_maps.objective_row && r != 0) return fail(14, 341);
    }
  }
  for (int r = 1; r <= rows; ++r) {
    bool hasRandom = d.row_random_count[size_t(r - 1)] > 0;
    if (taken[size_t(r)] && !hasRandom) return with_int(13, 340, r);
    if (!taken[size_t(r)] && hasRandom) return with_int(16, 344, r);
  }
  return 0;
}

int Checker::tables() {
  for (const StochasticDeclarations::OutcomeTable &t : d.tables) {
    // The table name as shown: a leading at sign reads as a blank.
    std::string shown = t.name;
    if (!shown.empty() && shown[0] == '@') shown[0] = ' ';
    auto probability_failure = [&](double sum) {
      wa->MessageReal1 = sum;
      return with_name(2, 303, shown, wa->MessageText2);
    };
    if (t.type == 1) {
      if (t.probabilities.empty()) return with_name(1, 304, shown, wa->MessageText2);
      double sum = 0;
      for (double p : t.probabilities) sum += p;
      if (!sums_to_one(sum)) return probability_failure(sum);
      continue;
    }
    for (int v : t.outcome_vars)
      if (!fixed_by_data(v)) return with_int(9, 325, t.outcome_attribute);
    if (t.probability_attribute == 0) continue;
    double sum = 0;
    for (int v : t.probability_vars) {
      if (!fixed_by_data(v)) return with_int(9, 325, t.probability_attribute);
      sum += value(v);
    }
    if (!sums_to_one(sum)) return probability_failure(sum);
  }
  return 0;
}

int Checker::stages() {
  const int k = wa->stochastic_mode;
  const int last = k > 0 ? k : 0;
  std::vector<char> randomAt(size_t(last) + 1, 0), decisionAt(size_t(last) + 1, 0);
  for (size_t v = 0; v < d.var_stage.size(); ++v) {
    int s = d.var_stage[v];
    if (s >= kNoStage) {
      if (k == 0) decisionAt[0] = 1;
      continue;
    }
    int at = s < 0 ? -s - 1 : s;
    if (at < 0 || at > last) continue;
    (s < 0 ? randomAt : decisionAt)[size_t(at)] = 1;
  }
  if (k == 0) {
    if (!randomAt[0]) return with_int(3, 305, 1);
  } else {
    for (int s = 1; s <= k; ++s)
      if (!randomAt[size_t(s)]) return with_int(3, 305, s);
    for (int s = 1; s <= k - 1; ++s)
      if (!decisionAt[size_t(s)]) return with_int(10, 334, s);
  }
  return 0;
}

int Checker::run() {
  const bool chance = !d.ccp_rows.empty();
  if (chance && wa->stochastic_mode != 0) return fail(11, 336);
  if (wa->settings.LINEAR > 0) return fail(15, 342);
  if (wa->stochastic_mode == 0 && chance) {
    if (int s = chance_sets()) return s;
  }
  if (wa->stochastic_mode < 0) return 0;
  if (!chance && wa->stochastic_mode == 0) return fail(5, 307);
  if (int s = tables()) return s;
  if (int s = stages()) return s;
  for (const StochasticDeclarations::Assignment &a : d.assignments) {
    int expected = 1, actual = int(a.vars.size());
    if (a.table == 0 && actual >= 1) continue;
    if (a.table >= 1 && a.table <= int(d.tables.size())) {
      const StochasticDeclarations::OutcomeTable &t = d.tables[size_t(a.table - 1)];
      expected = t.randoms;
      if (actual == expected) continue;
    } else if (a.table != 0) {
      continue;
    }
    wa->MessageInt1 = actual;
    wa->MessageInt0 = expected;
    tvr_set_message_text(wa->MessageText1, a.name.data(), int(a.name.size()));
    return fail(4, 298);
  }
  for (const StochasticDeclarations::Correlation &c : d.correlations) {
    if (!random(c.first)) return with_int(6, 311, c.first);
    if (!random(c.second)) return with_int(6, 311, c.second);
  }
  for (int v : d.random_vars) {
    bool assigned = v >= 1 && v <= int(d.random_var_dist.size()) && d.random_var_dist[size_t(v - 1)] != 0;
    if (!assigned) return with_int(7, 323, v);
  }
  // Random variables that an attribute supplies belong to one stage.
  for (const StochasticDeclarations::Assignment &a : d.assignments) {
    if (a.attribute == 0 || a.vars.empty()) continue;
    const int first = stage(a.vars.front());
    for (int v : a.vars)
      if (stage(v) != first) return with_int(8, 324, a.attribute);
  }
  return 0;
}

}  // namespace

void sperrcheck_(int32_t *heap, EngineWorkArea *wa, const StochasticDeclarations &d, int &status) {
  Checker c{heap, wa, d};
  status = c.run();
}
