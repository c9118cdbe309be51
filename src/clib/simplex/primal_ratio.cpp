// Primal simplex ratio tests: the two-pass Harris tests ratio1 (while the
// basis is primal infeasible, the big-M composite phase) and ratio2 (once
// feasible), and their driver pchuzr2 with the zero-tolerance fallback that
// decides between rejecting the entering column, accepting a small pivot and
// an unbounded direction. The pivot column glp.pivcol already carries the
// entering direction, so every test sees an increasing entering variable.
#include <cmath>

#include "clib/simplex/simplex.h"

#define PFX(g) (g)->phasechr, (g)->nfact, (g)->iter

namespace {

struct PivAccess {
  const svec *pc;
  bool dense;
  int cnt;
  PivAccess(const glp *g) : pc(g->pivcol), dense(g->pivcol->top < 0), cnt(dense ? g->m : g->pivcol->top) {}
  int row(int pos) const { return dense ? pos : pc->ind[pos]; }
  double val(int pos) const { return pc->val[pos]; }
};

// Candidate choice shared by both tests: random choice when stalling, then
// the largest |a| within the Harris bound. Clears the candidate arrays.
int pchoose(glp *g, const PivAccess &pa, int nc, double b, double tp, bool allow_random, bool bland,
            double *step, int which) {
  int *idx = g->ratidx;
  double *rv = g->ratval;
  int chosen = -1;
  double best = -1.0;
  int randix = -2;
  if (allow_random && g->oldbas.nused > 5 && nc > 0) {
    const int tries = 2 * nc;
    for (int t = 0; t < tries; t++) {
      const int k = VQgetInt32RV(g->rg, 0, nc - 1);
      if (rv[k] <= b && std::fabs(pa.val(idx[k])) > tp) {
        chosen = idx[k];
        *step = rv[k];
        best = std::fabs(pa.val(chosen));
        randix = k;
        if (g->prtfg & PRTFG_RATIO)
          VQlogmod(g->model, g->prtfg & PRTFG_RATIO,
                   which == 1
                       ? "\n%c%6d %8.0f : WARNING: randomized pivot ratio-1 due to stalling: %d of %d, (tries=%u)"
                       : "\n%c%6d %8.0f : WARNING: randomized pivot ratio-2 due to stalling : %d of %d, (tries=%u)",
                   PFX(g), k, nc, (unsigned)(t + 1));
        break;
      }
    }
  }
  if (chosen < 0) {
    int count = 0;
    int bestbas = -1;
    for (int k = 0; k < nc; k++) {
      if (rv[k] > b) continue;
      count++;
      const int pos = idx[k];
      if (bland) {
        // Smallest basic column index, with its own ratio as the step.
        const int bc = g->bhead[pa.row(pos)];
        if (chosen < 0 || bc < bestbas) {
          chosen = pos;
          bestbas = bc;
          *step = rv[k];
          best = std::fabs(pa.val(pos));
        }
      } else {
        const double a = std::fabs(pa.val(pos));
        if (a > best) {
          best = a;
          chosen = pos;
          *step = rv[k];
        }
      }
    }
    g->nratcand = count;
  }
  for (int k = 0; k < nc; k++) {
    idx[k] = 0;
    rv[k] = 0.0;
  }
  if (chosen >= 0 && (g->prtfg & PRTFG_RATIO)) {
    const double negtol = which == 1 ? -g->pvteps : -tp;
    if (best < 100 * g->reps || *step < negtol) {
      const int i = pa.row(chosen);
      const int kb = g->bhead[i];
      VQlogmod(g->model, g->prtfg & PRTFG_RATIO,
               "\n%c%6d %8.0f : WARNING: rat1=%e, mrat1=%e, pivcoe=%e, rhsi=%e, rhsi-u=%e, rhsf=%c, "
               "npcand=%d, randix=%d, ix=%d",
               PFX(g), b, *step, best, g->xb[i], g->xb[i] - g->up[kb], g->rowkind[i], nc, randix, chosen);
    }
  }
  return chosen;
}

// Entries of the pivot column below the pivot tolerance are never pivots,
// but a long step still moves their basic variables by a * step: with
// basic values far from their bounds the step can be large enough to throw
// such a variable far outside its bounds. Their Harris bound `bs` limits
// the step as well; when no admissible pivot lies within it, the entering
// column is rejected (-3) rather than taken with that step.
constexpr double kSmallEntry = 1e-11;

bool small_rows_allow(glp *g, int nc, double bs, double *b) {
  if (!(bs < *b)) return true;
  for (int k = 0; k < nc; k++)
    if (g->ratval[k] <= bs) {
      *b = bs;
      return true;
    }
  for (int k = 0; k < nc; k++) {
    g->ratidx[k] = 0;
    g->ratval[k] = 0.0;
  }
  g->nratcand = 0;
  return false;
}

}  // namespace

