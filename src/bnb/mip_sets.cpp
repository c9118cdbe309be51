// Set-constraint reformulation: SOS1, SOS2, SOS3 and cardinality sets,
// semicontinuous columns and all-different constraints are rewritten in place
// into binary columns and big-M rows appended to the model, so that the
// branch-and-bound search sees linear rows and integer columns only; the
// appended rows and columns are deleted again afterwards. Also the tightened
// column bounds that give the big-M coefficients, and the MPS writer of the
// reformulated model.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bnb/bandb_pam.h"
#include "bnb/mip_solve.h"
#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/vq_internal.h"
#include "varko.h"

namespace {

// Rows being built, in row-start form over the model's columns and the
// appended binaries.
struct RowBuf {
  std::string types;
  std::vector<int> beg{0};
  std::vector<int> cols;
  std::vector<double> vals;
  std::vector<double> rhs;
  void term(int j, double a) {
    if (a != 0.0) {
      cols.push_back(j);
      vals.push_back(a);
    }
  }
  void close(char t, double r) {
    types.push_back(t);
    rhs.push_back(r);
    beg.push_back(static_cast<int>(cols.size()));
  }
};

// How the value of each appended binary follows the model's columns.
struct Extension {
  std::vector<std::pair<int, int>> unit;     // (column, binary): binary = 1 when the column is non-zero
  std::vector<std::pair<int, int>> sos2;     // (member start in sos2_cols, first binary)
  std::vector<int> sos2_len;
  std::vector<int> sos2_cols;
  std::vector<std::pair<int, int>> sc;       // (semicontinuous column, binary)
  void apply(const double *x, double *ext, int n_old, int n_new, double tol) const {
    for (int j = n_old; j < n_new; ++j) ext[j] = 0.0;
    auto nz = [&](int j) { return std::fabs(x[j]) > tol; };
    for (auto [j, y] : unit) ext[y] = nz(j) ? 1.0 : 0.0;
    for (auto [j, y] : sc) ext[y] = nz(j) ? 1.0 : 0.0;
    for (size_t s = 0; s < sos2.size(); ++s) {
      const int *mem = sos2_cols.data() + sos2[s].first;
      const int n = sos2_len[s], z = sos2[s].second;
      if (nz(mem[0])) ext[z] = 1.0;
      if (nz(mem[n - 1])) ext[z + n - 2] = 1.0;
      for (int i = 1; i <= n - 2; ++i) {
        const bool later_free = i == n - 2 || ext[z + i + 1] == 0.0;
        ext[z + i] = (nz(mem[i]) && ext[z + i - 1] == 0.0 && later_free) ? 1.0 : 0.0;
      }
    }
  }
};

double big(double v, double M) { return std::min(std::max(v, 0.0), M); }

// Activity-based bound propagation over the model's rows: each pass derives
// from every row the bounds its other columns allow, integer columns are
// rounded inward, and passes repeat while an integer bound moved (at most
// eleven passes).
int best_bounds(Model *m, std::vector<double> &L, std::vector<double> &U, double int_tol) {
  const int n = m->nVars, nr = m->nCons;
  L.assign(m->padL, m->padL + n);
  U.assign(m->padU, m->padU + n);
  if (nr == 0 || !m->paiAcols) return 0;
  // Row-wise copy of the column data.
  std::vector<int> rbeg(static_cast<size_t>(nr) + 1, 0), rcol;
  std::vector<double> rval;
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < m->panAcols[j]; ++k) rbeg[m->paiArows[m->paiAcols[j] + k] + 1]++;
  for (int i = 0; i < nr; ++i) rbeg[i + 1] += rbeg[i];
  rcol.resize(static_cast<size_t>(rbeg[nr]));
  rval.resize(static_cast<size_t>(rbeg[nr]));
  {
    std::vector<int> pos(rbeg.begin(), rbeg.end() - 1);
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < m->panAcols[j]; ++k) {
        const int p = m->paiAcols[j] + k, i = m->paiArows[p];
        rcol[pos[i]] = j;
        rval[pos[i]++] = m->padAcoef[p];
      }
  }
  const double inf = 1e30;
  auto is_int = [&](int j) { return m->pszVarTypes && m->pszVarTypes[j] != 'C'; };
  for (int pass = 0; pass < 11; ++pass) {
    bool int_moved = false;
    for (int i = 0; i < nr; ++i) {
      const char t = m->pszConTypes[i];
      if (t == 'N') continue;
      const int b = rbeg[i], e = rbeg[i + 1];
      double amin = 0, amax = 0;
      int nmin_inf = 0, nmax_inf = 0;
      for (int p = b; p < e; ++p) {
        const int j = rcol[p];
        const double a = rval[p];
        const double lo = a > 0 ? L[j] : U[j], hi = a > 0 ? U[j] : L[j];
        if (std::fabs(lo) >= inf) nmin_inf++; else amin += a * lo;
        if (std::fabs(hi) >= inf) nmax_inf++; else amax += a * hi;
      }
      const double rhs = m->padB[i];
      for (int p = b; p < e; ++p) {
        const int j = rcol[p];
        const double a = rval[p];
        if (std::fabs(a) < 1e-9) continue;
        const double lo = a > 0 ? L[j] : U[j], hi = a > 0 ? U[j] : L[j];
        const double lo_before = L[j], up_before = U[j];
        // Row as a.x <= rhs ('L', 'E'): a_j x_j <= rhs - min activity of the rest.
        if (t == 'L' || t == 'E') {
          const int k = nmin_inf - (std::fabs(lo) >= inf ? 1 : 0);
          if (k == 0) {
            const double rest = amin - (std::fabs(lo) >= inf ? 0 : a * lo);
            const double v = (rhs - rest) / a;
            if (a > 0 && v < U[j] - 1e-9) U[j] = v;
            if (a < 0 && v > L[j] + 1e-9) L[j] = v;
          }
        }
        if (t == 'G' || t == 'E') {
          const int k = nmax_inf - (std::fabs(hi) >= inf ? 1 : 0);
          if (k == 0) {
            const double rest = amax - (std::fabs(hi) >= inf ? 0 : a * hi);
            const double v = (rhs - rest) / a;
            if (a > 0 && v > L[j] + 1e-9) L[j] = v;
            if (a < 0 && v < U[j] - 1e-9) U[j] = v;
          }
        }
        if (is_int(j)) {
          const double t2 = std::max(10 * int_tol, 1e-4);
          if (L[j] > -inf && std::fabs(L[j]) < 1e8) {
            const double f = std::floor(L[j]);
            L[j] = std::max(L[j] - t2 > f ? f + 1 : f, m->padL[j]);
          }
          if (U[j] < inf && std::fabs(U[j]) < 1e8) {
            const double f = std::floor(U[j]);
            U[j] = std::min(U[j] + t2 > f + 1 ? f + 1 : f, m->padU[j]);
          }
          if (std::fabs(L[j] - lo_before) > 1e-9 || std::fabs(U[j] - up_before) > 1e-9) int_moved = true;
        }
      }
    }
    if (!int_moved) break;
  }
  for (int j = 0; j < n; ++j)
    if (L[j] > U[j]) {  // an infeasible model: keep the model's own bounds
      L[j] = m->padL[j];
      U[j] = m->padU[j];
    }
  return 0;
}

