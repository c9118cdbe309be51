// Solution status reports written through a model's log callback: the
// LP/NLP summary, the MIP summary, the global-optimiser summary and the table
// of cut classes enabled for a MIP solve. Every value is read through the
// public information items, so a summary shows whatever the last solve of
// its kind stored; an item that cannot be read keeps a preset value and the
// summary ends with an error line.
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "clib/base/model.h"
#include "clib/simplex/model_stats.h"
#include "clib/simplex/spx_reports.h"
#include "varko.h"

namespace {

struct Report {
  Model *model;
  int errsum = 0;

  explicit Report(Model *m) : model(m) {}

  void line(const char *fmt, ...) __attribute__((format(printf, 2, 3))) {
    if (!model || !model->logFunc) return;
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    model->logFunc(model, buf, model->logData);
  }
  // Reads an item into v; a failure leaves v and adds the code to the sum.
  bool geti(int id, int *v) {
    int t = 0;
    const int rc = VQgetInfo(model, id, &t);
    if (rc) {
      errsum += rc;
      return false;
    }
    *v = t;
    return true;
  }
  bool getd(int id, double *v) {
    double t = 0.0;
    const int rc = VQgetInfo(model, id, &t);
    if (rc) {
      errsum += rc;
      return false;
    }
    *v = t;
    return true;
  }
  void closing() {
    if (errsum != 0) line("\nError in retrieving solution stats.\n");
  }
};

int last_error(Model *model) {
  int e = 0;
  return VQgetInfo(model, VQ_IINFO_ERR_OPTIM, &e) == 0 ? e : 0;
}

}  // namespace

int VQI_DispSolStatsLP(Model *model) {
  if (!model || !model->logFunc) return 0;
  int level = 0;
  VQI_get_base_printlevel(model, &level);
  if (level <= 0) return 0;
  Report r(model);
  int total = 0, ok = 0, stb = 0;
  double okp = 0.0, stbp = 0.0;
  const bool t1 = r.geti(21502, &total), t2 = r.geti(21500, &ok), t3 = r.geti(21501, &stb);
  if (t1 && t2 && t3 && total > 0) {
    okp = 100.0 * ok / total;
    stbp = 100.0 * stb / total;
  }
  int elapsed = 0, simit = 0, barit = 0, nlpit = 0, method = 0;
  double pinf = 1.23456789e10, dinf = 1.23456789e10, pobj = 12345600, dobj = -12345600;
  int bst = 12, pst = 12, dst = 12, mst = 12;
  r.geti(VQ_IINFO_ELAPSED_TIME, &elapsed);
  r.geti(VQ_IINFO_SIM_ITER, &simit);
  r.geti(VQ_IINFO_BAR_ITER, &barit);
  r.geti(VQ_IINFO_NLP_ITER, &nlpit);
  r.geti(VQ_IINFO_METHOD, &method);
  r.getd(VQ_DINFO_PINFEAS, &pinf);
  r.getd(VQ_DINFO_DINFEAS, &dinf);
  r.getd(VQ_DINFO_POBJ, &pobj);
  r.getd(VQ_DINFO_DOBJ, &dobj);
  r.geti(VQ_IINFO_BASIC_STATUS, &bst);
  r.geti(VQ_IINFO_PRIMAL_STATUS, &pst);
  r.geti(VQ_IINFO_DUAL_STATUS, &dst);
  r.geti(VQ_IINFO_MODEL_STATUS, &mst);
  const double gap = std::fabs(pobj - dobj);
  r.line("\n");
  r.line("\nUsed Method        = %d ", method);
  r.line("\nUsed Time          = %u ", static_cast<unsigned>(elapsed));
  r.line("\nRefactors (ok,stb) = %u (%.2f,%.2f) ", static_cast<unsigned>(total), okp, stbp);
  r.line("\nSimplex   Iters    = %u ", static_cast<unsigned>(simit));
  r.line("\nBarrier   Iters    = %u ", static_cast<unsigned>(barit));
  r.line("\nNonlinear Iters    = %u ", static_cast<unsigned>(nlpit));
  r.line("\nPrimal Status      = %u ", static_cast<unsigned>(pst));
  r.line("\nDual   Status      = %u ", static_cast<unsigned>(dst));
  r.line("\nBasis  Status      = %u ", static_cast<unsigned>(bst));
  r.line("\nPrimal Objective   = %.22g ", pobj);
  r.line("\nDual   Objective   = %.22g ", dobj);
  r.line("\nDuality Gap        = %e ", gap);
  r.line("\nPrimal Infeas      = %e ", pinf);
  r.line("\nDual   Infeas      = %e ", dinf);
  r.line("\n\n");
  switch (mst) {
    case 1: r.line("\nSolution is optimal.\n"); break;
    case 2: r.line("\nBasic solution is optimal.\n"); break;
    case 3: r.line("\nModel is infeasible.\n"); break;
    case 4: r.line("\nModel is unbounded.\n"); break;
    case 5: r.line("\nSolution is feasible.\n"); break;
    case 6: r.line("\nModel is infeasible or unbounded.\n"); break;
    case 8: r.line("\nSolution is locally optimal.\n"); break;
    case 9: r.line("\nModel is locally infeasible.\n"); break;
    default: r.line("\nModel status is unknown (%d).\n", mst); break;
  }
  r.closing();
  return 0;
}

