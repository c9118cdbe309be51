// Postsolve of general presolve: the undo walks that turn a solution of the
// reduced model into one of the caller's model (with or without duals and
// basis statuses), and the postsolve driver that fills the caller's solution
// record, checks the rebuilt basis and sets the statuses.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/solve_dispatch.h"
#include "clib/base/solve_services.h"
#include "pnplib/c/genpre.h"
#include "varko.h"

namespace {

constexpr double kInf = 1e30;

// Column j of presolve space: a model column or an extra (slack) column.
struct Space {
  int n, E;
  double *x, *d, *xe;
  int *cs, *se;
  double sink = 0.0;  // takes reduced costs nobody asked for (no dual array)
  double &X(int j) { return j < n ? x[j] : xe[j - n]; }
  double &D(int j) {
    if (j < n) return d ? d[j] : sink;
    return xe[E + j - n];
  }
  int *CS(int j) {
    if (j < n) return cs ? cs + j : nullptr;
    return se ? se + (j - n) : nullptr;
  }
};

void tolerances(poststack *P, Model *M, double *ftol, double *otol) {
  const bool nl = !P->linonly && (M->nNLPnnz > 0 || M->nNLPobj > 0);
  *ftol = vqi_model_dou(M, nl ? VQ_DPARAM_NLP_FEASTOL : VQ_DPARAM_SOLVER_FEASTOL, 1e-7);
  *otol = vqi_model_dou(M, nl ? VQ_DPARAM_NLP_REDGTOL : VQ_DPARAM_SOLVER_OPTTOL, 1e-7);
}

// Lengths of the record whose code sits at t-1; false for an invalid code.
bool record_len(const int *s, int t, int *ni, int *nd) {
  const int code = s[t - 1];
  *ni = *nd = 0;
  switch (code) {
    case GENPRE_REC_DEL_ROW: *ni = 2; return true;
    case GENPRE_REC_FIXED_COL: {
      int c = s[t - 4];
      if (c < 0) c = -c - 1;
      *ni = c + 6;
      *nd = c + 4;
      return true;
    }
    case GENPRE_REC_ELIM_ROW: {
      const int rl = s[t - 6], cj = s[t - 5], k = s[t - 3];
      *ni = rl + cj + 5;
      *nd = rl + cj + 3;
      if (k >= 0) {
        *ni += s[t - 7];
        *nd += s[t - 7] + 2;
      }
      return true;
    }
    case GENPRE_REC_COL_MAP:
    case GENPRE_REC_ROW_MAP: *ni = s[t - 2] + 2; return true;
    case GENPRE_REC_DUP_COL: *ni = 3, *nd = 6; return true;
    case GENPRE_REC_FORCE_ROW: {
      const int c = s[t - 4], r2 = s[t - 3];
      *ni = c + 4;
      *nd = c;
      if (r2 >= 0) *ni += s[t - 5] + 1, *nd += s[t - 5];
      return true;
    }
    case GENPRE_REC_DUP_ROW: *ni = s[t - 5] + 5, *nd = 1; return true;
    case GENPRE_REC_SLACK_COL: *ni = 4; return true;
    case GENPRE_REC_SLACK_DROP: *ni = 4, *nd = 2; return true;
    case GENPRE_REC_ELIM_ROW_QP: {
      const int rl = s[t - 6], cj = s[t - 5];
      *ni = rl + cj + 5;
      *nd = rl + cj + 4;
      return true;
    }
    default: return false;
  }
}

bool at_bound(double x, double l, double u, double ftol) {
  return (l > -kInf && std::fabs(x - l) <= ftol * std::max(1.0, std::fabs(l))) ||
         (u < kInf && std::fabs(x - u) <= ftol * std::max(1.0, std::fabs(u)));
}

bool is_free(double l, double u) { return l <= -kInf && u >= kInf; }

// Value and penalty of a dual choice for the doubleton undo (see below).
void vp(double w, double b, double Y, double B, double l, double u, double *V, double *P) {
  *V = w * b * Y;
  *P = 0;
  if (B > 0) {
    if (l > -kInf) *V += l * B;
    else if (u < kInf) *P = B;
  } else {
    if (u < kInf) *V += u * B;
    else if (l > -kInf) *P = -B;
  }
}

// Without statuses: true when the row's dual should make j the basic column
// (y_r = Yj), false for k.
bool choose_j(double w, double br, double pv, double q, double Yj, double Yk, double xj, double lj, double uj,
              double xk, double lk, double uk, double ftol) {
  const double A = w * q * (Yk - Yj), B = -w * pv * (Yk - Yj);
  const bool jin = !at_bound(xj, lj, uj, ftol), kin = !at_bound(xk, lk, uk, ftol);
  auto near_lo = [](double x, double l) { return l > -kInf && x < l + 1e-4 * std::max(1.0, std::fabs(l)); };
  auto near_up = [](double x, double u) { return u < kInf && x > u - 1e-4 * std::max(1.0, std::fabs(u)); };
  auto case1 = [&]() {
    if (A < 0 && uk >= kInf &&
        (((B > 0 || std::fabs(B) < 10 * std::fabs(A)) && near_lo(xj, lj)) ||
         ((B < 0 || std::fabs(B) < 10 * std::fabs(A)) && near_up(xj, uj))))
      return false;
    return true;
  };
  if (jin && !kin) return case1();
  if ((!jin && kin) || (jin && is_free(lk, uk))) {
    if (B < 0 && uj >= kInf &&
        (((A > 0 || std::fabs(A) < 10 * std::fabs(B)) && near_lo(xk, lk)) ||
         ((A < 0 || std::fabs(A) < 10 * std::fabs(B)) && near_up(xk, uk))))
      return true;
    return false;
  }
  if (is_free(lj, uj)) return case1();
  double Vk, Pk, Vj, Pj;
  vp(w, br, Yk, B, lj, uj, &Vk, &Pk);
  vp(w, br, Yj, A, lk, uk, &Vj, &Pj);
  return (Vj > Vk && Pj < 1e-10 && Pk < 1e-10) || (Pk > Pj && Pk > 1e-10);
}

int value_status(double z, double l, double u, double ftol) {
  if (z >= u - ftol && z != l) return -2;
  if (z <= l + ftol) return -1;
  if (std::fabs(z) <= ftol && l <= -kInf && u >= kInf) return -3;
  return -4;
}

int norm_status(int s) { return s >= 0 ? 0 : s; }

}  // namespace