int ratio2(glp *g, double tp, double *step) {
  const PivAccess pa(g);
  const double r2 = g->reps2, inf = g->inf;
  const double *x = g->xb;
  double b = inf;
  int nc = 0;
  *step = inf;
  double bs = inf;
  for (int pos = 0; pos < pa.cnt; pos++) {
    const double a = pa.val(pos);
    const int i = pa.row(pos);
    const int k = g->bhead[i];
    double t, rel;
    if (a > 0.0 && g->rowkind[i] != 'F' && g->lo[k] > -inf) {
      t = (x[i] - g->lo[k]) / a;
      rel = (x[i] - g->lo[k] + r2) / a;
    } else if (a < 0.0 && g->up[k] < inf) {
      t = (x[i] - g->up[k]) / a;
      rel = (x[i] - g->up[k] - r2) / a;
    } else {
      continue;
    }
    if (std::fabs(a) <= tp) {
      if (std::fabs(a) > kSmallEntry && rel < bs) bs = rel;
      continue;
    }
    if (t <= b) {
      g->ratidx[nc] = pos;
      g->ratval[nc] = t;
      nc++;
      if (rel < b) b = rel;
    }
  }
  if (nc > 0 && b < inf && !small_rows_allow(g, nc, bs, &b)) return -3;
  if (b >= inf || nc == 0) {
    for (int k = 0; k < nc; k++) {
      g->ratidx[k] = 0;
      g->ratval[k] = 0.0;
    }
    g->nratcand = 0;
    return -2;
  }
  const bool pool = vqi_spx_is_poolmode(g);
  const bool bland = pool || g->ppartial == -1;
  const bool rnd = !(g->ppartial < 0 || pool);
  return pchoose(g, pa, nc, b, tp, rnd, bland, step, 2);
}

int ratio1(glp *g, int type, double tp, double *step) {
  (void)type;
  const PivAccess pa(g);
  const double r2 = g->reps2, inf = g->inf;
  const double *x = g->xb;
  double b = inf, bs = inf;
  int nc = 0;
  *step = inf;
  for (int pos = 0; pos < pa.cnt; pos++) {
    const double a = pa.val(pos);
    const int i = pa.row(pos);
    const int k = g->bhead[i];
    const char c = g->rowkind[i];
    double t, rel;
    if (a > 0.0) {
      if (c == 'A') {
        t = (x[i] - g->up[k]) / a;
        rel = (x[i] - g->up[k] + r2) / a;
      } else if ((c == 'N' || c == 'U' || c == 'L' || c == 'X') && g->lo[k] > -inf) {
        t = (x[i] - g->lo[k]) / a;
        rel = (x[i] - g->lo[k] + r2) / a;
      } else {
        continue;
      }
    } else if (a < 0.0) {
      if (c == 'B') {
        t = (x[i] - g->lo[k]) / a;
        rel = (x[i] - g->lo[k] - r2) / a;
      } else if (((c == 'L' || c == 'N') && g->up[k] < inf) || c == 'U' || c == 'X') {
        t = (x[i] - g->up[k]) / a;
        rel = (x[i] - g->up[k] - r2) / a;
      } else {
        continue;
      }
    } else {
      continue;
    }
    if (std::fabs(a) <= tp) {
      if (std::fabs(a) > kSmallEntry && rel < bs) bs = rel;
      continue;
    }
    if (t <= b) {
      g->ratidx[nc] = pos;
      g->ratval[nc] = t;
      nc++;
      if (rel < b) b = rel;
    }
  }
  if (nc > 0 && b < inf && !small_rows_allow(g, nc, bs, &b)) return -3;
  if (b >= inf || nc == 0) {
    for (int k = 0; k < nc; k++) {
      g->ratidx[k] = 0;
      g->ratval[k] = 0.0;
    }
    g->nratcand = 0;
    return -2;
  }
  return pchoose(g, pa, nc, b, tp, true, false, step, 1);
}

