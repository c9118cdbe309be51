// The symbolic pass over one row of instruction code: a stack of forms
// (constant, linear form, quadratic term list, fault count, string status,
// shape) instead of numbers. Numbers fold, variables become linear terms,
// sums and scalings stay linear, products of linear forms become quadratic
// while the quadratic rule allows, and every other operator makes the
// variables it touches nonlinear occurrences.
#include <initializer_list>
#include <cmath>

#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/nlp/parsenlp.h"
#include "varko.h"

namespace {

constexpr double kBigM = 1e30;

struct Pass {
  Model *model;
  InstructionList *il;
  ParseData *pd;
  ParseFlags f;
  int top = -1;
};

int push_entry(Pass &p) {
  ParseData *pd = p.pd;
  const size_t need = (size_t)p.top + 2;
  if (pd->stkValue.size() < need) {
    const size_t cap = std::max<size_t>(64, 2 * pd->stkValue.size());
    pd->stkValue.resize(cap);
    pd->stkFaults.resize(cap);
    pd->stkString.resize(cap);
    pd->stkLinear.resize(cap);
    pd->stkQuad.resize(cap);
    pd->stkShape.resize(cap);
  }
  const int k = ++p.top;
  pd->stkValue[k] = 0.0;
  pd->stkFaults[k] = 0;
  pd->stkString[k] = 0;
  pd->stkLinear[k] = -1;
  pd->stkQuad[k] = -1;
  pd->stkShape[k] = 1;
  return 0;
}

int push_number(Pass &p, int operand) {
  double v;
  if (get_inst_numval(p.il, operand, &v)) return 2067;
  push_entry(p);
  p.pd->stkValue[p.top] = v;
  return 0;
}

int push_variable(Pass &p, int v) {
  if (v < 0 || v >= p.il->varTable.nVars) return 2067;
  push_entry(p);
  int t;
  if (GetSpace(p.pd, &t)) return 2001;
  p.pd->termVar[t] = v;
  p.pd->termCoef[t] = 1.0;
  p.pd->termFlag[t] = 0;
  p.pd->stkLinear[p.top] = t;
  p.pd->stkShape[p.top] = 2;
  return 0;
}

int push_string(Pass &p, int idx, bool checkLoaded) {
  const StringData &sd = p.il->strData;
  if (checkLoaded && (p.model->instStringsBuilt != 1 || !sd.values)) return 2060;
  if (idx < 0 || idx >= sd.count || !sd.values) return 2067;
  push_entry(p);
  p.pd->stkValue[p.top] = sd.values[idx];
  p.pd->stkString[p.top] = 1;
  return 0;
}

int flip(int s) { return s == 3 ? 4 : s == 4 ? 3 : s; }

// Scales entry k by s (quadratic list under the quadratic rule, unflagged
// linear terms, constant).
void scale_entry(Pass &p, int k, double s) {
  ParseData *pd = p.pd;
  if (p.f.quadRule() && pd->stkQuad[k] >= 0) QCMult(pd, pd->stkQuad[k], s);
  for (int t = pd->stkLinear[k]; t >= 0; t = pd->termNext[t])
    if (!pd->termFlag[t]) pd->termCoef[t] *= s;
  pd->stkValue[k] *= s;
}

// The common steps of an operator whose result is nonlinear: the forms of
// entries s..last are merged into s with every term flagged.
int make_nonlinear(Pass &p, int code, int s, int last) {
  ParseData *pd = p.pd;
  p.f.rowNonlinear = p.f.mergeNonlinear = 1;
  int head = pd->stkLinear[s];
  flag_chain(pd, head);
  for (int k = s + 1; k <= last; ++k) {
    if (pd->stkLinear[k] < 0) continue;
    int res;
    if (MergExp(pd, 1, pd->stkLinear[k], head, &res)) return 1;
    head = res;
    pd->stkLinear[k] = -1;
  }
  pd->stkLinear[s] = head;
  Hess_set_group(pd, head);
  if (p.f.quadChk && p.f.rowQuadratic) {
    FreeQFstk(pd, last);
    p.f.rowQuadratic = 0;
  } else if (p.f.quadChk) {
    for (int k = s; k <= last; ++k)
      if (pd->stkQuad[k] >= 0) FreeQF(pd, &pd->stkQuad[k]);
  }
  addNLFncList(pd, code);
  pd->stkValue[s] = 0.0;
  for (int k = s + 1; k <= last; ++k) {
    pd->stkFaults[s] += pd->stkFaults[k];
    pd->stkString[s] = DecideStrStk(pd->stkString[s], pd->stkString[k], code);
  }
  return 0;
}

bool has_form(const Pass &p, int k) { return p.pd->stkLinear[k] >= 0 || p.pd->stkQuad[k] >= 0; }

// One-argument function.
int op_single(Pass &p, int code) {
  ParseData *pd = p.pd;
  const int s = p.top;
  if (!has_form(p, s)) return fold_operator(p.model, pd, code, s, 1);
  const int t = pd->stkShape[s];
  if (int rc = make_nonlinear(p, code, s, s)) return rc;
  const int C = operator_convexity(code), m = operator_monotonicity(code);
  int r = t;
  if (t == 2) r = C;
  else if (t == 3) r = (C == 3 && m == 8) ? 3 : (C == 4 && m == 9) ? 6 : 0;
  else if (t == 4) r = (C == 3 && m == 9) ? 3 : (C == 4 && m == 8) ? 4 : 0;
  pd->stkShape[s] = r;
  return 0;
}

// Function of a fixed number of arguments, entries s..s+n-1.
int op_fixed(Pass &p, int code, int n) {
  ParseData *pd = p.pd;
  const int s = p.top - n + 1;
  bool form = false;
  for (int k = s; k < s + n; ++k) form = form || has_form(p, k);
  p.top = s;
  if (!form) {
    for (int k = s + 1; k < s + n; ++k) pd->stkString[s] = DecideStrStk(pd->stkString[s], pd->stkString[k], code);
    return fold_operator(p.model, pd, code, s, n);
  }
  if (int rc = make_nonlinear(p, code, s, s + n - 1)) return rc;
  pd->stkShape[s] = 0;
  return 0;
}

int op_divide(Pass &p) {
  ParseData *pd = p.pd;
  const int s = --p.top, d = s + 1;
  const double a = pd->stkValue[s], b = pd->stkValue[d];
  const int ta = pd->stkShape[s], tb = pd->stkShape[d];
  int shape;
  if (tb == 1) shape = b < 0 ? flip(ta) : ta;
  else if (ta == 1) shape = a < 0 ? (tb == 2 ? 3 : tb) : ((tb == 2 || tb == 3) ? 4 : tb == 4 ? 3 : 0);
  else shape = 0;
  const double eps = p.il->instConst[4], M = p.il->instConst[2] > 0 ? p.il->instConst[2] : kBigM;
  const bool denomForm = has_form(p, d);
  if (!denomForm) {
    if (pd->stkQuad[s] >= 0 && p.f.quadRule()) {
      if (std::fabs(b) < eps) return 11;
      QCMult(pd, pd->stkQuad[s], 1.0 / b);
    }
    if (!has_form(p, s) && a == 0.0) {
      pd->stkFaults[s] = pd->stkString[s] = 0;
      pd->stkShape[s] = 1;
      return 0;
    }
    const bool tiny = std::fabs(b) < eps;
    auto sgn = [](double c, double bb) { return ((c < 0 && bb >= 0) || (c > 0 && bb < 0)) ? -1.0 : 1.0; };
    if (tiny) pd->stkFaults[s] += 1;
    for (int t = pd->stkLinear[s]; t >= 0; t = pd->termNext[t])
      if (!pd->termFlag[t]) pd->termCoef[t] = tiny ? M * sgn(pd->termCoef[t], b) : pd->termCoef[t] / b;
    if (tiny) pd->stkValue[s] = (!has_form(p, s) && std::fabs(a) < eps) ? M : M * sgn(a, b);
    else pd->stkValue[s] = a / b;
    pd->stkFaults[s] += pd->stkFaults[d];
    pd->stkString[s] = DecideStrStk(pd->stkString[s], pd->stkString[d], EP_DIVIDE);
    pd->stkShape[s] = tb != 1 ? 0 : shape;
    return 0;
  }
  if (int rc = make_nonlinear(p, EP_DIVIDE, s, d)) return rc;
  pd->stkShape[s] = shape;
  return 0;
}

int power_shape(int ta, int te, double e) {
  if (te != 1) return 0;
  if (e == 0.0) return 1;
  const bool frac = e != std::floor(e);
  switch (ta) {
    case 2:
      if (frac) return (e > 1 || e < 0) ? 3 : 4;
      return std::fmod(std::fabs(e), 2.0) == 0.0 ? 3 : 0;
    case 3: return (frac && e > 1) ? 3 : 0;
    case 4:
      if (!frac) return 0;
      return e < 0 ? 3 : e < 1 ? 4 : 0;
    default: return ta;
  }
}

int op_power(Pass &p) {
  ParseData *pd = p.pd;
  const int s = --p.top, x = s + 1;
  const double e = pd->stkValue[x];
  if (!has_form(p, x) && e == 1.0) return 0;
  if (!has_form(p, s) && !has_form(p, x)) {
    const double a = pd->stkValue[s];
    double r = std::pow(a, e);
    const double tol = p.il->instConst[4];
    if (std::fabs(a) <= tol && e <= tol) {
      r = kBigM;
      pd->stkFaults[s] += 1;
    } else if (std::fabs(a) <= tol) {
      r = 0.0;
    } else if (a < 0 && e != std::floor(e)) {
      r = kBigM;
      pd->stkFaults[s] += 1;
    } else if (!std::isfinite(r)) {
      r = r > 0 ? 1.7976931348623157e308 : -1.7976931348623157e308;
      pd->stkFaults[s] += 1;
    }
    pd->stkValue[s] = r;
    pd->stkFaults[s] += pd->stkFaults[x];
    pd->stkString[s] = DecideStrStk(pd->stkString[s], pd->stkString[x], EP_POWER);
    pd->stkShape[s] = power_shape(pd->stkShape[s], pd->stkShape[x], e);
    return 0;
  }
  const int ta = pd->stkShape[s], te = pd->stkShape[x];
  if (p.f.quadRule() && e == 2.0 && pd->stkLinear[s] >= 0 && !has_form(p, x) && pd->stkQuad[s] < 0) {
    Hess_set_group(pd, pd->stkLinear[s]);
    int q;
    if (LLQMult(pd, pd->stkValue[s], pd->stkValue[s], pd->stkLinear[s], pd->stkLinear[s], &q)) return 2001;
    pd->stkQuad[s] = q;
    p.f.rowQuadratic = p.f.rowNonlinear = p.f.mergeNonlinear = 1;
    addNLFncList(pd, EP_POWER);
    flag_chain(pd, pd->stkLinear[s]);
    pd->stkValue[s] = 0.0;
    pd->stkFaults[s] += pd->stkFaults[x];
    pd->stkString[s] = DecideStrStk(pd->stkString[s], pd->stkString[x], EP_POWER);
    pd->stkShape[s] = ta == 2 ? 3 : (ta == 1 || ta == 3) ? ta : 0;
    return 0;
  }
  if (int rc = make_nonlinear(p, EP_POWER, s, x)) return rc;
  pd->stkShape[s] = power_shape(ta, te, e);
  return 0;
}

int op_sqr(Pass &p) {
  ParseData *pd = p.pd;
  const int s = p.top;
  if (pd->stkLinear[s] < 0 && pd->stkQuad[s] < 0) {
    pd->stkValue[s] *= pd->stkValue[s];
    return 0;
  }
  const int t = pd->stkShape[s];
  if (p.f.quadRule() && pd->stkQuad[s] < 0) {
    int q;
    if (LLQMult(pd, pd->stkValue[s], pd->stkValue[s], pd->stkLinear[s], pd->stkLinear[s], &q)) return 2001;
    pd->stkQuad[s] = q;
    p.f.rowQuadratic = 1;
  } else if (p.f.quadChk) {
    if (p.f.rowQuadratic) FreeQFstk(pd, p.top);
    p.f.rowQuadratic = 0;
  }
  flag_chain(pd, pd->stkLinear[s]);
  if (pd->stkLinear[s] >= 0) p.f.rowNonlinear = 1;
  Hess_set_group(pd, pd->stkLinear[s]);
  p.f.mergeNonlinear = 1;
  addNLFncList(pd, EP_SQR);
  pd->stkValue[s] = 0.0;
  pd->stkShape[s] = t == 1 ? 1 : t == 2 ? 3 : 0;
  return 0;
}

int op_plus_minus(Pass &p, int code) {
  ParseData *pd = p.pd;
  const int r = p.top--, l = r - 1;
  if (code == EP_MINUS) {
    pd->stkValue[r] = -pd->stkValue[r];
    for (int t = pd->stkLinear[r]; t >= 0; t = pd->termNext[t])
      if (!pd->termFlag[t]) pd->termCoef[t] = -pd->termCoef[t];
    if (p.f.quadRule() && pd->stkQuad[r] >= 0) QCMult(pd, pd->stkQuad[r], -1.0);
    pd->stkShape[r] = flip(pd->stkShape[r]);
  }
  if (p.f.quadRule() && (pd->stkQuad[l] >= 0 || pd->stkQuad[r] >= 0)) {
    if (QuadAdd(pd, &pd->stkQuad[l], &pd->stkQuad[r], pd->stkLinear[l], pd->stkLinear[r], pd->stkValue[l],
                pd->stkValue[r]))
      return 2001;
    pd->stkValue[l] = pd->stkValue[r] = 0.0;
  }
  if (pd->stkLinear[l] >= 0 || pd->stkLinear[r] >= 0) {
    int res;
    if (MergExp(pd, p.f.mergeNonlinear, pd->stkLinear[r], pd->stkLinear[l], &res)) return 1;
    pd->stkLinear[l] = res;
    pd->stkLinear[r] = -1;
  }
  pd->stkValue[l] += pd->stkValue[r];
  pd->stkFaults[l] += pd->stkFaults[r];
  pd->stkString[l] = DecideStrStk(pd->stkString[l], pd->stkString[r], code);
  pd->stkShape[l] = convexity_add(pd->stkShape[l], pd->stkShape[r]);
  return 0;
}

int op_if(Pass &p) {
  ParseData *pd = p.pd;
  p.top -= 2;
  const int c = p.top, a = c + 1, b = c + 2;
  if (pd->stkLinear[c] >= 0) {
    // The branches' faults count only when both carry some: either may be
    // the one taken.
    const int fc = pd->stkFaults[c], fa = pd->stkFaults[a], fb = pd->stkFaults[b];
    if (int rc = make_nonlinear(p, EP_IF, c, b)) return rc;
    pd->stkFaults[c] = fc + ((fa && fb) ? fa + fb : 0);
    pd->stkShape[c] = 0;
    return 0;
  }
  const double cv = pd->stkValue[c];
  const int pick = (cv != 0.0 || std::isnan(cv)) ? a : b;
  const int other = pick == a ? b : a;
  pd->stkValue[c] = pd->stkValue[pick];
  pd->stkLinear[c] = pd->stkLinear[pick];
  pd->stkLinear[pick] = -1;
  if (p.f.quadChk) {
    pd->stkQuad[c] = pd->stkQuad[pick];
    pd->stkQuad[pick] = -1;
  }
  (void)other;
  pd->stkShape[c] = pd->stkShape[pick];
  pd->stkFaults[c] += pd->stkFaults[pick];
  pd->stkString[c] = pd->stkString[c] ? pd->stkString[c] - 1 : pd->stkString[pick];
  return 0;
}

int op_npv(Pass &p, int n) {
  ParseData *pd = p.pd;
  const int s = p.top - n + 1;
  p.top = s;
  if (pd->stkLinear[s] >= 0) {
    if (int rc = make_nonlinear(p, EP_NPV, s, s + n - 1)) return rc;
    pd->stkShape[s] = 0;
    return 0;
  }
  // A number rate discounts every cash flow by (1 + r)^-k, whatever the
  // rest of the row is.
  const double u = 1.0 + pd->stkValue[s];
  double total = 0.0;
  for (int k = n - 1; k >= 1; --k) {
    const int e = s + k;
    const double disc = std::pow(u, -(double)k);
    if (pd->stkLinear[e] >= 0 || pd->stkQuad[e] >= 0) {
      if (pd->stkQuad[e] >= 0 && p.f.quadRule()) {
        QCMult(pd, pd->stkQuad[e], disc);
        if (QuadAdd(pd, &pd->stkQuad[s], &pd->stkQuad[e], pd->stkLinear[s], pd->stkLinear[e], total,
                    pd->stkValue[e] * disc))
          return 2001;
      }
      for (int t = pd->stkLinear[e]; t >= 0; t = pd->termNext[t])
        if (!pd->termFlag[t]) pd->termCoef[t] *= disc;
      int res;
      if (MergExp(pd, p.f.mergeNonlinear, pd->stkLinear[e], pd->stkLinear[s], &res)) return 1;
      pd->stkLinear[s] = res;
      pd->stkLinear[e] = -1;
      pd->stkShape[s] = 0;
    }
    total += disc * pd->stkValue[e];
  }
  pd->stkValue[s] = total;
  for (int k = s + 1; k < s + n; ++k) {
    pd->stkFaults[s] += pd->stkFaults[k];
    pd->stkString[s] = DecideStrStk(pd->stkString[s], pd->stkString[k], EP_NPV);
  }
  return 0;
}

// List operators folded over numbers or made nonlinear: min, max, stdev,
// vand, vor, user, multinv, logsumexp.
int op_list(Pass &p, int code, int n) {
  ParseData *pd = p.pd;
  const int s = p.top - n + 1;
  bool form = false;
  for (int k = s; k < s + n; ++k) form = form || has_form(p, k);
  p.top = s;
  if (form) {
    const int t0 = pd->stkShape[s];
    if (code == EP_LOGSUMEXP) {
      int comb = 1;
      for (int k = s; k < s + n; ++k) {
        int sh = pd->stkShape[k];
        if (has_form(p, k)) sh = (sh == 2 || sh == 3) ? 3 : 0;
        comb = k == s ? sh : convexity_add(comb, sh);
      }
      if (int rc = make_nonlinear(p, code, s, s + n - 1)) return rc;
      pd->stkShape[s] = comb;
      return 0;
    }
    (void)t0;
    if (int rc = make_nonlinear(p, code, s, s + n - 1)) return rc;
    pd->stkShape[s] = 0;
    return 0;
  }
  for (int k = s + 1; k < s + n; ++k) pd->stkString[s] = DecideStrStk(pd->stkString[s], pd->stkString[k], code);
  const double *v = &pd->stkValue[s];
  double r = 0.0;
  int faults = 0;
  for (int k = s; k < s + n; ++k) faults += pd->stkFaults[k];
  switch (code) {
    case EP_MIN: case EP_MAX: {
      r = v[0];
      for (int k = 1; k < n; ++k)
        if (code == EP_MIN ? v[k] < r : !(v[k] < r)) r = v[k];
      break;
    }
    case EP_STDEV: {
      double mean = 0.0, ss = 0.0;
      for (int k = 0; k < n; ++k) mean += v[k];
      mean /= n;
      for (int k = 0; k < n; ++k) ss += (v[k] - mean) * (v[k] - mean);
      r = n < 2 ? 0.0 : std::sqrt(ss / (n - 1));
      break;
    }
    case EP_VAND: case EP_VOR: {
      bool acc = code == EP_VAND;
      for (int k = 0; k < n; ++k) acc = code == EP_VAND ? (acc && v[k] > 0) : (acc || v[k] > 0);
      r = acc ? 1.0 : 0.0;
      break;
    }
    case EP_USER: {
      if (!p.model->userInstrFunc) return 2056;
      r = p.model->userInstrFunc(p.model, n, &pd->stkValue[s], p.model->userInstrData);
      if (!std::isfinite(r)) {
        r = kBigM;
        faults = 1;
      }
      break;
    }
    case EP_MULTINV: {
      const int k = (n - 1) / 2;
      const double pr = v[0];
      if (pr < 0 || pr > 1) {
        r = kBigM;
        faults += 1;
        break;
      }
      double run = 0.0;
      r = 0.0;
      for (int j = 1; j <= k && pr > run; ++j) {
        run += v[j];
        r = v[k + j];
      }
      break;
    }
    case EP_LOGSUMEXP: {
      double sum = 0.0;
      for (int k = 0; k < n; ++k) {
        if (v[k] > 709.782712893384) {
          sum = 1.7976931348623157e308;
          faults += 1;
          break;
        }
        sum += std::exp(v[k]);
      }
      if (sum <= 0) {
        r = -kBigM;
        faults += 1;
      } else {
        r = std::log(sum);
      }
      break;
    }
    default: return 2067;
  }
  pd->stkValue[s] = r;
  pd->stkFaults[s] = faults;
  return 0;
}

int op_logsumaexp(Pass &p, int n) {
  ParseData *pd = p.pd;
  const int s = p.top - 2 * n + 1;
  for (int i = 0; i < n; ++i) {
    const int w = s + i, x = s + n + i;
    if (has_form(p, w) || pd->stkValue[w] < 0) return 2067;
    if (pd->stkValue[w] == 0.0 || (!has_form(p, x) && pd->stkValue[x] == 0.0 && false)) {
      FreeLF(pd, pd->stkLinear[x]);
      pd->stkLinear[x] = -1;
      pd->stkValue[x] = -INFINITY;  // exp gives 0
    } else {
      pd->stkValue[x] += std::log(pd->stkValue[w]);
    }
  }
  // Move the exponents down over the weights and take log-sum-exp.
  for (int i = 0; i < n; ++i) {
    pd->stkValue[s + i] = pd->stkValue[s + n + i];
    pd->stkLinear[s + i] = pd->stkLinear[s + n + i];
    pd->stkQuad[s + i] = pd->stkQuad[s + n + i];
    pd->stkShape[s + i] = pd->stkShape[s + n + i];
    pd->stkFaults[s + i] += pd->stkFaults[s + n + i];
    pd->stkLinear[s + n + i] = pd->stkQuad[s + n + i] = -1;
  }
  p.top = s + n - 1;
  return op_list(p, EP_LOGSUMEXP, n);
}

int op_sumprod(Pass &p, int m, int k) {
  ParseData *pd = p.pd;
  const int b = p.top - m * k + 1;
  for (int i = 0; i < m; ++i)
    for (int v = 1; v < k; ++v)
      if (int rc = parse_multiply(pd, &p.f, b + i, b + v * m + i)) return rc;
  p.top = b + m - 1;
  return parse_sum(pd, &p.f, m, EP_SUM, &p.top);
}

int op_sumif(Pass &p, int n) {
  ParseData *pd = p.pd;
  const int c = p.top - 2 * n;
  // Criterion and range values: equality tests (nonlinear when any has a
  // form), each multiplied by its sum value.
  for (int i = 0; i < n; ++i) {
    const int rv = c + 1 + i, sv = c + 1 + n + i;
    if (has_form(p, c) || has_form(p, rv)) {
      int copy;
      if (CopyLF_parse(pd, pd->stkLinear[c], &copy)) return 2001;
      int res;
      if (MergExp(pd, 1, copy, pd->stkLinear[rv], &res)) return 1;
      pd->stkLinear[rv] = res;
      p.f.rowNonlinear = 1;
      addNLFncList(pd, EP_EQUAL);
      if (p.f.quadChk && p.f.rowQuadratic) {
        FreeQFstk(pd, p.top);
        p.f.rowQuadratic = 0;
      }
      pd->stkValue[rv] = 0.0;
      pd->stkShape[rv] = 0;
    } else {
      const double a = pd->stkValue[rv], b = pd->stkValue[c];
      pd->stkValue[rv] = std::fabs(a - b) <= 1e-14 * std::max(1.0, std::fabs(a)) ? 1.0 : 0.0;
    }
    if (int rc = parse_multiply(pd, &p.f, rv, sv)) return rc;
  }
  FreeLF(pd, pd->stkLinear[c]);
  pd->stkLinear[c] = -1;
  p.top = c + n;
  if (int rc = parse_sum(pd, &p.f, n, EP_SUMIF, &p.top)) return rc;
  const int r = p.top;
  pd->stkValue[c] = pd->stkValue[r];
  pd->stkLinear[c] = pd->stkLinear[r];
  pd->stkQuad[c] = pd->stkQuad[r];
  pd->stkShape[c] = pd->stkShape[r];
  pd->stkFaults[c] += pd->stkFaults[r];
  pd->stkString[c] = pd->stkString[r];
  p.top = c;
  return 0;
}

int op_vlookup(Pass &p, int n, int mode) {
  ParseData *pd = p.pd;
  if (n < 1 || (mode != 0 && mode != 1) || p.top < 2 * n) return 2067;
  const int s = p.top - 2 * n;
  bool form = false;
  for (int k = s; k <= p.top; ++k) form = form || has_form(p, k);
  if (form) {
    p.top = s;
    if (int rc = make_nonlinear(p, EP_IF, s, s + 2 * n)) return rc;
    pd->stkShape[s] = 0;
    return 0;
  }
  const double x = pd->stkValue[s];
  double r = kBigM;
  int pick = -1;
  if (mode == 0) {
    for (int i = 0; i < n; ++i)
      if (pd->stkValue[s + 1 + i] == x) {
        pick = s + 1 + n + i;
        break;
      }
  } else {
    for (int i = 0; i < n && !(x < pd->stkValue[s + 1 + i]); ++i) pick = s + 1 + n + i;
  }
  if (pick >= 0) r = pd->stkValue[pick];
  pd->stkValue[s] = r;
  if (pick >= 0) pd->stkFaults[s] += pd->stkFaults[pick];
  p.top = s;
  return 0;
}

int op_push_spar(Pass &p, int list, int pos, int idx) {
  InstructionList *il = p.il;
  if (int rc = setjust_stv_space(il, -1, -1)) return rc;
  StoLPData *st = il->stoLP;
  int e = -1;
  for (int i = 0; i < st->count; ++i)
    if (st->entries[i].parIndex == idx) e = i;
  const int found = e;
  if (e < 0) {
    e = st->count++;
    st->entries[e].parIndex = idx;
    st->entries[e].stage = -1;
    st->entries[e].value = 0.0;
  }
  if (int rc = setjust_stv_space(il, list, e)) return rc;
  StvEntry &se = st->entries[e];
  if (list == 0) se.objPos[se.objPosCount++] = pos;
  else se.conPos[se.conPosCount++] = pos;
  push_entry(p);
  p.pd->stkValue[p.top] = found + 1.23456789;
  return 0;
}

}  // namespace

