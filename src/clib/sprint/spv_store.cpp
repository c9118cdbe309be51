// Sparse-vector store: a pair of files holding sparse vectors on disk. The
// index file "<base>.coff" is an array of 8-byte offsets, slot i giving the
// byte offset of vector i in the record file "<base>.spv"; a record is its
// count, its index, three values, then count entry indices and count entry
// values, all in native byte order. Offsets are 64-bit throughout, so files
// beyond 2 GB work. Nothing else in the library calls these operations.
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "clib/base/vq_internal.h"
#include "varko.h"

struct SpvStore {
  FILE *pRecords;
  FILE *pIndex;
};

namespace {

SpvStore *open_store(const char *base, const char *mode, int *pnErrorCode) {
  int dummy = 0;
  int *code = pnErrorCode ? pnErrorCode : &dummy;
  *code = 0;
  if (!base) {
    *code = 2010;
    return nullptr;
  }
  SpvStore *s = static_cast<SpvStore *>(std::calloc(1, sizeof(SpvStore)));
  if (!s) {
    *code = 2001;
    return nullptr;
  }
  // Names of any length: formed in owned strings, not in a fixed area.
  std::string coff, spv;
  try {
    coff = std::string(base) + ".coff";
    spv = std::string(base) + ".spv";
  } catch (...) {
    std::free(s);
    *code = 2001;
    return nullptr;
  }
  s->pIndex = std::fopen(coff.c_str(), mode);
  s->pRecords = s->pIndex ? std::fopen(spv.c_str(), mode) : nullptr;
  if (!s->pIndex || !s->pRecords) {
    if (s->pIndex) std::fclose(s->pIndex);
    std::free(s);
    *code = 2002;
    return nullptr;
  }
  return s;
}

// Writes the record of `v` at the current position of the record file.
int write_record(FILE *f, const SPV *v) {
  int32_t hdr[2] = {v->count, v->index};
  if (std::fwrite(hdr, sizeof(int32_t), 2, f) != 2) return 0;
  if (std::fwrite(v->adVal, sizeof(double), 3, f) != 3) return 0;
  if (v->count <= 0) return 0;
  const size_t n = static_cast<size_t>(v->count);
  size_t a = v->paiIdx ? std::fwrite(v->paiIdx, sizeof(int32_t), n, f) : 0;
  size_t b = v->padVal ? std::fwrite(v->padVal, sizeof(double), n, f) : 0;
  return static_cast<int>(5 + a + b);
}

int write_slot(FILE *f, int slot, uint64_t offset) {
  if (!f || slot < 0) return 0;
  if (fseeko(f, static_cast<off_t>(slot) * 8, SEEK_SET) != 0) return 0;
  return static_cast<int>(std::fwrite(&offset, sizeof(uint64_t), 1, f));
}

}  // namespace

