// Readable solution report: banner, status with iteration counters, the
// objective value, a table of the variables and one of the constraints, for
// the continuous (kinds 0 and 2) or the MIP solution (kind 1). Values come
// from the model's public getters and the solution records' counters; the
// model is not changed. Every report file that was opened ends with the
// "END OF REPORT" line, also after an error.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/vq_internal.h"
#include "clib/common/num_text.h"
#include "varko.h"

namespace {

struct Report {
  Model *model = nullptr;
  FILE *f = nullptr;
  int W = 13;
  int n = 0, m = 0;
  std::vector<char> name;

  void put(const char *fmt, ...) __attribute__((format(printf, 2, 3))) {
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(f, fmt, ap);
    va_end(ap);
  }
  // Number cell of 22 characters, or "NON" when the value is not available.
  static std::string cell(double v, bool ok = true) {
    char b[64];
    if (!ok) std::snprintf(b, sizeof b, "%22s", "NON");
    else if (std::fabs(v) > 1 && std::log10(std::fabs(v)) >= 11) std::snprintf(b, sizeof b, "%22s", vqi_double_text(v, 'e', 14).c_str());
    else std::snprintf(b, sizeof b, "%22s", vqi_double_text(v, 'f', 9).c_str());
    return b;
  }
  static const char *basis_cell(int s) {
    if (s >= 0) return "VQ_BASTYPE_BAS ";
    switch (s) {
      case -1: return "VQ_BASTYPE_ATLO";
      case -2: return "VQ_BASTYPE_ATUP";
      case -3: return "VQ_BASTYPE_FNUL";
      case -4: return "VQ_BASTYPE_SBAS";
      default: return "VQ_BASTYPE_UNKN";
    }
  }
  void first(const char *lead, const char *text) { put("%s%-*s", lead, W, text); }
  void var_name(int j) {
    name[0] = '\0';
    if (VQgetVariableNamej(model, j, name.data()) || !name[0]) std::snprintf(name.data(), name.size(), "C%07d", j);
    first("  ", name.data());
  }
  void con_name(int i, int failIndex) {
    name[0] = '\0';
    if (VQgetConstraintNamei(model, i, name.data())) std::snprintf(name.data(), name.size(), "R%07d", failIndex);
    else if (!name[0]) std::snprintf(name.data(), name.size(), "R%07d", i);
    first("  ", name.data());
  }
  void objective(double v) {
    put("*    1)      %s\n* \n", cell(v).c_str());
  }
  void problem_name(const char *lead) {
    if (model->pszTitle && model->pszTitle[0]) put("*%sPROBLEM NAME     %s\n* \n", lead, model->pszTitle);
    else put("*%sPROBLEM NAME\n* \n", lead);
  }

  void banner() {
    int date = 0;
    double time = 0;
    VQdateNow(&date, &time);
    char version[256] = {0}, build[1024] = {0};
    VQgetVersionInfo(version, build);
    put("* -----------------------------------------------------------------");
    put("\n*                    SOLUTION REPORT                               ");
    put("\n*                    %08d:%s                                    ", date,
        vqi_double_text(time, 'f', 3).c_str());
    std::string b;
    for (const char *p = build; *p; ++p) {
      b.push_back(*p);
      if (*p == '\n') b += "* ";
    }
    put("\n* VARKO API Version %s built on %s\n*", version, b.c_str());
    put("\n* -----------------------------------------------------------------");
    put("\n* \n");
  }

