// Basis files: VQwriteBasis and VQreadBasis with the binary status dump, and
// the three text layouts of a model's current basis: an MPS model of the
// basic columns and one unit column per basic slack, a list of every column
// and row with its status name, and the basis matrix in coordinate form.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/vq_internal.h"
#include "clib/common/num_text.h"
#include "clib/io/basis_files.h"
#include "clib/io/io_services.h"
#include "clib/io/mps_writer.h"
#include "clib/simplex/glp.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

namespace {

struct FileCloser {
  FILE *f;
  ~FileCloser() {
    if (f) std::fclose(f);
  }
};

int col_len(const Model *m, int j) { return m->panAcols ? m->panAcols[j] : m->paiAcols[j + 1] - m->paiAcols[j]; }

// Stored name in "%8s" when the model keeps the names and the entry is not
// empty, else the generated name.
std::string name8(const char *buf, const int *off, int k, const char *genFmt) {
  char b[64];
  if (buf && off && buf[off[k]]) {
    std::string s(buf + off[k]);
    if (s.size() < 8) s.insert(0, 8 - s.size(), ' ');
    return s;
  }
  std::snprintf(b, sizeof b, genFmt, k);
  return b;
}

// The text and matrix layouts accept a linear model only; counts of its
// nonlinear parts must be readable.
int check_linear(Model *m) {
  int qc = 0, cone = 0, nlp = 0, nlpobj = 0;
  if (VQgetDimensions(m, nullptr, nullptr, nullptr, nullptr, &qc, &cone, &nlp, &nlpobj, nullptr, nullptr,
                      nullptr))
    return 2015;
  if (qc > 0 || cone > 0 || nlp > 0 || nlpobj > 0) return 2015;
  return 0;
}

bool has_basis(const Model *m) {
  const SolutionRecord *s = m->sol;
  return s && s->model_status != VQ_STATUS_UNLOADED && s->panColBasis && (m->nCons == 0 || s->panRowBasis);
}

// What the text and matrix layouts need: a model with a linear basis and a
// path.
int check_writable(Model *m, const char *path) {
  if (!m || !path) return 2010;
  if (!has_basis(m)) return 2009;
  return check_linear(m);
}

}  // namespace

