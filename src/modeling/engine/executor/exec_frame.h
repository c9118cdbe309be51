// The call frame of one statement-executor run, shared by the executor's
// source files: the value stack, the nesting levels, the statement state,
// the temporary texts, the pending errors and the generation lists, with
// the helpers every branch uses.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "modeling/engine/executor/eval_frame.h"
#include "modeling/engine/executor/evaluator.h"
#include "modeling/engine/executor/statement_executor.h"

// A double accepted as an integer: within 1e-6 of its truncation and no
// larger in magnitude than the engine's largest integer.
inline bool exec_whole(double v) { return std::fabs(v) <= kTvrMaxInt && std::fabs(v - std::trunc(v)) <= 1e-6; }

// How a branch ends: the next instruction follows (Continue), the branch has
// put p on the next instruction itself (Advance), or the run ends (End,
// with errorCode set). NoBranch: the code has no branch here.
enum class ExecStep { Continue, Advance, End, NoBranch };

struct ExecFrame {
  ExecFrame(int32_t *h, EngineWorkArea *w, const int &lastWord, bool statement, int passNumber, int32_t *marks,
            int32_t *marked, GenerationLists &l, ExecErrorRecord &e, int &code, int &inc, int &rows, int &objective,
            int &warn, int &rowName, int &mark)
      : heap(h), wa(w), last(lastWord), statementMode(statement), pass(passNumber), variableMarks(marks),
        markedVariables(marked), lists(l), err(e), errorCode(code), incomplete(inc), rowCount(rows),
        objectiveRow(objective), warnPostponed(warn), currentRowName(rowName), lineMark(mark) {}

  int32_t *heap;
  EngineWorkArea *wa;
  const int &last;
  bool statementMode;
  int pass;
  int32_t *variableMarks;
  int32_t *markedVariables;
  GenerationLists &lists;
  ExecErrorRecord &err;
  int &errorCode;
  int &incomplete;
  int &rowCount;
  int &objectiveRow;
  int &warnPostponed;
  int &currentRowName;
  int &lineMark;

  // Code block and the current address of its words.
  int codeBlock = 0;
  const int32_t *code = nullptr;
  int codeLength = 0;
  int p = 0;

  // Value stack (1-based) and the cached top entry.
  EvalStackEntry s[kExecStackLimit + 16];
  int depth = 0;
  double topValue = 0;
  int topKind = kindNumber;

  // Nesting levels (1-based).
  int level = 1;
  int levelPass[kExecLevelLimit + 2] = {};
  int levelDecided[kExecLevelLimit + 2] = {};

  // Statement state.
  int rowPass = 0;
  bool notDefinable = false;
  bool atStatementTop = false;
  int conditionDepth = 0;
  int statementStart = 0;
  bool assignmentPending = false;
  int assignmentTarget = 0;
  double assignmentValue = 0;
  int markedCount = 0;

  // Index slots of the open set loops (the values a row's frame copies)
  // and the set of each open loop.
  int slots[kExecSlotLimit + 1] = {};
  int slotCount = 0;
  int loopSets[kExecLoopLimit + 1] = {};
  int loopCount = 0;
  // Base of the current procedure call's stack (0: no call).
  int stackBase = 0;
  // The open set loops, and the index slots of the innermost running
  // procedure call, which PUSHX counts from.
  SetLoop loops[kExecLoopLimit + 1] = {};
  int slotOffset = 0;
  // Jumps since the last interrupt poll.
  int jumpCount = 0;

  // Temporary texts.
  int texts[kExecTextLimit] = {};
  int textCount = 0;

  // Pending errors: six int32 and six double words per record.
  int pendingCount = 0;
  int pendingCapacity = 0;
  void *pendingInts = nullptr;
  void *pendingReals = nullptr;
  bool deferErrors = true;

