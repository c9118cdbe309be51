// The linearity checker and its two type helpers. Constants are folded as
// far as possible, so x * (a - a) or x * p with p a parameter is classified
// by its actual coefficient; functions of constants take the values the
// generator computes (gen_compute), and a function without a valid value
// makes its entry undetermined.
#include "modeling/engine/generator/lincheck.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/executor/numeric/numeric.h"
#include "modeling/engine/generator/gen_functions.h"
#include "modeling/engine/generator/row_internal.h"
#include "modeling/engine/model_storage.h"

namespace {

constexpr int kStackLimit = 512;
constexpr double kTiny = 1e-30;
constexpr double kHuge = 1e307;

struct LinEntry {
  int type;
  double value, coef;
};

int merge_type(int a, int b) {
  int hi = std::max(a, b), lo = std::min(a, b);
  if (hi == 3) return lo == 2 ? 4 : 3;
  return hi;
}

bool is_const(const LinEntry &e) { return e.type == kLinConstant; }
bool in_3_to_5(int t) { return t >= 3 && t <= 5; }

struct LinCheck {
  int32_t *heap = nullptr;
  EngineWorkArea *wa = nullptr;
  int var = 0;
  GenHeapView view;
  LinEntry st[kStackLimit + 1];
  int depth = 0;
  GenSetLoops loops;
  int texts = 0;
  int64_t p = 0;

  void refresh() { view.refresh(heap, wa); }
  int word(int64_t q) const { return view.word(q); }
  static void set(LinEntry &e, int type, double v = 0, double c = 0) { e = LinEntry{type, v, c}; }

  LinEntry reference(int v) {
    if (v == var) return LinEntry{kLinLinear, 0, 1};
    if (v >= 1 && v <= wa->element_capacity && view.kinds && view.kinds[v - 1] < 4) return LinEntry{kLinOther, 0, 0};
    return LinEntry{kLinConstant, (view.values && v >= 1 && v <= wa->element_capacity) ? view.values[v - 1] : 0, 0};
  }

  // A function of constant arguments: its value, or undetermined.
  void evaluate(LinEntry &e, int op, const double *a, int n) {
    double r = 0;
    int s = gen_compute(wa, op, a, n, r);
    if (s == 0 && std::isfinite(r)) set(e, kLinConstant, r);
    else set(e, kLinUndetermined);
  }
  // One argument: a constant gives the value, 3 or 4 give 5, others stay.
  void propagate(int op) {
    LinEntry &e = st[depth];
    if (is_const(e)) evaluate(e, op, &e.value, 1);
    else if (e.type == 3 || e.type == 4) set(e, kLinNonlinear);
    else set(e, e.type);
  }
  // Two arguments S (below) and T (top): constants give the value; the
  // rule says when the result is nonlinear; otherwise the merge rule.
  enum PairRule { kPair, kEither, kBase, kMergeOnly };
  void pair(int op, PairRule rule = kPair) {
    LinEntry t = st[depth--];
    LinEntry &s = st[depth];
    bool nonlinear = rule == kPair     ? (t.type == 3 || t.type == 4 || s.type == 3)
                     : rule == kEither ? (in_3_to_5(s.type) || in_3_to_5(t.type))
                     : rule == kBase   ? s.type == 3
                                       : false;
    if (is_const(s) && is_const(t)) {
      double a[2] = {s.value, t.value};
      evaluate(s, op, a, 2);
    } else if (nonlinear) {
      set(s, kLinNonlinear);
    } else {
      set(s, merge_type(s.type, t.type));
    }
  }
  // n arguments combined into the lowest.
  int multi(int op, int n) {
    if (n < 1 || depth < n) return kLinUndecided;
    int b = depth - n + 1;
    int types[kStackLimit + 1];
    for (int i = b; i <= depth; ++i) types[i] = st[i].type;
    int mx = 0, mn = 0, flag = 0;
    int combined = check_symbolic_stack_(n, types, depth, mx, mn, flag);
    if (combined < 0) {
      gen_internal_stop(wa, "CORRUPT SYMBOLIC STACK");
      return kLinInternalStop;
    }
    if (mx == 1 && mn == 1) {
      double small[16];
      std::vector<double> big;
      double *a = small;
      if (n > 16) {
        big.resize(size_t(n));
        a = big.data();
      }
      for (int i = 0; i < n; ++i) a[i] = st[b + i].value;
      depth = b;
      evaluate(st[b], op, a, n);
    } else {
      depth = b;
      if (flag) set(st[b], kLinNonlinear);
      else set(st[b], combined);
    }
    return -100;
  }

