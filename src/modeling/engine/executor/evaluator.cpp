// The evaluator frame: the call interface of xecute_, the value stack, the
// instruction loop, the loops over sets, the texts created during a call and
// the pending errors that travel with the values they spoil. The opcodes
// themselves are in eval_ops.cpp (numbers, references, operators and
// functions) and eval_text.cpp (texts and the output item list).
#include "modeling/engine/executor/eval_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "modeling/engine/engine.h"
#include "modeling/engine/executor/exec_errors.h"
#include "modeling/engine/model_storage.h"

EvalOutputList::~EvalOutputList() {
  std::free(itemKinds);
  std::free(itemPositions);
  std::free(numbers);
  std::free(text);
}

void tvr_release_output_list(EngineWorkArea *, EvalOutputList &list) {
  std::free(list.itemKinds);
  std::free(list.itemPositions);
  std::free(list.numbers);
  std::free(list.text);
  list = EvalOutputList{};
}

// ---- Texts ---------------------------------------------------------------------------

int EvalFrame::new_text(const char *chars, int64_t length) {
  if (textCount >= kEvalTextLimitCount) {
    report.errorIntArgs[0] = pc;
    fail(kEvalTextLimit);
    return 0;
  }
  if (length < 0) length = 0;
  if (length + 1 > int64_t(kTvrMaxInt)) {
    fail(kEvalMemory);
    return 0;
  }
  int handle = 0, count = int(length + 1), st = 0;
  setblk_(1, count, heap, wa, handle, st);
  if (st != 0 || handle <= 0) {
    fail(kEvalMemory);
    return 0;
  }
  refresh();
  char *b = text_chars(handle);
  if (length > 0 && chars) std::memcpy(b, chars, size_t(length));
  b[length] = '\0';
  texts[textCount++] = handle;
  return handle;
}

bool EvalFrame::resize_text(int handle, int64_t characters) {
  if (characters > int64_t(kTvrMaxInt) || characters < 1) {
    fail(kEvalMemory);
    return false;
  }
  int count = int(characters), st = 0, h = handle;
  setblk_(1, count, heap, wa, h, st);
  refresh();
  if (st != 0 || h != handle) {
    fail(kEvalMemory);
    return false;
  }
  return true;
}

void EvalFrame::release_text(int handle) {
  for (int i = textCount - 1; i >= 0; --i) {
    if (texts[i] != handle) continue;
    int h = handle;
    rlsblk_(wa, h);
    std::memmove(texts + i, texts + i + 1, size_t(textCount - i - 1) * sizeof(int));
    --textCount;
    return;
  }
}

void EvalFrame::release_all_texts() {
  for (int i = 0; i < textCount; ++i) {
    int h = texts[i];
    rlsblk_(wa, h);
  }
  textCount = 0;
}

// ---- Pending errors --------------------------------------------------------------------

bool EvalFrame::record(EvalStackEntry &e, int code) {
  status = code;
  e.kind = kindPendingError;
  e.ref = 0;
  try {
    PendingErrorRecord r;
    r.status = code;
    std::memcpy(r.intArgs, report.errorIntArgs, sizeof r.intArgs);
    std::memcpy(r.realArgs, report.errorRealArgs, sizeof r.realArgs);
    r.lineMark = report.execLineMark;
    pending.push_back(r);
  } catch (...) {
    fail(kEvalMemory);
    return false;
  }
  e.pendingError = int(pending.size());
  return true;
}

bool EvalFrame::domain(EvalStackEntry &e, double measure) {
  report.errorIntArgs[0] = pc;
  report.errorIntArgs[2] = pc;
  report.errorRealArgs[0] = measure;
  e.value = measure;
  return record(e, kEvalArithmetic);
}

bool EvalFrame::merge(int n) {
  EvalStackEntry &r = s[depth - n + 1];
  if (pending.empty()) return false;
  int m = 0;
  for (int i = depth - n + 1; i <= depth; ++i) m = std::max(m, s[i].pendingError);
  if (m <= 0) return false;
  r.pendingError = m;
  r.kind = kindPendingError;
  r.ref = -1;
  depth -= n - 1;
  return true;
}

