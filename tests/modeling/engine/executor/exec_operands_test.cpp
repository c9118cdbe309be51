// Operands, set loops and jumps of the statement executor on hand-written
// code over a small compiled model.
#include <gtest/gtest.h>

#include "exec_fixture.h"

namespace {

const char *kModel = "MODEL:\nSETS:\n S / A B C /: X;\nENDSETS\nMIN = Y;\nEND\n";

// @FOR( S( I): [R] X( I) >= ...) written out: every member defines a row
// whose frame is its index, listing its one variable.
std::vector<int32_t> loop_rows(int set, int rowName) {
  std::vector<int32_t> w = {-3, 6, set, 7, 0, -1};
  if (rowName) w.insert(w.end(), {-7, rowName});
  w.insert(w.end(), {4, 1, 3, 1, set, 0, 1, 8, 0, 10, -2});
  int getnext = 4, popset = int(w.size()) - 1, go = int(w.size()) - 3;
  w[size_t(getnext)] = popset - (getnext + 1);  // offset word at position getnext + 1
  w[size_t(go)] = getnext - (go + 1);
  return w;
}

TEST(ExecOperands, SetLoopDefinesOneRowPerMemberWithItsFrame) {
  ExecModel m;
  ASSERT_TRUE(m.compile(kModel));
  int s = m.set("S");
  ASSERT_EQ(m.run_words(loop_rows(s, 0), 0), 0);
  EXPECT_EQ(m.rowCount, 3);
  EXPECT_EQ(m.incomplete, 0);
  EXPECT_EQ(m.list(kListRowFrames), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(m.list(kListRowFrameEnds), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(m.list(kListRowVariables),
            (std::vector<int32_t>{m.element("X", 1), m.element("X", 2), m.element("X", 3)}));
  EXPECT_EQ(m.list(kListRowTypes), (std::vector<int32_t>{1, 1, 1}));

  // A named row puts the loop's set before its index.
  ASSERT_EQ(m.run_words(loop_rows(s, 1), 0), 0);
  EXPECT_EQ(m.list(kListRowFrames), (std::vector<int32_t>{s, 1, s, 2, s, 3}));
  EXPECT_EQ(m.list(kListRowNames), (std::vector<int32_t>{1, 1, 1}));
}

// A variable read several times is listed once; one whose value is fixed
// is not listed at all.
TEST(ExecOperands, RowListsEachUnfixedVariableOnce) {
  ExecModel m;
  ASSERT_TRUE(m.compile(kModel));
  int y = m.var("Y"), x1 = m.element("X", 1), x2 = m.element("X", 2);
  m.st().put(m->var_kind_block, x2, 6);
  ASSERT_EQ(m.run_words({-1, 2, y, 2, x1, 2, y, 2, x2, 0, 1}, 0), 0);
  EXPECT_EQ(m.list(kListRowVariables), (std::vector<int32_t>{y, x1}));
  EXPECT_EQ(m.marks[size_t(y)], 0);
}

// A condition at the statement's top that reads a variable not known in any
// pass makes the row undefinable in this pass, and its true value counts as
// false at the jump.
TEST(ExecOperands, UndecidedConditionJumpsAsIfFalse) {
  ExecModel m;
  ASSERT_TRUE(m.compile(kModel));
  int y = m.var("Y");
  // The condition is Y itself; a false one jumps past the row's end.
  std::vector<int32_t> w = {-1, -5, 2, y, -4, 9, 5, 2, y, 0, 1};
  // Generation mode: not known, so the row is never defined.
  ASSERT_EQ(m.run_words(w, 0), 0);
  EXPECT_EQ(m.incomplete, -1);
  EXPECT_EQ(m.rowCount, 0);
  EXPECT_EQ(m.err.intArgs[2], 5);
  // Once Y is known in pass 1, the condition holds in pass 2.
  m.st().put(m->elem_mark_block, y, 1);
  m.st().dput(m->var_value_block, y, 1.0);
  m.st().put(m->var_kind_block, y, 6);
  ASSERT_EQ(m.run_words(w, 0, 2), 0);
  EXPECT_EQ(m.incomplete, 0);
  EXPECT_EQ(m.rowCount, 1);
}

// Every thousand jumps or so the host is asked for an interrupt; its answer
// ends the run with its own error.
TEST(ExecOperands, JumpsPollForInterrupts) {
  struct Case {
    int state, error;
  } cases[] = {{1, 10}, {4, 10}, {2, 32}, {3, 33}};
  for (const Case &c : cases) {
    ExecModel m;
    m->interrupt_state = c.state;
    // GOTO to itself: a loop only the poll ends.
    EXPECT_EQ(m.run_words({8, -1}, -1), c.error) << c.state;
    EXPECT_EQ(m.incomplete, -1);
  }
}

TEST(ExecOperands, PushesAndTheirLimits) {
  ExecModel m;
  ASSERT_TRUE(m.compile(kModel));
  // PUSHZ up to the checked depth fits; one more overflows.
  EXPECT_EQ(m.run_words({5, 496}, -1), 0);
  m.capture();
  EXPECT_EQ(m.run_words({5, 497}, -1), 100);
  EXPECT_NE(m.output().find("Stack overflow"), std::string::npos);
  // PUSH INF, a text literal and a procedure reference leave the bottom
  // entry's value as the result.
  EXPECT_EQ(m.run_words({11}, -1), 0);
  EXPECT_EQ(m.result, 1e307);
  EXPECT_EQ(m.run_words(pushstr("HELLO"), -1), 0);
  EXPECT_EQ(m.result, 5);
  EXPECT_EQ(m.run_words({140, 3}, -1), 0);
  // PUSH ATX has no branch here.
  EXPECT_EQ(m.run_words({12, 1}, -1), 58);
}

// An element outside the attribute's set: error 2, recorded with the
// element's set, attribute and subscript, raised by the statement's end.
TEST(ExecOperands, SubscriptOutOfRangeIsRecordedAndRaisedAtTheEnd) {
  ExecModel m;
  ASSERT_TRUE(m.compile(kModel));
  int s = m.set("S");
  std::vector<int32_t> w = cat({{-1}, pushn(5), {3, 1, s, 0, 1}});
  EXPECT_EQ(m.run_words(w, 0), 2);
  EXPECT_EQ(m.err.intArgs[0], s);
  EXPECT_EQ(m.err.intArgs[1], 1);
  EXPECT_EQ(m.err.intArgs[2], 5);
  EXPECT_EQ(m.err.intArgs[3], 1);
  EXPECT_EQ(m.err.realArgs[0], 5);
}

// A member name from its subscript; a subscript past the set is error 28.
TEST(ExecOperands, MemberNamesAndRowReferences) {
  ExecModel m;
  ASSERT_TRUE(m.compile(kModel));
  int s = m.set("S");
  EXPECT_EQ(m.run_words(cat({pushn(2), {15, s}}), -1), 0);
  EXPECT_EQ(m.result, 1);  // the length of "B"
  EXPECT_EQ(m.run_words(cat({{-1}, pushn(9), {15, s, 0, 3}}), 0), 28);
  EXPECT_EQ(m.err.intArgs[0], s);
  // A row of a model not generated yet: error 25 at the statement's end.
  EXPECT_EQ(m.run_words({-1, 16, 1, 0, 3}, -1), 25);
}

// Inside a procedure PUSHX counts from the slots the call opened.
TEST(ExecOperands, IndexPushCountsFromTheProcedureSlots) {
  ExecModel m;
  int last = 2, code = 0, inc = 0, rows = 0, obj = 0, warn = 0, rn = 0, mark = 0;
  std::vector<int32_t> marks(4), marked(4);
  GenerationLists lists;
  ExecErrorRecord err{};
  ExecFrame f{m.heap, m.wa.get(), last, true, 1, marks.data(), marked.data(), lists, err, code, inc, rows, obj,
              warn, rn, mark};
  int handle = 0, status = 0, count = 2;
  setblk_(2, count, m.heap, m.wa.get(), handle, status);
  int32_t *w = tvr_block(m.heap, m.wa.get(), handle);
  w[0] = 4;
  w[1] = 1;
  f.codeBlock = handle;
  f.refresh();
  f.slotCount = 3;
  f.slots[1] = 5;
  f.slots[2] = 7;
  f.slotOffset = 1;
  f.run(1);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(f.s[1].value, 7);
  f.finish();
}

}  // namespace