int gen_undo_pre_stack(poststack *P, Model *M, double *x, double *slack, double *y, double *d, int *cs, int *rs,
                       const double *xr, const double *slackr, const double *yr, const double *dr, const int *csr,
                       const int *rsr, int *sextra, double *xextra) {
  if (!P || !M || !x || !y) return 0;
  const int n = P->n, m = P->m, E = P->nextra;
  const double w = P->objsense < 0 ? -1.0 : 1.0;
  double ftol, otol;
  tolerances(P, M, &ftol, &otol);
  const bool stat = P->keepbasis && cs && rs;
  std::vector<double> dsink(static_cast<size_t>(n), 0.0), xesink;
  if (!xextra && E > 0) {
    xesink.assign(2 * static_cast<size_t>(E), 0.0);
    xextra = xesink.data();
  }
  if (!d) d = dsink.data();
  Space S{n, E, x, d, xextra, stat ? cs : nullptr, stat ? sextra : nullptr};
  if (cs && rs) {
    for (int j = 0; j < n; ++j) cs[j] = -1;
    for (int i = 0; i < m; ++i) rs[i] = -1;
  }
  if (sextra)
    for (int k = 0; k < E; ++k) sextra[k] = -1;
  for (int j = 0; j < n; ++j) d[j] = 0.0;
  std::vector<double> slsink;
  if (!slack) {
    slsink.assign(static_cast<size_t>(m), 0.0);
    slack = slsink.data();
  }
  const int *s = P->istack;
  const double *D = P->rstack;
  int t = P->ilen, u = P->rlen, ok = 1;
  while (t > 0) {
    int ni, nd;
    if (!record_len(s, t, &ni, &nd) || ni > t || nd > u) {
      ok = 0;
      break;
    }
    const int code = s[t - 1];
    switch (code) {
      case GENPRE_REC_ROW_MAP: {
        const int k = s[t - 2];
        for (int i = 0; i < m; ++i) y[i] = 0.0;
        for (int q = 0; q < k; ++q) {
          const int i = s[t - 2 - k + q];
          y[i] = yr ? yr[q] : 0.0;
          slack[i] = slackr ? slackr[q] : 0.0;
          if (stat && rsr) rs[i] = norm_status(rsr[q]);
        }
        break;
      }
      case GENPRE_REC_COL_MAP: {
        const int h = s[t - 2];
        for (int j = 0; j < n; ++j) x[j] = 0.0;
        for (int q = 0; q < h; ++q) {
          const int j = s[t - 2 - h + q];
          if (j < 0) continue;
          S.X(j) = xr ? xr[q] : 0.0;
          S.D(j) = dr ? dr[q] : 0.0;
          if (stat && csr && S.CS(j)) *S.CS(j) = norm_status(csr[q]);
        }
        break;
      }
      case GENPRE_REC_DEL_ROW: {
        const int r = s[t - 2];
        y[r] = 0.0;
        slack[r] = 0.0;
        if (stat) rs[r] = 0;
        break;
      }
      case GENPRE_REC_FIXED_COL: {
        int c = s[t - 4];
        const bool comp = c < 0;
        if (comp) c = -c - 1;
        const int j = s[t - 2], K = s[t - 3], Q = s[t - 5], R = s[t - 6];
        const int *rows = s + t - 6 - c;
        const double *a = D + u - 4 - c;
        const double lj = D[u - 4], uj = D[u - 3], cj = D[u - 2], xj = D[u - 1];
        S.X(j) = xj;
        double Ssum = cj, aQ = 0, aR = 0, aK = 0;
        for (int q = 0; q < c; ++q) {
          if (rows[q] == Q) aQ = a[q];
          if (rows[q] == R) aR = a[q];
          if (rows[q] == K) aK = a[q];
          if (rows[q] != Q && rows[q] != R) Ssum -= a[q] * y[rows[q]];
        }
        double Dv;
        if (Q < 0 && R < 0) {
          Dv = Ssum;
        } else if (Q == R) {
          y[Q] = aQ != 0 ? Ssum / aQ : y[Q];
          Dv = 0;
        } else if (Q >= 0 && R < 0) {
          const double Dp = Ssum - aQ * y[Q];
          if (w * Dp < 0) {
            Dv = Dp;
          } else {
            y[Q] = Ssum / aQ;
            Dv = 0;
          }
        } else if (Q < 0 && R >= 0) {
          const double T = w * Ssum;
          if (T < 0 && ((aR <= 0 && w * y[R] < T / aR) || (aR > 0 && T / aR < w * y[R]))) y[R] = Ssum / aR;
          const double Dp = Ssum - aR * y[R];
          if (w * Dp >= 0) {
            Dv = Dp;
          } else if (T > 0) {
            y[R] = 0;
            Dv = Ssum;
          } else {
            y[R] = Ssum / aR;
            Dv = Ssum - (Ssum / aR) * aR;
          }
        } else {
          const double Dp = Ssum - aR * y[R] - aQ * y[Q];
          if (std::fabs(Dp) < (std::fabs(Ssum) + 1) * otol) {
            Dv = Dp;
          } else {
            if (w * Dp >= 0) y[Q] = (Ssum - aR * y[R]) / aQ;
            else y[R] = (Ssum - aQ * y[Q]) / aR;
            Dv = 0;
          }
        }
        S.D(j) = Dv + (K >= 0 ? aK * y[K] : 0.0);
        if (stat && S.CS(j)) {
          const double D2 = Dv;
          int st = xj <= lj + ftol ? -1 : -4;
          if (xj < uj - ftol) {
            if (comp) {
              if (st == -4 || (st == -1 && std::fabs(D2) < otol)) {
                st = 0;
                if (Q >= 0) rs[Q] = -1;
              }
            } else if (st == -4 && std::fabs(xj) <= ftol && lj <= -kInf && uj >= kInf) {
              st = -3;
            }
          } else {
            if (w * D2 <= 0 || st == -4) st = -2;
            if (comp && std::fabs(D2) < otol) {
              st = 0;
              if (Q >= 0) rs[Q] = -1;
            }
          }
          *S.CS(j) = st;
        }
        break;
      }
      case GENPRE_REC_ELIM_ROW: {
        const int r = s[t - 2], k = s[t - 3], j = s[t - 4], cjn = s[t - 5], rl = s[t - 6];
        int ip = t - 6, dp = u - 4;
        const double lj = D[u - 1], uj = D[u - 2], br = D[u - 3], cj = D[u - 4];
        const int *krows = nullptr;
        const double *kvals = nullptr;
        int ckn = 0;
        double lk = 0, uk = 0, ck = 0;
        if (k >= 0) {
          ckn = s[t - 7];
          ip = t - 7 - (ckn - 1);
          krows = s + ip;
          lk = D[dp - 1];
          uk = D[dp - 2];
          ck = D[dp - 3];
          dp -= 3 + (ckn - 1);
          kvals = D + dp;
        }
        ip -= cjn - 1;
        dp -= cjn - 1;
        const int *jrows = s + ip;
        const double *jvals = D + dp;
        ip -= rl;
        dp -= rl;
        const int *rcols = s + ip;
        const double *rvals = D + dp;
        double dj0 = cj;
        for (int q = 0; q < cjn - 1; ++q) dj0 -= jvals[q] * y[jrows[q]];
        double res = br, pv = 0, qa = 0;
        for (int q = 0; q < rl; ++q) {
          if (rcols[q] == j) {
            pv = rvals[q];
            continue;
          }
          if (rcols[q] == k) qa = rvals[q];
          res -= rvals[q] * S.X(rcols[q]);
        }
        const double xj = std::max(lj, std::min(uj, res / pv));
        S.X(j) = xj;
        const double Yj = dj0 / pv;
        if (k < 0) {
          y[r] = Yj;
          S.D(j) = 0;
          if (stat) {
            rs[r] = -1;
            if (S.CS(j)) *S.CS(j) = 0;
          }
          break;
        }
        double dk0 = ck;
        for (int q = 0; q < ckn - 1; ++q) dk0 -= kvals[q] * y[krows[q]];
        const double Yk = dk0 / qa, xk = S.X(k);
        bool useJ;
        if (!stat) {
          useJ = choose_j(w, br, pv, qa, Yj, Yk, xj, lj, uj, xk, lk, uk, ftol);
        } else {
          rs[r] = -1;
          int *csj = S.CS(j), *csk = S.CS(k);
          const int o = csk ? *csk : -1;
          int gj = 0, gk = o;
          if (o >= 0) {
            useJ = false;
            gj = 0;
          } else if ((o == -1 && xk <= lk + ftol) || (o == -2 && xk >= uk - ftol)) {
            useJ = true;
            gj = 0;
          } else if (o == -1 || o == -2) {
            const double ratio = qa / pv;
            const int g = ((ratio > 0 && o == -1) || (ratio < 0 && o == -2)) ? -2 : -1;
            const double A = qa * (Yk - Yj), Nn = pv * (Yj - Yk);
            const bool agrees = g == -1 ? w * Nn >= 0 : w * Nn <= 0;
            bool kbasic;
            int named = -1;
            if (xk <= lk + (std::fabs(lk) + 1) * ftol / 10) {
              kbasic = w * A < otol && (agrees || (w * A < 0 && std::fabs(Nn) <= std::fabs(A)));
              named = -1;
            } else if (xk >= uk - (std::fabs(uk) + 1) * ftol / 10) {
              kbasic = w * A > otol && (agrees || (w * A > 0 && std::fabs(Nn) <= std::fabs(A)));
              named = -2;
            } else {
              kbasic = true;
            }
            if (kbasic) {
              useJ = false;
              gk = 0;
              gj = g;
            } else {
              useJ = true;
              gj = 0;
              gk = named;
            }
          } else {
            const bool ja = at_bound(xj, lj, uj, ftol) && !(lj <= -kInf && uj >= kInf);
            const bool ka = at_bound(xk, lk, uk, ftol) && !(lk <= -kInf && uk >= kInf);
            if (ja && !ka) {
              useJ = false;
              gk = 0;
              gj = (lj > -kInf && xj < lj + 1e-10) ? -1 : -2;
            } else if (ka && !ja) {
              useJ = true;
              gj = 0;
              gk = (lk > -kInf && xk < lk + 1e-10) ? -1 : -2;
            } else {
              useJ = choose_j(w, br, pv, qa, Yj, Yk, xj, lj, uj, xk, lk, uk, ftol);
              auto nb = [ftol](double z, double l, double uu) {
                return (l < -kInf || l <= -kInf) && uu >= kInf && std::fabs(z) < ftol ? -3 : -4;
              };
              if (useJ) {
                gj = 0;
                gk = nb(xk, lk, uk);
              } else {
                gk = 0;
                gj = nb(xj, lj, uj);
              }
            }
          }
          if (csj) *csj = gj;
          if (csk) *csk = gk;
        }
        y[r] = useJ ? Yj : Yk;
        S.D(j) = dj0 - pv * y[r];
        S.D(k) = dk0 - qa * y[r];
        break;
      }
      case GENPRE_REC_DUP_COL: {
        const int j = s[t - 3], k = s[t - 2];
        const double lj = D[u - 5], uj = D[u - 4], lk = D[u - 3], uk = D[u - 2], al = D[u - 1];
        const double X = S.X(k);
        double lo, hi;
        if (al > 0) {
          lo = uj >= GP_BIG ? -kInf : X - al * uj;
          hi = lj <= -GP_BIG ? kInf : X - al * lj;
        } else {
          lo = lj <= -GP_BIG ? -kInf : X - al * lj;
          hi = uj >= GP_BIG ? kInf : X - al * uj;
        }
        double v;
        if (std::fabs(uk - lk) < 1e-9 && lo < lk && hi <= lk + 1e-9 && lk > -GP_BIG) v = lk;
        else if (hi <= uk + 1e-6 && hi < GP_BIG) v = hi;
        else if (lo > lk) v = lo;
        else if (lk > -GP_BIG) v = lk;
        else if (uk > hi) v = hi;
        else if (uk < GP_BIG) v = uk;
        else v = 0;
        const double xj = (X - v) / al;
        S.X(j) = xj;
        S.X(k) = v;
        S.D(j) = al * S.D(k);
        if (stat && S.CS(j) && S.CS(k)) {
          const int o = *S.CS(k);
          const int gk = value_status(v, lk, uk, ftol);
          if (gk == -4 && o >= 0) {
            const int gj = value_status(xj, lj, uj, ftol);
            if (gj != -4) {
              *S.CS(j) = gj;
              *S.CS(k) = 0;
            } else {
              *S.CS(j) = 0;
              *S.CS(k) = -4;
            }
          } else if (o >= 0) {
            *S.CS(j) = 0;
            *S.CS(k) = gk;
          } else {
            int g = o;
            if (o == -1) {
              if (xj > lj + ftol) g = xj > uj - ftol ? -2 : -4;
            } else if (o == -2) {
              if (xj < uj - ftol) g = xj < lj + ftol ? -1 : -4;
            } else if (o == -4) {
              if (xj > lj + ftol) g = xj > uj - ftol ? -2 : -4;
              else if (xj < uj - ftol) g = xj < lj + ftol ? -1 : -4;
            }
            *S.CS(j) = g;
            *S.CS(k) = gk;
          }
        }
        break;
      }
      case GENPRE_REC_FORCE_ROW: {
        const int c = s[t - 4], r2 = s[t - 3], r = s[t - 2];
        if (r2 >= 0 || !stat) break;
        const int *cols = s + t - 4 - c;
        const double *a = D + u - c;
        const double Y = y[r];
        int n4 = 0, nb = 0, last4 = -1, best = -1;
        double bestd = std::fabs(Y);
        for (int q = 0; q < c; ++q) {
          const int j = cols[q];
          S.D(j) -= a[q] * Y;
          const int st = S.CS(j) ? *S.CS(j) : -1;
          if (st == -4) ++n4, last4 = j;
          if (st >= 0) ++nb;
          if (std::fabs(S.D(j)) < bestd) bestd = std::fabs(S.D(j)), best = j;
        }
        if (n4 == 1 && nb == 0) {
          *S.CS(last4) = 0;
          rs[r] = -1;
        } else if (n4 == 0 && std::fabs(Y) > otol && nb == 0 && best >= 0 && S.CS(best)) {
          *S.CS(best) = 0;
          rs[r] = -1;
        }
        break;
      }
      case GENPRE_REC_DUP_ROW: {
        const int x0 = s[t - 2], q = s[t - 3], p = s[t - 4], c = s[t - 5];
        (void)x0;
        const double rho = D[u - 1];
        const double yq = y[q];
        y[p] += yq;
        y[q] = -rho * yq;
        if (stat) {
          int nb = 0;
          for (int z = 0; z < c; ++z) {
            const int *cp = S.CS(s[t - 5 - c + z]);
            if (cp && *cp >= 0) ++nb;
          }
          if (nb > 0 && rs[p] >= 0 && rs[q] < 0) {
            rs[q] = rs[p];
            rs[p] = -1;
          }
        }
        break;
      }
      case GENPRE_REC_SLACK_COL: {
        const int sigma = s[t - 4], i = s[t - 3], h = s[t - 2];
        slack[i] = sigma < 0 ? -S.X(h) : S.X(h);
        if (stat) {
          int *ch = S.CS(h);
          const int sh = ch ? *ch : -1;
          if (h < n) {
            rs[i] = (sh >= 0 || sh == -4) ? sh : -1;
          } else if (rs[i] < 0) {
            if (sh >= 0 || sh == -4) {
              rs[i] = sh;
              if (ch) *ch = -1;
            } else {
              rs[i] = -1;
            }
          }
        }
        break;
      }
      case GENPRE_REC_SLACK_DROP: {
        const int sigma = s[t - 4], i = s[t - 3], j = s[t - 2];
        const double a = D[u - 2], v = D[u - 1];
        S.X(j) = v + slack[i] / a;
        if (stat) {
          const int g = ((sigma < 0 && a > 0) || (sigma > 0 && a < 0)) ? -2 : -1;
          int *cj = S.CS(j);
          if (rs[i] >= 0 || rs[i] == -4) {
            if (j < n || std::fabs(y[i]) > otol || std::fabs(slack[i]) > ftol) {
              if (cj) *cj = rs[i];
              rs[i] = -1;
            } else if (cj) {
              *cj = g;
            }
          } else if (cj) {
            *cj = g;
          }
        }
        break;
      }
      case GENPRE_REC_ELIM_ROW_QP: {
        const int r = s[t - 2], p = s[t - 3], j = s[t - 4], cjn = s[t - 5], rl = s[t - 6];
        const double lj = D[u - 1], uj = D[u - 2], br = D[u - 3], cj = D[u - 4], qjp = D[u - 5];
        const int *jrows = s + t - 6 - (cjn - 1);
        const double *jvals = D + u - 5 - (cjn - 1);
        const int *rcols = jrows - rl;
        const double *rvals = jvals - rl;
        double dj0 = cj, res = br, pv = 0;
        for (int q = 0; q < cjn - 1; ++q) dj0 -= jvals[q] * y[jrows[q]];
        for (int q = 0; q < rl; ++q) {
          if (rcols[q] == j) pv = rvals[q];
          else res -= rvals[q] * S.X(rcols[q]);
        }
        S.X(j) = std::max(lj, std::min(uj, res / pv));
        S.D(j) = 0;
        y[r] = (qjp * S.X(p) + dj0) / pv;
        if (stat) {
          rs[r] = -1;
          if (S.CS(j)) *S.CS(j) = 0;
        }
        break;
      }
      default: ok = 0; break;
    }
    if (!ok) break;
    t -= ni;
    u -= nd;
  }
  // End steps: columns at a bound sit on it (never on an infinite one),
  // slacks and reduced costs from the model's data.
  if (stat) {
    for (int j = 0; j < n; ++j) {
      const double l = M->padL ? M->padL[j] : 0.0, uu = M->padU ? M->padU[j] : kInf;
      if (cs[j] == -1) {
        if (l > -kInf) x[j] = l;
        else cs[j] = (uu >= kInf && std::fabs(x[j]) <= ftol) ? -3 : -4;
      } else if (cs[j] == -2) {
        if (uu < kInf) x[j] = uu;
        else cs[j] = (l <= -kInf && std::fabs(x[j]) <= ftol) ? -3 : -4;
      }
    }
  }
  int nerr = 0;
  if (slack != slsink.data()) VQcalSlacks(M, x, slack, &nerr, 0, P->linonly);  // only when the caller asked for slacks
  for (int j = 0; j < n; ++j) {
    double v = M->padC ? M->padC[j] : 0.0;
    if (M->paiAcols) {
      const int beg = M->paiAcols[j];
      const int len = M->panAcols ? M->panAcols[j] : M->paiAcols[j + 1] - beg;
      for (int k = 0; k < len; ++k) v -= M->padAcoef[beg + k] * y[M->paiArows[beg + k]];
    }
    d[j] = v;
  }
  if (M->nQCnnz > 0 && !P->linonly) update_z_with_QC(M, x, d, y);
  // A nonlinear model's reduced costs come from its callback's gradients;
  // the primal-only walk (no reduced duals) needs none.
  if (ok && yr && !P->linonly && (M->nNLPnnz > 0 || M->nNLPobj > 0) && cal_z_NLP(M, x, d, y)) ok = 0;
  return ok;
}

