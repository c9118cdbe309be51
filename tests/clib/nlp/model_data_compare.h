// Test helper: the public data sets and their optima, and a model's linear
// and quadratic data gathered for comparing two models entry by entry.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "varko.h"
#include "../common/data_sets.h"

namespace model_data {

// The public data sets; VARKO_SHARED_DATA in the environment points elsewhere.
inline std::string data_dir(const char *set) { return data_set_dir(set); }

struct Case {
  std::string name;
  double obj;
  bool known;
};

inline std::vector<Case> cases_of(const char *set) {
  std::vector<Case> v;
  for (const DataSetEntry &e : optimal_csv(data_dir(set))) v.push_back({e.name, e.obj, e.known});
  return v;
}

struct LinearData {
  int sense = 0;
  double c0 = 0;
  std::vector<double> c, b, lo, up;
  std::vector<char> types;
  std::map<std::pair<int, int>, double> a;  // (row, col) -> value, nonzeros only
  std::map<std::tuple<int, int, int>, double> q;
};

inline LinearData data_of(pVQmodel m) {
  LinearData d;
  int nr = 0, nc = 0, nz = 0, qnz = 0;
  VQgetInfo(m, VQ_IINFO_NUM_CONS, &nr);
  VQgetInfo(m, VQ_IINFO_NUM_VARS, &nc);
  VQgetInfo(m, VQ_IINFO_NUM_NONZ, &nz);
  VQgetInfo(m, VQ_IINFO_NUM_QC_NONZ, &qnz);
  d.c.resize(nc);
  d.b.resize(nr + 1);
  d.lo.resize(nc);
  d.up.resize(nc);
  d.types.resize(nr + 1);
  std::vector<int> beg(nc + 1), len(nc), rows(nz + 1);
  std::vector<double> a(nz + 1);
  EXPECT_EQ(VQgetLPData(m, &d.sense, &d.c0, d.c.data(), d.b.data(), d.types.data(), beg.data(), len.data(), a.data(),
                        rows.data(), d.lo.data(), d.up.data()),
            0);
  for (int j = 0; j < nc; ++j)
    for (int p = beg[j]; p < beg[j] + len[j]; ++p)
      if (a[p] != 0.0) d.a[{rows[p], j}] += a[p];
  d.b.resize(nr);
  d.types.resize(nr);
  if (qnz > 0) {
    std::vector<int> qr(qnz), q1(qnz), q2(qnz);
    std::vector<double> qv(qnz);
    EXPECT_EQ(VQgetQCData(m, qr.data(), q1.data(), q2.data(), qv.data()), 0);
    for (int k = 0; k < qnz; ++k)
      if (qv[k] != 0.0) d.q[{qr[k], std::min(q1[k], q2[k]), std::max(q1[k], q2[k])}] += qv[k];
  }
  return d;
}

inline bool near(double x, double y) { return std::fabs(x - y) <= 1e-12 * (1.0 + std::fabs(x)); }

inline void expect_same(const LinearData &x, const LinearData &y) {
  EXPECT_EQ(x.sense, y.sense);
  EXPECT_TRUE(near(x.c0, y.c0)) << x.c0 << " " << y.c0;
  ASSERT_EQ(x.c.size(), y.c.size());
  ASSERT_EQ(x.b.size(), y.b.size());
  for (size_t j = 0; j < x.c.size(); ++j) {
    EXPECT_TRUE(near(x.c[j], y.c[j])) << "cost " << j;
    EXPECT_EQ(x.lo[j], y.lo[j]) << "lower " << j;
    EXPECT_EQ(x.up[j], y.up[j]) << "upper " << j;
  }
  for (size_t i = 0; i < x.b.size(); ++i) {
    EXPECT_TRUE(near(x.b[i], y.b[i])) << "rhs " << i;
    EXPECT_EQ(x.types[i], y.types[i]) << "type " << i;
  }
  ASSERT_EQ(x.a.size(), y.a.size());
  for (auto it = x.a.begin(), jt = y.a.begin(); it != x.a.end(); ++it, ++jt) {
    ASSERT_EQ(it->first, jt->first);
    EXPECT_TRUE(near(it->second, jt->second));
  }
  ASSERT_EQ(x.q.size(), y.q.size());
  for (auto it = x.q.begin(), jt = y.q.begin(); it != x.q.end(); ++it, ++jt) {
    ASSERT_EQ(it->first, jt->first);
    EXPECT_TRUE(near(it->second, jt->second));
  }
}

}  // namespace model_data
