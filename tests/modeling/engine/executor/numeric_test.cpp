// The executor's numeric library: probability and queuing routines against
// reference values kept as a fixture, their stated edge cases, standard time
// and its rounding carry, row sorting, the random-number services and the
// model services (bounds, stages, row lookup).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../storage_fixture.h"
#include "modeling/engine/executor/numeric/numeric.h"

namespace {

double call(const std::string &name, const std::vector<double> &a) {
  double v = 0, aux = 0, x1, x2, x3;
  int flag = 0;
  if (name == "normal") psnrml_(a[0], v, aux);
  else if (name == "student") vqiptd_(a[0], int(a[1]), v, flag);
  else if (name == "chisquare") vqipcx_(int(a[0]), a[1], v, flag);
  else if (name == "f") vqipfd_(int(a[0]), int(a[1]), a[2], v, aux);
  else if (name == "binomial") cumbin_(a[0], a[1], a[2], v, aux);
  else if (name == "hypergeometric") cumhyg_(a[0], a[1], a[2], a[3], v, aux);
  else if (name == "poisson") cumpoi_(a[0], a[1], v, x1, x2, x3, aux);
  else if (name == "poissonloss") cumpoi_(a[0], a[1], x1, x2, x3, v, aux);
  else if (name == "erlangloss") erlngl_(a[0], a[1], v, aux);
  else if (name == "erlangwait") erlngb_(a[0], a[1], v, aux);
  else if (name == "finitesource") finsrc_(a[0], a[1], a[2], v, aux);
  else if (name == "loggamma") logama_(a[0], v, aux);
  else ADD_FAILURE() << name;
  return v;
}

}  // namespace

TEST(ProbabilityRoutines, MatchTheReferenceValues) {
  std::ifstream in(VARKO_TEST_DATA "/executor/probability_reference.csv");
  ASSERT_TRUE(in.good());
  std::string line;
  std::set<std::string> seen;
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    std::string name, field;
    std::getline(ss, name, ',');
    std::vector<double> v;
    while (std::getline(ss, field, ',')) v.push_back(std::stod(field));
    double expected = v.back();
    v.pop_back();
    double got = call(name, v);
    // The normal approximation is good to 7.5e-8; the others to 1e-6 relative
    // (values below 0.1 compare absolutely). The chi-square routine gives
    // exactly 0 or 1 beyond 5 standard deviations (sqrt(2n)) from its mean.
    double tolerance = name == "normal" ? 7.5e-8 : 1e-6 * std::max(std::fabs(expected), 0.1);
    if (name == "chisquare") {
      double w = 5 * std::sqrt(2 * v[0]);
      if (v[1] <= v[0] - w || v[1] >= v[0] + w) {
        EXPECT_EQ(got, v[1] <= v[0] - w ? 0.0 : 1.0) << line;
        EXPECT_NEAR(got, expected, 1e-3) << line;
        continue;
      }
    }
    EXPECT_NEAR(got, expected, tolerance) << line;
    seen.insert(name);
  }
  EXPECT_EQ(seen.size(), 12u);
}

TEST(ProbabilityRoutines, StatedEdgeCases) {
  double cdf = 0, aux = 0, l1, l2, l3;
  int flag = 0;
  psnrml_(0, cdf, aux);
  EXPECT_EQ(cdf, 0.5);
  double c8 = 0, c9 = 0;
  psnrml_(8, c8, aux);
  psnrml_(9, c9, aux);
  EXPECT_EQ(c8, c9);
  EXPECT_EQ(aux, 9);
  // Real degrees of freedom interpolate between integers.
  double t1, t2, r;
  vqiptd_(0.8, 1, t1, flag);
  vqiptd_(0.8, 2, t2, flag);
  vqrptd_(0.8, 1, r, aux);
  EXPECT_EQ(r, t1);
  vqrptd_(0.8, 1.5, r, aux);
  EXPECT_DOUBLE_EQ(r, (t1 + t2) / 2);
  vqrptd_(0.8, 0.5, r, aux);
  EXPECT_EQ(r, -0.5);
  vqipcx_(2, 2, cdf, flag);
  EXPECT_NEAR(cdf, 1 - std::exp(-1.0), 1e-15);
  vqipcx_(1, 9, cdf, flag);
  EXPECT_EQ(cdf, 1);
  // Fractional x interpolates the binomial; invalid arguments come back negative.
  double b2, b3, b;
  cumbok_(10, 0.3, 2, b2);
  cumbok_(10, 0.3, 3, b3);
  cumbok_(10, 0.3, 2.5, b);
  EXPECT_DOUBLE_EQ(b, (b2 + b3) / 2);
  cumbok_(10, 1.2, 2, b);
  EXPECT_EQ(b, -120.5);
  cumpoi_(0, 3, cdf, l1, l2, l3, aux);
  EXPECT_EQ(cdf, 1);
  EXPECT_EQ(l1 + l2 + l3, 0);
  erlngb_(3, 3, cdf, aux);
  EXPECT_EQ(cdf, 1);
  erlngl_(0, 3, cdf, aux);
  EXPECT_EQ(cdf, 0);
  finsrc_(5, 4, 3, cdf, aux);
  EXPECT_EQ(cdf, 3 / (3.0 / 4 + 1));
  logama_(1, cdf, aux);
  EXPECT_NEAR(cdf, 0, 1e-10);
  logama_(2, cdf, aux);
  EXPECT_NEAR(cdf, 0, 1e-10);
  logama_(10, cdf, aux);
  EXPECT_NEAR(cdf, 12.80182748008, 1e-10);
  logama_(0, cdf, aux);
  EXPECT_NE(aux, 0);
}

