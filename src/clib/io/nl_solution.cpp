// AMPL solution file of a model read from an NL file: a message (library
// version, model class, solve result, objective), the NL header's options,
// the counts, the duals and the primal values, in the form (text or binary)
// of the NL file the model came from. VQwriteSolution and
// VQwriteSolutionOfType come here for every model that holds an ASLData.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/vq_internal.h"
#include "clib/io/nl_format.h"
#include "varko.h"

namespace {

std::string fmt_value(double v) {
  char buf[64];
  if (std::fabs(v) > 1 && std::log10(std::fabs(v)) >= 11) std::snprintf(buf, sizeof buf, "%.14e", v);
  else std::snprintf(buf, sizeof buf, "%.9f", v);
  return buf;
}

// The message text and whether the status reports a solution.
int nl_message(Model *m, std::string *msg, bool *hasSolution) {
  char version[256] = "", build[256] = "";
  VQgetVersionInfo(version, build);
  char buf[640];
  std::snprintf(buf, sizeof buf, "\nVARKO API Version %s build on %s\n", version, build);
  *msg = buf;
  int annz = 0, qnnz = 0, conennz = 0, nlpnnz = 0, nlpobj = 0;
  if (int rc = VQgetDimensions(m, nullptr, nullptr, nullptr, &annz, &qnnz, &conennz, &nlpnnz, &nlpobj, nullptr,
                               nullptr, nullptr))
    return rc;
  int psd = 0;
  if (VQgetInfo(m, 11061, &psd) != 0) psd = 0;
  const bool mip = m->mipsol != nullptr;
  const char *label = "";
  if (annz >= 0) label = mip ? "MILP" : "LP";
  if (nlpnnz > 0 || nlpobj > 0) label = mip ? "MINLP" : "NLP";
  if (qnnz > 0) label = mip ? "MIQP" : "QP";
  if (conennz + psd > 0) label = mip ? "MICONIC" : "CONIC";
  if (!*label || (mip ? !m->mipsol : !m->sol)) return 2321;
  int status;
  double obj = 0;
  if (m->gopsol) {
    if (int rc = VQgetInfo(m, VQ_IINFO_GOP_STATUS, &status)) return rc;
    if (int rc = VQgetInfo(m, VQ_DINFO_GOP_OBJ, &obj)) return rc;
  } else if (m->mipsol) {
    status = m->mipsol->MIPstatus;
    if (int rc = VQgetInfo(m, VQ_DINFO_MIP_OBJ, &obj)) return rc;
  } else {
    // The model status, or the primal status where the model's is unknown
    // (a solution loaded through the API sets only the latter).
    status = m->sol->model_status;
    if (status == 0 || status == VQ_STATUS_UNKNOWN) status = m->sol->nSolStatus;
    if (int rc = VQgetInfo(m, VQ_DINFO_POBJ, &obj)) return rc;
  }
  const char *line;
  *hasSolution = false;
  switch (status) {
    case 1: line = "%s GLOBAL OPTIMUM FOUND\n"; *hasSolution = true; break;
    case 2: line = "%s BASIC OPTIMUM FOUND\n"; *hasSolution = true; break;
    case 5: line = "%s FEASIBLE SOLUTION FOUND\n"; *hasSolution = true; break;
    case 8: line = "%s LOCAL OPTIMUM FOUND\n"; *hasSolution = true; break;
    case 3:
    case 9: line = "%s SOLUTION INFEASIBLE\n"; break;
    case 4: line = "%s SOLUTION UNBOUNDED\n"; break;
    default: line = "%s SOLUTION UNKNOWN\n"; break;
  }
  std::snprintf(buf, sizeof buf, line, label);
  *msg += buf;
  if (*hasSolution) *msg += "OBJECTIVE VALUE:  " + fmt_value(obj) + "\n";
  return 0;
}

struct Out {
  std::FILE *f;
  bool ok = true;
  void bytes(const void *p, size_t n) {
    if (n && std::fwrite(p, 1, n, f) != n) ok = false;
  }
  void text(const std::string &s) { bytes(s.data(), s.size()); }
  void i64(int64_t v) { bytes(&v, sizeof v); }
  void f64(double v) { bytes(&v, sizeof v); }
  void record(const void *p, int64_t n) {
    i64(n);
    bytes(p, static_cast<size_t>(n));
    i64(n);
  }
};

int write_nl_solution(Model *m, const char *path) {
  if (!m || !path || !m->pASLData) return VQERR_ILLEGAL_NULL_POINTER;
  const ASLData &a = *m->pASLData;
  int nlp = 0, lp = 0, mip = 0;
  VQgetModelIntParameter(m, VQ_IPARAM_NLP_PRINTLEVEL, &nlp);
  VQgetModelIntParameter(m, VQ_IPARAM_LP_PRINTLEVEL, &lp);
  VQgetModelIntParameter(m, VQ_IPARAM_MIP_PRINTLEVEL, &mip);
  if (nlp + lp + mip != 0) VQlogmod(m, 1, "\n\nWriting NL model solution.\n");
  if (!m->sol && !m->mipsol) return 2009;
  std::string msg;
  bool hasSol = false;
  if (int rc = nl_message(m, &msg, &hasSol)) return rc;
  // Values: primal from the global, MIP or continuous record; duals from the
  // MIP or continuous record. A split range's dual is the sum of its rows'.
  std::vector<double> x, y;
  if (hasSol) {
    const double *px = m->gopsol && m->gopsol->padX ? m->gopsol->padX
                       : m->mipsol && m->mipsol->padX ? m->mipsol->padX
                       : m->sol ? m->sol->padX
                                : nullptr;
    if (px) x.assign(px, px + std::min(a.nVars, m->nVars));
    x.resize(a.nVars, 0.0);
    const double *py = m->mipsol && m->mipsol->padY ? m->mipsol->padY : m->sol ? m->sol->padY : nullptr;
    if (py) {
      y.assign(a.nCons, 0.0);
      for (int i = 0; i < a.nCons && i < m->nCons; ++i) {
        y[i] = py[i];
        const int u = i < static_cast<int>(a.rangeUpperRow.size()) ? a.rangeUpperRow[i] : -1;
        if (u >= 0 && u < m->nCons) y[i] += py[u];
      }
    }
  }
  const int n = a.options[0];
  const bool tol = n >= 2 && a.options[2] == 3;
  std::FILE *f = std::fopen(path, a.binary ? "wb" : "w");
  if (!f) return 2002;
  Out o{f};
  if (!a.binary) {
    o.text(msg + "\n");
    if (n != 0) {
      char buf[64];
      o.text("Options\n");
      std::snprintf(buf, sizeof buf, "%d\n", tol ? n + 2 : n);
      o.text(buf);
      for (int k = 1; k <= n; ++k) {
        std::snprintf(buf, sizeof buf, "%d\n", a.options[k]);
        o.text(buf);
      }
      std::snprintf(buf, sizeof buf, "%d\n%d\n%d\n%d\n", a.nCons, static_cast<int>(y.size()), a.nVars,
                    static_cast<int>(x.size()));
      o.text(buf);
      if (tol) o.text(fmt_value(a.tolerance) + "\n");
    }
    for (double v : y) o.text(fmt_value(v) + "\n");
    for (double v : x) o.text(fmt_value(v) + "\n");
  } else {
    o.record("binary", 6);
    o.record(msg.data(), static_cast<int64_t>(msg.size()));
    o.record(nullptr, 0);
    if (n != 0) {
      // The record length counts every word it holds, the tolerance included.
      const int64_t len = 7 + 8 * (n + 1) + 32 + (tol ? 8 : 0);
      o.i64(len);
      o.bytes("options", 7);
      o.i64(tol ? n + 2 : n);
      for (int k = 1; k <= n; ++k) o.i64(a.options[k]);
      for (int64_t v : {static_cast<int64_t>(a.nCons), static_cast<int64_t>(y.size()),
                        static_cast<int64_t>(a.nVars), static_cast<int64_t>(x.size())})
        o.i64(v);
      if (tol) o.f64(a.tolerance);
      o.i64(len);
    }
    o.record(y.data(), static_cast<int64_t>(8 * y.size()));
    o.record(x.data(), static_cast<int64_t>(8 * x.size()));
  }
  const bool closed = std::fclose(f) == 0;
  return o.ok && closed ? 0 : 2002;
}

}  // namespace

int vqi_write_nl_solution(Model *m, const char *path) { return write_nl_solution(m, path); }

extern "C" VQ_API int VQwriteNLSolution(pVQmodel model, const char *pszFname) {
  return vqi_api_guard([&] { return write_nl_solution(model, pszFname); });
}