int VQparseInstruct(Model *model, ParseData *pd, int list, int row, int first, int end, double *constant) {
  if (!model || !model->instrList || !pd) return 2010;
  InstructionList *il = model->instrList;
  if (!model->nInstrLoaded) return 2033;
  if (list != 0 && list != 1) return 2025;
  EquationList &e = list == 0 ? il->objList : il->conList;
  if (row < -1 || row >= std::max(e.rowCap, e.nRows)) return 2025;
  if (row >= 0) {
    first = e.rowStart[row];
    end = e.rowEnd[row];
  } else if (end < first || first < 0 || end > e.codeLen) {
    return 2025;
  }
  if (first >= end) return 2067;
  Pass p{model, il, pd, {}, -1};
  VQgetModelIntParameter(model, VQ_IPARAM_NLP_QUADCHK, &p.f.quadChk);
  const int *code = e.code;
  const int nVars = il->varTable.nVars;
  for (long w = first; w < end;) {
    const int op = code[w];
    if (op < 0 || op > EP_LAST_CODE) return 2067;
    const long words = ep_instruction_words(code, w, end);
    if (words <= 0) return 2067;
    const int n = words > 1 ? code[w + 1] : 0;
    p.f.mergeNonlinear = 0;
    int rc = 0;
    auto need = [&](int k) { return p.top + 1 >= k; };
    switch (op) {
      case EP_NO_OP: case EP_USRCOD: break;
      case EP_PUSH_NUM: rc = push_number(p, n); break;
      case EP_PUSH_VAR: rc = n >= 0 && n < nVars ? push_variable(p, n) : 2067; break;
      case EP_PUSH_STR: rc = push_string(p, n, true); break;
      case EP_VPUSH_NUM: case EP_VPUSH_VAR: case EP_VPUSH_STR:
        if (n < 1) return 2067;
        for (int k = 0; k < n && !rc; ++k) {
          const int o = code[w + 2 + k];
          rc = op == EP_VPUSH_NUM ? push_number(p, o) : op == EP_VPUSH_VAR ? push_variable(p, o) : push_string(p, o, false);
        }
        break;
      case EP_PUSH_SPAR: rc = op_push_spar(p, list, (int)w + 1, n); break;
      case EP_PI: case EP_TRUE: case EP_FALSE:
        push_entry(p);
        pd->stkValue[p.top] = op == EP_PI ? 3.141592653589793 : op == EP_TRUE ? 1.0 : 0.0;
        break;
      case EP_PLUS: case EP_MINUS: rc = need(2) ? op_plus_minus(p, op) : 2067; break;
      case EP_NEGATE:
        if (!need(1)) return 2067;
        if (p.f.quadRule() && pd->stkQuad[p.top] >= 0) QCMult(pd, pd->stkQuad[p.top], -1.0);
        for (int t = pd->stkLinear[p.top]; t >= 0; t = pd->termNext[t])
          if (!pd->termFlag[t]) pd->termCoef[t] = -pd->termCoef[t];
        pd->stkValue[p.top] = -pd->stkValue[p.top];
        pd->stkShape[p.top] = flip(pd->stkShape[p.top]);
        break;
      case EP_POSATE: rc = need(1) ? 0 : 2067; break;
      case EP_PERCENT: case EP_RADIANS: case EP_DEGREES:
        if (!need(1)) return 2067;
        scale_entry(p, p.top, op == EP_PERCENT ? 0.01 : op == EP_RADIANS ? 0.017453292519943295 : 57.29577951308232);
        break;
      case EP_MULTIPLY:
        if (!need(2)) return 2067;
        --p.top;
        rc = parse_multiply(pd, &p.f, p.top, p.top + 1);
        break;
      case EP_VMULT:
        if (n < 1 || !need(n)) return 2067;
        for (int k = 1; k < n && !rc; ++k) {
          --p.top;
          rc = parse_multiply(pd, &p.f, p.top, p.top + 1);
        }
        break;
      case EP_SQR: rc = need(1) ? op_sqr(p) : 2067; break;
      case EP_DIVIDE: rc = need(2) ? op_divide(p) : 2067; break;
      case EP_POWER: rc = need(2) ? op_power(p) : 2067; break;
      case EP_SUM: case EP_AVG:
        if (n < 1 || !need(n)) return 2067;
        rc = parse_sum(pd, &p.f, n, op, &p.top);
        if (!rc && op == EP_AVG) scale_entry(p, p.top, 1.0 / n);
        break;
      case EP_SUMPROD: {
        const int m = code[w + 1], k = code[w + 2];
        if (m < 1 || k < 1 || (int64_t)m * k > p.top + 1) return 2067;
        rc = op_sumprod(p, m, k);
        break;
      }
      case EP_SUMIF:
        if (n < 1 || (int64_t)2 * n > p.top) return 2067;
        rc = op_sumif(p, n);
        break;
      case EP_MIN: case EP_MAX: case EP_VAND: case EP_VOR:
        if (n < 1 || !need(n)) return 2067;
        if (n >= 2) rc = op_list(p, op, n);
        break;
      case EP_STDEV:
        if (n < 2 || !need(n)) return 2067;
        rc = op_list(p, op, n);
        break;
      case EP_NPV:
        if (n < 1 || !need(n)) return 2067;
        rc = op_npv(p, n);
        break;
      case EP_MULTINV:
        if (n < 5 || n % 2 == 0 || !need(n)) return 2067;
        rc = op_list(p, op, n);
        break;
      case EP_LOGSUMEXP:
        if (n < 1 || !need(n)) return 2067;
        rc = op_list(p, op, n);
        break;
      case EP_LOGSUMAEXP:
        if (n < 1 || !need(2 * n)) return 2067;
        rc = op_logsumaexp(p, n);
        break;
      case EP_VLOOKUP: rc = op_vlookup(p, code[w + 1], code[w + 2]); break;
      case EP_USER:
        if (!model->userInstrFunc) return 2056;
        if (n < 1 || !need(n)) return 2067;
        rc = op_list(p, op, n);
        if (!rc) pd->stkShape[p.top] = 0;
        break;
      case EP_IF: rc = need(3) ? op_if(p) : 2067; break;
      case EP_LSQ: case EP_XNEXPMX: case EP_MLTNMINV: case EP_POSD: case EP_SETS: case EP_CARD: case EP_ALLDIFF:
      case EP_QUADPROD: return 2067;
      default: {
        const int a = ep_fixed_arity(op);
        if (a < 1) return 2067;
        if (!need(a)) return 2067;
        rc = a == 1 ? op_single(p, op) : op_fixed(p, op, a);
        break;
      }
    }
    if (rc) return rc;
    w += words;
  }
  if (p.top != 0) return 2067;
  // A row's value is a number: a string or a mixture left over is illegal.
  if (pd->stkString[0] != 0) return 2058;
  if (pd->stkFaults[0] > 0) return 2019;
  if (row >= 0) {
    int cls;
    if (p.f.quadChk) {
      cls = p.f.rowQuadratic ? 2 : p.f.rowNonlinear ? 1 : 0;
    } else {
      if (p.f.rowQuadratic) FreeQFstk(pd, 0);
      cls = (p.f.rowQuadratic || p.f.rowNonlinear) ? 1 : 0;
    }
    e.rowClass[row] = cls;
  }
  if (constant) *constant = pd->stkValue[0];
  return 0;
}
