// Random-number generators of an environment: seven algorithms selected by a
// type code, plus a buffered multi-stream Mersenne twister whose buffer is
// refilled in parallel and whose content does not depend on the team size.
// Fixed seeds make every run repeat exactly (the simplex seeds type -1 with
// 10007, for example).
#pragma once

#include <cstdint>

#include "varko.h"

struct Env;
struct Sampler;
struct RandomGenerator;

using RGSeedFunc = void (*)(RandomGenerator *rg, int64_t seed);
using RGDrawFunc = double (*)(RandomGenerator *rg);
using RGIntFunc = int32_t (*)(RandomGenerator *rg, int32_t lo, int32_t hi);

// One stream of the buffered Mersenne twister.
struct MTStream {
  uint32_t *mt;
  int32_t pos;
};

struct RandomGenerator {
  // Type 2: Lehmer generator.
  int32_t lehmer;
  // Type 3: L'Ecuyer with Bays-Durham shuffle.
  int64_t lec2;
  int64_t lecShuffle;
  int64_t lecTable[32];
  int64_t lec1;
  // Type 4: Knuth's subtractive generator.
  int32_t knuthNext;
  int32_t knuthPartner;
  int64_t knuthTable[56];
  // Type 6: MT19937, 625 = never seeded.
  uint64_t mt[624];
  int32_t mti;
  // Type 1: MRG32k3a in doubles; phase names the oldest pair of slots.
  double mrgX[3];
  double mrgY[3];
  double mrgPhase;
  // Type 5: lagged Fibonacci in doubles.
  double lfTable[55];
  int32_t lfPos;
  // Buffered type 6.
  MTStream *streams;
  uint32_t **streamWords;
  uint32_t chunk;
  double *buffer;
  uint32_t bufferPos;
  // Operations of the type.
  RGSeedFunc seed;
  RGDrawFunc draw;
  RGIntFunc drawInt;
  int32_t initSeed;
  Sampler *sampler;  // owned
  Env *env;
  int32_t nThreads;
  int32_t type;
  uint32_t bufferSize;
  int32_t remainder;
  int32_t nStreams;
  int32_t streamsSeeded;  // buffered form: 0 until the streams hold a state
};

// Internal entries.
void vqi_set_rg_seed(RandomGenerator *rg, int seed);
int32_t vq_rand_int(RandomGenerator *rg, int32_t lo, int32_t hi);
void vq_randperm(RandomGenerator *rg, int n, int *perm);
void vq_randIndexOrder(RandomGenerator *rg, int n, int *idx);
Env *vqrg_get_envptr(RandomGenerator *rg);
// Fills an array stream by stream (count values per stream); resets the read
// position of the buffer.
int getrand_uint_array_mt(RandomGenerator *rg, uint32_t *out, int count);