int sets_count_rewritten(const Model *m, int counts[4], int *nsc, int *nad) {
  counts[0] = counts[1] = counts[2] = counts[3] = 0;
  for (int s = 0; s < m->nSETS; ++s) {
    if (m->paiSETSoff && m->paiSETSoff[s]) continue;
    const int type = m->pszSETStype[s], n = m->panSETScnt[s];
    if (type == 2) {
      if (n > 2) counts[1]++;
    } else if (type == 3) {
      counts[2]++;
    } else if (n > 1 || (n == 1 && type == 4 && m->paiCARDnum && m->paiCARDnum[s] == 0)) {
      counts[type == 1 ? 0 : 3]++;
    }
  }
  *nsc = 0;
  for (int k = 0; k < m->nSC; ++k)
    if (m->padSCl[k] > 0) (*nsc)++;
  *nad = 0;
  for (int k = 0; k < m->nALLDIFF; ++k)
    if (m->pALLDIFFCons[k].n > 1) (*nad)++;
  return counts[0] + counts[1] + counts[2] + counts[3] + *nsc + *nad;
}

// Resizes a model-owned vector to n_new entries and extends it.
int extend_vector(double **v, int n_old, int n_new, const Extension &ext, double tol, bool fill) {
  if (!*v) return 0;
  if (DoubleRealloc(v, static_cast<uint64_t>(n_new), __FILE__, __LINE__)) return 2001;
  if (fill)
    ext.apply(*v, *v, n_old, n_new, tol);
  else
    for (int j = n_old; j < n_new; ++j) (*v)[j] = 0.0;
  return 0;
}

}  // namespace