int gen_undo_pre_stack_no_dual(poststack *P, Model *M, double *x, double *slack, const double *xr,
                               double *xextra) {
  if (!P || !M || !x) return 0;
  const int m = P->m;
  std::vector<double> y(static_cast<size_t>(m), 0.0), sl;
  if (!slack) {
    sl.assign(static_cast<size_t>(m), 0.0);
    slack = sl.data();
  }
  // The full walk without statuses computes the same primal values; its duals
  // are discarded.
  std::vector<double> d(static_cast<size_t>(P->n), 0.0);
  return gen_undo_pre_stack(P, M, x, slack, y.data(), d.data(), nullptr, nullptr, xr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, xextra);
}

void update_z_with_QC(Model *M, const double *x, double *d, const double *y) {
  if (!M || !M->paiQCrows) return;
  for (int k = 0; k < M->nQCnnz; ++k) {
    const int r = M->paiQCrows[k], a = M->paiQCcols1[k], b = M->paiQCcols2[k];
    const double q = M->padQCcoef[k];
    const double f = r < 0 ? 1.0 : -y[r];
    d[a] += f * q * x[b];
    if (a != b) d[b] += f * q * x[a];
  }
}

void cal_feas(Model *M, int dual, int statuses, double *pinf, double *dinf) {
  SolutionRecord *s = M->sol;
  const int n = M->nVars, m = M->nCons;
  const double w = M->nObjSense == -1 ? -1.0 : 1.0;
  double pi = 0, di = 0;
  s->nFlag1 = s->nFlag2 = 0;
  for (int j = 0; j < n; ++j) {
    const double l = M->padL[j], u = M->padU[j], x = s->padX[j];
    if (statuses && s->panColBasis) {
      int st = -4;
      if (l > -kInf && std::fabs(x - l) < 1e-10) st = -1;
      else if (u < kInf && std::fabs(x - u) < 1e-10) st = -2;
      s->panColBasis[j] = st;
    }
    if (l > -kInf) pi = std::max(pi, l - x);
    if (u < kInf) pi = std::max(pi, x - u);
    if (dual && s->padDj) {
      const double dj = s->padDj[j];
      const bool fl = l > -kInf, fu = u < kInf;
      double v = 0;
      if (!fl && !fu) v = std::fabs(dj);
      else if (!fl && w * dj > 0) v = std::fabs(dj);
      else if (!fu && w * dj < 0) v = std::fabs(dj);
      di = std::max(di, v);
    }
  }
  for (int i = 0; i < m; ++i) {
    const char t = M->pszConTypes[i];
    const double sl = s->padSlack[i];
    if (t == 'G' && sl > 0) pi = std::max(pi, sl);
    else if (t == 'L' && sl < 0) pi = std::max(pi, -sl);
    else if (t == 'E') pi = std::max(pi, std::fabs(sl));
    if (dual && s->padY) {
      const double v = w < 0 ? -s->padY[i] : s->padY[i];
      if (t == 'L' && v > 0) di = std::max(di, v);
      if (t == 'G' && v < 0) di = std::max(di, -v);
    }
    if (statuses && s->panRowBasis) s->panRowBasis[i] = std::fabs(sl) < 1e-10 ? (t == 'N' ? -3 : -1) : -4;
  }
  if (statuses) s->nBasisStatus = 14;
  if (pinf) *pinf = pi;
  if (dinf) *dinf = di;
  s->dPinf = pi;
  if (dual) s->dDinf = di;
}

