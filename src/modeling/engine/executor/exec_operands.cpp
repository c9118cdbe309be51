// Operands, set loops and jumps in the statement executor: pushes of
// constants, variables, attribute elements, index values, texts, member
// names, row and procedure references; the loops over sets; the jumps with
// their interrupt poll. In generation mode every variable a statement reads
// is noted: its pass decides in which pass the statement's row is defined,
// and the variables of the row are listed for the generator.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "modeling/api/engine_env.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/exec_frame.h"
#include "modeling/engine/executor/numeric/numeric.h"
#include "modeling/engine/model_storage.h"

namespace {

constexpr int kErrSubscript = 2;     // attribute subscript out of range
constexpr int kErrText = 4;          // a text where a number is needed
constexpr int kErrInterrupt = 10;    // the host asked to stop
constexpr int kErrRowReference = 25; // no such row
constexpr int kErrMemberName = 28;   // subscript out of range on a set name
constexpr int kErrTimeLimit = 32;
constexpr int kErrIterationLimit = 33;
constexpr int kErrSetBuild = 51;     // out of memory building a set
constexpr int kCodeProcedurePointer = 140;
constexpr int kCodeOmittedArgument = 170;
constexpr int kPollInterval = 1000;
constexpr int kStatusKnownFirst = 4;  // a variable status from which its value is fixed

}  // namespace

bool ExecFrame::push(const EvalStackEntry &e) {
  if (depth >= kExecStackLimit + 8) {
    overflow();
    return false;
  }
  s[++depth] = e;
  return true;
}

ExecStep ExecFrame::overflow() {
  errmsh_(heap, wa, 85);
  return fail(kExecStackOverflow);
}

int ExecFrame::merged_kind(int b, int n) const {
  TvrStore st{heap, wa};
  for (int i = b; i < b + n; ++i) {
    const EvalStackEntry &e = s[i];
    if (e.kind == kindVariableDependent) return kindVariableDependent;
    if (e.kind == kindVariableRef && wa->var_kind_block > 0 && e.ref >= 1 && e.ref <= wa->element_capacity &&
        st.get(wa->var_kind_block, e.ref) < kStatusKnownFirst)
      return kindVariableDependent;
  }
  return kindNumber;
}

void ExecFrame::note_variable(int v, int at) {
  if (statementMode || v < 1 || v > wa->element_capacity) return;
  TvrStore st{heap, wa};
  int known = wa->elem_mark_block > 0 ? st.get(wa->elem_mark_block, v) : 0;
  if (conditionDepth > 0 && known == kTvrMaxInt) {
    notDefinable = true;
    err.intArgs[1] = currentRowName;
    err.intArgs[2] = at;
    return;
  }
  if (!atStatementTop) {
    levelPass[level] = std::max(levelPass[level], known);
    return;
  }
  if (conditionDepth > 0) {
    rowPass = std::max(rowPass, known);
    return;
  }
  int status = wa->var_kind_block > 0 ? st.get(wa->var_kind_block, v) : 0;
  if (status == 5 || status == 6 || !variableMarks || variableMarks[v] != 0) return;
  variableMarks[v] = 1;
  markedVariables[markedCount++] = v;
}

bool ExecFrame::build_set(int set) {
  bool built = tvr_build_set(heap, wa, set, s, depth);
  refresh();
  if (built) return true;
  err.intArgs[1] = set;
  errorCode = kErrSetBuild;
  return false;
}

int ExecFrame::new_text(const char *chars, int64_t n) {
  if (textCount >= kExecTextLimit) {
    err.intArgs[0] = p;
    errorCode = kExecTextHandles;
    return 0;
  }
  int handle = 0, status = 0;
  int count = n + 1 > int64_t(kTvrMaxInt) ? -1 : int(n + 1);
  if (count > 0) setblk_(1, count, heap, wa, handle, status);
  refresh();
  if (count <= 0 || status != 0 || handle <= 0) {
    errorCode = kExecGeneratorMemory;
    return 0;
  }
  char *t = reinterpret_cast<char *>(tvr_block(heap, wa, handle));
  if (n > 0 && chars) std::memcpy(t, chars, size_t(n));
  t[n] = '\0';
  texts[textCount++] = handle;
  return handle;
}