  int continuous(const char *label, int kind) {
    int ipmMode = 0;
    if (kind == 2) {
      int v = 0;
      VQgetModelIntParameter(model, VQ_IPARAM_SOLVER_IPMSOL, &v);
      ipmMode = v == 0;
    }
    const SolutionRecord *s = model->sol;
    int st = 0;
    if (VQgetSolutionStatus(model, &st)) return 2009;
    if (ipmMode) st = s->nIpmStatus;
    int cls;
    if (st == 1 || st == 2 || st == 5 || st == 8) cls = 0;
    else if (st == 3 || st == 9) cls = 1;
    else if (st == 4) cls = 2;
    else return 2321;
    problem_name(" ");
    if (cls == 0) {
      if (st == 8) put("*   %s LOCAL OPTIMUM FOUND\n* \n", label);
      if (st == 1 || st == 2) put("*   %s GLOBAL OPTIMUM FOUND\n* \n", label);
      put("*   ITERATIONS BY SIMPLEX METHOD = %11.0f\n", s->dSimplexIters);
      put("*   ITERATIONS BY BARRIER METHOD = %11.0f\n", s->dBarrierIters);
      put("*   ITERATIONS BY NLP METHOD     = %11.0f\n", s->dNlpIters);
      put("*   TIME ELAPSED (s)             = %11d\n* \n", static_cast<int>(s->dElapsed));
    } else if (cls == 1) {
      put("*   %s SOLUTION INFEASIBLE\n* \n", label);
    } else {
      put("*   %s SOLUTION UNBOUNDED\n* \n", label);
    }
    double obj = 0;
    if (ipmMode) obj = s->dIpmPobj;
    else VQgetObjective(model, &obj);
    put("*   OBJECTIVE FUNCTION VALUE\n* \n");
    objective(obj);

    std::vector<double> x(static_cast<size_t>(n) + 1), dj(static_cast<size_t>(n) + 1);
    std::vector<double> slack(static_cast<size_t>(m) + 1), dual(static_cast<size_t>(m) + 1);
    std::vector<int> cst(static_cast<size_t>(n) + 1), rst(static_cast<size_t>(m) + 1);
    int rc = ipmMode ? VQgetSolution(model, 19, x.data()) : VQgetPrimalSolution(model, x.data());
    if (rc) return rc;
    bool djOk = (ipmMode ? VQgetSolution(model, 18, dj.data()) : VQgetReducedCosts(model, dj.data())) == 0;
    bool showBasis = kind == 0 && std::strcmp(label, "LP") == 0 && VQgetBasis(model, cst.data(), rst.data()) == 0;
    if (showBasis) {
      first("* ", "VARIABLES");
      put(" %22s   %22s  %22s\n\n", "VALUE", "REDUCED COST", "BASIS STATUS");
    } else {
      first("* ", "VARIABLES");
      put(" %22s   %22s   \n\n", "VALUE", "REDUCED COST");
    }
    for (int j = 0; j < n; ++j) {
      var_name(j);
      put(" %.22s   %.22s   %22s\n", cell(x[j]).c_str(), cell(dj[j], djOk).c_str(),
          showBasis ? basis_cell(cst[j]) : "");
    }
    put("\n");
    first("* ", "CONSTRAINTS");
    if (showBasis) put(" %22s   %22s  %22s\n\n", "SLACK OR SURPLUS", "DUAL PRICES", "BASIS STATUS");
    else put("%22s   %22s   \n\n", "SLACK OR SURPLUS", "DUAL PRICES");
    if (m >= 1) {
      rc = ipmMode ? VQgetSolution(model, 17, slack.data()) : VQgetSlacks(model, slack.data());
      if (rc) return rc;
      bool dualOk =
          djOk && (ipmMode ? VQgetSolution(model, 16, dual.data()) : VQgetDualSolution(model, dual.data())) == 0;
      for (int i = 0; i < m; ++i) {
        con_name(i, i);
        put(" %.22s   %.22s   %22s\n", cell(slack[i]).c_str(), cell(dual[i], dualOk).c_str(),
            showBasis ? basis_cell(rst[i]) : "");
      }
    }
    return 0;
  }

