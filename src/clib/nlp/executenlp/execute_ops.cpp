// The operator cases of the evaluator: pushes, operators of one to three
// operands through their local derivatives, the many-operand aggregates,
// and per case its structure-pass rule (constant folding, linear and
// quadratic forms, nonlinear marks) and its interval rule.
#include <algorithm>
#include <cmath>
#include <vector>

#include "clib/base/model.h"
#include "clib/nlp/executenlp/execute_frame.h"
#include "clib/nlp/gop_pam.h"
#include "clib/nlp/instruction_codes.h"
#include "clib/nlp/interval/special_functions.h"
#include "clib/nlp/linearz/var_bounds.h"
#include "clib/nlp/nlp_pam.h"
#include "clib/nlp/slpsolve/slp.h"
#include "clib/nlp/parsenlp.h"
#include "varko.h"

namespace {

constexpr double kInf = 1e30;

// ---- Bookkeeping shared by the cases -------------------------------------------------

void merge_kinds(Frame &f, int first, int k, int code) {
  for (int i = 1; i < k; ++i) {
    f.err[first] += f.err[first + i];
    if (f.str[first] | f.str[first + i]) f.str[first] = DecideStrStk(f.str[first], f.str[first + i], code);
  }
}

// The nonlinear structure rule: one form with every variable of the k
// operands marked nonlinear ends in entry `first`; quadratic forms of the
// stack are released, since the row can no longer be quadratic.
int structure_nonlinear(Frame &f, int code, int first, int k) {
  bool anyLinear = false;
  for (int i = 0; i < k; ++i) anyLinear = anyLinear || f.lf[first + i] >= 0;
  for (int i = k - 1; i > 0; --i)
    if (int rc = f.merge_lf(first + i - 1, first + i, true)) return rc;
  flag_chain(f.pool(), f.lf[first]);
  if (anyLinear) f.nlSeen = 1;
  f.drop_quadratics(first + k - 1);
  for (int i = 0; i < k; ++i)
    if (f.qf[first + i] >= 0) FreeQF(f.pool(), &f.qf[first + i]);
  f.val[first] = 0;
  merge_kinds(f, first, k, code);
  if (k == 1) f.err[first] = 0;
  return VQaddNLFncList(f.m, code);
}

bool any_form(const Frame &f, int first, int k) {
  for (int i = 0; i < k; ++i)
    if (!f.constant(first + i)) return true;
  return false;
}

// Sum of the entries first..first+k-1 into `first` in the structure pass, as
// repeated additions: quadratic forms combine while they may be built, and
// the linear forms merge in one pass over their terms.
int structure_sum(Frame &f, int first, int k) {
  const int last = first + k - 1;
  bool anyQuad = false;
  for (int i = first; i <= last && !anyQuad; ++i) anyQuad = f.qf[i] >= 0;
  double v = 0;
  if (anyQuad && f.quad_allowed()) {
    for (int i = last; i > first; --i) {
      if (f.qf[i] >= 0 || f.qf[i - 1] >= 0) {
        if (int rc = QuadAdd(f.pool(), &f.qf[i - 1], &f.qf[i], f.lf[i - 1], f.lf[i], f.val[i - 1], f.val[i]))
          return rc == 1 ? 2067 : rc;
        f.val[i - 1] = f.val[i] = 0;
      } else {
        // Each entry carries the sum of those above it, as repeated
        // additions do, so a quadratic form below absorbs the constant.
        f.val[i - 1] += f.val[i];
        f.val[i] = 0;
      }
    }
  } else if (anyQuad) {
    for (int i = first; i <= last; ++i)
      if (f.qf[i] >= 0) FreeQF(f.pool(), &f.qf[i]);
  }
  for (int i = first; i <= last; ++i) v += f.val[i];
  if (k == 2) {
    if (int rc = f.merge_lf(first, first + 1, false)) return rc;
  } else if (k > 2) {
    std::vector<int> &slot = f.w->pos;
    if ((int64_t)slot.size() < (int64_t)f.nVars + 2) slot.assign((size_t)f.nVars + 2, -1);
    SumLF(f.pool(), f.lf, first, last, 0, slot);
  }
  f.val[first] = v;
  return 0;
}

// Writes the point results of an operator of k operands into entry `first`
// from its value and partials; h (k x k) and t (k x k x k) may be null.
int finish_point(Frame &f, int code, int first, int k, const Local &L, const double *g, const double *h,
                 const double *t, int ld) {
  f.val[first] = L.v;
  if (f.work == WORK_DERIVATIVE) {
    if (f.rev) {
      if (L.noRecord) f.qf[first] = -2;
      else f.tape_record(first, k, g);
    } else if (L.hasDevOverride) {
      f.dev[first] = L.devOverride;
    } else {
      double d = 0;
      for (int i = 0; i < k; ++i)
        if (g[i] != 0) d += g[i] * f.dev[first + i];
      f.dev[first] = d;
      if (code == EP_EXP && !(std::fabs(d) <= 1.7976931348623157e308)) f.err[first] = std::max(f.err[first], 1);
    }
  } else if (f.work == WORK_TAYLOR) {
    if (L.noRule) return 2029;
    if (L.flat) f.flat_vector(first, L.v);
    else f.compose(first, k, L.v, g, f.w->hesOrder >= 2 ? h : nullptr, f.w->hesOrder >= 3 ? t : nullptr, ld);
  }
  return 0;
}

// ---- Intervals ------------------------------------------------------------------------------

int opt_mode(const Frame &f) { return f.m->GOPPam ? f.m->GOPPam->gop_opt_mode : 1; }

void saturate(Frame &f, int A, int code, double oldUp) {
  const int m = opt_mode(f);
  double &l = f.lo[A], &u = f.up[A];
  if (m == 2) {
    if (oldUp >= kInf) u = kInf;
    if (l >= kInf) l = u = kInf;
    u = std::min(u, kInf);
    if (u <= -kInf) l = u = -kInf;
    l = std::max(l, -kInf);
  } else if (m == -2 && (code == EP_LOG || code == EP_LN)) {
    const double c = code == EP_LOG ? -30.0 : -69.07755278982137;
    if (l >= kInf) l = u = kInf;
    u = std::min(u, kInf);
    if (u <= c) l = u = c;
    if (l <= c) l = c;
  }
}

int interval_fixed(Frame &f, int code, int A, int k) {
  double *lo = f.lo, *up = f.up;
  const double a1 = lo[A], b1 = up[A];
  const double a2 = k > 1 ? lo[A + 1] : 0, b2 = k > 1 ? up[A + 1] : 0;
  double l = -1e300, u = 1e300;
  int rc = 0;
  if (k == 1) {
    IntervalFn1 fn = nullptr;
    switch (code) {
      case EP_NEGATE: fn = IntervalNegate; break;
      case EP_NOT: fn = IntervalNot; break;
      case EP_ABS: fn = IntervalAbs; break;
      case EP_SQRT: fn = IntervalSqrt; break;
      case EP_SQR: fn = IntervalSqr; break;
      case EP_LOG: fn = IntervalLog; break;
      case EP_LN: fn = IntervalLn; break;
      case EP_EXP: fn = IntervalExp; break;
      case EP_SIN: fn = IntervalSin; break;
      case EP_COS: fn = IntervalCos; break;
      case EP_TAN: fn = IntervalTan; break;
      case EP_ATAN: fn = IntervalATan; break;
      case EP_ASIN: fn = IntervalASin; break;
      case EP_ACOS: fn = IntervalACos; break;
      case EP_SINH: fn = IntervalSinh; break;
      case EP_COSH: fn = IntervalCosh; break;
      case EP_TANH: fn = IntervalTanh; break;
      case EP_ASINH: fn = IntervalASinh; break;
      case EP_ACOSH: fn = IntervalACosh; break;
      case EP_ATANH: fn = IntervalATanh; break;
      case EP_LOGX: fn = IntervalLogx; break;
      case EP_LNX: fn = IntervalLnx; break;
      case EP_LGM: fn = IntervalLgm; break;
      case EP_SIGN: fn = IntervalSign; break;
      case EP_FLOOR: fn = IntervalFloor; break;
      case EP_INT: fn = IntervalInt; break;
      case EP_PSN: fn = IntervalPsn; break;
      case EP_PSL: fn = IntervalPsl; break;
      case EP_NORMDENS: fn = IntervalNormSDist; break;
      case EP_NORMSINV: fn = IntervalNormSInv; break;
      case EP_ERF: fn = IntervalErf; break;
      case EP_LOGIT: fn = IntervalLogit; break;
      case EP_POSATE: return 0;
      case EP_PERCENT: lo[A] = a1 / 100; up[A] = b1 / 100; return 0;
      case EP_RADIANS: lo[A] = a1 / 57.29577951308232; up[A] = b1 / 57.29577951308232; return 0;
      case EP_DEGREES: lo[A] = a1 / 0.017453292519943295; up[A] = b1 / 0.017453292519943295; return 0;
      case EP_LNPSNX:
      case EP_LNCPSN: {
        double pl, pu;
        if (code == EP_LNPSNX) IntervalPsn(&pl, &pu, a1, b1);
        else IntervalPsn(&pl, &pu, -b1, -a1);
        IntervalLn(&lo[A], &up[A], pl, pu);
        return 0;
      }
      case EP_RAND: lo[A] = -kInf; up[A] = kInf; return 0;
      default: break;
    }
    if (fn) {
      rc = fn(&l, &u, a1, b1);
      const bool fatal = code == EP_SQRT || code == EP_LOG || code == EP_LN || code == EP_LGM || code == EP_LOGX ||
                         code == EP_LNX;
      if (fatal && rc) return rc;
      lo[A] = l;
      up[A] = u;
      if (code == EP_SQRT || code == EP_LOG || code == EP_LN) saturate(f, A, code, b1);
      return 0;
    }
  } else if (k == 2) {
    IntervalFn2 fn = IntervalWhole;
    switch (code) {
      case EP_PLUS: fn = IntervalPlus; break;
      case EP_MINUS: fn = IntervalMinus; break;
      case EP_MULTIPLY: fn = IntervalMultiply; break;
      case EP_DIVIDE: fn = IntervalDivide; break;
      case EP_POWER: fn = IntervalPower; break;
      case EP_MOD: fn = IntervalMod; break;
      case EP_EQUAL: fn = IntervalEqual; break;
      case EP_NOT_EQUAL: fn = IntervalNotequal; break;
      case EP_LTOREQ: fn = IntervalLtoreq; break;
      case EP_GTOREQ: fn = IntervalGtoreq; break;
      case EP_LTHAN: fn = IntervalLthan; break;
      case EP_GTHAN: fn = IntervalGthan; break;
      case EP_AND:
      case EP_OR: {
        const double ls[2] = {a1, a2}, us[2] = {b1, b2};
        if (code == EP_AND) IntervalExtAnd(ls, us, 2, &l, &u);
        else IntervalExtOr(ls, us, 2, &l, &u);
        lo[A] = l;
        up[A] = u;
        return 0;
      }
      case EP_ATAN2: lo[A] = -3.1415926535897936; up[A] = 3.1415926535897936; return 0;
      default: break;
    }
    rc = fn(&l, &u, a1, b1, a2, b2);
    if (code == EP_POWER) {
      if (rc) return rc;
      const int m = opt_mode(f);
      if (std::abs(m) == 2 && b1 >= kInf && a2 >= 0 && b2 <= 1) u = kInf;
      if (m == 2) {
        if (l >= kInf) l = u = kInf;
        u = std::min(u, kInf);
        if (u <= -kInf) l = u = -kInf;
        l = std::max(l, -kInf);
      } else if (m == -2) {
        if (l >= kInf) l = u = kInf;
        else if (u <= -kInf) l = u = -kInf;
      }
    }
    lo[A] = l;
    up[A] = u;
    return 0;
  } else if (k == 3 && code == EP_IF) {
    const double tol = f.m->GOPPam ? f.m->GOPPam->gop_deltatol : 1e-30;
    IntervalIf(&tol, &l, &u, a1, b1, a2, b2, lo[A + 2], up[A + 2]);
  }
  lo[A] = l;
  up[A] = u;
  return 0;
}

// ---- Structure pass of the operators of up to three operands -----------------------

double sign_div_zero(double a, double d) {
  if (std::isnan(a) || std::isnan(d)) return 1.0;
  if (a > 0) return d < 0 ? -1.0 : 1.0;
  if (a < 0) return d < 0 ? 1.0 : -1.0;
  return 1.0;
}

int structure_fixed(Frame &f, int code, int A, int k) {
  int *lf = f.lf, *qf = f.qf;
  double *val = f.val;
  TermPool *pool = f.pool();
  if (!any_form(f, A, k)) {
    // Constant folding.
    double a[3] = {0, 0, 0};
    for (int i = 0; i < k; ++i) a[i] = val[A + i];
    if (code == EP_EXP && a[0] > 709.782712893384) return 11;
    Local L;
    int rc = 0;
    if (code == EP_IF) {
      L.v = a[0] != 0 ? a[1] : a[2];
      const int chosen = a[0] != 0 ? A + 1 : A + 2;
      f.err[A] += f.err[chosen];
      f.str[A] = f.str[A] != 0 ? -1 : f.str[chosen];
      val[A] = L.v;
      return 0;
    }
    if ((rc = local_eval(f.K, code, a, k, 0, L))) return rc;
    if (code == EP_MULTIPLY && (a[0] == 0 || a[1] == 0)) {
      f.err[A] = f.str[A] = 0;
    } else {
      merge_kinds(f, A, k, code);
      f.err[A] += L.err;
    }
    val[A] = L.v;
    return 0;
  }
  const int B = A + 1;
  switch (code) {
    case EP_PLUS:
    case EP_MINUS: {
      if (code == EP_MINUS) f.scale_entry(B, -1.0);
      merge_kinds(f, A, 2, code);
      return structure_sum(f, A, 2);
    }
    case EP_MULTIPLY: {
      const double a = val[A], b = val[B];
      if ((a == 0 && f.constant(A)) || (b == 0 && f.constant(B))) {
        // The product is the constant 0.
        if (f.quadchk) {
          FreeQF(pool, &qf[A]);
          FreeQF(pool, &qf[B]);
          if (f.qfSeen) {
            bool below = false;
            for (int i = 0; i < A && !below; ++i) below = qf[i] >= 0;
            if (!below) f.qfSeen = f.nlSeen = 0;
          }
        }
        FreeLF(pool, lf[A]);
        FreeLF(pool, lf[B]);
        lf[A] = lf[B] = -1;
        val[A] = 0;
        f.err[A] = f.str[A] = 0;
        return 0;
      }
      bool bothLinear = lf[A] >= 0 && lf[B] >= 0;
      if (f.quad_allowed()) {
        const bool cA = f.constant(A), cB = f.constant(B);
        if (bothLinear && qf[A] < 0 && qf[B] < 0) {
          if (int rc = VQaddNLFncList(f.m, EP_MULTIPLY)) return rc;
          int q;
          if (int rc = LLQMult(pool, a, b, lf[A], lf[B], &q)) return rc;
          qf[A] = q;
          f.qfSeen = 1;
        } else if (cA && qf[B] >= 0 && f.qfSeen) {
          qf[A] = qf[B];
          qf[B] = -1;
          lf[A] = lf[B];
          lf[B] = -1;
          val[A] = val[B];
          f.scale_entry(A, a);
          merge_kinds(f, A, 2, code);
          return 0;
        } else if (cB && qf[A] >= 0 && f.qfSeen) {
          f.scale_entry(A, b);
          merge_kinds(f, A, 2, code);
          return 0;
        } else if (!((cA && qf[B] < 0) || (cB && qf[A] < 0))) {
          f.drop_quadratics(B);
          for (int i : {A, B})
            if (qf[i] >= 0) FreeQF(pool, &qf[i]);
          bothLinear = true;
        }
      }
      if (bothLinear) {
        f.nlSeen = 1;
        if (int rc = VQaddNLFncList(f.m, EP_MULTIPLY)) return rc;
        if (int rc = f.merge_lf(A, B, true)) return rc;
        val[A] = 0;
        merge_kinds(f, A, 2, code);
        return 0;
      }
      // One constant factor scales the other entry.
      const int c = f.constant(A) ? A : B, o = c == A ? B : A;
      const double kf = val[c];
      if (o != A) {
        lf[A] = lf[o];
        qf[A] = qf[o];
        val[A] = val[o];
        lf[o] = qf[o] = -1;
      }
      f.scale_entry(A, kf);
      merge_kinds(f, A, 2, code);
      return 0;
    }
    case EP_DIVIDE: {
      if (!f.constant(B)) return structure_nonlinear(f, code, A, 2);
      const double d = val[B];
      const bool tiny = std::fabs(d) < f.K.K5;
      if (f.quadchk && qf[A] >= 0 && f.qfSeen) {
        if (tiny) return 11;
        QCMult(pool, qf[A], 1.0 / d);
      }
      if (tiny) f.err[A] += 1;
      for (int t = lf[A]; t >= 0; t = pool->termNext[t])
        if (!pool->termFlag[t]) {
          const double c = pool->termCoef[t];
          pool->termCoef[t] = tiny ? sign_div_zero(c, d) * kInf : c / d;
        }
      val[A] = tiny ? (val[A] == 0 ? 0 : sign_div_zero(val[A], d) * kInf) : val[A] / d;
      merge_kinds(f, A, 2, code);
      return 0;
    }
    case EP_POWER: {
      if (!f.constant(B)) return structure_nonlinear(f, code, A, 2);
      const double w = val[B];
      if (w == 1.0) return 0;
      if (w == 2.0 && lf[A] >= 0 && qf[A] < 0 && f.quad_allowed()) {
        int q;
        if (int rc = LLQMult(pool, val[A], val[A], lf[A], lf[A], &q)) return rc;
        qf[A] = q;
        f.qfSeen = f.nlSeen = 1;
        flag_chain(pool, lf[A]);
        val[A] = 0;
        merge_kinds(f, A, 2, code);
        return VQaddNLFncList(f.m, EP_POWER);
      }
      return structure_nonlinear(f, code, A, 2);
    }
    case EP_NEGATE:
    case EP_PERCENT:
    case EP_RADIANS:
    case EP_DEGREES: {
      const double s = code == EP_NEGATE    ? -1.0
                       : code == EP_PERCENT ? 0.01
                       : code == EP_RADIANS ? 1 / 57.29577951308232
                                            : 1 / 0.017453292519943295;
      f.scale_entry(A, s);
      return 0;
    }
    case EP_POSATE: return 0;
    case EP_IF: {
      if (f.constant(A)) {
        // A constant condition picks its branch's forms.
        const int chosen = val[A] != 0 ? A + 1 : A + 2, other = chosen == A + 1 ? A + 2 : A + 1;
        FreeLF(pool, lf[other]);
        FreeQF(pool, &qf[other]);
        lf[other] = -1;
        lf[A] = lf[chosen];
        qf[A] = qf[chosen];
        lf[chosen] = qf[chosen] = -1;
        f.err[A] += f.err[chosen];
        f.str[A] = f.str[A] != 0 ? -1 : f.str[chosen];
        val[A] = val[chosen];
        return 0;
      }
      return structure_nonlinear(f, code, A, 3);
    }
    default: return structure_nonlinear(f, code, A, k);
  }
}

// In the global optimiser's interval work (mode -3) on its reformulated
// model, x_v ^ 1 of a substituted variable v gets the bounds of v's own
// bound problem when its interval is wide.
void narrow_power(Frame &f, int A) {
  const int p = f.pos;
  const EquationList &cl = f.il->conList;
  if (f.mode != -3 || f.m->nInstrLoaded != 1 || cl.origRowCount < 0 || cl.origVarCount < 0) return;
  if (f.lo[A + 1] != 1.0 || f.up[A + 1] != 1.0 || p < 4) return;
  const int *c = f.code;
  if (c[p - 4] != EP_PUSH_VAR || c[p - 3] < cl.origVarCount || c[p - 2] != EP_PUSH_NUM || c[p - 1] != -6) return;
  double widtol = 1e-4;
  if (f.m->GOPPam) widtol = f.m->GOPPam->gop_widtol;
  else VQgetModelDouParameter(f.m, VQ_DPARAM_GOP_WIDTOL, &widtol);
  if (!(std::fabs(calc_gap(2, f.up[A], f.lo[A], f.K.flttol)) > widtol)) return;
  int relax = 0;
  VQgetModelIntParameter(f.m, VQ_IPARAM_NLP_CONVEXRELAX, &relax);
  VQsetModelIntParameter(f.m, VQ_IPARAM_NLP_CONVEXRELAX, 0);
  double lo = f.lo[A], up = f.up[A];
  const int rc = CalcOptVarBnd(f.m, c[p - 3], &lo, &up);
  VQsetModelIntParameter(f.m, VQ_IPARAM_NLP_CONVEXRELAX, relax);
  if (rc == 0) {
    f.lo[A] = lo;
    f.up[A] = up;
  }
}

// ---- Operators of up to three operands ------------------------------------------------

int apply_fixed(Frame &f, int code, int k) {
  if (f.top < k - 1) return 2067;
  const int A = f.top - k + 1;
  if (f.imode > 0) {
    if (int rc = interval_fixed(f, code, A, k)) return rc;
    if (code == EP_POWER) narrow_power(f, A);
  }
  if (f.work == WORK_BOUNDS_ONLY) {
    f.top = A;
    return 0;
  }
  if (f.work == WORK_STRUCTURE) {
    const int rc = structure_fixed(f, code, A, k);
    f.top = A;
    return rc;
  }
  double a[3];
  for (int i = 0; i < k; ++i) a[i] = f.val[A + i];
  const int order = f.work == WORK_TAYLOR ? f.w->hesOrder : (f.work == WORK_DERIVATIVE ? 1 : 0);
  Local L;
  if (code == EP_IF) {
    // Value by the condition; derivatives of the blend c (t - e) + e with a
    // Gaussian bump for the condition.
    const double c = a[0], t = a[1], e = a[2];
    const int chosen = c != 0 ? A + 1 : A + 2;
    const double Lb = std::fabs(c - 0.5) + 0.05;
    L.v = c != 0 ? t : e;
    L.g[0] = (t - e) * Lb / 0.0025 * std::exp(-Lb * Lb / (2 * 0.0025));
    L.g[1] = c;
    L.g[2] = 1 - c;
    std::fill(L.h, L.h + 9, 0.0);
    std::fill(L.t, L.t + 27, 0.0);
    L.h[1] = L.h[3] = 1;
    L.h[2] = L.h[6] = -1;
    const int e0 = f.err[chosen], s0 = f.str[A] != 0 ? -1 : f.str[chosen];
    f.err[A] += e0;
    f.str[A] = s0;
    if (f.work == WORK_TAYLOR) {
      // The vector of the blend, with the selected value.
      f.compose(A, 3, L.v, L.g, f.w->hesOrder >= 2 ? L.h : nullptr, nullptr, 3);
      f.top = A;
      return 0;
    }
    const int rc = finish_point(f, code, A, 3, L, L.g, L.h, L.t, 3);
    f.top = A;
    return rc;
  }
  if (int rc = local_eval(f.K, code, a, k, order, L)) return rc;
  if (code == EP_MULTIPLY && (a[0] == 0 || a[1] == 0)) {
    f.err[A] = f.str[A] = 0;
  } else if (code == EP_MOD && L.err) {
    merge_kinds(f, A, k, code);
    f.err[A] = 1;
  } else {
    merge_kinds(f, A, k, code);
    f.err[A] += L.err;
  }
  const int rc = finish_point(f, code, A, k, L, L.g, L.h, L.t, 3);
  f.top = A;
  return rc;
}

// ---- Many-operand operators --------------------------------------------------------------

struct Nary {
  std::vector<double> *g, *h, *t;
};

int interval_nary(Frame &f, int code, int first, int k) {
  double *lo = f.lo + first, *up = f.up + first;
  double l = -kInf, u = kInf;
  switch (code) {
    case EP_SUM: IntervalSum(lo, up, k, &l, &u); break;
    case EP_AVG: IntervalAvg(lo, up, k, &l, &u); break;
    case EP_MIN: IntervalMin(lo, up, k, &l, &u); break;
    case EP_MAX: IntervalMax(lo, up, k, &l, &u); break;
    case EP_VAND: IntervalExtAnd(lo, up, k, &l, &u); break;
    case EP_VOR: IntervalExtOr(lo, up, k, &l, &u); break;
    default: break;
  }
  f.lo[first] = l;
  f.up[first] = u;
  return 0;
}

// Structure pass of the sums and averages: linear merges, scaled by s.
int structure_linear_sum(Frame &f, int first, int k, double s) {
  merge_kinds(f, first, k, EP_SUM);
  if (int rc = structure_sum(f, first, k)) return rc;
  if (s != 1.0) f.scale_entry(first, s);
  return 0;
}

int run_nary(Frame &f, int code) {
  if (f.pos + 1 >= f.end) return 2067;
  const int n = f.code[f.pos + 1];
  int k = n, words = 1;
  if (code == EP_SUMPROD || code == EP_VLOOKUP) {
    if (f.pos + 2 >= f.end) return 2067;
    words = 2;
  }
  const int n2 = words == 2 ? f.code[f.pos + 2] : 0;
  if (code == EP_USER ? n < 0 : n < 1) return 2067;
  if (code == EP_SUMPROD) {
    if (n2 < 1) return 2067;
    k = (int)std::min<int64_t>((int64_t)n * n2, 1 << 30);
  } else if (code == EP_SUMIF) {
    k = 2 * n + 1;
  } else if (code == EP_VLOOKUP) {
    if (n2 != 0 && n2 != 1) return 2067;
    k = 2 * n + 1;
  } else if (code == EP_LOGSUMAEXP) {
    k = 2 * n;
  } else if (code == EP_MULTINV || code == EP_MLTNMINV) {
    if (n < 5 || n % 2 == 0) return 2067;
  }
  if (f.top < k - 1) return 2067;
  f.pos += words;
  if (code == EP_USER && k == 0) {
    if (!f.m->userInstrFunc) return 2056;
    if (int rc = f.push()) return rc;
  } else if (code == EP_USER && !f.m->userInstrFunc) {
    return 2056;
  }
  const int first = f.top - std::max(k, 1) + 1;
  const int cnt = std::max(k, 1);
  if (code == EP_VAND || code == EP_VOR || code == EP_VMULT) {
    const int op = code == EP_VAND ? EP_AND : (code == EP_VOR ? EP_OR : EP_MULTIPLY);
    for (int i = 1; i < n; ++i)
      if (int rc = apply_fixed(f, op, 2)) return rc;
    return 0;
  }
  if (f.imode > 0) interval_nary(f, code, first, cnt);
  if (f.work == WORK_BOUNDS_ONLY) {
    f.top = first;
    return 0;
  }
  if (f.work == WORK_STRUCTURE) {
    f.top = first;
    if (code == EP_SUM || code == EP_AVG) return structure_linear_sum(f, first, k, code == EP_AVG ? 1.0 / n : 1.0);
    if ((code == EP_MIN || code == EP_MAX) && k == 1) return 0;
    if (code == EP_NPV && f.constant(first)) {
      // A constant rate discounts cash flow c by (1 + r)^-c.
      const double base = 1 + f.val[first];
      for (int c = 1; c < k; ++c) f.scale_entry(first + c, std::pow(1 / base, c));
      merge_kinds(f, first, k, code);
      f.val[first] = 0;
      return structure_sum(f, first, k);
    }
    if (code == EP_SUMPROD) {
      // Linear when every product has at most one non-constant factor.
      bool linear = true;
      for (int i = 0; i < n && linear; ++i) {
        int nc = 0;
        for (int j = 0; j < n2; ++j) nc += !f.constant(first + i + j * n);
        linear = nc <= 1;
      }
      if (linear) {
        merge_kinds(f, first, k, code);
        const int e0 = f.err[first], s0 = f.str[first];
        // Product i goes to entry first + i: its non-constant factor scaled
        // by the others, or the constant product.
        for (int i = 0; i < n; ++i) {
          double c = 1;
          int form = -1;
          for (int j = 0; j < n2; ++j) {
            const int e = first + i + j * n;
            if (!f.constant(e)) form = e;
            else c *= f.val[e];
          }
          const int d = first + i;
          if (form >= 0) {
            if (form != d) {
              f.lf[d] = f.lf[form];
              f.qf[d] = f.qf[form];
              f.val[d] = f.val[form];
              f.lf[form] = f.qf[form] = -1;
            }
            f.scale_entry(d, c);
          } else {
            f.val[d] = c;
          }
        }
        const int rc = structure_sum(f, first, n);
        f.err[first] = e0;
        f.str[first] = s0;
        return rc;
      }
    }
    if (any_form(f, first, cnt)) {
      const int rc = structure_nonlinear(f, code, first, cnt);
      if (code == EP_USER) f.str[first] = 0;
      return rc;
    }
  }
  // Value and partials.
  EvalWork *w = f.w;
  if ((int)w->bufA.size() < cnt) w->bufA.resize(cnt);
  if ((int)w->bufB.size() < cnt) w->bufB.resize(cnt);
  double *a = w->bufA.data(), *g = w->bufB.data();
  for (int i = 0; i < cnt; ++i) {
    a[i] = f.val[first + i];
    g[i] = 0;
  }
  const int order = f.work == WORK_TAYLOR ? w->hesOrder : (f.work == WORK_DERIVATIVE ? 1 : 0);
  double *h = nullptr, *t = nullptr;
  auto needH = [&]() {
    const size_t s = (size_t)cnt * cnt;
    if (w->bufC.size() < s) w->bufC.resize(s);
    h = w->bufC.data();
    std::fill(h, h + s, 0.0);
  };
  Local L;
  int addErr = 0;
  switch (code) {
    case EP_SUM:
    case EP_AVG: {
      double s = 0;
      for (int i = cnt - 1; i >= 0; --i) s += a[i];
      const double sc = code == EP_AVG ? 1.0 / n : 1.0;
      L.v = s * sc;
      for (int i = 0; i < cnt; ++i) g[i] = sc;
      break;
    }
    case EP_MIN:
    case EP_MAX: {
      double best = code == EP_MIN ? 1e99 : -1e99;
      int at = -1;
      for (int i = 0; i < cnt; ++i)
        if (code == EP_MIN ? a[i] < best : a[i] > best) {
          best = a[i];
          at = i;
        }
      L.v = best;
      if (at >= 0) g[at] = 1;
      break;
    }
    case EP_STDEV: {
      if (n < 2) {
        L.v = kInf;
        addErr = 1;
        L.flat = true;
        break;
      }
      double m = 0;
      for (int i = 0; i < n; ++i) m += a[i];
      m /= n;
      double ss = 0;
      for (int i = 0; i < n; ++i) ss += (a[i] - m) * (a[i] - m);
      const double s = std::sqrt(ss / (n - 1));
      L.v = s;
      if (s > 0) {
        for (int i = 0; i < n; ++i) g[i] = (a[i] - m) / ((n - 1) * s);
        if (order >= 2) {
          needH();
          for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
              h[i * n + j] = (((i == j) ? 1.0 : 0.0) - 1.0 / n) / ((n - 1) * s) - g[i] * g[j] / s;
        }
        if (order >= 3) L.noRule = true;
      }
      break;
    }
    case EP_LOGSUMEXP:
    case EP_LOGSUMAEXP: {
      const int m = n;
      const double *xs = code == EP_LOGSUMEXP ? a : a + m;
      double mx = -INFINITY;
      for (int i = 0; i < m; ++i) mx = std::max(mx, xs[i]);
      double s = 0;
      for (int i = 0; i < m; ++i) s += (code == EP_LOGSUMEXP ? 1.0 : a[i]) * std::exp(xs[i] - mx);
      if (!(s > 0) || !std::isfinite(mx)) {
        L.v = kInf;
        addErr = 1;
        L.flat = true;
        break;
      }
      L.v = mx + std::log(s);
      for (int i = 0; i < m; ++i) {
        const double e = std::exp(xs[i] - mx) / s;
        if (code == EP_LOGSUMEXP) {
          g[i] = e;
        } else {
          g[i] = e;
          g[m + i] = a[i] * e;
        }
      }
      if (order >= 2 && code == EP_LOGSUMEXP) {
        needH();
        for (int i = 0; i < m; ++i)
          for (int j = 0; j < m; ++j) h[i * m + j] = (i == j ? g[i] : 0.0) - g[i] * g[j];
        if (order >= 3) {
          const size_t s3 = (size_t)m * m * m;
          w->scratch.resize(std::max<size_t>(w->scratch.size(), (size_t)w->hesLen + s3));
          t = w->scratch.data() + w->hesLen;
          for (int i = 0; i < m; ++i)
            for (int j = 0; j < m; ++j)
              for (int l = 0; l < m; ++l) {
                const double p = g[i];
                t[((size_t)i * m + j) * m + l] = p * (i == j && i == l) - p * g[l] * (i == j) - p * g[j] * (i == l) -
                                                 p * g[j] * (j == l) + 2 * p * g[j] * g[l];
              }
        }
      } else if (order >= 2) {
        L.noRule = true;
      }
      break;
    }
    case EP_NPV: {
      const double base = 1 + a[0];
      double v = 0, dr = 0;
      for (int c = 1; c < n; ++c) {
        const double d = std::pow(1 / base, c);
        v += d * a[c];
        g[c] = d;
        dr -= c * a[c] * d / base;
      }
      g[0] = dr;
      L.v = v;
      if (order >= 2) {
        needH();
        double rr = 0;
        for (int c = 1; c < n; ++c) {
          const double d = std::pow(1 / base, c);
          rr += c * (c + 1.0) * a[c] * d / (base * base);
          h[c] = h[c * n] = -c * d / base;
        }
        h[0] = rr;
        if (order >= 3) {
          const size_t s3 = (size_t)n * n * n;
          w->scratch.resize(std::max<size_t>(w->scratch.size(), (size_t)w->hesLen + s3));
          t = w->scratch.data() + w->hesLen;
          std::fill(t, t + s3, 0.0);
          double rrr = 0;
          for (int c = 1; c < n; ++c) {
            const double d = std::pow(1 / base, c);
            rrr -= c * (c + 1.0) * (c + 2.0) * a[c] * d / (base * base * base);
            const double v2 = c * (c + 1.0) * d / (base * base);
            t[(size_t)c * n * n] = t[c * n] = t[c] = v2;
          }
          t[0] = rrr;
        }
      }
      break;
    }
    case EP_SUMPROD: {
      double v = 0;
      for (int i = 0; i < n; ++i) {
        double p = 1;
        for (int j = 0; j < n2; ++j) p *= a[i + j * n];
        v += p;
        for (int j = 0; j < n2; ++j) {
          double q = 1;
          for (int l = 0; l < n2; ++l)
            if (l != j) q *= a[i + l * n];
          g[i + j * n] = q;
        }
      }
      L.v = v;
      if (order >= 2) {
        needH();
        for (int i = 0; i < n; ++i)
          for (int j = 0; j < n2; ++j)
            for (int l = 0; l < n2; ++l) {
              if (l == j) continue;
              double q = 1;
              for (int r = 0; r < n2; ++r)
                if (r != j && r != l) q *= a[i + r * n];
              h[(size_t)(i + j * n) * cnt + (i + l * n)] = q;
            }
        if (order >= 3 && n2 > 2) L.noRule = true;
      }
      break;
    }
    case EP_SUMIF: {
      // Sum of the y whose x equals c, with the comparisons' bump slopes.
      const double c = a[0];
      double v = 0;
      for (int i = 1; i <= n; ++i) {
        Local e;
        const double pr[2] = {a[i], c};
        local_eval(f.K, EP_EQUAL, pr, 2, 1, e);
        const double y = a[n + i];
        v += e.v * y;
        g[n + i] = e.v;
        g[i] = e.g[0] * y;
        g[0] += e.g[1] * y;
      }
      L.v = v;
      if (order >= 2) L.flat = false;
      break;
    }
    case EP_VLOOKUP: {
      const double key = a[0];
      int pick = -1;
      if (n2 == 0) {
        for (int i = 1; i <= n && pick < 0; ++i) {
          Local e;
          const double pr[2] = {key, a[i]};
          local_eval(f.K, EP_EQUAL, pr, 2, 0, e);
          if (e.v != 0) pick = n + i;
        }
      } else {
        for (int i = 1; i <= n && pick < 0; ++i) {
          Local e;
          const double pr[2] = {key, a[i]};
          local_eval(f.K, EP_LTHAN, pr, 2, 0, e);
          if (e.v != 0) pick = i > 1 ? n + i - 1 : -1;
          if (e.v != 0 && i == 1) break;
        }
        bool below = false;
        for (int i = 1; i <= n; ++i) {
          Local e;
          const double pr[2] = {key, a[i]};
          local_eval(f.K, EP_LTHAN, pr, 2, 0, e);
          if (e.v != 0) {
            below = true;
            break;
          }
        }
        if (!below) pick = 2 * n;
      }
      if (pick < 0) {
        L.v = kInf;
        if (f.work == WORK_VALUE && f.imode < 0) addErr = 1;
        L.flat = true;
        // Only the key's own kind and count carry over.
        f.err[first] += addErr;
        f.val[first] = L.v;
        if (f.work == WORK_DERIVATIVE) {
          if (f.rev) f.qf[first] = -2;
          else f.dev[first] = 0;
        } else if (f.work == WORK_TAYLOR) {
          f.flat_vector(first, L.v);
        }
        f.top = first;
        return 0;
      }
      // The selected y carries its derivative, vector and count.
      L.v = a[pick];
      g[pick] = 1;
      f.err[first] += f.err[first + pick];
      f.str[first] = f.str[first] != 0 ? -1 : f.str[first + pick];
      const int rc = finish_point(f, code, first, cnt, L, g, nullptr, nullptr, cnt);
      f.top = first;
      return rc;
    }
    case EP_MULTINV:
    case EP_MLTNMINV: {
      const int m = (n - 1) / 2;
      const int pi = code == EP_MULTINV ? 0 : 2 * m;
      const int wi = code == EP_MULTINV ? 1 : 0, ui = wi + m;
      const double p = a[pi];
      if (p < 0 || p > 1) {
        L.v = kInf;
        addErr = 1;
        g[pi] = kInf;
        break;
      }
      // The first value whose cumulative weight reaches p (u1 for p = 0).
      double S = 0;
      int sel = 0;
      for (int i = 0; i < m; ++i) {
        S += a[wi + i];
        sel = i;
        if (S >= p) break;
      }
      L.v = a[ui + sel];
      g[pi] = sel == 0 ? (a[ui + 1] - a[ui]) / a[wi + 1] : (a[ui + sel] - a[ui + sel - 1]) / a[wi + sel];
      break;
    }
    case EP_USER: {
      ModelUserInstrFunc fn = f.m->userInstrFunc;
      void *ud = f.m->userInstrData;
      const double v0 = fn(f.m, k, f.val + first, ud);
      if (!std::isfinite(v0)) {
        L.v = kInf;
        f.err[first] = 1;
        f.str[first] = 0;
        L.flat = true;
      } else {
        L.v = v0;
        merge_kinds(f, first, k, code);
        f.str[first] = 0;
        if (f.work == WORK_DERIVATIVE) {
          double hstep = 5e-7;
          VQgetModelDouParameter(f.m, VQ_DPARAM_NLP_PSTEP_FINITEDIFF, &hstep);
          for (int j = 0; j < k; ++j) {
            if (!f.rev && f.dev[first + j] == 0.0) continue;
            double *arg = f.val + first + j;
            const double aj = *arg;
            *arg = aj + hstep;
            const double fp = fn(f.m, k, f.val + first, ud);
            *arg = aj - hstep;
            const double fm = fn(f.m, k, f.val + first, ud);
            *arg = aj;
            const bool okP = std::isfinite(fp), okM = std::isfinite(fm);
            if (okP && okM) g[j] = (fp - fm) * 0.5 / hstep;
            else if (okP) g[j] = (fp - v0) / hstep;
            else if (okM) g[j] = (v0 - fm) / hstep;
            else {
              g[j] = 0;
              f.err[first] += 1;
            }
          }
        }
        L.flat = f.work == WORK_TAYLOR;
      }
      const int rc = finish_point(f, code, first, k, L, g, nullptr, nullptr, k);
      if (k == 0 && f.work == WORK_DERIVATIVE && f.rev) f.qf[first] = -2;
      f.top = first;
      return rc;
    }
    default: return 2029;
  }
  if (f.work == WORK_STRUCTURE) {
    // Constant folding.
    merge_kinds(f, first, cnt, code);
    f.err[first] += addErr;
    f.val[first] = L.v;
    f.lf[first] = -1;
    f.qf[first] = -1;
    f.top = first;
    return 0;
  }
  merge_kinds(f, first, cnt, code);
  f.err[first] += addErr;
  const int rc = finish_point(f, code, first, cnt, L, g, h, t, cnt);
  f.top = first;
  return rc;
}

// ---- Pushes ----------------------------------------------------------------------------------

int push_number(Frame &f, int c) {
  double v;
  if (get_inst_numval(f.il, c, &v)) return 2067;
  return f.push_const(v, (c == -3 && f.work == WORK_VALUE && f.imode < 0) ? 1 : 0);
}

int push_string(Frame &f, int s) {
  if (s < 0 || s >= f.il->strData.count || !f.il->strData.values) return 2067;
  if (int rc = f.push_const(f.il->strData.values[s], 0)) return rc;
  f.str[f.top] = 1;
  return 0;
}

// Operand words of a vector push: count n, then n words.
int vector_words(Frame &f, int *n) {
  if (f.pos + 1 >= f.end) return 2067;
  *n = f.code[f.pos + 1];
  if (*n < 1) return 2067;
  if ((int64_t)f.pos + 1 + *n >= f.end) return 2067;
  return 0;
}

int fixed_arity(int code) {
  switch (code) {
    case EP_PLUS: case EP_MINUS: case EP_MULTIPLY: case EP_DIVIDE: case EP_POWER: case EP_EQUAL:
    case EP_NOT_EQUAL: case EP_LTOREQ: case EP_GTOREQ: case EP_LTHAN: case EP_GTHAN: case EP_AND: case EP_OR:
    case EP_MOD: case EP_ATAN2: case EP_LOGB: case EP_WRAP: case EP_TRUNC: case EP_ROUND: case EP_ROUNDUP:
    case EP_ROUNDDOWN: case EP_XEXPNAX: case EP_LMTD: case EP_RLMTD: case EP_SIGNPOWER:
      return 2;
    case EP_IF: case EP_XPOWDIVAB: case EP_LOGABEXPX: return 3;
    case EP_NOT: case EP_PERCENT: case EP_POSATE: case EP_NEGATE: case EP_ABS: case EP_SQRT: case EP_LOG:
    case EP_LN: case EP_SIN: case EP_COS: case EP_TAN: case EP_ATAN: case EP_ASIN: case EP_ACOS: case EP_EXP:
    case EP_PSN: case EP_PSL: case EP_LGM: case EP_SIGN: case EP_FLOOR: case EP_RAND: case EP_NORMDENS:
    case EP_SQR: case EP_SINH: case EP_COSH: case EP_TANH: case EP_ASINH: case EP_ACOSH: case EP_ATANH:
    case EP_LOGX: case EP_LNX: case EP_NORMSINV: case EP_INT: case EP_LNPSNX: case EP_LNCPSN: case EP_RADIANS:
    case EP_DEGREES: case EP_ERF: case EP_LOGIT:
      return 1;
    default: return 0;
  }
}

}  // namespace

