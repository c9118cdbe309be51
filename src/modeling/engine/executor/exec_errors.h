// Execution errors of the statement executor: the record of their message
// arguments, the error numbers the frame itself raises, and the table that
// turns an execution error number into the engine's numbered message.
#pragma once

#include <cstdint>

#include "modeling/engine/work_area.h"

// Arguments of an execution error. By convention intArgs[0] is an object
// number (variable, set, row), intArgs[1] the row name of the failing
// statement and intArgs[2] the position of the failing instruction;
// realArgs[0] is the offending value. Texts are blank when unused.
struct ExecErrorRecord {
  int32_t intArgs[4];
  double realArgs[5];
  char text1[kTvrMaxLine];
  char text2[kTvrMaxLine];
};

// Zeros the numbers and blanks the texts.
void clear_exec_error(ExecErrorRecord &record);

// Execution error numbers raised by the executor frame.
enum ExecError : int {
  kExecArithmetic = 5,       // undefined arithmetic operation
  kExecNestedFor = 13,       // too many nested @FOR levels
  kExecMultipleObjectives = 15,  // a second objective in one run
  kExecCalcFormat = 18,      // a declaration in statement mode, or not an assignment
  kExecListMemory = 19,      // a generation list could not be grown
  kExecTextHandles = 21,     // more temporary texts than the call may hold
  kExecGeneratorMemory = 22, // a declaration table or the pending-error blocks
  kExecUnsupportedCode = 58, // a code word without a branch
  kExecStackOverflow = 100,  // value stack too deep at an instruction start
  // Raised by the statement branches.
  kExecTextOperand = 4,      // a text where a number is needed
  kExecProcedureDepth = 7,   // procedure calls nested too deep
  kExecInterrupt = 10,       // the user interrupted the run
  kExecRangesOnInteger = 17, // range analysis of an integer model
  kExecDualsOff = 20,        // a dual value while dual computations are off
  kExecNumberExpected = 23,  // a prefix function expected a number
  kExecRangesOff = 24,       // range values while range analysis is off
  kExecReferenceExpected = 25,  // a variable or row reference expected
  kExecFormat = 26,          // unusable @FORMAT arguments
  kExecTextExpected = 27,    // a prefix function expected a text
  kExecSetArgument = 29,     // a bad @SET argument
  kExecStop = 30,            // a STOP statement
  kExecRelease = 31,         // @RELEASE of anything but a variable
  kExecTimeLimit = 32,       // the solver time limit
  kExecIterationLimit = 33,  // the solver iteration limit
  kExecApiSetArgument = 34,  // a bad @APISET argument
  kExecSetBuild = 51,        // a set could not be built
  kExecDivertNesting = 73,   // too many nested divert files
  kExecDivertOpen = 74,      // a divert file could not be opened
  kExecSoluUsage = 79,       // a bad @SOLU argument list
  kExecSubmodelName = 115,   // a submodel name in an assignment
  kExecProcedureReference = 136  // a procedure argument of an unusable kind
};

constexpr int kExecErrorCount = 147;  // execution errors 1..147
constexpr int kExecInternalMessage = 172;

// The numbered message of an execution error (172 for codes without one).
int exec_error_message(int code);

// Prints the numbered message of execution error `code`. The message shows
// no marker into the model text while it prints: an execution error has no
// text position.
void symxec_emess_(int32_t *heap, EngineWorkArea *wa, int code);

// The numeric message arguments of the work area copied out to, and back
// from, the four integers and five reals an error record keeps.
inline void tvr_save_message_numbers(const EngineWorkArea *wa, int32_t ints[4], double reals[5]) {
  ints[0] = wa->MessageInt0;
  ints[1] = wa->MessageInt1;
  ints[2] = wa->MessageInt2;
  ints[3] = wa->MessageInt3;
  reals[0] = wa->MessageReal1;
  reals[1] = wa->MessageReal2;
  reals[2] = wa->MessageReal3;
  reals[3] = wa->MessageReal4;
  reals[4] = wa->MessageReal5;
}
inline void tvr_restore_message_numbers(EngineWorkArea *wa, const int32_t ints[4], const double reals[5]) {
  wa->MessageInt0 = ints[0];
  wa->MessageInt1 = ints[1];
  wa->MessageInt2 = ints[2];
  wa->MessageInt3 = ints[3];
  wa->MessageReal1 = reals[0];
  wa->MessageReal2 = reals[1];
  wa->MessageReal3 = reals[2];
  wa->MessageReal4 = reals[3];
  wa->MessageReal5 = reals[4];
}
