// Symmetry detector: generators and orbits on small models and on two public
// instances (every generator must map the linear model onto itself), the
// coloured graph, the orbit queries and the exported API's errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "../../bnb/mip_fixture.h"
#include "clib/base/model.h"
#include "clib/symmetry/sym_internal.h"

namespace {

std::string lp_dir() { return data_set_dir("lp_format"); }

struct Found {
  pVQsymInfo sym = nullptr;
  int err = -1;
  ~Found() { VQdeleteSymmetry(&sym); }
};

void run(pVQmodel m, int level, Found &f) {
  ASSERT_EQ(VQsetModelIntParameter(m, VQ_IPARAM_FIND_SYMMETRY_LEVEL, level), 0);
  f.sym = VQfindSymmetry(m, &f.err);
  ASSERT_NE(f.sym, nullptr);
}

// Orbits read through the API: vector of member lists.
std::vector<std::vector<int>> orbits(pVQsymInfo s, int n, int *ngen = nullptr) {
  int g = 0, k = 0;
  std::vector<int> beg(n + 1), mem(n + 1);
  EXPECT_EQ(VQgetOrbitInfo(s, &g, &k, beg.data(), mem.data()), 0);
  if (ngen) *ngen = g;
  std::vector<std::vector<int>> out;
  for (int o = 0; o < k; ++o) {
    int e = o + 1 < k ? beg[o + 1] : n;
    out.emplace_back(mem.begin() + beg[o], mem.begin() + e);
  }
  return out;
}

// Every stored generator maps costs, bounds, types and the rows (as sets of
// (column, value) with sense and right-hand side) onto themselves.
void check_generators(Model *m, const SymInfo *s) {
  SymModelData d;
  ASSERT_EQ(vqym_read_model(m, &d), 0);
  const int n = d.n;
  auto key = [](double v) { return static_cast<long long>(std::llround(v * 1e5)); };
  std::vector<std::vector<std::pair<int, double>>> rows(d.m);
  for (int j = 0; j < n; ++j)
    for (int q = d.beg[j]; q < d.beg[j] + d.len[j]; ++q) rows[d.idx[q]].push_back({j, d.val[q]});
  auto sig = [&](int i, const int32_t *g) {
    std::vector<std::pair<int, long long>> v;
    for (auto &e : rows[i]) v.push_back({g ? g[e.first] : e.first, key(e.second)});
    std::sort(v.begin(), v.end());
    return std::make_tuple(d.sense[i], key(d.rhs[i]), v);
  };
  std::multiset<decltype(sig(0, nullptr))> all;
  for (int i = 0; i < d.m; ++i) all.insert(sig(i, nullptr));
  for (int k = 0; k < s->num_generators; ++k) {
    const int32_t *g = s->generators + static_cast<long long>(k) * n;
    std::vector<int> seen(n, 0);
    for (int j = 0; j < n; ++j) {
      ASSERT_GE(g[j], 0);
      ASSERT_LT(g[j], n);
      ++seen[g[j]];
      EXPECT_NEAR(d.c[g[j]], d.c[j], 1e-5) << "generator " << k << " column " << j;
      EXPECT_NEAR(d.lb[g[j]], d.lb[j], 1e-5);
      EXPECT_NEAR(d.ub[g[j]], d.ub[j], 1e-5);
      EXPECT_EQ(d.vtype[g[j]], d.vtype[j]);
    }
    for (int j = 0; j < n; ++j) ASSERT_EQ(seen[j], 1) << "not a permutation";
    std::multiset<decltype(sig(0, nullptr))> mapped;
    for (int i = 0; i < d.m; ++i) mapped.insert(sig(i, g));
    EXPECT_TRUE(mapped == all) << "generator " << k << " does not map the rows onto themselves";
  }
  // The orbits partition the variables.
  std::vector<int> hit(n, 0);
  for (int q = 0; q < (s->num_orbits ? s->orbit_starts[s->num_orbits] : 0); ++q) ++hit[s->orbit_members[q]];
  for (int j = 0; j < n; ++j) EXPECT_EQ(hit[j], 1);
}

DenseMip two_binaries() {
  DenseMip d;
  d.rows = {{1, 1, 2}};
  d.types = "L";
  d.rhs = {2};
  d.c = {1, 1, 3};
  d.lb = {0, 0, 0};
  d.ub = {1, 1, 1};
  d.vtypes = "BBB";
  return d;
}

}  // namespace

