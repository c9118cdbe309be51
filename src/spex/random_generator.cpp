// The generator algorithms, their construction, seeding and draws, and the
// buffered multi-stream Mersenne twister. Single-stream draws of types 1 to 6
// run in one process-wide critical section so that several threads may draw
// from one generator; type 0 relies on the C library's rand().
#include "spex/random_generator.h"

#include <omp.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>

#include "spex/sampler.h"
#include "clib/base/vq_internal.h"

namespace {

constexpr int kParSampNumThreads = VQ_IPARAM_SAMP_NUM_THREADS;
constexpr int kParSampRgBufferSize = VQ_IPARAM_SAMP_RG_BUFFER_SIZE;
constexpr uint32_t kDefaultBuffer = 65536;
constexpr int32_t kMinStreams = 4096;
constexpr int kTraceSlots = 100;

// Per-thread counts of the refill trace (process-wide, as the trace lines
// are).
int g_traceCount[kTraceSlots];

void trace_add(int tid, int n) {
  if (tid >= 0 && tid < kTraceSlots) g_traceCount[tid] += n;
}
int trace_get(int tid) { return (tid >= 0 && tid < kTraceSlots) ? g_traceCount[tid] : 0; }

// ---- Type 0: the C library's rand ----------------------------------------
void vq_srand0(RandomGenerator *, int64_t v) { srand(static_cast<unsigned>(v & 0xffffffffu)); }
double vq_rand0(RandomGenerator *) { return rand() / 2147483647.0; }

// ---- Type 1: MRG32k3a ------------------------------------------------------
constexpr double kM1 = 4294967087.0;
constexpr double kM2 = 4294944443.0;

inline int slot(double phase, int age) {  // age 0 oldest .. 2 newest
  return (static_cast<int>(phase) + age) % 3;
}

void vq_srand5(RandomGenerator *rg, int64_t v) {
  rg->mrgPhase = 0;
  double *x = rg->mrgX, *y = rg->mrgY;
  // With phase 0: slot 0 holds n-3, slot 1 n-2, slot 2 n-1.
  x[2] = v < 0 ? 1 : 2;
  double w = std::fabs(static_cast<double>(v));
  double a = 1;
  if (w > 67108864.0) {
    w /= 67108864.0;
    a = 26;
  }
  y[2] = w > 32768.0 ? a + 15 : a;
  if (w < 1) {
    x[1] = 15;
  } else {
    w /= 32768.0;
    x[1] = 1;
  }
  y[1] = (w > 0 && w < 1073741824.0) ? std::trunc(w) : 1;
  int32_t k = static_cast<int32_t>(std::trunc((w - std::floor(w)) * 1073741824.0));
  x[0] = k > 0 ? k : 1;
  y[0] = k < 64 ? 6 : 1;
}

inline double mulmod(double a1, double a2, double v, double m) {
  return std::fmod(std::fmod(a1 * v, m) * a2, m);
}

double vq_rand5(RandomGenerator *rg) {
  double z;
#pragma omp critical(state)
  {
    double *x = rg->mrgX, *y = rg->mrgY;
    int o = slot(rg->mrgPhase, 0), m = slot(rg->mrgPhase, 1), n = slot(rg->mrgPhase, 2);
    double p1 = mulmod(2235, 628, x[m], kM1) - mulmod(101341, 8, x[o], kM1);
    if (p1 < 0) p1 += kM1;
    double p2 = mulmod(7759, 68, y[n], kM2) - mulmod(1013, 1353, y[o], kM2);
    if (p2 < 0) p2 += kM2;
    x[o] = p1;
    y[o] = p2;
    rg->mrgPhase = (o + 1) % 3;
    z = p1 - p2;
    if (z <= 0) z += kM1;
  }
  return z / kM1;
}

// ---- Type 2: Lehmer modulo 2^31 - 1 ---------------------------------------
constexpr int64_t kLehmerM = 2147483647;

void vq_srand1(RandomGenerator *rg, int64_t v) {
  uint64_t u = static_cast<uint64_t>(v);
  if (u > static_cast<uint64_t>(kLehmerM)) u -= static_cast<uint64_t>(kLehmerM);
  rg->lehmer = static_cast<int32_t>(static_cast<uint32_t>(u));
}

inline int64_t schrage(int64_t w, int64_t a, int64_t q, int64_t r, int64_t m) {
  int64_t k = w / q;
  w = a * (w - k * q) - r * k;
  if (w < 0) w += m;
  return w;
}

double vq_rand1(RandomGenerator *rg) {
  int64_t w;
#pragma omp critical(state)
  {
    w = rg->lehmer;
    w = schrage(w, 21309, 100778, 5245, kLehmerM);
    w = schrage(w, 34865, 61594, 8837, kLehmerM);
    rg->lehmer = static_cast<int32_t>(w);
  }
  return static_cast<double>(w) * 4.656612875e-10;
}

// ---- Type 3: L'Ecuyer with Bays-Durham shuffle ----------------------------
constexpr int64_t kLecM1 = 2147483563;
constexpr int64_t kLecM2 = 2147483399;

void vq_srand2(RandomGenerator *rg, int64_t v) {
  int64_t s = v == 0 ? 1 : v;
  if (s < 0) s = -s;
  rg->lec1 = rg->lec2 = s;
  for (int j = 39; j >= 0; --j) {
    rg->lec1 = schrage(rg->lec1, 40014, 53668, 12211, kLecM1);
    if (j < 32) rg->lecTable[j] = rg->lec1;
  }
  rg->lecShuffle = rg->lecTable[0];
}

double vq_rand2(RandomGenerator *rg) {
  double r;
#pragma omp critical(state)
  {
    rg->lec1 = schrage(rg->lec1, 40014, 53668, 12211, kLecM1);
    rg->lec2 = schrage(rg->lec2, 40692, 52774, 3791, kLecM2);
    int64_t j = rg->lecShuffle / 67108862;
    if (j < 0) j = 0;
    if (j > 31) j = 31;
    rg->lecShuffle = rg->lecTable[j] - rg->lec2;
    rg->lecTable[j] = rg->lec1;
    if (rg->lecShuffle < 1) rg->lecShuffle += kLecM1 - 1;
    r = static_cast<double>(rg->lecShuffle) * 4.656613057391769e-10;
  }
  return r < 0.99999988 ? r : 0.99999988;
}

// ---- Type 4: Knuth's subtractive generator --------------------------------
constexpr int64_t kBig = 1000000000;

void vq_srand3(RandomGenerator *rg, int64_t v) {
  int64_t *t = rg->knuthTable;
  int64_t av = v < 0 ? -v : v;
  int64_t mj = 161803398 - av;
  if (mj < 0) mj = -mj;
  mj %= kBig;
  t[55] = mj;
  int64_t mk = 1;
  for (int i = 1; i <= 54; ++i) {
    int ii = (21 * i) % 55;
    t[ii] = mk;
    mk = mj - mk;
    if (mk < 0) mk += kBig;
    mj = t[ii];
  }
  for (int k = 0; k < 4; ++k)
    for (int i = 1; i <= 55; ++i) {
      t[i] -= t[1 + (i + 30) % 55];
      if (t[i] < 0) t[i] += kBig;
    }
  rg->knuthNext = 0;
  rg->knuthPartner = 31;
}

double vq_rand3(RandomGenerator *rg) {
  int64_t mj;
#pragma omp critical(state)
  {
    if (++rg->knuthNext >= 56) rg->knuthNext = 1;
    if (++rg->knuthPartner >= 56) rg->knuthPartner = 1;
    mj = rg->knuthTable[rg->knuthNext] - rg->knuthTable[rg->knuthPartner];
    if (mj < 0) mj += kBig;
    rg->knuthTable[rg->knuthNext] = mj;
  }
  return static_cast<double>(mj) * 1e-9;
}

// ---- Type 5: lagged Fibonacci in doubles ----------------------------------
void lf_renew(double *t) {
  for (int i = 0; i <= 23; ++i) {
    t[i] -= t[i + 31];
    if (t[i] < 0) t[i] += 1;
  }
  for (int i = 24; i <= 54; ++i) {
    t[i] -= t[i - 24];
    if (t[i] < 0) t[i] += 1;
  }
}

// A negative seed is seeded as its absolute value.
void vq_srand6(RandomGenerator *rg, int64_t v) {
  double x = static_cast<double>(v < 0 ? -v : v) / 2147483647.0;
  double *t = rg->lfTable;
  for (int i = 0; i < 55; ++i) t[i] = 0;
  t[54] = x;
  double mj = x, mk = 1e-9;
  for (int i = 1; i <= 54; ++i) {
    int ii = (21 * i) % 54;
    t[ii] = mk;
    double d = mj - mk;
    if (d < 0) d += 1;
    mj = mk;
    mk = d;
  }
  for (int k = 0; k < 3; ++k) lf_renew(t);
  rg->lfPos = 0;
}

double vq_rand6(RandomGenerator *rg) {
  double r;
#pragma omp critical(state)
  {
    if (++rg->lfPos >= 55) {
      rg->lfPos = 1;
      lf_renew(rg->lfTable);
    }
    r = rg->lfTable[rg->lfPos];
  }
  return r;
}

// ---- Type 6: MT19937 ------------------------------------------------------
constexpr int kN = 624;
constexpr int kM = 397;
constexpr uint32_t kMatrixA = 0x9908b0dfu;
constexpr uint32_t kUpper = 0x80000000u;
constexpr uint32_t kLower = 0x7fffffffu;

template <class Word>
void mt_init(Word *mt, uint32_t s) {
  mt[0] = s;
  for (int i = 1; i < kN; ++i) {
    uint32_t prev = static_cast<uint32_t>(mt[i - 1]);
    mt[i] = static_cast<uint32_t>(1812433253u * (prev ^ (prev >> 30)) + static_cast<uint32_t>(i));
  }
}

template <class Word>
uint32_t mt_next(Word *mt, int32_t *idx) {
  if (*idx >= kN) {
    int kk;
    uint32_t y;
    for (kk = 0; kk < kN - kM; ++kk) {
      y = (static_cast<uint32_t>(mt[kk]) & kUpper) | (static_cast<uint32_t>(mt[kk + 1]) & kLower);
      mt[kk] = static_cast<uint32_t>(mt[kk + kM]) ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
    }
    for (; kk < kN - 1; ++kk) {
      y = (static_cast<uint32_t>(mt[kk]) & kUpper) | (static_cast<uint32_t>(mt[kk + 1]) & kLower);
      mt[kk] = static_cast<uint32_t>(mt[kk + (kM - kN)]) ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
    }
    y = (static_cast<uint32_t>(mt[kN - 1]) & kUpper) | (static_cast<uint32_t>(mt[0]) & kLower);
    mt[kN - 1] = static_cast<uint32_t>(mt[kM - 1]) ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
    *idx = 0;
  }
  uint32_t y = static_cast<uint32_t>(mt[(*idx)++]);
  y ^= (y >> 11);
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= (y >> 18);
  return y;
}

constexpr double kTwoM32 = 1.0 / 4294967296.0;

void init_genrand(RandomGenerator *rg, int64_t v) {
  mt_init(rg->mt, static_cast<uint32_t>(v));
  rg->mti = kN;
}

double genrand_real2(RandomGenerator *rg) {
  uint32_t y;
#pragma omp critical(state)
  {
    if (rg->mti > kN) {
      mt_init(rg->mt, 5489u);
      rg->mti = kN;
    }
    y = mt_next(rg->mt, &rg->mti);
  }
  return y * kTwoM32;
}

// ---- Buffered MT19937 -----------------------------------------------------
void init_genrand_elem_mt(MTStream *s, uint32_t seed) {
  mt_init(s->mt, seed);
  s->pos = kN;
}

void init_genrand_mt(RandomGenerator *rg, int64_t v) {
  omp_set_num_threads(rg->nThreads);
  for (int i = 0; i < kTraceSlots; ++i) g_traceCount[i] = 0;
  const int S = rg->nStreams;
  uint64_t base = static_cast<uint64_t>(v);
#pragma omp parallel for schedule(static)
  for (int i = 0; i < S; ++i)
    init_genrand_elem_mt(&rg->streams[i], static_cast<uint32_t>(base + static_cast<uint64_t>(i)));
  rg->streamsSeeded = 1;
}

// A buffered generator drawn from before it was seeded starts from the
// default MT19937 seed.
void ensure_streams(RandomGenerator *rg) {
  if (!rg->streamsSeeded) {
    init_genrand_mt(rg, 5489);
  }
}

void getrand_real_buffer_mt(RandomGenerator *rg) {
  double t0 = VQgetTic();
  ensure_streams(rg);
  rg->bufferPos = 0;
  const int T = rg->nThreads;
  const int S = rg->nStreams;
  const int c = static_cast<int>(rg->chunk);
  const int R = rg->remainder;
  const int q = R / T, r = R % T;
  double *buf = rg->buffer;
  MTStream *st = rg->streams;
#pragma omp parallel num_threads(T)
  {
    int tid = omp_get_thread_num();
    printf("dbg>Thread-%d is generating...\n", tid);
    fflush(stdout);
    int filled = 0;
#pragma omp for schedule(static)
    for (int i = 0; i < S; ++i) {
      for (int j = 0; j < c; ++j)
        buf[static_cast<int64_t>(i) * c + j] = mt_next(st[i].mt, &st[i].pos) * kTwoM32;
      filled += c;
    }
    // the implicit barrier of the loop above separates the two splits
    bool inSecond = false;
#pragma omp for schedule(static)
    for (int i = 0; i < T; ++i) {
      for (int j = 0; j < q; ++j)
        buf[static_cast<int64_t>(S) * c + static_cast<int64_t>(i) * q + j] =
            mt_next(st[i].mt, &st[i].pos) * kTwoM32;
      inSecond = true;
    }
    if (inSecond) filled += q;
#pragma omp critical(rg_trace)
    trace_add(tid, filled);
    if (tid != 0) printf("dbg>Thread-%d generated %d points\n", tid, trace_get(tid));
  }
  for (int j = 0; j < r; ++j)
    buf[static_cast<int64_t>(S) * c + static_cast<int64_t>(T) * q + j] =
        mt_next(st[0].mt, &st[0].pos) * kTwoM32;
  trace_add(0, r);
  printf("dbg>Thread-%d generated %d points\n", 0, trace_get(0));
  printf("dbg>cputime: %g\n", VQgetTic() - t0);
  fflush(stdout);
}

double getrand_real_mt(RandomGenerator *rg) {
  if (rg->bufferPos >= rg->bufferSize) getrand_real_buffer_mt(rg);
  return rg->buffer[rg->bufferPos++];
}

// ---- Construction ---------------------------------------------------------
bool install_ops(RandomGenerator *rg, int type, bool buffered) {
  switch (type) {
    case 0: rg->seed = vq_srand0; rg->draw = vq_rand0; break;
    case 1: rg->seed = vq_srand5; rg->draw = vq_rand5; break;
    case 2: rg->seed = vq_srand1; rg->draw = vq_rand1; break;
    case 3:
      rg->seed = vq_srand2;
      rg->draw = vq_rand2;
      rg->lec2 = 123456789;
      rg->lecShuffle = 0;
      rg->lec1 = 0;
      break;
    case 4: rg->seed = vq_srand3; rg->draw = vq_rand3; break;
    case 5: rg->seed = vq_srand6; rg->draw = vq_rand6; break;
    case 6:
      if (buffered) {
        rg->seed = init_genrand_mt;
        rg->draw = getrand_real_mt;
      } else {
        rg->seed = init_genrand;
        rg->draw = genrand_real2;
        rg->mti = kN + 1;
      }
      break;
    default: return false;
  }
  rg->drawInt = vq_rand_int;
  rg->type = type;
  return true;
}

void free_generator(RandomGenerator *rg) {
  if (!rg) return;
  if (rg->streamWords) {
    for (int i = 0; i < rg->nStreams; ++i) free(rg->streamWords[i]);
  }
  free(rg->streamWords);
  free(rg->buffer);
  free(rg->streams);
  free(rg);
}

}  // namespace

