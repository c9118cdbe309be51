// Warm starts of a loaded model: the basis (its files are read and written
// by the model-file module), primal and MIP start points (full or partial, and read from
// a start-point text file), branching priorities (loaded, read and written
// as a priority text file) and the priorities of infeasibility analysis.
// File readers parse into temporaries and replace the model's values only
// when the whole file was read.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "clib/base/env.h"
#include "clib/base/model_nonlinear.h"
#include "clib/base/vq_internal.h"
#include "clib/common/num_text.h"
#include "clib/common/xsolver_table.h"
#include "clib/io/io_services.h"
#include "clib/nlp/instruction_list.h"
#include "clib/simplex/model_stats.h"
#include "clib/simplex/simplex.h"
#include "pnplib/c/genpre.h"

namespace {

int lp_print_level(Model *m) {
  int v = 0;
  VQgetModelIntParameter(m, VQ_IPARAM_LP_PRINTLEVEL, &v);
  return v;
}

std::vector<std::string> tokens(const std::string &line, size_t most) {
  std::vector<std::string> t;
  size_t i = 0;
  while (i < line.size() && t.size() < most) {
    while (i < line.size() && isspace((unsigned char)line[i])) ++i;
    size_t b = i;
    while (i < line.size() && !isspace((unsigned char)line[i])) ++i;
    if (i > b) t.emplace_back(line, b, i - b);
  }
  return t;
}

bool is_comment(const std::string &line) {
  size_t i = line.find_first_not_of(" \t\r");
  return i != std::string::npos && (line[i] == '!' || line[i] == '*');
}

// ---- Basis -------------------------------------------------------------------

int check_col_status(const Model *m, int j, int s) {
  if (s >= 0 || s == -4) return 0;
  if (s == -1) return m->padL[j] > -1e30 ? 0 : 2042;
  if (s == -2) return m->padU[j] < 1e30 ? 0 : 2042;
  if (s == -3) return (m->padL[j] <= -1e30 && m->padU[j] >= 1e30) ? 0 : 2042;
  return 2015;
}

int check_row_status(int s) { return (s >= 0 || s == -1 || s == -3 || s == -4) ? 0 : 2015; }

int load_basis(Model *m, const int *cstat, const int *rstat) {
  if (!m) return 2010;
  if (m->nStatus == VQ_STATUS_UNLOADED) return 2031;
  if ((m->nVars > 0 && !cstat) || (m->nCons > 0 && !rstat)) {
    if (SolutionRecord *s = m->sol) {
      VQfreeSolverMemory(m);
      s->nBasisStatus = VQ_STATUS_UNLOADED;
      if (s->nSolStatus == VQ_STATUS_BASIC_OPTIMAL) s->nSolStatus = s->model_status = VQ_STATUS_OPTIMAL;
    }
    return 0;
  }
  const int rows = m->nCons + (vqi_in_mip_solve(m) ? vqi_cut_rows(m) : 0);
  // Every status is checked before anything changes.
  for (int j = 0; j < m->nVars; ++j) {
    int rc = check_col_status(m, j, cstat[j]);
    if (rc) return rc;
  }
  for (int i = 0; i < rows; ++i) {
    int rc = check_row_status(rstat[i]);
    if (rc) return rc;
  }
  if (m->pPrepModel || m->pPostStack) VQfreePresolvMemory(m);
  // A kept simplex instance built from this model takes the basis in place
  // and is refactorised by the next solve; any other is rebuilt by the next
  // solve, which starts from the basis stored here.
  if (m->glp && !vqi_glp_fits_model(m->glp, m, rows)) VQfreeSolverMemory(m);
  int rc = 0;
  if (!m->sol && (rc = VQallocateSolution(m))) return rc;
  if (m->sol->nRows < rows && (rc = VQreallocateSolution(m))) return rc;
  SolutionRecord *s = m->sol;
  if (m->nVars) memcpy(s->panColBasis, cstat, sizeof(int) * (size_t)m->nVars);
  if (rows) memcpy(s->panRowBasis, rstat, sizeof(int) * (size_t)rows);
  s->nBasisStatus = VQ_STATUS_LOADED;
  if (glp *g = m->glp) {
    if (g->npshift) vqi_remove_pshifts(g);
    int nbasic = 0;
    if (vqi_load_basis(g, rstat, rows, cstat, m->nVars, &nbasic) || nbasic != rows) {
      VQfreeSolverMemory(m);
    } else {
      g->nobasis = 0;
      g->stat = XSTAT_CONT;
      g->crcflag = 1;
    }
  }
  if (m->pXTask && m->env && m->env->xsolver && m->env->xsolver->loadBasis) {
    using Relay = int (*)(Model *, void *, const int *, const int *);
    const int saved = m->nCons;
    m->nCons = rows;
    rc = reinterpret_cast<Relay>(m->env->xsolver->loadBasis)(m, m->pXTask, cstat, rstat);
    m->nCons = saved;
  }
  return rc;
}

// ---- Start points -------------------------------------------------------------

int load_full_point(Model *m, double **dst, const double *x) {
  if (!x) {
    vqi_free(dst);
    return 0;
  }
  if (vqi_has_nan(x, m->nVars)) return 2025;
  if (!*dst && vqi_new(dst, m->nVarsAlloc > 0 ? m->nVarsAlloc : 1)) return 2001;
  if (m->nVars) memcpy(*dst, x, sizeof(double) * (size_t)m->nVars);
  return 0;
}

int load_start(Model *m, const double *x) {
  if (!m) return 2010;
  if (m->nStatus == VQ_STATUS_UNLOADED) return 2031;
  int rc = load_full_point(m, &m->padPrimalStart, x);
  if (rc || !x) return rc;
  // A kept presolve maps the point into its reduced model; a copy that
  // cannot take it is discarded and rebuilt by the next solve.
  if ((m->pPrepModel || m->pPostStack) && genpre_map_start_point(m, x) != 0) VQfreePresolvMemory(m);
  InstructionList *il = m->instrList;
  if (m->nInstrLoaded && il && il->varTable.start && !vqi_in_mip_solve(m)) {
    int n = il->varTable.nVars < m->nVars ? il->varTable.nVars : m->nVars;
    if (n > 0) memcpy(il->varTable.start, x, sizeof(double) * (size_t)n);
  }
  return 0;
}

int load_mip_start(Model *m, const double *x) {
  if (!m) return 2010;
  return load_full_point(m, &m->padMIPStart, x);
}

void drop_partial(Model *m) {
  vqi_free(&m->paiPartialStart);
  vqi_free(&m->padPartialStart);
  m->nPartialStart = 0;
}

void drop_mip_partial(Model *m) {
  vqi_free(&m->paiPartialMIPStart);
  vqi_free(&m->panPartialMIPStart);
  vqi_free(&m->padPartialMIPStart);
  m->nPartialMIPStart = 0;
}

int load_partial(Model *m, int n, const int *vars, const double *vals) {
  if (!m) return 2010;
  if (n == 0) {
    drop_partial(m);
    return 0;
  }
  if (n < 0) return 2012;
  if (!vars || !vals) return 2010;
  if (vqi_has_nan(vals, n)) return 2025;
  drop_partial(m);
  if (vqi_new(&m->paiPartialStart, n, false) || vqi_new(&m->padPartialStart, n, false)) {
    drop_partial(m);
    return 2001;
  }
  m->nPartialStart = n;
  for (int k = 0; k < n; ++k) {
    if (vars[k] < 0 || vars[k] >= m->nVars) {
      drop_partial(m);
      return 2012;
    }
    m->paiPartialStart[k] = vars[k];
    m->padPartialStart[k] = vals[k];
  }
  return 0;
}

int load_mip_partial(Model *m, int n, const int *vars, const int *vals) {
  if (!m) return 2010;
  if (n == 0) {
    drop_mip_partial(m);
    return 0;
  }
  if (n < 0) return 2012;
  if (!vars || !vals) return 2010;
  drop_mip_partial(m);
  // The values are also kept as doubles, the form the model copies read.
  if (vqi_new(&m->paiPartialMIPStart, n, false) || vqi_new(&m->panPartialMIPStart, n, false) ||
      vqi_new(&m->padPartialMIPStart, n, false)) {
    drop_mip_partial(m);
    return 2001;
  }
  m->nPartialMIPStart = n;
  for (int k = 0; k < n; ++k) {
    if (vars[k] < 0 || vars[k] >= m->nVars) {
      drop_mip_partial(m);
      return 2012;
    }
    m->paiPartialMIPStart[k] = vars[k];
    m->panPartialMIPStart[k] = vals[k];
    m->padPartialMIPStart[k] = vals[k];
  }
  return 0;
}

int load_primal_start(Model *m, int n, const int *vars, const double *vals) {
  if (!m || !vals) return 2010;
  int nCont = 0, nBin = 0, nGin = 0;
  int rc = VQgetVarTypeCount(m, &nCont, &nBin, &nGin);
  if (rc) return rc;
  const int nv = m->nVars;
  if (n > nv || n < 0) return 2025;
  // Without a variable list the values cover every variable.
  if (!vars && n != nv) return 2025;
  const char *used;
  if (nBin + nGin == 0) {
    if (vars) {
      rc = load_partial(m, n, vars, vals);
      used = "VQloadVarStartPointPartial";
    } else {
      rc = load_start(m, vals);
      used = "VQloadVarStartPoint";
    }
  } else if (vars && n != nv) {
    std::vector<int> iv((size_t)n + 1);
    for (int k = 0; k < n; ++k) {
      if (std::isnan(vals[k]) || std::fabs(vals[k]) >= 2147483647.0) return 2025;
      iv[k] = (int)std::trunc(vals[k]);
    }
    rc = load_mip_partial(m, n, vars, iv.data());
    used = "VQloadMIPVarStartPointPartial";
  } else {
    rc = load_mip_start(m, vals);
    if (!rc) load_start(m, vals);
    used = "VQloadMIPVarStartPoint";
  }
  if (!rc) VQlogmod(m, lp_print_level(m) != 0, "\nLoaded primal starting point through '%s'", used);
  return rc;
}

int basis_token(const std::string &t) {
  if (t == "VQ_BASTYPE_BAS") return 0;
  if (t == "VQ_BASTYPE_ATLO") return -1;
  if (t == "VQ_BASTYPE_ATUP") return -2;
  if (t == "VQ_BASTYPE_FNUL") return -3;
  if (t == "VQ_BASTYPE_SBAS") return -4;
  return 1;  // unknown
}

int read_start(Model *m, const char *path) {
  if (!m || !path) return 2010;
  if (m->nStatus == VQ_STATUS_UNLOADED) return 2031;
  VQlogmod(m, 1, "\n\nReading initial solution from file %s", path);
  FILE *f = fopen(path, "r");
  if (!f) {
    VQlogmod(m, 1, "\nFailed to open %s", path);
    return 2002;
  }
  const int nv = m->nVars, nc = m->nCons;
  std::vector<double> x((size_t)nv + 1, 0.0);
  std::vector<int> cst, rst;
  const bool named = m->pszVarNameBuf && m->paiVarNameOff;
  std::string line;
  int lineNo = 0, varVals = 0, nextVar = 0, nextRow = 0;
  while (vqi_read_whole_line(f, line)) {
    ++lineNo;
    if (is_comment(line)) continue;
    std::vector<std::string> t = tokens(line, 4);
    if (t.size() < 2) continue;
    const bool varLine = varVals < nv;
    int idx = -1;
    int rc = varLine ? VQgetVariableIndex(m, t[0].c_str(), &idx) : VQgetConstraintIndex(m, t[0].c_str(), &idx);
    if (rc) {
      if (named) {
        VQlogmod(m, 1, "\nSkipping unknown token %s", t[0].c_str());
        continue;
      }
      idx = varLine ? nextVar++ : nextRow++;
    }
    if (varLine) {
      if (idx >= 0 && idx < nv) {
        vqi_parse_double(t[1], &x[idx]);
        ++varVals;
      }
    }
    if (t.size() < 4) continue;
    if (cst.empty()) {
      // Columns without a status sit at a finite bound (free ones at zero);
      // rows without one keep their slack basic.
      cst.resize((size_t)nv + 1);
      rst.assign((size_t)nc + 1, 0);
      for (int j = 0; j < nv; ++j)
        cst[j] = m->padL[j] > -1e30 ? -1 : (m->padU[j] < 1e30 ? -2 : -3);
    }
    int st = basis_token(t[3]);
    if (st > 0) {
      VQlogmod(m, 1, varLine ? "\nUnknown column basis status %s at line %d" : "\nUnknown row basis status %s at line %d",
               t[3].c_str(), lineNo);
      st = -1;
    }
    if (varLine) {
      if (idx >= 0 && idx < nv) cst[idx] = st;
      else VQlogmod(m, 1, "\nVariable index %d out of range %s at line %d", idx, t[0].c_str(), lineNo);
    } else {
      if (idx >= 0 && idx < nc) rst[idx] = st;
      else VQlogmod(m, 1, "\nConstraint index %d out of range %s at line %d in .sol", idx, t[0].c_str(), lineNo);
    }
  }
  fclose(f);
  vqi_free_var_hash(m);
  // The whole file was read: the point replaces the old one.
  if (!m->padPrimalStart && vqi_new(&m->padPrimalStart, m->nVarsAlloc > 0 ? m->nVarsAlloc : 1)) return 2001;
  if (nv) memcpy(m->padPrimalStart, x.data(), sizeof(double) * (size_t)nv);
  if (!cst.empty()) {
    int rc = load_basis(m, cst.data(), rst.data());
    if (rc) {
      VQlogmod(m, 1, "\nFailed loading the given basis in file.");
      return rc;
    }
  }
  return 0;
}

// ---- Priorities ---------------------------------------------------------------

int load_priorities(Model *m, const int *pri) {
  if (!m) return 2010;
  if (!pri) {
    vqi_free(&m->paiVarPriorities);
    return 0;
  }
  if (!m->paiVarPriorities && vqi_new(&m->paiVarPriorities, m->nVarsAlloc > 0 ? m->nVarsAlloc : 1)) return 2001;
  int rc = 0;
  for (int j = 0; j < m->nVars; ++j) {
    if (pri[j] < 0) rc = 2012;
    else m->paiVarPriorities[j] = pri[j];
  }
  return rc;
}

int read_priorities(Model *m, const char *path) {
  if (!m) return 2010;
  std::string name;
  int rc = 0;
  std::vector<int> pri((size_t)m->nVars + 1, 0);
  if (!path) {
    rc = 2010;
  } else if (FILE *f = fopen(path, "r")) {
    std::string line;
    while (vqi_read_whole_line(f, line)) {
      std::vector<std::string> t = tokens(line, 2);
      if (t.size() < 2) continue;
      char *end = nullptr;
      errno = 0;
      long v = strtol(t[1].c_str(), &end, 10);
      if (end == t[1].c_str() || errno == ERANGE || v > 2147483647L || v < -2147483647L) continue;
      name = t[0];
      int idx = -1;
      if ((rc = VQgetVariableIndex(m, name.c_str(), &idx))) break;
      if (idx >= 0 && idx < m->nVars && v > 0) pri[idx] = (int)v;
    }
    fclose(f);
    vqi_free_var_hash(m);
  } else {
    rc = 2002;
  }
  if (rc) {
    int level = 0;
    VQI_get_base_printlevel(m, &level);
    if (level > 0) {
      char msg[1024] = "";
      VQgetErrorMessage(m->env, rc, msg);
      VQlogmod(m, 1, "\nWarning: %s (token:'%s', error:%d)", msg, name.c_str(), rc);
    }
    return rc;
  }
  if (!m->paiVarPriorities && vqi_new(&m->paiVarPriorities, m->nVarsAlloc > 0 ? m->nVarsAlloc : 1)) return 2001;
  if (m->nVars) memcpy(m->paiVarPriorities, pri.data(), sizeof(int) * (size_t)m->nVars);
  return 0;
}

int write_priorities(Model *m, const char *path, int mode) {
  if (!m) return 2010;
  int nCont = 0, nBin = 0, nGin = 0;
  if (VQgetVarTypeCount(m, &nCont, &nBin, &nGin) != 0) return 2015;
  if (!path || !*path) path = "varko.pri";
  const int nv = m->nVars;
  std::vector<int> pri((size_t)nv + 1, 0);
  if (m->paiVarPriorities) {
    if (nv) memcpy(pri.data(), m->paiVarPriorities, sizeof(int) * (size_t)nv);
  } else if (mode > 0) {
    return 2009;
  } else {
    std::mt19937 gen(10007);
    if (mode == 0) {
      for (int j = 0; j < nv; ++j) pri[j] = j + 1;
      for (int j = nv - 1; j > 0; --j) {
        int k = (int)(gen() % (unsigned)(j + 1));
        std::swap(pri[j], pri[k]);
      }
    } else {
      const unsigned span = (unsigned)(-(int64_t)mode) + 1u;
      for (int j = 0; j < nv; ++j) pri[j] = (int)(gen() % span);
    }
  }
  std::vector<std::string> names((size_t)nv);
  size_t width = 8;
  const bool named = m->pszVarNameBuf && m->paiVarNameOff;
  for (int j = 0; named && j < nv; ++j) {
    names[j] = m->pszVarNameBuf + m->paiVarNameOff[j];
    if (names[j].size() > width) width = names[j].size();
  }
  width += 5;
  FILE *f = fopen(path, "w");
  if (!f) return 2002;
  for (int j = 0; j < nv; ++j) {
    if (named) fprintf(f, "  %-*s", (int)width, names[j].c_str());
    else fprintf(f, "  C%-7d", j + 1);
    fprintf(f, "    %12d\n", pri[j]);
  }
  int cl = fclose(f);
  if (cl != 0) return 2015;
  VQlogmod(m, lp_print_level(m) != 0, "\nExported variable priorities as '%s'", path);
  return 0;
}

int load_iis_priorities(Model *m, const int *rows, const int *cols) {
  if (!m) return 2010;
  if (!cols) {
    vqi_free(&m->paiIISColPriorities);
    m->nIISColPrioSize = 0;
    return 0;
  }
  if (!rows) {
    vqi_free(&m->paiIISRowPriorities);
    m->nIISRowPrioSize = 0;
    return 0;
  }
  const int vc = m->nVarsAlloc > m->nVars ? m->nVarsAlloc : (m->nVars > 0 ? m->nVars : 1);
  const int rc = m->nConsAlloc > m->nCons ? m->nConsAlloc : (m->nCons > 0 ? m->nCons : 1);
  if (m->nIISColPrioSize < vc) {
    vqi_free(&m->paiIISColPriorities);
    if (vqi_new(&m->paiIISColPriorities, vc)) return 2001;
    m->nIISColPrioSize = vc;
  }
  if (m->nIISRowPrioSize < rc) {
    vqi_free(&m->paiIISRowPriorities);
    if (vqi_new(&m->paiIISRowPriorities, rc)) return 2001;
    m->nIISRowPrioSize = rc;
  }
  if (m->nVars) memcpy(m->paiIISColPriorities, cols, sizeof(int) * (size_t)m->nVars);
  if (m->nCons) memcpy(m->paiIISRowPriorities, rows, sizeof(int) * (size_t)m->nCons);
  return 0;
}

}  // namespace