TEST(StandardTime, ConversionsRoundingAndCarry) {
  EngineWorkArea *wa = new EngineWorkArea();
  wa->settings.BASEYR = 2000;
  double t = 0;
  EXPECT_EQ(ymd2stm_(wa, 2000, 1, 1, 0, 0, 0.0, t), -1);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(ymd2stm_(wa, 2001, 1, 1, 0, 0, 0.0, t), -1);
  EXPECT_EQ(t, 366 * 86400.0);  // 2000 is a leap year
  EXPECT_EQ(ymd2stm_(wa, 2000, 1, 1, 0, 0, 60.0, t), 0);
  EXPECT_EQ(t, kTvrInvalidTime);
  struct {
    int y, m, d;
    int ey, em, ed;
  } carry[] = {{2021, 3, 14, 2021, 3, 15}, {2021, 12, 31, 2022, 1, 1}, {2024, 2, 28, 2024, 2, 29},
               {2023, 2, 28, 2023, 3, 1},  {2100, 2, 28, 2100, 3, 1}};
  for (auto &c : carry) {
    int y = c.y, m = c.m, d = c.d, h = 23, mi = 59;
    double s = 59.999996;
    droundtime_(y, m, d, h, mi, s);
    EXPECT_EQ(y * 10000 + m * 100 + d, c.ey * 10000 + c.em * 100 + c.ed) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(h + mi + s, 0);
  }
  int y, m, d, h, mi, wd;
  double s;
  ASSERT_EQ(ymd2stm_(wa, 2024, 3, 1, 6, 7, 8.5, t), -1);
  ASSERT_EQ(stm2dmy_(wa, t, y, m, d, h, mi, s, wd), -1);
  EXPECT_EQ(std::vector<double>({double(y), double(m), double(d), double(h), double(mi), s, double(wd)}),
            std::vector<double>({2024, 3, 1, 6, 7, 8.5, 5}));
  delete wa;
}

TEST(Sorting, RowsRanksAndHeaps) {
  double keys[] = {2, 1, 1, 5, 2, 0, 1, 4};  // four rows of two keys
  double r[4];
  ASSERT_EQ(_SORTIT(4, 2, keys, r), 1);
  EXPECT_EQ(std::vector<double>(r, r + 4), std::vector<double>({4, 2, 3, 1}));
  ASSERT_EQ(_SORTIT(1, 2, keys, r), 1);
  EXPECT_EQ(r[0], 1);
  const char texts[] = "ab\0a\0";
  ASSERT_EQ(_SORTITSTR(2, 1, texts, r), 1);
  EXPECT_EQ(r[0], 2);
  const char three[] = "b\0a\0b\0";
  ASSERT_EQ(_SORTTEXTNUM(three, 3, r), 1);
  EXPECT_EQ(std::vector<double>(r, r + 3), std::vector<double>({2, 1, 2}));
  int heapKeys[] = {5, 1, 9, 3, 7};
  int list[] = {1, 2, 3, 4, 5};
  heapit_(5, 0, list, heapKeys);
  std::vector<int> out;
  for (int n = 5; n >= 2; --n) heapfr_(n, 0, list, heapKeys);
  for (int v : list) out.push_back(heapKeys[v - 1]);
  EXPECT_EQ(out, std::vector<int>({1, 3, 5, 7, 9}));
  heapfr_(1, 0, list, heapKeys);
}