ExecStep ExecFrame::deferred_error(EvalStackEntry &e, int error) {
  if (!deferErrors) return fail(error);
  if (!record_pending(e, error, err.intArgs, err.realArgs, true)) return ExecStep::End;
  return ExecStep::Advance;
}

ExecStep ExecFrame::jump(int q, bool poll) {
  if (poll && ++jumpCount > kPollInterval) {
    switch (interruptcheck_ui_(wa)) {
      case 1:
      case 4:
        return fail(kErrInterrupt);
      case 2:
        return fail(kErrTimeLimit);
      case 3:
        return fail(kErrIterationLimit);
      default:
        jumpCount = 0;
    }
  }
  int target = q + word(q);
  p = (target < 1 || target > run_end()) ? run_end() + 1 : target;
  return ExecStep::Advance;
}

ExecStep ExecFrame::conditional_jump() {
  if (statementMode) statupd_(&wa->env, 1024, 0);
  if (depth < 1) return unsupported(OP_IFGOTO);
  EvalStackEntry &e = s[depth];
  if (pendingCount > 0 && e.pendingError > 0) {
    unpack_pending(e.pendingError);
    return ExecStep::End;
  }
  if (e.kind == kindText) return fail(kErrText);
  double v = e.value;
  --depth;
  bool decided = atStatementTop ? !notDefinable : levelDecided[level] != 0;
  if ((v != 0 || std::isnan(v)) && decided) {
    p += 2;
    return ExecStep::Advance;
  }
  return jump(p + 1, true);
}

ExecStep ExecFrame::push_attribute_element() {
  const int at = p, a = word(p + 1), set = word(p + 2);
  p += 3;
  if (set < 1 || set > wa->set_count) return unsupported(OP_PUSHS);
  if (!build_set(set)) return ExecStep::End;
  int d = std::max(1, numberofdindices_(heap, wa, set));
  if (depth < d) return unsupported(OP_PUSHS);
  int b = depth - d + 1;
  double vals[kTvrMaxDim];
  int kinds[kTvrMaxDim];
  int mark = 0;
  for (int i = 0; i < d; ++i) {
    vals[i] = s[b + i].value;
    kinds[i] = s[b + i].kind;
    if (pendingCount > 0) mark = std::max(mark, s[b + i].pendingError);
  }
  int kind = merged_kind(b, d);
  depth = b;
  if (mark > 0) {
    s[b] = EvalStackEntry{s[b].value, kindPendingError, -1, mark};
    return ExecStep::Advance;
  }
  if (kind != kindNumber) {
    s[b] = EvalStackEntry{s[b].value, kind, -1, 0};
    return ExecStep::Advance;
  }
  int v = 0;
  getvecvarindex_(heap, wa, a, set, 0, vals, kinds, d, v);
  refresh();
  if (v >= 1) {
    TvrStore st{heap, wa};
    double x = wa->var_value_block > 0 && v <= wa->element_capacity ? st.dget(wa->var_value_block, v) : 0.0;
    s[b] = EvalStackEntry{x, kindVariableRef, v, 0};
    note_variable(v, at);
    return ExecStep::Advance;
  }
  err.intArgs[0] = set;
  err.intArgs[1] = a;
  err.intArgs[2] = at;
  err.intArgs[3] = d <= 5 ? 1 : 0;
  if (d <= 5)
    for (int i = 0; i < d; ++i) err.realArgs[i] = vals[i];
  s[b] = EvalStackEntry{0.0, kindNumber, -1, 0};
  return deferred_error(s[b], kErrSubscript);
}

