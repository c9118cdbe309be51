// Chart preparation against a host that records every call: the arrays,
// titles, legends and labels the data charts and function charts hand over,
// and the argument errors; with the shipped host every chart fails.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "exec_fixture.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/executor/charts.h"
#include "modeling/engine/executor/evaluator.h"

namespace {

std::string texts(const char *t, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) out += t[i] ? t[i] : '|';
  return out;
}

// Accepts every operation and writes one line per call.
struct RecordingHost : ChartHost {
  std::vector<std::string> calls;
  std::vector<double> data;
  std::vector<int32_t> objects, starts;
  void log(const std::string &s) { calls.push_back(s); }
  bool create(int32_t *, EngineWorkArea *, ChartHandle &c) override { c = 9, log("tcreate"); return true; }
  bool template_string(ChartHandle, const char *t) override { log(std::string("template ") + t); return true; }
  bool type(ChartHandle, const char *t) override { log(std::string("ttype ") + t); return true; }
  bool header(ChartHandle, const char *t) override { log(std::string("header ") + t); return true; }
  bool legend(ChartHandle, int m, const char *t) override { log("legend " + std::to_string(m) + t); return true; }
  bool axis_labels(ChartHandle, int m, const char *t) override { log("axis " + std::to_string(m) + t); return true; }
  bool histo_bins(ChartHandle, int b) override { log("tbins " + std::to_string(b)); return true; }
  bool display(ChartHandle) override { log("display"); return true; }
  bool destroy(ChartHandle) override { log("destroy"); return true; }
  bool chart2_create(ChartHandle &c) override { c = 7, log("create"); return true; }
  bool chart2_type(ChartHandle, const char *t) override { log(std::string("type ") + t); return true; }
  bool chart2_title(ChartHandle, const char *t) override { log(std::string("title ") + t); return true; }
  bool chart2_xaxistitle(ChartHandle, const char *t) override { log(std::string("x ") + t); return true; }
  bool chart2_yaxistitle(ChartHandle, const char *t) override { log(std::string("y ") + t); return true; }
  bool chart2_zaxistitle(ChartHandle, const char *t) override { log(std::string("z ") + t); return true; }
  bool chart2_loaddata(ChartHandle, int n, const double *v) override {
    data.assign(v, v + n);
    log("data " + std::to_string(n));
    return true;
  }
  bool chart2_loadobjectdata(ChartHandle, int n, const int32_t *o) override {
    objects.assign(o, o + data.size());
    log("objects " + std::to_string(n));
    return true;
  }
  bool chart2_loadgroupdata(ChartHandle, int n, const int32_t *g) override {
    starts.assign(g, g + n + 1);
    log("groups " + std::to_string(n));
    return true;
  }
  bool chart2_legends(ChartHandle, int n, const char *t, int len) override {
    log("legends " + std::to_string(n) + " " + texts(t, len));
    return true;
  }
  bool chart2_labels(ChartHandle, int n, const char *t, int len) override {
    log("labels " + std::to_string(n) + " " + texts(t, len));
    return true;
  }
  bool chart2_yaxislabels(ChartHandle, int n, const char *t, int len) override {
    log("ylabels " + std::to_string(n) + " " + texts(t, len));
    return true;
  }
  bool chart2_histobins(ChartHandle, int b) override { log("bins " + std::to_string(b)); return true; }
  bool chart2_tornadobase(ChartHandle, double b) override { log("base " + std::to_string(int(b))); return true; }
  bool chart2_stackedbardir(ChartHandle, int d) override { log("dir " + std::to_string(d)); return true; }
  bool chart2_gantttasks(ChartHandle, int t) override { log("tasks " + std::to_string(t)); return true; }
  bool chart2_show(ChartHandle) override { log("show"); return true; }
  bool chart2_delete(ChartHandle) override { log("delete"); return true; }
  int count(const std::string &call) const {
    int n = 0;
    for (const auto &c : calls) n += c == call;
    return n;
  }
  bool has(const std::string &call) const { return count(call) > 0; }
};

struct Installed {
  RecordingHost host;
  ChartHost *old;
  Installed() : old(tvr_set_chart_host(&host)) {}
  ~Installed() { tvr_set_chart_host(nullptr); }
};

