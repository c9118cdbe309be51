// The explicit dual of a linear model. VQgetDualModel builds it as a new,
// independent model (rows = primal variables, columns = primal constraints
// followed by one column per finite non-zero variable bound); VQIoptimizeDual
// solves an LP through it: the dual is solved by the ordinary dispatcher, its
// optimal basis is turned into a starting basis of the primal, and the primal
// is re-solved from there so that the primal record is filled by an ordinary
// primal solve. The dispatcher picks this path with VQI_choose_orient.
#include "clib/base/dual_model.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bnb/lt_timer.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/model_services.h"
#include "clib/base/solve_dispatch.h"
#include "clib/base/vq_internal.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/splex_pam.h"
#include "varko.h"

extern "C" VQ_API int VQloadBasis(pVQmodel model, int *panCstatus, int *panRstatus);

namespace {

constexpr double kInf = 1e30;

bool finite_lo(double v) { return v > -kInf; }
bool finite_up(double v) { return v < kInf; }

// Bound case of a primal variable, in the order of the bound table.
enum BoundCase { B0_INF, B0_0, B0_F, BINF_0, BF_0, BFREE, BF_F, BINF_F, BF_INF };

BoundCase bound_case(double l, double u) {
  const bool l0 = l == 0.0, u0 = u == 0.0;
  const bool lf = finite_lo(l) && !l0, uf = finite_up(u) && !u0;
  const bool linf = !finite_lo(l), uinf = !finite_up(u);
  if (l0 && uinf) return B0_INF;
  if (l0 && u0) return B0_0;
  if (l0 && uf) return B0_F;
  if (linf && u0) return BINF_0;
  if (lf && u0) return BF_0;
  if (linf && uinf) return BFREE;
  if (lf && uf) return BF_F;
  if (linf && uf) return BINF_F;
  return BF_INF;  // lf && uinf
}

bool has_yl(BoundCase c) { return c == B0_0 || c == BF_0 || c == BF_F || c == BF_INF; }
bool has_yu(BoundCase c) { return c == B0_0 || c == B0_F || c == BF_F || c == BINF_F; }

char dual_row_type(BoundCase c) {
  switch (c) {
    case B0_INF:
    case B0_F: return 'L';
    case BINF_0:
    case BF_0: return 'G';
    default: return 'E';
  }
}

int lp_print_level(Model *m) { return vqi_model_int(m, VQ_IPARAM_LP_PRINTLEVEL, 0); }

// Name of a primal variable or constraint, or null when the model has none.
const char *var_name(const Model *m, int j) {
  return m->pszVarNameBuf && m->paiVarNameOff ? m->pszVarNameBuf + m->paiVarNameOff[j] : nullptr;
}
const char *con_name(const Model *m, int i) {
  return m->pszConNameBuf && m->paiConNameOff ? m->pszConNameBuf + m->paiConNameOff[i] : nullptr;
}

// Name of a bound column: the prefix and the variable's name, or "X%07d" of
// its index. Built at its full length: a long name is never cut.
std::string bound_col_name(const Model *m, int j, const char *prefix) {
  std::string s(prefix);
  const char *nm = var_name(m, j);
  if (nm) {
    s += nm;
  } else {
    char buf[32];
    snprintf(buf, sizeof buf, "X%07d", j);
    s += buf;
  }
  return s;
}

int col_begin(const Model *m, int j) { return m->paiAcols[j]; }
int col_end(const Model *m, int j) {
  return m->panAcols ? m->paiAcols[j] + m->panAcols[j] : m->paiAcols[j + 1];
}

int build_dual(Model *model, Model *dual) {
  const int m = model->nCons, n = model->nVars;
  const int sense = model->nObjSense == -1 ? -1 : 1;
  VQlogmod(model, lp_print_level(model) > 0, "\nConstructing the explicit dual model...");

  int nnz = 0;
  for (int j = 0; j < n; ++j) nnz += col_end(model, j) - col_begin(model, j);

  // Largest sizes first; shrunk to the count of bound columns once known.
  std::vector<double> cost((size_t)m + 2 * (size_t)n), lo((size_t)m + 2 * (size_t)n),
      up((size_t)m + 2 * (size_t)n), val((size_t)nnz + 2 * (size_t)n);
  std::vector<int> start((size_t)m + 2 * (size_t)n + 1), rowIdx((size_t)nnz + 2 * (size_t)n);
  std::vector<char> rtype((size_t)n + 1);
  std::vector<double> rhs((size_t)n);
  for (int i = 0; i < m; ++i) cost[i] = model->padB ? model->padB[i] : 0.0;
  for (int j = 0; j < n; ++j) rhs[j] = model->padC ? model->padC[j] : 0.0;

  // Constraint columns are the rows of A.
  if (m > 0) {
    std::vector<int> rs((size_t)m + 1);
    int rc = makeAt(m, n, nnz, model->paiAcols, model->panAcols, model->paiArows, model->padAcoef, rs.data(),
                    rowIdx.data(), val.data());
    if (rc) return rc;
    for (int i = 0; i <= m; ++i) start[i] = rs[i];
  } else {
    start[0] = 0;
  }

  const bool names = model->pszConNameBuf && model->paiConNameOff;
  std::vector<std::string> bndNames;
  int k = 0;
  for (int j = 0; j < n; ++j) {
    const double l = model->padL ? model->padL[j] : 0.0;
    const double u = model->padU ? model->padU[j] : kInf;
    const BoundCase bc = bound_case(l, u);
    rtype[j] = dual_row_type(bc);
    for (int side = 0; side < 2; ++side) {
      if ((side == 0 && !has_yl(bc)) || (side == 1 && !has_yu(bc))) continue;
      const int c = m + k;
      cost[c] = side == 0 ? l : u;
      lo[c] = side == 0 ? 0.0 : -kInf;
      up[c] = side == 0 ? kInf : 0.0;
      rowIdx[(size_t)nnz + k] = j;
      val[(size_t)nnz + k] = 1.0;
      start[c] = nnz + k;
      if (names) bndNames.push_back(bound_col_name(model, j, side == 0 ? "YL_" : "YU_"));
      ++k;
    }
  }
  const int ncols = m + k;
  start[ncols] = nnz + k;
  for (int i = 0; i < m; ++i) {
    const char t = model->pszConTypes ? model->pszConTypes[i] : 'E';
    lo[i] = t == 'G' ? 0.0 : -kInf;
    up[i] = t == 'L' ? 0.0 : kInf;
  }
  if (sense == -1) {
    for (int j = 0; j < n; ++j) {
      if (rtype[j] == 'L') rtype[j] = 'G';
      else if (rtype[j] == 'G') rtype[j] = 'L';
    }
    for (int c = 0; c < ncols; ++c) {
      const double a = lo[c];
      lo[c] = -up[c];
      up[c] = -a;
    }
  }

  // Callbacks and parameters; the dual is always solved as it stands.
  dual->cbFunc = model->cbFunc;
  dual->cbData = model->cbData;
  dual->logFunc = model->logFunc;
  dual->logData = model->logData;
  int rc = XSP_memCopyPam(dual, model);
  if (rc) return rc;
  VQsetModelIntParameter(dual, VQ_IPARAM_PROB_TO_SOLVE, 1);

  rc = VQloadLPData(dual, n, ncols, -sense, 0.0, cost.data(), rhs.data(), rtype.data(), nnz + k, start.data(),
                    nullptr, val.data(), rowIdx.data(), lo.data(), up.data());
  if (rc) return rc;

  // Names: dual rows from the primal variables, dual columns from the primal
  // constraints and the bound-column names.
  const bool varNames = model->pszVarNameBuf && model->paiVarNameOff;
  std::vector<char *> rowNames, colNames;
  if (varNames) {
    rowNames.resize((size_t)n);
    for (int j = 0; j < n; ++j) rowNames[j] = const_cast<char *>(var_name(model, j));
  }
  if (names) {
    colNames.resize((size_t)ncols);
    for (int i = 0; i < m; ++i) colNames[i] = const_cast<char *>(con_name(model, i));
    for (int c = 0; c < k; ++c) colNames[(size_t)m + c] = bndNames[c].data();
  }
  rc = VQloadNameData(dual, model->pszTitle, nullptr, nullptr, nullptr, nullptr, varNames ? rowNames.data() : nullptr,
                      names ? colNames.data() : nullptr, nullptr);
  if (rc) return rc;
  if (ncols > 0) {
    std::vector<char> vt((size_t)ncols + 1, 'C');
    vt[ncols] = 0;
    rc = VQloadVarType(dual, vt.data());
    if (rc) return rc;
  }
  rc = dual_basis_build(model, dual);
  return rc == 2009 ? 0 : rc;
}

// True when the point that puts every variable at its bound nearest zero
// satisfies every row: the primal is then known to be feasible.
bool zero_point_feasible(const Model *model, double tol) {
  const int m = model->nCons, n = model->nVars;
  std::vector<double> act((size_t)m, 0.0);
  for (int j = 0; j < n; ++j) {
    const double l = model->padL ? model->padL[j] : 0.0;
    const double u = model->padU ? model->padU[j] : kInf;
    if (l > u) return false;
    const double x = l > 0.0 ? l : (u < 0.0 ? u : 0.0);
    if (x == 0.0) continue;
    for (int p = col_begin(model, j); p < col_end(model, j); ++p) act[model->paiArows[p]] += model->padAcoef[p] * x;
  }
  for (int i = 0; i < m; ++i) {
    const double b = model->padB ? model->padB[i] : 0.0;
    const char t = model->pszConTypes ? model->pszConTypes[i] : 'E';
    const double r = act[i] - b, s = tol * (1.0 + std::fabs(b));
    if ((t == 'L' && r > s) || (t == 'G' && r < -s) || (t == 'E' && std::fabs(r) > s)) return false;
  }
  return true;
}

}  // namespace