extern "C" {

VQ_API int VQloadBasis(pVQmodel model, int *panCstatus, int *panRstatus) {
  return vqi_api_guard([&]() {
    int rc = load_basis(model, panCstatus, panRstatus);
    if (rc && model && model->glp) VQfreeSolverMemory(model);
    return rc;
  });
}

VQ_API int VQloadVarStartPoint(pVQmodel model, double *padPrimal) {
  return vqi_api_guard([&]() { return load_start(model, padPrimal); });
}

VQ_API int VQloadMIPVarStartPoint(pVQmodel model, double *padPrimal) {
  return vqi_api_guard([&]() { return load_mip_start(model, padPrimal); });
}

VQ_API int VQloadVarStartPointPartial(pVQmodel model, int nCols, int *paiCols, double *padPrimal) {
  return vqi_api_guard([&]() { return load_partial(model, nCols, paiCols, padPrimal); });
}

VQ_API int VQloadMIPVarStartPointPartial(pVQmodel model, int nCols, int *paiCols, int *panPrimal) {
  return vqi_api_guard([&]() { return load_mip_partial(model, nCols, paiCols, panPrimal); });
}

VQ_API int VQloadPrimalStartPoint(pVQmodel model, int nCols, int *paiCols, double *padPrimal) {
  return vqi_api_guard([&]() { return load_primal_start(model, nCols, paiCols, padPrimal); });
}

VQ_API int VQgetVarStartPoint(pVQmodel model, double *padPrimal) try {
  if (!model || !padPrimal) return 2010;
  if (!model->padPrimalStart) return 2009;
  if (model->nVars) memcpy(padPrimal, model->padPrimalStart, sizeof(double) * (size_t)model->nVars);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetMIPVarStartPoint(pVQmodel model, double *padPrimal) try {
  if (!model || !padPrimal) return 2010;
  if (!model->padMIPStart) return 2009;
  if (model->nVars) memcpy(padPrimal, model->padMIPStart, sizeof(double) * (size_t)model->nVars);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetVarStartPointPartial(pVQmodel model, int *pnCols, int *paiCols, double *padPrimal) try {
  if (!model) return 2010;
  if (model->nPartialStart <= 0) return 2009;
  const int n = model->nPartialStart;
  if (pnCols) *pnCols = n;
  if (paiCols) memcpy(paiCols, model->paiPartialStart, sizeof(int) * (size_t)n);
  if (padPrimal) memcpy(padPrimal, model->padPartialStart, sizeof(double) * (size_t)n);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetMIPVarStartPointPartial(pVQmodel model, int *pnCols, int *paiCols, int *panPrimal) try {
  if (!model) return 2010;
  if (model->nPartialMIPStart <= 0) return 2009;
  const int n = model->nPartialMIPStart;
  if (pnCols) *pnCols = n;
  if (paiCols) memcpy(paiCols, model->paiPartialMIPStart, sizeof(int) * (size_t)n);
  if (panPrimal) memcpy(panPrimal, model->panPartialMIPStart, sizeof(int) * (size_t)n);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQreadVarStartPoint(pVQmodel model, const char *pszFname) {
  return vqi_api_guard([&]() { return read_start(model, pszFname); });
}

VQ_API int VQloadVarPriorities(pVQmodel model, int *panCprior) {
  return vqi_api_guard([&]() { return load_priorities(model, panCprior); });
}

VQ_API int VQreadVarPriorities(pVQmodel model, const char *pszFname) {
  return vqi_api_guard([&]() { return read_priorities(model, pszFname); });
}

VQ_API int VQwriteVarPriorities(pVQmodel model, const char *pszFname, int nMode) {
  return vqi_api_guard([&]() { return write_priorities(model, pszFname, nMode); });
}

VQ_API int VQloadIISPriorities(pVQmodel model, int *panRprior, int *panCprior) {
  return vqi_api_guard([&]() { return load_iis_priorities(model, panRprior, panCprior); });
}

}  // extern "C"
