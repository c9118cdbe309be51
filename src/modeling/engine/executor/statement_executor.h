// The statement executor: xecutes_p_ runs a stretch of compiled code as a
// sequence of statements. In statement mode (CALC sections, procedure
// bodies, scripts) the statements are carried out for their effect; in
// generation mode one model expression per call becomes scalar rows and
// declarations, handed back in the generation lists for the generator to
// file per expression, once per pass until the expression is complete.
#pragma once

#include <cstdint>

#include "modeling/engine/executor/exec_errors.h"
#include "modeling/engine/work_area.h"

// The ten generation lists of one call (int32 lists in C memory). The caller
// supplies them empty and files them after the call.
enum GenerationList : int {
  kListRowStarts,        // per row: position of the statement start
  kListRowNames,         // per row: row-name number, 0 none
  kListRowTypes,         // per row: -2 min, -1 >=, 0 =, 1 <=, 2 max
  kListRowFrames,        // set-loop index values of every row, concatenated
  kListRowFrameEnds,     // per row: frame entries up to and including it
  kListRowVariableEnds,  // per row: variable entries up to and including it
  kListRowVariables,     // distinct variables of each row, concatenated
  kListBlockRows,        // block-row records
  kListStageRows,        // stage-row records
  kListChance,           // chance-constraint records
  kGenerationListCount
};

struct GenerationLists {
  int32_t *list[kGenerationListCount] = {};
  int count[kGenerationListCount] = {};
  int capacity[kGenerationListCount] = {};
};

// Releases every list and sets its count and capacity to 0.
void release_generation_lists(GenerationLists &lists);

constexpr int kExecStackLimit = 496;    // value-stack depth checked at each instruction
constexpr int kExecLevelLimit = 32;     // @FOR nesting levels
constexpr int kExecSlotLimit = 60;     // index slots of the open set loops
constexpr int kExecLoopLimit = 20;     // open set loops
constexpr int kExecTextLimit = 128;     // temporary text blocks of one call
constexpr int kExecCallLimit = 32;      // nested procedure calls
constexpr int kExecSkipWord = 1070;     // skipped together with the word after it
constexpr int kExecFirstCode = -67;
constexpr int kExecLastCode = 336;

// Bit 0 of modeFlags: statement mode.
constexpr int kExecStatementMode = 1;

// Runs the words first..last of the work area's current code block.
// last is read again after every branch that may call out. variableMarks
// (one word per variable, 1 while listed for the current statement) and
// markedVariables (the variables listed) belong to the calling thread;
// they are left cleared. Outputs as named; errorCode is 0 or the execution
// error, with its arguments in errorRecord. incomplete is -1 when the
// expression needs another pass or the run ended in an error.
void xecutes_p_(int32_t *heap, EngineWorkArea *wa, int first, const int &last, int modeFlags, int &incomplete,
                int &rowCount, int32_t *variableMarks, int32_t *markedVariables, int &objectiveRow,
                int &warnPostponed, int pass, double &result, int &currentRowName, GenerationLists &lists,
                int &lineMark, ExecErrorRecord &errorRecord, int &errorCode);

// Runs the words first..last of the current code block in statement mode
// (a CALC section); error is the executor's error code, 0 on success, and
// its arguments are copied into the message arguments of the work area.
void execcalc_(int32_t *heap, EngineWorkArea *wa, int first, int last, int &error);
// Runs procedure p's body from the procedure code block; the current code
// block is the same afterwards whatever the result.
void execproc_(int32_t *heap, EngineWorkArea *wa, int procedure, int &error);
// The position of the first word of the current code block.
void updateptrs_(EngineWorkArea *wa, int &position);