int makeAt(int m, int n, int nnz, const int *colStart, const int *colLen, const int *rowIdx, const double *val,
           int *rowStart, int *colIdx, double *outVal) {
  (void)nnz;
  int *cnt = static_cast<int *>(calloc((size_t)(m > 0 ? m : 1), sizeof(int)));
  if (!cnt) return 2001;
  for (int k = 0; k < n; ++k) {
    const int e = colLen ? colStart[k] + colLen[k] : colStart[k + 1];
    for (int p = colStart[k]; p < e; ++p) ++cnt[rowIdx[p]];
  }
  rowStart[0] = 0;
  for (int r = 0; r < m; ++r) {
    rowStart[r + 1] = rowStart[r] + cnt[r];
    cnt[r] = rowStart[r];
  }
  // Walking the columns in order leaves each row's entries sorted by column.
  for (int k = 0; k < n; ++k) {
    const int e = colLen ? colStart[k] + colLen[k] : colStart[k + 1];
    for (int p = colStart[k]; p < e; ++p) {
      const int q = cnt[rowIdx[p]]++;
      colIdx[q] = k;
      outVal[q] = val[p];
    }
  }
  free(cnt);
  return 0;
}

int dual_basis_build(Model *model, Model *dual) {
  SolutionRecord *s = model->sol;
  if (!s || !s->panColBasis || !s->panRowBasis) return 2009;
  const int bs = s->nBasisStatus;
  if (bs != 2 && bs != 3 && bs != 4 && bs != 5 && bs != 14) return 2009;
  int rc = VQallocateSolution(dual);
  if (rc == 0 && (!dual->sol || !dual->sol->panColBasis || !dual->sol->panRowBasis)) rc = 2001;
  const bool log = lp_print_level(model) > 0;
  if (rc) {
    VQlogmod(model, log, "\nComputing of a dual basis from the primal basis failed (error=%d)...\n", rc);
    return rc;
  }
  const int m = model->nCons, n = model->nVars;
  int *dcol = dual->sol->panColBasis, *drow = dual->sol->panRowBasis;
  for (int j = 0; j < dual->nVars; ++j) dcol[j] = -5;
  for (int i = 0; i < dual->nCons; ++i) drow[i] = -5;
  const double opttol = vqi_model_dou(model, VQ_DPARAM_SOLVER_OPTTOL, 1e-7);
  int k = m;  // next bound column
  for (int j = 0; j < n; ++j) {
    const double l = model->padL ? model->padL[j] : 0.0;
    const double u = model->padU ? model->padU[j] : kInf;
    const BoundCase bc = bound_case(l, u);
    const int yl = has_yl(bc) ? k : -1;
    const int yu = has_yu(bc) ? (has_yl(bc) ? k + 1 : k) : -1;
    k += (yl >= 0) + (yu >= 0);
    const int v = s->panColBasis[j];
    const bool basic = v >= 0;
    int &row = drow[j];
    auto set = [&](int r, int l_, int u_) {
      row = r;
      if (yl >= 0 && l_ != -9) dcol[yl] = l_;
      if (yu >= 0 && u_ != -9) dcol[yu] = u_;
    };
    constexpr int K = -9;  // leave unchanged
    switch (bc) {
      case B0_INF:
        if (v == -1 || v == -4) set(0, K, K);
        else if (basic) set(-1, K, K);
        break;
      case B0_0:
        if (basic) {
          set(-1, -1, -2);
        } else if (v == -1 || v == -2 || v == -4) {
          const double d = s->padDj ? s->padDj[j] : 0.0;
          if (d > -opttol / 10) set(-1, 0, -2);
          else set(-1, -1, 0);
        }
        break;
      case B0_F:
        if (v == -1) set(0, K, -2);
        else if (v == -2) set(-1, K, 0);
        else if (basic) set(-1, K, -2);
        break;
      case BINF_0:
        if (v == -2) set(0, K, K);
        else if (basic) set(-1, K, K);
        break;
      case BF_0:
        if (v == -1) set(-1, 0, K);
        else if (v == -2) set(0, -1, K);
        else if (basic) set(-1, -1, K);
        break;
      case BFREE:
        set(basic ? -1 : 0, K, K);
        break;
      case BF_F:
        if (v == -1) set(-1, 0, -2);
        else if (v == -2) set(-1, -1, 0);
        else if (basic) set(-1, -1, -2);
        break;
      case BINF_F:
        if (v == -2) set(-1, K, 0);
        else if (basic) set(-1, K, -2);
        break;
      case BF_INF:
        if (v == -1) set(-1, 0, K);
        else if (basic) set(-1, -1, K);
        break;
    }
  }
  for (int i = 0; i < m; ++i) {
    const int r = s->panRowBasis[i];
    const char t = model->pszConTypes ? model->pszConTypes[i] : 'E';
    if (t == 'G') dcol[i] = r == -1 ? 0 : -1;
    else if (t == 'L') dcol[i] = r == -1 ? 0 : -2;
    else if (t == 'E') dcol[i] = r == -1 ? 0 : -3;
  }
  dual->sol->nBasisStatus = VQ_STATUS_LOADED;
  VQlogmod(model, log, "\nComputed a dual basis from the primal basis...\n");
  return 0;
}

