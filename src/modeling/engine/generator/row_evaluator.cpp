// The row evaluator: expands one compiled model row, for the index values
// that select it, into one scalar row in the solver library's instruction
// codes. Set loops are unrolled, index values and data become constants,
// decision variables become variable references; stretches the compiler
// brackets as generation-time (loop conditions, computed subscripts,
// arguments of @IN, @INDEX and the date functions) are computed on the
// evaluator's own value stack instead of being written.
//
// exec_ appends to the global ScalarRowList; exec_p_ builds lists of its own
// so that many rows can be evaluated at once. Both share one walker.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <shared_mutex>
#include <string>
#include <vector>

#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/numeric/numeric.h"
#include "modeling/engine/generator/gen_functions.h"
#include "modeling/engine/generator/row_internal.h"
#include "modeling/engine/generator/scalar_internal.h"
#include "modeling/engine/generator/scalar_rows.h"
#include "modeling/engine/model_storage.h"

std::shared_mutex *&gen_shared_lock_slot() {
  static thread_local std::shared_mutex *slot = nullptr;
  return slot;
}

void gen_record_failure(EngineWorkArea *wa, int position1, int position2, int set) {
  std::atomic_ref<int> claimed(wa->gen_maps.failure_claimed);
  int expected = 0;
  if (!claimed.compare_exchange_strong(expected, 1)) return;
  wa->gen_maps.error_position1 = position1;
  wa->gen_maps.error_position2 = position2;
  if (set > 0) wa->gen_maps.error_set = set;
}

void gen_internal_stop(EngineWorkArea *wa, const char *text) {
  std::atomic_ref<const char *> stop(wa->gen_maps.internal_stop);
  const char *expected = nullptr;
  stop.compare_exchange_strong(expected, text);
}

void GenHeapView::refresh(int32_t *heap, EngineWorkArea *wa) {
  code = wa->code_block > 0 ? tvr_block(heap, wa, wa->code_block) : nullptr;
  codeLength = wa->code_block > 0 ? wa->blk_length[wa->code_block] : 0;
  values = wa->var_value_block > 0 ? reinterpret_cast<const double *>(tvr_block(heap, wa, wa->var_value_block))
                                   : nullptr;
  kinds = wa->var_kind_block > 0 ? tvr_block(heap, wa, wa->var_kind_block) : nullptr;
}

int GenSetLoops::open(int32_t *heap, EngineWorkArea *wa, int set) {
  if (count >= kLoops) return 3;
  bool prim = isprim_(heap, wa, set) != 0;
  int d = prim ? 1 : std::max(1, numberofdindices_(heap, wa, set));
  if (slotCount + d > kSlots) return 4;
  Loop &L = loops[++count];
  L.set = set;
  L.members = std::max(0, TvrStore{heap, wa}.sf(&SetTable::member_count, set));
  L.position = 0;
  L.dim = d;
  L.primitive = prim;
  L.slotBase = slotCount;
  L.pending = 0;
  for (int i = 1; i <= d; ++i) slots[++slotCount] = kUnbound;
  return 0;
}

bool GenSetLoops::next(int32_t *heap, EngineWorkArea *wa) {
  Loop &L = loops[count];
  if (++L.position > L.members) return false;
  if (L.primitive) {
    slots[L.slotBase + 1] = L.position;
  } else {
    // A derived set's member binds its index tuple into the last slots.
    int tuple[kTvrMaxDim];
    int n = std::min(getderivedsetelement_(heap, wa, L.set, L.position, tuple), L.dim);
    for (int i = 0; i < n; ++i) slots[L.slotBase + L.dim - n + 1 + i] = tuple[i];
  }
  return true;
}

namespace {

constexpr int kNumber = -16000;
constexpr int kText = -16001;
constexpr int kDecision = -16003;
constexpr int kStackLimit = 512;
constexpr int kTextLimit = 256;

struct Entry {
  double value;
  int kind;
  int text;  // index into the row's texts for a text entry
};

struct RowEval {
  int32_t *heap;
  EngineWorkArea *wa;
  bool parallel;
  // Output lists: the global ones (exec_) or the row's own (exec_p_).
  int32_t *&ins;
  int &count;
  int &capacity;
  double *&consts;
  int &constCount;
  int &constCapacity;
  int &rowStage, &rowShape, &randomMark;

  GenHeapView view;
  const int32_t *positions = nullptr;
  const int32_t *stages = nullptr;

