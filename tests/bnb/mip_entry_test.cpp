// The MIP entry points and the serial pipeline around the search: parameter
// rules of the MIP block, routing, settings restored on every path, the set
// reformulation rows and their LP relaxation, supplied solutions, the outside
// MIP relay with a table the test installs, and the post-solve services.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bnb/bandb_pam.h"
#include "bnb/mip_solve.h"
#include "clib/base/env.h"
#include "clib/base/kkt_pool.h"
#include "clib/base/model_objpool.h"
#include "clib/base/model.h"
#include "clib/simplex/splex_pam.h"
#include "mip_fixture.h"
#include "pnplib/mip_pre.h"

namespace {

struct Logged : TestEnvModel {
  std::string log;
  static void cb(pVQmodel, const char *t, void *d) { static_cast<Logged *>(d)->log += t; }
  Logged() { VQsetModelLogfunc(model, cb, this); }
};

// Row i of the model as (column -> coefficient), with its type and rhs.
struct Row {
  char type;
  double rhs;
  std::map<int, double> a;
};
Row row_of(pVQmodel m, int i) {
  Row r{};
  int nnz = 0;
  std::vector<int> idx(static_cast<size_t>(m->nVars) + 1);
  std::vector<double> val(static_cast<size_t>(m->nVars) + 1);
  EXPECT_EQ(VQgetLPConstraintDatai(m, i, &r.type, &r.rhs, &nnz, idx.data(), val.data()), 0);
  for (int k = 0; k < nnz; ++k) r.a[idx[k]] = val[k];
  return r;
}

// Settings the pipeline must give back unchanged.
struct Settings {
  int mip_threads, feaschk, iusol;
  double timlmt;
  std::vector<unsigned char> bandb;
  int rows, cols;
  static Settings read(pVQmodel m) {
    Settings s{};
    VQgetModelIntParameter(m, VQ_IPARAM_MIP_NUM_THREADS, &s.mip_threads);
    VQgetModelIntParameter(m, VQ_IPARAM_NLP_FEASCHK, &s.feaschk);
    VQgetModelIntParameter(m, VQ_IPARAM_SOLVER_IUSOL, &s.iusol);
    VQgetModelDouParameter(m, VQ_DPARAM_SOLVER_TIMLMT, &s.timlmt);
    const unsigned char *b = reinterpret_cast<const unsigned char *>(m->BandBPam);
    s.bandb.assign(b, b + sizeof(BandBPam));
    s.rows = m->nCons;
    s.cols = m->nVars;
    return s;
  }
  void expect_same(const Settings &o) const {
    EXPECT_EQ(mip_threads, o.mip_threads);
    EXPECT_EQ(feaschk, o.feaschk);
    EXPECT_EQ(iusol, o.iusol);
    EXPECT_EQ(timlmt, o.timlmt);
    EXPECT_TRUE(bandb == o.bandb) << "MIP parameter block changed";
    EXPECT_EQ(rows, o.rows);
    EXPECT_EQ(cols, o.cols);
  }
};

DenseMip small_mip() {
  DenseMip d;
  d.rows = {{1, 2, 1}, {3, 1, 0}};
  d.types = "LL";
  d.rhs = {4, 6};
  d.c = {-1, -1, -2};
  d.lb = {0, 0, 0};
  d.ub = {3, 3, 1};
  d.vtypes = "IIC";
  return d;
}

}  // namespace

// ---- Parameter block -------------------------------------------------------------

TEST(MipParams, SettingRules) {
  TestEnvModel t;
  pVQmodel m = t.model;
  int iv = 0;
  double dv = 0;
  EXPECT_EQ(VQgetModelIntParameter(m, VQ_IPARAM_MIP_XSOLVER, &iv), 0);
  EXPECT_EQ(iv, 0);
  EXPECT_EQ(VQgetModelIntParameter(m, VQ_IPARAM_MIP_SYMMETRY_MODE, &iv), 0);
  EXPECT_EQ(iv, -1);
  EXPECT_EQ(VQsetModelIntParameter(m, VQ_IPARAM_MIP_TIMLIM, -5), 0);
  VQgetModelDouParameter(m, VQ_DPARAM_MIP_TIMLIM, &dv);
  EXPECT_EQ(dv, -1);
  EXPECT_EQ(VQsetModelIntParameter(m, VQ_IPARAM_MIP_TIMLIM, 60), 0);
  VQgetModelDouParameter(m, VQ_DPARAM_MIP_TIMLIM, &dv);
  EXPECT_EQ(dv, 60);
  EXPECT_EQ(VQsetModelDouParameter(m, VQ_DPARAM_MIP_ITRLIM, -0.5), 0);
  VQgetModelDouParameter(m, VQ_DPARAM_MIP_ITRLIM, &dv);
  EXPECT_EQ(dv, -1);
  EXPECT_EQ(VQsetModelDouParameter(m, VQ_DPARAM_MIP_ITRLIM, -2), 2024);
  VQgetModelDouParameter(m, VQ_DPARAM_MIP_ITRLIM, &dv);
  EXPECT_EQ(dv, -1);
  EXPECT_EQ(VQsetModelDouParameter(m, VQ_DPARAM_MIP_CUTOFFOBJ, 10), 0);
  VQgetModelIntParameter(m, VQ_IPARAM_MIP_USECUTOFFOBJ, &iv);
  EXPECT_EQ(iv, 1);
}

// ---- Entry points, routing and restore --------------------------------------------