  int mip(const char *label) {
    const MIPSolutionRecord *s = model->mipsol;
    if (!s) return 2009;
    if (model->nStatus == VQ_STATUS_UNLOADED) return 2031;
    int st = 0;
    if (VQgetMIPSolutionStatus(model, &st)) return 2009;
    int cls;
    if (st == 1 || st == 2) cls = 0;
    else if (st == 8) cls = 1;
    else if (st == 3) cls = 2;
    else if (st == 4) cls = 3;
    else if (st == 5) cls = 4;
    else return 2009;
    problem_name("  ");
    const MIPSolutionRecord *c = s->pSearch ? s->pSearch : s;
    if (cls <= 1) {
      put(cls == 0 ? "*   %s GLOBAL OPTIMUM FOUND\n* \n" : "*   %s LOCAL OPTIMUM FOUND\n* \n", label);
      put("*   ITERATIONS BY SIMPLEX METHOD    = %11g\n", c->dSimplexIters);
      put("*   ITERATIONS BY BARRIER METHOD    = %11g\n", c->dBarrierIters);
      put("*   ITERATIONS BY NLP METHOD        = %11g\n", c->dNlpIters);
      put("*   TOTAL BRANCHES CREATED          = %11d\n", c->nBranches);
      put("*   TOTAL NUMBER OF LPs SOLVED      = %11d\n", c->nLPs);
      static const char *const cuts[12] = {"CONTRA", "OBJECTIVE", "GUB", "LIFTING", "FLOW COVER", "GOMORY",
                                           "GCD", "CLIQUE", "DISAGGREGATION", "PLANT LOCATION", "LATTICE",
                                           "COEFF. REDUCTION"};
      long long total = 0;
      for (int k = 0; k < 12; ++k) {
        char head[64];
        std::snprintf(head, sizeof head, "NUMBER OF %s CUTS", cuts[k]);
        put("*   %-31s = %11d\n", head, c->nCuts[k]);
        total += c->nCuts[k];
      }
      put("*   TOTAL NUMBER OF CUTS GENERATED  = %11lld\n* \n", total);
      double elapsed = 0;
      if (model->sol) elapsed = model->sol->dElapsed;
      put("*   TIME ELAPSED (s)                = %11.0f\n* \n", elapsed);
    } else if (cls == 2) {
      put("*   %s SOLUTION INFEASIBLE\n* \n", label);
    } else if (cls == 3) {
      put("*   %s SOLUTION UNBOUNDED\n* \n", label);
    } else {
      put("*   %s SOLUTION MAY BE NONOPTIMAL\n* \n", label);
    }
    std::vector<double> x(static_cast<size_t>(n) + 1), dj(static_cast<size_t>(n) + 1),
        dual(static_cast<size_t>(m) + 1);
    double obj = 0;
    if (VQgetMIPSolution(model, &obj, x.data())) obj = s->dObj;
    put("*   OBJECTIVE FUNCTION VALUE\n* \n");
    objective(obj);
    first("* ", "VARIABLES");
    put("%22s   %22s\n\n", "VALUE", "REDUCED COST");
    int result = 0;
    int wantDual = 0;
    VQgetModelIntParameter(model, VQ_IPARAM_MIP_DUAL_SOLUTION, &wantDual);
    if (wantDual == 1) {
      if (VQgetMIPDualSolution(model, dual.data()) || VQgetMIPReducedCosts(model, dj.data())) {
        std::fill(dual.begin(), dual.end(), 0.0);
        std::fill(dj.begin(), dj.end(), 0.0);
        put("\n*  Error %d in computing dual solution.\n", 2009);
        put("*  Computation of dual solution is skipped.\n* \n");
        result = 2009;
      }
    }
    for (int j = 0; j < n; ++j) {
      var_name(j);
      put(" %.22s   %.22s\n", cell(x[j]).c_str(), cell(dj[j]).c_str());
    }
    put("\n");
    first("* ", "CONSTRAINTS");
    put("%22s   %22s\n\n", "SLACK OR SURPLUS", "DUAL PRICES");
    // The slacks of the MIP solution are its row activities against the right-hand sides.
    if (m >= 1 && model->padB && model->pszConTypes && model->paiAcols && model->panAcols) {
      std::vector<double> act(static_cast<size_t>(m), 0.0);
      for (int j = 0; j < n; ++j)
        for (int k = model->paiAcols[j]; k < model->paiAcols[j] + model->panAcols[j]; ++k)
          act[model->paiArows[k]] += model->padAcoef[k] * x[j];
      for (int i = 0; i < m; ++i) {
        con_name(i, i + 2);
        put(" %.22s   %.22s\n", cell(model->padB[i] - act[i]).c_str(), cell(dual[i]).c_str());
      }
    }
    return result;
  }
};

int write_report(Model *model, const char *path, int kind) {
  if (!model) return 2010;
  if (!path) return 2010;
  int lp = 0, mipl = 0, nlp = 0;
  VQgetModelIntParameter(model, VQ_IPARAM_LP_PRINTLEVEL, &lp);
  VQgetModelIntParameter(model, VQ_IPARAM_MIP_PRINTLEVEL, &mipl);
  VQgetModelIntParameter(model, VQ_IPARAM_NLP_PRINTLEVEL, &nlp);
  const int L = std::max(0, lp + mipl + nlp - 3);
  if (lp + mipl + nlp >= 4) VQlogmod(model, 1, "\nWriting model solution.");
  bool cont = kind == 0 || kind == 2;
  if (cont ? VQgetSolutionStatus(model, nullptr) != 0 : VQgetMIPSolutionStatus(model, nullptr) != 0) return 2009;
  Report r;
  r.model = model;
  int annz = 0, qc = 0, cone = 0, nlpnz = 0, nlpobj = 0, vlen = 0, clen = 0;
  int rc = VQgetDimensions(model, &r.n, &r.m, nullptr, &annz, &qc, &cone, &nlpnz, &nlpobj, &vlen, &clen, nullptr);
  if (rc) return rc;
  const char *label = nullptr;
  if (cont) label = kind == 2 ? "LP_IPM" : "LP";
  else if (annz > 0) label = "MILP";
  if (nlpnz > 0 || nlpobj > 0) label = cont ? "NLP" : "MINLP";
  if (qc > 0) label = cont ? "QC" : "MIQC";
  if (cone > 0) label = cont ? "CONIC" : "MICONIC";
  r.W = std::max(8, std::max(vlen, clen)) + 5;
  r.name.assign(static_cast<size_t>(std::max(vlen, clen)) + 64, '\0');
  r.f = std::fopen(path, "w");
  if (!r.f) return 2002;
  r.banner();
  if (!label) {
    r.put("\n*  UNKNOWN MODEL\n");
    rc = 2009;
  } else {
    rc = cont ? r.continuous(label, kind) : r.mip(label);
  }
  if (rc) {
    char msg[1024] = {0};
    VQgetErrorMessage(model->env, rc, msg);
    r.put("\n*  Error %d occurred while writing solution report.\n", rc);
    r.put("*  Error Message: %s.\n", msg);
    if (L >= 1) VQlogmod(model, 1, "\nError %d: %s\n", rc, msg);
  } else {
    VQlogmod(model, L, "\nFinished writing model solution.");
  }
  r.put("\n* END OF REPORT\n");
  bool bad = std::ferror(r.f) != 0;
  if (std::fclose(r.f) != 0 || bad) return rc ? rc : 2002;
  return rc;
}

}  // namespace

extern "C" VQ_API int VQwriteSolutionReport(pVQmodel model, const char *pszFname, int nKind) {
  return vqi_api_guard([&] { return write_report(model, pszFname, nKind); });
}
