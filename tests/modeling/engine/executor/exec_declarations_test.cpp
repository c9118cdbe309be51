// Declarations in generation mode: domains and bounds, warnings,
// priorities, block rows, and special ordered, cardinality and
// all-different sets.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "exec_fixture.h"

namespace {

const char *kModel =
    "MODEL:\nSETS:\n S / A B C /: X;\nENDSETS\nMIN = Y + Z;\n@FOR( S( I): [R] X( I) + Y >= 1);\nEND\n";

struct Decl : ExecModel {
  Decl() { EXPECT_TRUE(compile(kModel)); }
  int y() { return var("Y"); }
  // A declaration statement on the pushed arguments, ended by ENDROW 3.
  int declare(const std::vector<int32_t> &args, int code, int mode = 0) {
    return run_words(cat({{-1}, args, {code, 0, 3}}), mode);
  }
  std::vector<int32_t> v(int k) { return {2, k}; }
  DeclarationTables &d() { return wa->declarations; }
  int at(int h, int k) { return st().get(h, k); }
};

TEST(ExecDeclarations, BoundsIntersectAndConflict) {
  const double H = 1e307;
  struct Step {
    std::vector<double> bounds;  // lo, hi for @BND; empty for the code alone
    int code, error;
    double lower, upper;
  };
  struct Case {
    std::vector<Step> steps;
  } cases[] = {
      {{{{-5, 10}, -8, 0, -5, 10}, {{2, 20}, -8, 0, 2, 10}}},
      {{{{}, -10, 0, 0, -H}, {{-3, 3}, -8, 0, -3, 3}}},  // @FREE, then @BND
      {{{{2, 5}, -8, 0, 2, 5}, {{}, -11, 12, 2, 5}}},     // @BIN on [2, 5]
      {{{{4, 3}, -8, 12, 0, H}}},
      {{{{4, 3}, -18, 12, 0, H}}},                        // @SEMIC too
      {{{{0, 2e307}, -8, 11, 0, H}}},
  };
  for (const Case &c : cases) {
    Decl m;
    int y = m.y();
    for (const Step &s : c.steps) {
      std::vector<int32_t> args = m.v(y);
      if (!s.bounds.empty()) args = cat({pushn(s.bounds[0]), m.v(y), pushn(s.bounds[1])});
      EXPECT_EQ(m.declare(args, s.code), s.error) << s.code;
      EXPECT_EQ(m.lower(y), s.lower) << s.code;
      EXPECT_EQ(m.upper(y), s.upper) << s.code;
    }
  }
  // @BIN makes the variable integer in [0, 1]; a reference of number 0
  // declares nothing; in a CALC statement any of them is error 18.
  Decl m;
  int y = m.y();
  EXPECT_EQ(m.declare(m.v(y), -11), 0);
  EXPECT_EQ(m.integer(y), 1);
  EXPECT_EQ(m.upper(y), 1);
  EXPECT_EQ(m.declare({2, 0}, -6), 0);
  EXPECT_EQ(m.declare(m.v(y), -6, -1), 18);
}

// A bound on a variable not known yet waits for the pass that knows it.
TEST(ExecDeclarations, BoundOnAnUnknownValueWaits) {
  Decl m;
  int y = m.y(), z = m.var("Z");
  std::vector<int32_t> args = cat({pushn(0), m.v(y), m.v(z)});
  EXPECT_EQ(m.declare(args, -8), 0);
  EXPECT_EQ(m.incomplete, -1);
  EXPECT_EQ(m.upper(y), 1e307);
  m.st().dput(m->var_value_block, z, 6);
  m.st().put(m->var_kind_block, z, 6);
  EXPECT_EQ(m.declare(args, -8, 0), 0);
  EXPECT_EQ(m.incomplete, 0);
  EXPECT_EQ(m.upper(y), 6);
}

// A second run of the same @SEMIC (a later pass) replaces its entry; the
// 257th variable grows the table from 256 to 512.
TEST(ExecDeclarations, SemicontinuousEntriesOnePerVariable) {
  Decl m;
  int y = m.y();
  EXPECT_EQ(m.declare(cat({pushn(1), m.v(y), pushn(5)}), -18), 0);
  EXPECT_EQ(m.declare(cat({pushn(2), m.v(y), pushn(6)}), -18, 0), 0);
  ASSERT_EQ(m.d().semicCount, 1);
  EXPECT_EQ(m.st().dget(m.d().semicLower, 1), 2);
  EXPECT_EQ(m.st().dget(m.d().semicUpper, 1), 6);
  EXPECT_EQ(m.lower(y), 0);  // the bounds stay
  EXPECT_EQ(m.d().semicCapacity, 256);
}

// Simple bounds from expressions run at once on several threads: each one
// narrows the pair the other left, whichever thread comes first.
TEST(ExecDeclarations, ParallelSimpleBoundsAreNotLost) {
  Decl m;
  int y = m.y();
  std::vector<int32_t> upper = cat({{-1, 2, y}, pushn(10), {-14, 0, 1}});
  std::vector<int32_t> lower = cat({{-1, 2, y}, pushn(-5), {-13, 0, 1}});
  int n = int(upper.size());
  m.run_words(cat({upper, lower}), 0);
  for (int round = 0; round < 200; ++round) {
    m.st().dput(m->elem_lower_block, y, -100);
    m.st().dput(m->elem_upper_block, y, 100);
    auto run = [&](int first, int last, int &error) {
      int inc = 0, rows = 0, obj = 0, warn = 0, rn = 0, mark = 0;
      double result = 0;
      std::vector<int32_t> marks(size_t(m->element_capacity) + 2), marked(marks.size());
      GenerationLists lists;
      ExecErrorRecord err{};
      xecutes_p_(m.heap, m.wa.get(), first, last, 0, inc, rows, marks.data(), marked.data(), obj, warn, 1, result,
                 rn, lists, mark, err, error);
      release_generation_lists(lists);
    };
    int e1 = -1, e2 = -1;
    std::thread a(run, 1, n, std::ref(e1)), b(run, n + 1, 2 * n, std::ref(e2));
    a.join();
    b.join();
    ASSERT_EQ(e1, 0);
    ASSERT_EQ(e2, 0);
    ASSERT_EQ(m.lower(y), -5) << round;
    ASSERT_EQ(m.upper(y), 10) << round;
  }
}

TEST(ExecDeclarations, WarningsAndPriorities) {
  Decl m;
  m.capture();
  EXPECT_EQ(m.declare(cat({pushstr("LOW STOCK"), pushn(0)}), -12), 0);
  EXPECT_EQ(m.output(), "");
  EXPECT_EQ(m.declare(cat({pushstr("LOW STOCK"), pushn(1)}), -12), 0);
  EXPECT_EQ(m.output(), " \nLOW STOCK\n \n");
  // A condition on a variable not known in this pass postpones the warning.
  EXPECT_EQ(m.declare(cat({pushstr("LATER"), m.v(m.y())}), -12), 0);
  EXPECT_EQ(m.warnPostponed, -1);
  EXPECT_EQ(m.declare(pushn(1), -12), 1);

  int y = m.y();
  for (double p : {-3.0, 1e12, 2.9}) EXPECT_EQ(m.declare(cat({m.v(y), pushn(p)}), -61), 0);
  ASSERT_EQ(m.d().priorityCount, 3);
  EXPECT_EQ(m.at(m.d().priorityValue, 1), 0);
  EXPECT_EQ(m.at(m.d().priorityValue, 2), 2147483640);
  EXPECT_EQ(m.at(m.d().priorityValue, 3), 2);
  EXPECT_EQ(m.at(m.d().priorityVariable, 3), y);
  EXPECT_EQ(m.d().negativePriority, -1);
  EXPECT_EQ(m.d().priorityCapacity, 32);
  for (int k = 4; k <= 33; ++k) m.declare(cat({m.v(y), pushn(k)}), -61);
  EXPECT_EQ(m.d().priorityCapacity, 96);
  EXPECT_EQ(m.declare(cat({pushn(1), pushn(2)}), -61), 8);
}

// @BLOCKROW( b, R( s)): a whole block number of at least 0 and whole
// subscripts of at least 1; the record is r, b, s, the line, and a closing 0.
TEST(ExecDeclarations, BlockRowRecords) {
  Decl m;
  int r = 1;  // the row name R
  struct Case {
    double block, subscript;
    int error;
  } cases[] = {{3, 2, 0}, {1.5, 2, 119}, {-1, 2, 119}, {3, 0, 119}, {3, -2, 119}, {3, 2.5, 119}};
  for (const Case &c : cases) {
    int error = m.run_words(cat({{-1, -16, 9}, pushn(c.block), pushn(c.subscript), {16, r, -65, 0, 3}}), 0);
    EXPECT_EQ(error, c.error) << c.block << " " << c.subscript;
    if (c.error == 0) {
      EXPECT_EQ(m.lists.count[kListBlockRows], 4);
      EXPECT_EQ(std::vector<int32_t>(m.lists.list[kListBlockRows], m.lists.list[kListBlockRows] + 5),
                (std::vector<int32_t>{r, 3, 2, 9, 0}));
    }
  }
  // Without its subscript the row reference does not match the name: 58.
  EXPECT_EQ(m.run_words(cat({{-1}, pushn(3), {16, r, -65, 0, 3}}), 0), 58);
  EXPECT_EQ(m.run_words(cat({{-1}, pushn(3), pushn(1), {-65, 0, 3}}), 0), 119);
}

TEST(ExecDeclarations, SpecialOrderedAndCardinalitySets) {
  Decl m;
  int y = m.y(), z = m.var("Z");
  EXPECT_EQ(m.declare(cat({pushstr(" my  set"), m.v(y)}), -20), 0);
  ASSERT_EQ(m.d().sosCount, 1);
  EXPECT_EQ(m.name(m->sos_names, 1), "MY,SET");
  EXPECT_EQ(m.at(m.d().sosType, 1), 2);
  EXPECT_EQ(m.declare(cat({pushstr("MY SET"), m.v(z)}), -20), 0);
  EXPECT_EQ(m.d().sosCount, 1);
  EXPECT_EQ(m.d().sosMemberCount, 2);
  EXPECT_EQ(m.at(m.d().sosMemberVariable, 2), z);
  EXPECT_EQ(m.at(m.d().sosMemberSet, 2), 1);
  EXPECT_EQ(m.declare(cat({pushstr("MY SET"), m.v(z)}), -19), 36);

  struct Card {
    double n;
    int error;
  } cards[] = {{3, 0}, {4, 8}};
  for (const Card &c : cards) EXPECT_EQ(m.declare(cat({pushstr("C"), pushn(c.n)}), -22), c.error) << c.n;
  EXPECT_EQ(m.at(m.d().sosCardinality, 2), 3);
  EXPECT_EQ(m.declare(cat({pushstr("D"), pushn(2.5)}), -22), 8);
  // A fixed variable counts as its value in @CARD and is refused in an SOS.
  m.st().dput(m->var_value_block, z, 2);
  m.st().put(m->var_kind_block, z, 6);
  EXPECT_EQ(m.declare(cat({pushstr("E"), m.v(z)}), -22), 0);
  EXPECT_EQ(m.at(m.d().sosCardinality, 4), 2);
  EXPECT_EQ(m.declare(cat({pushstr("S"), m.v(z)}), -19), 8);
  // A label naming another object, a label not a text, labels by length.
  EXPECT_EQ(m.declare(cat({pushstr("Y"), m.v(y)}), -19), 85);
  EXPECT_EQ(m.declare(cat({pushn(1), m.v(y)}), -19), 3);
  EXPECT_EQ(m.declare(cat({pushstr(std::string(64, 'L')), m.v(y)}), -19), 0);
  EXPECT_EQ(m.declare(cat({pushstr(std::string(65, 'L')), m.v(y)}), -19), 35);
  EXPECT_EQ(m.declare(cat({pushstr("S"), m.v(y)}), -19, -1), 18);
}

TEST(ExecDeclarations, AllDifferentSets) {
  Decl m;
  int y = m.y(), z = m.var("Z");
  EXPECT_EQ(m.declare(cat({pushstr("d"), pushn(1), pushn(9)}), -67), 0);
  ASSERT_EQ(m.d().alldiffCount, 1);
  EXPECT_EQ(m.at(m.d().alldiffLower, 1), 1);
  EXPECT_EQ(m.at(m.d().alldiffUpper, 1), 9);
  EXPECT_EQ(m.declare(cat({pushstr("D"), m.v(y)}), -67), 0);
  EXPECT_EQ(m.integer(y), 1);
  EXPECT_EQ(m.at(m.d().alldiffMemberFixed, 1), 0);
  // A fixed member keeps its value through its bounds.
  m.st().dput(m->var_value_block, z, 4);
  m.st().put(m->var_kind_block, z, 6);
  EXPECT_EQ(m.declare(cat({pushstr("D"), m.v(z)}), -67), 0);
  EXPECT_EQ(m.at(m.d().alldiffMemberFixed, 2), 1);
  EXPECT_EQ(m.lower(z), 4);
  EXPECT_EQ(m.upper(z), 4);
  // Labels are names: longer than 64 characters is error 35.
  EXPECT_EQ(m.declare(cat({pushstr(std::string(65, 'A')), m.v(y)}), -67), 35);
  EXPECT_EQ(m.declare(cat({pushstr("D"), pushn(1)}), -67), 8);
}

}  // namespace
