// Read-mostly scans of the cut pool at an LP point: violated inactive cuts
// to bring back, slack active cuts to drop or delete, and the slack bounds
// of cuts within the column bounds. The only change they make is folding
// the coefficients of globally fixed columns into the right-hand side.
#include <algorithm>
#include <cmath>

#include "bnb/cut_pool.h"
#include "bnb/lmat.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

bool has_cuts(const CutPool *p) { return p && p->num_cuts > 0 && p->cut_rows; }
int cut_len(const CutPool *p, int k) { return p->cut_rows->adjlist[k + 1] - p->cut_rows->adjlist[k]; }

bool excluded(const CutPool *p, int k, bool slackness) {
  if (p->cut_flags[k] & (CUT_FLAG_BRANCH | CUT_FLAG_NOTOUCH)) return true;
  return slackness && p->cut_type[k] == 'E';
}

// A usable solution exists, and cut k is basic in it.
bool usable_solution(const Model *m) { return m->sol && m->sol->nBasisStatus != VQ_STATUS_UNLOADED; }
bool basic_in_solution(const Model *m, int k) {
  if (!usable_solution(m)) return false;
  const SolutionRecord *s = m->sol;
  const int r = m->nCons - m->nCutsInt + k;
  return s->panRowBasis && r < s->nRowCap && s->panRowBasis[r] >= 0;
}

// Violation of cut k at x, positive when violated, divided by the norm:
// max(1, |rhs|, max|a|) (with_rhs) or max(1, max|a|). Fixed columns are
// folded into the cut when `fold` holds (then with lb, ub given).
double normalised_violation(Model *m, int k, const double *x, bool with_rhs, bool fold, const double *lb,
                            const double *ub) {
  CutPool *p = m->cutpool;
  lmat *L = p->cut_rows;
  double act = 0, mx = 1e-16;
  bool folded = false;
  for (int q = L->adjlist[k]; q < L->adjlist[k + 1]; ++q) {
    const double a = L->val[q];
    if (a == 0.0) continue;
    const int c = L->ind[q];
    if (fold && lb && ub && cp_fixed_globally(m, c, lb, ub)) {
      p->cut_rhs[k] -= a * lb[c];
      L->val[q] = 0.0;
      folded = true;
      continue;
    }
    act += a * x[c];
    mx = std::max(mx, std::fabs(a));
  }
  if (folded) {
    VQunuseCuts(m);
    m->cutsValid = 0;
  }
  const double s = p->cut_rhs[k] - act;
  const double v = p->cut_type[k] == 'L' ? -s : s;
  double norm = std::max(1.0, mx);
  if (with_rhs) norm = std::max(norm, std::fabs(p->cut_rhs[k]));
  return v / norm;
}

// Appends k to the list; false when the list is full (the scan stops).
bool report(int *out, int *count, int max_count, int k) {
  if (*count >= max_count) return false;
  out[(*count)++] = k;
  return true;
}

double slack_bound_of(const CutPool *p, int k, const double *lb, const double *ub, bool *finite) {
  const double sigma = p->cut_type[k] == 'L' ? 1.0 : -1.0;
  double c = sigma * p->cut_rhs[k];
  *finite = true;
  const lmat *L = p->cut_rows;
  for (int q = L->adjlist[k]; q < L->adjlist[k + 1]; ++q) {
    const double a = sigma * L->val[q];
    if (a == 0.0) continue;
    const int j = L->ind[q];
    const double b = a > 0 ? lb[j] : ub[j];
    if ((a > 0 && b <= -1e28) || (a <= 0 && b >= 1e28)) {
      *finite = false;
      return 1e30;
    }
    c -= a * b;
  }
  return c;
}

}  // namespace