  void power(bool signedPower) {
    LinEntry t = st[depth--];
    LinEntry &s = st[depth];
    if (is_const(s) && is_const(t)) {
      double a[2] = {s.value, t.value};
      evaluate(s, signedPower ? 332 : 35, a, 2);
      return;
    }
    if (s.type == 3 || s.type == 4) {
      if (!(is_const(t) && t.value == 1)) set(s, kLinNonlinear);
      return;
    }
    if (is_const(s)) {
      if (in_3_to_5(t.type)) set(s, kLinNonlinear);
      else if (t.type == 6) set(s, kLinUndetermined);
      else set(s, merge_type(s.type, t.type));
      return;
    }
    if (s.type == 0 || s.type == 2) {
      if (in_3_to_5(t.type)) set(s, kLinNonlinear);
      else set(s, merge_type(s.type, t.type));
      return;
    }
    if (s.type == 5) {
      set(s, kLinNonlinear);
      return;
    }
    // Base undetermined.
    set(s, in_3_to_5(t.type) ? kLinNonlinear : kLinUndetermined);
  }

  void add(bool subtract) {
    LinEntry t = st[depth--];
    LinEntry &s = st[depth];
    if (subtract && (is_const(t) || t.type == 3)) {
      t.value = -t.value;
      t.coef = -t.coef;
    }
    if (is_const(s) && is_const(t)) {
      set(s, kLinConstant, s.value + t.value);
    } else if ((is_const(s) || s.type == 3) && (is_const(t) || t.type == 3)) {
      double c = s.coef + t.coef, v = s.value + t.value;
      if (c == 0) set(s, kLinConstant, v);
      else set(s, kLinLinear, v, c);
    } else {
      set(s, merge_type(s.type, t.type));
    }
  }

  void multiply() {
    LinEntry t = st[depth--];
    LinEntry &s = st[depth];
    if (is_const(s) && is_const(t)) {
      set(s, kLinConstant, s.value * t.value);
    } else if (in_3_to_5(s.type) && in_3_to_5(t.type)) {
      set(s, kLinNonlinear);
    } else if ((is_const(s) && t.type == 3) || (s.type == 3 && is_const(t))) {
      const LinEntry &k = is_const(s) ? s : t;
      const LinEntry &x = is_const(s) ? t : s;
      double v = x.value * k.value, c = x.coef * k.value;
      if (c == 0) set(s, kLinConstant, v);
      else set(s, kLinLinear, v, c);
    } else {
      set(s, merge_type(s.type, t.type));
    }
  }

  void divide() {
    LinEntry t = st[depth--];
    LinEntry &s = st[depth];
    if (is_const(s) && is_const(t)) {
      if (std::fabs(t.value) < kTiny) set(s, kLinUndetermined);
      else set(s, kLinConstant, s.value / t.value);
    } else if (t.type == 3 || t.type == 4) {
      set(s, kLinNonlinear);
    } else if (s.type == 3 && is_const(t)) {
      // A divisor of (nearly) zero gives no finite coefficient.
      if (std::fabs(t.value) < kTiny ||
          (std::fabs(t.value) < 1 && std::fabs(s.value) > kHuge * std::fabs(t.value)))
        set(s, kLinUndetermined);
      else
        set(s, kLinLinear, s.value / t.value, s.coef / t.value);
    } else {
      set(s, merge_type(s.type, t.type));
    }
  }