TEST(MipEntry, ArgumentAndLoadErrors) {
  TestEnvModel t;
  int st = -1;
  EXPECT_EQ(VQsolveMIP(nullptr, &st), 2010);
  EXPECT_EQ(VQsolveMIPSerial(nullptr, &st), 2010);
  EXPECT_EQ(VQbnbSolve(nullptr, "x.sol"), 2010);
  EXPECT_EQ(VQsolveMIP(t.model, &st), 2031);
}

namespace {
int g_threads_seen = -1;
int read_threads(pVQmodel m, int, void *) {
  VQgetModelIntParameter(m, VQ_IPARAM_MIP_NUM_THREADS, &g_threads_seen);
  return 0;
}
}  // namespace

TEST(MipEntry, ThreadsRaisedForTheCallAndSettingsRestored) {
  Logged t;
  ASSERT_EQ(load_dense(t.model, small_mip()), 0);
  ASSERT_EQ(VQsetModelIntParameter(t.model, VQ_IPARAM_NUM_THREADS, 4), 0);
  VQsetCallback(t.model, read_threads, nullptr);
  Settings before = Settings::read(t.model);
  g_threads_seen = -1;
  int st = -1;
  const int rc = VQsolveMIP(t.model, &st);
  EXPECT_NE(rc, 2010);
  EXPECT_EQ(g_threads_seen, 4);
  Settings::read(t.model).expect_same(before);
  // The search's own answer or the stand-in's code; never a broken model.
  if (rc == 0) {
    EXPECT_EQ(st, VQ_STATUS_OPTIMAL);
  }
}

TEST(MipEntry, SizeLineAtPrintLevelAndSilenceWithoutCallback) {
  Logged t;
  ASSERT_EQ(load_dense(t.model, small_mip()), 0);
  ASSERT_EQ(VQsetModelIntParameter(t.model, VQ_IPARAM_MIP_PRELEVEL, 0), 0);
  VQsolveMIP(t.model, nullptr);
  EXPECT_NE(t.log.find("\nOri. size (m, n, nz,  nip):      2,      3,        5,       2\n"), std::string::npos)
      << t.log;
  EXPECT_EQ(t.log.find("Model not changed."), std::string::npos);
  Logged q;
  ASSERT_EQ(load_dense(q.model, small_mip()), 0);
  VQsolveMIP(q.model, nullptr);
  EXPECT_NE(q.log.find("Model not changed.\n"), std::string::npos);
  Logged s;
  ASSERT_EQ(load_dense(s.model, small_mip()), 0);
  VQsetModelIntParameter(s.model, VQ_IPARAM_MIP_PRINTLEVEL, 0);
  VQsolveMIP(s.model, nullptr);
  EXPECT_EQ(s.log.find("Ori. size"), std::string::npos);
}

TEST(MipEntry, TimeLimitBeforeSearchGives2017AndRestores) {
  TestEnvModel t;
  ASSERT_EQ(load_dense(t.model, small_mip()), 0);
  ASSERT_EQ(VQsetModelDouParameter(t.model, VQ_DPARAM_MIP_TIMLIM, 0.0), 0);
  Settings before = Settings::read(t.model);
  int st = -1;
  EXPECT_EQ(VQsolveMIP(t.model, &st), 2017);
  EXPECT_EQ(st, VQ_STATUS_UNKNOWN);
  Settings::read(t.model).expect_same(before);
}

TEST(MipEntry, LpOnlyVendorKeepsTheSerialPath) {
  TestEnvModel t;
  ASSERT_EQ(load_dense(t.model, small_mip()), 0);
  VQsetModelIntParameter(t.model, VQ_IPARAM_SPLEX_USE_EXTERNAL, 1);
  EXPECT_EQ(vqi_xsolve_get_mip_vendor(t.model), 0);
  VQsetModelIntParameter(t.model, VQ_IPARAM_MIP_XSOLVER, 3);
  EXPECT_EQ(vqi_xsolve_get_mip_vendor(t.model), 3);
}

// ---- Outside MIP relay ---------------------------------------------------------------

namespace {
struct MipRelay {
  std::vector<int> int_ids;
  int solves = 0;
};
MipRelay g_mr;
int g_mtask;
void *mr_create(Model *, void *, int *err) { return *err = 0, &g_mtask; }
int mr_delete(void **task) { return *task = nullptr, 0; }
int mr_load(Model *, void *, int, int, int, double *, double, double *, char *, int, int *, int *, double *, int *,
            double *, double *) {
  return 0;
}
int mr_set_int(Model *, void *, int id, int) { return g_mr.int_ids.push_back(id), 0; }
int mr_set_dou(Model *, void *, int, double) { return 0; }
int mr_load_basis(Model *, void *, int *, int *) { return 0; }
int mr_optimize(Model *, void *, int, int *st) { return *st = 2, 0; }
int mr_solve_mip(Model *, void *, int *st) { return ++g_mr.solves, *st = 2, 0; }
int mr_get_sol(Model *m, void *, int, int *ms, int *, int *, int *, int *, int *, double *x, double *, double *,
               double *, double *pobj, double *, double *, double *) {
  *ms = 2;
  for (int j = 0; j < m->nVars; ++j) x[j] = j == 0 ? 1.0 : j == 1 ? 1.0 : 1.0;
  *pobj = -4;
  return 0;
}
int mr_get_info(Model *, void *, int id, void *out) {
  switch (id) {
    case VQ_IINFO_MIP_STATUS: *static_cast<int *>(out) = 2; break;
    case VQ_DINFO_MIP_OBJ: *static_cast<double *>(out) = -4; break;
    case VQ_DINFO_MIP_BESTBOUND: *static_cast<double *>(out) = -4.5; break;
    case VQ_IINFO_MIP_BRANCHCOUNT: *static_cast<int *>(out) = 7; break;
    default: return 2009;
  }
  return 0;
}
template <class F>
VQxsFunc fn(F f) {
  return reinterpret_cast<VQxsFunc>(reinterpret_cast<void *>(f));
}
int install_mip_relay(pVQenv env, bool with_solve) {
  static int user;
  std::vector<VQxsFunc> f(33, nullptr);
  f[1] = fn(mr_create);
  f[2] = fn(mr_delete);
  f[3] = fn(mr_load);
  f[17] = fn(mr_set_int);
  f[16] = fn(mr_load_basis);
  f[18] = fn(mr_set_dou);
  f[19] = fn(mr_optimize);
  f[20] = fn(mr_get_info);
  f[21] = fn(mr_get_sol);
  if (with_solve) f[31] = fn(mr_solve_mip);
  return VQinstalExternalSolver(env, 3, &user, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10],
                                f[11], f[12], f[13], f[14], f[15], f[16], f[17], f[18], f[19], f[20], f[21], f[22],
                                f[23], f[24], f[25], f[26], f[27], f[28], f[29], f[30], f[31], f[32]);
}
}  // namespace

