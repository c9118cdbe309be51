// Fingerprints of byte blocks and the evaluation entry points of a model.
// The hashes are Bob Jenkins' lookup3 (hashlittle, hashlittle2) reading the
// bytes in little-endian order, so a fingerprint is the same on every
// platform; the wrappers fix the seeds and form 64-bit values. The entry
// points evaluate a model's objective, row slacks and function values, and
// the gradients of its objective and rows, at a caller's point through the
// model's data and the user's evaluation callbacks.
#include "clib/base/model_hash_eval.h"

#include <cstring>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/solve_services.h"
#include "clib/base/vq_internal.h"

namespace {

inline uint32_t rot(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

inline void mix(uint32_t &a, uint32_t &b, uint32_t &c) {
  a -= c, a ^= rot(c, 4), c += b;
  b -= a, b ^= rot(a, 6), a += c;
  c -= b, c ^= rot(b, 8), b += a;
  a -= c, a ^= rot(c, 16), c += b;
  b -= a, b ^= rot(a, 19), a += c;
  c -= b, c ^= rot(b, 4), b += a;
}

inline void final_mix(uint32_t &a, uint32_t &b, uint32_t &c) {
  c ^= b, c -= rot(b, 14);
  a ^= c, a -= rot(c, 11);
  b ^= a, b -= rot(a, 25);
  c ^= b, c -= rot(b, 16);
  a ^= c, a -= rot(c, 4);
  b ^= a, b -= rot(a, 14);
  c ^= b, c -= rot(b, 24);
}

inline uint32_t word(const uint8_t *k) {
  return (uint32_t)k[0] | ((uint32_t)k[1] << 8) | ((uint32_t)k[2] << 16) | ((uint32_t)k[3] << 24);
}

// The common body: returns false when the block was empty (no final mix).
bool lookup3(const uint8_t *k, size_t length, uint32_t &a, uint32_t &b, uint32_t &c) {
  while (length > 12) {
    a += word(k);
    b += word(k + 4);
    c += word(k + 8);
    mix(a, b, c);
    length -= 12;
    k += 12;
  }
  switch (length) {
    case 12: c += (uint32_t)k[11] << 24; [[fallthrough]];
    case 11: c += (uint32_t)k[10] << 16; [[fallthrough]];
    case 10: c += (uint32_t)k[9] << 8; [[fallthrough]];
    case 9: c += k[8]; [[fallthrough]];
    case 8: b += (uint32_t)k[7] << 24; [[fallthrough]];
    case 7: b += (uint32_t)k[6] << 16; [[fallthrough]];
    case 6: b += (uint32_t)k[5] << 8; [[fallthrough]];
    case 5: b += k[4]; [[fallthrough]];
    case 4: a += (uint32_t)k[3] << 24; [[fallthrough]];
    case 3: a += (uint32_t)k[2] << 16; [[fallthrough]];
    case 2: a += (uint32_t)k[1] << 8; [[fallthrough]];
    case 1: a += k[0]; break;
    default: return false;
  }
  final_mix(a, b, c);
  return true;
}

}  // namespace

uint32_t hashlittle(const void *key, size_t length, uint32_t initval) {
  uint32_t a, b, c;
  a = b = c = 0xdeadbeefu + (uint32_t)length + initval;
  lookup3(static_cast<const uint8_t *>(key), length, a, b, c);
  return c;
}

void hashlittle2(const void *key, size_t length, uint32_t *pc, uint32_t *pb) {
  uint32_t a, b, c;
  a = b = c = 0xdeadbeefu + (uint32_t)length + *pc;
  c += *pb;
  lookup3(static_cast<const uint8_t *>(key), length, a, b, c);
  *pc = c;
  *pb = b;
}

uint32_t vqi_hash32(const void *key, size_t length) { return hashlittle(key, length, 1031); }

uint64_t vqi_hash64(const void *key, size_t length) {
  uint32_t pc = 1031, pb = 19;
  hashlittle2(key, length, &pc, &pb);
  return ((uint64_t)pb << 32) | pc;
}

uint64_t vqi_hash64_u(const void *key, size_t length, uint32_t *pc, uint32_t *pb) {
  if (key) hashlittle2(key, length, pc, pb);
  return ((uint64_t)*pb << 32) | *pc;
}

extern "C" {

VQ_API int VQcalcObjFunc(pVQmodel model, double *padPrimal, double *pdObjval) try {
  if (!pdObjval) return 2010;
  *pdObjval = 0.0;
  if (!model || !padPrimal) return 2010;
  int nerr = 0;
  *pdObjval = VQcalObjective(model, padPrimal, &nerr);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQcalcConFunc(pVQmodel model, int iRow, double *padPrimal, double *padSlacks) try {
  if (!padSlacks) return 2010;
  padSlacks[0] = 0.0;
  if (!model || !padPrimal) return 2010;
  if (iRow >= model->nCons) return 2052;
  if (iRow < 0) {
    // The slack evaluator writes one value past the rows.
    std::vector<double> slack((size_t)model->nCons + 1, 0.0);
    int nerr = 0;
    int rc = VQcalSlacks(model, padPrimal, slack.data(), &nerr, 0, 0);
    if (rc) return rc;
    if (model->nCons > 0) memcpy(padSlacks, slack.data(), sizeof(double) * (size_t)model->nCons);
    return 0;
  }
  if (!model->funcFunc) return 2009;
  double f = 0.0;
  int rc = model->funcFunc(model, model->funcData, iRow, padPrimal, -1, &f, 0.0, nullptr);
  if (rc == 0) padSlacks[0] = f;
  return rc;
} VQI_API_CATCH(int)

namespace {
int grad(Model *model, int row, double *x, int n, int *list, double *out) {
  if (!model->gradFunc) return 2009;
  for (int k = 0; k < n; ++k)
    if (list[k] < 0 || list[k] >= model->nVars) return 2049;
  return model->gradFunc(model, model->gradData, row, x, model->padL, model->padU, 1, n, list, out);
}
}  // namespace

VQ_API int VQcalcObjGrad(pVQmodel model, double *padPrimal, int nParList, int *paiParList, double *padParGrad) try {
  if (nParList < 1) return 2052;
  if (!model || !padPrimal || !paiParList || !padParGrad) return 2010;
  return grad(model, -1, padPrimal, nParList, paiParList, padParGrad);
} VQI_API_CATCH(int)

VQ_API int VQcalcConGrad(pVQmodel model, int iRow, double *padPrimal, int nParList, int *paiParList,
                         double *padParGrad) try {
  if (!model) return 2010;
  if (nParList <= 0 || iRow < 0 || iRow >= model->nCons) return 2052;
  if (!padPrimal || !paiParList || !padParGrad) return 2010;
  return grad(model, iRow, padPrimal, nParList, paiParList, padParGrad);
} VQI_API_CATCH(int)

}  // extern "C"