  bool setup() {
    int set = word(p + 1);
    p += 2;
    if (set < 1 || set > wa->set_count) return false;
    if (TvrStore{heap, wa}.sf(&SetTable::allocated, set) <= 0) {
      EngineHeapLock lock;
      if (allocset_(heap, wa, set) != 0) return false;
      refresh();
    }
    return loops.open(heap, wa, set) == 0;
  }
  bool getnext() {
    if (loops.count < 1) return false;
    if (!loops.next(heap, wa)) p = p + 1 + word(p + 1);
    else p += 2;
    return true;
  }

  int run(int codeStart, const int *frame, int frameLength);
};

int LinCheck::run(int codeStart, const int *frame, int frameLength) {
  if (frameLength > 60) return kLinUndecided;
  for (int i = 0; i < frameLength; ++i) loops.slots[i + 1] = frame[i];
  loops.slotCount = std::max(frameLength, 0);
  refresh();
  p = codeStart;
  for (;;) {
    if (p < 1 || p > view.codeLength) return kLinUndecided;
    if (depth >= kStackLimit) return kLinUndecided;
    int c = word(p);
    if (c < 0) {
      if (c == -16) std::atomic_ref<int>(wa->CurrentLineNumber).store(word(p + 1), std::memory_order_relaxed);
      p += (c == -15 || c == -16) ? 2 : 1;
      continue;
    }
    if (c == 0) {
      if (depth != 1) return kLinUndecided;
      const LinEntry &e = st[1];
      switch (e.type) {
        case 3: return std::fabs(e.coef) >= kTiny ? kLinIsLinear : kLinIndependent;
        case 4: return kLinLinearWithOthers;
        case 5: return kLinIsNonlinear;
        case 6:
          wa->gen_maps.error_position1 = wa->gen_maps.error_position2 = int(p);
          return kLinIsUndetermined;
        default: return kLinIndependent;
      }
    }
    int emitted = 0, args = 0;
    switch (c) {
      case 1: {
        double v;
        int32_t w[2] = {word(p + 1), word(p + 2)};
        std::memcpy(&v, w, 8);
        st[++depth] = LinEntry{kLinConstant, v, 0};
        p += 3;
        break;
      }
      case 2:
        st[++depth] = reference(word(p + 1));
        p += 2;
        break;
      case 3: {
        int attr = word(p + 1), sn = word(p + 2);
        p += 3;
        int d = std::max(1, numberofdindices_(heap, wa, sn));
        if (depth < d) return kLinUndecided;
        int b = depth - d + 1;
        double vals[kTvrMaxDim];
        int ks[kTvrMaxDim];
        bool constant = true;
        for (int i = 0; i < d; ++i) {
          constant = constant && is_const(st[b + i]);
          vals[i] = st[b + i].value;
          ks[i] = -16000;
        }
        depth = b;
        int v = 0;
        if (constant) getvecvarindex_(heap, wa, attr, sn, 0, vals, ks, d, v);
        if (v >= 1) st[b] = reference(v);
        else set(st[b], kLinUndetermined);
        break;
      }
      case 4: {
        int k = word(p + 1);
        st[++depth] = LinEntry{kLinConstant,
                               (k >= 1 && k <= loops.slotCount) ? double(loops.slots[k]) : double(GenSetLoops::kUnbound), 0};
        p += 2;
        break;
      }
      case 5: {
        int n = word(p + 1);
        if (n < 0 || depth + n > kStackLimit) return kLinUndecided;
        for (int i = 0; i < n; ++i) st[++depth] = LinEntry{kLinConstant, 0, 0};
        p += 2;
        break;
      }
      case 6:
        if (!setup()) return kLinUndecided;
        break;
      case 7:
        if (!getnext()) return kLinUndecided;
        break;
      case 8:
        p = p + 1 + word(p + 1);
        break;
      case 9: {
        if (depth < 1) return kLinUndecided;
        LinEntry e = st[depth--];
        if (is_const(e)) {
          if (e.value == 0) p = p + 1 + word(p + 1);
          else p += 2;
        } else if (in_3_to_5(e.type)) {
          return kLinIsNonlinear;
        } else {
          return kLinUndecided;
        }
        break;
      }
      case 10:
        if (loops.count < 1) return kLinUndecided;
        loops.close();
        p += 1;
        break;
      case 11:
        st[++depth] = LinEntry{kLinConstant, kHuge, 0};
        p += 1;
        break;
      case 13: {
        int len = std::max(0, word(p + 1));
        if (++texts > 64) return kLinUndecided;
        st[++depth] = LinEntry{kLinText, double(len), 0};
        p += 2 + (len + 3) / 4;
        break;
      }
      case 21: case 22: {
        if (depth < 1) return kLinUndecided;
        LinEntry &e = st[depth];
        if (is_const(e) || e.type == 3) {
          if (c == 21) {
            e.value = -e.value;
            e.coef = -e.coef;
          } else if (is_const(e)) {
            e.value = e.value == 0 ? 1 : 0;
          }
        }
        p += 1;
        break;
      }
      case 31: case 32:
        if (depth < 2) return kLinUndecided;
        add(c == 32);
        p += 1;
        break;
      case 33:
        if (depth < 2) return kLinUndecided;
        multiply();
        p += 1;
        break;
      case 83:
        if (depth < 1) return kLinUndecided;
        st[depth + 1] = st[depth];
        ++depth;
        multiply();
        p += 1;
        break;
      case 34:
        if (depth < 2) return kLinUndecided;
        divide();
        p += 1;
        break;
      case 35: case 82: case 332:
        if (depth < 2) return kLinUndecided;
        power(c == 332);
        p += 1;
        break;
      case 36: case 37: case 38: case 39: case 40: case 41: case 42: case 43: case 44: case 45:
      case 117: case 126:
        if (depth < 2) return kLinUndecided;
        pair(c, c == 117 ? kBase : c == 126 ? kMergeOnly : kEither);
        p += 1;
        break;
      case 118: {
        if (depth < 3) return kLinUndecided;
        int b = depth - 2;
        LinEntry &pr = st[b];
        bool allConst = is_const(st[b]) && is_const(st[b + 1]) && is_const(st[b + 2]);
        if (allConst) {
          double a[3] = {st[b].value, st[b + 1].value, st[b + 2].value};
          depth = b;
          evaluate(pr, c, a, 3);
        } else if (in_3_to_5(pr.type) && (in_3_to_5(st[b + 1].type) || in_3_to_5(st[b + 2].type))) {
          depth = b;
          set(pr, kLinNonlinear);
        } else {
          int types[kStackLimit + 1];
          for (int i = b; i <= b + 2; ++i) types[i] = st[i].type;
          int mx = 0, mn = 0, flag = 0;
          int combined = check_symbolic_stack_(3, types, b + 2, mx, mn, flag);
          if (combined < 0) {
            gen_internal_stop(wa, "CORRUPT SYMBOLIC STACK");
            return kLinInternalStop;
          }
          depth = b;
          set(pr, combined);
        }
        p += 1;
        break;
      }
      case 80: {
        if (depth < 3) return kLinUndecided;
        int b = depth - 2;
        LinEntry cond = st[b], a = st[b + 1], e = st[b + 2];
        depth = b;
        if (is_const(cond)) st[b] = cond.value != 0 ? a : e;
        else if (in_3_to_5(cond.type)) set(st[b], kLinNonlinear);
        else if (cond.type == 6) set(st[b], kLinUndetermined);
        else set(st[b], std::max(2, std::min(a.type, e.type)));
        p += 1;
        break;
      }
      case 79: case 95: case 161: {
        int sn = word(p + 1);
        p += 2;
        if (c == 161) {
          if (sn < 1 || sn > wa->set_count) return kLinUndecided;
          EngineHeapLock lock;
          if (TvrStore{heap, wa}.sf(&SetTable::allocated, sn) <= 0 && allocset_(heap, wa, sn) != 0)
            return kLinUndecided;
          refresh();
          st[++depth] = LinEntry{kLinConstant, double(TvrStore{heap, wa}.sf(&SetTable::member_count, sn)), 0};
          break;
        }
        int d = sn > 0 ? std::max(1, numberofdindices_(heap, wa, sn)) : 1;
        if (depth < d) return kLinUndecided;
        int b = depth - d + 1;
        bool constant = true;
        for (int i = b; i <= depth; ++i) constant = constant && is_const(st[i]);
        if (!constant || sn < 1 || sn > wa->set_count) {
          // Texts and unknown members are looked up by the evaluator; here
          // the result is undecided unless every argument is a number.
          return kLinUndecided;
        }
        double vals[kTvrMaxDim];
        int ks[kTvrMaxDim];
        for (int i = 0; i < d; ++i) {
          vals[i] = st[b + i].value;
          ks[i] = -16000;
        }
        int member = 0;
        if (isprim_(heap, wa, sn)) {
          double r = std::round(vals[0]);
          if (r >= 1 && r <= TvrStore{heap, wa}.sf(&SetTable::member_count, sn)) member = int(r);
        } else {
          int j = 0;
          getvecvarindex_(heap, wa, 0, sn, 0, vals, ks, d, j);
          if (j >= 1) member = (j - 1 + d) / d;
        }
        depth = b;
        set(st[b], kLinConstant, c == 79 ? (member >= 1 ? 1.0 : 0.0) : double(member));
        break;
      }
      case 162:
        if (depth < 1) return kLinUndecided;
        st[depth + 1] = st[depth];
        ++depth;
        p += 1;
        break;
      case 109:
        st[++depth] = LinEntry{kLinConstant, 3.141592653589793, 0};
        p += 1;
        break;
      case 288:
        st[++depth] = LinEntry{kLinConstant, double(std::time(nullptr)), 0};
        p += 1;
        break;
      case 250: case 251: case 252:
        p += 1;
        break;
      default: {
        GenDistribution dist;
        bool isDist = gen_distribution(c, dist);
        bool one = (c >= 51 && c <= 56) || c == 59 || c == 60 || (c >= 70 && c <= 72) || c == 77 || c == 81 ||
                   c == 107 || c == 108 || (c >= 111 && c <= 114) || (c >= 120 && c <= 125) ||
                   (c >= 281 && c <= 287) || c == 296;
        bool two = (c >= 57 && c <= 58) || (c >= 62 && c <= 65) || c == 67 || c == 68 || c == 74 || c == 84 ||
                   c == 110 || (c >= 297 && c <= 299) || c == 330 || c == 331;
        int fixedMulti = (c == 61 || c == 66 || c == 115) ? 3 : (c == 73 || c == 116) ? 4 : c == 280 ? 6 : 0;
        bool counted = c == 75 || c == 76 || c == 78 || c == 119;
        if (c >= 281 && c <= 287) {
          // Date parts of constants.
          if (depth < 1) return kLinUndecided;
          p += 1;
          LinEntry &e = st[depth];
          if (is_const(e)) {
            int y = 0, mo = 0, d = 0, h = 0, mi = 0, wd = 0;
            double sec = 0;
            if (stm2dmy_(wa, e.value, y, mo, d, h, mi, sec, wd) != 0) {
              set(e, kLinUndetermined);
            } else {
              const double parts[] = {double(y), double(mo), double(d), double(h), double(mi), sec, double(wd)};
              set(e, kLinConstant, parts[c - 281]);
            }
          } else if (e.type == 3 || e.type == 4) {
            set(e, kLinNonlinear);
          }
          break;
        }
        if (one) {
          if (depth < 1) return kLinUndecided;
          propagate(c);
          p += 1;
        } else if (two || (isDist && dist.params == 1)) {
          if (depth < 2) return kLinUndecided;
          pair(c);
          p += 1;
        } else if (isDist) {
          int r = multi(c, dist.params + 1);
          if (r != -100) return r;
          p += 1;
        } else if (fixedMulti > 0 && c != 280) {
          int r = multi(c, fixedMulti);
          if (r != -100) return r;
          p += 1;
        } else if (counted) {
          int r = multi(c, word(p + 1));
          if (r != -100) return r;
          p += 2;
        } else if (c == 280) {
          if (depth < 6) return kLinUndecided;
          int b = depth - 5;
          bool constant = true;
          for (int i = b; i <= depth; ++i) constant = constant && is_const(st[i]);
          double r = 0;
          if (constant && ymd2stm_(wa, int(st[b].value), int(st[b + 1].value), int(st[b + 2].value),
                                   int(st[b + 3].value), int(st[b + 4].value), st[b + 5].value, r) == 0) {
            depth = b;
            set(st[b], kLinConstant, r);
          } else {
            int r2 = multi(c, 6);
            if (r2 != -100) return r2;
            if (constant) set(st[b], kLinUndetermined);
          }
          p += 1;
        } else {
          (void)emitted;
          (void)args;
          gen_internal_stop(wa, "INVALID INSTRUCTION CODE");
          return kLinInternalStop;
        }
        break;
      }
    }
  }
}

}  // namespace