int cal_feas_basis_lp(Model *M, SolutionRecord *s) {
  const double t = vqi_model_dou(M, VQ_DPARAM_SOLVER_FEASTOL, 1e-7);
  const int n = M->nVars, m = M->nCons;
  const double w = M->nObjSense == -1 ? -1.0 : 1.0;
  s->nFlag1 = s->nFlag2 = 0;
  double pi = 0, di = 0, dobj = M->dObjConst;
  int nb = 0;
  for (int j = 0; j < n; ++j) {
    const double l = M->padL[j], u = M->padU[j], x = s->padX[j];
    const double v = std::max(l > -kInf ? l - x : 0.0, u < kInf ? x - u : 0.0);
    if (v > 0) {
      pi = std::max(pi, v);
      if (v > t && s->nSolStatus == 2) {
        s->nFlag1 |= 2;
        if ((!M->pszVarTypes || M->pszVarTypes[j] == 'C') && v > 10 * t) s->nFlag2 |= 2;
      }
    }
  }
  for (int i = 0; i < m; ++i) {
    const char ty = M->pszConTypes[i];
    const double sl = s->padSlack[i];
    double v = 0;
    if (ty == 'G' && sl > 0) v = sl;
    else if (ty == 'L' && sl < 0) v = -sl;
    else if (ty == 'E') v = std::fabs(sl);
    pi = std::max(pi, v);
    if (v > t) s->nFlag1 |= 4;
    dobj += s->padY[i] * M->padB[i];
  }
  for (int j = 0; j < n; ++j) {
    const double l = M->padL[j], u = M->padU[j], dj = s->padDj[j];
    const int st = s->panColBasis[j];
    const bool fl = l > -kInf, fu = u < kInf;
    double v = 0;
    if (st >= 0) {
      ++nb;
      v = std::fabs(dj);
    } else if (st == -1 || st == -2) {
      const bool canRise = (st == -1 && (!fu || fl)), canFall = (st == -2 && (!fl || fu));
      if (fl && fu) v = 0;
      else if (canRise && w * dj < 0) v = std::fabs(dj);
      else if (canFall && w * dj > 0) v = std::fabs(dj);
    } else if (st == -4 || st == -3) {
      if (!(fl && fu && st == -3)) {
        if (!fl && !fu) v = std::fabs(dj);
        else if (fl && fu) v = st == -4 ? std::fabs(dj) : 0;
        else if (fl && w * dj < 0) v = std::fabs(dj);
        else if (fu && w * dj > 0) v = std::fabs(dj);
      }
    }
    di = std::max(di, v);
    double at = 0;
    if (st == -1) at = l;
    else if (st == -2) at = u;
    else at = fl ? l : (fu ? u : 0.0);
    if (std::fabs(at) < kInf) dobj += dj * at;
  }
  for (int i = 0; i < m; ++i) {
    const char ty = M->pszConTypes[i];
    const int st = s->panRowBasis[i];
    const double v = w < 0 ? -s->padY[i] : s->padY[i];
    if (st >= 0) {
      ++nb;
      di = std::max(di, std::fabs(v));
    } else if (st < -4) {
      return 2015;
    } else if (st == -1 || st == -2) {
      if (ty == 'G' && v < 0) di = std::max(di, -v);
      if ((ty == 'L' || ty == 'N') && st == -1 && v > 0) di = std::max(di, v);
      if ((ty == 'L' || ty == 'N') && st == -2 && v < 0) di = std::max(di, -v);
    }
  }
  s->dDobj = dobj;
  s->dDinf = di;
  s->dPinf = pi;
  return nb == m ? 0 : 2015;
}

