// Outside solvers: a relay table the test installs itself, the outside task
// it drives, and runs of a stand-in command-line program written by the test
// (a shell script named like the real program, put first on the search
// path).
#include "clib/base/outside_solver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/common/xsolver_table.h"
#include "varko.h"
#include "../common/env_fixture.h"

namespace {

// ---- A relay library of the test ------------------------------------------
struct Relay {
  int deleteEnvCalls = 0;
  int tasks = 0;
  double lastCallbackFreq = -1;
  int primalStatus = 2;
  std::vector<int> intIds;
};
Relay g_relay;
int g_task;  // address used as the task handle

int r_deleteEnv(void **) { return ++g_relay.deleteEnvCalls, 0; }
void *r_createModel(Model *, void *, int *err) {
  *err = 0;
  ++g_relay.tasks;
  return &g_task;
}
int r_deleteModel(void **task) {
  --g_relay.tasks;
  *task = nullptr;
  return 0;
}
int r_loadLP(Model *, void *, int, int, int, double *, double, double *, char *, int, int *, int *, double *, int *,
             double *, double *) {
  return 0;
}
int r_loadBasis(Model *, void *, int *, int *) { return 0; }
int r_setInt(Model *, void *, int id, int) { return g_relay.intIds.push_back(id), 0; }
int r_setDou(Model *, void *, int id, double v) {
  if (id == VQ_DPARAM_CALLBACKFREQ) g_relay.lastCallbackFreq = v;
  return 0;
}
int r_optimize(Model *, void *, int, int *st) { return *st = 2, 0; }
int r_getInfo(Model *, void *, int id, void *out) {
  *static_cast<int *>(out) = id == 11227 ? 7 : 0;
  return 0;
}
int r_getSol(Model *m, void *, int, int *ms, int *ps, int *ds, int *bs, int *cs, int *rs, double *x, double *s,
             double *y, double *d, double *pobj, double *dobj, double *pinf, double *dinf) {
  *ms = *ps = g_relay.primalStatus;
  *ds = 2;
  *bs = 2;
  for (int j = 0; j < m->nVars; ++j) {
    cs[j] = j < m->nCons ? j : -1;
    x[j] = 1.0 + j;
    d[j] = 0;
  }
  for (int i = 0; i < m->nCons; ++i) {
    rs[i] = -1;
    s[i] = y[i] = 0;
  }
  *pobj = *dobj = 42;
  *pinf = *dinf = 0;
  return 0;
}

template <class F>
VQxsFunc fn(F f) {
  return reinterpret_cast<VQxsFunc>(reinterpret_cast<void *>(f));
}

int install(pVQenv env, int vendor, bool withLoadBasis = true) {
  static int user;
  std::vector<VQxsFunc> f(33, nullptr);
  f[0] = fn(r_deleteEnv);
  f[1] = fn(r_createModel);
  f[2] = fn(r_deleteModel);
  f[3] = fn(r_loadLP);
  if (withLoadBasis) f[16] = fn(r_loadBasis);
  f[17] = fn(r_setInt);
  f[18] = fn(r_setDou);
  f[19] = fn(r_optimize);
  f[20] = fn(r_getInfo);
  f[21] = fn(r_getSol);
  return VQinstalExternalSolver(env, vendor, &user, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9],
                                f[10], f[11], f[12], f[13], f[14], f[15], f[16], f[17], f[18], f[19], f[20], f[21],
                                f[22], f[23], f[24], f[25], f[26], f[27], f[28], f[29], f[30], f[31], f[32]);
}

// min -x1 - x2, x1 + 2x2 <= 4, 3x1 + x2 <= 6, x >= 0 (integer when asked).
int load_tiny(pVQmodel m, bool integer = false) {
  double c[] = {-1, -1}, b[] = {4, 6}, l[] = {0, 0}, u[] = {1e30, 1e30}, v[] = {1, 3, 2, 1};
  int st[] = {0, 2, 4}, r[] = {0, 1, 0, 1};
  char t[] = "LL";
  int rc = VQloadLPData(m, 2, 2, 1, 0, c, b, t, 4, st, nullptr, v, r, l, u);
  char vt[] = "II";
  if (!rc && integer) rc = VQloadVarType(m, vt);
  return rc;
}

struct Fixture : TestEnvModel {
  Fixture() { g_relay = Relay(); }
};

}  // namespace