void EvalFrame::unpack() {
  const PendingErrorRecord &r = pending[size_t(s[depth].pendingError - 1)];
  status = r.status;
  std::memcpy(report.errorIntArgs, r.intArgs, sizeof r.intArgs);
  std::memcpy(report.errorRealArgs, r.realArgs, sizeof r.realArgs);
  report.execLineMark = r.lineMark;
}

// ---- Sets ----------------------------------------------------------------------------

bool tvr_build_set(int32_t *heap, EngineWorkArea *wa, int set, EvalStackEntry *stack, int depth) {
  if (set < 1 || set > wa->set_count) return false;
  TvrStore st{heap, wa};
  if (st.sf(&SetTable::allocated, set) > 0) return true;
  // Building a set may grow the element storage, which moves the attribute
  // elements at its top: references on the stack follow them.
  int capacity = wa->element_capacity, boundary = wa->element_capacity - wa->set_elements;
  int failed = allocset_(heap, wa, set);
  int shift = wa->element_capacity - capacity;
  if (shift != 0)
    for (int i = 1; i <= depth; ++i)
      if (stack[i].kind == kindVariableRef && stack[i].ref > boundary) stack[i].ref += shift;
  return failed == 0;
}

int tvr_open_set_loop(int32_t *heap, EngineWorkArea *wa, int set, SetLoop *loops, int &loopCount, int loopLimit,
                      int *slots, int &slotCount, int slotLimit) {
  if (loopCount >= loopLimit) return 1;
  bool valid = set >= 1 && set <= wa->set_count;
  int m = valid ? TvrStore{heap, wa}.sf(&SetTable::member_count, set) : 0;
  int d = valid ? numberofdindices_(heap, wa, set) : 1;
  bool prim = !valid || isprim_(heap, wa, set);
  int slotsNeeded = prim ? 1 : std::max(d, 1);
  if (slotCount + slotsNeeded > slotLimit) return 1;
  SetLoop &L = loops[++loopCount];
  L.set = set;
  L.members = std::max(m, 0);
  L.dim = prim ? 1 : d;
  L.primitive = prim;
  L.position = 0;
  L.slotBase = slotCount;
  for (int i = 1; i <= slotsNeeded; ++i) slots[++slotCount] = kEvalNoIndex;
  return 0;
}

bool tvr_next_set_member(int32_t *heap, EngineWorkArea *wa, SetLoop &L, int *slots) {
  ++L.position;
  if (L.position > L.members) return false;
  if (L.primitive) {
    slots[L.slotBase + 1] = L.position;
  } else {
    int tuple[kTvrMaxDim];
    int n = getderivedsetelement_(heap, wa, L.set, L.position, tuple);
    for (int i = 0; i < L.dim; ++i) slots[L.slotBase + 1 + i] = i < n ? tuple[i] : kEvalNoIndex;
  }
  return true;
}

bool EvalFrame::ensure_set(int set) {
  bool built = tvr_build_set(heap, wa, set, s, depth);
  refresh();
  return built;
}

int EvalFrame::set_members(int set) {
  TvrStore st{heap, wa};
  return st.sf(&SetTable::member_count, set);
}

// ---- Values of variables -----------------------------------------------------------------

void EvalFrame::fetch_variable(EvalStackEntry &e, int v) {
  TvrStore st{heap, wa};
  e.kind = kindVariableRef;
  e.ref = v;
  e.pendingError = 0;
  e.value = (wa->var_value_block > 0 && v >= 1 && v <= wa->element_capacity) ? st.dget(wa->var_value_block, v) : 0.0;
  if (!fnResult && wa->var_kind_block > 0 && v >= 1 && v <= wa->element_capacity &&
      st.get(wa->var_kind_block, v) < 4)
    fnResult = kTvrTrue;
}

// ---- The instruction loop --------------------------------------------------------------

void EvalFrame::fail(int code) {
  status = code;
  ended = true;
}

void EvalFrame::stack_overflow() {
  errmsh_(heap, wa, 85);
  fail(kEvalStack);
}

void EvalFrame::invalid_code(int code) {
  char line[64];
  std::snprintf(line, sizeof line, "UNSUPPORTED FUNCTION: %10d", code);
  tvr_print(wa, wa->output_stream, line);
  fail(kEvalInvalidCode);
}

