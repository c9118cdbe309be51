// The result summary and the solution report on a solved model: golden text
// of the tiny LP as minimisation and maximisation, column widths, the zero
// and sign rules, name patterns, the report's refusals and the host
// interrupt.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "modeling/api/engine_env.h"
#include "modeling/engine/neighbours.h"
#include "solved_model_fixture.h"
#include "varko.h"

namespace {

// The lines of a printed text with trailing blanks dropped.
std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) {
    while (!l.empty() && (l.back() == ' ' || l.back() == '\r')) l.pop_back();
    out.push_back(l);
  }
  return out;
}

std::string joined(const std::vector<std::string> &lines) {
  std::string s;
  for (const std::string &l : lines) s += l + "\n";
  return s;
}

// What GO prints after the tiny LP: the summary, the model block and the
// report; the objective row's value and dual price follow the sense.
std::string golden_tiny_lp(const char *objective, const char *rowSlack, const char *rowDual) {
  std::string t;
  t += "  Global optimal solution found.\n";
  t += std::string("  Objective value:                             ") + objective + "\n";
  t += "  Infeasibilities:                              0.000000\n";
  t += "  Total solver iterations:                             2\n";
  t += "  Elapsed runtime seconds:                          0.00\n";
  t += "\n";
  t += "  Model Class:                                        LP\n";
  t += "\n";
  t += "  Total variables:                      2\n";
  t += "  Nonlinear variables:                  0\n";
  t += "  Integer variables:                    0\n";
  t += "\n";
  t += "  Total constraints:                    3\n";
  t += "  Nonlinear constraints:                0\n";
  t += "\n";
  t += "  Total nonzeros:                       6\n";
  t += "  Nonlinear nonzeros:                   0\n";
  t += "\n";
  t += "\n";
  t += "\n";
  t += " Model Title: Tiny LP\n";
  t += "                                Variable           Value        Reduced Cost\n";
  t += "                                      X1        1.600000            0.000000\n";
  t += "                                      X2        1.200000            0.000000\n";
  t += "\n";
  t += "                                     Row    Slack or Surplus      Dual Price\n";
  t += std::string("                                       1       ") + rowSlack + "           " + rowDual + "\n";
  t += "                                      C1        0.000000           0.4000000\n";
  t += "                                      C2        0.000000           0.2000000\n";
  t += "\n";
  return t;
}

TEST(SolutionReport, GoldenTinyLpAsMinAndMax) {
  struct Case {
    bool maximise;
    const char *objective, *rowSlack, *rowDual;
  } cases[] = {{false, "-2.800000", "-2.800000", "-1.000000"}, {true, " 2.800000", " 2.800000", " 1.000000"}};
  for (const Case &c : cases) {
    SolvedModel e;
    e.tiny_lp(c.maximise);
    LibraryModel lib(e.wa.get());
    resultsummary_(e.heap, e.wa.get());
    outsol_(e.heap, e.wa.get(), kTvrTrue, nullptr, 0, nullptr, 0, kTvrTrue, 0);
    e.wa->solver_model = nullptr;
    std::string want = golden_tiny_lp(c.objective, c.rowSlack, c.rowDual);
    EXPECT_EQ(joined(lines_of(e.output())), want) << (c.maximise ? "max" : "min");
  }
}

