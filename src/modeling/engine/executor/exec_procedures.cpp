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

ExecStep ExecFrame::procedures(int c) {
  switch (c) {
    case kCodePshAtRef:
      return push_value(0, kindAttributeRef, word(++p)) ? ExecStep::Continue : ExecStep::End;
    case kCodePshStRef:
      return push_value(0, kindSetRef, word(++p)) ? ExecStep::Continue : ExecStep::End;
    case kCodeRowVec:
      return push_value(0, kindRowNameRef, word(++p)) ? ExecStep::Continue : ExecStep::End;
    case kCodePushSubm:
      return push_value(0, kindSubmodelRef, word(++p)) ? ExecStep::Continue : ExecStep::End;
    case kCodeSize: {
      int set = word(++p);
      if (!build_set(set)) return ExecStep::End;
      return push_value(TvrStore{heap, wa}.sf(&SetTable::member_count, set), kindNumber, -1) ? ExecStep::Continue
                                                                                             : ExecStep::End;
    }
    case kCodeDupeTos:
      if (depth < 1) return unsupported(c);
      return push(s[depth]) ? ExecStep::Continue : ExecStep::End;
    case kCodeVersion:
      return push_value(double(1.0f), kindNumber, -1) ? ExecStep::Continue : ExecStep::End;
    case kCodePushDummyVar: {
      int k = word(++p);
      int at = callDepth > 0 ? calls[callDepth].argumentBase + k : k;
      if (at < 1 || at > depth) return fail(kExecProcedureReference);
      return push(s[at]) ? ExecStep::Continue : ExecStep::End;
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
  slotOffset = slotCount;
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
  slotOffset = callDepth > 1 ? calls[callDepth - 1].savedIndexCount : 0;
  wa->code_block = call.savedCodeBlock;
  codeBlock = call.savedCodeBlock;
  refresh();
  depth = call.argumentBase;
  stackBase = call.savedStackBase;
  --callDepth;
  return ExecStep::Continue;
}