  // Procedure calls: the code block in force before the first call of the
  // run, the call depth and one record per depth.
  int callDepth = 0;
  int savedCodeBlock = 0;
  struct ProcedureCall {
    int procedure;
    int savedCodeBlock;
    int argumentBase;    // depth below the first argument
    int returnPosition;  // position of the call's operand word
    int savedIndexCount;
    int savedLast;
    int savedStackBase;
  };
  ProcedureCall calls[kExecCallLimit + 1] = {};
  // Last word of the running stretch: the body of the innermost procedure
  // call, else the caller's last.
  int runLast = 0;
  int run_end() const { return callDepth > 0 ? runLast : last; }
  // Entries of the current statement: above the arguments of the innermost
  // procedure call, the whole stack outside calls.
  int local_stack_size() const { return depth - stackBase; }

  // Refreshes the address of the code words; called after every allocation.
  void refresh();
  int word(int q) const { return (q >= 1 && q <= codeLength) ? code[q - 1] : 0; }

  void run(int first);
  ExecStep branch(int c);
  // The statement framing codes.
  ExecStep framing(int c);
  // Pushes a plain entry; false (error 100) past the checked depth.
  bool push_value(double value, int kind, int ref) { return push(EvalStackEntry{value, kind, ref, 0}); }
  // Procedure calls and the pushes of whole-object references.
  ExecStep procedures(int c);
  ExecStep call_procedure();
  ExecStep return_from_procedure();
  // Texts and console output.
  ExecStep output(int c);
  ExecStep write_items(int c);
  ExecStep format_text();
  ExecStep new_line();
  ExecStep name_text();
  // Script control and parameter statements.
  ExecStep control(int c);
  ExecStep solve_submodels(int c);
  ExecStep stop_message(int c);
  ExecStep divert();
  ExecStep set_parameter();
  ExecStep api_parameter();
  // Solution queries and the solution report.
  ExecStep queries(int c);
  // Data-link statements, text input and the R link.
  ExecStep links(int c);
  ExecStep link_statement(int c);
  ExecStep link_input(int c, int n, int a);
  ExecStep link_output(int c, int n, int a);
  ExecStep read_input(int c);
  ExecStep r_statements(int c, int a, int targets);
  int expression_end(int from) const;
  void link_error_details();
  char *text_chars(int handle) { return reinterpret_cast<char *>(tvr_block(heap, wa, handle)); }
  // Releases handle when it is the newest temporary text.
  void release_newest(int handle);
  // Records execution error `error` as a pending error of entry e (raise
  // flag set) while errors are deferred, else ends the run with it.
  ExecStep defer_or_fail(EvalStackEntry &e, int error);
  // Raises the pending error entry e carries: it becomes the top entry and
  // the run ends with its record.
  ExecStep raise_pending(int k);
  ExecStep begin_row();
  ExecStep end_row();
  ExecStep end_condition();
  bool append_frame();
  void finish();

  // Operands, set loops and jumps.
  ExecStep operands(int c);
  ExecStep push_attribute_element();
  // Copies the values and kinds of the d subscripts from b; the largest
  // pending-error marker among them.
  int take_subscripts(int b, int d, double *vals, int *kinds) const;
  ExecStep push_member_name();
  ExecStep push_row_reference();
  ExecStep conditional_jump();
  // Moves p to the target of the offset word at q; poll: count the jump and
  // ask the host for interrupts every thousand jumps.
  ExecStep jump(int q, bool poll);
  // Pushes an entry; false (error 100) past the checked depth.
  bool push(const EvalStackEntry &e);
  // The kind of the n entries from b taken as one value: variable-dependent
  // when one depends on a variable the solve still determines, else number.
  int merged_kind(int b, int n) const;
  // The variable bookkeeping of a statement in generation mode.
  void note_variable(int v, int at);
  // Builds a set on demand; false with error 51 when it cannot be built.
  bool build_set(int set);
  // A new temporary text of the n characters; 0 with error 21 or 22.
  int new_text(const char *chars, int64_t n);
  // Execution error `error` with the error record as filled: recorded on
  // entry e while errors are deferred (the run goes on), else the run ends.
  ExecStep deferred_error(EvalStackEntry &e, int error);
  // Stack overflow: message 85 and error 100.
  ExecStep overflow();