extern "C" VQ_API int VQgetDualModel(pVQmodel model, pVQmodel dualModel) {
  return vqi_api_guard([&]() -> int {
    if (!model || !dualModel) return 2010;
    int rc = vqi_model_guard(model);
    if (rc) return rc;
    return build_dual(model, dualModel);
  });
}

namespace {

// Primal starting basis from the dual's basis (pv columns, pc rows) and
// the dual's row prices y.
void primal_basis_from_dual(const Model *model, int nDualCols, const int *dv, const int *dr, const double *y,
                            double tol, int *pv, int *pc) {
  const int m = model->nCons, n = model->nVars;
  for (int j = 0; j < n; ++j) pv[j] = -5;
  for (int i = 0; i < m; ++i) pc[i] = -5;
  for (int i = 0; i < m; ++i) {
    if (dv[i] < 0) {
      pc[i] = 0;
    } else {
      pc[i] = -1;
      if (dv[i] < n) pv[dv[i]] = 10;
    }
  }
  auto at_bound = [&](int j, double x, int *out) {
    const double L = model->padL ? model->padL[j] : 0.0;
    const double U = model->padU ? model->padU[j] : kInf;
    if (tol > std::fabs(x - std::fabs(L))) *out = -1;
    else if (tol > std::fabs(x - std::fabs(U))) *out = -2;
    else if (L <= -kInf && U >= kInf && tol > x) *out = -3;
  };
  // Basic bound columns put their variable at that bound.
  int k = m;
  for (int j = 0; j < n && k < nDualCols; ++j) {
    const double L = model->padL ? model->padL[j] : 0.0;
    const double U = model->padU ? model->padU[j] : kInf;
    const BoundCase bc = bound_case(L, U);
    const int cnt = has_yl(bc) + has_yu(bc);
    for (int c = 0; c < cnt; ++c, ++k)
      if (dv[k] >= 0) at_bound(j, std::fabs(y ? y[j] : 0.0), &pv[j]);
  }
  for (int j = 0; j < n; ++j) {
    if (dr[j] < 0) {
      if (pv[j] == -5) pv[j] = 20;
    } else {
      at_bound(j, std::fabs(y ? y[j] : 0.0), &pv[j]);
    }
  }
  // Statuses still open take the nonbasic position their bounds allow.
  for (int j = 0; j < n; ++j) {
    if (pv[j] != -5) continue;
    const double L = model->padL ? model->padL[j] : 0.0;
    const double U = model->padU ? model->padU[j] : kInf;
    pv[j] = finite_lo(L) ? -1 : (finite_up(U) ? -2 : -3);
  }
  for (int i = 0; i < m; ++i)
    if (pc[i] == -5) pc[i] = -1;
}

int optimize_dual(Model *model, int method, int *status) {
  const lt_time start = lt_get_cputime();
  if (!model) return 2010;
  if (model->nStatus == VQ_STATUS_UNLOADED) return 2031;
  if (status) *status = VQ_STATUS_UNKNOWN;
  SplexPam *sp = model->SplexPam;
  if (!sp) return 2015;
  sp->in_dual = 1;
  const int savedProb = vqi_model_int(model, VQ_IPARAM_PROB_TO_SOLVE, 0);
  const int savedPre = vqi_model_int(model, VQ_IPARAM_LP_PRELEVEL, 0);
  const int savedScale = vqi_model_int(model, VQ_IPARAM_LP_SCALE, 1);
  VQsetModelIntParameter(model, VQ_IPARAM_PROB_TO_SOLVE, 1);
  const double tol = 10 * vqi_model_dou(model, VQ_DPARAM_SOLVER_FEASTOL, 1e-7);
  const bool log = lp_print_level(model) > 0;

  int rc = 0;
  int dstat = VQ_STATUS_UNKNOWN;
  int dualMethod = -1;
  bool dualSolved = false;
  double dualIters[3] = {0, 0, 0}, dualElapsed = 0;
  Model *dual = VQcreateModel(model->env, &rc);
  if (!dual && !rc) rc = 2001;
  if (!rc) rc = build_dual(model, dual);
  if (!rc) {
    VQsetModelIntParameter(dual, VQ_IPARAM_SOLVER_IUSOL, 0);
    rc = VQoptimize(dual, method, &dstat);
    dualSolved = true;
    if (dual->sol) {
      dualMethod = dual->sol->nMethod;
      if (model->sol) model->sol->nMethod = dualMethod;
      dualIters[0] = dual->sol->dSimplexIters;
      dualIters[1] = dual->sol->dBarrierIters;
      dualIters[2] = dual->sol->dNlpIters;
      dualElapsed = dual->sol->dElapsed;
    }
  }
  bool resolve = false;
  if (!rc) {
    const bool dualBasis = dual->sol && dual->sol->nBasisStatus != VQ_STATUS_UNLOADED;
    SolutionRecord *ps = model->sol;
    bool warm = true;
    switch (dstat) {
      case VQ_STATUS_OPTIMAL:
        if (!dualBasis) rc = 2006;
        resolve = !rc;
        break;
      case VQ_STATUS_BASIC_OPTIMAL:
        if (ps) ps->model_status = dstat;
        resolve = true;
        break;
      case VQ_STATUS_INFEASIBLE: {
        // An infeasible dual leaves the primal unbounded or infeasible; only
        // a primal known to be feasible is unbounded.
        const int ps_ = zero_point_feasible(model, tol) ? VQ_STATUS_UNBOUNDED : VQ_STATUS_INFORUNB;
        if (ps) ps->model_status = ps->nSolStatus = ps_;
        if (status) *status = ps_;
        resolve = dualBasis;
        warm = false;
        break;
      }
      case VQ_STATUS_UNBOUNDED:
      case VQ_STATUS_INFORUNB:
        if (ps) ps->model_status = ps->nSolStatus = VQ_STATUS_INFORUNB;
        if (status) *status = VQ_STATUS_INFORUNB;
        resolve = dualBasis;
        warm = false;
        break;
      case VQ_STATUS_FEASIBLE:
        resolve = false;
        break;
      default:
        resolve = false;
        break;
    }
    if (resolve && warm) {
      const int dn = dual->nVars, dm = dual->nCons;
      std::vector<int> dv((size_t)dn + 1), dr((size_t)dm + 1), pv((size_t)model->nVars + 1),
          pc((size_t)model->nCons + 1);
      int grc = VQgetBasis(dual, dv.data(), dr.data());
      if (grc) {
        VQlogmod(model, log, "\nWarning: failed to retrieve the dual basis (error %d).", grc);
        VQlogmod(model, log, "\nWarning: warm start is not available for primal problem.");
      } else {
        primal_basis_from_dual(model, dn, dv.data(), dr.data(), dual->sol->padY, tol, pv.data(), pc.data());
        VQlogmod(model, log, "\n\nConstructing a primal basis from the explicit dual...\n");
        int lrc = VQloadBasis(model, pv.data(), pc.data());
        if (lrc) {
          VQlogmod(model, log, "\nWarning: failed to load the primal basis (error %d).", lrc);
          VQlogmod(model, log, "\nWarning: warm start is not available for primal problem.");
        }
      }
    }
  }
  if (dual) VQdeleteModel(&dual);

  if (!rc && resolve) {
    const int iusol = vqi_model_int(model, VQ_IPARAM_SOLVER_IUSOL, 0);
    const bool opt = dstat == VQ_STATUS_OPTIMAL || dstat == VQ_STATUS_BASIC_OPTIMAL;
    if (opt || iusol) {
      VQsetModelIntParameter(model, VQ_IPARAM_LP_PRELEVEL, 0);
      VQsetModelIntParameter(model, VQ_IPARAM_LP_SCALE, 0);
      rc = VQoptimize(model, method, status);
    }
  }

  VQsetModelIntParameter(model, VQ_IPARAM_PROB_TO_SOLVE, savedProb);
  VQsetModelIntParameter(model, VQ_IPARAM_LP_PRELEVEL, savedPre);
  VQsetModelIntParameter(model, VQ_IPARAM_LP_SCALE, savedScale);
  if (SolutionRecord *ps = model->sol) {
    ps->dElapsed += dualElapsed;
    ps->dSimplexIters += dualIters[0];
    ps->dBarrierIters += dualIters[1];
    ps->dNlpIters += dualIters[2];
    ps->nMethod = dualSolved && dualMethod >= 0 ? dualMethod : method + 1;
    ps->dAccSimplexIters = ps->dAccBarrierIters = ps->dAccNlpIters = 0;
  }
  sp->in_dual = 0;
  if (model->cbFunc && model->sol) {
    const int rec = model->sol->nMethod - 1;
    const int loc = rec == VQ_METHOD_BARRIER ? 2 : (rec == VQ_METHOD_DSIMPLEX ? 1 : 0);
    timelapsed(model, start, loc, 0, -1.0);
  }
  return rc;
}

}  // namespace

