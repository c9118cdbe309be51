// Diagnostics of the simplex method: debug export of an instance as model
// files, conversion of an instance back into a model, small vector measures,
// and the displays of the pivot history and of the bound shifts. Nearly all
// of it runs only under bits of the simplex print flags.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "clib/base/model.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_driver.h"

namespace {

// Base name of the debug files of an instance.
void export_name(const glp *g, const char *prefix, int tag, char *out, size_t cap) {
  const int sc = (g->sflags & SFLAG_SCALED) ? 1 : 0;
  if (tag < 0) {
    std::snprintf(out, cap, "%s%06d_ow_stat%02d_sc%d", prefix ? prefix : "glp", -tag, g->stat, sc);
    return;
  }
  if (prefix) {
    std::snprintf(out, cap, "%s%06d_xx_i%g_stat%02d_sc%d", prefix, tag, g->iter, g->stat, sc);
    return;
  }
  const char *src = g->model ? g->model->szSourceName : nullptr;
  if (src && src[0] && (std::strchr(src, '/') || std::strchr(src, '\\'))) {
    char name[1024];
    std::snprintf(name, sizeof name, "%s", src);
    char *dot = std::strrchr(name, '.');
    if (dot) *dot = '\0';
    const char *base = std::strrchr(name, '\\');
    if (!base) base = std::strrchr(name, '/');
    base = base ? base + 1 : name;
    std::snprintf(out, cap, "glp%06d_%s_i%g_stat%02d_sc%d", tag, base, g->iter, g->stat, sc);
    return;
  }
  std::snprintf(out, cap, "glp%06d_xx_i%g_stat%02d_sc%d", tag, g->iter, g->stat, sc);
}

template <class T>
double fold(const void *x, int count, bool (*better)(double, double), double init, bool absval,
            bool skipzeros) {
  const T *a = static_cast<const T *>(x);
  double r = init;
  for (int i = 0; i < count; ++i) {
    double v = static_cast<double>(a[i]);
    if (absval) v = std::fabs(v);
    if (skipzeros && v == 0.0) continue;
    if (better(v, r)) r = v;
  }
  return r;
}

bool gt(double a, double b) { return a > b; }
bool lt(double a, double b) { return a < b; }

double fold_typed(const void *x, int count, const char *type, bool (*better)(double, double),
                  double init, bool absval, bool skipzeros) {
  if (!x || count <= 0 || !type) return init;
  if (std::strcmp(type, "double") == 0) return fold<double>(x, count, better, init, absval, skipzeros);
  if (std::strcmp(type, "int") == 0) return fold<int>(x, count, better, init, absval, skipzeros);
  return init;
}

}  // namespace

double vec_normp(const void *x, int count, const char *type, double p) {
  double s = 0.0;
  if (x && type && count > 0) {
    if (std::strcmp(type, "double") == 0) {
      const double *a = static_cast<const double *>(x);
      for (int i = 0; i < count; ++i) s += std::pow(a[i], p);
    } else if (std::strcmp(type, "int") == 0) {
      const int *a = static_cast<const int *>(x);
      for (int i = 0; i < count; ++i) s += std::pow(static_cast<double>(a[i]), p);
    }
  }
  return std::pow(s, 1.0 / p);
}

double vecmax(const void *x, int count, const char *type) {
  return fold_typed(x, count, type, gt, -1e50, false, false);
}
double vecmin(const void *x, int count, const char *type) {
  return fold_typed(x, count, type, lt, 1e50, false, false);
}
double vec_absmax(const void *x, int count, const char *type, int skipzeros) {
  return fold_typed(x, count, type, gt, -1e50, true, skipzeros != 0);
}
double vec_absmin(const void *x, int count, const char *type, int skipzeros) {
  return fold_typed(x, count, type, lt, 1e50, true, skipzeros != 0);
}

double vqi_spvec_norm2(const svec *v, int length) {
  if (!v || !v->val) return 0.0;
  const int cnt = v->top < 0 ? length : v->top;
  double s = 0.0;
  for (int i = 0; i < cnt; ++i) s += v->val[i] * v->val[i];
  return std::sqrt(s);
}

double vqi_spvec_norminf(const svec *v, int length) {
  if (!v || !v->val) return 0.0;
  const int cnt = v->top < 0 ? length : v->top;
  double s = 0.0;
  for (int i = 0; i < cnt; ++i) s = std::fmax(s, std::fabs(v->val[i]));
  return s;
}

