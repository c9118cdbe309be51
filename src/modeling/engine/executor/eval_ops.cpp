// The evaluator's opcodes other than the set loops: pushes of constants,
// variables, attribute elements, rows and set facts; the operators; the
// elementary, financial, probability, inverse, distribution, date and
// solution-query functions. Each one replaces its arguments by its result
// entry, merges the pending-error markers of its operands, and records a
// domain error with its violation measure.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "clib/nlp/interval/special_functions.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/eval_frame.h"
#include "modeling/engine/executor/eval_math.h"
#include "modeling/engine/executor/numeric/numeric.h"
#include "modeling/engine/model_storage.h"
#include "varko.h"

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

void tvr_subscript_error_args(int set, int attribute, int at, int d, const double *vals, int *intArgs,
                              double *realArgs) {
  intArgs[0] = set;
  intArgs[1] = attribute;
  intArgs[2] = at;
  intArgs[3] = d <= 5 ? 1 : 0;
  if (d <= 5)
    for (int i = 0; i < d; ++i) realArgs[i] = vals[i];
}

int tvr_name_number(int32_t *heap, EngineWorkArea *wa, const char *text) {
  char name[kTvrNameLength];
  std::memset(name, ' ', sizeof name);
  for (int i = 0; i < kTvrNameLength && text[i]; ++i) name[i] = upper_(text[i]);
  int which = 0;
  return psendx_(heap, wa, name, which);
}

double tvr_member_by_name(int32_t *heap, EngineWorkArea *wa, int set, bool prim, int i, const char *text) {
  TvrStore st{heap, wa};
  // A text names a member of the matching primitive set.
  int ps = prim ? set : st.get(wa->sets.prim_list, st.sf(&SetTable::prim_start, set) + i);
  char name[kTvrNameLength];
  std::memset(name, ' ', sizeof name);
  int len = 0;
  for (; len < kTvrNameLength && text[len]; ++len) name[len] = upper_(text[len]);
  int firstMember = st.sf(&SetTable::first_member, ps), count = st.sf(&SetTable::member_count, ps);
  int found = count > 0 ? find_name_rng_hash_(heap, wa, wa->member_names, name, std::max(len, 1), firstMember,
                                              firstMember + count - 1)
                        : 0;
  return found >= firstMember && found < firstMember + count ? double(found - firstMember + 1) : 0.0;
}

int tvr_member_at(int32_t *heap, EngineWorkArea *wa, int set, bool prim, const double *vals, const int *kinds, int d) {
  if (prim) {
    double r = std::round(vals[0]);
    return r >= 1 && r <= TvrStore{heap, wa}.sf(&SetTable::member_count, set) ? int(r) : 0;
  }
  int j = 0;
  getvecvarindex_(heap, wa, 0, set, 0, vals, kinds, d, j);
  return j >= 1 ? (j - 1 + d) / d : 0;
}