int VQIoptimizeDual(Model *model, int method, int *status) {
  return vqi_api_guard([&] { return optimize_dual(model, method, status); });
}

int VQI_choose_orient(Model *model, int method) {
  const int p = vqi_model_int(model, VQ_IPARAM_PROB_TO_SOLVE, 0);
  const bool outside = vqi_model_int(model, VQ_IPARAM_SPLEX_USE_EXTERNAL, 0) != 0;
  if ((method == VQ_METHOD_BARRIER || outside) && p == 0) return 0;
  if (p == 2) return method == VQ_METHOD_BARRIER ? 0 : 1;
  if (p != 0) return 0;
  const int m = model->nCons, n = model->nVars;
  if (m <= 2500 || n <= 0) return 0;
  // Shape counts in one pass over the matrix.
  std::vector<int> rowCnt((size_t)m, 0);
  int maxCol = 0, col1 = 0, freeCol2 = 0, boxedFixed = 0;
  for (int j = 0; j < n; ++j) {
    const int len = col_end(model, j) - col_begin(model, j);
    for (int q = col_begin(model, j); q < col_end(model, j); ++q) ++rowCnt[model->paiArows[q]];
    if (len > maxCol) maxCol = len;
    if (len == 1) ++col1;
    const double l = model->padL ? model->padL[j] : 0.0, u = model->padU ? model->padU[j] : kInf;
    if (!finite_lo(l) && !finite_up(u) && len == 2) ++freeCol2;
    if (finite_lo(l) && finite_up(u)) ++boxedFixed;
  }
  int maxRow = 0, row1 = 0, eq2 = 0, ranged = 0;
  for (int i = 0; i < m; ++i) {
    if (rowCnt[i] > maxRow) maxRow = rowCnt[i];
    if (rowCnt[i] == 1) ++row1;
    const char t = model->pszConTypes ? model->pszConTypes[i] : 'E';
    if (t == 'E' && rowCnt[i] == 2) ++eq2;
    if (model->padR && model->padR[i] != 0.0 && std::fabs(model->padR[i]) < kInf) ++ranged;
  }
  const double rd = (double)maxRow / n, cd = (double)maxCol / m;
  bool dualShape = (double)m > 3.0 * n;
  if (!dualShape && n > 100000 &&
      (double)(m - freeCol2 - row1 - eq2) > 2.0 * (double)(n - col1 - freeCol2 - eq2) &&
      (boxedFixed + ranged <= n || (double)m >= 1.5 * n))
    dualShape = true;
  if (0.9 * m < n && n < 1.1 * m) {
    if (dualShape) return (cd > 0.1 && cd > 10 * rd) ? 0 : 1;
    return (rd > 0.1 && rd > 10 * cd) ? 1 : 0;
  }
  return dualShape ? 1 : 0;
}