// The numbers of the summary end in column 56.
TEST(ResultSummary, NumbersEndInColumn56) {
  SolvedModel e;
  e.tiny_lp(false);
  e.wa->solver_in_use = 3;
  e.wa->objective_bound = -3.5e8;
  e.wa->progress_int[4] = 12;
  resultsummary_(e.heap, e.wa.get());
  int checked = 0;
  for (const std::string &l : lines_of(e.output())) {
    if (l.find("Objective") != std::string::npos || l.find("Infeasib") != std::string::npos ||
        l.find("steps:") != std::string::npos || l.find("iterations:") != std::string::npos ||
        l.find("seconds:") != std::string::npos) {
      // An exponent-form number carries its exponent in the four columns after.
      size_t end = l.find("E+") != std::string::npos || l.find("E-") != std::string::npos ? l.size() - 4 : l.size();
      EXPECT_EQ(end, 56u) << l;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 6);
}

TEST(ResultSummary, StatusAndTersenessCases) {
  struct Case {
    const char *name;
    void (*setup)(EngineWorkArea *);
    int message;  // numbered message expected, 0 none
    const char *present;
    const char *absent;
  } cases[] = {
      {"infeasible, terse 2", [](EngineWorkArea *w) { w->model_status = 3, w->settings.TERSEO = 2; }, 81, nullptr,
       "Total solver iterations"},
      {"infeasible, terse 3", [](EngineWorkArea *w) { w->model_status = 3, w->settings.TERSEO = 3; }, 0, nullptr,
       "feasible"},
      {"no objective row", [](EngineWorkArea *w) { w->model_status = 5, w->gen_maps.objective_row = 0; }, 0,
       "  Feasible solution found.", "Objective"},
      {"branch and bound, undefined bound", [](EngineWorkArea *w) { w->solver_in_use = 3; }, 0,
       "Total solver iterations", "Objective bound"},
      {"branch and bound, bound", [](EngineWorkArea *w) { w->solver_in_use = 3, w->objective_bound = -3; }, 0,
       "  Objective bound:", "Relative optimality"},
      {"relative tolerance above default",
       [](EngineWorkArea *w) { w->solver_in_use = 3, w->objective_bound = -3, w->settings.IPTOLR = 0.01; }, 0,
       "* Relative optimality tolerance in effect. Better solutions may exist. *", nullptr},
      {"simplex, no extended steps", [](EngineWorkArea *w) { w->progress_int[4] = -1; }, 0,
       "Total solver iterations", "Extended solver steps"},
      {"undefined infeasibility", [](EngineWorkArea *w) { w->infeasibility_value = -kTvrHuge; }, 0,
       "Global optimal", "Infeasibilities"},
      {"status without summary", [](EngineWorkArea *w) { w->model_status = 12; }, 193, nullptr, "Elapsed"},
      {"unbounded", [](EngineWorkArea *w) { w->model_status = 4; }, 82, "  Model is unbounded", "Objective"},
      {"stochastic statistics",
       [](EngineWorkArea *w) { w->stochastic_mode = 2, w->sp_objective = 5, w->sp_ws_objective = -kTvrHuge; }, 0,
       "N/A", "(EM)"},
  };
  for (const Case &c : cases) {
    SolvedModel e;
    e.tiny_lp(false);
    c.setup(e.wa.get());
    e.take();
    e.wa->LastMessageNumber = -1;
    resultsummary_(e.heap, e.wa.get());
    std::string out = e.take();
    SCOPED_TRACE(c.name);
    EXPECT_EQ(e.wa->LastMessageNumber, c.message ? c.message : -1) << out;
    if (c.present) {
      EXPECT_NE(out.find(c.present), std::string::npos) << out;
    }
    if (c.absent) {
      EXPECT_EQ(out.find(c.absent), std::string::npos) << out;
    }
  }
}

TEST(ResultSummary, VersionHeaderOncePerSolve) {
  SolvedModel e;
  e.tiny_lp(false);
  e.wa->version_header_shown = 0;
  resultsummary_(e.heap, e.wa.get());
  resultsummary_(e.heap, e.wa.get());
  std::string out = e.output();
  size_t first = out.find("  TEVRO/LNX64 1.0.0 (");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find(", VARKO API ", first), std::string::npos);
  EXPECT_EQ(out.find("TEVRO/LNX64", first + 3), std::string::npos);
}

TEST(SolutionReport, NameColumnWidths) {
  struct Case {
    int linlen, precis;
    bool duals;
    int width;
  } cases[] = {{85, 7, true, 39}, {85, 7, false, 59}, {64, 15, true, 2}, {64, 16, true, 0},
               {64, 17, true, -2}, {64, 17, false, 28}};
  for (const Case &c : cases) {
    TestEngine e;
    e->settings.LINLEN = c.linlen;
    e->settings.PRECIS = c.precis;
    EXPECT_EQ(solution_name_width(e.wa.get(), c.duals), c.width) << c.linlen << " " << c.precis;
  }
  // Too narrow: refused before anything is printed.
  SolvedModel e;
  e.tiny_lp(false);
  e.wa->settings.LINLEN = 64;
  e.wa->settings.PRECIS = 16;
  e.take();
  outsol_(e.heap, e.wa.get(), kTvrTrue, nullptr, 0, "X1", 2, kTvrTrue, 0);
  EXPECT_EQ(e.wa->LastMessageNumber, 239);
  EXPECT_EQ(e.take().find("Variable"), std::string::npos);
}

TEST(SolutionReport, DualsOffWidensNameColumn) {
  SolvedModel e;
  e.tiny_lp(false);
  e.wa->settings.DUALCO = 0;
  outsol_(e.heap, e.wa.get(), kTvrTrue, nullptr, 0, "X1 C1", 5, kTvrTrue, 0);
  std::string out = e.output();
  EXPECT_EQ(out.find("Reduced Cost"), std::string::npos);
  EXPECT_EQ(out.find("Dual Price"), std::string::npos);
  EXPECT_NE(out.find(std::string(58, ' ') + "X1        1.600000\n"), std::string::npos) << out;
}

