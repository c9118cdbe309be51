// Operators and functions in statements: the statement executor computes
// them with the evaluator's arithmetic, but it ends the run on a text where a
// number is needed, gives each result the kind of its arguments (dependent
// on a variable the solve still determines, or a plain number), records a
// domain failure as a pending error that names whether the statement's end
// must raise it, and recognises the subtraction that ends a CALC assignment.
#include <algorithm>
#include <cmath>
#include <vector>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/eval_math.h"
#include "modeling/engine/executor/exec_frame.h"
#include "modeling/engine/executor/numeric/numeric.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

constexpr int kErrText = 4;
constexpr int kErrSetBuild = 51;
constexpr int kErrSubmodel = 115;
constexpr double kPi = 3.141592653589793;

bool is_number(const EvalStackEntry &e) { return e.kind == kindNumber; }

// Whether a domain failure of code c on arguments a is raised at the
// statement's end: it is when the arguments that made it fail are plain
// numbers (a failure that depends on an unknown variable may vanish).
bool raised(int c, const EvalStackEntry *a, int n) {
  auto num = [&](int i) { return is_number(a[i]); };
  auto all = [&]() {
    for (int i = 0; i < n; ++i)
      if (!num(i)) return false;
    return true;
  };
  const double x = a[0].value, y = n > 1 ? a[1].value : 0;
  switch (c) {
    case 34: case 84: case 74:
      return num(1);
    case 57: case 58:
      return (x < 0 && num(0)) || (y < 0 && num(1));
    case 110:
      return num(0) || num(1);
    case 126:
      return ((y <= 0 || y == 1) && num(1)) || (x <= 0 && num(0));
    case 115:
      if (x < 0 || x > 1) return num(0);
      if (a[2].value < 0) return num(2);
      return true;
    case 116: {
      const double L = a[1].value, M = a[2].value, H = a[3].value;
      return ((x < 0 || x > 1) && num(0)) || (L > H && num(1) && num(3)) || (L > M && num(1) && num(2)) ||
             (M > H && num(2) && num(3));
    }
    case 117:
      if (x < 0 || x > 1 || y < 0) return ((x < 0 || x > 1) && num(0)) || (y < 0 && num(1));
      return true;
    case 118:
      if (x < 0 || x > 1) return num(0);
      if (y > a[2].value) return num(2);
      return false;
    case 119:
      return false;
    default:
      return all();
  }
}

}  // namespace

ExecStep ExecFrame::arithmetic_error(EvalStackEntry &e, bool raise, int at) {
  err.intArgs[0] = at;
  err.intArgs[2] = at;
  if (!deferErrors) return fail(kExecArithmetic);
  if (!record_pending(e, kExecArithmetic, err.intArgs, err.realArgs, raise)) return ExecStep::End;
  return ExecStep::Continue;
}

ExecStep ExecFrame::one_argument(int c) {
  if (depth < 1) return unsupported(c);
  EvalStackEntry &e = s[depth];
  if (e.kind == kindText) return fail(kErrText);
  if (e.pendingError != 0) return ExecStep::Continue;
  const double x = e.value;
  double r = 0, measure = 0, aux = 0;
  bool ok = true;
  if (c == OP_NEGATE) {
    r = 0 - x;
  } else if (c == OP_NOT) {
    r = x == 0 ? 1.0 : 0.0;
  } else if (c == 56) {
    // The exponential fails from the largest exponent on and is 0 below
    // its negative (and for a NaN).
    const double h = wa->engine_log_infinity;
    ok = x < h;
    r = (x > -h && x < h) ? std::exp(x) : 0.0;
  } else {
    ok = tvr_function_value(wa, c, &x, r, measure, aux);
  }
  if (!ok) return arithmetic_error(e, is_number(e), p);
  e = EvalStackEntry{r, merged_kind(depth, 1), -1, 0};
  return ExecStep::Continue;
}

