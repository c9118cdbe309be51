// Value functions in statements: the distribution functions with their
// parameter checks, the dates, the power, the rounding and LMTD functions.
// Their values are the evaluator's; what differs is the argument handling
// and where a failure goes.
#include <algorithm>
#include <cmath>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/eval_math.h"
#include "modeling/engine/executor/exec_frame.h"
#include "modeling/engine/executor/exec_services.h"
#include "modeling/engine/executor/numeric/numeric.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

constexpr int kErrText = 4;
constexpr int kErrDistribution = 86;  // invalid distribution parameter
constexpr int kCodeStmToVector = 311;

// Distributions in the sampler's order.
enum Distribution {
  kBeta, kCauchy, kChiSquare, kExponential, kF, kGamma, kGumbel, kLaplace, kLogistic, kLognormal, kNormal,
  kPareto, kStudent, kTriangular, kUniform, kWeibull, kBinomial, kGeometric, kHypergeometric, kLogarithmic,
  kNegativeBinomial, kPoisson, kBetaBinomial, kSymmetricStable
};

}  // namespace

// The parameter checks of a distribution function on the k + 1 entries from
// b: 0 when they pass, else the failure (error 86 with the offending value in
// bad, or 5 for the uniform density below its range).
int ExecFrame::distribution_check(int index, int kind, int k, int b, double &bad) const {
  auto num = [&](int i) { return s[b + i].kind == kindNumber; };
  auto v = [&](int i) { return s[b + i].value; };
  const int xi = k;  // the point is the last argument
  const double x = v(xi);
  const bool point = kind != 3;  // density or distribution function
  auto failed = [&](double value) {
    bad = value;
    return kErrDistribution;
  };
  if (kind == 3 && index != kBetaBinomial && index != kSymmetricStable && num(xi) && (x < 0 || x > 1)) return failed(x);
  switch (index) {
    case kBeta: case kF: case kGamma: case kPareto: case kWeibull:
      if (num(0) && v(0) <= 0) return failed(v(0));
      if (num(1) && v(1) <= 0) return failed(v(1));
      break;
    case kCauchy: case kGumbel: case kLaplace: case kLogistic: case kLognormal: case kNormal:
      if (num(1) && v(1) <= 0) return failed(v(1));
      break;
    case kChiSquare: case kExponential: case kStudent: case kPoisson: case kSymmetricStable:
      if (num(0) && v(0) <= 0) return failed(v(0));
      break;
    case kTriangular:
      if (point && num(xi) && num(0) && x < v(0)) return failed(x);
      if (num(2) && num(0) && v(2) < v(0)) return failed(v(2));
      if (num(1) && num(2) && v(1) < v(2)) return failed(v(1));
      if (point && num(xi) && num(1) && x > v(1)) return failed(x);
      break;
    case kUniform:
      if (num(0) && num(1) && v(0) > v(1)) return failed(v(1));
      if (point && num(xi) && num(1) && x > v(1)) return failed(x);
      if (point && num(xi) && num(0) && x < v(0)) return kExecArithmetic;
      break;
    case kBinomial:
      if (num(0) && v(0) < 0) return failed(v(0));
      if (num(1) && (v(1) < 0 || v(1) > 1)) return failed(v(1));
      break;
    case kGeometric:
      if (num(0) && (v(0) <= 0 || v(0) > 1)) return failed(v(0));
      break;
    case kHypergeometric:
      if (num(0) && v(0) < 1) return failed(v(0));
      if (num(1) && v(1) < 0) return failed(v(1));
      if (num(2) && v(2) < 1) return failed(v(2));
      break;
    case kLogarithmic:
      if (num(0) && (v(0) <= 0 || v(0) >= 1)) return failed(v(0));
      break;
    case kNegativeBinomial:
      if (num(0) && v(0) <= 0) return failed(v(0));
      if (num(1) && (v(1) <= 0 || v(1) >= 1)) return failed(v(1));
      break;
    case kBetaBinomial:
      // The first negative parameter stops the checks; it fails only as a
      // plain number.
      for (int i = 0; i < 3; ++i)
        if (v(i) < 0) return num(i) ? failed(v(i)) : 0;
      if (num(xi) && (x < 0 || x > v(0))) return failed(x);
      break;
    default:
      break;
  }
  return 0;
}

ExecStep ExecFrame::distribution_function(int c) {
  int index = 0, kind = 0;
  tvr_distribution_of(c, index, kind);
  const int k = tvr_distribution_code(index, true), at = p;
  if (depth < k + 1) return unsupported(c);
  const int b = depth - k;
  double bad = 0;
  if (int check = distribution_check(index, kind, k, b, bad)) {
    if (check == kErrDistribution) {
      err.realArgs[0] = bad;
      return fail(kErrDistribution);
    }
    depth = b;
    return arithmetic_error(s[b], true, at);
  }
  const double x = s[depth].value;
  double params[3] = {s[b].value, k >= 2 ? s[b + 1].value : x, k == 1 ? 0.0 : (k == 2 ? x : s[b + 2].value)};
  bool allNumbers = true;
  int mark = 0;
  for (int i = b; i <= depth; ++i) {
    mark = std::max(mark, s[i].pendingError);
    allNumbers = allNumbers && s[i].kind == kindNumber;
  }
  const int resultKind = merged_kind(b, k + 1);
  depth = b;
  EvalStackEntry &e = s[b];
  if (pendingCount > 0) {
    e.pendingError = mark;
    if (mark > 0) return ExecStep::Continue;
  }
  for (int i = 0; i <= k; ++i)
    if (s[b + i].kind == kindText) return fail(kErrText);
  int status = 0;
  double value = evaldist_(wa, tvr_distribution_code(index, false), params, kind, x, status);
  if (status == 1) return fail(kExecListMemory);
  if (status != 0) {
    if (statementMode) return arithmetic_error(e, allNumbers, at);
    return ExecStep::Continue;
  }
  e = EvalStackEntry{value, resultKind, -1, 0};
  return ExecStep::Continue;
}