namespace {

double dual_objective(Model *M, const SolutionRecord *s) {
  double v = M->dObjConst;
  for (int i = 0; i < M->nCons; ++i) v += s->padY[i] * M->padB[i];
  for (int j = 0; j < M->nVars; ++j) v += s->padDj[j] * s->padX[j];
  return v;
}

bool usable_status(int st) { return st == 1 || st == 2 || st == 5 || st == 8; }

}  // namespace

int genpre_postsolv_prob(Model *R, Model *M, poststack *P, int code) {
  if (!M || !P) return 2010;
  if (!M->sol && VQallocateSolution(M)) return 2001;
  SolutionRecord *ms = M->sol;
  double ftol, otol;
  tolerances(P, M, &ftol, &otol);
  SolutionRecord *rsol = R ? R->sol : nullptr;
  if (!R) {
    ms->nRedCons = ms->nRedVars = ms->nRedNnz = 0;
  } else if (!rsol) {
    ms->model_status = 14;
    M->nErrorCode = R->nErrorCode;
    ms->nRedCons = ms->nRedVars = ms->nRedNnz = 0;
  } else {
    ms->model_status = rsol->model_status;
    M->nErrorCode = R->nErrorCode;
    ms->dSimplexIters += rsol->dSimplexIters;
    ms->dBarrierIters += rsol->dBarrierIters;
    ms->dNlpIters += rsol->dNlpIters;
    ms->nRedCons = R->nCons;
    ms->nRedVars = R->nVars;
    ms->nRedNnz = R->nAnnz;
  }
  int ret = 0;
  if (code != 0) {
    if (!rsol || !usable_status(rsol->model_status)) {
      ms->model_status = 14;
      return code;
    }
    ret = (code == 2019 || code == 2021) ? 0 : code;
  } else if (!R) {
    const int stat = P->keepbasis;
    if (stat) ms->nBasisStatus = 2;
    if (!gen_undo_pre_stack(P, M, ms->padX, ms->padSlack, ms->padY, ms->padDj, stat ? ms->panColBasis : nullptr,
                            stat ? ms->panRowBasis : nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, P->sextra, P->xextra))
      return 2015;
    if (stat) {
      if (cal_feas_basis_lp(M, ms)) ms->nBasisStatus = 13;
    } else {
      ms->dDobj = dual_objective(M, ms);
      cal_feas(M, 1, 0, nullptr, nullptr);
      ms->nBasisStatus = 13;
    }
    int nerr = 0;
    ms->dPobj = VQcalObjective(M, ms->padX, &nerr);
    const int st = ms->nBasisStatus == 2 ? 2 : 1;
    ms->model_status = ms->nSolStatus = ms->nDualStatus = st;
    if (ms->dPinf > ftol) ms->nSolStatus = 12;
    if (ms->dDinf > otol) ms->nDualStatus = 12;
    return 0;
  } else {
    const int e = R->nErrorCode;
    if (e != 0 && e != 2016 && e != 2017 && e != 2019 && e != 2021) return e;
    M->nErrorCode = e;
    if (!rsol) return 0;
  }
  const int p = rsol->nSolStatus;
  const bool iusol = vqi_model_int(R, VQ_IPARAM_SOLVER_IUSOL, 0) != 0;
  if (p == 1 || p == 2 || p == 5 || p == 7 || p == 8 || p == 12 ||
      ((p == 3 || p == 4 || p == 6 || p == 9) && iusol)) {
    if (rsol->nBasisStatus == 13 || !P->keepbasis) {
      if (!gen_undo_pre_stack(P, M, ms->padX, ms->padSlack, ms->padY, ms->padDj, nullptr, nullptr, rsol->padX,
                              rsol->padSlack, rsol->padY, rsol->padDj, nullptr, nullptr, nullptr, P->xextra))
        return 2015;
      cal_feas(M, 1, rsol->nBasisStatus != 13, nullptr, nullptr);
      ms->dDobj = dual_objective(M, ms);
    } else {
      ms->nBasisStatus = p;
      if (!gen_undo_pre_stack(P, M, ms->padX, ms->padSlack, ms->padY, ms->padDj, ms->panColBasis,
                              ms->panRowBasis, rsol->padX, rsol->padSlack, rsol->padY, rsol->padDj,
                              rsol->panColBasis, rsol->panRowBasis, P->sextra, P->xextra))
        return 2015;
      if (cal_feas_basis_lp(M, ms)) ms->nBasisStatus = 13;
    }
    int nerr = 0;
    ms->dPobj = VQcalObjective(M, ms->padX, &nerr);
    ms->nSolStatus = rsol->nSolStatus;
    ms->nDualStatus = rsol->nDualStatus;
  } else {
    ms->nSolStatus = p;
    if (p != 13 && p != 14) {
      if (!gen_undo_pre_stack(P, M, ms->padX, ms->padSlack, ms->padY, ms->padDj, nullptr, nullptr, rsol->padX,
                              rsol->padSlack, rsol->padY, rsol->padDj, nullptr, nullptr, nullptr, P->xextra))
        return 2015;
      int nerr = 0;
      ms->dPobj = VQcalObjective(M, ms->padX, &nerr);
      cal_feas(M, 0, 0, nullptr, nullptr);
    }
    ms->nBasisStatus = 13;
    ms->nDualStatus = 13;
    ms->dDobj = 0;
    ms->dDinf = 0;
  }
  return ret;
}