  Entry st[kStackLimit + 1];
  int depth = 0;
  GenSetLoops loops;
  int genDepth = 0;
  std::vector<std::string> texts;
  int64_t p = 0, pc = 0;
  int status = 0;

  RowEval(int32_t *h, EngineWorkArea *w, bool par, int32_t *&i, int &c, int &cap, double *&k, int &kc, int &kcap,
          int &stage, int &shape, int &mark)
      : heap(h), wa(w), parallel(par), ins(i), count(c), capacity(cap), consts(k), constCount(kc),
        constCapacity(kcap), rowStage(stage), rowShape(shape), randomMark(mark) {}

  void refresh() {
    view.refresh(heap, wa);
    positions = wa->gen_maps.var_position > 0 ? tvr_block(heap, wa, wa->gen_maps.var_position) : nullptr;
    stages = wa->stochastic_mode >= 0 && wa->elem_stage_block > 0 ? tvr_block(heap, wa, wa->elem_stage_block)
                                                                  : nullptr;
  }
  int word(int64_t q) const { return view.word(q); }
  bool emitting() const { return genDepth <= 0; }
  int elements() const { return wa->element_capacity; }

  bool fail(int s) {
    status = s;
    return false;
  }
  bool arithmetic_error() {
    gen_record_failure(wa, int(pc), int(pc), 0);
    return fail(5);
  }

  // Room for 8 more words before each instruction.
  bool reserve() {
    if (!parallel) {
      int err = 0;
      checkfreeins_(heap, wa, 8, err);
      return err == 0 ? true : fail(err == 1 ? 1 : 6);
    }
    if (count + 8 <= capacity && ins) return true;
    int64_t want = capacity > 239999999 ? int64_t(1.1 * (int64_t(count) + 8)) : std::max<int64_t>(64, 2 * int64_t(capacity) + 16);
    if (want > kTvrMaxInt || !gen_cm_grow(ins, 2, capacity, int(want))) return fail(6);
    if (wa->trace_level > 0) {
      char line[80];
      std::snprintf(line, sizeof line, " SUCCESSFUL SCALAR INS ALLOCATION OF: %d", capacity);
      std::lock_guard<std::recursive_mutex> guard(wa->print_lock);
      tvr_print(wa, wa->output_stream, line);
    }
    return true;
  }
  void emit(int w) { ins[count++] = w; }
  bool emit_constant(double v) {
    emit(1062);
    int err = 0;
    if (parallel) addconsttolist_p_(heap, wa, v, ins, count, consts, constCount, constCapacity, err);
    else addconsttolist_(heap, wa, v, err);
    return err == 0 ? true : fail(parallel || err == 2 ? 6 : 1);
  }
  bool push(double v, int kind = kNumber, int text = -1) {
    if (depth >= kStackLimit) return fail(2);
    st[++depth] = Entry{v, kind, text};
    return true;
  }
  // A known value: written as a constant, or pushed while generating.
  bool constant(double v) { return emitting() ? emit_constant(v) : push(v); }

  bool ensure_set(int set) {
    if (set < 1 || set > wa->set_count) return false;
    {
      TvrStore s{heap, wa};
      if (s.sf(&SetTable::allocated, set) > 0) return true;
    }
    // Allocating a set may move heap blocks: rows running beside this one
    // read the heap under the shared lock, so the allocation waits for them.
    int failed = 0;
    if (std::shared_mutex *rw = gen_shared_lock_slot()) {
      rw->unlock_shared();
      {
        std::unique_lock<std::shared_mutex> exclusive(*rw);
        EngineHeapLock lock;
        failed = allocset_(heap, wa, set);
      }
      rw->lock_shared();
    } else {
      EngineHeapLock lock;
      failed = allocset_(heap, wa, set);
    }
    refresh();
    return failed == 0;
  }

