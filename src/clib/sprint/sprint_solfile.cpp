// Binary solution file of the file-based LP solver: a fixed header, the
// primal value of every column of the MPS file in file order and the duals
// of the rows, all in native byte order. VQreadSolutionFileLP reads the
// header, a range of primal values and the duals back without loading the
// whole file; offsets are 64-bit, so files over 2 GB work.
#include <sys/types.h>

#include <cstdio>
#include <vector>

#include "clib/base/vq_internal.h"
#include "clib/sprint/sprint.h"

namespace {

template <class T>
bool put(FILE *f, const T &v) {
  return std::fwrite(&v, sizeof(T), 1, f) == 1;
}

template <class T>
bool get(FILE *f, T *v) {
  return std::fread(v, sizeof(T), 1, f) == 1;
}

int write_body(FILE *f, int format, int64_t nFileCols, const SolutionInfo &s) {
  if (!put(f, static_cast<int32_t>(format)) || !put(f, static_cast<int32_t>(s.nStatus))) return 2595;
  if (s.nStatus == VQ_STATUS_INFEASIBLE) return 0;
  const int32_t m = s.nCons;
  const int32_t nonArt = s.nVars - s.nArtificialCols;
  if (!put(f, s.dObjective) || !put(f, m) || !put(f, static_cast<int64_t>(nFileCols)) || !put(f, nonArt) ||
      !put(f, static_cast<int32_t>(s.nPasses)) || !put(f, s.dSeconds))
    return 2595;
  // Walk the file's columns together with the working model's columns after
  // the artificial ones, which are in ascending file index.
  std::vector<double> buf;
  buf.reserve(8192);
  int k = s.nArtificialCols;
  for (int64_t j = 0; j < nFileCols; ++j) {
    double v = 0.0;
    while (k < s.nVars && s.panColIds[k] < j) ++k;
    if (k < s.nVars && s.panColIds[k] == j) v = s.padPrimal[k];
    buf.push_back(v);
    if (buf.size() == 8192) {
      if (std::fwrite(buf.data(), sizeof(double), buf.size(), f) != buf.size()) return 2595;
      buf.clear();
    }
  }
  if (!buf.empty() && std::fwrite(buf.data(), sizeof(double), buf.size(), f) != buf.size()) return 2595;
  if (m > 0 && std::fwrite(s.padDual.data(), sizeof(double), static_cast<size_t>(m), f) != static_cast<size_t>(m))
    return 2595;
  return 0;
}

}  // namespace

int VQIwriteSolutionToSolFile(const char *path, int format, int64_t nFileCols, const SolutionInfo &s) {
  FILE *f = std::fopen(path, "w+b");
  if (!f) return 2002;
  int rc = write_body(f, format, nFileCols, s);
  if (std::fclose(f) != 0 && !rc) rc = 2595;
  return rc;
}

namespace {

int read_body(FILE *f, long long first, long long last, int *pnStatus, double *pdObj, int *pnRows,
              long long *pnCols, int *pnArt, int *pnPasses, double *pdSec, double *padPrimal, double *padDual) {
  int32_t flag = 0, status = 0;
  if (!get(f, &flag)) return 2596;
  // Only the solver's own format (flag 0) is known.
  if (flag != 0) return 2596;
  if (!get(f, &status)) return 2596;
  *pnStatus = status;
  if (status == VQ_STATUS_INFEASIBLE) return 0;
  double obj = 0, sec = 0;
  int32_t m = 0, art = 0, passes = 0;
  int64_t n = 0;
  if (!get(f, &obj)) return 2596;
  if (pdObj) *pdObj = obj;
  if (!get(f, &m)) return 2596;
  if (pnRows) *pnRows = m;
  if (!get(f, &n)) return 2596;
  if (pnCols) *pnCols = n;
  if (!get(f, &art)) return 2596;
  if (pnArt) *pnArt = art;
  if (!get(f, &passes)) return 2596;
  if (pnPasses) *pnPasses = passes;
  if (!get(f, &sec)) return 2596;
  if (pdSec) *pdSec = sec;
  if (m < 0 || n < 0) return 2596;
  if (!(0 <= first && first <= last && last < n)) return 2012;
  const off_t header = 44;
  if (fseeko(f, header + static_cast<off_t>(first) * 8, SEEK_SET) != 0) return 2596;
  const size_t cnt = static_cast<size_t>(last - first + 1);
  if (std::fread(padPrimal, sizeof(double), cnt, f) != cnt) return 2596;
  if (fseeko(f, header + static_cast<off_t>(n) * 8, SEEK_SET) != 0) return 2596;
  if (m > 0 && padDual && std::fread(padDual, sizeof(double), static_cast<size_t>(m), f) != static_cast<size_t>(m))
    return 2596;
  return 0;
}

}  // namespace

extern "C" {

VQ_API int VQreadSolutionFileLP(const char *pszFname, int /*nFormat*/, long long nFirst, long long nLast,
                                int *pnStatus, double *pdObjective, int *pnRows, long long *pnCols,
                                int *pnArtCols, int *pnPasses, double *pdSeconds, double *padPrimal,
                                double *padDual) {
  return vqi_api_guard([&]() -> int {
    if (!pszFname || !pnStatus || !padPrimal) return 2010;
    if (nFirst < 0 || nLast < nFirst) return 2012;
    // Reading needs no write access to the file.
    FILE *f = std::fopen(pszFname, "rb");
    if (!f) return 2002;
    int rc = read_body(f, nFirst, nLast, pnStatus, pdObjective, pnRows, pnCols, pnArtCols, pnPasses, pdSeconds,
                       padPrimal, padDual);
    std::fclose(f);
    return rc;
  });
}

}  // extern "C"