int32_t vq_rand_int(RandomGenerator *rg, int32_t lo, int32_t hi) {
  if (lo >= hi) return lo;
  double u = rg->draw(rg);
  int64_t r = static_cast<int64_t>(lo) +
              static_cast<int64_t>(std::trunc((1.0 - lo + static_cast<double>(hi)) * u));
  return r < hi ? static_cast<int32_t>(r) : hi;
}

void vqi_set_rg_seed(RandomGenerator *rg, int seed) {
  if (!rg) return;
  if (seed == 0) seed = std::abs(static_cast<int32_t>(time(nullptr)));
  rg->seed(rg, static_cast<int64_t>(seed));
  rg->initSeed = seed;
}

void vq_randperm(RandomGenerator *rg, int n, int *perm) {
  for (int k = 0; k < n; ++k) perm[k] = k + 1;
  for (int i = 1; i <= n; ++i) {
    int j = VQgetInt32RV(rg, i, n);
    int t = perm[i - 1];
    perm[i - 1] = perm[j - 1];
    perm[j - 1] = t;
  }
}

void vq_randIndexOrder(RandomGenerator *rg, int n, int *idx) {
  for (int k = 0; k < n; ++k) idx[k] = k;
  for (int i = 0; i < n; ++i) {
    int j = VQgetInt32RV(rg, 0, n - 1);
    int t = idx[i];
    idx[i] = idx[j];
    idx[j] = t;
  }
}

