// Procedure calls of the statement executor and the pushes of whole-object
// references that the statement functions take as arguments. A procedure
// runs inline: its arguments stay on the stack below what its body pushes,
// the body is read from the procedure code block, and its end returns to the
// word after the call.
#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/exec_frame.h"
#include "modeling/engine/model_storage.h"

namespace {

enum : int {
  kCodePshAtRef = 155, kCodePshStRef = 156, kCodeRowVec = 160, kCodeSize = 161, kCodeDupeTos = 162,
  kCodePushSubm = 167, kCodeExecProc = 254, kCodePushDummyVar = 321, kCodeEndProc = 322, kCodeVersion = 336
};

bool argument_kind_ok(int kind) {
  return kind == kindNumber || kind == kindText || kind == kindRowRef || kind == kindVariableRef ||
         kind == kindVariableDependent || kind == kindAttributeRef || kind == kindRowNameRef;
}

}  // namespace

bool ExecFrame::ensure_set(int set) {
  if (set < 1 || set > wa->set_count) return false;
  TvrStore st{heap, wa};
  if (st.sf(&SetTable::allocated, set) > 0) return true;
  // Attribute elements sit at the top of the element storage: when building
  // the set grows it, the references to them move up by the growth.
  int capacity = wa->element_capacity, boundary = wa->element_capacity - wa->set_elements;
  int failed = allocset_(heap, wa, set);
  refresh();
  int shift = wa->element_capacity - capacity;
  if (shift != 0)
    for (int i = 1; i <= depth; ++i)
      if (s[i].kind == kindVariableRef && s[i].ref > boundary) s[i].ref += shift;
  return failed == 0;
}

ExecStep ExecFrame::procedures(int c) {
  switch (c) {
    case kCodePshAtRef:
      push(0, kindAttributeRef, word(++p));
      return ExecStep::Continue;
    case kCodePshStRef:
      push(0, kindSetRef, word(++p));
      return ExecStep::Continue;
    case kCodeRowVec:
      push(0, kindRowNameRef, word(++p));
      return ExecStep::Continue;
    case kCodePushSubm:
      push(0, kindSubmodelRef, word(++p));
      return ExecStep::Continue;
    case kCodeSize: {
      int set = word(++p);
      if (!ensure_set(set)) {
        err.intArgs[1] = set;
        return fail(kExecSetBuild);
      }
      push(TvrStore{heap, wa}.sf(&SetTable::member_count, set), kindNumber, -1);
      return ExecStep::Continue;
    }
    case kCodeDupeTos:
      if (depth >= 1) {
        s[depth + 1] = s[depth];
        ++depth;
      }
      return ExecStep::Continue;
    case kCodeVersion:
      push(double(1.0f), kindNumber, -1);
      return ExecStep::Continue;
    case kCodePushDummyVar: {
      int k = word(++p);
      int at = callDepth > 0 ? calls[callDepth].argumentBase + k : k;
      if (at < 1 || at > depth) return fail(kExecProcedureReference);
      s[depth + 1] = s[at];
      ++depth;
      return ExecStep::Continue;
    }
    case kCodeExecProc:
      return call_procedure();
    case kCodeEndProc:
      return return_from_procedure();
    default:
      return ExecStep::NoBranch;
  }
}

ExecStep ExecFrame::call_procedure() {
  if (callDepth + 1 > kExecCallLimit) {
    err.intArgs[0] = kExecCallLimit;
    return fail(kExecProcedureDepth);
  }
  const int operand = p + 1;
  const int procedure = word(operand);
  CompileState &cs = wa->compile;
  if (procedure < 1 || procedure > wa->procedure_names.count || cs.procedureEntryBlock <= 0 ||
      cs.procedureArgBlock <= 0 || cs.procedureCodeBlock <= 0)
    return fail(kExecProcedureReference);
  TvrStore st{heap, wa};
  const int n = st.get(cs.procedureArgBlock, procedure);
  if (n > depth) return fail(kExecProcedureReference);
  for (int i = depth - n + 1; i <= depth; ++i)
    if (!argument_kind_ok(s[i].kind)) return fail(kExecProcedureReference);
  const int d = ++callDepth;
  ProcedureCall &call = calls[d];
  call.procedure = procedure;
  call.savedCodeBlock = wa->code_block;
  if (d == 1) savedCodeBlock = wa->code_block;
  call.argumentBase = depth - n;
  call.returnPosition = operand;
  call.savedIndexCount = slotCount;
  call.savedLast = run_end();
  call.savedStackBase = stackBase;
  stackBase = depth;
  wa->code_block = cs.procedureCodeBlock;
  codeBlock = cs.procedureCodeBlock;
  refresh();
  p = st.get(cs.procedureEntryBlock, procedure);
  runLast = st.get(cs.procedureEntryBlock, procedure + 1) - 1;
  return ExecStep::Advance;
}

ExecStep ExecFrame::return_from_procedure() {
  if (callDepth < 1) return ExecStep::Continue;
  ProcedureCall &call = calls[callDepth];
  p = call.returnPosition;
  runLast = call.savedLast;
  slotCount = call.savedIndexCount;
  wa->code_block = call.savedCodeBlock;
  codeBlock = call.savedCodeBlock;
  refresh();
  depth = call.argumentBase;
  stackBase = call.savedStackBase;
  --callDepth;
  return ExecStep::Continue;
}