int VQI_DispSolStatsMIP(Model *model) {
  if (!model || !model->logFunc) return 0;
  Report r(model);
  r.line("\n");
  int status = 12;
  if (r.geti(VQ_IINFO_MIP_STATUS, &status)) {
    switch (status) {
      case 1: case 2: r.line("\nOptimum found\n"); break;
      case 3: case 9: r.line("\nProblem is infeasible\n"); break;
      case 4: r.line("\nProblem is unbounded\n"); break;
      case 5: r.line("\nFeasible solution found\n"); break;
      case 8: r.line("\nLocal optimum found\n"); break;
      default:
        if (last_error(model) == 2019) r.line("\nProblem is numerically unstable\n");
        else r.line(" Problem is not solved to completion\n");
        break;
    }
  }
  double obj = 1e30, pfeas = 0.0, intpfeas = 0.0;
  if (status != 3 && status != 4 && status != 9) {
    r.getd(VQ_DINFO_MIP_OBJ, &obj);
    r.getd(VQ_DINFO_MIP_PFEAS, &pfeas);
    r.getd(VQ_DINFO_MIP_INTPFEAS, &intpfeas);
  }
  double bound = -1e30, tottime = 0.0, absgap = 0.0, relgap = 0.0;
  int branches = 0, lps = 0, simit = 0, nlpit = 0, barit = 0;
  r.getd(VQ_DINFO_MIP_BESTBOUND, &bound);
  r.geti(VQ_IINFO_MIP_BRANCHCOUNT, &branches);
  r.geti(VQ_IINFO_MIP_LPCOUNT, &lps);
  r.getd(VQ_DINFO_MIP_TOT_TIME, &tottime);
  r.geti(VQ_IINFO_MIP_SIM_ITER, &simit);
  r.geti(VQ_IINFO_MIP_NLP_ITER, &nlpit);
  r.geti(VQ_IINFO_MIP_BAR_ITER, &barit);
  r.getd(11369, &absgap);
  r.getd(11370, &relgap);
  const int cutoff_nodes = 0;  // the MIP solution record keeps no cut-off count yet
  struct CutLine {
    int id;
    const char *fmt;
  };
  static const CutLine kCuts[] = {
      {VQ_IINFO_MIP_GUB_COVER_CUTS, "    + GUB Covers             : %22d\n"},
      {VQ_IINFO_MIP_FLOW_COVER_CUTS, "    + Flow Covers            : %22d\n"},
      {VQ_IINFO_MIP_LIFT_CUTS, "    + Lifting                : %22d\n"},
      {VQ_IINFO_MIP_PLAN_LOC_CUTS, "    + Plant Location         : %22d\n"},
      {VQ_IINFO_MIP_DISAGG_CUTS, "    + Disaggregation         : %22d\n"},
      {VQ_IINFO_MIP_KNAPSUR_COVER_CUTS, "    + Knapsack Covers        : %22d\n"},
      {VQ_IINFO_MIP_LATTICE_CUTS, "    + Lattice                : %22d\n"},
      {VQ_IINFO_MIP_GOMORY_CUTS, "    + Gomory                 : %22d\n"},
      {VQ_IINFO_MIP_COEF_REDC_CUTS, "    + Coeff. Reduction       : %22d\n"},
      {VQ_IINFO_MIP_GCD_CUTS, "    + GCD                    : %22d\n"},
      {VQ_IINFO_MIP_OBJ_CUT, "    + Objective Bound        : %22d\n"},
      {VQ_IINFO_MIP_BASIS_CUTS, "    + Basis                  : %22d\n"},
      {VQ_IINFO_MIP_CARDGUB_CUTS, "    + Cardinality GUB        : %22d\n"},
      {VQ_IINFO_MIP_CLIQUE_CUTS, "    + Clique                 : %22d\n"},
      {VQ_IINFO_MIP_CONTRA_CUTS, "    + Contra                 : %22d\n"},
      {11371, "    + Soft Knapsack          : %22d\n"},
      {11372, "    + LP Rounding            : %22d\n"},
      {11373, "    + Perspective            : %22d\n"},
  };
  constexpr int kNumCuts = sizeof(kCuts) / sizeof(kCuts[0]);
  int counts[kNumCuts] = {};
  int sum = 0, totalcuts = 0;
  for (int k = 0; k < kNumCuts; ++k) {
    r.geti(kCuts[k].id, &counts[k]);
    sum += counts[k];
  }
  r.geti(VQ_IINFO_MIP_NUM_TOTAL_CUTS, &totalcuts);
  r.line("\nStatus                       : %22d\n", status);
  r.line("Objective Value              : %22.12g\n", obj);
  r.line("Best Bound                   : %22.12g\n", bound);
  r.line("Rel. MIP Gap                 : %22e\n", relgap);
  r.line("Abs. MIP Gap                 : %22e\n", absgap);
  r.line("\nPrimal Infeasibility         : %22e\n", pfeas);
  r.line("Integer Infeasibility        : %22e\n", intpfeas);
  r.line("\nTotal Branches               : %22d\n", branches);
  r.line("Total LPs Solved             : %22d\n", lps);
  r.line("Simplex Iterations           : %22d\n", simit);
  r.line("Barrier Iterations           : %22d\n", barit);
  r.line("Nonlinear Iterations         : %22d\n", nlpit);
  if (cutoff_nodes) r.line("Total Cutoff Nodes           : %22d\n", cutoff_nodes);
  r.line("Cutting planes applied       : %22d (%d)\n", sum, totalcuts);
  for (int k = 0; k < kNumCuts; ++k)
    if (counts[k]) r.line(kCuts[k].fmt, counts[k]);
  r.line("Total Time (sec.)            : %22g\n", tottime);
  r.line(" \n\n");
  std::fflush(stdout);
  r.closing();
  return 0;
}