int VQIwriteBasMPSFile(Model *m, const char *path) {
  if (!m || !path) return 2010;
  FILE *f = std::fopen(path, "w");
  if (!f) return 2002;
  FileCloser fc{f};
  const int n = m->nVars, nr = m->nCons;
  auto rn = [&](int i) { return name8(m->pszConNameBuf, m->paiConNameOff, i, "R%07d"); };
  auto cn = [&](int j) { return name8(m->pszVarNameBuf, m->paiVarNameOff, j, "C%07d"); };
  std::string title = "NO_TITLE";
  if (m->pszTitle && *m->pszTitle) {
    title = m->pszTitle;
    if (title.size() < 8) title.insert(0, 8 - title.size(), ' ');
  }
  std::fprintf(f, "NAME           %s\n", title.c_str());
  std::string obj = "OBJ";
  if (m->pszObjName && *m->pszObjName) {
    obj = m->pszObjName;
    if (obj.size() < 8) obj.insert(0, 8 - obj.size(), ' ');
  }
  std::fprintf(f, "ROWS\n N  %s\n", obj.c_str());
  for (int i = 0; i < nr; ++i) {
    char t = m->pszConTypes[i];
    if (t != 'E' && t != 'G' && t != 'L' && t != 'R') return 2005;
    std::fprintf(f, " E  %s\n", rn(i).c_str());
  }
  if (!has_basis(m)) return 2005;
  const int *cst = m->sol->panColBasis, *rst = m->sol->panRowBasis;
  char n1[32], n2[32];
  std::fprintf(f, "COLUMNS\n");
  for (int j = 0; j < n; ++j) {
    if (cst[j] < 0) continue;
    std::string c = cn(j);
    int beg = m->paiAcols[j], len = col_len(m, j);
    double cj = m->padC ? m->padC[j] : 0.0;
    if (cj == 0.0 && len == 0) std::fprintf(f, "    %s\n", c.c_str());
    if (cj != 0.0) std::fprintf(f, "    %s  %s  %12s\n", c.c_str(), obj.c_str(), free_fmt(12, n1, cj));
    int q = 0;
    for (; q + 1 < len; q += 2)
      std::fprintf(f, "    %s  %s  %12s   %s  %12s\n", c.c_str(), rn(m->paiArows[beg + q]).c_str(),
                   free_fmt(12, n1, m->padAcoef[beg + q]), rn(m->paiArows[beg + q + 1]).c_str(),
                   free_fmt(12, n2, m->padAcoef[beg + q + 1]));
    if (q < len)
      std::fprintf(f, "    %s  %s  %12s\n", c.c_str(), rn(m->paiArows[beg + q]).c_str(),
                   free_fmt(12, n1, m->padAcoef[beg + q]));
  }
  char an[32];
  for (int i = 0; i < nr; ++i) {
    if (rst[i] < 0) continue;
    std::snprintf(an, sizeof an, "A%07d", i);
    std::fprintf(f, "    %s  %s  %12s\n", an, rn(i).c_str(), free_fmt(12, n1, 1.0));
  }
  std::fprintf(f, "RHS\nBOUNDS\n");
  for (int j = 0; j < n; ++j)
    if (cst[j] >= 0) std::fprintf(f, " FR BND1      %s\n", cn(j).c_str());
  for (int i = 0; i < nr; ++i)
    if (rst[i] >= 0) {
      std::snprintf(an, sizeof an, "A%07d", i);
      std::fprintf(f, " FR BND1      %s\n", an);
    }
  std::fprintf(f, "ENDATA\n");
  std::fflush(f);
  int rc = std::ferror(f) ? 2002 : 0;

  // LU factor dump on request (bit 25 of the simplex print flags).
  int prtfg = 0, core = 0;
  VQgetModelIntParameter(m, VQ_IPARAM_LP_PRTFG, &prtfg);
  if (!rc && (prtfg >> 25) & 1) {
    VQgetModelIntParameter(m, VQ_IPARAM_LU_CORE, &core);
    char lu[255];
    vqi_strcpy_newext(lu, path, core == 4 ? ".slu" : core == 3 ? ".clu" : ".xlu");
    if (!m->glp) {
      if (m->sol->model_status == VQ_STATUS_BASIC_OPTIMAL) {
        VQlogmod(m, 1, "\nDBG| Warning: glp structure not available. Constructing optimal basis..\n");
        int pre = 0, dec = 0, thr = 0, st = 0;
        VQgetModelIntParameter(m, VQ_IPARAM_LP_PRELEVEL, &pre);
        VQgetModelIntParameter(m, VQ_IPARAM_DECOMPOSITION_TYPE, &dec);
        VQgetModelIntParameter(m, VQ_IPARAM_NUM_THREADS, &thr);
        VQsetModelIntParameter(m, VQ_IPARAM_LP_PRELEVEL, 0);
        VQsetModelIntParameter(m, VQ_IPARAM_DECOMPOSITION_TYPE, 1);
        VQsetModelIntParameter(m, VQ_IPARAM_NUM_THREADS, 1);
        VQoptimize(m, 0, &st);
        VQsetModelIntParameter(m, VQ_IPARAM_LP_PRELEVEL, pre);
        VQsetModelIntParameter(m, VQ_IPARAM_DECOMPOSITION_TYPE, dec);
        VQsetModelIntParameter(m, VQ_IPARAM_NUM_THREADS, thr);
      } else {
        rc = 2009;
      }
    }
    if (!rc && m->glp) VQI_lu_dump(m->glp, lu);
  }
  return rc;
}

int VQIwriteBasTxtFile(Model *m, const char *path) {
  int rc = check_writable(m, path);
  if (rc) return rc;
  const int n = m->nVars, nr = m->nCons;
  char buf[4096];
  size_t w = 8;
  for (int j = 0; j < n; ++j)
    if (VQgetVariableNamej(m, j, buf) == 0 && std::strlen(buf) > w) w = std::strlen(buf);
  for (int i = 0; i < nr; ++i)
    if (VQgetConstraintNamei(m, i, buf) == 0 && std::strlen(buf) > w) w = std::strlen(buf);
  w += 5;
  FILE *f = std::fopen(path, "w");
  if (!f) return 2002;
  FileCloser fc{f};
  static const char *const kNames[] = {"VQ_BASTYPE_BAS ", "VQ_BASTYPE_ATLO", "VQ_BASTYPE_ATUP", "VQ_BASTYPE_FNUL",
                                       "VQ_BASTYPE_SBAS"};
  auto status = [](int s) { return s >= 0 ? kNames[0] : s >= -4 ? kNames[-s] : kNames[1]; };
  const int *cst = m->sol->panColBasis, *rst = m->sol->panRowBasis;
  char gen[32];
  for (int j = 0; j < n; ++j) {
    const char *nm = buf;
    if (VQgetVariableNamej(m, j, buf) != 0) {
      std::snprintf(gen, sizeof gen, "  C%-7d", j + 1);
      nm = gen;
    }
    std::fprintf(f, "  %-*s    %22s\n", static_cast<int>(w), nm, status(cst[j]));
  }
  for (int i = 0; i < nr; ++i) {
    const char *nm = buf;
    if (VQgetConstraintNamei(m, i, buf) != 0) {
      std::snprintf(gen, sizeof gen, "R%-7d", i + 2);
      nm = gen;
    }
    std::fprintf(f, "  %-*s    %22s\n", static_cast<int>(w), nm, status(rst[i]));
  }
  std::fflush(f);
  return std::ferror(f) ? 2002 : 0;
}

