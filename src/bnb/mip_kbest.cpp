// Further solutions of a solved MIP: the next best one, and the k best ones,
// found by cutting off each solution with an exclusion row over the binary
// columns (plus zero-half combinations of those rows) and solving again.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bnb/bandb_pam.h"
#include "bnb/mip_solve.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/vq_internal.h"
#include "varko.h"


namespace {

bool has_solution(const Model *m) {
  return m->mipsol && m->mipsol->padX &&
         (m->mipsol->MIPstatus == 1 || m->mipsol->MIPstatus == 5 || m->mipsol->MIPstatus == 8);
}

// Exclusion row at x: sum over binaries at zero minus sum over binaries at
// one >= 1 - (binaries at one). Empty when the model has no binary column.
struct ExclRow {
  std::vector<int> cols;
  std::vector<double> vals;
  double rhs = 0;
};
ExclRow exclusion_row(const Model *m, const double *x) {
  ExclRow r;
  int ones = 0;
  for (int j = 0; j < m->nVars; ++j) {
    const char t = m->pszVarTypes ? m->pszVarTypes[j] : 'C';
    if ((t != 'I' && t != 'B') || m->padL[j] != 0.0 || m->padU[j] != 1.0) continue;
    const bool one = std::fabs(x[j] - 1.0) < 0.1;
    r.cols.push_back(j);
    r.vals.push_back(one ? -1.0 : 1.0);
    ones += one;
  }
  r.rhs = 1.0 - ones;
  return r;
}

}  // namespace

int vqi_mip_append_row(Model *m, char type, const std::vector<int> &cols, const std::vector<double> &vals,
                       double rhs) {
  char t[2] = {type, 0};
  int beg[2] = {0, static_cast<int>(cols.size())};
  std::vector<int> c = cols;
  std::vector<double> v = vals;
  if (c.empty()) {
    c.push_back(0);
    v.push_back(0.0);
  }
  // The MIP solution record is held aside so that the change keeps it.
  MIPSolutionRecord *rec = m->mipsol;
  m->mipsol = nullptr;
  int rc = VQaddConstraints(m, 1, t, nullptr, beg, v.data(), c.data(), &rhs);
  m->mipsol = rec;
  return rc;
}

int vqi_mip_delete_last_rows(Model *m, int count) {
  if (count <= 0) return 0;
  std::vector<int> idx;
  for (int k = 0; k < count; ++k) idx.push_back(m->nCons - 1 - k);
  MIPSolutionRecord *rec = m->mipsol;
  m->mipsol = nullptr;
  int rc = VQdeleteConstraints(m, count, idx.data());
  m->mipsol = rec;
  return rc;
}

int addZeroHalfCuts(Model *m, int *count) {
  if (!m || !count) return 2010;
  if (*count < 2) return 0;
  const int last = m->nCons - 1;
  auto read = [&](int i, char *t, double *b, std::vector<int> &c, std::vector<double> &v) {
    int nnz = 0;
    c.assign(static_cast<size_t>(m->nVars) + 1, 0);
    v.assign(static_cast<size_t>(m->nVars) + 1, 0.0);
    int rc = VQgetLPConstraintDatai(m, i, t, b, &nnz, c.data(), v.data());
    c.resize(static_cast<size_t>(nnz));
    v.resize(static_cast<size_t>(nnz));
    return rc;
  };
  char tn;
  double bn;
  std::vector<int> cn, ci;
  std::vector<double> vn, vi;
  int rc = read(last, &tn, &bn, cn, vn);
  if (rc) return rc;
  const int added = *count;
  for (int k = 2; k <= added; ++k) {
    const int i = last - (k - 1);
    char ti;
    double bi;
    if ((rc = read(i, &ti, &bi, ci, vi))) return rc;
    if (ci.size() != cn.size()) continue;
    const long long sum = static_cast<long long>(std::trunc(bn + bi));
    if (sum % 2 == 0) continue;
    if (ci != cn) return 2015;
    std::vector<int> cols;
    std::vector<double> vals;
    for (size_t p = 0; p < cn.size(); ++p) {
      const double a = (vn[p] + vi[p]) / 2;
      if (a > 1e-6) {
        cols.push_back(cn[p]);
        vals.push_back(a);
      }
    }
    if ((rc = vqi_mip_append_row(m, 'G', cols, vals, std::ceil((bn + bi) / 2)))) return rc;
    ++*count;
  }
  return 0;
}