int VQI_DispSolStatsGOP(Model *model) {
  if (!model || !model->logFunc) return 0;
  Report r(model);
  r.line("\n\n");
  int status = 12;
  if (r.geti(VQ_IINFO_GOP_STATUS, &status)) {
    switch (status) {
      case 1: case 2: r.line(" Global optimum found\n"); break;
      case 3: case 9: r.line(" Problem is infeasible\n"); break;
      case 4: r.line(" Problem is unbounded\n"); break;
      case 5: r.line(" Feasible solution found\n"); break;
      case 8: r.line(" Local optimum found\n"); break;
      default:
        if (last_error(model) == 2019) r.line("Problem is numerically instable\n");
        else r.line(" Problem is not solved to completion\n");
        break;
    }
  }
  double obj = 1e30, bound = -1e30, tottime = 0.0, first = 0.0, best = 0.0, absgap = 0.0,
         relgap = 0.0;
  int boxes = 0, bbiter = 0, depth = 0, simit = 0, nlpit = 0, barit = 0, warn = 0;
  int total = 0, ok = 0, stb = 0;
  if (status != 3 && status != 4 && status != 9) r.getd(VQ_DINFO_GOP_OBJ, &obj);
  r.getd(VQ_DINFO_GOP_BESTBOUND, &bound);
  r.geti(VQ_IINFO_GOP_BOX, &boxes);
  r.geti(VQ_IINFO_GOP_BBITER, &bbiter);
  r.getd(11630, &tottime);
  r.geti(VQ_IINFO_GOP_MAXDEPTH, &depth);
  r.geti(VQ_IINFO_GOP_SIM_ITER, &simit);
  r.geti(VQ_IINFO_GOP_NLP_ITER, &nlpit);
  r.geti(VQ_IINFO_GOP_BAR_ITER, &barit);
  r.getd(VQ_DINFO_GOP_FIRST_TIME, &first);
  r.getd(VQ_DINFO_GOP_BEST_TIME, &best);
  r.geti(11635, &warn);
  r.geti(21522, &total);
  r.geti(21520, &ok);
  r.geti(21521, &stb);
  r.getd(11633, &absgap);
  r.getd(11634, &relgap);
  // Without factorisations the percentages are 0, not a division by zero.
  const double okp = total > 0 ? 100.0 * ok / total : 0.0;
  const double stbp = total > 0 ? 100.0 * stb / total : 0.0;
  r.line(" Objective value              : %22.12g\n", obj);
  r.line(" Best Bound                   : %22.12g\n", bound);
  r.line(" Rel. GOP Gap                 : %22e\n", relgap);
  r.line(" Abs. GOP Gap                 : %22e\n", absgap);
  r.line(" Factors (ok,stb)             : %22u (%.2f,%.2f)\n", static_cast<unsigned>(total), okp, stbp);
  r.line(" Simplex iterations           : %22d\n", simit);
  r.line(" Barrier iterations           : %22d\n", barit);
  r.line(" Nonlinear iterations         : %22d\n", nlpit);
  r.line(" Box iterations               : %22d\n", bbiter);
  r.line(" Total number of boxes        : %22d\n", boxes);
  r.line(" Max. Depth                   : %22d\n", depth);
  r.line(" First solution time (sec.)   : %22d\n", static_cast<int>(first));
  r.line(" Best solution time (sec.)    : %22d\n", static_cast<int>(best));
  r.line(" Total time (sec.)            : %22d\n", static_cast<int>(tottime));
  if (warn) r.line("\n*** Global Solver Warning: possible missing optimal solution ***\n");
  r.line(" \n\n");
  r.closing();
  return 0;
}