int bnb_add_sets_prob(Model *m, double **caller_vec) {
  if (!m) return 2010;
  if (m->nSetsToMip1 || m->nSetsToMip2 || m->nSetsAddedRows || m->nSetsAddedCols) return 0;
  if (m->nSETS <= 0 && m->nSC <= 0 && m->nALLDIFF <= 0) return 0;
  BandBPam *bp = m->BandBPam;
  const double M = bp ? bp->mip_lbigm : 1e5;
  const double tol = bp ? bp->feas_tol : 1e-7;
  const int print = bp ? bp->mip_printlevel : 0;
  VQlogmod(m, print > 8, "\nReformulating with sets (numset:%d, numsc:%d, numalldiffs:%d), working lbigm:%e",
           m->nSETS, m->nSC, m->nALLDIFF, M);
  int counts[4], nsc = 0, nad = 0;
  if (sets_count_rewritten(m, counts, &nsc, &nad) == 0) return 0;
  if (print > 0 && m->logFunc && !caller_vec)
    VQlogmod(m, 1, "\nInserting (Sets (s1,s2,s3,card), SC, ALLDIFF )= (%5u,%5u,%5u,%5u), %6u, %6u \n", counts[0],
             counts[1], counts[2], counts[3], nsc, nad);

  const int n0 = m->nVars, m0 = m->nCons;
  std::vector<double> L, U;
  int rc = best_bounds(m, L, U, bp ? bp->mip_inttol : 1e-6);
  if (rc) return rc;

  RowBuf rows;
  Extension ext;
  int nb = 0;  // binaries appended so far
  auto newbin = [&]() { return n0 + nb++; };
  // SOS3 changes to the members' bounds and types, applied after the build.
  std::vector<int> sos3_cols;

  for (int s = 0; s < m->nSETS; ++s) {
    if (m->paiSETSoff && m->paiSETSoff[s]) continue;
    const int type = m->pszSETStype[s], n = m->panSETScnt[s];
    const int *mem = m->paiSETScols + m->paiSETSbegcol[s];
    if (type == 2) {
      if (n <= 2) continue;
      const int z0 = n0 + nb;
      nb += n - 1;
      ext.sos2.push_back({static_cast<int>(ext.sos2_cols.size()), z0});
      ext.sos2_len.push_back(n);
      ext.sos2_cols.insert(ext.sos2_cols.end(), mem, mem + n);
      for (int i = 0; i < n; ++i) {
        const int j = mem[i];
        const bool nonpos = U[j] <= 0;
        const double si = nonpos ? -1.0 : 1.0;
        const double Bi = nonpos ? big(-L[j], M) : big(U[j], M);
        rows.term(j, si);
        if (i > 0) rows.term(z0 + i - 1, -Bi);
        if (i < n - 1) rows.term(z0 + i, -Bi);
        rows.close('L', 0.0);
        // A member whose range straddles 0 needs its negative side bounded too.
        if (!nonpos && L[j] < 0) {
          const double Bn = std::min(-L[j], M);
          rows.term(j, 1.0);
          if (i > 0) rows.term(z0 + i - 1, Bn);
          if (i < n - 1) rows.term(z0 + i, Bn);
          rows.close('G', 0.0);
        }
      }
      for (int i = 0; i < n - 1; ++i) rows.term(z0 + i, 1.0);
      rows.close('L', 1.0);
    } else if (type == 3) {
      for (int i = 0; i < n; ++i) {
        rows.term(mem[i], 1.0);
        sos3_cols.push_back(mem[i]);
      }
      rows.close('E', 1.0);
    } else {
      const int card = m->paiCARDnum ? m->paiCARDnum[s] : 1;
      if (!(n > 1 || (n == 1 && type == 4 && card == 0))) continue;
      std::vector<int> ys;
      for (int i = 0; i < n; ++i) {
        const int j = mem[i], y = newbin();
        ys.push_back(y);
        ext.unit.push_back({j, y});
        rows.term(j, 1.0);
        rows.term(y, -big(U[j], M));
        rows.close('L', 0.0);
        rows.term(j, 1.0);
        rows.term(y, big(-L[j], M));
        rows.close('G', 0.0);
      }
      for (int y : ys) rows.term(y, 1.0);
      rows.close('L', type == 1 ? 1.0 : static_cast<double>(card));
    }
  }
  for (int k = 0; k < m->nSC; ++k) {
    const double t = m->padSCl[k];
    if (!(t > 0)) continue;
    const int j = m->paiSCvars[k], y = newbin();
    ext.sc.push_back({j, y});
    double V = m->padU[j], a = 1.0;
    if (!(V < 1e30)) {
      V = M;
      a = 1e-5;
    }
    rows.term(j, a);
    rows.term(y, -V);
    rows.close('L', 0.0);
    rows.term(j, 1.0);
    rows.term(y, -t);
    rows.close('G', 0.0);
  }
  // All-different constraints: the sequencing form orders each pair of
  // members with one binary; the assignment form gives each member one binary
  // per value.
  const int method = bp ? bp->mip_alldiff_method : -1;
  std::vector<char> seq(static_cast<size_t>(std::max(m->nALLDIFF, 1)), 0);
  for (int k = 0; k < m->nALLDIFF; ++k) {
    const ALLDIFFCon &c = m->pALLDIFFCons[k];
    const double width = static_cast<double>(c.upper) - c.lower + 1;
    seq[k] = c.n > 1 && (method == 1 || (method == -1 && 16.0 * c.n < width));
  }
  auto seq_rows = [&](const ALLDIFFCon &c) {
    for (int a = 0; a < c.n; ++a)
      for (int b = a + 1; b < c.n; ++b) {
        const int xa = c.paiVars[a], xb = c.paiVars[b], z = newbin();
        const double lba = std::trunc(m->padL[xa]), uba = std::trunc(m->padU[xa]);
        const double lbb = std::trunc(m->padL[xb]), ubb = std::trunc(m->padU[xb]);
        rows.term(xb, 1.0);
        rows.term(xa, -1.0);
        rows.term(z, lbb - uba - 1);
        rows.close('G', lbb - uba);
        rows.term(xa, 1.0);
        rows.term(xb, -1.0);
        rows.term(z, ubb - lba + 1);
        rows.close('G', 1.0);
      }
  };
  if (method == 1) {
    for (int k = 0; k < m->nALLDIFF; ++k)
      if (m->pALLDIFFCons[k].n > 1) seq_rows(m->pALLDIFFCons[k]);
  } else {
    // Narrow the members of assignment-form constraints to their range.
    std::vector<int> order;  // distinct members in order of first appearance
    std::vector<int> first_w(static_cast<size_t>(n0), -1);
    std::vector<char> seen(static_cast<size_t>(n0), 0);
    for (int k = 0; k < m->nALLDIFF; ++k) {
      const ALLDIFFCon &c = m->pALLDIFFCons[k];
      if (c.n <= 1 || seq[k]) continue;
      for (int q = 0; q < c.n; ++q) {
        const int x = c.paiVars[q];
        m->padL[x] = std::max(m->padL[x], static_cast<double>(c.lower));
        m->padU[x] = std::min(m->padU[x], static_cast<double>(c.upper));
        if (!seen[x]) {
          seen[x] = 1;
          order.push_back(x);
        }
      }
    }
    for (int x : order) {
      const double lo = std::trunc(m->padL[x]), hi = std::trunc(m->padU[x]);
      if (hi - lo > 1e6) return 2047;
      first_w[x] = n0 + nb;
      for (double v = lo; v <= hi; v += 1) rows.term(newbin(), 1.0);
      rows.close('E', 1.0);
      rows.term(x, 1.0);
      int w = first_w[x];
      for (double v = lo; v <= hi; v += 1) rows.term(w++, -v);
      rows.close('E', 0.0);
    }
    for (int k = 0; k < m->nALLDIFF; ++k) {
      const ALLDIFFCon &c = m->pALLDIFFCons[k];
      if (c.n <= 1 || seq[k]) continue;
      for (int v = c.lower; v <= c.upper; ++v) {
        bool any = false;
        for (int q = 0; q < c.n; ++q) {
          const int x = c.paiVars[q];
          const double lo = std::trunc(m->padL[x]), hi = std::trunc(m->padU[x]);
          if (v >= lo && v <= hi) {
            rows.term(first_w[x] + static_cast<int>(v - lo), 1.0);
            any = true;
          }
        }
        if (any) rows.close('L', 1.0);
      }
    }
    for (int k = 0; k < m->nALLDIFF; ++k)
      if (seq[k]) seq_rows(m->pALLDIFFCons[k]);
  }
  for (int j : sos3_cols) {
    if (m->padL[j] != 0.0) m->padL[j] = 0.0;
    if (m->padU[j] != 1.0) m->padU[j] = 1.0;
    if (m->pszVarTypes && m->pszVarTypes[j] != 'B' && m->pszVarTypes[j] != 'I') m->pszVarTypes[j] = 'B';
  }

  // Detach the solution record and start points so that the additions keep them.
  MIPSolutionRecord *rec = m->mipsol;
  double *start = m->padPrimalStart, *mipstart = m->padMIPStart;
  m->mipsol = nullptr;
  m->padPrimalStart = m->padMIPStart = nullptr;
  const int nrow = static_cast<int>(rows.types.size());
  rc = VQsetProbAllocSizes(m, n0 + nb, m0 + nrow, 0, m->nAnnz + static_cast<int>(rows.cols.size()) + 1, 0, 0);
  if (!rc && nb > 0) {
    std::string bt(static_cast<size_t>(nb), 'B');
    std::vector<int> cb(static_cast<size_t>(nb) + 1, 0);
    std::vector<double> zero(static_cast<size_t>(nb), 0.0), one(static_cast<size_t>(nb), 1.0);
    double dummy_v = 0.0;
    int dummy_i = 0;
    rc = VQaddVariables(m, nb, bt.data(), nullptr, cb.data(), nullptr, &dummy_v, &dummy_i, zero.data(),
                        zero.data(), one.data());
  }
  if (!rc && nrow > 0) {
    if (rows.cols.empty()) {
      rows.cols.push_back(0);
      rows.vals.push_back(0.0);
    }
    rc = VQaddConstraints(m, nrow, rows.types.data(), nullptr, rows.beg.data(), rows.vals.data(), rows.cols.data(),
                          rows.rhs.data());
  }
  m->nSetsAddedCols = m->nVars - n0;
  m->nSetsAddedRows = m->nCons - m0;
  if (!rc) {
    m->nSetsToMip1 = m->nSETS > 0 ? 1 : 0;
    m->nSetsToMip2 = m->nSC > 0 ? 1 : 0;
  }
  // Reattach and extend.
  m->mipsol = rec;
  m->padPrimalStart = start;
  m->padMIPStart = mipstart;
  const int n1 = m->nVars;
  int rc2 = 0;
  if (caller_vec) {
    rc2 = extend_vector(caller_vec, n0, n1, ext, tol, true);
  } else {
    rc2 = extend_vector(&m->padPrimalStart, n0, n1, ext, tol, true);
    if (!rc2 && rec && rec->padX) {
      const bool has_sol = rec->MIPstatus == 1 || rec->MIPstatus == 5;
      rc2 = extend_vector(&rec->padX, n0, n1, ext, tol, has_sol);
    }
    if (!rc2) rc2 = extend_vector(&m->padMIPStart, n0, n1, ext, tol, false);
  }
  // Partial MIP start entries of rewritten semicontinuous columns move to
  // their binaries; the former entries are kept for the removal.
  if (!rc2 && m->nPartialMIPStart > 0 && !ext.sc.empty() && m->paiPartialMIPStart && m->panPartialMIPStart) {
    const int np = m->nPartialMIPStart;
    if (IntMalloc(&m->paiSetsSavedPartial, 2ull * np, __FILE__, __LINE__)) {
      rc2 = 2001;
    } else {
      std::memcpy(m->paiSetsSavedPartial, m->paiPartialMIPStart, sizeof(int) * np);
      std::memcpy(m->paiSetsSavedPartial + np, m->panPartialMIPStart, sizeof(int) * np);
      for (int k = 0; k < np; ++k)
        for (auto [j, y] : ext.sc)
          if (m->paiPartialMIPStart[k] == j) {
            m->paiPartialMIPStart[k] = y;
            m->panPartialMIPStart[k] = m->panPartialMIPStart[k] != 0 ? 1 : 0;
          }
    }
  }
  return rc ? rc : rc2;
}