  bool element(int v);
  bool pushs();
  int dense_element(int attr, int set, const double *vals, int d);
  bool setup();
  bool getnext();
  bool popset();
  bool pending_max(int c);
  bool combine(int c, int n);
  bool push_text();
  bool in_index(int c);
  bool dates(int c);
  bool op(int c);
  bool numbers(int b, int n, double *a, int textStatus);
  bool jump(int64_t q) {
    int64_t target = q + word(q);
    if (target < 1 || target > view.codeLength) return fail(14);
    p = target;
    return true;
  }
  int run(int codeStart, const int *indexValues, int indexCount);
};

bool RowEval::element(int v) {
  if (v < 1 || v > elements() || !view.kinds) return fail(14);
  int kind = view.kinds[v - 1];
  if (kind >= 4) return constant(view.values ? view.values[v - 1] : 0.0);
  if (!emitting()) return push(0, parallel ? kDecision : kNumber);
  const GeneratorMaps &m = wa->gen_maps;
  int pos = positions ? positions[v - 1] : 0;
  int s = m.solved_out, n = m.generated_vars, r = m.random_vars;
  if (pos <= s || pos > s + n) return fail(14);
  if (wa->stochastic_mode >= 0 && r > 0 && pos > s + n - r) {
    emit(1092);
    emit(pos - (s + n - r) - 1);
    randomMark = 1;
  } else {
    emit(1063);
    emit(pos - s - 1);
  }
  if (stages) {
    int e = stages[v - 1];
    if (e != kTvrMaxInt) rowStage = std::max(rowStage, e < 0 ? -e - 1 : e);
  }
  return true;
}

bool RowEval::pushs() {
  int attr = word(p + 1), set = word(p + 2);
  p += 3;
  if (set < 1 || set > wa->set_count) return fail(14);
  if (!ensure_set(set)) return fail(6);
  TvrStore ts{heap, wa};
  int d = std::max(1, ts.sf(&SetTable::prim_start, set + 1) - ts.sf(&SetTable::prim_start, set));
  if (depth < d || d > kTvrMaxDim) return fail(14);
  int b = depth - d + 1;
  double vals[kTvrMaxDim];
  int ks[kTvrMaxDim];
  for (int i = 0; i < d; ++i) {
    if (st[b + i].kind == kText) return fail(15);
    vals[i] = st[b + i].value;
    ks[i] = kNumber;
  }
  depth = b - 1;
  int v = dense_element(attr, set, vals, d);
  if (v == 0) getvecvarindex_(heap, wa, attr, set, 0, vals, ks, d, v);
  // A subscript outside the attribute's set refers to nothing: the value 0.
  if (v < 1) return constant(0.0);
  return element(v);
}

// The element of attribute attr (1-based among its set's attributes) at the
// subscripts, by arithmetic on a set whose members lie in their natural
// order (a primitive set, or a dense derived set): -1 outside the set, 0 when
// the general lookup must decide. Reads the set tables without the block
// manager's lock, which rows evaluated side by side would queue on.
int RowEval::dense_element(int attr, int set, const double *vals, int d) {
  TvrStore ts{heap, wa};
  int first = ts.sf(&SetTable::prim_start, set), last = ts.sf(&SetTable::prim_start, set + 1);
  bool prim = last == first;
  if (!prim && ts.sf(&SetTable::member_order, set) >= 0) return 0;
  int64_t j = 0;
  for (int i = 0; i < d; ++i) {
    int ps = prim ? set : ts.get(wa->sets.prim_list, first + i);
    double r = std::round(vals[i]);
    int count = ts.sf(&SetTable::member_count, ps);
    if (!(r >= 1 && r <= count)) return -1;
    j = j * count + int64_t(r) - 1;
  }
  int members = ts.sf(&SetTable::member_count, set);
  if (j + 1 > members) return -1;
  int na = ts.sf(&SetTable::attr_start, set + 1) - ts.sf(&SetTable::attr_start, set);
  int laidOut = members - std::max(0, ts.sf(&SetTable::added_count, set));
  int base = ts.sf(&SetTable::attr_base, set);
  if (j + 1 > laidOut || base <= 0 || attr < 1 || attr > na) return 0;
  return int(base + j * na + attr - 1);
}

bool RowEval::setup() {
  int set = word(p + 1);
  p += 2;
  if (loops.count >= GenSetLoops::kLoops) return fail(3);
  if (!ensure_set(set)) return fail(6);
  int s = loops.open(heap, wa, set);
  return s == 0 ? true : fail(s);
}

bool RowEval::getnext() {
  if (loops.count < 1) return fail(14);
  if (!loops.next(heap, wa)) return jump(p + 1);
  p += 2;
  return true;
}

// Replaces (or writes) n pending values of an @MAX/@MIN loop by one.
bool RowEval::combine(int c, int n) {
  if (emitting()) {
    emit(c == 44 ? 1058 : 1057);
    emit(n);
    return true;
  }
  if (depth < n) return fail(14);
  int b = depth - n + 1;
  double m = 0;
  for (int i = b; i <= depth; ++i) {
    if (st[i].kind == kText) return fail(15);
    m = i == b ? st[i].value : (c == 44 ? std::max(m, st[i].value) : std::min(m, st[i].value));
  }
  depth = b;
  st[b] = Entry{m, kNumber, -1};
  return true;
}

bool RowEval::pending_max(int c) {
  p += 1;
  if (loops.count < 1) return fail(14);
  GenSetLoops::Loop &L = loops.loops[loops.count];
  L.pending += c == 44 ? 1 : -1;
  if (std::abs(L.pending) >= 128) {
    if (!combine(c, 128)) return false;
    L.pending = c == 44 ? 1 : -1;
  }
  return true;
}

bool RowEval::popset() {
  if (loops.count < 1) return fail(14);
  int c = loops.loops[loops.count].pending;
  if (std::abs(c) >= 2 && !combine(c > 0 ? 44 : 45, std::abs(c))) return false;
  if (c == 0 && word(p - 2) == 8) {
    int before = word(p - 3);
    if ((before == 44 || before == 45) && word(p - 4) != -15) return fail(12);
  }
  loops.close();
  p += 1;
  return true;
}

bool RowEval::push_text() {
  int64_t len = std::max(0, word(p + 1));
  if (int(texts.size()) >= kTextLimit) return fail(6);
  std::string t(size_t(len), ' ');
  for (int64_t i = 0; i < len; ++i) {
    int w = word(p + 2 + i / 4);
    char ch;
    std::memcpy(&ch, reinterpret_cast<const char *>(&w) + i % 4, 1);
    t[size_t(i)] = ch;
  }
  p += 2 + (len + 3) / 4;
  try {
    texts.push_back(std::move(t));
  } catch (...) {
    return fail(parallel ? 6 : 1);
  }
  return push(double(len), kText, int(texts.size()) - 1);
}

bool RowEval::in_index(int c) {
  int set = word(p + 1);
  p += 2;
  double result = 0;
  if (set <= 0) {
    if (!parallel) return fail(14);
    if (depth < 1) return fail(14);
    Entry &e = st[depth];
    if (e.kind != kText) return fail(15);
    char name[kTvrNameLength + 1];
    std::memset(name, ' ', kTvrNameLength);
    name[kTvrNameLength] = 0;
    const std::string &t = texts[size_t(e.text)];
    for (size_t i = 0; i < t.size() && i < size_t(kTvrNameLength); ++i) name[i] = kshift_(t[i]);
    int which = 0;
    result = psendx_(heap, wa, name, which);
    --depth;
    return constant(result);
  }
  if (!ensure_set(set)) return fail(6);
  bool prim = isprim_(heap, wa, set) != 0;
  int d = std::max(1, numberofdindices_(heap, wa, set));
  if (depth < d) return fail(14);
  int b = depth - d + 1;
  double vals[kTvrMaxDim];
  int ks[kTvrMaxDim];
  {
    TvrStore s{heap, wa};
    for (int i = 0; i < d; ++i) {
      Entry &e = st[b + i];
      vals[i] = e.value;
      ks[i] = kNumber;
      if (e.kind != kText) continue;
      int ps = prim ? set : s.get(wa->sets.prim_list, s.sf(&SetTable::prim_start, set) + i);
      char name[kTvrNameLength];
      std::memset(name, ' ', sizeof name);
      const std::string &t = texts[size_t(e.text)];
      int len = 0;
      for (; len < kTvrNameLength && len < int(t.size()); ++len) name[len] = kshift_(t[size_t(len)]);
      int firstMember = s.sf(&SetTable::first_member, ps), members = s.sf(&SetTable::member_count, ps);
      int found = members > 0 ? find_name_rng_hash_(heap, wa, wa->member_names, name, std::max(len, 1), firstMember,
                                                    firstMember + members - 1)
                              : 0;
      vals[i] = found >= firstMember && found < firstMember + members ? double(found - firstMember + 1) : 0.0;
    }
  }
  int member = 0;
  if (prim) {
    double r = std::round(vals[0]);
    TvrStore s{heap, wa};
    if (r >= 1 && r <= s.sf(&SetTable::member_count, set)) member = int(r);
  } else {
    int j = 0;
    getvecvarindex_(heap, wa, 0, set, 0, vals, ks, d, j);
    if (j >= 1) member = (j - 1 + d) / d;
  }
  depth = b - 1;
  result = c == 79 ? (member >= 1 ? 1.0 : 0.0) : double(member);
  return constant(result);
}

bool RowEval::dates(int c) {
  p += 1;
  if (!parallel) return fail(14);
  double r = 0;
  if (c == 288) {
    r = stmnow_(wa);
  } else if (c == 280) {
    if (depth < 6) return fail(14);
    int b = depth - 5;
    double a[6];
    for (int i = 0; i < 6; ++i) {
      if (st[b + i].kind == kText) return fail(14);
      a[i] = st[b + i].value;
    }
    depth = b - 1;
    for (int i = 0; i < 5; ++i)
      if (a[i] != std::trunc(a[i])) return arithmetic_error();
    if (ymd2stm_(wa, int(a[0]), int(a[1]), int(a[2]), int(a[3]), int(a[4]), a[5], r) != 0) return arithmetic_error();
  } else {
    if (depth < 1) return fail(14);
    if (st[depth].kind == kText) return fail(16);
    double x = st[depth--].value;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, wd = 0;
    double sec = 0;
    if (stm2dmy_(wa, x, y, mo, d, h, mi, sec, wd) != 0) return arithmetic_error();
    const double parts[] = {double(y), double(mo), double(d), double(h), double(mi), sec, double(wd)};
    r = parts[c - 281];
  }
  return constant(r);
}

// Copies n numeric arguments from entry b; a text ends the row.
bool RowEval::numbers(int b, int n, double *a, int textStatus) {
  for (int i = 0; i < n; ++i) {
    if (st[b + i].kind == kText) return fail(textStatus);
    a[i] = st[b + i].value;
  }
  return true;
}

bool RowEval::op(int c) {
  int emitted = 0, args = 0;
  if (!gen_operator(c, emitted, args)) return fail(14);
  bool counted = args < 0;
  int n = counted ? word(p + 1) : args;
  p += counted ? 2 : 1;
  if (emitting()) {
    if (c == 242 || c == 240 || c == 241) {
      if (!parallel) return fail(14);
    }
    emit(emitted);
    if (counted) emit(n);
    if (c == 82) {
      emit(1070);
      emit(-201);
    }
    return true;
  }
  if ((c >= 240 && c <= 242) && !parallel) return fail(14);
  if (c == 109) return push(3.141592653589793);
  if (n < 0 || depth < n) return fail(14);
  int b = depth - n + 1;
  if (c == 31 && st[b].kind == kText && st[b + 1].kind == kText) {
    std::string joined = texts[size_t(st[b].text)] + texts[size_t(st[b + 1].text)];
    if (int(texts.size()) >= kTextLimit) return fail(6);
    try {
      texts.push_back(std::move(joined));
    } catch (...) {
      return fail(parallel ? 6 : 1);
    }
    depth = b;
    st[b] = Entry{double(texts.back().size()), kText, int(texts.size()) - 1};
    return true;
  }
  if (c == 31 && (st[b].kind == kDecision || st[b + 1].kind == kDecision)) return fail(15);
  std::vector<double> many;
  double small[8];
  double *a = small;
  if (n > 8) {
    many.resize(size_t(n));
    a = many.data();
  }
  if (c == 80) {
    for (int i = 0; i < 3; ++i) a[i] = st[b + i].value;
  } else if (!numbers(b, n, a, 15)) {
    return false;
  }
  double r = 0;
  int s = gen_compute(wa, c, a, n, r);
  if (s == kGenDomain) return arithmetic_error();
  if (s != 0) return fail(14);
  depth = b;
  st[b] = Entry{r, kNumber, -1};
  return true;
}

int RowEval::run(int codeStart, const int *indexValues, int indexCount) {
  rowStage = -1;
  rowShape = 0;
  randomMark = 0;
  if (indexCount > GenSetLoops::kSlots) return 4;
  for (int i = 0; i < indexCount; ++i) loops.slots[i + 1] = indexValues[i];
  loops.slotCount = std::max(indexCount, 0);
  refresh();
  if (!reserve()) return status;
  emit(1070);
  emit(-101);
  p = codeStart;
  for (;;) {
    if (!reserve()) return status;
    int c = word(p);
    if (c == 1070) {
      ++p;
      c = word(p);
    }
    pc = p;
    if (p < 1 || p > view.codeLength) return 14;
    bool ok = true;
    if (c <= 0) {
      switch (c) {
        case 0:
          return 0;
        case -63: case -59: case -5:
          ++genDepth;
          ++p;
          break;
        case -62: case -58: case -4:
          --genDepth;
          ++p;
          break;
        case -16:
          std::atomic_ref<int>(wa->CurrentLineNumber).store(word(p + 1), std::memory_order_relaxed);
          p += 2;
          break;
        case -15:
          if (emitting() && word(p + 1) == 44) {
            emit(1070);
            emit(-200);
          }
          p += 2;
          break;
        default: {
          if (c < -63) return 14;
          int w = cmp_instruction_words(view.code, int(p));
          p += std::max(w, 1);
          break;
        }
      }
      continue;
    }
    switch (c) {
      case 1: {
        double v;
        int32_t w[2] = {word(p + 1), word(p + 2)};
        std::memcpy(&v, w, 8);
        p += 3;
        ok = constant(v);
        break;
      }
      case 2:
        ok = element(word(p + 1));
        p += 2;
        break;
      case 3:
        ok = pushs();
        break;
      case 4: {
        int k = word(p + 1);
        p += 2;
        ok = constant((k >= 1 && k <= loops.slotCount) ? double(loops.slots[k]) : double(GenSetLoops::kUnbound));
        break;
      }
      case 5:
        if (word(p + 1) != 1) {
          gen_internal_stop(wa, "MULTIPLE 0 PUSH");
          return kGenInternalStop;
        }
        p += 2;
        ok = constant(0.0);
        break;
      case 6:
        ok = setup();
        break;
      case 7:
        ok = getnext();
        break;
      case 8:
        ok = jump(p + 1);
        break;
      case 9: {
        if (depth < 1) return 14;
        Entry e = st[depth--];
        if (e.kind == kText) return 15;
        if (e.value != 0 || std::isnan(e.value)) p += 2;
        else ok = jump(p + 1);
        break;
      }
      case 10:
        ok = popset();
        break;
      case 11:
        p += 1;
        if (word(p) == 21) p += 1;
        break;
      case 13:
        ok = push_text();
        break;
      case 15:
        gen_record_failure(wa, int(pc), int(pc), word(p + 1));
        return 13;
      case 44: case 45:
        ok = pending_max(c);
        break;
      case 79: case 95:
        ok = in_index(c);
        break;
      case 161: {
        int set = word(p + 1);
        p += 2;
        if (!ensure_set(set)) return 6;
        TvrStore s{heap, wa};
        ok = constant(double(s.sf(&SetTable::member_count, set)));
        break;
      }
      case 162:
        p += 1;
        if (depth < 1) return 14;
        ok = push(st[depth].value, st[depth].kind, st[depth].text);
        break;
      case 250: case 251:
        rowShape = 1;
        p += 1;
        break;
      case 252:
        rowShape = 2;
        p += 1;
        break;
      default:
        if (c >= 280 && c <= 288) ok = dates(c);
        else ok = op(c);
        break;
    }
    if (!ok) return status;
  }
}

}  // namespace