Env *vqrg_get_envptr(RandomGenerator *rg) { return rg ? rg->env : nullptr; }

int getrand_uint_array_mt(RandomGenerator *rg, uint32_t *out, int count) {
  if (!rg || !out) return VQERR_ILLEGAL_NULL_POINTER;
  if (!rg->streams || count <= 0) return 0;
  ensure_streams(rg);
  const int S = rg->nStreams;
  MTStream *st = rg->streams;
#pragma omp parallel for schedule(static) num_threads(rg->nThreads)
  for (int i = 0; i < S; ++i)
    for (int j = 0; j < count; ++j)
      out[static_cast<int64_t>(i) * count + j] = mt_next(st[i].mt, &st[i].pos);
  rg->bufferPos = 0;
  return 0;
}

extern "C" VQ_API pVQrg VQcreateRG(pVQenv env, int nMethod) try {
  if (!env) return nullptr;
  if (nMethod == -1) nMethod = 6;
  auto *rg = static_cast<RandomGenerator *>(calloc(1, sizeof(RandomGenerator)));
  if (!rg) return nullptr;
  int threads = 0;
  if (VQgetEnvParameter(env, kParSampNumThreads, &threads) != 0) {
    free(rg);
    return nullptr;
  }
  rg->nThreads = 1;
  if (!install_ops(rg, nMethod, false)) {
    free(rg);
    return nullptr;
  }
  rg->env = env;
  return rg;
} VQI_API_CATCH(pVQrg)