ExecStep ExecFrame::join_or_repeat(int c, EvalStackEntry &x, EvalStackEntry &y) {
  bool xt = x.kind == kindText, yt = y.kind == kindText;
  if (c == OP_ADD && xt && yt) {
    int64_t m = int64_t(x.value), n = int64_t(y.value);
    bool ok = tvr_join_text_blocks(heap, wa, x.ref, m, y.ref, n);
    refresh();
    if (!ok) return fail(kExecGeneratorMemory);
    x.value = double(m + n);
    // The appended text is given up when it is the newest one.
    release_newest(y.ref);
    return ExecStep::Continue;
  }
  if (c == OP_MUL && !xt && yt) {
    int64_t length = 0;
    bool ok = tvr_repeat_text_block(heap, wa, y.ref, x.value, length);
    refresh();
    if (!ok) return fail(kExecGeneratorMemory);
    x = EvalStackEntry{double(length), kindText, y.ref, 0};
    return ExecStep::Continue;
  }
  return fail(kErrText);
}

ExecStep ExecFrame::fixed_arguments(int c, int k) {
  if (depth < k) return unsupported(c);
  const int at = p, b = depth - k + 1;
  EvalStackEntry a[8];
  for (int i = 0; i < k; ++i) a[i] = s[b + i];
  const bool own = c == OP_ADD || c == OP_SUB || c == OP_MUL;
  const int kind = merged_kind(b, k);
  depth = b;
  EvalStackEntry &e = s[b];
  if (pendingCount > 0) {
    int m = 0;
    for (int i = 0; i < k; ++i) m = std::max(m, a[i].pendingError);
    e.pendingError = m;
    if (m > 0) {
      if (own) {
        e.kind = kindPendingError;
        e.ref = -1;
      }
      return ExecStep::Continue;
    }
  }
  for (int i = 0; i < k; ++i)
    if (a[i].kind == kindText) return own ? join_or_repeat(c, e, a[1]) : fail(kErrText);
  double v[8], r = 0, measure = 0, aux = 0;
  for (int i = 0; i < k; ++i) v[i] = a[i].value;
  bool ok = (c >= OP_ADD && c <= OP_MIN && c != OP_POW) || c == 84
                ? tvr_operator_value(wa, c, v[0], v[1], r, measure)
                : tvr_function_value(wa, c, v, r, measure, aux);
  if (!ok) return arithmetic_error(e, raised(c, a, k), at);
  e = EvalStackEntry{r, kind, -1, 0};
  return ExecStep::Continue;
}

ExecStep ExecFrame::subtraction() {
  if (depth < 2) return unsupported(OP_SUB);
  EvalStackEntry &y = s[depth];
  y.value = -y.value;
  if (statementMode) {
    int q = p + 1;
    while (q <= run_end() && word(q) == OP_LINEMARK) {
      lineMark = word(q + 1);
      q += 2;
    }
    p = q - 1;
    // The statement X = expression ends in X, the value, SUB and ENDROW 0.
    if (word(q) == OP_ENDROW && word(q + 1) == ROW_EQ && depth - stackBase == 2) {
      const EvalStackEntry &x = s[depth - 1];
      if (x.kind == kindSubmodelRef || y.kind == kindSubmodelRef) return fail(kErrSubmodel);
      if (y.kind != kindText && x.kind == kindVariableRef && x.ref >= 1) {
        if (pendingCount > 0 && y.pendingError > 0) {
          unpack_pending(y.pendingError);
          return ExecStep::End;
        }
        assignmentPending = true;
        assignmentTarget = x.ref;
        assignmentValue = -y.value;
      }
    }
  }
  if (s[depth - 1].kind == kindText && y.kind == kindText) return fail(kErrText);
  return fixed_arguments(OP_ADD, 2);
}

ExecStep ExecFrame::counted_function(int c) {
  const int at = p, n = word(p + 1);
  p += 2;
  if (n < 1 || depth < n) return unsupported(c);
  const int b = depth - n + 1;
  EvalStackEntry &first = s[b];
  if (first.kind == kindText) return fail(kErrText);
  double running = first.value;
  for (int i = b + 1; i <= depth; ++i) {
    if (s[i].kind == kindText) return fail(kErrText);
    if (pendingCount > 0) {
      first.pendingError = std::max(first.pendingError, s[i].pendingError);
      if (first.pendingError > 0) {
        depth = b;
        return ExecStep::Advance;
      }
    }
    if (c == 75 ? s[i].value > running : (c == 76 ? s[i].value < running : false)) running = s[i].value;
  }
  if (pendingCount > 0 && first.pendingError > 0) {
    depth = b;
    return ExecStep::Advance;
  }
  const int kind = merged_kind(b, n);
  std::vector<double> args(static_cast<size_t>(n), 0.0);
  for (int i = 0; i < n; ++i) args[size_t(i)] = s[b + i].value;
  depth = b;
  double r = running, measure = 0;
  if (c == 78) {
    r = user_(wa, n, args.data());
  } else if (c == 119) {
    if (!tvr_multinv_value(args.data(), n, r, measure)) {
      first.value = measure;
      return arithmetic_error(first, false, at) == ExecStep::End ? ExecStep::End : ExecStep::Advance;
    }
  }
  first = EvalStackEntry{r, kind, -1, 0};
  return ExecStep::Advance;
}