// Argument columns built one argument at a time.
struct Args {
  CompilerEngine &e;
  std::vector<double> values;
  std::vector<int32_t> handles, kinds;
  Args &text(const std::string &t) {
    int n = int(t.size()) + 1, h = 0, st = 0;
    setblk_(1, n, e.heap, e.w(), h, st);
    std::memset(e.st().chars(h), 0, size_t(n));
    std::memcpy(e.st().chars(h), t.data(), t.size());
    return add(0, h, kindText);
  }
  Args &attr(const std::string &a) { return add(0, e.attr(a), kindAttributeRef); }
  Args &set(const std::string &s) { return add(0, e.set(s), kindSetRef); }
  Args &number(double v) { return add(v, -1, kindNumber); }
  Args &omitted() { return add(0, 0, kindOmittedArg); }
  Args &var(const std::string &name) { return add(e.scalar_value(name), e.scalar(name), kindVariableRef); }
  Args &procedure(int p) { return add(0, p, kindProcedureRef); }
  Args &add(double v, int h, int k) {
    values.push_back(v);
    handles.push_back(h);
    kinds.push_back(k);
    return *this;
  }
  int chart(int kind) {
    int status = -1;
    chart2_(e.heap, e.w(), kind, int(kinds.size()), values.data(), handles.data(), kinds.data(), status);
    return status;
  }
  int pchart(int kind) {
    int status = -1;
    chartp_(e.heap, e.w(), kind, int(kinds.size()), values.data(), handles.data(), kinds.data(), status);
    return status;
  }
};

const char *kModel =
    "MODEL:\nSETS:\nP /AA,BB,CC/: U, V;\nQ /X1,X2/;\nPQ(P,Q): G;\nARC(P,P) | &1 #LT# &2: F1, F2, F3, F4;\n"
    "T /T1,T2/;\nGT(Q,T): S0, S1;\nENDSETS\nDATA:\nU = 1 2 3;\nV = 4 5 6;\nG = 1 2 3 4 5 6;\n"
    "F1 = 1 2 3;\nF2 = 4 5 6;\nF3 = 7 8 9;\nF4 = 1 1 1;\nS0 = 0 1 2 3;\nS1 = 1 2 3 4;\nENDDATA\nEND\n";

struct Charts : ::testing::Test {
  CompilerEngine e;
  void SetUp() override { ASSERT_TRUE(e.compile(kModel)) << e.output(); }
  Args args() { return Args{e, {}, {}, {}}; }
};

TEST_F(Charts, ShippedHostFailsEveryChart) {
  EXPECT_EQ(args().attr("U").chart(kChartBar), 2);
  EXPECT_EQ(args().text("T").omitted().omitted().procedure(1).number(0).number(1).number(2).text("L").number(0)
                .pchart(kChartPCurve),
            108);
  // The count check comes first.
  EXPECT_EQ(args().text("T").omitted().omitted().procedure(1).number(0).number(1).number(2).text("L")
                .pchart(kChartPCurve),
            110);
}

