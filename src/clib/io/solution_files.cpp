// Solution files: the dispatcher that writes a model's current solution as
// the readable report (solution_report.cpp) or as the plain column-activity
// file, and the plain-file writer itself. The solution is read through the
// model's public getters; all formatting is bounded.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/vq_internal.h"
#include "clib/common/num_text.h"
#include "clib/io/nl_format.h"
#include "clib/io/text_model.h"
#include "varko.h"

namespace {

// Longest variable name the model holds (0 when it keeps none).
int var_name_len(Model *model) {
  int len = 0;
  if (VQgetDimensions(model, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &len,
                      nullptr, nullptr))
    return 0;
  return len;
}

int write_plain(Model *model, const char *path, const double *x, int status, double obj, int mipFlag) {
  int n = 0, m = 0;
  int rc = VQgetDimensions(model, &n, &m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr);
  if (rc) return rc;
  double tol = 1e-7;
  if (VQgetModelDouParameter(model, VQ_DPARAM_SOLVER_FEASTOL, &tol)) tol = 1e-7;
  std::vector<char> name(static_cast<size_t>(var_name_len(model)) + 300, '\0');
  FILE *f = std::fopen(path, "w");
  if (!f) return 2002;
  const char *kind = mipFlag ? "MIP" : "LP";
  switch (status) {
    case 1: std::fprintf(f, "SOLUTION %s (OPTIMAL)\n", kind); break;
    case 2: std::fprintf(f, "SOLUTION  %s (INFEASIBLE)\n", kind); break;
    case 3: std::fprintf(f, "SOLUTION %s (UNBOUNDED)\n", kind); break;
    default: std::fprintf(f, "SOLUTION %s \n", kind); break;
  }
  std::fprintf(f, "PROBLEM NAME        %s\n", model->pszTitle ? model->pszTitle : "");
  std::fprintf(f, "OBJECTIVE VALUE     %16s\n", vqi_double_text(obj, 'e', 10).c_str());
  std::fprintf(f, "\n\nNUMBER  ......COLUMNS...... AT ...ACTIVITY...\n");
  for (int j = 0; j < n; ++j) {
    name[0] = '\0';
    if (VQgetVariableNamej(model, j, name.data())) name[0] = '\0';
    char type = 'C';
    double l = 0.0, u = 1e30;
    VQgetLPVariableDataj(model, j, &type, nullptr, &l, &u, nullptr, nullptr, nullptr);
    const char *pos;
    if (type != 'C') pos = "EQ";
    else if (std::fabs(l - x[j]) <= tol) pos = "LL";
    else if (std::fabs(u - x[j]) <= tol) pos = "UL";
    else pos = "BS";
    std::fprintf(f, "%6u  %-20.12s%2s   %16s\n", static_cast<unsigned>(j + m), name.data(), pos,
                 vqi_double_text(x[j], 'e', 10).c_str());
  }
  bool bad = std::ferror(f) != 0;
  if (std::fclose(f) != 0 || bad) return 2002;
  return 0;
}

// Plain file of the LP (mip = false) or MIP solution.
int plain_solution(Model *model, const char *path, bool mip) {
  if (!path) return 2010;
  int n = 0;
  int rc = VQgetDimensions(model, &n, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr);
  if (rc) return rc;
  std::vector<double> x(static_cast<size_t>(n) + 1, 0.0);
  int st = 0, code = 0;
  double obj = 0.0;
  if (mip) {
    if (VQgetMIPSolutionStatus(model, &st)) return 2009;
    if (st == 1 || st == 2) code = 1;
    else if (st == 5) code = 0;
    else return 2009;
    if (VQgetMIPSolution(model, &obj, x.data())) return 2009;
  } else {
    if (VQgetSolutionStatus(model, &st)) return 2009;
    if (st == 13 || st == 14) return 2009;
    code = (st == 1 || st == 2) ? 1 : st == 3 ? 2 : st == 4 ? 3 : 0;
    // The getters withhold the values of an infeasible or unbounded
    // solution; the plain file shows the record's last point all the same.
    if (VQgetPrimalSolution(model, x.data())) {
      const SolutionRecord *s = model->sol;
      if (!s || !s->padX || s->nCols < n) return 2009;
      for (int j = 0; j < n; ++j) x[j] = s->padX[j];
    }
    if (VQgetObjective(model, &obj)) obj = model->sol->dPobj;
  }
  return write_plain(model, path, x.data(), code, obj, 0);
}

}  // namespace

int VQ_save_sol_file(Model *model, const char *path, const double *x, int type, const double *,
                     const double *, double obj, double, int mip) {
  if (!model || !path || !x) return 2010;
  return write_plain(model, path, x, type, obj, mip);
}

extern "C" {

VQ_API int VQwriteSolutionOfType(pVQmodel model, const char *pszFname, int nType) {
  return vqi_api_guard([&]() -> int {
    if (!model || !pszFname) return 2010;
    if (model->pASLData) return vqi_write_nl_solution(model, pszFname);
    switch (nType) {
      case 0:
      case 1:
      case 2:
        return VQwriteSolutionReport(model, pszFname, nType);
      case 3:
        return plain_solution(model, pszFname, false);
      case 4:
        return plain_solution(model, pszFname, true);
      default:
        return 0;
    }
  });
}

VQ_API int VQwriteSolution(pVQmodel model, const char *pszFname) {
  return vqi_api_guard([&]() -> int {
    if (!model) return 2010;
    if (model->pASLData) return vqi_write_nl_solution(model, pszFname);
    int style = 0;
    int rc = VQgetModelIntParameter(model, VQ_IPARAM_SOL_REPORT_STYLE, &style);
    if (rc) return rc;
    bool hasMip = VQgetMIPSolutionStatus(model, nullptr) == 0;
    if (style <= 0 || style == 2) return VQwriteSolutionReport(model, pszFname, hasMip ? 1 : 0);
    if (style == 1) return plain_solution(model, pszFname, hasMip);
    return 2015;
  });
}

}  // extern "C"
