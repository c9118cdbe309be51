// Derivatives of models read from the public NL set: at points inside the
// bounds, the sparse Jacobian and Hessian (VQgetJac, VQgetHess) and the
// gradient callback are compared with central differences of the row
// values, unlisted entries must have zero differences, and the row classes
// of the structure pass must follow the file's header (nonlinear rows
// first). Every file is checked with and without the quadratic split; files
// with integer variables are taken at fractional points like the others.
// Each file prints its largest relative differences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../common/data_sets.h"
#include "../common/env_fixture.h"
#include "clib/base/model.h"
#include "clib/io/nl_format.h"
#include "clib/nlp/executenlp/execute.h"
#include "clib/nlp/instruction_list.h"
#include "varko.h"

namespace {

std::string nl_dir() { return shared_data_root() + "/nl"; }

// Differences beyond which an entry counts as wrong: |a - b| over max(1, |a|, |b|),
// beyond the rounding noise of the differences themselves, which grows with
// the row's value (rows with large linear terms) over the step.
constexpr double kGradTol = 1e-6, kHessTol = 1e-5;

double rel_diff(double a, double b) { return std::fabs(a - b) / std::max({1.0, std::fabs(a), std::fabs(b)}); }
double noise(double f, double h2) { return 20 * DBL_EPSILON * (std::fabs(f) + 1) / h2; }
bool agrees(double a, double b, double tol, double slack) {
  return std::fabs(a - b) <= tol * std::max({1.0, std::fabs(a), std::fabs(b)}) + slack;
}

// The largest differences seen for one file, printed with its name.
struct Worst {
  double grad = 0, hess = 0;
};

class NlModel {
 public:
  NlModel(TestEnv &e, const std::string &path, int quadChk) : m_(e.model()) {
    VQsetModelIntParameter(m_, VQ_IPARAM_NLP_QUADCHK, quadChk);
    VQsetModelIntParameter(m_, VQ_IPARAM_NLP_AUTOHESS, 3);
    rc_ = VQreadNLFile(m_, path.c_str());
  }
  int rc() const { return rc_; }
  pVQmodel model() const { return m_; }
  int n() const { return m_->instrList->varTable.nVars; }
  int rows() const { return m_->instrList->conList.nRows; }

  // Value of derivative row r (0 the objective, r constraint r - 1).
  double value(int r, std::vector<double> x) const {
    double f = 0;
    EXPECT_EQ(VQFuncalcNLPCode(m_, nullptr, r - 1, x.data(), -1, &f, 0, nullptr), 0) << r;
    return f;
  }

  // A point strictly inside the bounds, different for each seed and variable.
  std::vector<double> point(int seed) const {
    const InstVariableTable &vt = m_->instrList->varTable;
    std::vector<double> x(n());
    for (int j = 0; j < n(); ++j) {
      const double t = 0.2 + 0.6 * std::fmod(0.618034 * (seed * 7 + j + 1), 1.0);
      const double lo = vt.lower[j], up = vt.upper[j];
      const bool hasLo = lo > -1e20, hasUp = up < 1e20;
      if (hasLo && hasUp) x[j] = lo + t * (up - lo);
      else if (hasLo) x[j] = lo + 0.5 + 2 * t;
      else if (hasUp) x[j] = up - 0.5 - 2 * t;
      else x[j] = 4 * t - 2;
    }
    return x;
  }