TEST(MipRelay, OutsideSolverAnswersThroughTheTable) {
  for (int prelevel : {0, 3070}) {
    Logged t;
    g_mr = MipRelay();
    ASSERT_EQ(load_dense(t.model, small_mip()), 0);
    ASSERT_EQ(install_mip_relay(t.env, true), 0);
    VQsetModelIntParameter(t.model, VQ_IPARAM_MIP_XSOLVER, 3);
    VQsetModelIntParameter(t.model, VQ_IPARAM_MIP_PRELEVEL, prelevel);
    Settings before = Settings::read(t.model);
    int st = -1;
    ASSERT_EQ(VQsolveMIP(t.model, &st), 0) << prelevel;
    EXPECT_EQ(st, VQ_STATUS_OPTIMAL);  // basic optimal becomes optimal
    EXPECT_EQ(g_mr.solves, 1);
    EXPECT_NE(std::find(g_mr.int_ids.begin(), g_mr.int_ids.end(), VQ_IPARAM_NUM_THREADS), g_mr.int_ids.end());
    double obj = 0, bound = 0, pinf = -1;
    VQgetInfo(t.model, VQ_DINFO_MIP_OBJ, &obj);
    VQgetInfo(t.model, VQ_DINFO_MIP_BESTBOUND, &bound);
    VQgetInfo(t.model, VQ_DINFO_MIP_PFEAS, &pinf);
    EXPECT_EQ(obj, -4);
    EXPECT_EQ(bound, -4.5);
    EXPECT_EQ(pinf, 0);  // (1,1,1) satisfies the rows and bounds
    EXPECT_EQ(t.model->mipsol->dAbsGap, 0.5);
    EXPECT_EQ(t.model->SplexPam->in_mip, 0);
    EXPECT_NE(t.log.find("\nFOUND MIP solution ,  Original Objvalue  : -4.000000e+00  (*P)\n"), std::string::npos);
    Settings::read(t.model).expect_same(before);
  }
}

TEST(MipRelay, MissingMipOperationIs2083) {
  TestEnvModel t;
  g_mr = MipRelay();
  ASSERT_EQ(load_dense(t.model, small_mip()), 0);
  ASSERT_EQ(install_mip_relay(t.env, false), 0);
  VQsetModelIntParameter(t.model, VQ_IPARAM_MIP_XSOLVER, 3);
  EXPECT_EQ(VQsolveMIP(t.model, nullptr), 2083);
  EXPECT_EQ(t.model->SplexPam->in_mip, 0);
  EXPECT_EQ(g_mr.solves, 0);
}

// ---- Set reformulation -----------------------------------------------------------------

TEST(MipSets, Sos1AndSemicontinuousRowsAndRemoval) {
  TestEnvModel t;
  pVQmodel m = t.model;
  DenseMip d;
  d.rows = {{1, 1, 1, 1}};
  d.types = "L";
  d.rhs = {1e9};
  d.c = {-1, -1, -1, -1};
  d.lb = {0, 0, 0, 0};
  d.ub = {3, 1e6, 5, 1e30};
  ASSERT_EQ(load_dense(m, d), 0);
  char types[] = {1};
  int beg[] = {0, 3}, cols[] = {0, 1, 2};
  ASSERT_EQ(VQloadSETSData(m, 1, types, nullptr, beg, cols), 0);
  int scv[] = {3};
  double scl[] = {2}, scu[] = {1e30};
  ASSERT_EQ(VQloadSemiContData(m, 1, scv, scl, scu), 0);
  double start[] = {0, 2.5, 0, 0};
  ASSERT_EQ(VQloadVarStartPoint(m, start), 0);
  ASSERT_EQ(bnb_add_sets_prob(m, nullptr), 0);
  ASSERT_EQ(m->nVars, 4 + 3 + 1);
  ASSERT_EQ(m->nCons, 1 + 7 + 2);
  Row r1 = row_of(m, 1);  // x0 - 3 y0 <= 0
  EXPECT_EQ(r1.type, 'L');
  EXPECT_EQ(r1.a[0], 1);
  EXPECT_EQ(r1.a[4], -3);
  Row r2 = row_of(m, 2);  // x0 >= 0 (no binary term)
  EXPECT_EQ(r2.type, 'G');
  EXPECT_EQ(r2.a.size(), 1u);
  Row r3 = row_of(m, 3);  // bound 1e6 capped at M = 1e5
  EXPECT_EQ(r3.a[5], -1e5);
  Row card = row_of(m, 7);
  EXPECT_EQ(card.type, 'L');
  EXPECT_EQ(card.rhs, 1);
  Row sc1 = row_of(m, 8), sc2 = row_of(m, 9);
  EXPECT_DOUBLE_EQ(sc1.a[3], 1e-5);
  EXPECT_EQ(sc1.a[7], -1e5);
  EXPECT_EQ(sc2.type, 'G');
  EXPECT_EQ(sc2.a[7], -2);
  // The start point's binaries follow its values.
  EXPECT_EQ(m->padPrimalStart[4], 0);
  EXPECT_EQ(m->padPrimalStart[5], 1);
  EXPECT_EQ(m->padPrimalStart[6], 0);
  ASSERT_EQ(bnb_del_sets_prob(m), 0);
  EXPECT_EQ(m->nVars, 4);
  EXPECT_EQ(m->nCons, 1);
  EXPECT_EQ(m->nSetsToMip1 + m->nSetsToMip2, 0);
}