bool EvalFrame::execute(int c) {
  // Functions of one numeric argument share their checks: a text ends the
  // evaluation, an argument carrying an error is left as it is.
  auto unary = [&](auto fn) -> bool {
    if (!need(1)) return false;
    EvalStackEntry &e = s[depth];
    p += 1;
    if (e.kind == kindText) return fail(kEvalNumberExpected), false;
    if (e.pendingError > 0 && !pending.empty()) return true;
    return fn(e, e.value);
  };
  // Functions of n numeric arguments: texts end the evaluation with status
  // 4 (or record 15), errors merge; fn sees the arguments in order.
  auto nary = [&](int n, int words, bool textRecords, auto fn) -> bool {
    if (!need(n)) return false;
    p += words;
    int b = depth - n + 1;
    for (int i = b; i <= depth; ++i)
      if (s[i].kind == kindText) {
        if (!textRecords) return fail(kEvalNumberExpected), false;
        depth = b;
        return record(s[b], kEvalTextOperand);
      }
    if (merge(n)) return true;
    double a[8] = {};
    for (int i = 0; i < n && i < 8; ++i) a[i] = s[b + i].value;
    depth = b;
    return fn(s[b], a);
  };
  auto result = [](EvalStackEntry &e, double v) {
    set_number(e, v);
    return true;
  };
  // The numeric functions compute through the shared arithmetic; the power
  // and the LMTD functions record a text operand instead of ending.
  if (int n = tvr_function_arity(c)) {
    auto value = [&](EvalStackEntry &e, const double *a) {
      double r = 0, measure = 0, aux = 0;
      bool ok = tvr_function_value(wa, c, a, r, measure, aux);
      accumulator += aux;
      return ok ? result(e, r) : domain(e, measure);
    };
    if (n == 1) return unary([&](EvalStackEntry &e, double x) { return value(e, &x); });
    bool textRecords = c == 35 || c == 82 || c == 332 || c == 330 || c == 331;
    return nary(n, 1, textRecords, value);
  }
  switch (c) {
    // ---- Operands ---------------------------------------------------------------------
    case 1: {  // PUSHN
      double v;
      int32_t w[2] = {word(p + 1), word(p + 2)};
      std::memcpy(&v, w, 8);
      p += 1 + 2;
      return push(v);
    }
    case 2: {  // PUSHV
      int v = word(p + 1);
      p += 2;
      if (!push(0)) return false;
      fetch_variable(s[depth], v);
      return true;
    }
    case 3: {  // PUSHS
      int a = word(p + 1), set = word(p + 2);
      p += 3;
      if (set < 1 || set > wa->set_count) return invalid_code(c), false;
      TvrStore st{heap, wa};
      // An attribute of a built primitive set, the common case, is found by
      // arithmetic here.
      if (depth >= 1 && pending.empty() && st.sf(&SetTable::allocated, set) > 0 &&
          st.sf(&SetTable::prim_start, set + 1) == st.sf(&SetTable::prim_start, set)) {
        EvalStackEntry &e = s[depth];
        double r = std::round(e.value);
        int na = st.sf(&SetTable::attr_start, set + 1) - st.sf(&SetTable::attr_start, set);
        int laidOut = st.sf(&SetTable::member_count, set) - std::max(0, st.sf(&SetTable::added_count, set));
        int base = st.sf(&SetTable::attr_base, set);
        if (e.kind != kindText && r >= 1 && r <= laidOut && base > 0 && a >= 1 && a <= na) {
          fetch_variable(e, int(base + int64_t(r - 1) * na + a - 1));
          return true;
        }
      }
      int d = numberofdindices_(heap, wa, set);
      if (!need(d)) return false;
      int b = depth - d + 1;
      if (!ensure_set(set)) return set_not_built(b, set);
      double vals[kTvrMaxDim];
      int kinds[kTvrMaxDim];
      if (int carried = take_entries(b, d, vals, kinds)) return carry(b, carried), true;
      int v = 0;
      getvecvarindex_(heap, wa, a, set, 0, vals, kinds, d, v);
      if (v >= 1) {
        fetch_variable(s[b], v);
        return true;
      }
      tvr_subscript_error_args(set, a, pc, d, vals, report.errorIntArgs, report.errorRealArgs);
      set_number(s[b], 0);
      return record(s[b], kEvalSubscript);
    }
    case 4: {  // PUSHX
      int k = word(p + 1);
      p += 2;
      return push((k >= 1 && k <= slotCount) ? double(slots[k]) : double(kEvalNoIndex));
    }
    case 5: {  // PUSHZ
      int n = word(p + 1);
      p += 2;
      if (n < 0 || depth + int64_t(n) > kEvalStackLimit) return stack_overflow(), false;
      for (int i = 0; i < n; ++i) s[++depth] = EvalStackEntry{0, kindNumber, -1, 0};
      return true;
    }
    case 11:  // PUSH INF
      p += 1;
      return push(wa->engine_infinity);
    case 12: {  // PUSH ATX
      int k = word(p + 1);
      p += 2;
      return push((callerVector && k >= 1) ? double(callerVector[k - 1]) : 0.0);
    }
    case 16: {  // PUSHSR
      int r = word(p + 1);
      p += 2;
      CompileState &cs = wa->compile;
      int n = (cs.rowDimBlock > 0 && r >= 1 && r <= wa->row_names.count) ? TvrStore{heap, wa}.get(cs.rowDimBlock, r)
                                                                         : 0;
      n = std::max(n, 0);
      if (n > kTvrMaxDim) return invalid_code(c), false;
      if (n == 0) {
        if (!push(0)) return false;
      } else if (!need(n)) {
        return false;
      }
      int b = depth - std::max(n, 1) + 1;
      double vals[kTvrMaxDim];
      for (int i = 0; i < n; ++i) vals[i] = s[b + i].value;
      int carried = first_marker(b, n);
      depth = b;
      if (carried) return carry(b, carried), true;
      int sets[kTvrMaxDim];
      TvrStore st{heap, wa};
      int firstIndex = n > 0 && cs.rowFirstBlock > 0 ? st.get(cs.rowFirstBlock, r) : 0;
      for (int i = 0; i < n; ++i)
        sets[i] = (cs.rowIndexBlock > 0 && firstIndex + i >= 1 && firstIndex + i <= cs.rowIndexCount)
                      ? st.get(cs.rowIndexBlock, firstIndex + i)
                      : 0;
      int row = getrx2_(heap, wa, r, n > 0 ? sets : nullptr, vals, n);
      if (row < 1) {
        report.errorIntArgs[0] = r;
        set_number(s[b], 0);
        return record(s[b], kEvalRowInstance);
      }
      s[b] = EvalStackEntry{0.0, kindRowRef, row, 0};
      return true;
    }
    case 79:
    case 95: {  // IN, INDEX
      int set = word(p + 1);
      p += 2;
      if (set == 0) {
        if (!need(1)) return false;
        EvalStackEntry &e = s[depth];
        if (e.kind != kindText) return fail(kEvalNumberExpected), false;
        int j = tvr_name_number(heap, wa, text_chars(e.ref));
        if (textCount > 0 && texts[textCount - 1] == e.ref) release_text(e.ref);
        set_number(e, j);
        return true;
      }
      if (set < 1 || set > wa->set_count) return invalid_code(c), false;
      bool built = ensure_set(set);
      bool prim = isprim_(heap, wa, set) != 0;
      int d = numberofdindices_(heap, wa, set);
      if (!need(d)) return false;
      int b = depth - d + 1;
      if (!built) return set_not_built(b, set);
      double vals[kTvrMaxDim];
      int kinds[kTvrMaxDim];
      for (int i = 0; i < d; ++i) {
        EvalStackEntry &e = s[b + i];
        kinds[i] = e.kind;
        vals[i] = e.value;
        if (e.kind != kindText) continue;
        vals[i] = tvr_member_by_name(heap, wa, set, prim, i, text_chars(e.ref));
        kinds[i] = kindNumber;
        if (textCount > 0 && texts[textCount - 1] == e.ref) release_text(e.ref);
      }
      int member = tvr_member_at(heap, wa, set, prim, vals, kinds, d);
      depth = b;
      set_number(s[b], c == 79 ? (member >= 1 ? 1.0 : 0.0) : double(member));
      return true;
    }
    case 161: {  // SIZE
      int set = word(p + 1);
      p += 2;
      if (!ensure_set(set)) {
        report.errorIntArgs[0] = set;
        if (depth == 0 && !push(set)) return false;
        return record(s[depth], kEvalSetBuild);
      }
      return push(set_members(set));
    }
    case 162:  // DUPETOS
      p += 1;
      if (!need(1)) return false;
      if (depth >= kEvalStackLimit) return stack_overflow(), false;
      s[depth + 1] = s[depth];
      ++depth;
      return true;

    // ---- Operators ----------------------------------------------------------------------
    case 21:
    case 22: {  // NEGATE, NOT
      if (!need(1)) return false;
      p += 1;
      EvalStackEntry &e = s[depth];
      if (e.kind == kindText) return record(e, kEvalTextOperand);
      double v = c == 21 ? 0 - e.value : (e.value == 0 ? 1.0 : 0.0);
      int carried = pending.empty() ? 0 : e.pendingError;
      set_number(e, v);
      if (carried > 0) {
        e.pendingError = carried;
        e.kind = kindPendingError;
      }
      return true;
    }
    case 31:
    case 32:
    case 33:
    case 34:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
    case 84:
      return binary_operator(c);
    case 80: {  // IF
      if (!need(3)) return false;
      p += 1;
      EvalStackEntry &cond = s[depth - 2];
      if (cond.kind == kindText) return fail(kEvalNumberExpected), false;
      if (!pending.empty() && cond.pendingError > 0) {
        depth -= 2;
        return true;
      }
      bool yes = cond.value != 0 || std::isnan(cond.value);
      EvalStackEntry chosen = yes ? s[depth - 1] : s[depth];
      EvalStackEntry other = yes ? s[depth] : s[depth - 1];
      // The branch not taken loses its text now.
      if (other.kind == kindText && other.ref != chosen.ref) release_text(other.ref);
      depth -= 2;
      s[depth] = chosen;
      if (pending.empty()) s[depth].pendingError = 0;
      return true;
    }
    case 83: {  // SQR
      if (!need(1)) return false;
      if (depth >= kEvalStackLimit) return stack_overflow(), false;
      if (s[depth].kind == kindText) {
        p += 1;
        return record(s[depth], kEvalTextOperand);
      }
      s[depth + 1] = s[depth];
      ++depth;
      bool ok = binary_operator(33);
      return ok;
    }

    // ---- Elementary functions ---------------------------------------------------------------
    case 56:
      return unary([&](EvalStackEntry &e, double x) {
        double h = wa->engine_log_infinity;
        return result(e, x <= -h ? 1 / wa->engine_infinity : (x >= h ? wa->engine_infinity : std::exp(x)));
      });
    case 109:
      p += 1;
      return push(kPi);
    case 75:
    case 76: {  // SMAX, SMIN
      int n = 0, b = 0;
      if (!counted_arguments(c, n, b)) return false;
      double v = s[b].value;
      int carried = 0;
      for (int i = b + 1; i <= depth; ++i) {
        if (c == 75 ? s[i].value > v : s[i].value < v) v = s[i].value;
        carried = std::max(carried, s[i].pendingError);
      }
      int mark = pending.empty() ? 0 : (carried > 0 ? carried : s[b].pendingError);
      depth = b;
      set_number(s[b], v);
      if (mark > 0) {
        s[b].pendingError = mark;
        s[b].kind = kindPendingError;
      }
      return true;
    }
    case 250:
    case 251:
    case 252:
      p += 1;
      return true;

    // ---- Financial, probability and inverse functions --------------------------------------
    case 119:
      return multinv();

    // ---- Distribution functions ---------------------------------------------------------------
    case 67:
    case 68:
    case 69:
      return distribution(c);

    // ---- Dates and times ------------------------------------------------------------------
    case 280:
      return nary(6, 1, false, [&](EvalStackEntry &e, const double *a) {
        double m = 0;
        for (int i = 0; i < 6; ++i) m += std::fabs(a[i] - std::trunc(a[i]));
        bool whole = true;
        for (int i = 0; i < 5; ++i) whole = whole && std::fabs(a[i] - std::trunc(a[i])) == 0 && std::fabs(a[i]) < 2e9;
        if (!whole) return domain(e, -m);
        double t = 0;
        if (!ymd2stm_(wa, int(a[0]), int(a[1]), int(a[2]), int(a[3]), int(a[4]), a[5], t)) {
          double f = 0;
          for (int i = 0; i < 6; ++i) f += std::fabs(a[i] - 1);
          return domain(e, -f);
        }
        return result(e, t);
      });
    case 281:
    case 282:
    case 283:
    case 284:
    case 285:
    case 286:
    case 287:
      return unary([&](EvalStackEntry &e, double t) {
        int y, mo, d, h, mi, wd;
        double sec;
        if (!stm2dmy_(wa, t, y, mo, d, h, mi, sec, wd)) return domain(e, -std::fabs(t));
        double f[7] = {double(y), double(mo), double(d), double(h), double(mi), sec, double(wd)};
        return result(e, f[c - 281]);
      });
    case 288: {
      p += 1;
      return push(stmnow_(wa));
    }
    case 127:
      p += 1;
      return push(clockgetruntime_(wa));

    // ---- Solution queries, scenarios and @USER -------------------------------------------
    case 85: {  // DUAL
      if (!need(1)) return false;
      p += 1;
      EvalStackEntry &e = s[depth];
      if (e.pendingError > 0 && !pending.empty()) return true;
      if (wa->settings.DUALCO < 1) return record(e, kEvalDualsOff);
      TvrStore st{heap, wa};
      if (e.kind == kindVariableRef) {
        int v = e.ref;
        return result(e, wa->elem_redcost_block > 0 && v >= 1 && v <= wa->element_capacity
                             ? st.dget(wa->elem_redcost_block, v)
                             : 0.0);
      }
      if (e.kind == kindRowRef) {
        int r = e.ref;
        return result(e, wa->row_dual_block > 0 && r >= 1 && r <= wa->row_capacity ? st.dget(wa->row_dual_block, r)
                                                                                   : 0.0);
      }
      return fail(kEvalNumberExpected), false;
    }
    case 87:
    case 88: {  // RANGEU, RANGED
      if (!need(1)) return false;
      p += 1;
      EvalStackEntry &e = s[depth];
      if (e.pendingError > 0 && !pending.empty()) return true;
      if (e.kind != kindVariableRef && e.kind != kindRowRef) {
        report.errorIntArgs[0] = c == 87 ? 2 : 3;
        return record(e, kEvalReference);
      }
      if (wa->settings.DUALCO != 2) return record(e, kEvalRangesOff);
      double first = 0, increase = 0, decrease = 0;
      if (e.kind == kindVariableRef) getrangevar_(heap, wa, e.ref, -1, first, increase, decrease);
      else getrangerow_(heap, wa, e.ref, -1, first, increase, decrease);
      return result(e, c == 87 ? increase : decrease);
    }
    case 86:
      p += 1;
      return push(wa->model_status);
    case 92:
      p += 1;
      return push(wa->progress_int[3]);
    case 128:
      p += 1;
      return push(wa->objective_bound);
    case 131:
      p += 1;
      return push(wa->stochastic_mode > 0 ? wa->stoch_counts[0] : 0);
    case 132:
      return unary([&](EvalStackEntry &e, double k) {
        // Scenario probabilities come from a stochastic solve, which this
        // engine does not keep: every scenario number gives 0.
        (void)k;
        return result(e, 0.0);
      });
    case 78: {  // USER
      int n = 0, b = 0;
      if (!counted_arguments(c, n, b)) return false;
      if (merge(n)) return true;
      std::vector<double> args(static_cast<size_t>(n), 0.0);
      for (int i = 0; i < n; ++i) args[size_t(i)] = s[b + i].value;
      depth = b;
      return result(s[b], user_(wa, n, args.data()));
    }

    // ---- Texts and the output item list -------------------------------------------------
    case 13:
    case 14:
    case 15:
    case 89:
    case 90:
    case 91:
    case 93:
    case 94:
      return text_opcode(c);

    default:
      break;
  }
  int index = 0, kind = 0;
  if (tvr_distribution_of(c, index, kind)) return distribution(c);
  invalid_code(c);
  return false;
}