ExecStep ExecFrame::date_function(int c) {
  const int at = p;
  if (c == 288) return push(EvalStackEntry{stmnow_(wa), kindNumber, -1, 0}) ? ExecStep::Continue : ExecStep::End;
  if (c == 280) {
    if (depth < 6) return unsupported(c);
    const int b = depth - 5;
    int mark = 0;
    for (int i = b; i <= depth; ++i) mark = std::max(mark, s[i].pendingError);
    double a[6];
    for (int i = 0; i < 6; ++i) a[i] = s[b + i].value;
    const int kind = merged_kind(b, 6);
    bool text = false;
    for (int i = b; i <= depth; ++i) text = text || s[i].kind == kindText;
    depth = b;
    EvalStackEntry &e = s[b];
    if (pendingCount > 0 && mark > 0) {
      e = EvalStackEntry{e.value, kindPendingError, -1, mark};
      return ExecStep::Continue;
    }
    if (text) return fail(kErrText);
    e.kind = kind;
    e.ref = -1;
    if (!statementMode && kind != kindNumber) return arithmetic_error(e, false, at);
    for (int i = 0; i < 5; ++i)
      if (a[i] != std::trunc(a[i]) || std::fabs(a[i]) >= 2e9) return arithmetic_error(e, true, at);
    double t = 0;
    if (!ymd2stm_(wa, int(a[0]), int(a[1]), int(a[2]), int(a[3]), int(a[4]), a[5], t))
      return arithmetic_error(e, true, at);
    e.value = t;
    return ExecStep::Continue;
  }
  // 281..287 one component, 311 the whole vector into output arguments.
  const int n = c == kCodeStmToVector ? word(p + 1) : 0;
  if (c == kCodeStmToVector) p += 2;
  const ExecStep done = c == kCodeStmToVector ? ExecStep::Advance : ExecStep::Continue;
  if (depth < n + 1) return unsupported(c);
  EvalStackEntry &t = s[depth];
  if (t.kind == kindText) return fail(kErrText);
  if (pendingCount > 0 && t.pendingError > 0) return done;
  int y, mo, d, h, mi, wd;
  double sec;
  if (!stm2dmy_(wa, t.value, y, mo, d, h, mi, sec, wd)) {
    // A time that cannot be converted always ends the run.
    deferErrors = false;
    return arithmetic_error(t, true, at);
  }
  if (c != kCodeStmToVector) {
    const double parts[7] = {double(y), double(mo), double(d), double(h), double(mi), sec, double(wd)};
    t = EvalStackEntry{parts[c - 281], merged_kind(depth, 1), -1, 0};
    return ExecStep::Continue;
  }
  const double vector[7] = {double(y), double(mo), double(d), double(wd), double(h), double(mi), sec};
  const int b = depth - n;
  if (n == 1 && s[b].kind == kindAttributeRef) {
    // One whole attribute receives the seven values.
    loadattribute_(heap, wa, s[b].ref, vector, 7, pass - 1);
    refresh();
    depth = b - 1;
    return done;
  }
  TvrStore st{heap, wa};
  for (int i = 0; i < n && i < 7; ++i) {
    const EvalStackEntry &o = s[b + i];
    if (o.kind == kindOmittedArg) continue;
    if (o.kind != kindVariableRef || o.ref < 1 || o.ref > wa->element_capacity || wa->var_value_block <= 0)
      return fail(kExecCalcFormat);
    st.dput(wa->var_value_block, o.ref, vector[i]);
    if (wa->var_kind_block > 0) st.put(wa->var_kind_block, o.ref, 6);
    if (wa->elem_mark_block > 0) st.put(wa->elem_mark_block, o.ref, pass - 1);
  }
  depth = b - 1;
  return done;
}

ExecStep ExecFrame::lmtd(int c) {
  if (depth < 2) return unsupported(c);
  const int at = p, b = depth - 1;
  if (s[b].kind == kindText || s[depth].kind == kindText) return fail(kErrText);
  const int mark = std::max(s[b].pendingError, s[depth].pendingError);
  if (pendingCount > 0 && mark > 0) {
    depth = b;
    s[b] = EvalStackEntry{s[b].value, kindPendingError, -1, mark};
    return ExecStep::Continue;
  }
  const double a[2] = {s[b].value, s[depth].value};
  const int kind = merged_kind(b, 2);
  const bool numbers = s[b].kind == kindNumber && s[depth].kind == kindNumber;
  depth = b;
  double r = 0, measure = 0, aux = 0;
  if (!tvr_function_value(wa, c, a, r, measure, aux)) {
    // Always recorded: the run goes on with the error on the value.
    deferErrors = true;
    return arithmetic_error(s[b], numbers, at);
  }
  s[b] = EvalStackEntry{r, kind, -1, 0};
  return ExecStep::Continue;
}

ExecStep ExecFrame::values(int c) {
  int index = 0, kind = 0;
  if (tvr_distribution_of(c, index, kind)) return distribution_function(c);
  switch (c) {
    case 35:
    case 82:
    case 332:
    case 297:
    case 298:
    case 299:
      return fixed_arguments(c, 2);
    case 296:
      return one_argument(c);
    case 330:
    case 331:
      return lmtd(c);
    case 280: case 281: case 282: case 283: case 284: case 285: case 286: case 287: case 288:
    case kCodeStmToVector:
      return date_function(c);
    default:
      return ExecStep::NoBranch;
  }
}