int vqi_optimize_expand(Model *model, int method, int *status, double bndlim) {
  if (!model) return 2010;
  const int n = model->nVars;
  if (bndlim < 0) bndlim = 1e20;
  std::vector<double> l, u;
  try {
    l.assign(model->padL, model->padL + n);
    u.assign(model->padU, model->padU + n);
  } catch (const std::bad_alloc &) {
    return 2001;
  }
  for (int j = 0; j < n; ++j) {
    if (model->padL[j] < -bndlim) model->padL[j] = -kInf;
    if (model->padU[j] > bndlim) model->padU[j] = kInf;
  }
  if (model->glp) VQfreeSolverMemory(model);
  SolutionRecord *old = model->sol;
  const int oldStatus = model->nStatus;
  model->sol = nullptr;
  int st = VQ_STATUS_UNKNOWN;
  int rc = VQoptimize(model, method, &st);
  bool keep = st == VQ_STATUS_BASIC_OPTIMAL && model->sol && model->sol->padX;
  if (keep) {
    const double tol = vqi_model_dou(model, VQ_DPARAM_SOLVER_FEASTOL, 1e-7);
    for (int j = 0; j < n && keep; ++j) {
      const double x = model->sol->padX[j];
      if (x > u[j] + tol || x < l[j] - tol) keep = false;
    }
  }
  if (keep) {
    VQdeleteSolution(&old);
  } else {
    VQdeleteSolution(&model->sol);
    model->sol = old;
    model->nStatus = oldStatus;
  }
  memcpy(model->padL, l.data(), sizeof(double) * (size_t)n);
  memcpy(model->padU, u.data(), sizeof(double) * (size_t)n);
  if (model->glp) VQfreeSolverMemory(model);
  if (status) *status = model->sol ? model->sol->nSolStatus : VQ_STATUS_UNKNOWN;
  return rc;
}