TEST(MipSets, Sos2StraddlingMemberGetsItsNegativeRow) {
  TestEnvModel t;
  pVQmodel m = t.model;
  DenseMip d;
  d.rows = {{1, 1, 1}};
  d.types = "L";
  d.rhs = {10};
  d.c = {1, 1, 1};
  d.lb = {0, -4, 0};
  d.ub = {2, 6, 3};
  ASSERT_EQ(load_dense(m, d), 0);
  char types[] = {2};
  int beg[] = {0, 3}, cols[] = {0, 1, 2};
  ASSERT_EQ(VQloadSETSData(m, 1, types, nullptr, beg, cols), 0);
  ASSERT_EQ(bnb_add_sets_prob(m, nullptr), 0);
  // Two binaries; rows: x0, x1 (<=), x1 (>=), x2, sum.
  ASSERT_EQ(m->nVars, 5);
  ASSERT_EQ(m->nCons, 1 + 5);
  Row lo = row_of(m, 3);
  EXPECT_EQ(lo.type, 'G');
  EXPECT_EQ(lo.a[1], 1);
  EXPECT_EQ(lo.a[3], 4);
  EXPECT_EQ(lo.a[4], 4);
  // LP relaxation: min x1 with x1 >= -4 (z0 + z1) and z0 + z1 <= 1 reaches -4.
  double c[] = {0, 1, 0, 0, 0};
  int idx[] = {0, 1, 2, 3, 4};
  VQmodifyObjective(m, 5, idx, c);
  int st = 0;
  ASSERT_EQ(VQoptimize(m, 0, &st), 0);
  double obj = 0;
  VQgetInfo(m, VQ_DINFO_POBJ, &obj);
  EXPECT_NEAR(obj, -4, 1e-9);
  ASSERT_EQ(bnb_del_sets_prob(m), 0);
  EXPECT_EQ(m->nVars, 3);
  EXPECT_EQ(m->nCons, 1);
}

TEST(MipSets, AllDifferentFormByRangeAndMethod) {
  struct Case {
    int method, n, lo, hi;
    int add_cols, add_rows;
  } cases[] = {
      {-1, 3, 1, 3, 9, 9},    // assignment: 3 x 3 binaries, 2 rows per member, 3 value rows
      {-1, 2, 0, 100, 1, 2},  // sequencing: 32 < 101
      {2, 2, 0, 3, 8, 8},     // assignment only with method 2
  };
  for (const Case &cs : cases) {
    TestEnvModel t;
    pVQmodel m = t.model;
    DenseMip d;
    d.rows = {std::vector<double>(cs.n, 1.0)};
    d.types = "L";
    d.rhs = {1000};
    d.c.assign(cs.n, 1.0);
    d.lb.assign(cs.n, cs.lo);
    d.ub.assign(cs.n, cs.hi);
    d.vtypes.assign(cs.n, 'I');
    ASSERT_EQ(load_dense(m, d), 0);
    std::vector<int> dim{cs.n}, lo{cs.lo}, hi{cs.hi}, beg{0}, vars;
    for (int j = 0; j < cs.n; ++j) vars.push_back(j);
    ASSERT_EQ(VQloadALLDIFFData(m, 1, dim.data(), lo.data(), hi.data(), beg.data(), vars.data()), 0);
    VQsetModelIntParameter(m, VQ_IPARAM_MIP_ALLDIFF_METHOD, cs.method);
    ASSERT_EQ(bnb_add_sets_prob(m, nullptr), 0);
    EXPECT_EQ(m->nVars - cs.n, cs.add_cols) << cs.method << " " << cs.n;
    EXPECT_EQ(m->nCons - 1, cs.add_rows) << cs.method << " " << cs.n;
    ASSERT_EQ(bnb_del_sets_prob(m), 0);
    EXPECT_EQ(m->nVars, cs.n);
  }
}

TEST(MipSets, NothingToRewriteLeavesTheModel) {
  TestEnvModel t;
  ASSERT_EQ(load_dense(t.model, small_mip()), 0);
  EXPECT_EQ(bnb_add_sets_prob(t.model, nullptr), 0);
  EXPECT_EQ(t.model->nCons, 2);
  EXPECT_EQ(t.model->nVars, 3);
  double l[3], u[3];
  EXPECT_EQ(VQgetBestBounds(t.model, nullptr, nullptr), 0);
  ASSERT_EQ(VQgetBestBounds(t.model, l, u), 0);
  EXPECT_EQ(u[1], 2);  // x0 + 2 x1 + x2 <= 4
  EXPECT_EQ(u[0], 2);  // 3 x0 <= 6
}