int genpre_install_par_model_post_stack(poststack *P, int count, Model **workers) {
  if (!P || count < 1 || !workers) return 2010;
  genpre_deinstall_par_model_post_stack(P, nullptr);
  const int E = P->nextra;
  P->wxextra = static_cast<double **>(std::calloc(static_cast<size_t>(count), sizeof(double *)));
  P->wsextra = static_cast<int **>(std::calloc(static_cast<size_t>(count), sizeof(int *)));
  if (!P->wxextra || !P->wsextra) {
    genpre_deinstall_par_model_post_stack(P, nullptr);
    return 2001;
  }
  if (E > 0) {
    void *a = std::realloc(P->xextra, sizeof(double) * 2 * static_cast<size_t>(E) * count);
    if (!a) {
      genpre_deinstall_par_model_post_stack(P, nullptr);
      return 2001;
    }
    P->xextra = static_cast<double *>(a);
    void *b = std::realloc(P->sextra, sizeof(int) * static_cast<size_t>(E) * count);
    if (!b) {
      genpre_deinstall_par_model_post_stack(P, nullptr);
      return 2001;
    }
    P->sextra = static_cast<int *>(b);
  }
  for (int i = 0; i < count; ++i) {
    P->wxextra[i] = E > 0 ? P->xextra + static_cast<size_t>(i) * 2 * E : nullptr;
    P->wsextra[i] = E > 0 ? P->sextra + static_cast<size_t>(i) * E : nullptr;
  }
  P->nworkers = count;
  return 0;
}

void genpre_deinstall_par_model_post_stack(poststack *P, Model **) {
  if (!P) return;
  std::free(P->wxextra);
  std::free(P->wsextra);
  std::free(P->wcbdouble);
  std::free(P->wcbint);
  P->wxextra = nullptr;
  P->wsextra = nullptr;
  P->wcbdouble = nullptr;
  P->wcbint = nullptr;
  P->nworkers = 0;
}