extern "C" {

VQ_API int VQgetNextBestMIPSol(pVQmodel model, int *pnStatus) {
  return vqi_api_guard([&]() -> int {
    if (!model) return 2010;
    Model *m = model;
    if (pnStatus) *pnStatus = VQ_STATUS_UNKNOWN;
    if (m->nStatus == 13 || !m->BandBPam) return 2031;
    const double threshold = m->BandBPam->mip_obj_threshold;
    int rc = 0;
    if (has_solution(m)) {
      m->BandBPam->mip_obj_threshold = m->mipsol->dObj;
      ExclRow r = exclusion_row(m, m->mipsol->padX);
      if (r.cols.empty()) {
        m->BandBPam->mip_obj_threshold = threshold;
        return 0;
      }
      rc = vqi_mip_append_row(m, 'G', r.cols, r.vals, r.rhs);
    }
    if (!rc)
      rc = m->BandBPam->mip_kbest_use_gop == 1 ? VQsolveGOP(m, pnStatus) : VQsolveMIPSerial(m, pnStatus);
    m->BandBPam->mip_obj_threshold = threshold;
    return rc;
  });
}

VQ_API int VQgetKBestMIPSols(pVQmodel model, const char *pszFname, VQmipCallbackFunc func, void *userData,
                             int nMaxSols) {
  return vqi_api_guard([&]() -> int {
    if (!model) return 2010;
    Model *m = model;
    if (m->nStatus == 13 || !m->BandBPam) return 2031;
    m->nKBestFlags = 0;
    if (!has_solution(m)) return 2009;
    const double threshold = m->BandBPam->mip_obj_threshold;
    VQlogmod(m, vqi_mip_print_level(m) > 0, "\nSearching for kbest MIP solutions...");
    // The model's own MIP solution is set aside and given back at the end;
    // the search works on a copy.
    MIPSolutionRecord *saved = m->mipsol;
    m->mipsol = nullptr;
    int rc = VQmipallocateSolution(m);
    if (!rc) {
      std::memcpy(m->mipsol->padX, saved->padX, sizeof(double) * m->nVars);
      m->mipsol->dObj = saved->dObj;
      m->mipsol->MIPstatus = saved->MIPstatus;
    }
    std::string base;
    if (pszFname) {
      base = pszFname;
      const size_t dot = base.find('.');
      if (dot != std::string::npos) base.resize(dot);
    }
    const lt_time start = lt_get_cputime();
    int added = 0, found = 0;
    while (!rc && found < nMaxSols) {
      m->BandBPam->mip_obj_threshold = m->mipsol->dObj;
      ExclRow r = exclusion_row(m, m->mipsol->padX);
      if (r.cols.empty()) {
        m->nKBestFlags |= 4;
        rc = 2009;
        break;
      }
      if ((rc = vqi_mip_append_row(m, 'G', r.cols, r.vals, r.rhs))) break;
      ++added;
      if ((rc = addZeroHalfCuts(m, &added))) break;
      int st = VQ_STATUS_UNKNOWN;
      if (m->BandBPam->mip_kbest_use_gop == 1)
        rc = VQsolveGOP(m, &st);
      else
        rc = VQsolveMIP2(m, &st, start, 1);
      if (rc) break;
      if (st != 1 && st != 5 && st != 8) {
        m->nKBestFlags |= 2;
        rc = 2009;
        break;
      }
      ++found;
      if (!base.empty()) {
        char path[1024];
        std::snprintf(path, sizeof path, "%s_%u.sol", base.c_str(), static_cast<unsigned>(found));
        VQlogmod(m, vqi_mip_print_level(m) > 0, "\nSaving next best MIP solution as '%s'...", path);
        VQwriteSolutionOfType(m, path, 1);
      }
      if (func && func(m, userData, m->mipsol->dObj, m->mipsol->padX)) rc = 2023;
    }
    m->BandBPam->mip_obj_threshold = threshold;
    VQmipdeleteSolution(&m->mipsol);
    m->mipsol = saved;
    int rc2 = vqi_mip_delete_last_rows(m, added);
    return rc ? rc : rc2;
  });
}

}  // extern "C"