int pchuzr2(glp *g) {
  double step = g->inf;
  int pivi;
  const bool log = (g->prtfg & PRTFG_COLREJ) != 0;
  const int lv = g->prtfg & PRTFG_COLREJ;
  const PivAccess pa(g);
  if (g->npinf > 0) {
    pivi = ratio1(g, 0, g->pvteps, &step);
    if (pivi == -2) {
      double s0;
      const int p0 = ratio1(g, 0, 0.0, &s0);
      if (p0 >= 0) {
        g->pivcoe2 = pa.val(p0);
        g->pivrat = s0;
        if (log)
          VQlogmod(g->model, lv,
                   "\n%c%6d %8.0f : WARNING: pchuzr-I failed for pivj=%d, but a candy with pivcoe2=%e "
                   "exists, pvteps=%e",
                   PFX(g), g->pivj, g->pivcoe2, g->pvteps);
        pivi = -3;
      } else if (g->pivcl > 0) {
        if (log)
          VQlogmod(g->model, lv,
                   "\n%c%6d %8.0f : WARNING: pchuzr-I found no candies for pivj=%d, pivcoe2=%e, "
                   "pvteps=%e, pivcn=%e, fire-I!",
                   PFX(g), g->pivj, g->pivcoe2, g->pvteps, g->pivcn);
        pivi = -2;
      } else {
        if (log)
          VQlogmod(g->model, lv,
                   "\n%c%6d %8.0f : WARNING: pchuzr-I determined *empty* pivj=%d, pivcoe2=%e, "
                   "pvteps=%e, pivcn=%e, reject!",
                   PFX(g), g->pivj, g->pivcoe2, g->pvteps, g->pivcn);
        pivi = -3;
      }
      step = g->inf;
    }
  } else {
    pivi = ratio2(g, g->pvteps, &step);
    if (pivi == -2) {
      double s0;
      const int p0 = ratio2(g, 0.0, &s0);
      step = g->inf;
      if (p0 < 0) {
        if (log)
          VQlogmod(g->model, lv,
                   g->pivcl > 0
                       ? "\n%c%6d %8.0f : WARNING: pchuzr-II found no candies for pivj=%d, pivcoe2=%e, "
                         "pvteps=%e, pivcn=%e, fire-U!"
                       : "\n%c%6d %8.0f : WARNING: pchuzr-II determined *empty* pivj=%d, pivcoe2=%e, "
                         "pvteps=%e, pivcn=%e, fire-U!",
                   PFX(g), g->pivj, g->pivcoe2, g->pvteps, g->pivcn);
        pivi = -2;
      } else {
        g->pivcoe2 = pa.val(p0);
        g->pivrat = s0;
        if (log)
          VQlogmod(g->model, lv,
                   "\n%c%6d %8.0f : WARNING: pchuzr-II failed for pivj=%d, but a candy with pivcoe2=%e "
                   "exists, pvteps=%e, pivrat=%e",
                   PFX(g), g->pivj, g->pivcoe2, g->pvteps, g->pivrat);
        if (g->fiter > 0) {
          pivi = -2;
        } else if (g->pivcoe2 > g->pvteps_min) {
          pivi = p0;
          step = s0;
        } else {
          pivi = -3;
          if ((g->sflags & SFLAG_XRAY) && g->pivj >= 0) {
            vqi_reject_col(g, g->pivj, "pratio", 301);
            g->sflags &= ~SFLAG_XRAY;
          }
        }
      }
    }
  }
  g->pivi = pivi;
  g->mrat = step;
  return pivi;
}
