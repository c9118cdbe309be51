// DEBUG through an installed table of solve-driver steps and library calls:
// both report forms for infeasible and unbounded fixtures, the quiet solve,
// interrupted analyses, retries, and the settings put back on every path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modeling/solve/solve_bindings.h"
#include "storage_fixture.h"
#include "varko.h"

namespace {

// What the fake driver and library answer, and what they saw.
struct Script {
  int statusAfterLoad = VQ_STATUS_INFEASIBLE;
  int statusAfterSolve = VQ_STATUS_INFEASIBLE;
  int termination = 0;
  int loadFails = 0;  // loads that fail with message 72 before one succeeds
  int analysisCode = 0;
  std::vector<int> rows{1, 0}, cols{0, 2}, types{-1, 1};
  int sufRows = 1, sufBounds = 1;
  std::vector<int> modes;
  int callbacksOn = 0, callbacksOff = 0, levels = 0;
  std::string paramFile;
  std::vector<int> subouts;
};
Script *g = nullptr;
int dummyModel = 0;

int fake_solver(int32_t *heap, EngineWorkArea *wa, int mode, int, const int *) {
  g->modes.push_back(mode);
  g->subouts.push_back(wa->settings.SUBOUT);
  if (mode == -1) {
    wa->solve_termination = g->termination;
    wa->model_status = g->statusAfterSolve;
    return 1;
  }
  if (g->loadFails > 0) {
    --g->loadFails;
    errmsh_(heap, wa, 72);
    return 0;
  }
  wa->solver_model = &dummyModel;
  wa->generated.m = 2;
  wa->generated.n = 3;
  wa->model_status = g->statusAfterLoad;
  return 1;
}
int fake_status(EngineWorkArea *) { return 0; }
int fake_iis(void *, int *nSufRows, int *nRows, int *rows, int *nSufBounds, int *nBounds, int *cols, int *types,
             int level) {
  g->levels = level;
  *nSufRows = g->sufRows;
  *nRows = int(g->rows.size());
  std::copy(g->rows.begin(), g->rows.end(), rows);
  *nSufBounds = g->sufBounds;
  *nBounds = int(g->cols.size());
  std::copy(g->cols.begin(), g->cols.end(), cols);
  std::copy(g->types.begin(), g->types.end(), types);
  return g->analysisCode;
}
int fake_ius(void *, int *nSuf, int *nVars, int *cols, int) {
  *nSuf = g->sufBounds;
  *nVars = int(g->cols.size());
  std::copy(g->cols.begin(), g->cols.end(), cols);
  return g->analysisCode;
}
int fake_dimensions(void *, int *nVars, int *nCons) {
  *nVars = 3;
  *nCons = 2;
  return 0;
}
int fake_bounds(void *, double *lower, double *upper) {
  const double lo[3] = {3, 0, 0}, up[3] = {10, 5, 1};
  std::copy(lo, lo + 3, lower);
  std::copy(up, up + 3, upper);
  return 0;
}
int fake_callback(void *, int install, EngineWorkArea *) {
  (install ? g->callbacksOn : g->callbacksOff)++;
  return 0;
}
int fake_write(void *, const char *file) {
  g->paramFile = file;
  return 0;
}
int fake_row(EngineWorkArea *wa, int position) {
  std::string text = "ROW" + std::to_string(position) + ";";
  lprint_(wa, wa->output_stream, text.c_str(), int(text.size()));
  return 0;
}
void nothing(EngineWorkArea *) {}

const TvrSolveBindings kFake = {fake_solver, fake_status, fake_iis,  fake_ius, fake_dimensions, fake_bounds,
                                fake_callback, fake_write, fake_row, nothing,  nothing,         nothing};

// X over D = A x B, elements 1 to 3 mapped to the three columns; rows R1, R2.
struct DebugEngine : StorageEngine {
  Script script;
  DebugEngine() {
    g = &script;
    tvr_set_solve_bindings(&kFake);
    int a = prim("A", {"A1"});
    int b = prim("B", {"B1", "B2", "B3"});
    int d = declare("D", {a, b}, {"X"});
    EXPECT_EQ(allocset_(heap, w(), d), 0);
    w()->elements_in_use = w()->set_elements;
    int base = field(&SetTable::attr_base, d);
    map(w()->generated.variable_map, {base, base + 1, base + 2});
    map(w()->generated.row_map, {1, 2});
    EXPECT_EQ(grwrow_(heap, w(), 2), 0);
    w()->row_count = 2;
    add_name(w()->row_names, "R1");
    add_name(w()->row_names, "R2");
    st().put(w()->row_int_block[0], 1, 1);
    st().put(w()->row_int_block[0], 2, 2);
    // X( A1, B3) is a binary variable.
    st().put(w()->elem_type_block, base + 2, 1);
    st().dput(w()->elem_upper_block, base + 2, 1.0);
    w()->model_text_line_count = 3;
    w()->settings.TERSEO = 1;
    capture();
  }
  ~DebugEngine() {
    tvr_set_solve_bindings(nullptr);
    w()->solver_model = nullptr;
  }
  void map(int &handle, std::vector<int> v) {
    int n = int(v.size()), status = 0;
    setblk_(2, n, heap, w(), handle, status);
    for (size_t i = 0; i < v.size(); ++i) st().put(handle, int(i) + 1, v[i]);
  }
  std::string run() {
    dodebug_(heap, w(), 0, 0, nullptr);
    return output();
  }
};

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

TEST(DebugCommand, InfeasiblePlainReport) {
  DebugEngine e;
  std::string out = e.run();
  const char *lines[] = {" Constraints and bounds that cause an infeasibility:\n",
                         " Sufficient Rows:\n (Dropping any sufficient row will make the model feasible.)\n   R2\n",
                         " Necessary Rows:\n (If none of the necessary and sufficient rows are dropped,\n"
                         "  then the model remains infeasible.)\n   R1\n",
                         " Sufficient Variable Bounds:\n",
                         "   X( A1, B1) >=  3;\n",
                         " Necessary Variable Bounds:\n",
                         "   @BIN( X( A1, B3));\n"};
  for (const char *l : lines) EXPECT_TRUE(has(out, l)) << l << "\n---\n" << out;
  EXPECT_EQ(e.script.modes, std::vector<int>({5}));  // infeasible after loading: no quiet solve
  EXPECT_EQ(e.script.callbacksOn, 1);
  EXPECT_EQ(e.script.callbacksOff, 1);
  EXPECT_EQ(e.script.levels, 15);
  EXPECT_EQ(e->settings.MREGEN, 2);
  EXPECT_EQ(e->solve_kind, 5);
}

TEST(DebugCommand, InfeasibleStatementReport) {
  DebugEngine e;
  e->settings.TERSEO = 0;
  e->generated.integer_count = 1;
  e->settings.MREGEN = 0;
  e->settings.LNRISE = 3;
  e->settings.DBGLVL = 7;
  std::string out = e.run();
  const char *lines[] = {" !Constraints and bounds that cause an infeasibility:;\n",
                         " !Sufficient Rows:\n (Dropping any sufficient row will make the model feasible.);\n",
                         "ROW3;", "ROW2;",
                         " !Necessary Rows:\n (If none of the necessary and sufficient rows, or integrality\n"
                         "  requirements are dropped, then the model remains infeasible.);\n",
                         " !Sufficient Variable Bounds:\n", "   X_A1_B1 >=  3;\n", "   @BIN( X_A1_B3);\n",
                         "  then the model remains infeasible.);\n"};
  for (const char *l : lines) EXPECT_TRUE(has(out, l)) << l << "\n---\n" << out;
  EXPECT_EQ(e->settings.TERSEO, 0);
  EXPECT_EQ(e->settings.MREGEN, 0);
  EXPECT_EQ(e->settings.LNRISE, 3);
  EXPECT_EQ(e->settings.DBGLVL, 7);
  EXPECT_EQ(e.script.levels, 7);
}

TEST(DebugCommand, UnboundedReport) {
  DebugEngine e;
  e.script.statusAfterLoad = VQ_STATUS_UNBOUNDED;
  e.script.cols = {1, 2};
  std::string out = e.run();
  EXPECT_TRUE(has(out, " Variables that cause unboundedness:\n \n"));
  EXPECT_TRUE(has(out, " Sufficient Variables:\n (Dropping any sufficient variable will make the model bounded.)\n"
                       "   X( A1, B2)\n \n Necessary Variables:\n"
                       " (If none of the necessary and sufficient variables are dropped,\n"
                       "  then the model remains unbounded.)\n   X( A1, B3)\n"))
      << out;
}

TEST(DebugCommand, MessagesOnEveryExitWithSettingsRestored) {
  struct Case {
    const char *name;
    int statusAfterLoad, statusAfterSolve, termination, stochastic, analysis, textLines;
    int lastMessage;
    std::vector<int> modes;
  } cases[] = {
      {"feasible", VQ_STATUS_OPTIMAL, VQ_STATUS_OPTIMAL, 0, -1, 0, 3, 123, {5, -1}},
      {"unknown then infeasible", VQ_STATUS_UNKNOWN, VQ_STATUS_INFEASIBLE, 0, -1, 0, 3, 0, {5, -1}},
      {"interrupted quiet solve", VQ_STATUS_UNKNOWN, VQ_STATUS_UNKNOWN, 1, -1, 0, 3, 73, {5, -1}},
      {"time limit", VQ_STATUS_UNKNOWN, VQ_STATUS_UNKNOWN, 2, -1, 0, 3, 90, {5, -1}},
      {"iteration limit", VQ_STATUS_UNKNOWN, VQ_STATUS_UNKNOWN, 3, -1, 0, 3, 109, {5, -1}},
      {"stochastic", VQ_STATUS_INFEASIBLE, 0, 0, 0, 0, 3, 354, {5}},
      {"library error", VQ_STATUS_INFEASIBLE, 0, 0, -1, 2009, 3, 191, {5}},
      {"no model", VQ_STATUS_INFEASIBLE, 0, 0, -1, 0, 0, 5, {}},
  };
  for (const Case &c : cases) {
    DebugEngine e;
    e.script.statusAfterLoad = c.statusAfterLoad;
    e.script.statusAfterSolve = c.statusAfterSolve;
    e.script.termination = c.termination;
    e.script.analysisCode = c.analysis;
    e->stochastic_mode = c.stochastic;
    e->model_text_line_count = c.textLines;
    e->LastMessageNumber = 0;
    e->settings.MREGEN = 1;
    e->settings.DBGLVL = 4;
    e->solver_log_hold = 0;
    e.run();
    EXPECT_EQ(e->LastMessageNumber, c.lastMessage) << c.name;
    EXPECT_EQ(e.script.modes, c.modes) << c.name;
    EXPECT_EQ(e->settings.MREGEN, 1) << c.name;
    EXPECT_EQ(e->settings.DBGLVL, 4) << c.name;
    EXPECT_EQ(e->solver_log_hold, 0) << c.name;
    EXPECT_LE(e.script.callbacksOn, e.script.callbacksOff) << c.name;  // every install is undone
    if (c.analysis == 2009) EXPECT_EQ(e->MessageInt0, 2009);
  }
}

TEST(DebugCommand, InterruptedAnalysisReportsItsPartialSet) {
  DebugEngine e;
  e.script.analysisCode = VQERR_USER_INTERRUPT;
  e.script.rows = {1};
  e.script.cols = {};
  std::string out = e.run();
  EXPECT_TRUE(has(out, "interrupted")) << out;
  EXPECT_TRUE(has(out, "   R2\n")) << out;
  DebugEngine empty;
  empty.script.analysisCode = VQERR_TIME_LIMIT;
  empty.script.rows = {};
  empty.script.cols = {};
  empty->LastMessageNumber = 0;
  empty.run();
  EXPECT_EQ(empty->LastMessageNumber, 233);  // and no 263 after it
}

TEST(DebugCommand, RetryWithoutSubstitutionAndTraceFile) {
  DebugEngine e;
  e.script.loadFails = 1;
  e->settings.SUBOUT = 1;
  e->trace_level = 2;
  e.run();
  EXPECT_EQ(e.script.modes, std::vector<int>({5, 5}));
  EXPECT_EQ(e.script.subouts, std::vector<int>({1, 0}));
  EXPECT_EQ(e->settings.SUBOUT, 1);
  EXPECT_EQ(e.script.paramFile, "TEVRO.PAR");
  DebugEngine f;
  f.script.loadFails = 2;
  f->settings.SUBOUT = 1;
  f.run();
  EXPECT_EQ(f->LastMessageNumber, 88);
}

TEST(DebugCommand, NothingFoundAndTheDefaultAnalysis) {
  DebugEngine e;
  e.script.rows = {};
  e.script.cols = {};
  e.run();
  EXPECT_EQ(e->LastMessageNumber, 263);
  // The library offers no analysis yet: 2029 comes back as message 191.
  DebugEngine d;
  TvrSolveBindings partial = kFake;
  tvr_set_solve_bindings(nullptr);
  partial.find_iis = tvr_solve_bindings().find_iis;
  tvr_set_solve_bindings(&partial);
  d.run();
  EXPECT_EQ(d->LastMessageNumber, 191);
  EXPECT_EQ(d->MessageInt0, VQERR_NOT_SUPPORTED);
}

TEST(DebugCommand, BothBoundsOfEveryColumnFitTheBlocks) {
  DebugEngine e;
  e.script.rows = {};
  e.script.cols = {0, 0, 1, 1, 2, 2};
  e.script.types = {-1, 1, -1, 1, -1, 1};
  e.script.sufBounds = 6;
  std::string out = e.run();
  for (const char *l : {"   X( A1, B1) >=  3;\n", "   X( A1, B1) <=  10;\n", "   X( A1, B2) <=  5;\n"})
    EXPECT_TRUE(has(out, l)) << l << "\n---\n" << out;
}

TEST(DebugCommand, ProcedureCallGeneratesAndSolvesQuietly) {
  DebugEngine e;
  e->settings.TERSEO = 0;
  std::vector<int> terse;
  static std::vector<int> *seen;
  seen = &terse;
  TvrSolveBindings b = kFake;
  b.solver = [](int32_t *heap, EngineWorkArea *wa, int mode, int n, const int *list) {
    seen->push_back(wa->settings.TERSEO);
    return fake_solver(heap, wa, mode, n, list);
  };
  tvr_set_solve_bindings(&b);
  const int submodels[1] = {2};
  dodebug_(e.heap, e.w(), 1, 1, submodels);
  EXPECT_EQ(e.script.modes, std::vector<int>({8}));
  EXPECT_EQ(terse, std::vector<int>({1}));
  EXPECT_EQ(e->settings.TERSEO, 0);
}

TEST(DebugCommand, IndexMaps) {
  DebugEngine e;
  EXPECT_EQ(apivndx2tvrndx_(0, e.w(), 1), e.field(&SetTable::attr_base, 3) + 1);
  EXPECT_EQ(apirndx2tvrndx_(0, e.w(), 0), 1);
  e->generated.objective_row_flag = 1;
  EXPECT_EQ(apirndx2tvrndx_(0, e.w(), 0), 2);
  EXPECT_EQ(apirndx2tvrndx_(0, e.w(), 5), -1);
  rlsblk_(e.w(), e->generated.variable_map);
  rlsblk_(e.w(), e->generated.row_map);
  EXPECT_EQ(apivndx2tvrndx_(0, e.w(), 0), -1);
  EXPECT_EQ(apirndx2tvrndx_(0, e.w(), 0), -1);
}

}  // namespace
