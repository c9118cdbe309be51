// The stochastic declarations of a model, as the statement executor fills
// them while the generator runs the model's expressions and as the solve
// driver reads them to build the solver library's stochastic model. Every
// table is a heap block indexed from 1 with its count and capacity; they
// live with the generated model and are released with it (releasesp_).
//
// Tables kept elsewhere in the work area:
// - variableStage: elem_stage_block, one int per scalar variable;
//   kStageNone (2147483640) = no stochastic property, k >= 0 a decision
//   variable of stage k, -(k + 1) a random variable of stage k. It exists
//   from the first stage declared on (setthestage_).
// - stageSampleSize: stage_sample_block, one int per stage, entry s + 1 for
//   stage s, -1 when no size was given; stage_count entries (the highest
//   stage + 1).
// - variableBinding: elem_stoch2_block, one int per scalar variable: the
//   live distribution bound to a random variable, 0 = none.
// - distribution names: distribution_names (name kind 8), one per
//   distribution, in the order made; their count is the distribution count.
// - live-distribution names: live_distribution_names (name kind 9).
// - chance-set names: ccp_names (name kind 10).
// - stage rows and chance rows: the generation lists kListStageRows and
//   kListChance of each executor run, filed by the generator.
#pragma once

#include <cstdint>

constexpr int32_t kStageNone = 2147483640;

// Distribution type codes: 0 and 1 the table distributions, 2 to 27 the
// parametric ones (2 normal ... 27 symmetric stable).
enum StochasticDistributionType : int {
  kDistAttributeTable = 0,  // @SPDISTTABLE: 0, outcomes attribute, probability attribute or 0, instances
  kDistOutcomeTable = 1,    // @SPTABLESHAPE: 1, m, k, filled, then k (m + 1) slots (probability, m values)
  kDistFirstParametric = 2,
  kDistTypeCount = 27,
};

// Correlation types passed to the solver library.
enum StochasticCorrelationType : int {
  kCorrelationNone = -1,
  kCorrelationPearson = 0,
  kCorrelationKendall = 1,
  kCorrelationSpearman = 2,
};

// Relations of chance-constrained sets.
constexpr int kChanceLessEqual = 76;
constexpr int kChanceGreaterEqual = 71;

struct StochasticTables {
  // Set when any @SPSAMPSIZE has been applied.
  int sampleSizesGiven = 0;

  // correlationList: doubles, triples (x1, x2, rho) with the variable
  // numbers as doubles; correlationCount counts doubles.
  int correlationList = 0, correlationCount = 0, correlationCapacity = 0;
  int correlationType = kCorrelationNone;  // fixed by the first correlation

  // distributionStart: int per distribution k (1-based, k = name number in
  // distribution_names): position in distributionParams of its record.
  int distributionStart = 0, distributionStartCapacity = 0;
  // distributionParams: doubles, the records one after the other. A
  // parametric record is the type, then its parameters in argument order.
  int distributionParams = 0, paramCount = 0, paramCapacity = 0;

  // bindingStart: int per live distribution b (name number in
  // live_distribution_names): position in bindingList of its record.
  int bindingStart = 0, bindingStartCapacity = 0;
  // bindingList: ints. Records: parametric (distribution, variable);
  // @SPDISTTABLE (distribution, -variable or the RANDOMS attribute);
  // instance of an outcome table (distribution, bound count, m variables,
  // -1 until bound); instance of another distribution (distribution, 0).
  int bindingList = 0, bindingCount = 0, bindingCapacity = 0;

  // Chance-constrained sets, indexed by the name number in ccp_names:
  // relation (ints, kChanceLessEqual / kChanceGreaterEqual), probability
  // and objective flag (doubles).
  int chanceRelation = 0, chanceProbability = 0, chanceObjective = 0, chanceCapacity = 0;
};

// Record lengths of the two table-distribution types.
constexpr int kAttributeTableWords = 4;
// An outcome table of k outcomes over m random variables: four header words
// and k (m + 1) slots, counted in 64 bits.
inline int64_t outcome_table_words(int64_t k, int64_t m) { return k * (m + 1) + 4; }