Model *glp2model(glp *g, int *err) {
  int dummy = 0;
  if (!err) err = &dummy;
  *err = 0;
  if (!g || !g->model) {
    *err = 2010;
    return nullptr;
  }
  int rc = 0;
  Model *nm = VQcreateModel(g->model->env, &rc);
  if (!nm) {
    *err = 2010;
    return nullptr;
  }
  const int n = g->n, m = g->m;
  long long nnz = 0;
  for (int j = 0; j < n; ++j) nnz += g->col[j].len;
  std::vector<int> beg, rows;
  std::vector<double> vals, rhs;
  std::vector<char> types;
  try {
    beg.resize(static_cast<size_t>(n) + 1);
    rows.resize(static_cast<size_t>(nnz > 0 ? nnz : 1));
    vals.resize(static_cast<size_t>(nnz > 0 ? nnz : 1));
    rhs.resize(static_cast<size_t>(m > 0 ? m : 1));
    types.resize(static_cast<size_t>(m) + 1, '\0');
  } catch (...) {
    *err = 2001;
    return nm;
  }
  int p = 0;
  for (int j = 0; j < n; ++j) {
    beg[static_cast<size_t>(j)] = p;
    const svcol &c = g->col[j];
    for (int k = 0; k < c.len; ++k, ++p) {
      rows[static_cast<size_t>(p)] = c.ind[k];
      vals[static_cast<size_t>(p)] = c.val[k];
    }
  }
  beg[static_cast<size_t>(n)] = p;
  for (int i = 0; i < m; ++i) {
    rhs[static_cast<size_t>(i)] = g->rhs[i];
    const int s = n + i;
    const double u = g->up[s];
    if (u == 0.0) types[static_cast<size_t>(i)] = 'E';
    else if (u == g->inf)
      types[static_cast<size_t>(i)] = (g->col[s].len > 0 && g->col[s].val[0] < 0.0) ? 'G' : 'L';
    else {
      *err = 2015;
      return nm;
    }
  }
  rc = VQloadLPData(nm, m, n, g->objsense, g->objconst, g->cost, rhs.data(), types.data(), p,
                    beg.data(), nullptr, vals.data(), rows.data(), g->lo, g->up);
  if (rc) {
    *err = rc;
    return nm;
  }
  if (!nm->sol) {
    rc = VQallocateSolution(nm);
    if (rc) {
      *err = rc;
      return nm;
    }
  }
  nm->sol->nBasisStatus = 14;
  for (int j = 0; j < n; ++j) {
    int b = g->bpos[j], s;
    if (b >= 0) s = b;
    else if (b == BAS_SUPER || b == BAS_FREE) s = -3;
    else if (b == BAS_UPPER) s = -2;
    else if (b == BAS_FIXED) s = (g->dj && g->dj[j] < 0.0) ? -2 : -1;
    else s = -1;
    if (nm->sol->panColBasis) nm->sol->panColBasis[j] = s;
  }
  for (int i = 0; i < m; ++i) {
    int b = g->bpos[n + i], s;
    if (b == BAS_LOWER || b == BAS_FIXED) s = -1;
    else if (b == BAS_UPPER) {
      s = -1;
      if (types[static_cast<size_t>(i)] != 'E' && g->stat <= 5) *err = 2015;
    } else if (b == BAS_FREE) {
      s = -1;
      if (g->stat > 5) *err = 2015;
    } else {
      s = b;
    }
    if (nm->sol->panRowBasis) nm->sol->panRowBasis[i] = s;
  }
  return nm;
}

int fwrite_glp(glp *g, const char *prefix, int tag, int what) {
  if (!g || !g->model) return 2010;
  char base[600], file[640];
  export_name(g, prefix, tag, base, sizeof base);
  int err = 0;
  Model *nm = glp2model(g, &err);
  if (err || !nm) {
    if (nm) VQdeleteModel(&nm);
    return err ? err : 2010;
  }
  Model *lm = g->model;
  std::snprintf(file, sizeof file, "%s.mps", base);
  VQwriteMPSFile(nm, file, 0);
  VQlogmod(lm, 1, "\n");
  VQlogmod(lm, 1, "\n** Exported the model as %s", file);
  if (what & 1) {
    std::snprintf(file, sizeof file, "%s.vtx", base);
    VQwriteVARKOFile(nm, file);
    VQlogmod(lm, 1, "\n** Exported the model as %s", file);
  }
  if (what & 2) {
    std::snprintf(file, sizeof file, "%s.bas", base);
    if (VQwriteBasis(nm, file, -1) == 0 || VQwriteBasis(nm, file, 1) == 0)
      VQlogmod(lm, 1, "\n** Exported the binary basis as %s", file);
  }
  if (what & 4) {
    std::snprintf(file, sizeof file, "%s_bas.mps", base);
    if (VQwriteBasis(nm, file, -2) == 0 || VQwriteBasis(nm, file, 2) == 0)
      VQlogmod(lm, 1, "\n** Exported the basic columns in MPS file %s", file);
  }
  VQlogmod(lm, 1, "\n");
  VQdeleteModel(&nm);
  return 0;
}