bool EvalFrame::need(int n) {
  if (depth >= n) return true;
  // Code that pops below the stack bottom is not code the compiler writes.
  tvr_print(wa, wa->output_stream, " Invalid compiled code: too few values on the stack.");
  fail(kEvalInvalidCode);
  return false;
}

bool EvalFrame::jump(int q) {
  int offset = word(q);
  int target = q + offset;
  if (target < 1 || target > last) {
    finished = true;
    return false;
  }
  p = target;
  return true;
}

bool EvalFrame::loop_opcode(int c) {
  switch (c) {
    case 6: {  // SETUP
      int set = word(p + 1);
      p += 2;
      if (!ensure_set(set)) {
        report.errorIntArgs[0] = set;
        if (depth == 0) {
          if (depth >= kEvalStackLimit) return stack_overflow(), false;
          s[++depth] = EvalStackEntry{double(set), kindNumber, -1, 0};
        }
        if (!record(s[depth], kEvalSetBuild)) return false;
      }
      if (tvr_open_set_loop(heap, wa, set, loops, loopCount, kEvalLoopLimit, slots, slotCount, kEvalSlotLimit))
        return stack_overflow(), false;
      return true;
    }
    case 7: {  // GETNEXT
      if (loopCount < 1) return invalid_code(c), false;
      if (!tvr_next_set_member(heap, wa, loops[loopCount], slots)) return jump(p + 1);
      p += 2;
      return true;
    }
    case 8:  // GOTO
      return jump(p + 1);
    case 9: {  // IFGOTO
      if (!need(1)) return false;
      EvalStackEntry &e = s[depth];
      if (e.kind == kindText) return fail(kEvalNumberExpected), false;
      if (!pending.empty() && e.pendingError > 0) {
        finished = true;
        return false;
      }
      double v = e.value;
      --depth;
      if (v != 0 || std::isnan(v)) {
        p += 2;
        return true;
      }
      return jump(p + 1);
    }
    case 10: {  // POPSET
      if (loopCount < 1) return invalid_code(c), false;
      slotCount = loops[loopCount].slotBase;
      --loopCount;
      p += 1;
      return true;
    }
    default:
      return false;
  }
}

int EvalFrame::run() {
  p = first;
  refresh_values();
  for (;;) {
    if (p < 1 || p > last) break;
    if (depth >= kEvalStackLimit) {
      stack_overflow();
      break;
    }
    pc = p;
    int c = word(p);
    if (c <= 0) {
      if (c == -16) {
        report.execLineMark = word(p + 1);
        p += 2;
      } else if (c == -15) {
        p += 2;
      } else if (c == 0) {
        p += 2;
        break;
      } else if (c == -1 && stopFlagIn > 0) {
        break;
      } else {
        p += 1;
      }
      continue;
    }
    // The common numeric instructions run here without the general checks
    // when no error is pending and no text is involved.
    if (c <= 4 || (c >= 31 && c <= 33)) {
      if (c == 1 && p + 2 <= codeLength && depth < kEvalStackLimit) {
        double v;
        std::memcpy(&v, code + p, 8);
        s[++depth] = EvalStackEntry{v, kindNumber, -1, 0};
        p += 3;
        continue;
      }
      if (c == 2 && p + 1 <= codeLength && depth < kEvalStackLimit) {
        int v = code[p];
        if (v >= 1 && v <= wa->element_capacity && valueBase && kindBase) {
          if (!fnResult && kindBase[v - 1] < 4) fnResult = kTvrTrue;
          s[++depth] = EvalStackEntry{valueBase[v - 1], kindVariableRef, v, 0};
          p += 2;
          continue;
        }
      }
      if (c == 4 && p + 1 <= codeLength && depth < kEvalStackLimit) {
        int k = code[p];
        s[++depth] = EvalStackEntry{(k >= 1 && k <= slotCount) ? double(slots[k]) : double(kEvalNoIndex), kindNumber,
                                    -1, 0};
        p += 2;
        continue;
      }
      if (c >= 31 && depth >= 2 && pending.empty()) {
        EvalStackEntry &x = s[depth - 1], &y = s[depth];
        if (x.kind != kindText && y.kind != kindText) {
          double r = c == 31 ? x.value + y.value : (c == 32 ? x.value - y.value : x.value * y.value);
          --depth;
          s[depth] = EvalStackEntry{r, kindNumber, -1, 0};
          p += 1;
          continue;
        }
      }
    }
    if (c >= 6 && c <= 10) {
      if (!loop_opcode(c)) {
        if (ended || finished) break;
      }
      continue;
    }
    if (!execute(c)) {
      if (ended || finished) break;
    }
  }
  if (!ended) {
    status = 0;
    if (depth > 0 && !pending.empty() && s[depth].pendingError > 0) {
      unpack();
      if (status == kEvalArithmetic) s[1].value = report.errorRealArgs[0];
      if (status == kEvalSetBuild) s[1].value = report.errorIntArgs[0];
    }
  }
  return p;
}