void exec_(int32_t *heap, EngineWorkArea *wa, int codeStart, const int *indexValues, int indexCount, int &rowStage,
           int &rowShape, int &randomMark, int &status) {
  ScalarRowList &l = wa->scalar;
  RowEval *e = nullptr;
  try {
    e = new RowEval(heap, wa, false, l.ins, l.ins_count, l.ins_capacity, l.consts, l.const_count, l.const_capacity,
                    rowStage, rowShape, randomMark);
  } catch (...) {
    status = 1;
    return;
  }
  status = e->run(codeStart, indexValues, indexCount);
  delete e;
}

void exec_p_(int32_t *heap, EngineWorkArea *wa, int codeStart, const int *indexValues, int indexCount,
             int &rowStage, int &rowShape, int &randomMark, int32_t *&list, int &count, double *&constants,
             int &constCount, int &status) {
  int capacity = 0, constCapacity = 0;
  list = nullptr;
  count = 0;
  constants = nullptr;
  constCount = 0;
  RowEval *e = nullptr;
  try {
    e = new RowEval(heap, wa, true, list, count, capacity, constants, constCount, constCapacity, rowStage, rowShape,
                    randomMark);
  } catch (...) {
    status = 6;
    return;
  }
  status = e->run(codeStart, indexValues, indexCount);
  delete e;
  // The row's lists are cut to what they hold.
  if (list && !gen_cm_grow(list, 2, capacity, count) && status == 0) status = 6;
  if (constants && !gen_cm_grow(constants, 6, constCapacity, constCount) && status == 0) status = 6;
}