int fwrite_glprow(glp *g, const char *prefix, int tag) {
  if (!g) return 2010;
  if (!g->rowmat || !g->rowmat[0].ind) {
    VQlogmod(g->model, 1, "\nGLP row structure is not ready.");
    return 2010;
  }
  char base[600], file[640];
  export_name(g, prefix, tag, base, sizeof base);
  std::snprintf(file, sizeof file, "%s_row.vtx", base);
  FILE *f = std::fopen(file, "w");
  if (!f) return 2002;
  if (g->objsense == 1) std::fputs("MINIMIZE\n", f);
  else if (g->objsense == -1) std::fputs("MAXIMIZE\n", f);
  else {
    std::fclose(f);
    return 2007;
  }
  char name[32], num[64];
  for (int j = 0; j < g->n; ++j)
    if (g->cost[j] != 0.0) {
      std::snprintf(num, sizeof num, "%+.16f", g->cost[j]);
      std::snprintf(name, sizeof name, "C%07d", j);
      std::fprintf(f, "   %s %s\n", num, name);
    }
  if (g->objconst != 0.0) {
    std::snprintf(num, sizeof num, "%+.16f", g->objconst);
    std::fprintf(f, "   %s\n", num);
  }
  std::fputs("\nSUBJECT TO\n", f);
  const double eps = 2.220446049250313e-16;
  for (int i = 0; i < g->m; ++i) {
    std::fprintf(f, "R%07d)", i);
    const svcol &r = g->rowmat[i];
    for (int k = 0; k < r.len; ++k) {
      if (r.ind[k] >= g->n) continue;
      std::snprintf(num, sizeof num, "%+.16f", r.val[k]);
      std::snprintf(name, sizeof name, "C%07d", r.ind[k]);
      std::fprintf(f, "   %s %s\n", num, name);
    }
    const int s = g->n + i;
    const double sv = g->col[s].len > 0 ? g->col[s].val[0] : 0.0;
    const double u = g->up[s], l = g->lo[s];
    char rel;
    if (std::fabs(sv - 1.0) < eps && u >= g->inf && l == 0.0) rel = '<';
    else if (std::fabs(sv + 1.0) < eps && u >= g->inf && l == 0.0) rel = '>';
    else if (u == 0.0 && l == 0.0) rel = '=';
    else {
      std::fclose(f);
      return 2004;
    }
    std::snprintf(num, sizeof num, "%+.16f", g->rhs[i]);
    std::fprintf(f, "   %c %s \n", rel, num);
  }
  std::fputs("\nEND\n", f);
  for (int j = 0; j < g->n; ++j) {
    std::snprintf(name, sizeof name, "C%07d", j);
    const double l = g->lo[j], u = g->up[j];
    if (l <= -g->inf && u >= g->inf) {
      std::fprintf(f, "FREE %8s\n", name);
      continue;
    }
    if (l <= -g->inf) {
      std::snprintf(num, sizeof num, "%+.16f", -1e30);
      std::fprintf(f, "SLB   %8s %s\n", name, num);
    } else if (l != 0.0) {
      std::snprintf(num, sizeof num, "%+.16f", l);
      std::fprintf(f, "SLB   %8s %s\n", name, num);
    }
    if (u < 1e30) {
      std::snprintf(num, sizeof num, "%+.16f", u);
      std::fprintf(f, "SUB   %s %s\n", name, num);
    }
  }
  if (!(g->sflags & SFLAG_INTMARKED)) vqi_mark_int(g);
  for (int j = 0; j < g->n; ++j)
    if (g->cmark[j] & (CMARK_BIN | CMARK_GINT)) {
      std::snprintf(name, sizeof name, "C%07d", j);
      std::fprintf(f, (g->lo[j] == 0.0 && g->up[j] == 1.0) ? "INT  %8s\n" : "GIN  %8s\n", name);
    }
  std::fclose(f);
  return 0;
}