int run_instruction(Frame &f, int code) {
  switch (code) {
    case EP_NO_OP: return 0;
    case EP_PUSH_NUM:
      if (f.pos + 1 >= f.end) return 2067;
      ++f.pos;
      return push_number(f, f.code[f.pos]);
    case EP_PUSH_VAR:
      if (f.pos + 1 >= f.end) return 2067;
      ++f.pos;
      return f.push_var(f.code[f.pos], false);
    case EP_PUSH_STR:
      if (f.pos + 1 >= f.end) return 2067;
      if (f.m->instStringsBuilt != 1) return 2060;
      ++f.pos;
      return push_string(f, f.code[f.pos]);
    case EP_PUSH_SPAR:
      // A stochastic parameter stands for 0 until its scenario value is set.
      if (f.pos + 1 >= f.end) return 2067;
      ++f.pos;
      return f.push_const(0.0, 0);
    case EP_VPUSH_NUM:
    case EP_VPUSH_VAR:
    case EP_VPUSH_STR: {
      int n;
      if (int rc = vector_words(f, &n)) return rc;
      ++f.pos;
      for (int i = 0; i < n; ++i) {
        const int word = f.code[++f.pos];
        int rc;
        if (code == EP_VPUSH_NUM) rc = push_number(f, word);
        else if (code == EP_VPUSH_STR) rc = push_string(f, word);
        else rc = word == -8 ? f.push_const(0.0, 0) : f.push_var(word, true);
        if (rc) return rc;
      }
      return 0;
    }
    case EP_TRUE: return f.push_const(1.0, 0);
    case EP_FALSE: return f.push_const(0.0, 0);
    case EP_PI: return f.push_const(3.141592653589793, 0);
    case EP_USRCOD:
      if (f.pos + 1 >= f.end) return 2067;
      ++f.pos;
      return 0;
    case EP_POSATE:
      if (f.top < 0) return 2067;
      return 0;
    case EP_ATAN2R: return 2015;
    case EP_SUM: case EP_AVG: case EP_MIN: case EP_MAX: case EP_NPV: case EP_VAND: case EP_VOR: case EP_VMULT:
    case EP_STDEV: case EP_LOGSUMEXP: case EP_LOGSUMAEXP: case EP_SUMPROD: case EP_SUMIF: case EP_VLOOKUP:
    case EP_MULTINV: case EP_MLTNMINV: case EP_USER:
      return run_nary(f, code);
    default: break;
  }
  const int k = fixed_arity(code);
  if (k > 0) return apply_fixed(f, code, k);
  return (code >= EP_FIRST_CODE && code <= EP_LAST_CODE && code != EP_LSQ && code != EP_XNEXPMX &&
          code != EP_POSD && code != EP_SETS && code != EP_CARD && code != EP_ALLDIFF && code != EP_QUADPROD)
             ? 2029
             : 2067;
}