TEST(OutsideTable, InstallChecksRequiredRelaysAndReplacesTheTable) {
  Fixture f;
  ASSERT_EQ(install(f.env, 1), 0);
  ExternalSolverTable *first = f.env->xsolver;
  ASSERT_NE(first, nullptr);
  // A null required relay is refused and the earlier table stays.
  EXPECT_EQ(install(f.env, 1, false), 2010);
  EXPECT_EQ(f.env->xsolver, first);
  EXPECT_EQ(g_relay.deleteEnvCalls, 0);

  ASSERT_EQ(load_tiny(f.model), 0);
  VQsetModelIntParameter(f.model, VQ_IPARAM_SPLEX_USE_EXTERNAL, 1);
  ExternalTaskInfo info{0, 0};
  ASSERT_EQ(setup_external_task(f.model, &info), 0);
  EXPECT_NE(f.model->pXTask, nullptr);
  EXPECT_EQ(g_relay.tasks, 1);
  // A second installation deletes the first: its environment, the tasks,
  // and the models' outside-solver setting.
  ASSERT_EQ(install(f.env, 1), 0);
  EXPECT_EQ(g_relay.deleteEnvCalls, 1);
  EXPECT_EQ(g_relay.tasks, 0);
  EXPECT_EQ(f.model->pXTask, nullptr);
  int v = -1;
  VQgetModelIntParameter(f.model, VQ_IPARAM_SPLEX_USE_EXTERNAL, &v);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(VQdeleteExternalSolver(nullptr), 2010);
}

TEST(OutsideTask, SolveCopiesTheRelayResultAndChecksIt) {
  Fixture f;
  ASSERT_EQ(install(f.env, 1), 0);
  ASSERT_EQ(load_tiny(f.model), 0);
  VQsetModelIntParameter(f.model, VQ_IPARAM_SPLEX_USE_EXTERNAL, 1);
  ASSERT_EQ(optimizeExternalTask(f.model, 0, 0), 0);
  ASSERT_NE(f.model->sol, nullptr);
  EXPECT_EQ(f.model->sol->nSolStatus, 2);
  EXPECT_EQ(f.model->sol->nBasisStatus, 2);
  EXPECT_EQ(f.model->sol->padX[1], 2.0);
  EXPECT_EQ(f.model->sol->dPobj, 42.0);
  EXPECT_EQ(f.model->sol->dSimplexIters, 7.0);
  // The settings reach the task in their order, the printing level second.
  ASSERT_GE(g_relay.intIds.size(), 2u);
  EXPECT_EQ(g_relay.intIds[0], VQ_IPARAM_SOLVER_CONCURRENT_OPTMODE);
  EXPECT_EQ(g_relay.intIds[1], VQ_IPARAM_LP_PRINTLEVEL);

  // A relay answering an invalid primal status makes the result unknown.
  g_relay.primalStatus = 0;
  EXPECT_EQ(optimizeExternalTask(f.model, 0, 0), 2015);
  EXPECT_EQ(f.model->sol->nSolStatus, 13);
  EXPECT_EQ(f.model->sol->model_status, 12);
  EXPECT_EQ(f.model->nErrorCode, 2015);

  // Vendor mismatch and no table.
  VQsetModelIntParameter(f.model, VQ_IPARAM_SPLEX_USE_EXTERNAL, 9);
  EXPECT_EQ(optimizeExternalTask(f.model, 0, 0), 2084);
  VQdeleteExternalSolver(f.env);
  VQsetModelIntParameter(f.model, VQ_IPARAM_SPLEX_USE_EXTERNAL, 1);
  EXPECT_EQ(optimizeExternalTask(f.model, 0, 0), 2084);
  EXPECT_EQ(optimizeExternalTask(nullptr, 0, 0), 2010);
}

namespace {
int progress(pVQmodel, int, void *) { return 0; }
}  // namespace

TEST(OutsideTask, CallbackFrequencyFollowsTheTimeLimit) {
  Fixture f;
  ASSERT_EQ(install(f.env, 1), 0);
  ASSERT_EQ(load_tiny(f.model), 0);
  VQsetModelIntParameter(f.model, VQ_IPARAM_SPLEX_USE_EXTERNAL, 1);
  VQsetModelDouParameter(f.model, VQ_DPARAM_SOLVER_TIMLMT, 500);
  ASSERT_EQ(optimizeExternalTask(f.model, 0, 0), 0);
  EXPECT_EQ(g_relay.lastCallbackFreq, 10);
  f.model->cbFunc = progress;
  VQsetModelDouParameter(f.model, VQ_DPARAM_CALLBACKFREQ, 0.5);
  ASSERT_EQ(optimizeExternalTask(f.model, 0, 0), 0);
  EXPECT_EQ(g_relay.lastCallbackFreq, 1);
}