void VQI_DisplayEnabledCutTypes(Model *model) {
  if (!model) return;
  int root = 0, tree = 0, plevel = 0;
  VQgetModelIntParameter(model, VQ_IPARAM_MIP_CUTLEVEL_TOP, &root);
  VQgetModelIntParameter(model, VQ_IPARAM_MIP_CUTLEVEL_TREE, &tree);
  VQgetModelIntParameter(model, VQ_IPARAM_MIP_PRINTLEVEL, &plevel);
  const int c = plevel > 4;
  static const struct {
    const char *name;
    int bit;
  } kClasses[] = {
      {"VQ_MIP_GUB_COVER_CUTS", 2},      {"VQ_MIP_FLOW_COVER_CUTS", 4},
      {"VQ_MIP_LIFT_CUTS", 8},           {"VQ_MIP_PLAN_LOC_CUTS", 16},
      {"VQ_MIP_DISAGG_CUTS", 32},        {"VQ_MIP_KNAPSUR_COVER_CUTS", 64},
      {"VQ_MIP_LATTICE_CUTS", 128},      {"VQ_MIP_GOMORY_CUTS", 256},
      {"VQ_MIP_COEF_REDC_CUTS", 512},    {"VQ_MIP_GCD_CUTS", 1024},
      {"VQ_MIP_OBJ_CUT", 2048},          {"VQ_MIP_BASIS_CUTS", 4096},
      {"VQ_MIP_CARDGUB_CUTS", 8192},     {"VQ_MIP_DISJUN_CUTS", 16384},
      {"VQ_MIP_SOFT_KNAP_CUTS", 32768},  {"VQ_MIP_LP_ROUND_CUTS", 65536},
  };
  VQlogmod(model, c, "\n%-26s %8s %8s %8s", "CUT TYPE", "ROOT", "TREE", "BITMASK");
  for (const auto &k : kClasses)
    VQlogmod(model, c, "\n%-26s %8s %8s %8d", k.name, (root & k.bit) ? "Enabled" : "Disabled",
             (tree & k.bit) ? "Enabled" : "Disabled", k.bit);
  VQlogmod(model, c, "\n%-26s %8d %8d %8s", "CURRENT SETTING", root, tree, "");
  VQlogmod(model, c, "\n");
}