TEST(Sorting, MillionRowsInDescendingOrder) {
  const int n = 1000000;
  std::vector<double> keys(n), r(n);
  for (int i = 0; i < n; ++i) keys[size_t(i)] = n - i;
  ASSERT_EQ(_SORTIT(n, 1, keys.data(), r.data()), 1);
  for (int i = 0; i < n; ++i) ASSERT_EQ(r[size_t(i)], n - i);
  // Many equal keys.
  for (int i = 0; i < n; ++i) keys[size_t(i)] = i % 3;
  ASSERT_EQ(_SORTIT(n, 1, keys.data(), r.data()), 1);
  for (int i = 1; i < n; ++i) ASSERT_LE(keys[size_t(r[size_t(i - 1)] - 1)], keys[size_t(r[size_t(i)] - 1)]);
}

TEST(RandomNumbers, GeneratorSeedsAndStratifiedSamples) {
  double s1 = 0.5, s2 = -7.5, v1, v2;
  randlf_(s1, v1);
  randlf_(s2, v2);
  EXPECT_EQ(v1, v2);
  EXPECT_EQ(s1, 0.5);
  double s3 = 4, v3;
  randlf_(s3, v3);
  EXPECT_EQ(v3, double(742938285 % 2147483647) / 2147483648.0);
  int seed = 1;
  EXPECT_NEAR(VQrand(seed), 742938285 * 4.656612875e-10, 1e-9);
  EXPECT_EQ(seed, 742938285);
  // Every point of a batch lies in its own cell.
  struct {
    int n, dims, da, db;
  } grids[] = {{5, 1, 5, 1}, {10, 2, 5, 2}, {11, 2, 5, 2}, {64, 3, 4, 4}, {1000, 2, 0, 0}};
  for (auto &g : grids) {
    std::vector<double> out(size_t(g.n) * g.dims), work(size_t(g.n));
    std::vector<int> div(size_t(g.dims));
    int sd = 12345;
    ASSERT_EQ(VQqrand(g.n, g.dims, out.data(), sd, div.data(), work.data()), 0);
    for (double v : out) {
      EXPECT_GE(v, 0);
      EXPECT_LT(v, 1);
    }
    if (g.da == 0) continue;
    int batch = g.dims == 1 ? g.n : g.da * g.db * (g.dims == 3 ? 4 : 1);
    std::set<std::vector<int>> cells;
    for (int p = 0; p < batch; ++p) {
      std::vector<int> cell;
      cell.push_back(int(out[size_t(p) * g.dims] * g.da));
      if (g.dims >= 2) cell.push_back(int(out[size_t(p) * g.dims + 1] * g.db));
      if (g.dims >= 3) cell.push_back(int(out[size_t(p) * g.dims + 2] * 4));
      cells.insert(cell);
      if (g.dims == 1) {
        EXPECT_GE(out[size_t(p)], p / 5.0);
        EXPECT_LT(out[size_t(p)], (p + 1) / 5.0);
      }
      if (g.dims == 2) {
        EXPECT_EQ(cell[0], p % 5);
        EXPECT_EQ(cell[1], p / 5);
      }
    }
    EXPECT_EQ(int(cells.size()), batch) << g.n;
  }
}