bool EvalFrame::counted_arguments(int c, int &n, int &b) {
  n = word(p + 1);
  if (n < 1) return invalid_code(c), false;
  if (!need(n)) return false;
  p += 2;
  b = depth - n + 1;
  for (int i = b; i <= depth; ++i)
    if (s[i].kind == kindText) return fail(kEvalNumberExpected), false;
  return true;
}

bool EvalFrame::binary_operator(int c) {
  if (!need(2)) return false;
  p += 1;
  EvalStackEntry &x = s[depth - 1];
  EvalStackEntry &y = s[depth];
  bool xt = x.kind == kindText, yt = y.kind == kindText;
  if (xt || yt) {
    switch (c) {
      case 32:
      case 44:
      case 45:
        return fail(kEvalNumberExpected), false;
      case 31:
        if (xt && yt) return join_texts();
        break;
      case 33:
        if (!xt && yt) return repeat_text();
        break;
      case 36:
      case 37:
      case 38:
      case 39:
      case 40:
      case 41:
        if (xt && yt) {
          if (merge(2)) return true;
          int r = hstrcmpw_(heap, wa, x.ref, y.ref);
          bool v = c == 36 ? r == 0 : c == 37 ? r != 0 : c == 38 ? r != 1 : c == 39 ? r != -1 : c == 40 ? r == -1 : r == 1;
          --depth;
          set_number(s[depth], v ? 1.0 : 0.0);
          return true;
        }
        break;
      default:
        break;
    }
    --depth;
    return record(s[depth], kEvalTextOperand);
  }
  if (merge(2)) return true;
  double a = x.value, b = y.value, r = 0, measure = 0;
  --depth;
  EvalStackEntry &e = s[depth];
  if (!tvr_operator_value(wa, c, a, b, r, measure)) return domain(e, measure);
  set_number(e, r);
  return true;
}

