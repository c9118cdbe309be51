// The compiled model expressions of the corpus scripts run in generation
// mode, pass after pass until every expression is complete: the rows, their
// frames and the declarations they leave.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "exec_fixture.h"

namespace {

std::string corpus_dir() { return std::string(VARKO_SHARED_DATA) + "/../tevro-corpus"; }

// The model section of a corpus script (MODEL: to END).
std::string corpus_model(const std::string &file) {
  std::ifstream in(corpus_dir() + "/" + file);
  std::string line, out;
  bool inModel = false;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    size_t a = line.find_first_not_of(' ');
    std::string t = a == std::string::npos ? "" : line.substr(a);
    if (t == "MODEL:") inModel = true;
    if (!inModel) continue;
    out += line + "\n";
    if (t == "END") break;
  }
  return out;
}

// What the generation of a model's expressions gave: rows by name (the
// objective as "objective", unnamed rows as "") with their frames.
struct Generation {
  std::map<std::string, std::vector<std::vector<int32_t>>> rows;
  int passes = 0;
  int count(const std::string &name) const {
    auto it = rows.find(name);
    return it == rows.end() ? 0 : int(it->second.size());
  }
};

Generation generate(ExecModel &m) {
  Generation g;
  std::vector<bool> done(size_t(m.expressions()) + 1, false);
  for (int pass = 1; pass <= 4; ++pass) {
    bool any = false;
    for (int i = 1; i <= m.expressions(); ++i) {
      if (done[size_t(i)]) continue;
      any = true;
      EXPECT_EQ(m.run_expression(i, pass), 0) << "expression " << i << " pass " << pass;
      std::vector<int32_t> names = m.list(kListRowNames), types = m.list(kListRowTypes),
                           ends = m.list(kListRowFrameEnds), frames = m.list(kListRowFrames);
      for (int r = 0; r < m.rowCount; ++r) {
        std::string name = std::abs(types[size_t(r)]) == 2 ? "objective"
                           : names[size_t(r)] > 0          ? m.name(m->row_names, names[size_t(r)])
                                                           : "";
        int from = r == 0 ? 0 : ends[size_t(r) - 1];
        g.rows[name].push_back(std::vector<int32_t>(frames.begin() + from, frames.begin() + ends[size_t(r)]));
      }
      if (m.incomplete == 0) done[size_t(i)] = true;
    }
    if (!any) break;
    g.passes = pass;
  }
  return g;
}

bool have_corpus() { return access((corpus_dir() + "/C2.tvr").c_str(), R_OK) == 0; }

TEST(ExecCorpus, TinyLpAndTransportRows) {
  if (!have_corpus()) GTEST_SKIP() << "no script corpus";
  ExecModel c1;
  ASSERT_TRUE(c1.compile(corpus_model("C1.tvr")));
  Generation g1 = generate(c1);
  EXPECT_EQ(g1.count("objective"), 1);
  EXPECT_EQ(g1.count("C1"), 1);
  EXPECT_EQ(g1.count("C2"), 1);

  ExecModel c2;
  ASSERT_TRUE(c2.compile(corpus_model("C2.tvr")));
  Generation g2 = generate(c2);
  EXPECT_EQ(g2.passes, 1);
  EXPECT_EQ(g2.count("objective"), 1);
  int plant = c2.set("PLANT"), market = c2.set("MARKET");
  EXPECT_EQ(g2.rows["SUPPLY"], (std::vector<std::vector<int32_t>>{{plant, 1}, {plant, 2}, {plant, 3}}));
  EXPECT_EQ(g2.rows["DEMAND"],
            (std::vector<std::vector<int32_t>>{{market, 1}, {market, 2}, {market, 3}, {market, 4}}));
  // Each SUPPLY row lists the four flows out of its plant.
  ASSERT_EQ(c2.run_expression(2), 0);
  std::vector<int32_t> vars = c2.list(kListRowVariables), ends = c2.list(kListRowVariableEnds);
  EXPECT_EQ(ends, (std::vector<int32_t>{4, 8, 12}));
  EXPECT_EQ(vars[4], c2.element("FLOW", 5));
}

TEST(ExecCorpus, DietBoundsKnapsackBinariesAndProductionPlan) {
  if (!have_corpus()) GTEST_SKIP() << "no script corpus";
  ExecModel c3;
  ASSERT_TRUE(c3.compile(corpus_model("C3.tvr")));
  Generation g3 = generate(c3);
  EXPECT_EQ(g3.count("objective"), 1);
  EXPECT_EQ(g3.count("REQ"), 3);
  EXPECT_EQ(g3.count(""), 0);  // the bounds define no row
  for (int k = 1; k <= 4; ++k) {
    int x = c3.element("X", k);
    EXPECT_EQ(c3.lower(x), 0) << k;
    EXPECT_EQ(c3.upper(x), 4) << k;
  }

  ExecModel c4;
  ASSERT_TRUE(c4.compile(corpus_model("C4.tvr")));
  Generation g4 = generate(c4);
  EXPECT_EQ(g4.count("objective"), 1);
  EXPECT_EQ(g4.count("WEIGHT"), 1);
  for (int k = 1; k <= 6; ++k) {
    int x = c4.element("PICK", k);
    EXPECT_EQ(c4.integer(x), 1) << k;
    EXPECT_EQ(c4.lower(x), 0) << k;
    EXPECT_EQ(c4.upper(x), 1) << k;
  }

  ExecModel c5;
  ASSERT_TRUE(c5.compile(corpus_model("C5.tvr")));
  Generation g5 = generate(c5);
  EXPECT_EQ(g5.count("objective"), 1);
  EXPECT_EQ(g5.count("START"), 1);
  int month = c5.set("MONTH");
  EXPECT_EQ(g5.rows["BAL"],
            (std::vector<std::vector<int32_t>>{{month, 2}, {month, 3}, {month, 4}, {month, 5}, {month, 6}}));
  for (int k = 1; k <= 6; ++k) {
    int x = c5.element("PROD", k);
    EXPECT_EQ(c5.lower(x), 0) << k;
    EXPECT_EQ(c5.upper(x), 60) << k;
  }
}

}  // namespace