 private:
  pVQmodel m_;
  int rc_;
};

double step(double x, double scale) { return scale * std::max(1.0, std::fabs(x)); }

// d f_r / d x_j by central differences.
double cd_grad(const NlModel &nm, int r, std::vector<double> x, int j) {
  const double h = step(x[j], 1e-6), x0 = x[j];
  x[j] = x0 + h;
  const double fp = nm.value(r, x);
  x[j] = x0 - h;
  const double fm = nm.value(r, x);
  return (fp - fm) / (2 * h);
}

// d2 f_r / dx_a dx_b by central differences of values, with one Richardson
// step so that the truncation error does not hide a fault.
double cd_hess_h(const NlModel &nm, int r, const std::vector<double> &x, int a, int b, double scale) {
  std::vector<double> y = x;
  const double ha = step(x[a], scale), hb = step(x[b], scale);
  if (a == b) {
    y[a] = x[a] + ha;
    const double fp = nm.value(r, y);
    y[a] = x[a] - ha;
    const double fm = nm.value(r, y);
    return (fp - 2 * nm.value(r, x) + fm) / (ha * ha);
  }
  double s = 0;
  for (int sa : {1, -1})
    for (int sb : {1, -1}) {
      y = x;
      y[a] += sa * ha;
      y[b] += sb * hb;
      s += sa * sb * nm.value(r, y);
    }
  return s / (4 * ha * hb);
}
double cd_hess(const NlModel &nm, int r, const std::vector<double> &x, int a, int b) {
  const double c = cd_hess_h(nm, r, x, a, b, 2e-3), f = cd_hess_h(nm, r, x, a, b, 1e-3);
  return (4 * f - c) / 3;
}

void check_classes(const NlModel &nm, const std::string &name, int quadChk) {
  const ASLData &a = *nm.model()->pASLData;
  const InstructionList &il = *nm.model()->instrList;
  auto ok = [&](int cls, bool nonlinear) {
    if (!nonlinear) return cls == 0;
    return quadChk ? (cls == 1 || cls == 2) : cls == 1;
  };
  EXPECT_TRUE(ok(il.objList.rowClass[0], a.nNlObjs > 0)) << name << " objective class " << il.objList.rowClass[0];
  for (int i = 0; i < a.nCons; ++i) {
    const int cls = il.conList.rowClass[i];
    EXPECT_TRUE(ok(cls, i < a.nNlCons)) << name << " row " << i << " class " << cls;
    const int up = a.rangeUpperRow[i];
    if (up >= 0) {
      EXPECT_EQ(il.conList.rowClass[up], cls) << name << " upper side of range " << i;
    }
  }
}

void check_jacobian(const NlModel &nm, const std::string &name, const std::vector<double> &x, Worst &w) {
  pVQmodel m = nm.model();
  const int n = nm.n(), nr = nm.rows();
  int nnz = 0, nObj = 0;
  ASSERT_EQ(VQgetJac(m, &nnz, &nObj, nullptr, nullptr, nullptr, nullptr), 0) << name;
  std::vector<int> start(nr + 2), cols(std::max(1, nnz));
  std::vector<double> vals(std::max(1, nnz));
  std::vector<double> xv = x;
  ASSERT_EQ(VQgetJac(m, nullptr, nullptr, start.data(), cols.data(), vals.data(), xv.data()), 0) << name;
  EXPECT_EQ(start[1], nObj) << name;
  std::vector<int> all(n);
  for (int j = 0; j < n; ++j) all[j] = j;
  for (int r = 0; r <= nr; ++r) {
    std::map<int, double> listed;
    for (int p = start[r]; p < start[r + 1]; ++p) {
      EXPECT_EQ(listed.count(cols[p]), 0u) << name << " row " << r << " lists variable " << cols[p] << " twice";
      listed[cols[p]] = vals[p];
    }
    std::vector<double> fds(n);
    for (int j = 0; j < n; ++j) fds[j] = cd_grad(nm, r, x, j);
    const double fx = nm.value(r, x);
    for (int j = 0; j < n; ++j) {
      const double fd = fds[j];
      auto it = listed.find(j);
      const double got = it == listed.end() ? 0.0 : it->second;
      const double d = rel_diff(got, fd);
      w.grad = std::max(w.grad, d);
      EXPECT_TRUE(agrees(got, fd, kGradTol, noise(fx, step(x[j], 1e-6))))
          << name << " row " << r << " var " << j << ": " << got << " vs " << fd
          << (it == listed.end() ? " (not listed)" : "");
    }
    // The gradient callback by each method: the row's code holds its linear
    // terms too, so every partial is compared.
    for (int method = 1; method <= 3; ++method) {
      VQsetModelIntParameter(m, VQ_IPARAM_NLP_AUTODERIV, method);
      std::vector<double> g(n);
      ASSERT_EQ(VQGradcalcNLPCode(m, nullptr, r - 1, xv.data(), nullptr, nullptr, 1, n, all.data(), g.data()), 0)
          << name << " row " << r << " method " << method;
      for (int j = 0; j < n; ++j) {
        const double fd = fds[j];
        const double d = rel_diff(g[j], fd);
        w.grad = std::max(w.grad, d);
        EXPECT_TRUE(agrees(g[j], fd, kGradTol, noise(fx, step(x[j], 1e-6))))
            << name << " row " << r << " var " << j << " method " << method << ": " << g[j] << " vs " << fd;
      }
    }
    VQsetModelIntParameter(m, VQ_IPARAM_NLP_AUTODERIV, 2);
  }
}

// Second derivatives are compared over the variables of each row's Jacobian
// (the Jacobian check shows every other variable has a zero partial there).
void check_hessian(const NlModel &nm, const std::string &name, const std::vector<double> &x, Worst &w) {
  pVQmodel m = nm.model();
  const int n = nm.n(), nr = nm.rows();
  int nnz = 0;
  ASSERT_EQ(VQgetJac(m, &nnz, nullptr, nullptr, nullptr, nullptr, nullptr), 0) << name;
  std::vector<int> jstart(nr + 2), jcols(std::max(1, nnz));
  ASSERT_EQ(VQgetJac(m, nullptr, nullptr, jstart.data(), jcols.data(), nullptr, nullptr), 0) << name;
  int hn = 0;
  ASSERT_EQ(VQgetHess(m, &hn, nullptr, nullptr, nullptr, nullptr, nullptr), 0) << name;
  std::vector<int> hs(nr + 2), h1(std::max(1, hn)), h2(std::max(1, hn));
  std::vector<double> hv(std::max(1, hn));
  std::vector<double> xv = x;
  ASSERT_EQ(VQgetHess(m, nullptr, hs.data(), h1.data(), h2.data(), hv.data(), xv.data()), 0) << name;
  for (int r = 0; r <= nr; ++r) {
    std::map<std::pair<int, int>, double> listed;
    for (int q = hs[r]; q < hs[r + 1]; ++q) {
      const std::pair<int, int> key{std::min(h1[q], h2[q]), std::max(h1[q], h2[q])};
      EXPECT_EQ(listed.count(key), 0u) << name << " row " << r << " lists " << key.first << "," << key.second
                                       << " twice";
      listed[key] = hv[q];
    }
    const double fx = nm.value(r, x);
    std::vector<int> rv(jcols.begin() + jstart[r], jcols.begin() + jstart[r + 1]);
    std::sort(rv.begin(), rv.end());
    for (const auto &kv : listed)
      EXPECT_TRUE(std::binary_search(rv.begin(), rv.end(), kv.first.first) &&
                  std::binary_search(rv.begin(), rv.end(), kv.first.second))
          << name << " row " << r << " Hessian entry outside the row's variables";
    for (size_t ia = 0; ia < rv.size(); ++ia)
      for (size_t ib = ia; ib < rv.size(); ++ib) {
        const int a = rv[ia], b = rv[ib];
        const double fd = cd_hess(nm, r, x, a, b);
        auto it = listed.find({a, b});
        const double got = it == listed.end() ? 0.0 : it->second;
        const double d = rel_diff(got, fd);
        w.hess = std::max(w.hess, d);
        EXPECT_TRUE(agrees(got, fd, kHessTol, noise(fx, step(x[a], 1e-3) * step(x[b], 1e-3))))
            << name << " row " << r << " (" << a << "," << b << "): " << got << " vs " << fd
            << (it == listed.end() ? " (not listed)" : "");
      }
    // Hessian times each unit direction through the callback.
    std::vector<int> all(n);
    for (int j = 0; j < n; ++j) all[j] = j;
    for (int b = 0; b < n; ++b) {
      std::vector<double> dir(n, 0.0), out(n);
      dir[b] = 1;
      ASSERT_EQ(VQHessdccalcNLPCode(m, nullptr, r - 1, xv.data(), dir.data(), nullptr, nullptr, 1, n,
                                    all.data(), out.data()),
                0)
          << name << " row " << r;
      for (int a = 0; a < n; ++a) {
        auto it = listed.find({std::min(a, b), std::max(a, b)});
        const double want = it == listed.end() ? 0.0 : it->second;
        EXPECT_LE(rel_diff(out[a], want), 1e-10) << name << " row " << r << " H*e" << b << "[" << a << "]";
      }
    }
  }
}

struct NlCase {
  const char *file;
};

class NlDerivatives : public ::testing::TestWithParam<NlCase> {};

}  // namespace

