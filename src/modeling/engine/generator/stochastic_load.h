// Loading the stochastic part of a generated model into the solver
// library: stages, random variables, distributions, correlations, chance
// constraints and sample sizes. The solver library's stochastic functions
// are reached through one interface, so that a library without them answers
// "not supported" and tests can record the lists the engine passes.
#pragma once

#include <cstdint>
#include <vector>

#include "modeling/engine/work_area.h"
#include "modeling/solve/stoc_checks.h"

struct StochasticLibrary {
  virtual ~StochasticLibrary() = default;
  virtual int setNumStages(void *model, int stages);
  virtual int loadVariableStages(void *model, const int *stages);
  virtual int loadConstraintStages(void *model, const int *stages);
  virtual int loadStocParData(void *model, const int *stages, const double *values);
  virtual int getVariableStages(void *model, int *stages);
  virtual int getConstraintStages(void *model, int *stages);
  // One outcome table: outcome probabilities and starts (outcomes + 1), the
  // stochastic indices and values of each outcome; modify rule 0.
  virtual int addDiscreteBlocks(void *model, int stage, int outcomes, const double *probabilities, const int *starts,
                                const int *indices, const double *values);
  // One parametric distribution of one random variable; row and column -1.
  virtual int addParamDistIndep(void *model, int index, int code, int count, const double *parameters);
  virtual int loadCorrelationMatrix(void *model, int dimension, int type, int pairs, const int *first,
                                    const int *second, const double *coefficients);
  virtual int addChanceConstraint(void *model, int sense, int rows, const int *list, double probability,
                                  double weight);
  virtual int loadSampleSizes(void *model, const int *sizes);
  // Queries of the generated-model display. Correlation entries: their
  // count (2009: none), then the pairs of stochastic indices and the
  // coefficients. Chance sets: their count, the total of their rows, and
  // set k (from 0): sense letter, row count, solver rows, probability and
  // objective weight.
  virtual int correlationSize(void *model, int &count);
  virtual int correlation(void *model, int *first, int *second, double *coefficients);
  virtual int chanceSetCount(void *model, int &count);
  virtual int chanceRowTotal(void *model, int &total);
  virtual int chanceSet(void *model, int set, char &sense, int &rows, int *list, double &probability,
                        double &weight);
};

// The interface in use (null restores the library's own).
void tvr_set_stochastic_library(StochasticLibrary *library);

// The interface in use.
StochasticLibrary &tvr_stochastic_library();

// The outcomes of an outcome table given by attributes (record at position
// `at` of the distribution data): outcome count, random variables per
// outcome, probabilities (1/n each without a probability attribute) and
// values outcome after outcome.
void tvr_attribute_outcomes(int32_t *heap, EngineWorkArea *wa, int at, int &outcomes, int &perOutcome,
                            std::vector<double> &probabilities, std::vector<double> &values);
// The random variables bound by an attribute-table instance whose binding
// word is `bound` (a negated variable, or an attribute whose members' are).
std::vector<int> tvr_attribute_variables(int32_t *heap, EngineWorkArea *wa, int bound);

// The script's stochastic declarations and what the generation made of
// them, as the lists the declaration checks read.
StochasticDeclarations tvr_stochastic_declarations(int32_t *heap, EngineWorkArea *wa);

// Passes the stochastic data of the generated model. False after the
// failure's numbered message was raised.
bool loadstochastic_(int32_t *heap, EngineWorkArea *wa);
