// The cut pool on the MIPLIB 3 relaxations: the last tenth of each model's
// rows moves into the pool as active cuts; solving with the cuts in use
// gives the relaxation's optimum, and switching the cuts off and on again
// re-solves warm from the kept simplex instance.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bnb/cut_pool.h"
#include "clib/base/model.h"
#include "../../clib/common/data_sets.h"
#include "../../clib/common/env_fixture.h"
#include "varko.h"

namespace {

struct LpEntry {
  std::string name;
  double lp_obj;
};

// name and lp_objective (third field) of miplib3/optimal.csv.
std::vector<LpEntry> lp_objectives(const std::string &dir) {
  std::vector<LpEntry> v;
  std::ifstream csv(dir + "optimal.csv");
  std::string line;
  std::getline(csv, line);
  while (std::getline(csv, line)) {
    std::stringstream ss(line);
    std::string name, intobj, lpobj;
    std::getline(ss, name, ',');
    std::getline(ss, intobj, ',');
    std::getline(ss, lpobj, ',');
    char *end = nullptr;
    const double lp = std::strtod(lpobj.c_str(), &end);
    if (!name.empty() && end != lpobj.c_str()) v.push_back({name, lp});
  }
  return v;
}

// Models whose catalogue relaxation value is not that of the file (the file's
// own relaxation is solved and compared instead).
bool catalogue_differs(const std::string &name) { return name == "p0548"; }

bool rel_near(double a, double b, double tol) { return std::fabs(a - b) <= tol * std::max(1.0, std::fabs(b)); }

struct Solved {
  double obj = 0;
  int iters = 0;
  int status = -1;
};

Solved solve(pVQmodel m) {
  Solved s;
  EXPECT_EQ(VQoptimize(m, VQ_METHOD_FREE, &s.status), 0);
  VQgetInfo(m, VQ_DINFO_POBJ, &s.obj);
  VQgetInfo(m, VQ_IINFO_SIM_ITER, &s.iters);
  return s;
}

// The last tenth of the rows (at least one) as cuts: entries, types and
// right-hand sides; a ranged row becomes its two sides.
struct MovedRows {
  std::vector<int> rows, beg{0}, ind;
  std::vector<double> val, rhs;
  std::string types;
  int nnz = 0;
};

MovedRows take_rows(pVQmodel m) {
  MovedRows mv;
  const int nrows = m->nCons, t = std::max(1, nrows / 10);
  std::vector<int> cols(m->nVars);
  std::vector<double> vals(m->nVars);
  for (int i = nrows - t; i < nrows; ++i) {
    char type = 0;
    double b = 0;
    int nz = 0;
    EXPECT_EQ(VQgetLPConstraintDatai(m, i, &type, &b, &nz, cols.data(), vals.data()), 0);
    mv.rows.push_back(i);
    mv.nnz += nz;
    const double r = m->padR ? m->padR[i] : 0.0;
    std::vector<std::pair<char, double>> sides;
    if (r == 0.0) sides.push_back({type, b});
    else if (type == 'L') sides = {{'L', b}, {'G', b - std::fabs(r)}};
    else if (type == 'G') sides = {{'G', b}, {'L', b + std::fabs(r)}};
    else sides = {{'G', r > 0 ? b : b + r}, {'L', r > 0 ? b + r : b}};
    for (auto [ty, side] : sides) {
      mv.ind.insert(mv.ind.end(), cols.begin(), cols.begin() + nz);
      mv.val.insert(mv.val.end(), vals.begin(), vals.begin() + nz);
      mv.beg.push_back((int)mv.ind.size());
      mv.types.push_back(ty);
      mv.rhs.push_back(side);
    }
  }
  return mv;
}

TEST(CutPoolMiplibSlow, MovedRowsAsCutsReproduceTheRelaxationAndReactivateWarm) {
  const std::string dir = data_set_dir("miplib3");
  const auto entries = lp_objectives(dir);
  if (entries.empty()) GTEST_SKIP() << "no " << dir << "optimal.csv";
  double cold_total = 0, warm_total = 0;
  int done = 0;
  for (const LpEntry &e : entries) {
    SCOPED_TRACE(e.name);
    const std::string path = dir + e.name + ".mps.gz";
    TestEnv te;
    pVQmodel ref = te.model(), m = te.model();
    ASSERT_EQ(VQreadMPSFile(ref, path.c_str(), 0), 0);
    ASSERT_EQ(VQreadMPSFile(m, path.c_str(), 0), 0);
    const Solved base = solve(ref);
    ASSERT_TRUE(base.status == VQ_STATUS_OPTIMAL || base.status == VQ_STATUS_BASIC_OPTIMAL);
    if (!catalogue_differs(e.name)) EXPECT_TRUE(rel_near(base.obj, e.lp_obj, 1e-5)) << base.obj << " vs " << e.lp_obj;

    const int rows0 = m->nCons, cols0 = m->nVars, nnz0 = m->nAnnz;
    // Without LP presolve the simplex instance is built from the model
    // itself and can take the cut rows' type changes in place.
    VQsetModelIntParameter(m, VQ_IPARAM_LP_PRELEVEL, 0);
    MovedRows mv = take_rows(m);
    ASSERT_EQ(VQdeleteConstraints(m, (int)mv.rows.size(), mv.rows.data()), 0);
    const int ncuts = (int)mv.types.size();
    ASSERT_EQ(VQaddCuts(m, ncuts, nullptr, mv.types.data(), mv.beg.data(), mv.val.data(), 0.0, mv.ind.data(),
                        mv.rhs.data(), 1, -1),
              0);
    ASSERT_EQ(VQuseCuts(m), 0);
    EXPECT_EQ(m->nCons, rows0 - (int)mv.rows.size() + ncuts);
    const Solved cold = solve(m);
    EXPECT_TRUE(rel_near(cold.obj, base.obj, 1e-7)) << cold.obj << " vs " << base.obj;
    if (!catalogue_differs(e.name)) EXPECT_TRUE(rel_near(cold.obj, e.lp_obj, 1e-5)) << cold.obj << " vs " << e.lp_obj;
    ASSERT_EQ(VQunuseCuts(m), 0);
    EXPECT_EQ(m->nCons, rows0 - (int)mv.rows.size());
    EXPECT_EQ(m->nVars, cols0);
    EXPECT_EQ(m->nAnnz, nnz0 - mv.nnz);

    std::vector<int> all(ncuts);
    for (int k = 0; k < ncuts; ++k) all[k] = k;
    ASSERT_EQ(VQunsetCutsActive(m, ncuts, all.data()), 0);
    ASSERT_EQ(VQuseCuts(m), 0);
    // Without its last rows the relaxation may be unbounded: any outcome.
    int st = 0;
    VQoptimize(m, VQ_METHOD_FREE, &st);
    ASSERT_EQ(VQunuseCuts(m), 0);

    ASSERT_EQ(VQsetCutsActive(m, ncuts, all.data()), 0);
    EXPECT_NE(m->glp, nullptr) << "the instance is kept through the type changes";
    ASSERT_EQ(VQuseCuts(m), 0);
    const Solved warm = solve(m);
    EXPECT_TRUE(rel_near(warm.obj, base.obj, 1e-7)) << warm.obj << " vs " << base.obj;
    ASSERT_EQ(VQunuseCuts(m), 0);
    EXPECT_EQ(m->nCons, rows0 - (int)mv.rows.size());
    EXPECT_EQ(m->nAnnz, nnz0 - mv.nnz);
    cold_total += cold.iters;
    warm_total += warm.iters;
    ++done;
  }
  std::printf("[ miplib3 ] %d models: %.0f cold iterations, %.0f warm re-activation iterations\n", done,
              cold_total, warm_total);
  EXPECT_LT(warm_total, cold_total);
}

}  // namespace