int check_symbolic_stack_(int n, const int *types, int top, int &maxType, int &minType, int &nonlinearFlag) {
  maxType = 0;
  minType = 100;
  nonlinearFlag = 0;
  if (n <= 0) return 0;
  bool two = false;
  for (int i = top - n + 1; i <= top; ++i) {
    maxType = std::max(maxType, types[i]);
    minType = std::min(minType, types[i]);
    two = two || types[i] == 2;
  }
  if (maxType > 6 || minType < 0) return -1;
  int combined = maxType == 3 && two ? 4 : maxType;
  nonlinearFlag = (combined >= 3 && combined <= 5) ? kTvrTrue : 0;
  return combined;
}

void updatetypestack_(int32_t *heap, EngineWorkArea *wa, int *kinds, int *handles, int n) {
  int result = -16000;
  const int32_t *varKinds = nullptr;
  if (wa->var_kind_block > 0) varKinds = tvr_block(heap, wa, wa->var_kind_block);
  for (int i = 0; i < n && kinds; ++i) {
    if (kinds[i] == -16004) {
      result = -16004;
      break;
    }
    if (kinds[i] == -16003) {
      int v = handles[i];
      if (varKinds && v >= 1 && v <= wa->element_capacity && varKinds[v - 1] < 4) {
        result = -16004;
        break;
      }
    }
  }
  if (kinds) kinds[0] = result;
  if (handles) handles[0] = -1;
}

int lincheck_code(int32_t *heap, EngineWorkArea *wa, int codeStart, const int *frame, int frameLength, int var) {
  LinCheck *c = new (std::nothrow) LinCheck;
  if (!c) return kLinUndecided;
  c->heap = heap;
  c->wa = wa;
  c->var = var;
  int r = c->run(codeStart, frame, frameLength);
  delete c;
  return r;
}

void xecute_lincheck_(int32_t *heap, EngineWorkArea *wa, int row, int var, int, int &result) {
  int frame[60], length = 0, codeStart = 0, error = 0;
  {
    EngineHeapLock lock;
    if (!gen_load_frame(heap, wa, row, frame, length, codeStart, error)) {
      result = kLinUndecided;
      return;
    }
  }
  result = lincheck_code(heap, wa, codeStart, frame, length, var);
}