// ---- Entry points ----------------------------------------------------------------------

int tvr_evaluate(int32_t *heap, EngineWorkArea *wa, int codeBlock, const int32_t *words, int first, int last,
                 const int *indexValues, int indexCount, const int *callerVector, int &stopFlag, int &status,
                 double &accumulator, double &result, EvalReport &report) {
  if (indexCount > kEvalSlotLimit) {
    errmsh_(heap, wa, 85);
    status = kEvalStack;
    return 0;
  }
  EngineHeapLock lock;
  EvalFrame f(heap, wa, status, accumulator, report);
  f.codeBlock = codeBlock;
  f.words = words;
  if (codeBlock > 0) {
    f.codeLength = int(std::min<int64_t>(wa->blk_length[codeBlock] * 1, kTvrMaxInt));
  } else {
    f.codeLength = last;
  }
  f.refresh();
  f.first = first;
  f.last = std::min(last, f.codeLength);
  f.callerVector = callerVector;
  f.stopFlagIn = stopFlag;
  for (int i = 1; i <= std::max(indexCount, 0); ++i) f.slots[i] = indexValues[i - 1];
  f.slotCount = std::max(indexCount, 0);
  status = 0;
  accumulator = 0;
  report.errorRealArgs[0] = 0;
  if (report.output) {
    report.output->itemCount = 0;
    report.output->numberCount = 0;
    report.output->textLength = 0;
  }
  int stop = f.run();
  f.release_all_texts();
  result = f.depth >= 1 ? f.s[1].value : 0.0;
  stopFlag = stop;
  return f.fnResult;
}

namespace {

int evaluate_into_work_area(int32_t *heap, EngineWorkArea *wa, int codeBlock, const int32_t *words, int first,
                            int last, const int *indexValues, int indexCount, const int *callerVector, int &stopFlag,
                            int &status, double &accumulator, double &result) {
  EvalReport r{};
  tvr_save_message_numbers(wa, r.errorIntArgs, r.errorRealArgs);
  r.execLineMark = wa->ExecLineNumber;
  r.output = &wa->eval_output;
  int fn = tvr_evaluate(heap, wa, codeBlock, words, first, last, indexValues, indexCount, callerVector, stopFlag,
                        status, accumulator, result, r);
  tvr_restore_message_numbers(wa, r.errorIntArgs, r.errorRealArgs);
  wa->ExecLineNumber = r.execLineMark;
  return fn;
}

}  // namespace

int xecute_(int32_t *heap, EngineWorkArea *wa, int codeBlock, int first, int last, const int *indexValues,
            int indexCount, const int *callerVector, int &stopFlag, int, int &status, double &accumulator,
            double &result) {
  return evaluate_into_work_area(heap, wa, codeBlock, nullptr, first, last, indexValues, indexCount, callerVector,
                                 stopFlag, status, accumulator, result);
}

int xecute_words(int32_t *heap, EngineWorkArea *wa, const int32_t *words, int first, int last,
                 const int *indexValues, int indexCount, const int *callerVector, int &stopFlag, int &status,
                 double &accumulator, double &result) {
  return evaluate_into_work_area(heap, wa, 0, words, first, last, indexValues, indexCount, callerVector, stopFlag,
                                 status, accumulator, result);
}
