// Names, ranges and convex-row marks passed between the generated model and
// the solver model.
#include <gtest/gtest.h>

#include "load_fixture.h"

namespace {

std::vector<std::string> names(LoadEngine &e, bool rows) {
  int V = 0, C = 0;
  VQgetDimensions(e.model(), &V, &C, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  std::vector<std::string> out;
  for (int k = 0; k < (rows ? C : V); ++k) {
    char text[1024] = {};
    if (rows)
      VQgetConstraintNamei(e.model(), k, text);
    else
      VQgetVariableNamej(e.model(), k, text);
    out.push_back(text);
  }
  return out;
}

std::string objective_name(LoadEngine &e) {
  char title[1024] = {}, obj[1024] = {}, rhs[1024] = {}, rng[1024] = {}, bnd[1024] = {};
  VQgetNameData(e.model(), title, obj, rhs, rng, bnd, nullptr, nullptr, nullptr, nullptr);
  return obj;
}

// Generic names with a dummy row among real rows: the dummy constraint is
// the last row and every generic row name stays unique.
TEST(GeneratedNames, GenericNamesStayUniqueWithTheDummyRow) {
  LoadEngine e;
  e.load_lp(1, {1, 1, 0}, {{0, 0, 1}, {1, 1, 0}, {1, 0, 0}}, "EGL", {0, 1, 2});
  e.identity_orders(2, {-2, 1, 1}, 1);
  e->scalar.dummy_row = 1;
  e->col_name_width = 5;
  e->row_name_width = 5;
  int status = -1;
  loadnames_(e.heap, e.w(), 1, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(names(e, false), (std::vector<std::string>{"C0001", "C0002", "C0003"}));
  EXPECT_EQ(names(e, true), (std::vector<std::string>{"R0001", "R0002", "R0003"}));
  EXPECT_EQ(objective_name(e), "ROBJ");
}

// Model names: the title with underscores, the variables by their names,
// and a model whose rows were all solved out gets the dummy names.
TEST(GeneratedNames, ModelNamesAndDummyNames) {
  LoadEngine e;
  ASSERT_TRUE(e.compile("MODEL:\n TITLE 'Two words';\n X + Y >= 1;\nEND\n")) << e.output();
  e.load_lp(1, {0, 0, 0}, {{0, 0, 1}}, "E", {0});
  e.identity_orders(2, {}, 0);
  e->scalar.dummy_row = 1;
  int status = -1;
  loadnames_(e.heap, e.w(), 0, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(names(e, false), (std::vector<std::string>{"X", "Y", "<Dummy_Variable>"}));
  EXPECT_EQ(names(e, true), (std::vector<std::string>{"<Dummy_Constraint>"}));
  EXPECT_EQ(objective_name(e), "<Dummy_Objective>");
  char title[1024] = {};
  VQgetNameData(e.model(), title, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_STREQ(title, "Two_words");
}

// A quadratic model has no ranges: loadranges_ succeeds and leaves no
// range block, which the report reads as unavailable.
TEST(GeneratedRanges, QuadraticModelsMarkRangesUnavailable) {
  LoadEngine e;
  e.load_lp(1, {1, 0}, {{1, 1}}, "L", {1});
  e->gen.solver_vars = 2;
  e->gen.solver_rows = 2;
  e->gen.nonlinear_vars = 2;
  e->gen.quadratic_nonzeros = 1;
  e->gen.range_obj_inc = 0;
  EXPECT_EQ(loadranges_(e.heap, e.w()), 0);
  EXPECT_EQ(e->gen.range_obj_inc, 0);
  EXPECT_EQ(e->gen.range_rhs_dec, 0);
}

// Convex marks: the objective row goes as -1, constraints by their solver
// row (the dummy row, when there is one, comes after them).
TEST(ConvexRows, MarksReachTheirSolverRows) {
  LoadEngine e;
  // Objective x; x * y <= 1 (nonlinear, so the instruction lists are
  // kept); the dummy row y = 0 last.
  int sense = 1, ins[] = {1063, 0, 1063, 0, 1063, 1, 1003, 1063, 1};
  int objBeg = 0, objLen = 2, conBeg[] = {2, 7}, conLen[] = {5, 2};
  double lo[] = {0, 0}, up[] = {1e30, 1e30}, nums[] = {0};
  char conTypes[] = "LE", varTypes[] = "CC";
  ASSERT_EQ(VQloadNLPCode(e.model(), 2, 1, 2, 0, &sense, conTypes, varTypes, ins, 9, nullptr, nums, nullptr, &objBeg,
                          &objLen, conBeg, conLen, lo, up),
            0);
  e.identity_orders(2, {-2, 1}, 1);
  e->scalar.dummy_row = 1;
  int32_t rows[] = {2, 1}, shapes[] = {2, 1};
  e->scalar.convex_rows = rows;
  e->scalar.convex_shapes = shapes;
  e->scalar.convex_count = 2;
  int status = -1;
  loadconvexrows_(e.heap, e.w(), status);
  e->scalar.convex_rows = e->scalar.convex_shapes = nullptr;
  e->scalar.convex_count = 0;
  ASSERT_EQ(status, 0);
  int p = 0;
  EXPECT_EQ(VQgetConstraintProperty(e.model(), 0, &p), 0);
  EXPECT_EQ(p, 4);
  EXPECT_EQ(VQgetConstraintProperty(e.model(), -1, &p), 0);
  EXPECT_EQ(p, 3);
}

}  // namespace

namespace {

// One place for the dummy row: after the real constraints, so a solver row
// maps back to the same engine row whichever path loaded the model.
TEST(DummyRow, SolverRowsMapBackAroundTheDummyRow) {
  LoadEngine e;
  e.identity_orders(1, {-2, 1, 1}, 1);
  e->scalar.dummy_row = 1;
  EXPECT_EQ(tvr_dummy_row_index(e.w()), 2);
  struct Case {
    int solverRow, engineRow;
  } cases[] = {{-1, 1}, {0, 2}, {1, 3}, {2, 0}, {3, 0}};
  for (const Case &c : cases) EXPECT_EQ(tvr_engine_row_of_solver_row(e.heap, e.w(), c.solverRow), c.engineRow);
  e->scalar.dummy_row = 0;
  EXPECT_EQ(tvr_dummy_row_index(e.w()), -1);
  EXPECT_EQ(tvr_engine_row_of_solver_row(e.heap, e.w(), 1), 3);
}

}  // namespace