int bnb_modify_col_bounds(Model *m, int n, int *cols, double *vals, bool lower) {
  if (!m) return 2010;
  const int guard = m->scGuard;
  if (m->nSetsToMip2) m->scGuard = 1;
  const int rc = lower ? VQmodifyLowerBounds(m, n, cols, vals) : VQmodifyUpperBounds(m, n, cols, vals);
  m->scGuard = guard;
  return rc;
}

int bnb_del_sets_prob(Model *m) {
  if (!m) return 2010;
  if (m->paiSetsSavedPartial) {
    const int np = m->nPartialMIPStart;
    std::memcpy(m->paiPartialMIPStart, m->paiSetsSavedPartial, sizeof(int) * np);
    std::memcpy(m->panPartialMIPStart, m->paiSetsSavedPartial + np, sizeof(int) * np);
    vqi_free(&m->paiSetsSavedPartial);
  }
  int rc = 0;
  if (m->nSetsAddedRows > 0 || m->nSetsAddedCols > 0) {
    MIPSolutionRecord *rec = m->mipsol;
    double *start = m->padPrimalStart;
    m->mipsol = nullptr;
    m->padPrimalStart = nullptr;
    if (m->nSetsAddedCols > 0) {
      std::vector<int> idx(static_cast<size_t>(m->nSetsAddedCols));
      for (int k = 0; k < m->nSetsAddedCols; ++k) idx[k] = m->nVars - m->nSetsAddedCols + k;
      rc = VQdeleteVariables(m, m->nSetsAddedCols, idx.data());
    }
    if (!rc && m->nSetsAddedRows > 0) {
      std::vector<int> idx(static_cast<size_t>(m->nSetsAddedRows));
      for (int k = 0; k < m->nSetsAddedRows; ++k) idx[k] = m->nCons - m->nSetsAddedRows + k;
      rc = VQdeleteConstraints(m, m->nSetsAddedRows, idx.data());
    }
    m->mipsol = rec;
    m->padPrimalStart = start;
  }
  m->nSetsAddedRows = m->nSetsAddedCols = 0;
  m->nSetsToMip1 = m->nSetsToMip2 = 0;
  return rc;
}

extern "C" {

VQ_API int VQgetBestBounds(pVQmodel model, double *padBestL, double *padBestU) {
  return vqi_api_guard([&]() -> int {
    if (!padBestL && !padBestU) return 0;
    if (!model) return 2010;
    if (model->nStatus == 13 || !model->padL) return 2031;
    std::vector<double> L, U;
    int rc = best_bounds(model, L, U, model->BandBPam ? model->BandBPam->mip_inttol : 1e-6);
    if (rc) return rc;
    if (padBestL) std::copy(L.begin(), L.end(), padBestL);
    if (padBestU) std::copy(U.begin(), U.end(), padBestU);
    return 0;
  });
}

VQ_API int VQwriteWithSetsAndSC(pVQmodel model, char *pszFname, int nFormat) {
  return vqi_api_guard([&]() -> int {
    if (!model || !pszFname) return 2010;
    int rc = bnb_add_sets_prob(model, nullptr);
    if (!rc) rc = VQwriteMPSFile(model, pszFname, nFormat);
    int rc2 = bnb_del_sets_prob(model);
    return rc ? rc : rc2;
  });
}

}  // extern "C"