ExecStep ExecFrame::push_member_name() {
  const int set = word(p + 1);
  p += 2;
  if (set < 1 || set > wa->set_count) return unsupported(OP_PUSHSETN);
  if (!build_set(set)) return ExecStep::End;
  int d = std::max(1, numberofdindices_(heap, wa, set));
  if (depth < d) return unsupported(OP_PUSHSETN);
  if (textCount >= kExecTextLimit) {
    err.intArgs[0] = p - 2;
    return fail(kExecTextHandles);
  }
  int b = depth - d + 1;
  double vals[kTvrMaxDim];
  int kinds[kTvrMaxDim];
  int mark = 0;
  for (int i = 0; i < d; ++i) {
    vals[i] = s[b + i].value;
    kinds[i] = s[b + i].kind;
    if (pendingCount > 0) mark = std::max(mark, s[b + i].pendingError);
  }
  int handle = 0, length = 0;
  int report = printsetmembername_(heap, wa, set, vals, kinds, d, 0, handle, length);
  refresh();
  depth = b;
  if (mark > 0) {
    if (handle > 0) rlsblk_(wa, handle), refresh();
    s[b] = EvalStackEntry{0.0, kindPendingError, -1, mark};
    return ExecStep::Advance;
  }
  if (report != 0) {
    if (handle > 0) rlsblk_(wa, handle), refresh();
    s[b] = EvalStackEntry{0.0, kindPendingError, 0, 0};
    if (report == 1) return fail(kExecGeneratorMemory);
    if (report == 2 || report == 3) {
      err.intArgs[0] = set;
      return deferred_error(s[b], kErrMemberName);
    }
    return ExecStep::Advance;
  }
  texts[textCount++] = handle;
  s[b] = EvalStackEntry{double(length), kindText, handle, 0};
  return ExecStep::Advance;
}

ExecStep ExecFrame::push_row_reference() {
  const int r = word(p + 1);
  p += 2;
  CompileState &cs = wa->compile;
  TvrStore st{heap, wa};
  int n = (cs.rowDimBlock > 0 && r >= 1 && r <= wa->row_names.count) ? st.get(cs.rowDimBlock, r) : 0;
  n = std::clamp(n, 0, kTvrMaxDim);
  if (depth < n) return unsupported(OP_PUSHSR);
  int b = depth - n + 1;
  int mark = 0;
  for (int i = b; i <= depth; ++i) {
    if (s[i].kind == kindText) return fail(kErrText);
    if (pendingCount > 0) mark = std::max(mark, s[i].pendingError);
  }
  if (mark > 0) {
    depth = b;
    s[b] = EvalStackEntry{s[b].value, kindPendingError, -1, mark};
    return ExecStep::Advance;
  }
  if (n >= 1) {
    int kind = merged_kind(b, n);
    if (!statementMode && kind != kindNumber) {
      depth = b;
      s[b] = EvalStackEntry{s[b].value, kind, -1, 0};
      return ExecStep::Advance;
    }
  }
  if (!statementMode) {
    // The generator finds the row itself from the name and the subscripts,
    // which stay below the reference.
    return push(EvalStackEntry{0.0, kindRowRef, r, 0}) ? ExecStep::Advance : ExecStep::End;
  }
  double vals[kTvrMaxDim] = {};
  int sets[kTvrMaxDim];
  for (int i = 0; i < n; ++i) vals[i] = s[b + i].value;
  int firstIndex = n > 0 && cs.rowFirstBlock > 0 ? st.get(cs.rowFirstBlock, r) : 0;
  for (int i = 0; i < n; ++i)
    sets[i] = (cs.rowIndexBlock > 0 && firstIndex + i >= 1 && firstIndex + i <= cs.rowIndexCount)
                  ? st.get(cs.rowIndexBlock, firstIndex + i)
                  : 0;
  int row = getrx2_(heap, wa, r, n > 0 ? sets : nullptr, vals, n);
  if (n == 0 && !push(EvalStackEntry{0.0, kindNumber, -1, 0})) return ExecStep::End;
  depth = b;
  if (row < 1) {
    s[b] = EvalStackEntry{0.0, kindPendingError, -1, 1};
    err.intArgs[0] = 0;
    return deferred_error(s[b], kErrRowReference);
  }
  // The activity of the row comes with the solution reports; until a solve
  // has stored one, the reference carries the value 0.
  s[b] = EvalStackEntry{0.0, kindRowRef, row, 0};
  return ExecStep::Advance;
}