int cp_check_for_vio_cuts(Model *m, const double *x, const double *lb, const double *ub, int *out, int *count,
                          double tol, int max_count, int max_len) {
  if (count) *count = 0;
  if (!m || !x || !out || !count || !has_cuts(m->cutpool)) return 0;
  CutPool *p = m->cutpool;
  for (int k = 0; k < p->num_cuts; ++k) {
    if (p->cut_state[k] != CUT_STATE_INACTIVE || (p->cut_flags[k] & CUT_FLAG_BRANCH)) continue;
    const bool fold = !(p->cut_flags[k] & CUT_FLAG_NOTOUCH);
    const double r = normalised_violation(m, k, x, false, fold, lb, ub);
    const bool qualifies = (r > tol && (max_len < 0 || cut_len(p, k) < max_len)) || r > std::max(tol, 0.0055625);
    if (qualifies && !report(out, count, max_count, k)) break;
  }
  return *count > 0 ? 1 : 0;
}

int VQgetCutsViolation(Model *m, int n, const int *idx, const double *x, double *viol, int scaled) {
  if (!m || !idx || !x || !viol) return 0;
  const CutPool *p = m->cutpool;
  for (int i = 0; i < n; ++i) {
    viol[i] = 0;
    const int k = idx[i];
    if (!has_cuts(p) || k < 0 || k >= p->num_cuts) continue;
    const lmat *L = p->cut_rows;
    double act = 0, mx = 1e-8;
    for (int q = L->adjlist[k]; q < L->adjlist[k + 1]; ++q) {
      act += L->val[q] * x[L->ind[q]];
      mx = std::max(mx, std::fabs(L->val[q]));
    }
    double v = p->cut_rhs[k] - act;
    if (p->cut_type[k] == 'L') v = -v;
    if (scaled) v /= mx;
    viol[i] = v > 0 ? v : 0;
  }
  return 0;
}

int cp_check_for_inactive_cut(Model *m, const double *x, const double *, const double *, int k, int any_state,
                              double tol, double dual_tol) {
  if (!m || !x || !has_cuts(m->cutpool)) return 0;
  CutPool *p = m->cutpool;
  if (k < 0 || k >= p->num_cuts || !(p->cut_state[k] > 0 || any_state) || excluded(p, k, true)) return 0;
  const bool basic = basic_in_solution(m, k);
  if (!basic && usable_solution(m)) return 0;
  const double r = normalised_violation(m, k, x, true, false, nullptr, nullptr);
  if (r < -std::min(tol, 1e-4)) return 1;
  return (r <= -dual_tol && basic) ? 1 : 0;
}

int cp_check_for_inactive_cuts(Model *m, const double *x, const double *lb, const double *ub, CutSlackPair *out,
                               int *count, double tol, int max_count, int min_len) {
  if (count) *count = 0;
  if (!m || !x || !out || !count || !has_cuts(m->cutpool)) return 0;
  CutPool *p = m->cutpool;
  for (int k = 0; k < p->num_cuts; ++k) {
    if (p->cut_state[k] <= 0 || excluded(p, k, true)) continue;
    const bool clique = (p->cut_flags[k] & CUT_FLAG_CLIQUE) != 0;
    if (!(cut_len(p, k) >= min_len || clique || p->cut_class[k] == 23)) continue;
    const bool basic = basic_in_solution(m, k);
    if (!basic && usable_solution(m)) continue;
    const double r = normalised_violation(m, k, x, true, true, lb, ub);
    if (r < -std::min(tol, 1e-4) || ((r < -tol || clique) && basic)) {
      if (*count >= max_count) break;
      out[(*count)++] = CutSlackPair{k, std::fabs(r)};
    }
  }
  return *count > 0 ? 1 : 0;
}

int cp_get_inactive_basis_cuts(Model *m, int *out, int *count, int max_count, int min_len, int, double tol,
                               const double *x) {
  if (count) *count = 0;
  if (!m || !x || !out || !count || !has_cuts(m->cutpool)) return 0;
  CutPool *p = m->cutpool;
  for (int k = 0; k < p->num_cuts; ++k) {
    if (p->cut_state[k] != CUT_STATE_INACTIVE || cut_len(p, k) < min_len || !(p->cut_flags[k] & CUT_FLAG_BASIS) ||
        excluded(p, k, true))
      continue;
    if (normalised_violation(m, k, x, true, false, nullptr, nullptr) < -tol && !report(out, count, max_count, k))
      break;
  }
  return *count > 0 ? 1 : 0;
}

