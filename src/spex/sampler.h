// The sampler record: one univariate distribution with a sample of points,
// registered in its environment's sampler list so that deleting the
// environment deletes it. This module holds the record and its creation and
// deletion; generation and statistics build on it.
#pragma once

#include <cstdint>

#include "varko.h"

struct Env;
struct RandomGenerator;
struct Sampler;

using SamplerUserFunc = int (*)(Sampler *samp, int32_t kind, double *args, int32_t nArgs,
                                double *result, void *userData);

struct Sampler {
  int32_t distType;
  double params[5];  // 1e30 = not set
  int32_t nParams;
  int32_t paramCap;
  int32_t method;  // of the last generation, -1 after loaded points
  double *points;
  double *ciPoints;
  int32_t nPoints;
  double mean, stdev, skewness, kurtosis, sampleMedian;  // cached, 1e30 when not
  double maxAbsPoint;
  double ciScale;
  double distMedian;
  int32_t flags;
  int32_t defaultTableLen;
  RandomGenerator *rg;  // not owned
  Env *env;
  void *userData;
  SamplerUserFunc userFunc;
  Sampler **args;  // array owned, samplers not
  int32_t nArgs;
  int32_t argCap;
  double *tableProb;
  double *tableValues;
  int32_t tableLen;
  int32_t tableSorted;
  double *cdfTable;
  int32_t cdfLen;
};