void dbg_disp_simhist(glp *g, simhist *ring, double from) {
  if (!g || !ring) return;
  VQlogmod(g->model, g->prtfg, "\nPIVOT HISTORY (top:%d)", ring->top);
  if (g->prtfg <= 0 || ring->top == -1 || !ring->rec) return;
  auto show = [&](int k) {
    const simhistrec &r = ring->rec[k];
    if (from > 0 && r.it < from) return;
    VQlogmod(g->model, g->prtfg,
             "\nHIST[%03d]: it=%6g, deg=%6g, fiter:%3d, per:%d, pivi=%6d, pivj=%6d, vleave=%6d, pivcoe=%+e, pivrdc=%+e, pivbas=%6d, mrat=%+e, nrat=%3d, npinf=%6d, ndinf=%6d, pobj=%e, dobj=%e, sumpinf=%e, sumdinf=%e, maxpinf=%e, maxdinf=%e, bhash:%llx",
             k, r.it, r.deg, r.fiter, r.per, r.pivi, r.pivj, r.vleave, r.pivcoe, r.pivrdc, r.pivbas,
             r.mrat, r.nrat, r.npinf, r.ndinf, r.pobj, r.dobj, r.sumpinf, r.sumdinf, r.maxpinf,
             r.maxdinf, 0ULL);
  };
  if (g->iter > ring->top)
    for (int k = ring->top + 1; k < ring->size; ++k) show(k);
  for (int k = 0; k <= ring->top && k < ring->size; ++k) show(k);
}

void dbg_disp_shifts(glp *g) {
  if (!g) return;
  Model *model = g->model;
  const int nt = g->n + g->m;
  int cnt = 0;
  for (int j = 0; j < nt; ++j) {
    const int mark = g->iwork[j];
    const double shift = g->xwork[j];
    double d1 = 0.0, d2 = 0.0;
    if (mark == -1 || mark == -2) {
      if (shift == 0.0) VQlogmod(model, 1, "\nWARNING: j%d, shiftmask:%d, shift:%g", j, mark, shift);
      if (mark == -1) {
        d1 = g->lo[j] - g->lob[j] - shift;
        d2 = g->up[j] - g->upb[j];
      } else {
        d1 = g->lo[j] - g->lob[j];
        d2 = g->up[j] - g->upb[j] + shift;
      }
    } else {
      if (shift != 0.0) VQlogmod(model, 1, "\nWARNING: j%d, shiftmask:%d, shift:%g", j, mark, shift);
      if (g->lob[j] != g->lo[j])
        VQlogmod(model, 1, "\nWARNING: j%d, shiftmask:%d, shift:%g, clb0=%g, clb=%g", j, mark, shift,
                 g->lob[j], g->lo[j]);
      if (g->upb[j] != g->up[j])
        VQlogmod(model, 1, "\nWARNING: j%d, shiftmask:%d, shift:%g, clb0=%g, clb=%g", j, mark, shift,
                 g->upb[j], g->up[j]);
    }
    if (mark != 0) {
      const int bj = g->bpos[j];
      double xj;
      if (bj >= 0 && bj < g->m) xj = g->lo[j] + g->xb[bj];
      else if (bj == BAS_LOWER || bj == BAS_FIXED) xj = g->lo[j];
      else if (bj == BAS_UPPER) xj = g->up[j];
      else xj = 0.0;
      VQlogmod(model, 1,
               "\nSHIFT:%3d, j:%05d: bj:%6d, xj:%14e, rdc:%14e, shift: %14g, shiftmask: %6d, d1=%14g, d2=%14g",
               cnt, j, bj, xj, g->dj ? g->dj[j] : 0.0, shift, mark, d1, d2);
      ++cnt;
    }
  }
}

void dbg_simplex_iters(glp *g) {
  if (!g || !g->prtfg) return;
  const int i = 1755, j = 7322;
  // The probe looks at fixed positions; an instance without them shows nothing.
  if (i >= g->m || j >= g->n + g->m) return;
  VQlogmod(g->model, g->prtfg,
           " i=%d, rhs1[i]=%13e, rhsf[i]=%3c, j=%6d, cbas[j]=%6d, clb[j]=%13g, cub[j]=%13g, shift[j]=%13g ",
           i, g->xb[i], g->rowkind ? g->rowkind[i] : ' ', j, g->bpos[j], g->lo[j], g->up[j],
           g->xwork[j]);
}
