// The script corpus end to end through VQexecuteScriptTvr: each script is
// compiled, generated, loaded into the solver library, solved and reported.
// A row names the script, its objective (none for scripts without a solve
// of their own) and lines its log must hold, compared token by token so
// that column widths do not matter. Skipped when the corpus is absent.
#include <cmath>
#include <cstdlib>
#include <sys/stat.h>

#include "host_fixture.h"

#ifndef TEVRO_CORPUS_DIR
#define TEVRO_CORPUS_DIR ""
#endif

namespace {

struct CorpusCase {
  const char *name;
  double objective;  // NaN: the script prints no result summary to check
  std::vector<std::vector<std::string>> lines;
};

std::vector<std::string> tokens(const std::string &line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

bool has_line(const std::string &text, const std::vector<std::string> &want) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (tokens(line) == want) return true;
  return false;
}

// The number after "Objective value:" in the result summary; NaN when none.
double objective_of(const std::string &text) {
  const std::string key = "Objective value:";
  size_t p = text.find(key);
  return p == std::string::npos ? std::nan("") : std::strtod(text.c_str() + p + key.size(), nullptr);
}

class CorpusScripts : public HostTest, public ::testing::WithParamInterface<CorpusCase> {};

TEST_P(CorpusScripts, ReachTheirObjectivesAndPrintTheirLines) {
  const CorpusCase &c = GetParam();
  const std::string dir = TEVRO_CORPUS_DIR;
  struct stat st {};
  if (dir.empty() || stat((dir + "/" + c.name + ".tvr").c_str(), &st) != 0) GTEST_SKIP() << "no corpus";
  // Include files are looked up beside the run.
  if (stat((dir + "/c12.inc").c_str(), &st) == 0) write("c12.inc", read(dir + "/c12.inc"));
  EXPECT_EQ(run(read(dir + "/" + c.name + ".tvr")), TVR_OK);
  EXPECT_EQ(codes(), std::vector<int>{});
  std::string text = log();
  double obj = objective_of(text);
  if (!std::isnan(c.objective)) {
    ASSERT_FALSE(std::isnan(obj)) << text;
    // The summary prints seven significant digits.
    EXPECT_NEAR(obj, c.objective, 1e-6 * std::max(1.0, std::fabs(c.objective))) << text;
  }
  for (const auto &l : c.lines) {
    std::string joined;
    for (const std::string &t : l) joined += t + " ";
    EXPECT_TRUE(has_line(text, l)) << "missing: " << joined << "\n" << text;
  }
}

const double kNone = std::nan("");

const CorpusCase kCorpus[] = {
    {"C1", -2.8,
     {{"Global", "optimal", "solution", "found."},
      {"Model", "Title:", "Tiny", "LP"},
      {"Variable", "Value", "Reduced", "Cost"},
      {"X1", "1.600000", "0.000000"},
      {"X2", "1.200000", "0.000000"},
      {"Row", "Slack", "or", "Surplus", "Dual", "Price"},
      {"C1", "0.000000", "0.4000000"},
      {"C2", "0.000000", "0.2000000"},
      {"Total", "variables:", "2"},
      {"Total", "constraints:", "3"},
      {"Total", "nonzeros:", "6"}}},
    {"C2", 3200,
     {{"FLOW(", "WEST,", "M1)", "200.0000", "0.000000"},
      {"FLOW(", "EAST,", "M3)", "150.0000", "0.000000"},
      {"FLOW(", "NORTH,", "M4)", "300.0000", "0.000000"}}},
    {"C3", 30.35714286, {{"X(", "POTATO)", "1.000000", "0.000000"}}},
    {"C4", 51, {{"Integer", "variables:", "6"}}},
    {"C5", 3230, {}},
    {"C6", 8, {{"Integer", "variables:", "1"}}},
    {"C7", 650, {{"A=10", "B=15", "LABOUR=12.5"}}},
    {"C8", kNone,
     {{"1", "1", "0"},
      {"2", "-3", "-2"},
      {"3", "-3", "1200", "-2"},
      {"3", "1", "-4", "-8", "64", "4"},
      {"3.14|", "ab|3", "5"},
      {"ababab", "ABCD", "3", "10"},
      {"20", "0.5", "9", "3"},
      {"2020-2-29", "12:30:15.25"}}},
    {"C9", kNone, {{"K=8", "S=16", "Z=48"}}},
    {"C10", kNone, {{"6", "3", "1", "0"}, {"AMS", "BER", "CPH"}, {"37", "59"}}},
    {"C11", kNone, {{"N=4"}, {"4", "28"}}},
    {"C12", kNone, {{"4", "50", "30"}}},
};

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusScripts, ::testing::ValuesIn(kCorpus),
                         [](const auto &info) { return std::string(info.param.name); });

// The newsvendor is a stochastic program: its declarations reach the
// generator, which stops at the first of the library's stochastic
// functions (the library has none yet) instead of solving the model as a
// deterministic one.
class StochasticCorpus : public HostTest {};

TEST_F(StochasticCorpus, NewsvendorStopsAtTheLibrarysStochasticFunctions) {
  const std::string dir = TEVRO_CORPUS_DIR;
  struct stat st {};
  if (dir.empty() || stat((dir + "/C15.tvr").c_str(), &st) != 0) GTEST_SKIP() << "no corpus";
  run(read(dir + "/C15.tvr"));
  ASSERT_EQ(codes(), std::vector<int>{191});
  EXPECT_NE(messages_[0].text.find("VQsetNumStages"), std::string::npos) << messages_[0].text;
  EXPECT_NE(messages_[0].text.find("2029"), std::string::npos) << messages_[0].text;
  EXPECT_TRUE(std::isnan(objective_of(log())));
}

}  // namespace