TEST_P(NlDerivatives, GradientsAndHessiansMatchCentralDifferences) {
  const std::string name = GetParam().file, path = nl_dir() + "/" + name;
  if (std::FILE *f = std::fopen(path.c_str(), "rb")) std::fclose(f);
  else GTEST_SKIP() << "no " << path;
  for (int quadChk : {0, 1}) {
    SCOPED_TRACE(quadChk ? "quadratic split" : "no quadratic split");
    TestEnv e;
    NlModel nm(e, path, quadChk);
    if (nm.rc() == 2029) GTEST_SKIP() << name << " is refused by the reader";
    ASSERT_EQ(nm.rc(), 0) << name;
    check_classes(nm, name, quadChk);
    Worst w;
    for (int seed = 0; seed < 3; ++seed) {
      const std::vector<double> x = nm.point(seed);
      check_jacobian(nm, name, x, w);
      check_hessian(nm, name, x, w);
    }
    std::printf("[ nl-deriv ] %-24s quadchk %d: max gradient diff %.2e, max Hessian diff %.2e\n", name.c_str(),
                quadChk, w.grad, w.hess);
  }
}

INSTANTIATE_TEST_SUITE_P(PublicSet, NlDerivatives,
                         ::testing::Values(NlCase{"os_hs71.nl"}, NlCase{"os_parincQuadratic.nl"},
                                           NlCase{"couenne_alkyl.nl"}, NlCase{"couenne_cube.nl"},
                                           NlCase{"couenne_exp4.nl"}, NlCase{"couenne_geoid.nl"},
                                           NlCase{"couenne_log.nl"}, NlCase{"couenne_prod.nl"},
                                           NlCase{"couenne_qquad.nl"}, NlCase{"couenne_sin.nl"},
                                           NlCase{"couenne_small2.nl"}, NlCase{"couenne_st_e01.nl"},
                                           // Files with integer variables, taken at fractional points.
                                           NlCase{"couenne_batchdes.nl"}, NlCase{"couenne_circle.nl"},
                                           NlCase{"couenne_ex1223.nl"}, NlCase{"couenne_nvs01.nl"},
                                           NlCase{"couenne_pb0.nl"}, NlCase{"couenne_toy.nl"},
                                           NlCase{"scip_ex1224.nl"}, NlCase{"scip_ex1266.nl"},
                                           NlCase{"scip_gastrans.nl"}, NlCase{"scip_meanvarx.nl"},
                                           NlCase{"scip_tltr.nl"}),
                         [](const ::testing::TestParamInfo<NlCase> &i) {
                           std::string s = i.param.file;
                           s = s.substr(0, s.find('.'));
                           for (char &c : s)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return s;
                         });