bool EvalFrame::multinv() {
  int n = word(p + 1);
  if (n < 1) return invalid_code(119), false;
  if (!need(n)) return false;
  p += 2;
  int b = depth - n + 1;
  depth = b;
  EvalStackEntry *a = s + b;  // a[0] = p, a[1..k] = q, a[k+1..2k] = y
  EvalStackEntry &e = s[b];
  int k = (n - 1) / 2;
  auto carried = [&](const EvalStackEntry &x) { return !pending.empty() && x.pendingError > 0; };
  if (a[0].kind == kindText) return fail(kEvalNumberExpected), false;
  if (carried(a[0])) {
    e.kind = kindPendingError;
    e.ref = -1;
    return true;
  }
  double pr = a[0].value;
  if (pr < 0 || pr > 1) return domain(e, -std::fabs(pr - 0.5));
  // Too few arguments for one value: a domain error, never a read past them.
  if (k < 1) return domain(e, -std::fabs(pr - 0.5) - 1);
  int i = 1;
  double sum = 0;
  if (pr > 0) {
    for (i = 1; i <= k; ++i) {
      const EvalStackEntry &q = a[i];
      if (q.kind == kindText) return fail(kEvalNumberExpected), false;
      if (carried(q)) {
        int mark = q.pendingError;
        set_number(e, 0);
        e.kind = kindPendingError;
        e.pendingError = mark;
        return true;
      }
      if (q.value < 0 || q.value > 1) return domain(e, -std::fabs(q.value - 0.5));
      sum += q.value;
      if (i == k || sum >= pr) break;
    }
  }
  int j = std::max(1, std::min(i, k));
  const EvalStackEntry y = a[k + j];
  if (y.kind == kindText) return fail(kEvalNumberExpected), false;
  if (carried(y)) {
    set_number(e, y.value);
    e.kind = kindPendingError;
    e.pendingError = y.pendingError;
    return true;
  }
  set_number(e, y.value);
  return true;
}