TEST(Symmetry, TwoInterchangeableBinariesGiveOneGeneratorAndOneOrbitOfTwo) {
  TestEnvModel te;
  ASSERT_EQ(load_dense(te.model, two_binaries()), 0);
  Found f;
  run(te.model, 2, f);
  EXPECT_EQ(f.err, 0);
  int ngen = 0;
  auto orb = orbits(f.sym, 3, &ngen);
  EXPECT_EQ(ngen, 1);
  ASSERT_EQ(orb.size(), 2u);
  EXPECT_EQ(orb[0], (std::vector<int>{0, 1}));
  EXPECT_EQ(orb[1], (std::vector<int>{2}));
  const int32_t *g = f.sym->generators;
  EXPECT_EQ(g[0], 1);
  EXPECT_EQ(g[1], 0);
  EXPECT_EQ(g[2], 2);
  EXPECT_EQ(f.sym->num_int_orbits, 2);
  int type = -1;
  EXPECT_EQ(VQIgetOrbitType(f.sym, 0, nullptr, 0, &type), 0);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(VQIgetOrbitType(f.sym, 2, nullptr, 0, &type), 2012);
}

TEST(Symmetry, LevelsDecideWhatIsSearched) {
  // Four binaries under the full symmetric group.
  DenseMip d;
  d.rows = {{1, 1, 1, 1}};
  d.types = "L";
  d.rhs = {2};
  d.c = {1, 1, 1, 1};
  d.lb = {0, 0, 0, 0};
  d.ub = {1, 1, 1, 1};
  d.vtypes = "BBBB";
  struct Case {
    int level, min_gen, max_gen;
  } cases[] = {{-1, 0, 0}, {0, 0, 0}, {2, 1, 3}, {3, 1, 3}, {4, 1, 1}, {5, 1, 1}};
  for (const Case &c : cases) {
    TestEnvModel te;
    ASSERT_EQ(load_dense(te.model, d), 0);
    Found f;
    run(te.model, c.level, f);
    EXPECT_EQ(f.err, 0) << c.level;
    int ngen = 0;
    auto orb = orbits(f.sym, 4, &ngen);
    EXPECT_GE(ngen, c.min_gen) << c.level;
    EXPECT_LE(ngen, c.max_gen) << c.level;
    if (c.level >= 2 && c.level <= 3) {
      ASSERT_EQ(orb.size(), 1u);
      EXPECT_EQ(orb[0].size(), 4u);
    }
    if (c.level <= 0) {
      EXPECT_EQ(orb.size(), 1u);  // the refined cell holds all four
    }
    check_generators(te.model, f.sym);
  }
}

TEST(Symmetry, CellsSeparateByCostToleranceAndEmptyColumns) {
  struct Case {
    double dc;
    bool empty_col;
    size_t orbits;
  } cases[] = {{2e-5, false, 2}, {5e-6, false, 1}, {0, true, 2}};
  for (const Case &c : cases) {
    DenseMip d;
    d.rows = {{1, c.empty_col ? 0.0 : 1.0}};
    d.types = "L";
    d.rhs = {1};
    d.c = {1, 1 + c.dc};
    d.lb = {0, 0};
    d.ub = {1, 1};
    d.vtypes = "BB";
    TestEnvModel te;
    ASSERT_EQ(load_dense(te.model, d), 0);
    Found f;
    run(te.model, 2, f);
    EXPECT_EQ(orbits(f.sym, 2).size(), c.orbits) << c.dc;
  }
}