  // Operators and functions.
  ExecStep operators(int c);
  ExecStep one_argument(int c);
  ExecStep fixed_arguments(int c, int k);
  ExecStep join_or_repeat(int c, EvalStackEntry &x, EvalStackEntry &y);
  ExecStep subtraction();
  ExecStep counted_function(int c);
  ExecStep choose();
  ExecStep membership(int c);
  // Declarations.
  ExecStep declarations(int c);
  ExecStep domain_declaration(int c);
  ExecStep range_declaration(int c);
  ExecStep simple_bound(int c);
  ExecStep warning();
  ExecStep priority();
  ExecStep block_row();
  ExecStep special_set(int c);
  ExecStep bound_outcome(int status, int v, int at);
  // The start shared by the declarations: error 18 in statement mode; in a
  // pass other than the statement's the stack is emptied and the step
  // returned skips the declaration as `skip` says. NoBranch: apply it.
  enum class Skip { Continue, ThreeWords, ToStatementEnd };
  ExecStep declaration_gate(Skip skip);
  // The position after the LINEMARK pairs from q, lineMark set by them.
  int skip_line_marks(int q);
  // A variable reference or dependent value whose variables are fixed
  // becomes a plain number.
  void make_plain(EvalStackEntry &e);
  // Resizes heap blocks (handle, element code) to capacity entries; false
  // (error 22) when one cannot grow.
  bool resize_table(int capacity, std::initializer_list<std::pair<int *, int>> blocks);
  bool set_label(const EvalStackEntry &e, bool commas, char *label, int &length);
  int label_number(const char *label, int length, int wanted, NameHashTable &names, int &count);

  // Stochastic declarations and scenario statistics.
  ExecStep stochastic(int c);
  // The set that owns attribute a (0 none) and the element of its member j
  // (0 none), members counted in set order, run-time insertions included.
  int attribute_set(int a) const;
  int attribute_element(int a, int j) const;

  // Ranking and sorting, and run-time set changes.
  ExecStep set_changes(int c);
  // Model commands handed to the solve driver.
  ExecStep model_commands(int c);
  // Matrix functions and quasi-random fills of attributes.
  ExecStep matrix(int c);

  // Value functions.
  ExecStep values(int c);
  ExecStep distribution_function(int c);
  int distribution_check(int index, int kind, int k, int b, double &bad) const;
  ExecStep date_function(int c);
  ExecStep lmtd(int c);
  // The arithmetic-error path: error 5 at position at, recorded on e with
  // its raise flag while errors are deferred, else the run ends.
  ExecStep arithmetic_error(EvalStackEntry &e, bool raise, int at);

  // Chart statements and @INTEGRAL.
  ExecStep charts(int c);
  ExecStep template_chart(int n);
  ExecStep integral();
  ExecStep table();
  // When pending errors exist: the argument among the top c with the
  // largest marker raises its error (End); NoBranch when none carries one.
  ExecStep raise_largest_pending(int c);

  // Ends the run with an execution error.
  ExecStep fail(int error) {
    errorCode = error;
    return ExecStep::End;
  }
  ExecStep unsupported(int c);

  // Appends value to a generation list, growing it to the larger of twice
  // the needed length and floor; false (error 19) when it cannot grow.
  bool append(int list, int32_t value, int floor);

  // Takes a new temporary text handle; false (error 21) past the limit.
  bool add_text(int handle);
  void release_texts();

  // Records a pending error of `error` with the given arguments on entry e;
  // raise: a statement end that meets it ends the run with it. False (error
  // 22) when the record blocks cannot grow.
  bool record_pending(EvalStackEntry &e, int error, const int32_t intArgs[4], const double realArgs[5], bool raise);
  // Copies record k into errorCode, the error record and lineMark; returns
  // its raise flag.
  bool unpack_pending(int k);
};