// ---- The command-line run ---------------------------------------------------
namespace {

// A stand-in program: records its arguments (one per line) in $FAKE_GRB_ARGS,
// prints the output in $FAKE_GRB_OUT and writes the lines of $FAKE_GRB_SOL
// to the result file it is given.
const char *kScript = R"(#!/bin/sh
for a in "$@"; do printf '%s\n' "$a" >> "$FAKE_GRB_ARGS"; done
res=""
for a in "$@"; do case "$a" in ResultFile=*) res="${a#ResultFile=}";; esac; done
cat "$FAKE_GRB_OUT"
cat "$FAKE_GRB_SOL" > "$res"
exit 0
)";

struct Program {
  std::string dir, oldPath, args, out, sol;
  Program() {
    char tmpl[] = "/tmp/varko_grb_XXXXXX";
    dir = mkdtemp(tmpl);
    std::ofstream(dir + "/gurobi_cl") << kScript;
    chmod((dir + "/gurobi_cl").c_str(), 0755);
    mkdir((dir + "/work").c_str(), 0700);
    args = dir + "/args";
    out = dir + "/out";
    sol = dir + "/sol";
    const char *p = getenv("PATH");
    oldPath = p ? p : "";
    setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
    setenv("TMPDIR", (dir + "/work").c_str(), 1);
    setenv("FAKE_GRB_ARGS", args.c_str(), 1);
    setenv("FAKE_GRB_OUT", out.c_str(), 1);
    setenv("FAKE_GRB_SOL", sol.c_str(), 1);
    unsetenv("VQGRB_PARAM_FILE");
  }
  ~Program() {
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("TMPDIR");
    unsetenv("VQGRB_PARAM_FILE");
    std::string cmd = "rm -rf '" + dir + "'";
    (void)!system(cmd.c_str());
  }
  void write(const std::string &output, const std::string &solution) {
    std::ofstream(out) << output;
    std::ofstream(sol) << solution;
    std::ofstream(args, std::ios::trunc);
  }
  std::vector<std::string> arguments() const {
    std::ifstream in(args);
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
  int workFiles() const {
    std::string cmd = "ls '" + dir + "/work' | wc -l";
    FILE *p = popen(cmd.c_str(), "r");
    int n = -1;
    if (p) {
      if (fscanf(p, "%d", &n) != 1) n = -1;
      pclose(p);
    }
    return n;
  }
};

const char *kLpOutput =
    "Iteration    Objective       Primal Inf.    Dual Inf.      Time\n"
    "       0   -4.0000000e+00   1.000000e+00   0.000000e+00      0s\n"
    "       2   -2.8000000e+00   0.000000e+00   0.000000e+00      0s\n"
    "\n"
    "Solved in 2 iterations and 0.01 seconds\n"
    "Optimal objective -2.800000000e+00\n";

}  // namespace

TEST(OutsideRun, ContinuousModelSolvedAndWorkFilesRemoved) {
  Program prog;
  prog.write(kLpOutput, "# Objective value = -2.8\nC0000000 1.6\nC0000001 1.2\n");
  Fixture f;
  ASSERT_EQ(load_tiny(f.model), 0);
  ASSERT_EQ(VQsolveExternally(f.model, 4, 0, 1), 0);
  EXPECT_EQ(f.model->sol->nSolStatus, 2);
  EXPECT_EQ(f.model->sol->padX[0], 1.6);
  EXPECT_EQ(f.model->sol->padX[1], 1.2);
  EXPECT_EQ(f.model->sol->dPobj, -2.8);
  EXPECT_EQ(f.model->sol->dSimplexIters, 2);
  EXPECT_EQ(prog.workFiles(), 0);
  std::vector<std::string> a = prog.arguments();
  ASSERT_GE(a.size(), 2u);
  EXPECT_EQ(a[0].rfind("ResultFile=", 0), 0u);  // no parameter file: the result file first
  EXPECT_NE(a.back().find(".mps"), std::string::npos);
  EXPECT_NE(a.back().find("_" + std::to_string(getpid()) + "_"), std::string::npos);

  // One value short of the columns: 2015, and the files are still removed.
  prog.write(kLpOutput, "C0000000 1.6\n");
  EXPECT_EQ(VQsolveExternally(f.model, 4, 0, 1), 2015);
  EXPECT_EQ(prog.workFiles(), 0);
  // More values than columns is refused without writing past the end.
  prog.write(kLpOutput, "a 1\nb 2\nc 3\nd 4\n");
  EXPECT_EQ(VQsolveExternally(f.model, 4, 0, 1), 2015);
}

