// Loading a stochastic model into the solver library: the lists the engine
// passes (recorded by a stand-in library), the two-stage chance move, the
// stage coverage check and the messages of the library's answers. Also the
// stage displays of a stochastic model.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "generator_fixture.h"
#include "load_fixture.h"
#include "modeling/engine/generator/model_display.h"
#include "modeling/engine/generator/generator_internal.h"
#include "modeling/engine/generator/stochastic_load.h"
#include "modeling/engine/model_storage.h"

namespace {

// Records the lists and answers what the test asks of each call.
struct Recorder : StochasticLibrary {
  std::map<std::string, int> answer;
  int stages = 0;
  std::vector<int> varStages, rowStages, randomStages, getVars, getRows;
  std::vector<double> randomValues;
  struct Discrete {
    int stage, outcomes;
    std::vector<double> prob, values;
    std::vector<int> starts, indices;
  };
  std::vector<Discrete> discrete;
  struct Param {
    int index, code;
    std::vector<double> params;
  };
  std::vector<Param> param;
  std::vector<int> chanceRows, sampleSizes;
  int chanceSense = 0;
  double chanceProb = 0;
  struct Chance {
    int sense;
    std::vector<int> rows;
    double probability, weight;
  };
  std::vector<Chance> chance;
  int correlationCalls = 0;
  std::vector<int> correlated;
  int answerStages = 0;  // echo the loaded stages back: unassigned rows to the last stage