extern "C" {

VQ_API SpvStore *VQbioNewFile(void *, const char *pszBaseName, int *pnErrorCode) try {
  return open_store(pszBaseName, "w+b", pnErrorCode);
} VQI_API_CATCH_ERR(SpvStore *, pnErrorCode)

VQ_API SpvStore *VQbioOpenFile(void *, const char *pszBaseName, int *pnErrorCode) try {
  return open_store(pszBaseName, "a+b", pnErrorCode);
} VQI_API_CATCH_ERR(SpvStore *, pnErrorCode)

VQ_API int VQbioCloseFile(SpvStore *s) try {
  if (!s) return 2010;
  if (s->pIndex) std::fclose(s->pIndex);
  if (s->pRecords) std::fclose(s->pRecords);
  s->pIndex = s->pRecords = nullptr;
  return 0;
} VQI_API_CATCH(int)

VQ_API long long VQbioGetSPVCount(SpvStore *s) try {
  if (!s || !s->pIndex) return -1;
  if (fseeko(s->pIndex, 0, SEEK_END) != 0) return -1;
  off_t size = ftello(s->pIndex);
  return size < 0 ? -1 : static_cast<long long>(size / 8);
} VQI_API_CATCH(long long)

VQ_API int VQbioReadIdxAt(SpvStore *s, int iSlot, unsigned long long *pnOffset) try {
  if (pnOffset) *pnOffset = 0;
  if (!s || !s->pIndex || iSlot < 0 || !pnOffset) return 0;
  if (fseeko(s->pIndex, static_cast<off_t>(iSlot) * 8, SEEK_SET) != 0) return 0;
  uint64_t off = 0;
  if (std::fread(&off, sizeof(uint64_t), 1, s->pIndex) != 1) return 0;
  *pnOffset = off;
  return 1;
} VQI_API_CATCH(int)

VQ_API int VQbioWriteIdxAt(SpvStore *s, int iSlot, unsigned long long nOffset) try {
  if (!s) return 0;
  return write_slot(s->pIndex, iSlot, nOffset);
} VQI_API_CATCH(int)

VQ_API int VQbioWriteSPVAt(SpvStore *s, unsigned long long nOffset, SPV *v) try {
  if (!s || !s->pRecords || !v || v->index < 0 || v->count > v->capacity) return 0;
  write_slot(s->pIndex, v->index, nOffset);
  if (fseeko(s->pRecords, static_cast<off_t>(nOffset), SEEK_SET) != 0) return 0;
  return write_record(s->pRecords, v);
} VQI_API_CATCH(int)

VQ_API int VQbioAppendSPV(SpvStore *s, SPV *v) try {
  if (!s || !s->pRecords || !v || v->index < 0 || v->count > v->capacity) return 0;
  if (fseeko(s->pRecords, 0, SEEK_END) != 0) return 0;
  off_t pos = ftello(s->pRecords);
  if (pos < 0) return 0;
  write_slot(s->pIndex, v->index, static_cast<uint64_t>(pos));
  return write_record(s->pRecords, v);
} VQI_API_CATCH(int)

VQ_API int VQbioReadSPVAt(SpvStore *s, unsigned long long nOffset, SPV *v) try {
  if (!s || !s->pRecords || !v) return 0;
  if (fseeko(s->pRecords, static_cast<off_t>(nOffset), SEEK_SET) != 0) return 0;
  int32_t hdr[2];
  double vals[3];
  if (std::fread(hdr, sizeof(int32_t), 2, s->pRecords) != 2) return 0;
  if (std::fread(vals, sizeof(double), 3, s->pRecords) != 3) return 0;
  // A record larger than the vector is not read: the file's count is never
  // trusted to fit the caller's arrays.
  if (hdr[0] > v->capacity) return 0;
  v->count = hdr[0];
  v->index = hdr[1];
  v->adVal[0] = vals[0];
  v->adVal[1] = vals[1];
  v->adVal[2] = vals[2];
  if (hdr[0] <= 0) return 0;
  const size_t n = static_cast<size_t>(hdr[0]);
  size_t a = v->paiIdx ? std::fread(v->paiIdx, sizeof(int32_t), n, s->pRecords) : 0;
  size_t b = v->padVal ? std::fread(v->padVal, sizeof(double), n, s->pRecords) : 0;
  return static_cast<int>(5 + a + b);
} VQI_API_CATCH(int)

VQ_API SPV *VQcreateSPV(void *, int nCapacity) try {
  if (nCapacity < 0) return nullptr;
  SPV *v = static_cast<SPV *>(std::calloc(1, sizeof(SPV)));
  if (!v) return nullptr;
  v->capacity = nCapacity;
  if (nCapacity > 0) {
    v->paiIdx = static_cast<int *>(std::calloc(static_cast<size_t>(nCapacity), sizeof(int)));
    v->padVal = v->paiIdx ? static_cast<double *>(std::calloc(static_cast<size_t>(nCapacity), sizeof(double))) : nullptr;
    if (!v->paiIdx || !v->padVal) {
      // Without its arrays the vector is of no use: report the failure.
      std::free(v->paiIdx);
      std::free(v);
      return nullptr;
    }
  }
  return v;
} VQI_API_CATCH(SPV *)

VQ_API int VQdeleteSPV(SPV **pVec) try {
  if (!pVec || !*pVec) return 0;
  std::free((*pVec)->paiIdx);
  std::free((*pVec)->padVal);
  std::free(*pVec);
  *pVec = nullptr;
  return 0;
} VQI_API_CATCH(int)

}  // extern "C"