TEST(OutsideRun, ParameterFilePathReachesTheProgramAsOneArgument) {
  Program prog;
  prog.write(kLpOutput, "x 1.6\ny 1.2\n");
  const std::string path = prog.dir + "/my params;$(touch " + prog.dir + "/pwned)`x` & |.prm";
  setenv("VQGRB_PARAM_FILE", path.c_str(), 1);
  Fixture f;
  ASSERT_EQ(load_tiny(f.model), 0);
  VQsetModelDouParameter(f.model, VQ_DPARAM_SOLVER_TIMLMT, 12.7);
  ASSERT_EQ(VQsolveExternally(f.model, 4, 1, 1), 0);
  std::vector<std::string> a = prog.arguments();
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a[0], "InputFile=" + path);
  bool time12 = false;
  for (const std::string &s : a) time12 |= s == "TimeLimit=12";
  EXPECT_TRUE(time12);
  EXPECT_NE(access((prog.dir + "/pwned").c_str(), F_OK), 0);
}

TEST(OutsideRun, IncumbentPlaceholderIsOnlyTheDashToken) {
  Program prog;
  // The node log shows "-" while there is no incumbent, then a negative one.
  prog.write("    Nodes    |    Current Node    |     Objective Bounds      |     Work\n"
             " Expl Unexpl |  Obj  Depth IntInf | Incumbent    BestBd   Gap | It/Node Time\n"
             "     0     0   -5.00000    0    2          -   -5.00000      -     -    0s\n"
             "H    0     0                      -3.0000000   -5.00000  66.7%     -    0s\n"
             "\n"
             "Explored 1 nodes (3 simplex iterations) in 0.02 seconds\n"
             "Optimal solution found (tolerance 1.00e-04)\n"
             "Best objective -3.000000000000e+00, best bound -3.000000000000e+00, gap 0.0000%\n",
             "x 1\ny 1\n");
  Fixture f;
  ASSERT_EQ(load_tiny(f.model, true), 0);
  ASSERT_EQ(VQsolveExternally(f.model, 4, 0, 1), 0);
  ASSERT_NE(f.model->mipsol, nullptr);
  EXPECT_EQ(f.model->mipsol->MIPstatus, 1);
  EXPECT_EQ(f.model->mipsol->dObj, -3.0);
  EXPECT_EQ(f.model->mipsol->dBestBound, -3.0);
  EXPECT_EQ(f.model->mipsol->padX[0], 1.0);
}

TEST(OutsideRun, KindsAndMethodsOutsideTheTable) {
  Fixture f;
  ASSERT_EQ(load_tiny(f.model), 0);
  EXPECT_EQ(VQsolveExternally(f.model, 3, 0, 1), 0);
  EXPECT_EQ(f.model->sol, nullptr);
  EXPECT_EQ(VQsolveExternally(f.model, 6, 0, 1), 2029);
  EXPECT_EQ(VQsolveExternally(f.model, 4, 3, 1), 2029);
  EXPECT_EQ(VQsolveExternally(nullptr, 4, 0, 1), 2010);
}

TEST(OutsideRun, MissingProgramGives2015) {
  Fixture f;
  ASSERT_EQ(load_tiny(f.model), 0);
  const char *p = getenv("PATH");
  std::string old = p ? p : "";
  char tmpl[] = "/tmp/varko_nogrb_XXXXXX";
  std::string dir = mkdtemp(tmpl);
  setenv("PATH", dir.c_str(), 1);
  setenv("TMPDIR", dir.c_str(), 1);
  EXPECT_EQ(VQsolveExternally(f.model, 4, 0, 1), 2015);
  setenv("PATH", old.c_str(), 1);
  unsetenv("TMPDIR");
  EXPECT_EQ(rmdir(dir.c_str()), 0);  // no working file left behind
}