int cp_get_inactive_cuts(Model *m, int first_new, int *out, int *count, int max_count, int min_len, int long_len,
                         int, int slack_limit, const double *x, double tol) {
  if (count) *count = 0;
  if (!m || !x || !out || !count || !has_cuts(m->cutpool)) return 0;
  CutPool *p = m->cutpool;
  first_new = std::max(first_new, 0);
  if (first_new > p->num_cuts) return 0;
  for (int k = 0; k < p->num_cuts; ++k) {
    const bool inactive = p->cut_state[k] == CUT_STATE_INACTIVE;
    const bool basic = basic_in_solution(m, k);
    if (!(inactive || basic) || excluded(p, k, true)) continue;
    const int len = cut_len(p, k);
    bool take = false;
    if (k < first_new) {
      if (slack_limit <= 0 || !(len >= min_len || p->cut_class[k] == 23) || p->slack_count[k] <= slack_limit) continue;
      take = inactive ? normalised_violation(m, k, x, true, false, nullptr, nullptr) <= -tol : true;
    } else {
      if (len < min_len) continue;
      if (inactive || (len <= long_len && p->cut_class[k] != 23) || !basic)
        take = normalised_violation(m, k, x, true, false, nullptr, nullptr) < -tol;
      else
        take = true;
    }
    if (take && !report(out, count, max_count, k)) break;
  }
  return *count > 0 ? 1 : 0;
}

int cp_get_inactive_cuts_cut_class(Model *m, int *out, int *count, int max_count, int mode, const double *x,
                                   double tol, int cls) {
  if (count) *count = 0;
  if (!m || !x || !out || !count || !has_cuts(m->cutpool)) return 0;
  CutPool *p = m->cutpool;
  for (int k = 0; k < p->num_cuts; ++k) {
    if (p->cut_class[k] != cls || excluded(p, k, true)) continue;
    const bool active = p->cut_state[k] != CUT_STATE_INACTIVE;
    const bool basic = basic_in_solution(m, k);
    if (!(!active || mode > 1 || basic)) continue;
    bool take;
    if (active || mode == 0) {
      const double r = normalised_violation(m, k, x, true, false, nullptr, nullptr);
      take = r <= -tol || (active && basic && r <= 1e-7);
    } else {
      take = true;
    }
    if (take && !report(out, count, max_count, k)) break;
  }
  return *count > 0 ? 1 : 0;
}

void cp_cal_slack_bounds(Model *m, int first, const double *lb, const double *ub) {
  if (!m || !lb || !ub || !has_cuts(m->cutpool)) return;
  CutPool *p = m->cutpool;
  for (int k = std::max(first, 0); k < p->num_cuts; ++k) {
    if (p->cut_class[k] == 16) {
      p->slack_bound[k] = 1e30;
    } else if (p->cut_type[k] == 'E') {
      p->slack_bound[k] = 0;
    } else if (p->cut_type[k] == 'L' || p->cut_type[k] == 'G') {
      bool finite = true;
      const double c = slack_bound_of(p, k, lb, ub, &finite);
      p->slack_bound[k] = (finite && c < 1e8) ? std::max(c, 0.0) : 1e30;
    }
  }
}

double cp_cal_slack_bound(Model *m, int k, const double *lb, const double *ub) {
  const CutPool *p = m ? m->cutpool : nullptr;
  if (!has_cuts(p) || k < 0 || k >= p->num_cuts || !lb || !ub) return 1e30;
  if (p->cut_type[k] == 'E') return 0;
  if (p->cut_type[k] != 'L' && p->cut_type[k] != 'G') return 1e30;
  bool finite = true;
  const double c = slack_bound_of(p, k, lb, ub, &finite);
  return finite ? std::max(c, 0.0) : 1e30;
}

double cp_set_slack_bound(Model *m, int k, double value) {
  CutPool *p = m ? m->cutpool : nullptr;
  if (!p || k < 0 || k >= p->num_cuts) return 1e30;
  p->slack_bound[k] = std::min(p->slack_bound[k], value);
  return p->slack_bound[k];
}