TEST(Symmetry, UnitRowsBuildNoCoefficientVertices) {
  // All-1 'L' and all-(-1) 'G' rows are equal after normalisation; a row of
  // 2s needs coefficient vertices.
  for (double second : {-1.0, 2.0}) {
    DenseMip d;
    d.rows = {{1, 1, 0}, {0, second, second}};
    d.types = second < 0 ? "LG" : "LL";
    d.rhs = {1, second < 0 ? -1.0 : 2.0};
    d.c = {0, 0, 0};
    d.lb = {0, 0, 0};
    d.ub = {1, 1, 1};
    d.vtypes = "BBB";
    TestEnvModel te;
    ASSERT_EQ(load_dense(te.model, d), 0);
    SymModelData md;
    ASSERT_EQ(vqym_read_model(te.model, &md), 0);
    SymGraph g{};
    ASSERT_EQ(vqym_generate_graph(md, 1e-5, &g), 0);
    if (second < 0) {
      EXPECT_EQ(g.num_coef_vertices, 0);
      EXPECT_EQ(g.num_vertices, 5);
      EXPECT_EQ(g.num_edges, 4);
    } else {
      EXPECT_GT(g.num_coef_vertices, 0);
    }
    vqym_free_graph(&g);
  }
}

TEST(Symmetry, PublicInstancesGiveGeneratorsThatMapTheModelOntoItself) {
  struct Inst {
    std::string path;
    bool mps;
  } insts[] = {{miplib_dir() + "stein27.mps.gz", true}, {lp_dir() + "scip_MANN_a9.clq.lp", false}};
  for (const Inst &in : insts) {
    if (!std::ifstream(in.path).good()) GTEST_SKIP() << "shared data folder absent: " << in.path;
    TestEnvModel te;
    int rc = in.mps ? VQreadMPSFile(te.model, in.path.c_str(), 0) : VQreadLPFile(te.model, in.path.c_str());
    if (rc && in.mps) rc = VQreadMPSFile(te.model, in.path.c_str(), 1);
    ASSERT_EQ(rc, 0) << in.path;
    Found f;
    run(te.model, 2, f);
    EXPECT_EQ(f.err, 0) << in.path;
    EXPECT_GT(f.sym->num_generators, 0) << in.path;
    EXPECT_LT(f.sym->num_orbits, te.model->nVars) << in.path;
    check_generators(te.model, f.sym);
  }
}

TEST(Symmetry, StabiliserOrbitsAndOrbitTypes) {
  // Three binaries in a cyclic structure: rows x0+x1, x1+x2, x2+x0 (all <= 1).
  DenseMip d;
  d.rows = {{1, 1, 0}, {0, 1, 1}, {1, 0, 1}};
  d.types = "LLL";
  d.rhs = {1, 1, 1};
  d.c = {1, 1, 1};
  d.lb = {0, 0, 0};
  d.ub = {1, 1, 1};
  d.vtypes = "BBB";
  TestEnvModel te;
  ASSERT_EQ(load_dense(te.model, d), 0);
  Found f;
  run(te.model, 2, f);
  ASSERT_EQ(f.err, 0);
  SymInfo *s = f.sym;
  ASSERT_EQ(s->num_orbits, 1);
  check_generators(te.model, s);
  std::vector<int32_t> work(64), mem(3), st(4);
  int k = -1;
  EXPECT_EQ(VQIgetStabilizerOrbits(s, nullptr, 0, work.data(), 64, mem.data(), st.data(), &k), 0);
  EXPECT_EQ(k, 1);
  int32_t fixed_var = 0;
  EXPECT_EQ(VQIgetStabilizerOrbits(s, &fixed_var, 1, work.data(), 64, mem.data(), st.data(), &k), 0);
  EXPECT_GE(k, 2);  // x0 fixed: only the swap of x1 and x2 may remain
  EXPECT_EQ(st[k], 3);
  int32_t bad = 3;
  EXPECT_EQ(VQIgetStabilizerOrbits(s, &bad, 1, work.data(), 64, mem.data(), st.data(), &k), 2012);
  EXPECT_EQ(VQIgetStabilizerOrbits(s, &fixed_var, 1, work.data(), 5, mem.data(), st.data(), &k), 2001);
  int type = -1, size = 0;
  EXPECT_EQ(VQIgetOrbitInfo(s, work.data(), 64, 0, mem.data(), &size, &type), 0);
  EXPECT_EQ(size, 3);
  EXPECT_TRUE(type == 1 || type == 2);
}