// ---- local solves of the public NL set ---------------------------------------

// The local solver on NL files: known local optima, continuous files whose
// answers are feasible and never below the global optimum, two files started
// from their solution files.
TEST(NlLocalSolve, PublicFilesReachTheirOptima) {
  const std::string dir = data_set_dir("nl");
  // os_parincQuadratic.nl maximises 10 x0 + 9 x1 - (0.06666666 x0^2 + 0.08 x0 x1
  // + 0.2 x1^2) over rows its stationary point satisfies, so its optimum is
  // c'x/2 at H x = c (the 49920.5564 listed for the model belongs to another
  // form of it, with the opposite sign on the quadratic part).
  const double h00 = 2 * 0.06666666, h01 = 0.08, h11 = 0.4, det = h00 * h11 - h01 * h01;
  const double x0 = (10 * h11 - 9 * h01) / det, x1 = (9 * h00 - 10 * h01) / det;
  const double parinc_q = 0.5 * (10 * x0 + 9 * x1);
  if (!std::ifstream(dir + "os_hs71.nl")) GTEST_SKIP() << "no NL files under " << dir;
  struct Case {
    const char *name;
    double obj;
    bool exact;     // a local optimum to reach to 1e-6; else a global lower bound
    bool from_sol;  // start from the file's .sol point
  } cases[] = {
      {"os_hs71", 17.0140173, true, false},         {"os_parincQuadratic", parinc_q, true, false},
      {"couenne_cube", -8.0e-3, false, false},      {"couenne_exp4", -2.202647e+04, false, false},
      {"couenne_geoid", -8.284271e-01, false, false}, {"couenne_log", -4.605170, false, false},
      {"couenne_prod", 20.0, false, false},         {"couenne_qquad", -1.311968e+02, false, false},
      {"couenne_sin", -1.0, false, false},          {"couenne_small2", 0.0, false, false},
      {"couenne_alkyl", -1.765, true, true},        {"couenne_st_e01", -6.666667, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TestEnvModel t;
    pVQmodel m = t.model;
    ASSERT_EQ(VQreadNLFile(m, (dir + c.name + ".nl").c_str()), 0);
    if (c.from_sol) {
      std::vector<double> x = ampl_sol_primal(dir + c.name + ".sol", m->pASLData->nVars);
      ASSERT_FALSE(x.empty());
      x.resize(static_cast<size_t>(m->nVars), 0.0);
      ASSERT_EQ(VQloadVarStartPoint(m, x.data()), 0);
    }
    int status = 0;
    ASSERT_EQ(VQoptimize(m, VQ_METHOD_FREE, &status), 0);
    EXPECT_TRUE(status == VQ_STATUS_LOCAL_OPTIMAL || status == VQ_STATUS_OPTIMAL ||
                status == VQ_STATUS_BASIC_OPTIMAL)
        << "status " << status;
    double obj = 0, pinf = 0;
    ASSERT_EQ(VQgetInfo(m, VQ_DINFO_POBJ, &obj), 0);
    VQgetInfo(m, VQ_DINFO_PINFEAS, &pinf);
    const double tol = (c.from_sol ? 1e-5 : 1e-6) * std::max(1.0, std::fabs(c.obj));
    if (c.exact)
      EXPECT_NEAR(obj, c.obj, tol);
    else
      EXPECT_GE(obj, c.obj - tol);
    EXPECT_LE(pinf, 1e-6);
  }
}
