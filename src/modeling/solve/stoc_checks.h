// The checks of a script's stochastic declarations (stages, random
// variables, outcome tables, distributions, correlations and
// chance-constrained sets) against the generated model, run before the
// generator hands a stochastic model to the solver library. The executor
// records the declarations; the generator gathers them into this record of
// plain lists for the check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "modeling/engine/work_area.h"

struct StochasticDeclarations {
  // Chance-constrained sets: the engine rows of each set, in order.
  std::vector<std::vector<int>> ccp_rows;
  // Per engine row r (entry r - 1): the random variables occurring in it.
  std::vector<int> row_random_count;
  struct OutcomeTable {
    std::string name;
    int type = 1;  // 1 explicit outcomes, 0 outcomes and probabilities from attributes
    std::vector<double> probabilities;  // type 1: one per outcome
    // Type 0: the variables holding the outcome attribute's elements and the
    // probability attribute's (none: no probability attribute), and the
    // attributes themselves for the message.
    std::vector<int> outcome_vars, probability_vars;
    int outcome_attribute = 0, probability_attribute = 0;
    int randoms = 0;  // random variables of one outcome
  };
  std::vector<OutcomeTable> tables;
  // Per variable v (entry v - 1): stage s >= 0 of a decision variable, -s - 1
  // of a random variable of stage s, kNoStage or more when none was given.
  std::vector<int> var_stage;
  struct Assignment {
    std::string name;
    int table = 0;  // 1-based outcome table, 0 a parametric distribution
    int attribute = 0;  // attribute supplying the random variables, 0 none
    std::vector<int> vars;  // the random variables assigned
  };
  std::vector<Assignment> assignments;
  struct Correlation {
    int first, second;
    double value;
  };
  std::vector<Correlation> correlations;
  // Per variable v (entry v - 1): its distribution, 0 none.
  std::vector<int> random_var_dist;
  // The random variables (the last solver columns).
  std::vector<int> random_vars;
};

constexpr int kNoStage = 2147483640;

// Status 0 when every check passes, else the code of the first failed check
// (its numbered message has been raised).
void sperrcheck_(int32_t *heap, EngineWorkArea *wa, const StochasticDeclarations &d, int &status);