extern "C" VQ_API pVQrg VQcreateRGMT(pVQenv env, int nMethod) try {
  if (!env) return nullptr;
  if (nMethod == -1) nMethod = 6;
  auto *rg = static_cast<RandomGenerator *>(calloc(1, sizeof(RandomGenerator)));
  if (!rg) return nullptr;
  int threads = 0;
  if (VQgetEnvParameter(env, kParSampNumThreads, &threads) != 0) {
    free(rg);
    return nullptr;
  }
  if (threads <= 0) threads = 1;
  rg->nThreads = threads;
  bool buffered = nMethod == 6 && threads > 1;
  if (threads > 1 && nMethod != 6) {
    free(rg);
    return nullptr;
  }
  if (buffered) {
    int bsize = 0;
    if (VQgetEnvParameter(env, kParSampRgBufferSize, &bsize) != 0) {
      free(rg);
      return nullptr;
    }
    uint32_t B = bsize <= 0 ? kDefaultBuffer : static_cast<uint32_t>(bsize);
    int32_t S = threads > kMinStreams ? threads : kMinStreams;
    if (B < static_cast<uint32_t>(S)) B = static_cast<uint32_t>(S);
    rg->nStreams = S;
    rg->bufferSize = B;
    rg->chunk = B / static_cast<uint32_t>(S);
    rg->remainder = static_cast<int32_t>(B % static_cast<uint32_t>(S));
    rg->streams = static_cast<MTStream *>(calloc(static_cast<size_t>(S), sizeof(MTStream)));
    rg->streamWords = static_cast<uint32_t **>(calloc(static_cast<size_t>(S), sizeof(uint32_t *)));
    rg->buffer = static_cast<double *>(malloc(static_cast<size_t>(B) * sizeof(double)));
    bool ok = rg->streams && rg->streamWords && rg->buffer;
    for (int i = 0; ok && i < S; ++i) {
      rg->streamWords[i] = static_cast<uint32_t *>(calloc(kN, sizeof(uint32_t)));
      if (!rg->streamWords[i]) ok = false;
      else rg->streams[i].mt = rg->streamWords[i];
    }
    if (!ok) {
      free_generator(rg);
      return nullptr;
    }
    rg->bufferPos = B;
  }
  if (!install_ops(rg, nMethod, buffered)) {
    free_generator(rg);
    return nullptr;
  }
  rg->env = env;
  return rg;
} VQI_API_CATCH(pVQrg)