  static std::vector<int> until(const int *p, int end) {
    std::vector<int> v;
    while (*p != end) v.push_back(*p++);
    return v;
  }
  int a(const char *f) { return answer.count(f) ? answer[f] : 0; }
  int setNumStages(void *, int n) override {
    stages = n;
    return a("stages");
  }
  int loadVariableStages(void *, const int *s) override {
    varStages = until(s, -kStageNone);
    return 0;
  }
  int loadConstraintStages(void *, const int *s) override {
    rowStages = until(s, -kStageNone);
    return 0;
  }
  int loadStocParData(void *, const int *s, const double *v) override {
    randomStages = until(s, -1);
    randomValues.assign(v, v + randomStages.size());
    return a("stocpar");
  }
  int getVariableStages(void *, int *s) override {
    const std::vector<int> &from = answerStages ? varStages : getVars;
    for (size_t k = 0; k < from.size(); ++k) s[k] = std::max(from[k], 0);
    return 0;
  }
  int getConstraintStages(void *, int *s) override {
    const std::vector<int> &from = answerStages ? rowStages : getRows;
    for (size_t k = 0; k < from.size(); ++k) s[k] = from[k] < 0 ? stages - 1 : from[k];
    return 0;
  }
  int addDiscreteBlocks(void *, int stage, int n, const double *p, const int *st, const int *ix,
                        const double *v) override {
    Discrete d{stage, n, std::vector<double>(p, p + n), {}, std::vector<int>(st, st + n + 1), {}};
    d.indices.assign(ix, ix + st[n]);
    d.values.assign(v, v + st[n]);
    discrete.push_back(d);
    return 0;
  }
  int addParamDistIndep(void *, int index, int code, int count, const double *p) override {
    param.push_back({index, code, std::vector<double>(p, p + count)});
    return 0;
  }
  int loadCorrelationMatrix(void *, int dimension, int, int pairs, const int *first, const int *second,
                            const double *) override {
    ++correlationCalls;
    correlated = {dimension};
    for (int k = 0; k < pairs; ++k) correlated.insert(correlated.end(), {first[k], second[k]});
    return a("correlation");
  }
  int addChanceConstraint(void *, int sense, int n, const int *rows, double p, double w) override {
    chanceSense = sense;
    chanceRows.assign(rows, rows + n);
    chanceProb = p;
    chance.push_back({sense, chanceRows, p, w});
    return 0;
  }
  int loadSampleSizes(void *, const int *s) override {
    sampleSizes = until(s, -1);
    return a("samples");
  }
  // The display's queries: no correlations, one chance set over solver row 1.
  int correlationSize(void *, int &count) override {
    count = 0;
    return 2009;
  }
  int chanceSetCount(void *, int &count) override {
    count = chanceSets;
    return 0;
  }
  int chanceRowTotal(void *, int &total) override {
    total = chanceSets;
    return 0;
  }
  int chanceSet(void *, int, char &sense, int &rows, int *list, double &p, double &w) override {
    sense = 'G';
    rows = 1;
    list[0] = 1;
    p = 0.9;
    w = 0;
    return 0;
  }
  int chanceSets = 0;
};

// A generated model of three variables X, Y (decisions) and D (random, the
// last explicit variable) and rows: objective 1, R2 and R3.
struct StochasticEngine : LoadEngine {
  Recorder lib;
  StochasticEngine() {
    tvr_set_stochastic_library(&lib);
    variables({{0, 1e30}, {0, 1e30}, {0, 1e30}});
    load_lp(1, {1, 1, 0}, {{1, 1, 1}, {0, 1, 1}}, "GG", {1, 1});
    identity_orders(3, {-2, -1, -1}, 1);
    wa->gen_maps.random_vars = 1;
    int n = 3, s = 0;
    setblk_(2, n, heap, wa.get(), wa->elem_stage_block, s);
    setblk_(2, n, heap, wa.get(), wa->elem_stoch3_block, s);
    setblk_(2, n, heap, wa.get(), wa->elem_stoch2_block, s);
    for (int &h : wa->row_stoch_block) {
      int rows = std::max(wa->row_capacity, 3);
      setblk_(2, rows, heap, wa.get(), h, s);
    }
    int stages = 2;
    setblk_(2, stages, heap, wa.get(), wa->stage_sample_block, s);
    wa->stage_count = 2;
    EngineHeapLock lock;
    st().put(wa->stage_sample_block, 1, -1);
    st().put(wa->stage_sample_block, 2, 0);
    stage(1, 0);
    stage(2, 1);
    stage(3, -2);  // random variable of stage 1
    for (int r = 1; r <= 3; ++r) {
      st().put(wa->row_stoch_block[0], r, r == 3 ? 1 : 0);
      st().put(wa->row_stoch_block[kRowStochRandomMark], r, r == 3 ? 1 : 0);
    }
    for (int v = 1; v <= 3; ++v) st().put(wa->elem_stoch2_block, v, 0);
    lib.getVars = {0, 1, 1};
    lib.getRows = {0, 1};
  }
  ~StochasticEngine() { tvr_set_stochastic_library(nullptr); }
  void stage(int v, int s) { st().put(wa->elem_stage_block, v, s); }
  int stageOf(int v) {
    EngineHeapLock lock;
    return st().get(wa->elem_stage_block, v);
  }
  // One parametric distribution (record: code, parameters) bound to D.
  void distribution(int code, std::vector<double> params) {
    StochasticTables &t = wa->stochastic;
    int one = 1, s = 0, n = int(params.size()) + 1, two = 2;
    setblk_(2, one, heap, wa.get(), t.distributionStart, s);
    setblk_(6, n, heap, wa.get(), t.distributionParams, s);
    setblk_(2, one, heap, wa.get(), t.bindingStart, s);
    setblk_(2, two, heap, wa.get(), t.bindingList, s);
    EngineHeapLock lock;
    st().put(t.distributionStart, 1, 1);
    st().dput(t.distributionParams, 1, code);
    for (size_t k = 0; k < params.size(); ++k) st().dput(t.distributionParams, int(k) + 2, params[k]);
    st().put(t.bindingStart, 1, 1);
    st().put(t.bindingList, 1, 1);
    st().put(t.bindingList, 2, 3);
    st().put(wa->elem_stoch2_block, 3, 1);
    add_name_hash_(heap, wa.get(), wa->distribution_names, "N1", 2);
    add_name_hash_(heap, wa.get(), wa->live_distribution_names, "L1", 2);
  }
  // One chance set over row 3.
  void chance_set() {
    StochasticTables &t = wa->stochastic;
    GeneratorState &g = wa->gen;
    int one = 1, s = 0;
    for (int *h : {&t.chanceRelation, &g.chance_sets, &g.chance_rows}) setblk_(2, one, heap, wa.get(), *h, s);
    for (int *h : {&t.chanceProbability, &t.chanceObjective}) setblk_(6, one, heap, wa.get(), *h, s);
    EngineHeapLock lock;
    st().put(t.chanceRelation, 1, kChanceGreaterEqual);
    st().dput(t.chanceProbability, 1, 0.9);
    st().dput(t.chanceObjective, 1, 0);
    st().put(g.chance_sets, 1, 1);
    st().put(g.chance_rows, 1, 3);
    g.chance_count = 1;
    add_name_hash_(heap, wa.get(), wa->ccp_names, "CC", 2);
  }
  bool load() {
    wa->LastMessageNumber = -1;
    return loadstochastic_(heap, wa.get());
  }
};

TEST(StochasticLoad, StagesDistributionAndSampleSizes) {
  StochasticEngine e;
  e.distribution(2, {5, 2});
  e->settings.SPSMSZ = 7;
  ASSERT_TRUE(e.load()) << e.output();
  EXPECT_EQ(e.lib.stages, 2);
  EXPECT_EQ(e.lib.varStages, (std::vector<int>{0, 1}));
  EXPECT_EQ(e.lib.rowStages, (std::vector<int>{0, 1}));
  EXPECT_EQ(e.lib.randomStages, (std::vector<int>{1}));
  ASSERT_EQ(e.lib.param.size(), 1u);
  EXPECT_EQ(e.lib.param[0].index, 0);
  EXPECT_EQ(e.lib.param[0].code, 811);
  EXPECT_EQ(e.lib.param[0].params, (std::vector<double>{5, 2}));
  // A stage without a size (or of size 0) gets the default size.
  EXPECT_EQ(e.lib.sampleSizes, (std::vector<int>{7, 7}));
}

TEST(StochasticLoad, OutcomeTableListsItsOutcomes) {
  StochasticEngine e;
  // Kind 1 over one random variable with two outcomes (0.25: 4, 0.75: 8).
  e.distribution(1, {1, 2, 2, 0.25, 4, 0.75, 8});
  {
    EngineHeapLock lock;
    e.st().put(e->stochastic.bindingList, 2, 1);  // the bound count word
    int n = 3, s = 0;
    setblk_(2, n, e.heap, e.w(), e->stochastic.bindingList, s);
    e.st().put(e->stochastic.bindingList, 3, 3);
  }
  ASSERT_TRUE(e.load()) << e.output();
  ASSERT_EQ(e.lib.discrete.size(), 1u);
  const Recorder::Discrete &d = e.lib.discrete[0];
  EXPECT_EQ(d.stage, 1);
  EXPECT_EQ(d.prob, (std::vector<double>{0.25, 0.75}));
  EXPECT_EQ(d.starts, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(d.indices, (std::vector<int>{0, 0}));
  EXPECT_EQ(d.values, (std::vector<double>{4, 8}));
}

TEST(StochasticLoad, TwoStageChanceModelMovesToStageZero) {
  StochasticEngine e;
  e.distribution(3, {0, 1});
  e.chance_set();
  e->gen.model_class = kClassLP;
  e.lib.getVars = {0, 0, 0};
  e.lib.getRows = {0, 0};
  ASSERT_TRUE(e.load()) << e.output();
  EXPECT_EQ(e.lib.stages, 1);
  EXPECT_EQ(e.stageOf(3), -1);
  EXPECT_EQ(e->gen.model_class, kClassMILP);
  EXPECT_EQ(e.lib.chanceRows, (std::vector<int>{1}));
  EXPECT_EQ(e.lib.chanceSense, kChanceGreaterEqual);
  EXPECT_DOUBLE_EQ(e.lib.chanceProb, 0.9);
}

// The library's answers and the checks turned into the numbered messages;
// each failure leaves the load false.
TEST(StochasticLoad, Failures) {
  struct Case {
    const char *call;
    int code, message;
  };
  const Case cases[] = {{"stocpar", 2376, 334}, {"samples", 2371, 326}, {"correlation", 1, 310}, {"stages", 2029, 191}};
  for (const Case &c : cases) {
    StochasticEngine e;
    e.distribution(2, {0, 1});
    if (std::string(c.call) == "correlation") {
      StochasticTables &t = e->stochastic;
      int n = 3, s = 0;
      setblk_(6, n, e.heap, e.w(), t.correlationList, s);
      EngineHeapLock lock;
      e.st().dput(t.correlationList, 1, 3);
      e.st().dput(t.correlationList, 2, 3);
      e.st().dput(t.correlationList, 3, 1);
      t.correlationCount = 3;
      t.correlationType = kCorrelationPearson;
    }
    e.lib.answer[c.call] = c.code;
    EXPECT_FALSE(e.load()) << c.call;
    EXPECT_EQ(e->LastMessageNumber, c.message) << c.call;
  }
  // Samples answering "no continuous parameters" is no failure.
  StochasticEngine ok;
  ok.distribution(2, {0, 1});
  ok.lib.answer["samples"] = 2381;
  EXPECT_TRUE(ok.load());
}

TEST(StochasticLoad, StageWithoutRowsAndUnknownDistribution) {
  StochasticEngine e;
  e.distribution(2, {0, 1});
  e.lib.getRows = {0, 0};
  EXPECT_FALSE(e.load());
  EXPECT_EQ(e->LastMessageNumber, 322);
  EXPECT_EQ(e->MessageInt0, 1);

  StochasticEngine u;
  u.distribution(31, {0});
  EXPECT_FALSE(u.load());
  EXPECT_NE(u.output().find("Unknown Distribution: 31"), std::string::npos);
}

// The declarations that make the displayed model stochastic again.
TEST(StochasticDisplay, DeclarationsOfTheGeneratedModel) {
  StochasticEngine e;
  e.distribution(2, {5, 2});
  ASSERT_TRUE(e.load()) << e.output();
  {
    EngineHeapLock lock;
    e.st().put(e->row_stoch_block[1], 2, 1);
  }
  add_name_hash_(e.heap, e.w(), e->ccp_names, "CC", 2);
  e.lib.chanceSets = 1;
  size_t from = e.output().size();
  displaygeneratedmodel_(e.heap, e.w(), 0);
  const std::string out = e.output().substr(from);
  for (const char *line : {" @SPSTGRNDV( 1, _3);\n", " @SPSTGVAR( 0, _1); @SPSTGVAR( 1, _2);\n", " @SPSTGROW( 0, _2);\n",
                           " @SPDISTNORM( 5, 2, _3);\n", " @SPSAMPSIZE( 1, 0);\n", " @SPCHANCE( 'CC', '>=', 0.9);\n",
                           " @SPCHANCE( 'CC', _3);\n END\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  if (std::getenv("SHOW_DISPLAY")) std::printf("%s", out.c_str());
}

TEST(StochasticDisplay, StagesAndData) {
  StochasticEngine e;
  e.distribution(40, {1});
  {
    EngineHeapLock lock;
    e.stage(2, kStageNone);
  }
  shostages_(e.heap, e.w());
  std::string out = e.output();
  EXPECT_NE(out.find("         2)   ??   ******"), std::string::npos) << out;
  EXPECT_NE(out.find("         3)   RV        1"), std::string::npos) << out;
  shospdata_(e.heap, e.w());
  EXPECT_NE(e.output().find("Unknown Distribution: 40"), std::string::npos);
  // A model without stages shows nothing.
  StochasticEngine none;
  none->stage_count = 0;
  size_t before = none.output().size();
  shostages_(none.heap, none.w());
  EXPECT_EQ(none.output().size(), before);
}

// Scripts generated through the driver with the recording library in place
// of the library's stochastic functions: the lists the engine passes, and
// the messages of the declaration checks and of the library's answers.
struct StochasticScript : DriverEngine {
  Recorder lib;
  StochasticScript() {
    lib.answerStages = 1;
    tvr_set_stochastic_library(&lib);
  }
  ~StochasticScript() { tvr_set_stochastic_library(nullptr); }
  bool generate(const std::string &text) {
    store(text);
    int skipped = 0;
    return request(skipped);
  }
  // Position of a scalar variable after the solved-out ones, from 0.
  int column(const char *name) {
    EngineHeapLock lock;
    return st().get(wa->gen_maps.var_position, scalar(name)) - wa->gen_maps.solved_out - 1;
  }
};

// The newsvendor: Q in stage 0, SOLD in stage 1, the random demand D of
// stage 1 with three equally likely outcomes.
const std::string kNewsvendor =
    "MODEL:\nSETS:\n OUTCOME / 1..3 /: DVAL;\nENDSETS\nDATA:\n DVAL = 50 100 150;\nENDDATA\n"
    " MAX = 3 * SOLD - Q;\n [CAPQ] SOLD <= Q;\n [CAPD] SOLD <= D;\n @SPSTGVAR( 0, Q);\n @SPSTGRNDV( 1, D);\n"
    " @SPSTGVAR( 1, SOLD);\n @SPDISTTABLE( DVAL, D);\n";

TEST(StochasticScripts, NewsvendorCorpusLoadsItsStagesAndOutcomes) {
  const std::string model = ScalarEngine::corpus_model("C15.tvr");
  if (model.empty()) GTEST_SKIP() << "corpus not found";
  StochasticScript e;
  e->settings.SPSMSZ = 9;
  ASSERT_TRUE(e.generate(model)) << e.output();
  EXPECT_EQ(e->LastMessageNumber, -1) << e.output();
  EXPECT_EQ(e->stochastic_mode, 1);
  // The random demand is no column of the solver model: it is the last
  // generated variable and a stochastic parameter of the rows.
  int vars = 0, cons = 0;
  VQgetDimensions(e.model(), &vars, &cons, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr);
  EXPECT_EQ(vars, 2);
  EXPECT_EQ(cons, 2);
  EXPECT_EQ(e.column("D"), 2);
  EXPECT_EQ(e.lib.stages, 2);
  ASSERT_EQ(e.lib.varStages.size(), 2u);
  EXPECT_EQ(e.lib.varStages[size_t(e.column("Q"))], 0);
  EXPECT_EQ(e.lib.varStages[size_t(e.column("SOLD"))], 1);
  EXPECT_EQ(e.lib.rowStages, (std::vector<int>{-1, -1}));  // no row declared a stage
  EXPECT_EQ(e.lib.randomStages, (std::vector<int>{1}));
  ASSERT_EQ(e.lib.discrete.size(), 1u);
  const Recorder::Discrete &d = e.lib.discrete[0];
  EXPECT_EQ(d.stage, 1);
  EXPECT_EQ(d.outcomes, 3);
  for (double p : d.prob) EXPECT_DOUBLE_EQ(p, 1.0 / 3);
  EXPECT_EQ(d.starts, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(d.indices, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(d.values, (std::vector<double>{50, 100, 150}));
  EXPECT_TRUE(e.lib.param.empty());
  EXPECT_EQ(e.lib.correlationCalls, 0);
  EXPECT_EQ(e.lib.sampleSizes, (std::vector<int>{9, 9}));
}

// Without the library's stochastic functions the generation stops at the
// first of them.
TEST(StochasticScripts, WithoutStochasticFunctionsTheFirstCallFails) {
  DriverEngine e;
  e.store(kNewsvendor + "END\n");
  int skipped = 0;
  EXPECT_FALSE(e.request(skipped));
  EXPECT_EQ(e->LastMessageNumber, 191);
  EXPECT_EQ(e->MessageInt0, 2029);
  EXPECT_EQ(std::string(e->MessageText2, 14), "VQsetNumStages");
}

// The declarations gathered for the checks, the stage coverage after the
// library's answer and the library's refusals, each with its message and
// argument (-1: not checked).
TEST(StochasticScripts, MessagesOfTheChecksAndTheLibrary) {
  const std::string extraRandom = " [CAPE] SOLD <= E;\n @SPSTGRNDV( 1, E);\n";
  struct Case {
    const char *name;
    std::string text;
    const char *answer;
    int code, message, argument;
    const char *argumentVariable;  // the argument is this variable's number
  };
  const std::string table = " @SPTABLESHAPE( 'T', 2, 1);\n @SPTABLEINST( 'T', 'TI');\n";
  const Case cases[] = {
      {"row stages leave stage 1 without a row", kNewsvendor + " @SPSTGROW( 0, CAPQ);\n @SPSTGROW( 0, CAPD);\n",
       nullptr, 0, 322, 1, nullptr},
      {"sample sizes too small", kNewsvendor, "samples", 2371, 326, -1, nullptr},
      {"a stage without columns", kNewsvendor, "stocpar", 2376, 334, -1, nullptr},
      {"correlation refused",
       kNewsvendor + extraRandom + " @SPDISTNORM( 100, 10, E);\n @SPCORRPEARSON( D, E, 0.5);\n", "correlation", 1,
       310, -1, nullptr},
      {"stage 1 without a decision",
       "MODEL:\n MAX = 3 * SOLD - Q;\n [CAPQ] SOLD <= Q;\n [CAPD] SOLD <= D;\n [CAPE] SOLD <= E;\n"
       " @SPSTGVAR( 0, Q);\n @SPSTGRNDV( 1, D);\n @SPSTGRNDV( 2, E);\n @SPSTGVAR( 2, SOLD);\n"
       " @SPDISTNORM( 100, 10, D);\n @SPDISTNORM( 100, 10, E);\n",
       nullptr, 0, 334, 1, nullptr},
      {"random variable without distribution", kNewsvendor + extraRandom, nullptr, 0, 323, 0, "E"},
      {"outcome probabilities short of 1",
       kNewsvendor + extraRandom + table +
           " @SPTABLEOUTC( 'T', 0.5, 10);\n @SPTABLEOUTC( 'T', 0.4, 20);\n @SPTABLERNDV( 'TI', E);\n",
       nullptr, 0, 303, -1, nullptr},
      {"instance without its random variable", kNewsvendor + table + " @SPTABLEOUTC( 'T', 0.5, 10, 0.5, 20);\n",
       nullptr, 0, 298, 1, nullptr},
      {"decision variable correlated",
       kNewsvendor + extraRandom + " @SPDISTNORM( 100, 10, E);\n @SPCORRPEARSON( E, Q, 0.5);\n", nullptr, 0, 311, 0,
       "Q"},
      {"chance row without random variables", kNewsvendor + " @SPCHANCE( 'CC', '>=', 0.9);\n @SPCHANCE( 'CC', CAPQ);\n",
       nullptr, 0, 340, -1, nullptr},
      {"random row outside the chance sets",
       kNewsvendor + extraRandom + " @SPDISTNORM( 100, 10, E);\n @SPCHANCE( 'CC', '>=', 0.9);\n"
                                   " @SPCHANCE( 'CC', CAPD);\n",
       nullptr, 0, 344, -1, nullptr},
  };
  for (const Case &c : cases) {
    StochasticScript e;
    if (c.answer) e.lib.answer[c.answer] = c.code;
    EXPECT_FALSE(e.generate(c.text + "END\n")) << c.name << "\n" << e.output();
    EXPECT_EQ(e->LastMessageNumber, c.message) << c.name << "\n" << e.output();
    if (c.argument >= 0) EXPECT_EQ(e->MessageInt0, c.argumentVariable ? e.scalar(c.argumentVariable) : c.argument)
        << c.name;
  }
}

// A two-stage model with a chance-constrained set is loaded as one stage:
// its random variables move to stage 0 and the LP is classed a MILP.
TEST(StochasticScripts, TwoStageChanceModelMovesToStageZero) {
  StochasticScript e;
  e->settings.SPSMSZ = 7;
  ASSERT_TRUE(e.generate(kNewsvendor + " @SPSAMPSIZE( 1, 40);\n @SPCHANCE( 'CC', '>=', 0.9);\n"
                                       " @SPCHANCE( 'CC', CAPD);\nEND\n"))
      << e.output();
  EXPECT_EQ(e->stochastic_mode, 0);
  EXPECT_EQ(e.lib.stages, 1);
  EXPECT_EQ(e.lib.randomStages, (std::vector<int>{0}));
  EXPECT_EQ(e.lib.discrete.at(0).stage, 0);
  EXPECT_EQ(e->gen.model_class, kClassMILP);
  // Stage 1's sample size serves stage 0.
  EXPECT_EQ(e.lib.sampleSizes, (std::vector<int>{40}));
  ASSERT_EQ(e.lib.chance.size(), 1u);
  EXPECT_EQ(e.lib.chance[0].sense, kChanceGreaterEqual);
  EXPECT_EQ(e.lib.chance[0].rows, (std::vector<int>{1}));  // CAPD, the second constraint
  EXPECT_DOUBLE_EQ(e.lib.chance[0].probability, 0.9);
}

// Chance sets reach the library with their member rows, grouped by set in
// the order the memberships were declared, as solver row numbers; two
// correlated random variables as their stochastic indices.
TEST(StochasticScripts, ChanceSetsWithTheirRowsAndCorrelations) {
  StochasticScript e;
  ASSERT_TRUE(e.generate(
      "MODEL:\nSETS:\n K / 1..3 /: R;\nENDSETS\n MAX = 3 * SOLD - Q;\n [CAPQ] SOLD <= Q;\n"
      " @FOR( K( I): [C] SOLD <= R( I));\n @SPSTGVAR( 0, Q);\n @SPSTGVAR( 1, SOLD);\n"
      " @FOR( K( I): @SPSTGRNDV( 1, R( I)); @SPDISTNORM( 10 * I, 1, R( I)));\n"
      " @SPCORRPEARSON( R( 3), R( 1), -0.5);\n"
      " @SPCHANCE( 'A', '<=', 0.8, 1);\n @SPCHANCE( 'B', '>=', 0.7);\n"
      " @SPCHANCE( 'A', C( 3));\n @SPCHANCE( 'B', C( 2));\n @SPCHANCE( 'A', C( 1));\nEND\n"))
      << e.output();
  // Constraints CAPQ, C( 1), C( 2), C( 3) are solver rows 0 to 3.
  ASSERT_EQ(e.lib.chance.size(), 2u);
  EXPECT_EQ(e.lib.chance[0].sense, kChanceLessEqual);
  EXPECT_EQ(e.lib.chance[0].rows, (std::vector<int>{3, 1}));
  EXPECT_DOUBLE_EQ(e.lib.chance[0].probability, 0.8);
  EXPECT_DOUBLE_EQ(e.lib.chance[0].weight, 1);
  EXPECT_EQ(e.lib.chance[1].sense, kChanceGreaterEqual);
  EXPECT_EQ(e.lib.chance[1].rows, (std::vector<int>{2}));
  // R( 1) to R( 3) are random variables 0 to 2; one pair over two of them.
  EXPECT_EQ(e.lib.correlated, (std::vector<int>{2, 2, 0}));
  ASSERT_EQ(e.lib.param.size(), 3u);
  EXPECT_EQ(e.lib.param[2].index, 2);
  EXPECT_EQ(e.lib.param[2].params, (std::vector<double>{30, 1}));
}

}  // namespace