// ---- Supplied solutions ----------------------------------------------------------------

TEST(MipSupplied, StartPointsInstalledOrLoggedAsTheyDeserve) {
  struct Case {
    std::vector<double> x;
    bool cutoff;
    const char *head;
    int status;
  } cases[] = {
      {{1, 1, 1}, false, "\nStartpoint info (*):", VQ_STATUS_FEASIBLE},
      {{1.0000004, 1, 1}, false, "\nStartpoint info (*):", VQ_STATUS_FEASIBLE},  // rounded
      {{1, 1, 1}, true, "\nStartpoint info:", VQ_STATUS_UNKNOWN},
      {{3, 3, 1}, false, "\nStartpoint info (not feasible):", VQ_STATUS_UNKNOWN},
  };
  for (const Case &cs : cases) {
    Logged t;
    pVQmodel m = t.model;
    ASSERT_EQ(load_dense(m, small_mip()), 0);
    ASSERT_EQ(VQmipallocateSolution(m), 0);
    if (cs.cutoff) VQsetModelDouParameter(m, VQ_DPARAM_MIP_CUTOFFOBJ, -10);
    int known = 0;
    EXPECT_EQ(check_start_point(m, nullptr, &known, 1, cs.x.data()), 0);
    EXPECT_NE(t.log.find(cs.head), std::string::npos) << t.log;
    EXPECT_EQ(m->mipsol->MIPstatus, cs.status) << cs.head;
    if (cs.status == VQ_STATUS_FEASIBLE) {
      EXPECT_EQ(known, 1);
      EXPECT_EQ(m->mipsol->dObj, -4);
      EXPECT_EQ(m->mipsol->padX[0], 1);
      int flag = 0;
      VQgetModelIntParameter(m, VQ_IPARAM_MIP_USECUTOFFOBJ, &flag);
      EXPECT_EQ(flag, 2);
    }
  }
}

TEST(MipSupplied, EarlierRecordRecheckedOnlyWithASolution) {
  TestEnvModel t;
  pVQmodel m = t.model;
  ASSERT_EQ(load_dense(m, small_mip()), 0);
  ASSERT_EQ(VQmipallocateSolution(m), 0);
  m->mipsol->MIPstatus = VQ_STATUS_UNKNOWN;
  int known = 0;
  EXPECT_EQ(check_mip_solution(m, nullptr, &known, 0), 0);
  EXPECT_EQ(known, 0);
  m->mipsol->MIPstatus = VQ_STATUS_OPTIMAL;
  m->mipsol->padX[0] = m->mipsol->padX[1] = m->mipsol->padX[2] = 1;
  m->mipsol->dObj = -4;
  EXPECT_EQ(check_mip_solution(m, nullptr, &known, 0), 0);
  EXPECT_EQ(known, 1);
  EXPECT_EQ(m->mipsol->MIPstatus, VQ_STATUS_FEASIBLE);
}

TEST(MipSupplied, PartialStartMustCoverEveryIntegerWithinBounds) {
  struct Case {
    std::vector<int> cols, vals;
    int level;
    bool taken;
  } cases[] = {
      {{0, 1}, {1, 1}, 2, true},
      {{0}, {1}, 2, false},        // leaves one integer out
      {{0, 1}, {1, 9}, 2, false},  // value outside the bounds
      {{0, 1}, {1, 1}, 1, false},  // level without bit 2 or 4
  };
  for (const Case &cs : cases) {
    TestEnvModel t;
    pVQmodel m = t.model;
    ASSERT_EQ(load_dense(m, small_mip()), 0);
    ASSERT_EQ(VQmipallocateSolution(m), 0);
    int known = 0;
    EXPECT_EQ(check_partial_mip_start_point(m, nullptr, &known, cs.level, 0, static_cast<int>(cs.cols.size()),
                                            cs.cols.data(), cs.vals.data(), 2, lt_get_cputime()),
              0);
    EXPECT_EQ(known, cs.taken ? 1 : 0);
    EXPECT_EQ(m->padU[1], 3);  // bounds back
    if (cs.taken) {
      EXPECT_EQ(m->mipsol->MIPstatus, VQ_STATUS_FEASIBLE);
      EXPECT_NEAR(m->mipsol->dObj, -4, 1e-9);  // x2 = 1 at the fixed integers
    }
  }
}

// ---- Presolve stand-in and checks -----------------------------------------------------