extern "C" VQ_API void VQsetRGSeed(pVQrg rg, int nSeed) try { vqi_set_rg_seed(rg, nSeed); } VQI_API_CATCH(void)

// The draws return a value, not a code: a null generator gives the value a
// fresh generator could never be told from (seed 0, draw 0, the low end).
extern "C" VQ_API int VQgetInitSeed(pVQrg rg) try { return rg ? rg->initSeed : 0; } VQI_API_CATCH(int)

extern "C" VQ_API double VQgetDoubleRV(pVQrg rg) try { return rg ? rg->draw(rg) : 0.0; } VQI_API_CATCH(double)

extern "C" VQ_API int VQgetInt32RV(pVQrg rg, int nLow, int nHigh) try {
  return rg ? rg->drawInt(rg, nLow, nHigh) : nLow;
} VQI_API_CATCH(int)

extern "C" VQ_API int VQgetRGNumThreads(pVQrg rg, int *pnThreads) try {
  if (!rg || !pnThreads) return VQERR_ILLEGAL_NULL_POINTER;
  *pnThreads = rg->nThreads;
  return 0;
} VQI_API_CATCH(int)

extern "C" VQ_API double *VQgetRGBufferPtr(pVQrg rg, int *pnBufferSize) try {
  if (!rg) return nullptr;
  if (pnBufferSize) *pnBufferSize = static_cast<int>(rg->bufferSize);
  return rg->buffer;
} VQI_API_CATCH(double *)

extern "C" VQ_API int VQfillRGBuffer(pVQrg rg) try {
  if (!rg) return VQERR_ILLEGAL_NULL_POINTER;
  if (rg->buffer) {
    getrand_real_buffer_mt(rg);
  } else {
    // No buffer: only the trace of a refill.
    printf("dbg>Thread-%d is generating...\n", 0);
    printf("dbg>Thread-%d generated %d points\n", 0, 0);
    printf("dbg>cputime: %g\n", 0.0);
    fflush(stdout);
  }
  return 0;
} VQI_API_CATCH(int)

extern "C" VQ_API void VQdisposeRG(pVQrg *prg) try {
  if (!prg || !*prg) return;
  RandomGenerator *rg = *prg;
  if (rg->sampler) VQsampDelete(&rg->sampler);
  free_generator(rg);
  *prg = nullptr;
} VQI_API_CATCH(void)