int VQIwriteBasMtxFile(Model *m, const char *path) {
  int rc = check_writable(m, path);
  if (rc) return rc;
  const int n = m->nVars, nr = m->nCons;
  const int *cst = m->sol->panColBasis, *rst = m->sol->panRowBasis;
  long long nnz = 0;
  for (int j = 0; j < n; ++j)
    if (cst[j] >= 0) nnz += col_len(m, j);
  for (int i = 0; i < nr; ++i)
    if (rst[i] >= 0) ++nnz;
  FILE *f = std::fopen(path, "w");
  if (!f) return 2002;
  FileCloser fc{f};
  std::fprintf(f, "%12d %12d %12lld\n", nr, nr, nnz);
  int pos = 0;
  for (int j = 0; j < n; ++j) {
    if (cst[j] < 0) continue;
    ++pos;
    int beg = m->paiAcols[j], len = col_len(m, j);
    for (int q = beg; q < beg + len; ++q)
      std::fprintf(f, "%12d %12d %26s\n", m->paiArows[q] + 1, pos, vqi_double_text(m->padAcoef[q], 'e', 16).c_str());
  }
  for (int i = 0; i < nr; ++i) {
    if (rst[i] < 0) continue;
    ++pos;
    std::fprintf(f, "%12d %12d %26s\n", i + 1, pos,
                 vqi_double_text(m->pszConTypes[i] == 'L' ? 1.0 : -1.0, 'e', 16).c_str());
  }
  std::fflush(f);
  if (std::ferror(f)) return 2002;
  return pos != nr ? 2044 : 0;
}

extern "C" {

VQ_API int VQwriteBasis(pVQmodel model, const char *pszFname, int nFormat) {
  return vqi_api_guard([&] {
    if (!model) return 2010;
    if (!pszFname) return 2010;
    const int n = model->nVars, m = model->nCons;
    std::vector<int> cst(static_cast<size_t>(n) + 1), rst(static_cast<size_t>(m) + 1);
    int rc = VQgetBasis(model, cst.data(), rst.data());
    if (nFormat < 0 && model->glp && model->glp->xfull && model->glp->dj) {
      if (!model->sol) {
        rc = VQallocateSolution(model);
        if (rc) return rc;
      }
      putsolution(model, model->sol, model->glp->stat, model->glp->xfull, model->glp->dj, 1);
      int mark = model->nCallbackMark;
      model->nCallbackMark = 0;
      rc = VQgetBasis(model, cst.data(), rst.data());
      model->nCallbackMark = mark;
    }
    if (rc) return rc;
    int kind = nFormat < 0 ? -nFormat : nFormat;
    if (kind == 1) {
      FILE *f = std::fopen(pszFname, "wb");
      if (!f) return 2002;
      size_t wn = n ? std::fwrite(cst.data(), sizeof(int), static_cast<size_t>(n), f) : 0;
      size_t wm = m ? std::fwrite(rst.data(), sizeof(int), static_cast<size_t>(m), f) : 0;
      bool bad = wn != static_cast<size_t>(n) || wm != static_cast<size_t>(m);
      if (std::fclose(f) != 0) bad = true;
      return bad ? 2015 : 0;
    }
    if (kind == 2) return VQIwriteBasMPSFile(model, pszFname);
    if (kind == 3) return VQIwriteBasTxtFile(model, pszFname);
    if (kind == 4) return VQIwriteBasMtxFile(model, pszFname);
    return 2024;
  });
}

VQ_API int VQreadBasis(pVQmodel model, const char *pszFname, int nFormat) {
  return vqi_api_guard([&] {
    if (!model || !pszFname) return 2010;
    if (model->nStatus == VQ_STATUS_UNLOADED) return 2031;
    if (nFormat != 1 && nFormat != -1) return 2024;
    const int n = model->nVars, m = model->nCons;
    std::vector<int> cst(static_cast<size_t>(n) + 1), rst(static_cast<size_t>(m) + 1);
    FILE *f = std::fopen(pszFname, "rb");
    if (!f) return 2002;
    size_t rn = n ? std::fread(cst.data(), sizeof(int), static_cast<size_t>(n), f) : 0;
    size_t rm = m ? std::fread(rst.data(), sizeof(int), static_cast<size_t>(m), f) : 0;
    std::fclose(f);
    if (rn != static_cast<size_t>(n) || rm != static_cast<size_t>(m)) return 2015;
    return VQloadBasis(model, cst.data(), rst.data());
  });
}

}  // extern "C"