TEST(MipChecks, RoundingAndFeasibilityOfPoints) {
  TestEnvModel t;
  pVQmodel m = t.model;
  DenseMip d;
  d.rows = {{1, 1, 1}};
  d.types = "L";
  d.rhs = {10};
  d.c = {1, 1, 1};
  d.lb = {0, 0, 0};
  d.ub = {1, 1, 1};
  d.vtypes = "III";
  ASSERT_EQ(load_dense(m, d), 0);
  double x[] = {0.5, -0.5, 1.49}, r[3], vio = -1, obj = 0;
  int err = 1;
  EXPECT_GT(mip_cal_round_feas_model(m, x, r, &vio, &obj, &err), 0);
  EXPECT_EQ(r[0], 1);
  EXPECT_EQ(r[1], 0);
  EXPECT_EQ(r[2], 1);
  double y[] = {-0.6, 0, 0};
  mip_cal_round_feas_model(m, y, r, &vio, &obj, &err);
  EXPECT_EQ(r[0], 0);  // -1 moved back inside
  double pinf = 0, ipinf = 0;
  double z[] = {0.5, 0, 2};
  ASSERT_EQ(mip_point_infeas(m, z, &pinf, &ipinf, &err), 1);
  EXPECT_EQ(pinf, 1);
  EXPECT_EQ(ipinf, 0.5);
  Model *work = nullptr;
  int result = 7;
  EXPECT_EQ(mip_pre(m, &work, nullptr, 3070, 100, 0, -1, 1e30, &result, 0, nullptr, nullptr, 1, 0, nullptr, 1), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(work, m);
}

// ---- Post-solve services ----------------------------------------------------------------

TEST(MipPost, ServicesNeedASolutionAndRestoreTheModel) {
  TestEnvModel t;
  pVQmodel m = t.model;
  ASSERT_EQ(load_dense(m, small_mip()), 0);
  double x[3], s[2], y[2], dj[3];
  EXPECT_EQ(VQgetRoundMIPsolution(m, nullptr, x, nullptr, nullptr, nullptr, 0), 2009);
  EXPECT_EQ(VQgetMIPSlacks(m, s), 2009);
  EXPECT_EQ(VQgetDualMIPsolution(m, nullptr, y, dj, nullptr, nullptr), 2009);
  ASSERT_EQ(VQmipallocateSolution(m), 0);
  m->mipsol->MIPstatus = VQ_STATUS_OPTIMAL;
  m->mipsol->padX[0] = 1;
  m->mipsol->padX[1] = 1;
  m->mipsol->padX[2] = 1;
  m->mipsol->dObj = -4;
  ASSERT_EQ(VQgetMIPSlacks(m, s), 0);
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(s[1], 2);
  double xd[3];
  int cs[3], rs[2];
  ASSERT_EQ(VQgetDualMIPsolution(m, xd, y, dj, cs, rs), 0);
  // With x0 = x1 = 1 fixed, x2 <= 1 from row 0 binds: dual -2 on row 0.
  EXPECT_NEAR(xd[2], 1, 1e-9);
  EXPECT_NEAR(y[0], -2, 1e-9);
  EXPECT_EQ(m->padL[0], 0);
  EXPECT_EQ(m->padU[0], 3);
  EXPECT_EQ(m->mipsol->MIPstatus, VQ_STATUS_OPTIMAL);
  double obj = 0, pinf = -1;
  int st = 0;
  double p[] = {1.2, 0.9, 0.5};
  ASSERT_EQ(VQgetRoundMIPsolution(m, p, x, &obj, &pinf, &st, 1), 0);
  EXPECT_EQ(x[0], 1);
  EXPECT_EQ(x[1], 1);
  EXPECT_NEAR(x[2], 1, 1e-9);  // re-solved continuous part
  EXPECT_NEAR(obj, -4, 1e-9);
  int nsets = -1;
  EXPECT_EQ(VQgetDuplicateColumns(m, 1, &nsets, nullptr, nullptr), 0);
  EXPECT_EQ(nsets, 0);
}

TEST(MipPost, SlacksOfQuadraticRowsAndTheEvaluationError) {
  TestEnvModel t;
  pVQmodel m = t.model;
  ASSERT_EQ(load_dense(m, small_mip()), 0);
  int qr[] = {0}, q1[] = {0}, q2[] = {0};
  double qc[] = {1.0};
  ASSERT_EQ(VQloadQCData(m, 1, qr, q1, q2, qc), 0);  // row 0 gains 1/2 x0^2
  ASSERT_EQ(VQmipallocateSolution(m), 0);
  m->mipsol->MIPstatus = VQ_STATUS_FEASIBLE;
  m->mipsol->padX[0] = 2;
  m->mipsol->padX[1] = 0;
  m->mipsol->padX[2] = 0;
  double s[2] = {7, 7};
  ASSERT_EQ(VQgetMIPSlacks(m, s), 0);
  EXPECT_DOUBLE_EQ(s[0], 4 - 2 - 2);
  EXPECT_DOUBLE_EQ(s[1], 6 - 6);
}

// ---- k-best solutions -----------------------------------------------------------------

TEST(MipKBest, ZeroHalfRowsOfOddPairsOnly) {
  TestEnvModel t;
  pVQmodel m = t.model;
  DenseMip d;
  d.rows = {{1, 1, 1, 1}, {-1, 1, 1, 1}, {-1, -1, 1, 1}};
  d.types = "LGG";
  d.rhs = {4, 0, -1};
  d.c = {1, 1, 1, 1};
  d.lb = {0, 0, 0, 0};
  d.ub = {1, 1, 1, 1};
  d.vtypes = "BBBB";
  ASSERT_EQ(load_dense(m, d), 0);
  int count = 2;
  ASSERT_EQ(addZeroHalfCuts(m, &count), 0);
  ASSERT_EQ(count, 3);
  ASSERT_EQ(m->nCons, 4);
  Row z = row_of(m, 3);
  EXPECT_EQ(z.type, 'G');
  EXPECT_EQ(z.rhs, 0);
  EXPECT_EQ(z.a.size(), 2u);
  EXPECT_EQ(z.a[2], 1);
  EXPECT_EQ(z.a[3], 1);
  // Right-hand sides 0 and 0 (even sum): nothing.
  TestEnvModel u;
  d.rhs = {4, 0, 0};
  ASSERT_EQ(load_dense(u.model, d), 0);
  count = 2;
  ASSERT_EQ(addZeroHalfCuts(u.model, &count), 0);
  EXPECT_EQ(count, 2);
}

TEST(MipKBest, NeedsASolutionAndBinariesAndKeepsTheModel) {
  TestEnvModel t;
  pVQmodel m = t.model;
  ASSERT_EQ(load_dense(m, small_mip()), 0);  // general integers, no binary column
  EXPECT_EQ(VQgetKBestMIPSols(m, nullptr, nullptr, nullptr, 3), 2009);
  ASSERT_EQ(VQmipallocateSolution(m), 0);
  m->mipsol->MIPstatus = VQ_STATUS_OPTIMAL;
  m->mipsol->dObj = -4;
  m->mipsol->padX[0] = m->mipsol->padX[1] = m->mipsol->padX[2] = 1;
  EXPECT_EQ(VQgetKBestMIPSols(m, "run.mps", nullptr, nullptr, 3), 2009);
  EXPECT_EQ(m->nKBestFlags & 4, 4);
  EXPECT_EQ(m->nCons, 2);
  EXPECT_EQ(m->mipsol->dObj, -4);
  int st = -1;
  EXPECT_EQ(VQgetNextBestMIPSol(m, &st), 0);  // no binary column: nothing solved
  EXPECT_EQ(m->nCons, 2);
  EXPECT_EQ(VQgetNextBestMIPSol(nullptr, &st), 2010);
}

// ---- Objective pool ---------------------------------------------------------------------

TEST(MipPool, PassesPutBackEverySettingRowAndObjective) {
  Logged t;
  pVQmodel m = t.model;
  ASSERT_EQ(load_dense(m, small_mip()), 0);
  double c2[] = {0, 1, 0};
  ASSERT_EQ(VQaddObjPool(m, c2, 1, 1, 1e-6), 0);
  EXPECT_EQ(VQsolveMIPPool(m), 2010);  // no MIP solution record yet
  ASSERT_EQ(VQmipallocateSolution(m), 0);
  EXPECT_EQ(VQsolveMIPPool(m), 2009);  // no solution in it
  m->mipsol->MIPstatus = VQ_STATUS_OPTIMAL;
  m->mipsol->padX[0] = m->mipsol->padX[1] = m->mipsol->padX[2] = 1;
  m->mipsol->dObj = -4;
  VQsetModelDouParameter(m, VQ_DPARAM_MIP_ITRLIM, 1000);
  Settings before = Settings::read(m);
  std::vector<double> costs(m->padC, m->padC + 3);
  const int rc = VQsolveMIPPool(m);
  if (rc == 0) {
    EXPECT_EQ(m->mipsol->MIPstatus, VQ_STATUS_OPTIMAL);
  }
  Settings::read(m).expect_same(before);
  EXPECT_EQ(std::vector<double>(m->padC, m->padC + 3), costs);
  EXPECT_EQ(m->nObjSense, 1);
}

TEST(MipPool, CallbackStoresTheSolutionUnderTheCurrentObjectiveOnce) {
  Logged t;
  pVQmodel m = t.model;
  ASSERT_EQ(load_dense(m, small_mip()), 0);
  double c2[] = {0, 1, 0};
  ASSERT_EQ(VQaddObjPool(m, c2, 1, 1, 1e-6), 0);
  ASSERT_EQ(VQmipallocateSolution(m), 0);
  // Points within 0 of each other are the same entry.
  ASSERT_EQ(VQsetModelDouParameter(m, VQ_DPARAM_MIP_ABSCUTTOL, 0), 0);
  KKTPool *pool = m->pMIPObjPool;
  ASSERT_NE(pool, nullptr);
  ObjPoolList *l = pool->objList;
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(cbAdd2MIPPool(nullptr, l), 2010);
  EXPECT_EQ(cbAdd2MIPPool(m, nullptr), 2010);
  EXPECT_EQ(cbAdd2MIPPool(m, l), 2009);  // the record holds no solution
  m->mipsol->MIPstatus = VQ_STATUS_FEASIBLE;
  m->mipsol->padX[0] = m->mipsol->padX[1] = m->mipsol->padX[2] = 1;
  m->mipsol->dObj = -4;
  l->nCurrent = 1;
  EXPECT_EQ(cbAdd2MIPPool(m, l), 0);
  EXPECT_EQ(KKT_getSize(pool), 1);
  EXPECT_EQ(l->entries[1].nSol, 1);
  // The same point again: no new entry, listed once.
  int added = -2;
  EXPECT_EQ(KKT_add_mipsol2pool(m, 1, m->mipsol, l, &added), 0);
  EXPECT_EQ(added, 0);
  EXPECT_EQ(KKT_getSize(pool), 1);
  EXPECT_EQ(l->entries[1].nSol, 1);
  m->mipsol->padX[1] = 0;
  EXPECT_EQ(KKT_add_mipsol2pool(m, 1, m->mipsol, l, &added), 0);
  EXPECT_EQ(added, 1);
  EXPECT_EQ(KKT_getSize(pool), 2);
  EXPECT_EQ(l->entries[1].nSol, 2);
  // Without an objective the pool still grows, with a warning.
  m->mipsol->padX[0] = 0;
  EXPECT_EQ(KKT_add_mipsol2pool(m, 1, m->mipsol, nullptr, &added), 0);
  EXPECT_EQ(added, -1);
  EXPECT_EQ(KKT_getSize(pool), 3);
  EXPECT_NE(t.log.find("\nWarning: unexpected state saving solution for obj #1, hit_idx:2"), std::string::npos);
}

// ---- Supplied solutions through the insert callback ----------------------------------------

TEST(MipSupplied, InsertedPointIsCheckedOnTheUsersModel) {
  // p0033 (minimise, optimum 3089), solved with and without presolve: a
  // point handed in by the insert callback becomes the answer only when it
  // meets the user's rows, bounds and integrality. The all-zero point has
  // objective 0 but breaks rows; the known optimum is taken as it is.
  if (!miplib_present()) GTEST_SKIP() << "shared MIPLIB 3 data not present";
  struct Ins {
    std::vector<double> x;
    int calls = 0;
    static int cb(pVQmodel, void *d, double *x, int *n) {
      Ins *s = static_cast<Ins *>(d);
      ++s->calls;
      for (int j = 0; j < *n && j < (int)s->x.size(); ++j) x[j] = s->x[j];
      return 1;
    }
  };
  // The optimum of p0033 from a plain solve, then offered to a fresh one.
  std::vector<double> opt;
  {
    TestEnvModel t;
    ASSERT_EQ(read_miplib(t.model, "p0033"), 0);
    int st = 0;
    ASSERT_EQ(VQsolveMIP(t.model, &st), 0);
    ASSERT_EQ(st, 1);
    opt.assign(t.model->mipsol->padX, t.model->mipsol->padX + t.model->nVars);
  }
  for (int prelevel : {0, -1}) {
    for (bool feasible : {false, true}) {
      TestEnvModel t;
      pVQmodel m = t.model;
      ASSERT_EQ(read_miplib(m, "p0033"), 0);
      if (prelevel == 0) VQsetModelIntParameter(m, VQ_IPARAM_MIP_PRELEVEL, 0);
      Ins ins;
      ins.x = feasible ? opt : std::vector<double>(m->nVars, 0.0);
      VQsetMIPCallbackInsMIPSol(m, Ins::cb, &ins);
      int st = 0;
      EXPECT_EQ(VQsolveMIP(m, &st), 0);
      EXPECT_EQ(st, 1);
      EXPECT_NEAR(m->mipsol->dObj, 3089, 1e-6) << prelevel << feasible;
      EXPECT_GT(ins.calls, 0);
      std::vector<double> x(m->mipsol->padX, m->mipsol->padX + m->nVars);
      double act = 0;
      for (int j = 0; j < m->nVars; ++j) act += std::fabs(x[j]);
      EXPECT_GT(act, 0) << "the all-zero point must not be the answer";
    }
  }
}

// ---- Nested search ------------------------------------------------------------------------

TEST(MipNested, IterationBudgetNeverDividesByAZeroWeight) {
  EXPECT_EQ(submip_iteration_budget(10, 0, 0, 0, 0, 0.0, 1.0), -1);
  EXPECT_EQ(submip_iteration_budget(10, 0, 5, 2, 0, 0.0, 0.0), -1);
  EXPECT_DOUBLE_EQ(submip_iteration_budget(10, 0, 100, 0, 3, 0.5, 1.0), 2 * 20 + 100 + 3);
  // (1 + S/B) w / ((S/B) E1 + E2) with S/B = 1: 2 * 10 / 2 = 10.
  EXPECT_DOUBLE_EQ(submip_iteration_budget(10, 0, 4, 4, 0, 1.0, 1.0), 2 * 10 + 8);
  EXPECT_DOUBLE_EQ(submip_iteration_budget(10, 15, 4, 4, 0, 1.0, 1.0), 15);
}

TEST(MipNested, SettingsOfTheModelReadAsBefore) {
  TestEnvModel t;
  pVQmodel m = t.model;
  ASSERT_EQ(load_dense(m, small_mip()), 0);
  auto ins = [](pVQmodel, void *, double *, int *) { return 0; };
  VQsetMIPCallbackInsMIPSol(m, ins, &t);
  Settings before = Settings::read(m);
  SubMipParams p{};
  p.role = 0;
  p.nodesel_check = 1;
  p.use_cutoff = 1;
  p.cutoff = -3;
  p.time_limit = -1;
  p.aopt_timlim = -1;
  p.iter_mode = 2;
  p.work_budget = 1;
  SubMipCounters c{};
  double bound = -10;
  int optimal = -1, presolved = -1, stop = 0;
  internal_bnbSolve(m, &p, &c, &bound, &optimal, &presolved, &stop, nullptr);
  Settings::read(m).expect_same(before);
  EXPECT_NE(reinterpret_cast<void *>(m->insMIPSolFunc), nullptr);
  EXPECT_EQ(m->insMIPSolData, &t);
}

TEST(MipEntry, SearchWithoutObjectiveLogsAndGivesTheObjectiveBack) {
  Logged t;
  ASSERT_EQ(load_dense(t.model, small_mip()), 0);
  ASSERT_EQ(VQsetModelIntParameter(t.model, VQ_IPARAM_MIP_HEU_DROP_OBJ, 1), 0);
  std::vector<double> costs(t.model->padC, t.model->padC + 3);
  Settings before = Settings::read(t.model);
  VQsolveMIP(t.model, nullptr);
  EXPECT_NE(t.log.find("\nStarting heu with objective replaced off 0.0 \n"), std::string::npos);
  EXPECT_NE(t.log.find("\nEnd of heu \n"), std::string::npos);
  EXPECT_EQ(std::vector<double>(t.model->padC, t.model->padC + 3), costs);
  Settings::read(t.model).expect_same(before);
}
