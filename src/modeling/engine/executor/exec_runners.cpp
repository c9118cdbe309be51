// The two ways into the statement executor's statement mode: execcalc_ runs
// a stretch of the current code block (a CALC section the compiler has just
// compiled), execproc_ runs one procedure body from the procedure code
// block. updateptrs_ gives the heap position of the current code block.
#include <cstring>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/exec_services.h"
#include "modeling/engine/executor/statement_executor.h"

void execcalc_(int32_t *heap, EngineWorkArea *wa, int first, int last, int &error) {
  ExecErrorRecord record;
  clear_exec_error(record);
  GenerationLists lists;
  int incomplete = 0, rowCount = 0, objectiveRow = 0, warnPostponed = 0, currentRowName = 0, lineMark = 0;
  double result = 0;
  // Statement mode keeps no variable marks: the lists are never touched.
  int32_t *marks = nullptr, *marked = nullptr;
  CompileState &cs = wa->compile;
  const int outer = cs.statementRun;
  cs.statementRun = 1;
  xecutes_p_(heap, wa, first, last, -1, incomplete, rowCount, marks, marked, objectiveRow, warnPostponed, 1,
             result, currentRowName, lists, lineMark, record, error);
  cs.statementRun = outer ? 1 : 0;
  if (error != 0) eerrtolerrconditional_(heap, wa, record);
  cs.lastExecutedLine = lineMark;
  cs.executionLine = lineMark;
  wa->ExecLineNumber = lineMark;
  release_generation_lists(lists);
}

void execproc_(int32_t *heap, EngineWorkArea *wa, int procedure, int &error) {
  error = 0;
  CompileState &cs = wa->compile;
  if (procedure < 1 || procedure > wa->procedure_names.count || cs.procedureEntryBlock <= 0 ||
      cs.procedureCodeBlock <= 0)
    return;
  const int32_t *entry = tvr_block(heap, wa, cs.procedureEntryBlock);
  int first = entry[procedure - 1], last = entry[procedure] - 1;
  if (first > last) return;
  int saved = wa->code_block;
  wa->code_block = cs.procedureCodeBlock;
  execcalc_(heap, wa, first, last, error);
  wa->code_block = saved;
}

void updateptrs_(EngineWorkArea *wa, int &position) {
  // Blocks are addressed through their handles; the first word of the
  // current code block is its word 1.
  position = wa->code_block > 0 ? 1 : 0;
}