ExecStep ExecFrame::choose() {
  if (depth < 3) return unsupported(80);
  EvalStackEntry &cond = s[depth - 2];
  if (cond.kind == kindText) return fail(kErrText);
  if (pendingCount > 0 && cond.pendingError > 0) {
    depth -= 2;
    return ExecStep::Continue;
  }
  bool yes = cond.value != 0 || std::isnan(cond.value);
  EvalStackEntry chosen = yes ? s[depth - 1] : s[depth];
  if (pendingCount == 0) chosen.pendingError = 0;
  depth -= 2;
  s[depth] = chosen;
  return ExecStep::Continue;
}

ExecStep ExecFrame::membership(int c) {
  const int set = word(p + 1);
  p += 2;
  if (set == 0) {
    if (depth < 1) return unsupported(c);
    EvalStackEntry &e = s[depth];
    if (e.kind != kindText) return fail(kErrText);
    int j = tvr_name_number(heap, wa, reinterpret_cast<const char *>(tvr_block(heap, wa, e.ref)));
    e = EvalStackEntry{double(j), kindNumber, -1, 0};
    return ExecStep::Advance;
  }
  if (set < 1 || set > wa->set_count) return unsupported(c);
  if (!tvr_build_set(heap, wa, set, s, depth)) {
    refresh();
    err.intArgs[1] = set;
    return fail(kErrSetBuild);
  }
  refresh();
  const bool prim = isprim_(heap, wa, set) != 0;
  const int d = std::max(1, numberofdindices_(heap, wa, set));
  if (depth < d) return unsupported(c);
  const int b = depth - d + 1;
  double vals[kTvrMaxDim];
  int kinds[kTvrMaxDim];
  for (int i = 0; i < d; ++i) {
    EvalStackEntry &e = s[b + i];
    if (e.kind == kindText) {
      e.value = tvr_member_by_name(heap, wa, set, prim, i, reinterpret_cast<const char *>(tvr_block(heap, wa, e.ref)));
      e.kind = kindNumber;
      e.ref = -1;
    }
    vals[i] = e.value;
    kinds[i] = e.kind;
  }
  if (merged_kind(b, d) != kindNumber) {
    depth = b;
    s[b] = EvalStackEntry{0.0, kindVariableDependent, -1, 0};
    return ExecStep::Advance;
  }
  int member = tvr_member_at(heap, wa, set, prim, vals, kinds, d);
  depth = b;
  s[b] = EvalStackEntry{c == OP_IN ? (member >= 1 ? 1.0 : 0.0) : double(member), kindNumber, -1, 0};
  return ExecStep::Advance;
}

ExecStep ExecFrame::operators(int c) {
  switch (c) {
    case OP_NEGATE:
    case OP_NOT:
    case 56:
      return one_argument(c);
    case OP_SUB:
      return subtraction();
    case 75:
    case 76:
    case 78:
    case 119:
      return counted_function(c);
    case 80:
      return choose();
    case OP_IN:
    case OP_INDEX:
      return membership(c);
    case 83:  // SQR: the top times itself
      if (depth < 1) return unsupported(c);
      if (s[depth].kind == kindText) return fail(kErrText);
      s[depth + 1] = s[depth];
      ++depth;
      return fixed_arguments(OP_MUL, 2);
    case 109:
      return push(EvalStackEntry{kPi, kindNumber, -1, 0}) ? ExecStep::Continue : ExecStep::End;
    default:
      break;
  }
  if ((c >= OP_ADD && c <= 45 && c != OP_POW) || c == 84) return fixed_arguments(c, 2);
  // The numeric functions of this range; the others have no branch here.
  if (c >= 51 && c <= 126 && c != 67 && c != 68 && c != 69 && c != 82) {
    int n = tvr_function_arity(c);
    if (n == 1) return one_argument(c);
    if (n > 1) return fixed_arguments(c, n);
  }
  return ExecStep::NoBranch;
}
