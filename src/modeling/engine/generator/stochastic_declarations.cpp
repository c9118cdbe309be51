// The script's stochastic declarations gathered from the tables the
// statement executor filled while the model's declarations ran, together
// with what the generation made of them (chance-set memberships of
// generated rows, random-variable marks of the rows, the random variables
// last in the variable order), as the plain lists the declaration checks
// read.
#include <algorithm>
#include <string>
#include <vector>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/generator/generator_internal.h"
#include "modeling/engine/generator/scalar_rows.h"
#include "modeling/engine/generator/stochastic_load.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/stochastic_tables.h"

namespace {

struct Reader {
  int32_t *heap;
  EngineWorkArea *wa;

  // Entry k of an int block; `none` when the block is absent or shorter.
  int get(int h, int k, int none = 0) const {
    if (h <= 0 || k < 1 || int64_t(k) > wa->blk_length[h]) return none;
    EngineHeapLock lock;
    return TvrStore{heap, wa}.get(h, k);
  }
  double dget(int h, int k) const {
    if (h <= 0 || k < 1 || int64_t(k) > wa->blk_length[h] / 2) return 0.0;
    EngineHeapLock lock;
    return TvrStore{heap, wa}.dget(h, k);
  }
  int type_of(int dist, int &start) const {
    const StochasticTables &t = wa->stochastic;
    start = get(t.distributionStart, dist);
    return start >= 1 && start <= t.paramCount ? int(dget(t.distributionParams, start)) : -1;
  }
};

}  // namespace

StochasticDeclarations tvr_stochastic_declarations(int32_t *heap, EngineWorkArea *wa) {
  const Reader in{heap, wa};
  const StochasticTables &t = wa->stochastic;
  const GeneratorState &g = wa->gen;
  const GeneratorMaps &m = wa->gen_maps;
  StochasticDeclarations d;

  // Chance-constrained sets with their generated member rows, in the order
  // the memberships were declared.
  d.ccp_rows.resize(size_t(std::max(wa->ccp_names.count, 0)));
  for (int k = 1; k <= g.chance_count; ++k) {
    const int set = in.get(g.chance_sets, k), row = in.get(g.chance_rows, k);
    if (set >= 1 && set <= wa->ccp_names.count) d.ccp_rows[size_t(set - 1)].push_back(row);
  }
  for (int r = 1; r <= wa->row_count; ++r)
    d.row_random_count.push_back(in.get(wa->row_stoch_block[kRowStochRandomMark], r));

  // Outcome tables: the declared ones (@SPTABLESHAPE) and those given by
  // attributes (@SPDISTTABLE). tableOf[k] is distribution k's table, 1-based.
  const int distributions = wa->distribution_names.count;
  std::vector<int> tableOf(size_t(std::max(distributions, 0)) + 1, 0);
  for (int k = 1; k <= distributions; ++k) {
    int start = 0;
    const int type = in.type_of(k, start);
    if (type != kDistOutcomeTable && type != kDistAttributeTable) continue;
    StochasticDeclarations::OutcomeTable table;
    table.name = tvr_list_entry(heap, wa, wa->distribution_names, k);
    table.type = type;
    if (type == kDistOutcomeTable) {
      // Outcome o's probability and values follow the four header words;
      // an outcome counts once its probability was given.
      const int64_t randoms = int64_t(in.dget(t.distributionParams, start + 1));
      const int64_t filled = int64_t(in.dget(t.distributionParams, start + 3));
      const int64_t given = randoms >= 0 ? (filled + randoms) / (randoms + 1) : 0;
      for (int64_t o = 0; o < given; ++o)
        table.probabilities.push_back(in.dget(t.distributionParams, int(start + 4 + o * (randoms + 1))));
      table.randoms = int(randoms);
    } else {
      table.outcome_attribute = int(in.dget(t.distributionParams, start + 1));
      table.probability_attribute = int(in.dget(t.distributionParams, start + 2));
      table.outcome_vars = tvr_attribute_variables(heap, wa, table.outcome_attribute);
      if (table.probability_attribute > 0)
        table.probability_vars = tvr_attribute_variables(heap, wa, table.probability_attribute);
      int outcomes = 0, perOutcome = 0;
      std::vector<double> probabilities, values;
      tvr_attribute_outcomes(heap, wa, start, outcomes, perOutcome, probabilities, values);
      table.randoms = perOutcome;
    }
    d.tables.push_back(std::move(table));
    tableOf[size_t(k)] = int(d.tables.size());
  }

  // Distribution assignments: every instance (live distribution) with the
  // random variables bound to it.
  for (int b = 1; b <= wa->live_distribution_names.count; ++b) {
    const int record = in.get(t.bindingStart, b);
    const int dist = in.get(t.bindingList, record);
    int start = 0;
    const int type = dist >= 1 && dist <= distributions ? in.type_of(dist, start) : -1;
    StochasticDeclarations::Assignment a;
    a.name = tvr_list_entry(heap, wa, wa->live_distribution_names, b);
    const int word = in.get(t.bindingList, record + 1);
    if (type == kDistOutcomeTable) {
      a.table = tableOf[size_t(dist)];
      for (int x = 1; x <= word; ++x) a.vars.push_back(in.get(t.bindingList, record + 1 + x));
    } else if (type == kDistAttributeTable) {
      a.table = tableOf[size_t(dist)];
      if (word > 0) a.attribute = word;
      if (word != 0) a.vars = tvr_attribute_variables(heap, wa, word);
    } else if (type >= kDistFirstParametric && type <= kDistTypeCount) {
      if (word > 0) a.vars.push_back(word);
    } else {
      continue;  // no such distribution: the loading reports it
    }
    d.assignments.push_back(std::move(a));
  }

  for (int k = 0; k + 3 <= t.correlationCount; k += 3)
    d.correlations.push_back({int(in.dget(t.correlationList, k + 1)), int(in.dget(t.correlationList, k + 2)),
                              in.dget(t.correlationList, k + 3)});

  for (int v = 1; v <= wa->variable_count; ++v) {
    d.var_stage.push_back(in.get(wa->elem_stage_block, v, kNoStage));
    d.random_var_dist.push_back(in.get(wa->elem_stoch2_block, v));
  }
  const int lastExplicit = m.solved_out + m.generated_vars;
  for (int p = lastExplicit - m.random_vars + 1; p <= lastExplicit; ++p)
    d.random_vars.push_back(in.get(m.var_order, p));
  return d;
}