ExecStep ExecFrame::operands(int c) {
  switch (c) {
    case OP_PUSHN: {
      double v;
      int32_t w[2] = {word(p + 1), word(p + 2)};
      std::memcpy(&v, w, 8);
      p += 3;
      return push(EvalStackEntry{v, kindNumber, -1, 0}) ? ExecStep::Advance : ExecStep::End;
    }
    case OP_PUSHV: {
      const int at = p, v = word(p + 1);
      p += 2;
      TvrStore st{heap, wa};
      double x = wa->var_value_block > 0 && v >= 1 && v <= wa->element_capacity ? st.dget(wa->var_value_block, v)
                                                                                 : 0.0;
      if (!push(EvalStackEntry{x, kindVariableRef, v, 0})) return ExecStep::End;
      note_variable(v, at);
      return ExecStep::Advance;
    }
    case OP_PUSHS:
      return push_attribute_element();
    case OP_PUSHX: {
      int k = word(p + 1) + slotOffset;
      p += 2;
      double v = (k >= 1 && k <= slotCount) ? double(slots[k]) : double(kEvalNoIndex);
      return push(EvalStackEntry{v, kindNumber, -1, 0}) ? ExecStep::Advance : ExecStep::End;
    }
    case OP_PUSHZ: {
      int n = word(p + 1);
      p += 2;
      if (n < 0 || depth + int64_t(n) > kExecStackLimit) return overflow();
      for (int i = 0; i < n; ++i) s[++depth] = EvalStackEntry{0.0, kindNumber, -1, 0};
      return ExecStep::Advance;
    }
    case OP_SETUP: {
      int set = word(p + 1);
      p += 2;
      if (!build_set(set)) return ExecStep::End;
      if (tvr_open_set_loop(heap, wa, set, loops, loopCount, kExecLoopLimit, slots, slotCount, kExecSlotLimit))
        return overflow();
      loopSets[loopCount] = set;
      return ExecStep::Advance;
    }
    case OP_GETNEXT:
      if (loopCount < 1) return unsupported(c);
      if (!tvr_next_set_member(heap, wa, loops[loopCount], slots)) return jump(p + 1, false);
      p += 2;
      return ExecStep::Advance;
    case OP_GOTO:
      return jump(p + 1, true);
    case OP_IFGOTO:
      return conditional_jump();
    case OP_POPSET:
      if (loopCount < 1) return unsupported(c);
      slotCount = loops[loopCount].slotBase;
      --loopCount;
      return ExecStep::Continue;
    case OP_PUSHINF:
      return push(EvalStackEntry{wa->engine_infinity, kindNumber, -1, 0}) ? ExecStep::Continue : ExecStep::End;
    case OP_PUSHSTR: {
      int n = std::max(word(p + 1), 0);
      int words = (n + 3) / 4;
      std::vector<char> chars(size_t(words) * 4 + 1);
      for (int i = 0; i < words; ++i) {
        int32_t w = word(p + 2 + i);
        std::memcpy(chars.data() + 4 * i, &w, 4);
      }
      int h = new_text(chars.data(), n);
      if (!h) return ExecStep::End;
      p += 2 + words;
      return push(EvalStackEntry{double(n), kindText, h, 0}) ? ExecStep::Advance : ExecStep::End;
    }
    case OP_PUSHSETN:
      return push_member_name();
    case OP_PUSHSR:
      return push_row_reference();
    case kCodeProcedurePointer: {
      int proc = word(p + 1);
      p += 2;
      return push(EvalStackEntry{0.0, kindProcedureRef, proc, 0}) ? ExecStep::Advance : ExecStep::End;
    }
    case kCodeOmittedArgument:
      // The placeholder of an omitted argument carries the value 0, never
      // what the stack slot held before.
      return push(EvalStackEntry{0.0, kindOmittedArg, -1, 0}) ? ExecStep::Continue : ExecStep::End;
    default:
      return ExecStep::NoBranch;
  }
}