TEST_F(Charts, BarWithoutTitlesSendsItsCallsInOrder) {
  Installed i;
  ASSERT_EQ(args().attr("U").chart(kChartBar), 0);
  EXPECT_EQ(i.host.calls, (std::vector<std::string>{"create", "x ", "y ", "z ", "type BAR", "data 3", "objects 1",
                                                    "groups 1", "legends 1 U|", "labels 3 AA|BB|CC|", "show"}));
  EXPECT_EQ(i.host.data, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(i.host.objects, (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(i.host.starts, (std::vector<int32_t>{0, 1}));
}

TEST_F(Charts, ArgumentCases) {
  Installed i;
  // Two attributes in one untitled BAR series.
  EXPECT_EQ(args().attr("U").attr("V").chart(kChartBar), 1);
  EXPECT_TRUE(i.host.has("delete"));
  i.host.calls.clear();
  // A title "none" is sent empty; legends given as texts.
  ASSERT_EQ(args().text("none").text("XT").omitted().text("first").attr("U").text("second").attr("V")
                .chart(kChartLine),
            0);
  EXPECT_TRUE(i.host.has("title "));
  EXPECT_TRUE(i.host.has("x XT"));
  EXPECT_TRUE(i.host.has("legends 2 first|second|"));
  EXPECT_EQ(i.host.starts, (std::vector<int32_t>{0, 1, 2}));
  i.host.calls.clear();
  // HISTO bins: negative gives 0, 1e12 the integer limit.
  ASSERT_EQ(args().text("H").omitted().omitted().omitted().number(-3).attr("U").chart(kChartHisto), 0);
  EXPECT_TRUE(i.host.has("bins 0"));
  ASSERT_EQ(args().text("H").omitted().omitted().omitted().number(1e12).attr("U").chart(kChartHisto), 0);
  EXPECT_TRUE(i.host.has("bins 2147483640"));
  // An omitted legend is the attribute's name; an unused argument is refused.
  EXPECT_EQ(args().text("H").omitted().omitted().omitted().omitted().attr("U").number(1).chart(kChartHisto), 1);
  EXPECT_EQ(args().text("P").omitted().attr("U").number(5).chart(kChartPie), 1);
}

TEST_F(Charts, TornadoWithoutTitlesSendsHighAndLow) {
  Installed i;
  ASSERT_EQ(args().number(10).attr("U").attr("V").chart(kChartTornado), 0);
  EXPECT_TRUE(i.host.has("base 10"));
  EXPECT_TRUE(i.host.has("legends 2 High|Low|"));
  EXPECT_EQ(i.host.data.size(), 6u);
  EXPECT_EQ(i.host.objects, (std::vector<int32_t>{1, 1, 1, 2, 2, 2}));
}

TEST_F(Charts, NetworkArcsLabelFromAndToNames) {
  Installed i;
  // A two-index set: from-names then to-names, twice the member count.
  ASSERT_EQ(args().attr("F1").attr("F2").attr("F3").attr("F4").chart(kChartNetArc), 0);
  EXPECT_TRUE(i.host.has("labels 6 AA|AA|BB|BB|CC|CC|")) << ::testing::PrintToString(i.host.calls);
  // Four attributes add an object of ones.
  EXPECT_EQ(i.host.data.size(), 15u);
  EXPECT_EQ(i.host.objects.back(), 5);
  EXPECT_TRUE(i.host.has("x X"));
  i.host.calls.clear();
  // A one-index set gives blank labels that do not count.
  ASSERT_EQ(args().attr("U").attr("V").attr("U").attr("V").chart(kChartNetArc), 0);
  EXPECT_TRUE(i.host.has("labels 0 ||||||"));
}

TEST_F(Charts, StackedBarShowsOnceAndRunsIndexOneFastest) {
  Installed i;
  ASSERT_EQ(args().text("S").omitted().omitted().attr("G").chart(kChartSVBar), 0);
  EXPECT_EQ(i.host.count("show"), 1);
  EXPECT_TRUE(i.host.has("dir 0"));
  EXPECT_EQ(i.host.data, (std::vector<double>{1, 3, 5, 2, 4, 6}));
  EXPECT_EQ(i.host.objects, (std::vector<int32_t>{1, 2, 3, 1, 2, 3}));
  EXPECT_TRUE(i.host.has("legends 3 AA|BB|CC|"));
  EXPECT_TRUE(i.host.has("labels 2 X1|X2|"));
}

TEST_F(Charts, GanttWritesFourValuesPerMember) {
  Installed i;
  ASSERT_EQ(args().attr("S0").attr("S1").chart(kChartGantt), 0);
  EXPECT_TRUE(i.host.has("tasks 2"));
  EXPECT_EQ(i.host.data, (std::vector<double>{1, 1, 0, 1, 2, 2, 1, 2, 3, 1, 2, 3, 4, 2, 3, 4}));
  EXPECT_EQ(i.host.objects, (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(i.host.count("show"), 1);
  // Attributes over different sets are refused.
  EXPECT_EQ(args().attr("S0").attr("U").chart(kChartGantt), 1);
}

const char *kProcedureModel =
    "MODEL:\nPROCEDURE TWICE:\n Y = 2 * X;\nENDPROCEDURE\nPROCEDURE ROOT:\n Y = @SQRT( X);\nENDPROCEDURE\n"
    "CALC:\n X = 5;\n Y = 7;\nENDCALC\nEND\n";

TEST(FunctionCharts, CurveOverTheGridWithDefaultAxisTitles) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile(kProcedureModel)) << e.output();
  Installed i;
  Args a{e, {}, {}, {}};
  a.text("C").omitted().omitted().procedure(1).var("X").number(0).number(999).text("L").var("Y");
  ASSERT_EQ(a.pchart(kChartPCurve), 0);
  EXPECT_TRUE(i.host.has("x X"));
  EXPECT_TRUE(i.host.has("y Y"));
  EXPECT_TRUE(i.host.has("legends 1 L||"));
  ASSERT_EQ(i.host.data.size(), 2000u);
  for (int k = 0; k < 1000; ++k) {
    ASSERT_EQ(i.host.data[size_t(k)], k);
    ASSERT_EQ(i.host.data[size_t(1000 + k)], 2 * k);
  }
  EXPECT_EQ(i.host.objects[0], 1);
  EXPECT_EQ(i.host.objects[1999], 2);
  EXPECT_EQ(i.host.starts, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(e.scalar_value("X"), 5);
  EXPECT_EQ(e.scalar_value("Y"), 7);
}

TEST(FunctionCharts, CountsAndAFailingProcedureLeaveTheVariablesAsTheyWere) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile(kProcedureModel)) << e.output();
  Installed i;
  // Ten arguments: the second curve lacks its variable.
  Args a{e, {}, {}, {}};
  a.text("C").omitted().omitted().procedure(1).var("X").number(0).number(1).text("L").var("Y").text("M");
  EXPECT_EQ(a.pchart(kChartPCurve), 110);
  // 135 arguments draw 64 curves; 137 are too many and touch nothing.
  Args many{e, {}, {}, {}};
  many.text("C").omitted().omitted().procedure(1).var("X").number(0).number(1);
  for (int c = 0; c < 64; ++c) many.omitted().var("Y");
  i.host.calls.clear();
  ASSERT_EQ(many.pchart(kChartPCurve), 0);
  EXPECT_TRUE(i.host.has("groups 64"));
  many.omitted().var("Y");
  i.host.calls.clear();
  EXPECT_EQ(many.pchart(kChartPCurve), 108);
  EXPECT_TRUE(i.host.calls.empty());
  // The square root of -1 fails the run: its error comes back, X and Y are put back.
  Args root{e, {}, {}, {}};
  root.omitted().omitted().omitted().procedure(2).var("X").number(-1).number(1).omitted().var("Y");
  const int status = root.pchart(kChartPCurve);
  EXPECT_NE(status, 0);
  EXPECT_NE(status, 108);
  EXPECT_EQ(e.scalar_value("X"), 5);
  EXPECT_EQ(e.scalar_value("Y"), 7);
  EXPECT_TRUE(i.host.has("delete"));
}

TEST(ChartStatements, ExecutorHandsArgumentsToTheHost) {
  ExecModel m;
  ASSERT_TRUE(m.compile(kModel)) << m.output();
  Installed i;
  EXPECT_EQ(m.run_words({155, m.attr("U"), 256, 1}, -1), 0);
  EXPECT_TRUE(i.host.has("labels 3 AA|BB|CC|"));
  // @CHART( ) hands the template "*" and the NUMBIN bin count, then displays and deletes.
  i.host.calls.clear();
  m->settings.NUMBIN = 12;
  EXPECT_EQ(m.run_words({169, 0}, -1), 0);
  EXPECT_EQ(i.host.calls,
            (std::vector<std::string>{"tcreate", "template *", "tbins 12", "display", "destroy"}));
  // @CHART( 'T', 'BAR', 'none', 5): the header goes over empty, the number fails with 110.
  i.host.calls.clear();
  EXPECT_EQ(m.run_words(cat({pushstr("T"), pushstr("BAR"), pushstr("none"), pushn(5), {169, 4}}), -1), 110);
  EXPECT_EQ(i.host.calls, (std::vector<std::string>{"tcreate", "template T", "ttype BAR", "header ", "destroy"}));
  // Bin counts: a negative one is 0, a huge one the integer limit.
  for (auto [bins, sent] : {std::pair{-4.0, "tbins 0"}, std::pair{1e12, "tbins 2147483640"}}) {
    i.host.calls.clear();
    EXPECT_EQ(m.run_words(cat({pushstr("T"), pushstr("BAR"), pushstr("H"), pushstr("L"), pushstr("A"), pushn(bins),
                               {169, 6}}),
                          -1),
              0);
    EXPECT_TRUE(i.host.has(sent)) << sent;
  }
  // A pending error on an argument is reported before the chart is tried.
  i.host.calls.clear();
  EXPECT_EQ(m.run_words(cat({pushn(1), pushn(0), {34, 256, 1}}), -1), 5);
  EXPECT_TRUE(i.host.calls.empty());
}

}  // namespace