TEST(SolutionReport, ZeroCutoffAndRowSigns) {
  SolvedModel e;
  e.solve("MODEL:\n MIN = X + Y;\n [E] X + Y = 1;\n [G] X - Y >= 0;\nEND\n", {1e-10, 2}, {0, 0},
          {{"", -2, 2, -1}, {"E", 0, 0.5, 1}, {"G", -1, -2, 0}}, 2);
  double slack = 0, dual = 0;
  getrval_(e.heap, e.wa.get(), 2, slack, dual, kTvrTrue);
  EXPECT_EQ(slack, -0.5);
  getrval_(e.heap, e.wa.get(), 3, slack, dual, kTvrTrue);
  EXPECT_EQ(slack, 2);
  // NONZ leaves out a value at or below the cutoff.
  outsol_(e.heap, e.wa.get(), 0, nullptr, 0, nullptr, 0, kTvrTrue, 0);
  std::string out = e.take();
  EXPECT_EQ(out.find("  X  "), std::string::npos) << out;
  EXPECT_NE(out.find(" Y "), std::string::npos) << out;
  e.wa->settings.CUTOFF = 1e-11;
  outsol_(e.heap, e.wa.get(), 0, nullptr, 0, nullptr, 0, kTvrTrue, 0);
  EXPECT_NE(e.take().find("X       0.1000000E-09"), std::string::npos);
}

TEST(SolutionReport, NamePatterns) {
  struct Case {
    const char *list, *name;
    bool match;
  } cases[] = {
      {"x", "X(1)", true},           {"x", "X( A, B)", true},      {"x", "XY", false},
      {"X*", "XY", true},            {"X*", "X(1)", true},         {"X*", "X", false},
      {"PR*E", "PRICE( JAN)", true}, {"X(%)", "X(1)", true},       {"X(%)", "X(12)", false},
      {"", "ANY", true},             {"A  B", "ANY", true},        {"A B", "B(2)", true},
      {"A B", "C", false},           {"%2", "X2", true},           {"X2", "X", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(cmpnam_(c.list, c.name, int(std::strlen(c.list)), int(std::strlen(c.name))) != 0, c.match)
        << "'" << c.list << "' vs '" << c.name << "'";
  std::string longName(600, 'A');
  EXPECT_FALSE(cmpnam_("A*", longName.c_str(), 2, int(longName.size())));
}

TEST(SolutionReport, NameListOrderHeadingModeAndRefusals) {
  SolvedModel e;
  e.tiny_lp(false);
  // Both names print, in the order of the scan.
  outsol_(e.heap, e.wa.get(), kTvrTrue, nullptr, 0, "X2 X1", 5, kTvrTrue, 0);
  std::string out = e.take();
  ASSERT_NE(out.find(" X1 "), std::string::npos);
  EXPECT_LT(out.find(" X1 "), out.find(" X2 "));
  EXPECT_EQ(out.find("Model Class"), std::string::npos) << "the size block belongs to full reports";
  // A heading: the heading, then one value per line.
  outsol_(e.heap, e.wa.get(), kTvrTrue, "HEAD", 4, "X1", 2, 0, 0);
  EXPECT_EQ(joined(lines_of(e.take())), " HEAD\n         1.600000\n\n");
  // Two wildcards in one token; no primal solution.
  outsol_(e.heap, e.wa.get(), kTvrTrue, nullptr, 0, "X**", 3, kTvrTrue, 0);
  EXPECT_EQ(e.wa->LastMessageNumber, 328);
  e.wa->primal_available = 0;
  e.take();
  outsol_(e.heap, e.wa.get(), kTvrTrue, nullptr, 0, "X1", 2, kTvrTrue, 0);
  EXPECT_EQ(e.wa->LastMessageNumber, 193);
  EXPECT_EQ(e.take().find("Variable"), std::string::npos);
}

TEST(SolutionReport, NoDualsStoredShowsPrimalOnly) {
  SolvedModel e;
  e.tiny_lp(false);
  e.wa->dual_available = 0;
  outsol_(e.heap, e.wa.get(), kTvrTrue, nullptr, 0, "C1", 2, kTvrTrue, 0);
  std::string out = e.output();
  EXPECT_NE(out.find("A dual solution does not exist"), std::string::npos);
  EXPECT_EQ(out.find("Dual Price"), std::string::npos);
  EXPECT_NE(out.find("Slack or Surplus"), std::string::npos);
}

TEST(SolutionReport, HostInterruptTruncatesAndKeepsPendingState) {
  SolvedModel e;
  e.solve("MODEL:\nSETS: S /1..250/: X; ENDSETS\nMAX = @SUM( S: X);\nEND\n", {}, {}, {{"", 2, 250, 1}}, 250);
  // The attribute's values sit at the set's run.
  for (int k = 1; k <= 250; ++k) e.st().dput(e.wa->var_value_block, e.element("X", k), 1.0);
  EngineEnv env;
  env.interrupt_flag = 1;
  e.wa->env = &env;
  e.wa->interrupt_state = 2;
  outsol_(e.heap, e.wa.get(), kTvrTrue, nullptr, 0, "X", 1, kTvrTrue, 0);
  e.wa->env = nullptr;
  std::string out = e.output();
  EXPECT_NE(out.find("X( 100)"), std::string::npos) << out;
  EXPECT_EQ(out.find("X( 101)"), std::string::npos);
  EXPECT_NE(out.find("<...truncated...>"), std::string::npos);
  EXPECT_EQ(e.wa->LastMessageNumber, 73);
  EXPECT_EQ(e.wa->interrupt_state, 2);
}

}  // namespace
