// The statement executor's frame on hand-written code words (the entry and
// end of a run, the skipped word pair, unsupported codes, the generation
// lists and the pending-error records) and the table of execution-error
// messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../engine_fixture.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/executor/exec_frame.h"
#include "modeling/engine/executor/statement_executor.h"

namespace {

struct ExecRun {
  int errorCode = -1, incomplete = 1, rowCount = -1, objectiveRow = -1, warnPostponed = -1;
  int currentRowName = -1, lineMark = -1;
  double result = -1;
  GenerationLists lists;
  ExecErrorRecord err;
  std::vector<int32_t> marks, marked;
  ExecRun() : marks(8, 0), marked(8, 0) {}
  ~ExecRun() { release_generation_lists(lists); }
};

// Copies the words into a heap block that becomes the current code block.
void load_code(TestEngine &e, const std::vector<int32_t> &words) {
  int count = int(words.size()), handle = 0, status = 0;
  setblk_(2, count, e.heap, e.wa.get(), handle, status);
  ASSERT_EQ(status, 0);
  std::memcpy(tvr_block(e.heap, e.wa.get(), handle), words.data(), words.size() * 4);
  e->code_block = handle;
}

void run(TestEngine &e, ExecRun &r, int first, int last, int modeFlags) {
  xecutes_p_(e.heap, e.wa.get(), first, last, modeFlags, r.incomplete, r.rowCount, r.marks.data(), r.marked.data(),
             r.objectiveRow, r.warnPostponed, 1, r.result, r.currentRowName, r.lists, r.lineMark, r.err,
             r.errorCode);
}

TEST(StatementExecutorFrame, EmptyRangeLeavesEveryOutputClear) {
  for (int mode : {-1, 0}) {
    TestEngine e(1 << 16);
    load_code(e, {337, 337});
    ExecRun r;
    run(e, r, 2, 1, mode);
    EXPECT_EQ(r.errorCode, 0);
    EXPECT_EQ(r.incomplete, 0);
    EXPECT_EQ(r.rowCount, 0);
    EXPECT_EQ(r.objectiveRow, 0);
    EXPECT_EQ(r.warnPostponed, 0);
    EXPECT_EQ(r.currentRowName, 0);
    EXPECT_EQ(r.lineMark, 0);
    for (int k = 0; k < kGenerationListCount; ++k) {
      EXPECT_EQ(r.lists.count[k], 0) << k;
      // Generation mode hands back the variable list as one word; nothing
      // else is ever made.
      bool oneWord = mode == 0 && k == kListRowVariables;
      EXPECT_EQ(r.lists.list[k] != nullptr, oneWord) << mode << " " << k;
      EXPECT_EQ(r.lists.capacity[k], oneWord ? 1 : 0) << k;
    }
  }
}

// The word pair 1070 x is skipped whatever x is; any code word without a
// branch, in range or not, ends the run with error 58 after its console line.
TEST(StatementExecutorFrame, SkippedPairsAndUnsupportedCodes) {
  struct Case {
    std::vector<int32_t> words;
    int error;
    const char *line;
  } cases[] = {
      {{1070, 337}, 0, nullptr},
      {{1070, 337, 1070, -9}, 0, nullptr},
      {{1070, 5, 337}, 58, " Unsupported function code:        337"},
      {{-9}, 58, " Unsupported function code:         -9"},
      {{-68}, 58, " Unsupported function code:        -68"},
  };
  for (const Case &c : cases) {
    for (int mode : {-1, 0}) {
      TestEngine e(1 << 16);
      e.capture();
      load_code(e, c.words);
      ExecRun r;
      run(e, r, 1, int(c.words.size()), mode);
      EXPECT_EQ(r.errorCode, c.error);
      EXPECT_EQ(r.incomplete, c.error ? -1 : 0);
      std::string out = e.output();
      if (c.line)
        EXPECT_NE(out.find(std::string(c.line) + "\n"), std::string::npos) << out;
      else
        EXPECT_EQ(out, "");
      // An error leaves the generation lists other than the chance records empty.
      if (c.error) {
        for (int k = kListRowStarts; k <= kListStageRows; ++k) EXPECT_EQ(r.lists.list[k], nullptr) << k;
      }
    }
  }
}

TEST(StatementExecutorFrame, TraceLineShowsTheRange) {
  TestEngine e(1 << 16);
  e.capture();
  e->trace_level = 3;
  load_code(e, {1070, 0, 1070, 0});
  ExecRun r;
  run(e, r, 1, 4, -1);
  EXPECT_EQ(r.errorCode, 0);
  EXPECT_NE(e.output().find("XECUTES: IP, IEND=          0          4"), std::string::npos) << e.output();
}

// A frame over an empty range, for the helpers of the branches.
struct FrameFixture {
  TestEngine e{1 << 16};
  ExecRun r;
  int last = 0;
  ExecFrame f{e.heap,          e.wa.get(),        last,       false,          1,
              r.marks.data(),  r.marked.data(),   r.lists,    r.err,          r.errorCode,
              r.incomplete,    r.rowCount,        r.objectiveRow, r.warnPostponed, r.currentRowName,
              r.lineMark};
  FrameFixture() { r.errorCode = 0; r.incomplete = 0; r.rowCount = 0; }
  // Runs words as the frame's code from its current state.
  void run_words(const std::vector<int32_t> &words) {
    load_code(e, words);
    f.codeBlock = e->code_block;
    f.refresh();
    last = int(words.size());
    f.run(1);
    f.finish();
  }
};

TEST(StatementExecutorFrame, PendingErrorRecordsGrowAndReadBack) {
  FrameFixture x;
  EvalStackEntry e{0, kindNumber, -1, 0};
  // Enough records to grow the blocks several times; each keeps its own
  // arguments and raise flag.
  for (int k = 1; k <= 40; ++k) {
    int32_t ints[4] = {k, 2 * k, 3 * k, 4 * k};
    double reals[5] = {k + 0.5, 0, 0, 0, -1.0 * k};
    x.r.lineMark = 100 + k;
    ASSERT_TRUE(x.f.record_pending(e, 5 + k % 3, ints, reals, k % 2 == 1));
    EXPECT_EQ(e.pendingError, k);
  }
  for (int k : {1, 2, 17, 40}) {
    EXPECT_EQ(x.f.unpack_pending(k), k % 2 == 1);
    EXPECT_EQ(x.r.errorCode, 5 + k % 3);
    EXPECT_EQ(x.r.err.intArgs[0], k);
    EXPECT_EQ(x.r.err.intArgs[3], 4 * k);
    EXPECT_EQ(x.r.err.realArgs[0], k + 0.5);
    EXPECT_EQ(x.r.err.realArgs[4], -1.0 * k);
    EXPECT_EQ(x.r.lineMark, 100 + k);
  }
  x.f.finish();
  EXPECT_EQ(x.f.pendingInts, nullptr);
  EXPECT_EQ(x.f.pendingReals, nullptr);
}

TEST(StatementExecutorFrame, ListsAreCutToRowsAtTheEnd) {
  FrameFixture x;
  // Two rows of a generation run: per-row lists keep rowCount + 1 words,
  // the frame list its count, the variable list its count + 1.
  for (int row = 1; row <= 2; ++row) {
    for (int k : {kListRowStarts, kListRowNames, kListRowTypes, kListRowFrameEnds, kListRowVariableEnds})
      ASSERT_TRUE(x.f.append(k, row, 100));
    ASSERT_TRUE(x.f.append(kListRowFrames, 7 * row, 100));
    ASSERT_TRUE(x.f.append(kListRowVariables, 3 * row, 100));
  }
  EXPECT_GE(x.r.lists.capacity[kListRowStarts], 100);
  x.r.rowCount = 2;
  x.f.finish();
  for (int k : {kListRowStarts, kListRowNames, kListRowTypes, kListRowFrameEnds, kListRowVariableEnds})
    EXPECT_EQ(x.r.lists.capacity[k], 3) << k;
  EXPECT_EQ(x.r.lists.capacity[kListRowFrames], 2);
  EXPECT_EQ(x.r.lists.capacity[kListRowVariables], 3);
  EXPECT_EQ(x.r.lists.list[kListRowFrames][1], 14);
  EXPECT_EQ(x.r.lists.list[kListRowVariables][1], 6);
  EXPECT_EQ(x.r.lists.list[kListBlockRows], nullptr);
  EXPECT_EQ(x.r.incomplete, 0);
}

TEST(StatementExecutorFrame, TextHandlesAreLimitedAndReleased) {
  FrameFixture x;
  for (int k = 0; k < kExecTextLimit; ++k) {
    int count = 4, handle = 0, status = 0;
    setblk_(1, count, x.e.heap, x.e.wa.get(), handle, status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(x.f.add_text(handle));
  }
  int count = 4, handle = 0, status = 0;
  setblk_(1, count, x.e.heap, x.e.wa.get(), handle, status);
  EXPECT_FALSE(x.f.add_text(handle));
  EXPECT_EQ(x.r.errorCode, kExecTextHandles);
  x.f.finish();
  EXPECT_EQ(x.f.textCount, 0);
  EXPECT_EQ(x.r.incomplete, -1);
}

// ---- Framing codes ----------------------------------------------------------------

std::vector<int32_t> list_of(const ExecRun &r, int k, int n) {
  return r.lists.list[k] ? std::vector<int32_t>(r.lists.list[k], r.lists.list[k] + n) : std::vector<int32_t>{};
}

TEST(StatementFraming, RowsNamesAndObjectives) {
  TestEngine e(1 << 16);
  e.capture();
  // min row; named <= row after a line mark; a declaration end (type 3)
  // that defines no row.
  load_code(e, {-1, 0, -2, -1, -7, 7, -16, 12, 0, 1, -1, 0, 3});
  ExecRun r;
  run(e, r, 1, 13, 0);
  EXPECT_EQ(r.errorCode, 0);
  EXPECT_EQ(r.rowCount, 2);
  EXPECT_EQ(r.objectiveRow, 1);
  EXPECT_EQ(r.lineMark, 12);
  EXPECT_EQ(list_of(r, kListRowStarts, 2), (std::vector<int32_t>{1, 7}));
  EXPECT_EQ(list_of(r, kListRowNames, 2), (std::vector<int32_t>{0, 7}));
  EXPECT_EQ(list_of(r, kListRowTypes, 2), (std::vector<int32_t>{-2, 1}));
  EXPECT_EQ(list_of(r, kListRowFrameEnds, 2), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(list_of(r, kListRowVariableEnds, 2), (std::vector<int32_t>{0, 0}));

  // A second objective ends the run with error 15 at the start of its
  // statement, and the lists are given up.
  load_code(e, {-1, 0, -2, -1, 0, 1, -1, 0, 2});
  ExecRun two;
  run(e, two, 1, 9, 0);
  EXPECT_EQ(two.errorCode, 15);
  EXPECT_EQ(two.err.intArgs[2], 7);
  EXPECT_EQ(two.incomplete, -1);
  for (int k = kListRowStarts; k <= kListStageRows; ++k) EXPECT_EQ(two.lists.list[k], nullptr) << k;
}

TEST(StatementFraming, ForNestingStopsPastThirtyTwoLevels) {
  for (int opened : {31, 32}) {
    TestEngine e(1 << 16);
    std::vector<int32_t> words(size_t(opened), -3);
    for (int k = 0; k < opened; ++k) words.push_back(-2);
    load_code(e, words);
    ExecRun r;
    run(e, r, 1, int(words.size()), 0);
    EXPECT_EQ(r.errorCode, opened == 31 ? 0 : 13) << opened;
    if (opened == 32) {
      EXPECT_EQ(r.err.intArgs[2], 32);
    }
  }
}

// A statement-mode statement end without an assignment is error 18, and
// stores nothing.
TEST(StatementFraming, CalcStatementMustBeAnAssignment) {
  TestEngine e(1 << 16);
  load_code(e, {-1, 0, 1});
  ExecRun r;
  run(e, r, 1, 3, -1);
  EXPECT_EQ(r.errorCode, 18);
  EXPECT_EQ(r.incomplete, -1);
  EXPECT_EQ(exec_error_message(r.errorCode), 225);
}

TEST(StatementFraming, RowCopiesFrameAndDistinctVariables) {
  FrameFixture x;
  x.r.marks[3] = x.r.marks[5] = 1;
  x.r.marked[0] = 3;
  x.r.marked[1] = 5;
  x.f.markedCount = 2;
  x.f.slotCount = 2;
  x.f.slots[1] = 4;
  x.f.slots[2] = 9;
  x.run_words({0, 1});
  EXPECT_EQ(x.r.errorCode, 0);
  EXPECT_EQ(x.r.rowCount, 1);
  EXPECT_EQ(list_of(x.r, kListRowFrames, 2), (std::vector<int32_t>{4, 9}));
  EXPECT_EQ(list_of(x.r, kListRowFrameEnds, 1), (std::vector<int32_t>{2}));
  EXPECT_EQ(list_of(x.r, kListRowVariables, 2), (std::vector<int32_t>{3, 5}));
  EXPECT_EQ(list_of(x.r, kListRowVariableEnds, 1), (std::vector<int32_t>{2}));
  EXPECT_EQ(x.r.marks[3], 0);
  EXPECT_EQ(x.r.marks[5], 0);
}

// A top-level condition whose value is not known in this pass marks the
// expression incomplete and keeps its row for a later pass.
TEST(StatementFraming, UndecidedConditionPostponesTheRow) {
  FrameFixture x;
  x.f.atStatementTop = true;
  x.f.depth = 1;
  x.f.s[1] = EvalStackEntry{1.0, kindVariableDependent, -1, 0};
  x.run_words({-4, 0, 1});
  EXPECT_EQ(x.r.errorCode, 0);
  EXPECT_EQ(x.r.incomplete, -1);
  EXPECT_EQ(x.r.rowCount, 0);
  EXPECT_EQ(x.r.err.intArgs[2], 1);
}

// ---- Execution error messages ----------------------------------------------------

TEST(ExecErrorMessages, TableGivesTheNumberedMessage) {
  struct Case {
    int code, message;
    const char *text;  // first line, without its leading blanks
  } cases[] = {
      {13, 64, "Too many nested @FOR operators."},
      {5, 69, "Undefined arithmetic operation."},
      {8, 71, "Improper use of a variable domain function"},
      {11, 74, "Magnitude of bound exceeds:"},
      {12, 75, "Conflicting bounds on variable:"},
      {18, 225, "Invalid format for a CALC expression.  CALC expressions"},
      {29, 257, "Invalid argument for @SET( 'param', value)"},
      {30, 258, "Model execution halted.  STOP statement encountered"},
      {7, 353, "The limit on recursive procedure calls is:"},
      {136, 360, "Invalid procedure reference."},
      {22, 0, "The model generator ran out of memory."},
      {100, 85, "Stack overflow. Expression too complex."},
      {40, 149, "Target range names and ODBC column names can't"},
      {106, 149, "Target range names and ODBC column names can't"},
      {52, 154, "Attempt to redefine a previously defined set."},
      {137, 154, "Attempt to redefine a previously defined set."},
      {147, 386, "Attempt to allocate a memory block that exceeds"},
      {6, 172, "Internal solver error."},
      {14, 172, "Internal solver error."},
      {0, 172, "Internal solver error."},
      {148, 172, "Internal solver error."},
      {-3, 172, "Internal solver error."},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(exec_error_message(c.code), c.message) << c.code;
    TestEngine e;
    e.capture();
    symxec_emess_(nullptr, e.wa.get(), c.code);
    EXPECT_EQ(e->LastMessageNumber, c.message) << c.code;
    EXPECT_NE(e.output().find(c.text), std::string::npos) << c.code << ": " << e.output();
    EXPECT_EQ(e->ExecMessageFlag, 0);
  }
}

TEST(ExecErrorMessages, NoMarkerIntoTheModelText) {
  TestEngine e;
  e.capture();
  e->CompilePositionFlag = 1;
  const char stmt[] = "ZQXW = 1;";
  std::memcpy(e->StatementBuffer, stmt, sizeof stmt - 1);
  e->StatementLength = int(sizeof stmt - 1);
  e->MessageInt0 = 3;
  // The same message as a compile error shows the statement; as an
  // execution error it does not.
  errmsh_(nullptr, e.wa.get(), 353);
  EXPECT_NE(e.output().find("ZQXW"), std::string::npos) << e.output();
  TestEngine x;
  x.capture();
  x->CompilePositionFlag = 1;
  std::memcpy(x->StatementBuffer, stmt, sizeof stmt - 1);
  x->StatementLength = int(sizeof stmt - 1);
  x->MessageInt0 = 3;
  symxec_emess_(nullptr, x.wa.get(), 7);
  EXPECT_NE(x.output().find("The limit on recursive procedure calls"), std::string::npos);
  EXPECT_EQ(x.output().find("ZQXW"), std::string::npos) << x.output();
  EXPECT_EQ(x->ExecMessageFlag, 0);
}

}  // namespace