bool EvalFrame::distribution(int c) {
  int index = 0, kind = 0;
  tvr_distribution_of(c, index, kind);
  int k = tvr_distribution_code(index, true);
  if (!need(k + 1)) return false;
  p += 1;
  int b = depth - k;
  double x = s[depth].value;
  for (int i = b; i <= depth; ++i)
    if (s[i].kind == kindText) return fail(kEvalNumberExpected), false;
  if (merge(k + 1)) return true;
  double a[3] = {s[b].value, k >= 2 ? s[b + 1].value : x, k == 1 ? 0.5 : (k == 2 ? x : s[b + 2].value)};
  depth = b;
  EvalStackEntry &e = s[b];
  if (c == 203) {
    if (x < 0) return domain(e, -std::fabs(x - 0.5));
    if (x > 1) return domain(e, -std::fabs(0.5 - x));
    if (a[1] < 0) return domain(e, a[1] - 1);
  }
  int err = 0;
  double v = evaldist_(wa, tvr_distribution_code(index, false), a, kind, x, err);
  if (err == 1) return fail(kEvalDistribution), false;
  if (err != 0) return domain(e, -std::fabs(0.5 - a[0]) - std::fabs(0.5 - a[1]) - std::fabs(0.5 - a[2]));
  set_number(e, v);
  return true;
}