TEST(ModelServices, BoundsInAnyOrder) {
  StorageEngine e;
  ASSERT_EQ(grwvr3_(e.heap, e.w(), 8), 0);
  const double H = 1e307;
  auto set = [&](double l, double u) {
    e.st().dput(e->elem_lower_block, 1, l);
    e.st().dput(e->elem_upper_block, 1, u);
    e.st().put(e->var_kind_block, 1, 0);
  };
  auto get = [&] { return std::pair{e.st().dget(e->elem_lower_block, 1), e.st().dget(e->elem_upper_block, 1)}; };
  int status = -1;
  set(0, H);
  bounds_(e.heap, e.w(), 1, 0, -H, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(get(), std::pair(0.0, -H));
  EXPECT_EQ(e.st().get(e->var_kind_block, 1), 1);
  set(0, 3);
  bounds_(e.heap, e.w(), 1, 2, 5, status);
  EXPECT_EQ(get(), std::pair(2.0, 3.0));
  set(0, 3);
  bounds_(e.heap, e.w(), 1, 4, 5, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(get(), std::pair(0.0, 3.0));
  set(0, H);
  bounds_(e.heap, e.w(), -1, 2, 5, status);
  EXPECT_EQ(get(), std::pair(2.0, 5.0));
  bounds_(e.heap, e.w(), 1, 2, 2 * H, status);
  EXPECT_EQ(status, 1);
  // A free declaration and a bound, in either order, give the same bounds.
  set(0, H);
  bounds_(e.heap, e.w(), 1, 0, -H, status);
  bounds_(e.heap, e.w(), 1, -4, 6, status);
  auto a = get();
  set(0, H);
  bounds_(e.heap, e.w(), 1, -4, 6, status);
  bounds_(e.heap, e.w(), 1, 0, -H, status);
  EXPECT_EQ(get(), a);
  EXPECT_EQ(a, std::pair(-4.0, 6.0));
}

TEST(ModelServices, StagesGrowOnce) {
  StorageEngine e;
  ASSERT_EQ(grwvr3_(e.heap, e.w(), 8), 0);
  int status = -1;
  setthestage_(e.heap, e.w(), 2, status);
  EXPECT_EQ(status, 0);
  int stageBlock = e->elem_stage_block;
  EXPECT_EQ(e.st().get(stageBlock, 1), kTvrMaxInt);
  e.st().put(e->stage_sample_block, 3, 40);
  setthestage_(e.heap, e.w(), 1, status);
  setthestage_(e.heap, e.w(), 3, status);
  EXPECT_EQ(e->stage_count, 4);
  EXPECT_EQ(e->elem_stage_block, stageBlock);
  EXPECT_EQ(e.st().get(e->stage_sample_block, 3), 40);
  EXPECT_EQ(e.st().get(e->stage_sample_block, 4), -1);
  setthestage_(e.heap, e.w(), -1, status);
  EXPECT_EQ(status, 2);
  double params[3] = {0, 1, 0.5};
  evaldist_(e.w(), 811, params, 2, 0.0, status);
  EXPECT_EQ(status, 1);
}

TEST(ModelServices, NamesOfListsAndNone) {
  StorageEngine e;
  e.prim("S", {"A"}, {"COST", "PRICE"});
  char name[kTvrNameLength];
  int len = -1;
  gtattr_(e.heap, e.w(), 2, name, len);
  EXPECT_EQ(std::string(name, size_t(len)), "PRICE");
  gtattr_(e.heap, e.w(), 3, name, len);
  EXPECT_EQ(len, 0);
  gtsclr_(e.heap, e.w(), 1, name, len);
  EXPECT_EQ(len, 0);
  gtrown_(e.heap, e.w(), 1, name, len);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(isnone_("none", 4), -1);
  EXPECT_EQ(isnone_("NoNe", 4), -1);
  EXPECT_EQ(isnone_("NONE ", 5), 0);
  EXPECT_EQ(isnone_("NONA", 4), 0);
  char out[32];
  wrtrcnam_(e.w(), "C", 6, 17, out);
  EXPECT_STREQ(out, "C00017");
  wrtrcnam_(e.w(), "LONGPREFIX", 6, 17, out);
  EXPECT_STREQ(out, "LONGPREFIX17");
  // The row lookup with no generated rows finds nothing.
  double v[1] = {1};
  int sets[1] = {1};
  EXPECT_EQ(getrx2_(e.heap, e.w(), 1, sets, v, 1), 0);
}

TEST(ModelServices, RowLookupFromTheCursor) {
  StorageEngine e;
  ASSERT_EQ(grwrow_(e.heap, e.w(), 8), 0);
  // Rows 1..4 of owner 2 over set 5 with members 1..4, row 5 of owner 3 (scalar).
  int status = 0, n = 16;
  setblk_(2, n, e.heap, e.w(), e->row_index_block, status);
  ASSERT_EQ(status, 0);
  if (e->row_start_block <= 0) {
    int m = e->row_capacity + 1;
    setblk_(2, m, e.heap, e.w(), e->row_start_block, status);
  }
  for (int r = 1; r <= 4; ++r) {
    e.st().put(e->row_int_block[0], r, 2);
    e.st().put(e->row_start_block, r, 2 * r - 1);
    e.st().put(e->row_index_block, 2 * r - 1, 5);
    e.st().put(e->row_index_block, 2 * r, r);
  }
  e.st().put(e->row_int_block[0], 5, 3);
  e.st().put(e->row_start_block, 5, 9);
  e.st().put(e->row_start_block, 6, 9);
  e->row_index_count = 8;
  e->row_count = 5;
  int sets[1] = {5};
  for (int k : {1, 2, 3, 4, 2}) {
    double v[1] = {k + 0.7};  // index values are truncated
    EXPECT_EQ(getrx2_(e.heap, e.w(), 2, sets, v, 1), k);
    EXPECT_EQ(e->row_search_cursor, k);
  }
  double v[1] = {9};
  EXPECT_EQ(getrx2_(e.heap, e.w(), 2, sets, v, 1), 0);
  EXPECT_EQ(getrx2_(e.heap, e.w(), 3, nullptr, v, 0), 5);
}