TEST(Symmetry, OrbitTypeOrdersAreCappedNotOverflowed) {
  // A hand-made record: one orbit of 12 variables, generators whose cycles
  // have coprime lengths (orders far above the orbit size).
  const int n = 12;
  SymInfo s{};
  std::vector<int32_t> members(n), starts = {0, n}, gens;
  for (int j = 0; j < n; ++j) members[j] = j;
  // Cycles (0 1)(2 3 4)(5 6 7 8 9)(10)(11): order 30 > 12.
  std::vector<int32_t> g1 = {1, 0, 3, 4, 2, 6, 7, 8, 9, 5, 10, 11};
  // A full 12-cycle.
  std::vector<int32_t> g2(n);
  for (int j = 0; j < n; ++j) g2[j] = (j + 1) % n;
  gens.insert(gens.end(), g1.begin(), g1.end());
  gens.insert(gens.end(), g2.begin(), g2.end());
  s.orbit_members = members.data();
  s.orbit_starts = starts.data();
  s.num_orbits = s.num_all_orbits = 1;
  s.generators = gens.data();
  s.num_generators = 2;
  s.num_vars = n;
  std::vector<int32_t> work(n + 2 * n + 2);
  int type = -1;
  EXPECT_EQ(VQIgetOrbitType(&s, 0, work.data(), static_cast<int>(work.size()) - 1, &type), 2001);
  EXPECT_EQ(VQIgetOrbitType(&s, 0, work.data(), static_cast<int>(work.size()), &type), 0);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(vqym_lcm_capped(1LL << 40, 3, 12), 13);
  EXPECT_EQ(vqym_lcm_capped(4, 6, 12), 12);
}

TEST(Symmetry, ApiArgumentsAndDebugFiles) {
  EXPECT_EQ(VQgetOrbitInfo(nullptr, nullptr, nullptr, nullptr, nullptr), 2010);
  EXPECT_EQ(VQdeleteSymmetry(nullptr), 0);
  pVQsymInfo none = nullptr;
  EXPECT_EQ(VQdeleteSymmetry(&none), 0);
  // Orbit and graph files go to the working directory as model.orb/.dre.
  auto dir = std::filesystem::temp_directory_path() / ("varko_sym_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  {
    TestEnvModel te;
    ASSERT_EQ(load_dense(te.model, two_binaries()), 0);
    std::vector<std::string> lines;
    VQsetModelLogfunc(
        te.model, [](pVQmodel, const char *t, void *u) { static_cast<std::vector<std::string> *>(u)->push_back(t); },
        &lines);
    ASSERT_EQ(VQsetModelIntParameter(te.model, VQ_IPARAM_FIND_SYMMETRY_PRINT_LEVEL, 2 | 8 | 32), 0);
    Found f;
    run(te.model, 2, f);
    EXPECT_EQ(f.err, 0);
    std::ifstream orb("model.orb"), dre("model.dre");
    std::string l1;
    ASSERT_TRUE(std::getline(orb, l1));
    EXPECT_EQ(l1, "Orbit 1: C0000000, C0000001;");
    std::string all((std::istreambuf_iterator<char>(dre)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("n=7 As g\n"), std::string::npos);
    EXPECT_NE(all.find(">model.ans\n? x o\nq\n"), std::string::npos);
    bool gens = false;
    for (auto &s : lines) gens |= s == "Number of generators: 1\n";
    EXPECT_TRUE(gens);
  }
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
}

TEST(SymmetrySlow, Miplib3GeneratorsMapEachModelOntoItself) {
  if (!miplib_present()) GTEST_SKIP() << "MIPLIB 3 folder absent";
  for (auto &[name, value] : miplib_optima()) {
    TestEnvModel te;
    ASSERT_EQ(read_miplib(te.model, name), 0) << name;
    int nz = 0;
    VQgetDimensions(te.model, nullptr, nullptr, nullptr, &nz, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr);
    if (nz > 50000) continue;  // the search's automatic mode stops there too
    Found f;
    auto t0 = std::chrono::steady_clock::now();
    run(te.model, 2, f);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(f.err, 0) << name;
    if (std::getenv("VARKO_SYM_TRACE"))
      std::printf("%-10s gens %4d orbits %6d  %.2fs\n", name.c_str(), f.sym->num_generators, f.sym->num_orbits, secs), std::fflush(stdout);
    check_generators(te.model, f.sym);
  }
}
