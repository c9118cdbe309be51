// The evaluator of compiled expressions: xecute_ runs one expression of the
// ExpressionCode on a value stack and leaves its value. The model generator
// evaluates rows with it, the set builder membership conditions and the
// output operations the arguments of output functions. An arithmetic failure
// is carried by the value it spoils (a pending error) and reported only when
// that value reaches the result.
#pragma once

#include <cstdint>

#include "modeling/engine/work_area.h"

// Kinds of a value-stack entry.
enum EvalKind : int32_t {
  kindNumber = -16000,
  kindText = -16001,
  kindRowRef = -16002,
  kindVariableRef = -16003,
  kindVariableDependent = -16004,
  kindAttributeRef = -16005,
  kindSetRef = -16006,
  kindRowNameRef = -16007,
  kindSubmodelRef = -16008,
  kindOmittedArg = -16009,
  kindProcedureRef = -16010,
  kindPendingError = -100
};

struct EvalStackEntry {
  double value;
  int32_t kind;
  int32_t ref;           // variable, row, or text block handle; -1 none
  int32_t pendingError;  // 0, or the 1-based pending-error record it carries
};

// Statuses of an evaluation (0: none).
enum EvalStatus : int {
  kEvalSubscript = 2,      // attribute subscript out of range (recorded)
  kEvalTextExpected = 3,   // @STRLEN of a number (ends)
  kEvalNumberExpected = 4, // a text where a number is required (ends)
  kEvalArithmetic = 5,     // arithmetic or domain error (recorded)
  kEvalTextLimit = 6,      // more than 256 texts (ends)
  kEvalMemory = 7,         // heap exhausted (ends)
  kEvalStack = 8,          // stack, slots or loops exhausted (ends)
  kEvalSetBuild = 9,       // a set could not be built (recorded)
  kEvalMemberName = 10,    // a member name could not be produced (recorded)
  kEvalRowInstance = 11,   // no row with these subscripts (recorded)
  kEvalReference = 12,     // a variable or row reference expected (recorded)
  kEvalDualsOff = 13,      // dual values requested while off (recorded)
  kEvalRangesOff = 14,     // range values unavailable (recorded)
  kEvalTextOperand = 15,   // unsupported operation on a text (recorded)
  kEvalFormat = 16,        // @FORMAT arguments unusable (ends)
  kEvalDistribution = 17,  // the distribution sampler could not be created (ends)
  kEvalInvalidCode = 18    // unsupported code or too few stack entries (ends)
};

constexpr int kEvalStackLimit = 510;
constexpr int kEvalSlotLimit = 60;
constexpr int kEvalLoopLimit = 20;
constexpr int kEvalTextLimitCount = 256;
constexpr int kEvalNoIndex = -2147483640;

// What one evaluation reports besides its value: the error arguments, the
// line mark and the output item list. xecute_ hands the work area's own
// fields; a caller that evaluates on several threads gives each call its
// own record and copies it back itself.
struct EvalReport {
  int errorIntArgs[4];
  double errorRealArgs[5];
  int execLineMark;
  EvalOutputList *output;
};

// The full form. code is the heap block of the instruction words when
// codeBlock > 0 (its address is read again after every allocation), else the
// words at `words`; positions are 1-based. Returns true when a scalar
// variable whose value the solve determines was fetched.
int tvr_evaluate(int32_t *heap, EngineWorkArea *wa, int codeBlock, const int32_t *words, int first, int last,
                 const int *indexValues, int indexCount, const int *callerVector, int &stopFlag, int &status,
                 double &accumulator, double &result, EvalReport &report);

// The evaluator as every engine caller uses it: the error arguments, the line
// mark and the output items land in the work area.
int xecute_(int32_t *heap, EngineWorkArea *wa, int codeBlock, int first, int last, const int *indexValues,
            int indexCount, const int *callerVector, int &stopFlag, int reserved, int &status, double &accumulator,
            double &result);
// The same over words that are not in the heap.
int xecute_words(int32_t *heap, EngineWorkArea *wa, const int32_t *words, int first, int last,
                 const int *indexValues, int indexCount, const int *callerVector, int &stopFlag, int &status,
                 double &accumulator, double &result);

// Text helpers of the operators.
int heapstringlength_(int32_t *heap, EngineWorkArea *wa, int block);
int hstrcmpw_(int32_t *heap, EngineWorkArea *wa, int first, int second);
char upper_(char c);
// The format text of a @FORMAT template: "%" and at most 30 body characters
// (out holds 32), with the conversion letter in lower case.
void format_template_text(const char *t, char *out);
// True when a format text is usable for a number (numeric) or a text; F and
// S are rewritten in place as f and s (defined with the executor services).
bool formatok_(char *text, bool numeric);
// Releases the blocks of the output item list.
void tvr_release_output_list(EngineWorkArea *wa, EvalOutputList &list);
