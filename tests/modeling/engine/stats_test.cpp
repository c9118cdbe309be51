// The STATS report and the scaling check on generated models built by hand in
// the generator's column layout: small fixtures for the report's rules, and
// public models read through the solver library whose counts and extreme
// coefficients the report must reproduce.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "modeling/engine/stats.h"
#include "varko.h"

namespace {

// A generated model: row 1 is the objective; entries per column.
struct Fixture {
  int m = 1;
  int n = 0;
  std::vector<std::vector<std::pair<int, double>>> columns;  // (row, coefficient); row < 0: nonlinear
  std::vector<double> rhs;                                    // rows 1..m
  std::vector<int> types;                                     // rows 1..m
  std::vector<int> nonlinear;                                 // rows 1..m
  int objective = 1;
  int integers = 0, binaries = 0, posd = 0;
};

template <class T>
int put(TestEngine &e, int code, const std::vector<T> &v) {
  int count = std::max<int>(1, static_cast<int>(v.size()));
  int handle = 0, status = 0;
  setblk_(code, count, e.heap, e.wa.get(), handle, status);
  EXPECT_EQ(status, 0);
  if (!v.empty()) std::memcpy(tvr_block(e.heap, e.wa.get(), handle), v.data(), v.size() * sizeof(T));
  return handle;
}

void load(TestEngine &e, const Fixture &f) {
  GeneratedModel &g = e->generated;
  g.m = f.m;
  g.n = f.n;
  g.integer_count = f.integers;
  g.binary_count = f.binaries;
  g.objective_flag = f.objective;
  g.objective_row = 1;
  g.posd_count = f.posd;
  g.row_bound = f.m;
  g.column_bound = f.n;
  std::vector<int> starts{1}, rows;
  std::vector<double> coef;
  for (const auto &col : f.columns) {
    for (const auto &[r, c] : col) {
      rows.push_back(r);
      coef.push_back(c);
    }
    starts.push_back(static_cast<int>(rows.size()) + 1);
  }
  g.column_starts = put(e, 2, starts);
  g.row_numbers = put(e, 2, rows);
  g.coefficients = put(e, 6, coef);
  g.rhs = put(e, 6, f.rhs);
  g.row_types = put(e, 2, f.types);
  g.nonlinear_rows = put(e, 2, f.nonlinear);
  e->gen.saved_text_block = put(e, 1, std::vector<char>{'x'});  // the generator's saved text
}

std::string report(const Fixture &f, double scalew = 1e12) {
  TestEngine e(1 << 20);
  e.capture();
  e->settings.SCALEW = scalew;
  load(e, f);
  dostats_(e.heap, e.wa.get());
  return e.output();
}

// x + y <= 4, x + 3y >= 6, 100 x + y = 3 with objective min x + y.
Fixture small() {
  Fixture f;
  f.m = 4;
  f.n = 2;
  f.columns = {{{1, 1}, {2, 1}, {3, 1}, {4, 100}}, {{1, 1}, {2, 1}, {3, 3}, {4, 1}}};
  f.rhs = {0, 4, 6, 3};
  f.types = {1, 1, -1, 0};
  f.nonlinear = {0, 0, 0, 0};
  return f;
}

TEST(StatsReport, LinearFormOfASmallModel) {
  std::string out = report(small());
  // Nonzeros: 8 entries and 3 right-hand sides; density 11 / (4 * 3).
  EXPECT_NE(out.find("  Rows=       4 Vars=       2  ( all are linear)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  Integer vars=       0 Binary vars=       0\n"), std::string::npos);
  EXPECT_NE(out.find("  Nonzeros=       11 Const nonz=        6(        4 are +- 1) Density= 0.917\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("  Smallest and largest elements in abs value=    1.00000        100.000"), std::string::npos)
      << out;
  // Both columns have three constraint nonzeros: GUB total 2 * (2 * 2) = 8,
  // each constraint row weighs 4: two rows reach the total, bound 4 - 2 - 1.
  EXPECT_NE(out.find("  No. < :       1 No. =:       1 No. > :       1 Obj= MIN, GUBs <=       1\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("  Single cols=       0\n"), std::string::npos);
  EXPECT_EQ(out.find("posd"), std::string::npos);
}

TEST(StatsReport, RulesOfTheReport) {
  // Without an objective the linear form counts one row less and shows N/A.
  Fixture f = small();
  f.objective = 0;
  std::string out = report(f);
  EXPECT_NE(out.find("  Rows=       3 Vars=       2"), std::string::npos) << out;
  EXPECT_NE(out.find("Obj= N/A"), std::string::npos);

  // Nothing nonzero: the engine's infinite value and 0 as the extremes.
  Fixture z;
  z.m = 2;
  z.n = 1;
  z.columns = {{{2, 0.0}}};
  z.rhs = {0, 0};
  z.types = {1, 1};
  z.nonlinear = {0, 0};
  out = report(z);
  EXPECT_NE(out.find("value=   0.100000+308    0.00000"), std::string::npos) << out;
  EXPECT_NE(out.find("GUBs <=       1"), std::string::npos) << out;  // no column with two constraint nonzeros

  // A column with only an objective entry is single; objective plus one row is not.
  Fixture s = small();
  s.n = 4;
  s.columns.push_back({{1, 2}});
  s.columns.push_back({{1, 2}, {2, 5}});
  out = report(s);
  EXPECT_NE(out.find("  Single cols=       1"), std::string::npos) << out;

  // A nonlinear objective: the nonlinear form, one more nonlinear row than constraints.
  Fixture nl = small();
  nl.objective = 0;
  nl.columns[0][0].first = -1;
  nl.nonlinear = {1, 0, 0, 0};
  nl.posd = 2;
  out = report(nl);
  EXPECT_NE(out.find("  Rows=       4 Vars=       2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  Nonl rows=       1 Nonl vars=       1 Nonl constraints=       0\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("  Nonzeros=       11 Constraint nonz=        6 Density=0.917\n"), std::string::npos) << out;
  EXPECT_NE(out.find(", Obj= N/A Single cols=       0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  No. posd=        2\n"), std::string::npos);
}

TEST(StatsReport, NoGeneratedModel) {
  TestEngine e(1 << 16);
  e.capture();
  dostats_(e.heap, e.wa.get());
  EXPECT_EQ(e->LastMessageNumber, 104);
  e->generated.m = 3;  // counters without a model generated in this run: silent
  e->LastMessageNumber = -1;
  dostats_(e.heap, e.wa.get());
  EXPECT_EQ(e->LastMessageNumber, -1);
  EXPECT_EQ(e.output().find("Rows="), std::string::npos);
}

TEST(ScalingCheck, WarnsAboveTheLimitOnly) {
  struct Case {
    double big, scalew;
    bool warned;
  } cases[] = {{100, 1e12, false}, {2e12, 1e12, true}, {2e12, 0, false}, {100, 10, true}};
  for (const Case &c : cases) {
    Fixture f = small();
    f.columns[0][3].second = c.big;
    TestEngine e(1 << 20);
    e.capture();
    e->settings.SCALEW = c.scalew;
    load(e, f);
    const GeneratedModel &g = e->generated;
    auto dbl = [&](int h) { return reinterpret_cast<const double *>(tvr_block(e.heap, e.wa.get(), h)); };
    auto ints = [&](int h) { return reinterpret_cast<const int *>(tvr_block(e.heap, e.wa.get(), h)); };
    double largest = -5, smallest = -5;
    int lr = 0, lc = 0, sr = 0, sc = 0;
    e->LastMessageNumber = -1;
    checkscale_(e.heap, e.wa.get(), dbl(g.coefficients), ints(g.column_starts), ints(g.row_numbers), dbl(g.rhs), -1,
                largest, lr, lc, smallest, sr, sc);
    EXPECT_EQ(largest, c.big);
    EXPECT_EQ(lr, 4);
    EXPECT_EQ(lc, 1);
    EXPECT_EQ(smallest, 1);
    EXPECT_EQ(e->LastMessageNumber == 205, c.warned) << c.big << " " << c.scalew;
    if (c.warned) {
      EXPECT_EQ(e->MessageReal1, c.big);
      EXPECT_EQ(e->MessageReal2, 1);
    }
  }
}

// The report on a public model read through the solver library: row 1 the
// objective, rows 2.. the constraints.
TEST(StatsReport, PublicModelsMatchTheLibrarysCopy) {
  const std::string data = VARKO_SHARED_DATA;
  for (const std::string &path : {data + "/sample/afiro.mps", data + "/netlib/adlittle.mps.gz",
                                 data + "/netlib/sc50a.mps.gz", data + "/netlib/share2b.mps.gz"}) {
    if (std::FILE *probe = std::fopen(path.c_str(), "r"))
      std::fclose(probe);
    else
      GTEST_SKIP() << "public data not found: " << path;
    int err = 0;
    pVQenv env = VQcreateEnv(&err, nullptr);
    ASSERT_NE(env, nullptr);
    pVQmodel model = VQcreateModel(env, &err);
    ASSERT_EQ(VQreadMPSFile(model, path.c_str(), 0), 0) << path;
    int nv = 0, nc = 0, nnz = 0;
    VQgetInfo(model, VQ_IINFO_NUM_VARS, &nv);
    VQgetInfo(model, VQ_IINFO_NUM_CONS, &nc);
    VQgetInfo(model, VQ_IINFO_NUM_NONZ, &nnz);
    const size_t NV = static_cast<size_t>(nv), NC = static_cast<size_t>(nc), NZ = static_cast<size_t>(nnz);
    std::vector<double> c(NV), b(NC), coef(NZ), lo(NV), up(NV);
    std::vector<char> types(NC + 1);
    std::vector<int> begin(NV + 1), len(NV), rows(NZ);
    int sense = 0;
    double constant = 0;
    ASSERT_EQ(VQgetLPData(model, &sense, &constant, c.data(), b.data(), types.data(), begin.data(), len.data(),
                          coef.data(), rows.data(), lo.data(), up.data()),
              0);
    Fixture f;
    f.m = nc + 1;
    f.n = nv;
    f.rhs.push_back(0);
    f.types.push_back(sense == -1 ? -1 : 1);
    for (int i = 0; i < nc; ++i) {
      f.rhs.push_back(b[size_t(i)]);
      f.types.push_back(types[size_t(i)] == 'L' ? 1 : types[size_t(i)] == 'E' ? 0 : -1);
    }
    f.nonlinear.assign(size_t(f.m), 0);
    double smallest = 1e307, largest = 0;
    int64_t entries = 0;
    for (int j = 0; j < nv; ++j) {
      std::vector<std::pair<int, double>> col;
      if (c[size_t(j)] != 0) {
        col.push_back({1, c[size_t(j)]});
        smallest = std::min(smallest, std::fabs(c[size_t(j)]));
        largest = std::max(largest, std::fabs(c[size_t(j)]));
      }
      for (int k = begin[size_t(j)]; k < begin[size_t(j)] + len[size_t(j)]; ++k) {
        col.push_back({rows[size_t(k)] + 2, coef[size_t(k)]});
        double a = std::fabs(coef[size_t(k)]);
        if (a > 0) {
          smallest = std::min(smallest, a);
          largest = std::max(largest, a);
        }
      }
      entries += static_cast<int64_t>(col.size());
      f.columns.push_back(col);
    }
    int64_t nonzeros = entries;
    for (int i = 0; i < nc; ++i) {
      double a = std::fabs(b[size_t(i)]);
      if (a > 0) {
        ++nonzeros;
        smallest = std::min(smallest, a);
        largest = std::max(largest, a);
      }
    }
    VQdeleteModel(&model);
    VQdeleteEnv(&env);
    std::string out = report(f);
    char line[160];
    std::snprintf(line, sizeof line, "  Rows=%8d Vars=%8d", nc + 1, nv);
    EXPECT_NE(out.find(line), std::string::npos) << path << "\n" << out;
    std::snprintf(line, sizeof line, "  Nonzeros=%9lld ", static_cast<long long>(nonzeros));
    EXPECT_NE(out.find(line), std::string::npos) << path << "\n" << out;
    size_t at = out.find("value=");
    ASSERT_NE(at, std::string::npos);
    double shownSmall = 0, shownLarge = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + at + 6, "%lf %lf", &shownSmall, &shownLarge), 2) << out;
    EXPECT_NEAR(shownSmall, smallest, 1e-5 * smallest) << path;
    EXPECT_NEAR(shownLarge, largest, 1e-5 * largest) << path;
    // A low scaling limit raises the warning on the same model after generation.
    TestEngine e(1 << 22);
    e.capture();
    e->settings.SCALEW = 10;
    load(e, f);
    const GeneratedModel &g = e->generated;
    auto dbl = [&](int h) { return reinterpret_cast<const double *>(tvr_block(e.heap, e.wa.get(), h)); };
    auto ints = [&](int h) { return reinterpret_cast<const int *>(tvr_block(e.heap, e.wa.get(), h)); };
    double l = 0, s = 0;
    int a1 = 0, a2 = 0, a3 = 0, a4 = 0;
    checkscale_(e.heap, e.wa.get(), dbl(g.coefficients), ints(g.column_starts), ints(g.row_numbers), dbl(g.rhs), -1, l,
                a1, a2, s, a3, a4);
    EXPECT_EQ(e->LastMessageNumber == 205, largest > 10 * smallest || largest > 10) << path;
  }
}

}  // namespace
