// Building, re-initialising and freeing an lpdata record: the matrix by
// columns and by rows, sense codes, bound copies, the sparse objective with
// its classes, and the markers of quadratic, conic, semidefinite and
// nonlinear structure. Every failure leaves the record freed and zeroed.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "bnb/lpdata.h"
#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "clib/base/model_extract.h"
#include "varko.h"

namespace {

constexpr int kNoMem = 2001;
constexpr int kInternal = 2015;

// Makes sure the two structure-flag arrays exist.
int ensure_flag_arrays(lpdata *lp, int er, int ec) {
  if (!lp->col_flags &&
      IntCalloc(&lp->col_flags, static_cast<uint64_t>(lp->ncols) + ec + 1, __FILE__, __LINE__))
    return kNoMem;
  if (!lp->row_nlflags &&
      IntCalloc(&lp->row_nlflags, static_cast<uint64_t>(lp->nrows) + er + 1, __FILE__, __LINE__))
    return kNoMem;
  return 0;
}

int count_nl_rows(const lpdata *lp) {
  int n = 0;
  for (int i = 0; i < lp->nrows; ++i)
    if (lp->row_nlflags[i] & 0x10) ++n;
  return n;
}

int mark_quadratic(Model *model, lpdata *lp, int nqc, int er, int ec) {
  if (ensure_flag_arrays(lp, er, ec)) return kNoMem;
  int32_t *rows = nullptr, *c1 = nullptr, *c2 = nullptr;
  if (IntMalloc(&rows, nqc, __FILE__, __LINE__) || IntMalloc(&c1, nqc, __FILE__, __LINE__) ||
      IntMalloc(&c2, nqc, __FILE__, __LINE__)) {
    VQIFree(&rows);
    VQIFree(&c1);
    VQIFree(&c2);
    return kNoMem;
  }
  int rc = 0;
  if (VQgetQCData(model, rows, c1, c2, nullptr) != 0) {
    rc = kInternal;
  } else {
    lp->n_nlrows = 0;
    lp->n_qcnnz += nqc;
    for (int k = 0; k < nqc; ++k) {
      if (rows[k] == -1)
        lp->obj_nnonlin++;
      else if (rows[k] >= 0 && rows[k] < lp->nrows)
        lp->row_nlflags[rows[k]] |= 0x10;
      if (c1[k] >= 0 && c1[k] < lp->ncols) lp->col_flags[c1[k]] |= LPD_COL_NONLINEAR;
      if (c2[k] >= 0 && c2[k] < lp->ncols) lp->col_flags[c2[k]] |= LPD_COL_NONLINEAR;
    }
    lp->n_nlrows = count_nl_rows(lp);
    lp->has_nonlinear = 1;
  }
  VQIFree(&rows);
  VQIFree(&c1);
  VQIFree(&c2);
  return rc;
}

int mark_cones(Model *model, lpdata *lp, int ncone_nnz, int er, int ec) {
  if (ensure_flag_arrays(lp, er, ec)) return kNoMem;
  int32_t *cols = nullptr;
  int room = std::max(std::max(lp->ncols, ncone_nnz), 1);
  if (IntMalloc(&cols, room, __FILE__, __LINE__)) return kNoMem;
  for (int k = 0; k < lp->ncones; ++k) {
    char type = 0;
    int n = 0;
    if (VQgetConeDatai(model, k, &type, nullptr, &n, nullptr) != 0 || n < 0 || n > room) continue;
    if (VQgetConeDatai(model, k, &type, nullptr, &n, cols) != 0) continue;
    for (int t = 0; t < n; ++t) {
      int j = cols[t];
      if (j < 0 || j >= lp->ncols) continue;
      int32_t f = LPD_COL_NONLINEAR;
      if ((t == 0 && (type == 'Q' || type == 'R')) || (t == 1 && type == 'R'))
        f |= LPD_COL_CONE_HEAD;
      else
        f |= LPD_COL_CONE_MEMBER;
      lp->col_flags[j] |= f;
      lp->n_conennz++;
    }
  }
  VQIFree(&cols);
  lp->has_nonlinear = 1;
  return 0;
}

int mark_posd(Model *model, lpdata *lp, int er, int ec) {
  if (ensure_flag_arrays(lp, er, ec)) return kNoMem;
  for (int b = 0; b < model->nPOSD; ++b) {
    const POSDBlock &blk = model->pPOSDBlocks[b];
    if (!blk.paiTriVar) continue;
    for (int t = 0; t < blk.nTri; ++t) {
      int j = blk.paiTriVar[t];
      if (j < 0 || j >= lp->ncols) continue;
      lp->col_flags[j] |= LPD_COL_NONLINEAR | LPD_COL_POSD;
      lp->n_posdnnz++;
    }
  }
  lp->has_nonlinear = 1;
  lp->nposd = model->nPOSD;
  return 0;
}

struct ObjRec {
  int32_t col;
  float w;
};

// Groups the columns by the magnitude of their objective coefficient.
int build_obj_classes(lpdata *lp, double tz) {
  const int nc = lp->ncols;
  if (nc == 0) return 0;
  const int H = std::max(nc, 1000);
  char *raw = nullptr;
  int32_t *tab = nullptr;
  if (CharMalloc(&raw, sizeof(ObjRec) * static_cast<uint64_t>(nc), __FILE__, __LINE__))
    return kNoMem;
  if (IntCalloc(&tab, 2 * static_cast<uint64_t>(H), __FILE__, __LINE__)) {
    VQIFree(&raw);
    return kNoMem;
  }
  ObjRec *rec = reinterpret_cast<ObjRec *>(raw);
  int32_t *cnt = tab, *first = tab + H;
  int32_t *cls = lp->obj_class;
  // Zero-objective columns at the front in column order, the others from
  // the back (first nonzero column at position nc - 1).
  int z = 0, back = nc - 1, q = 0;
  for (int j = 0; j < nc; ++j) {
    if (q < lp->obj_nnz && (lp->obj_nz_index[q] < 0 ? ~lp->obj_nz_index[q] : lp->obj_nz_index[q]) == j) {
      rec[back].col = j;
      rec[back].w = static_cast<float>(std::fabs(lp->obj_nz_value[q]));
      cls[j] = -1;
      --back;
      ++q;
    } else {
      rec[z].col = j;
      rec[z].w = 0.0f;
      cls[j] = 0;
      ++z;
    }
  }
  // Merge equal integral weights through the counter table.
  int kept = z;
  for (int p = z; p < nc; ++p) {
    ObjRec r = rec[p];
    double w = r.w;
    bool integral = false;
    double v = 0.0;
    if (std::fabs(w) < 1e8) {
      v = std::trunc(w + 1e-6);
      integral = std::fabs(v - w) <= tz && v < H;
    }
    if (integral) {
      int iv = static_cast<int>(v);
      if (cnt[iv] == 0) {
        cnt[iv] = 1;
        first[iv] = r.col;
        r.w = static_cast<float>(v);
        rec[kept++] = r;
      } else {
        cls[r.col] = ~first[iv];
      }
    } else {
      rec[kept++] = r;
    }
  }
  qsort(rec, kept, sizeof(ObjRec), compare_w_sort);
  double L = rec[0].w;
  int N = 0;
  for (int p = 0; p < kept; ++p) {
    double P = rec[p].w;
    if (std::fabs(P - L) > tz) {
      ++N;
      L = P;
    }
    cls[rec[p].col] = N;
  }
  for (int j = 0; j < nc; ++j)
    if (cls[j] < 0) cls[j] = cls[~cls[j]];
  lp->n_obj_classes = N + 1;
  // Counting sort of the columns by class.
  std::fill(tab, tab + std::min(2 * H, N + 2), 0);
  for (int j = 0; j < nc; ++j) tab[cls[j] + 1]++;
  for (int c = 0; c <= N; ++c) tab[c + 1] += tab[c];
  for (int j = 0; j < nc; ++j) lp->obj_class_order[tab[cls[j]]++] = j;
  VQIFree(&raw);
  VQIFree(&tab);
  return 0;
}

// Failure exit of lpdata_allocate: the record is freed and zeroed.
int fail(lpdata *lp, int rc) {
  lpdata_delete(lp);
  return rc;
}

}  // namespace

int compare_w_sort(const void *a, const void *b) {
  float wa = static_cast<const ObjRec *>(a)->w, wb = static_cast<const ObjRec *>(b)->w;
  if (wa < wb) return -1;
  if (wa > wb) return 1;
  return 0;
}

double lpdata_obj_coef(const lpdata *lp, int j) {
  if (lp->obj_dense) return lp->obj_dense[j];
  const Model *m = lp->obj_model;
  if (m && m->padC && j >= 0 && j < m->nVars) return m->padC[j];
  return 0.0;
}

int lpdata_allocate(Model *model, int with_bounds, int with_activity, lpdata *lp, int er, int ec,
                    double zero_tol, int extra_nnz, int unit_nonlinear, int with_obj_classes) {
  if (!lp) return kInternal;
  std::memset(static_cast<void *>(lp), 0, sizeof(lpdata));
  if (er < 0 || ec < 0 || extra_nnz < 0) return kInternal;
  lp->zero_tol = zero_tol;
  lp->model = model;
  lp->nlp_convex = 1;
  lp->max_coef_ratio = 1.0;
  const double tz = std::max(zero_tol, 1e-10);

  int nc = 0, nr = 0, ncones = 0, nlin = 0, nqc = 0, ncone_nnz = 0, nnlp = 0, nnlpobj = 0;
  int rc = VQgetDimensions(model, &nc, &nr, &ncones, &nlin, &nqc, &ncone_nnz, &nnlp, &nnlpobj,
                           nullptr, nullptr, nullptr);
  if (rc) return fail(lp, rc);
  lp->ncols = nc;
  lp->nrows = nr;
  lp->ncones = ncones;
  if (nqc || nnlp || nnlpobj) {
    int v = 1;
    if (VQgetModelIntParameter(model, VQ_IPARAM_NLP_CONVEX, &v) == 0) lp->nlp_convex = v;
  }
  if (nqc > 0 && (rc = mark_quadratic(model, lp, nqc, er, ec))) return fail(lp, rc);
  if (ncones > 0 && (rc = mark_cones(model, lp, ncone_nnz, er, ec))) return fail(lp, rc);
  if (model->nPOSD > 0 && (rc = mark_posd(model, lp, er, ec))) return fail(lp, rc);

  const int64_t rcap = static_cast<int64_t>(nr) + er;
  const int64_t ccap = static_cast<int64_t>(nc) + ec;
  if (rcap > 2147483646 || ccap > 2147483646) return fail(lp, kNoMem);
  lp->row_cap = static_cast<int32_t>(rcap);
  lp->obj_sign = 1.0;
  lp->extra_cols = ec;

  if (with_bounds) {
    if (DoubleCalloc(&lp->lb, 2 * ccap + nr, __FILE__, __LINE__)) return fail(lp, kNoMem);
    lp->ub = lp->lb + ccap;
    lp->rhs = lp->lb + 2 * ccap;
    if (CharCalloc(&lp->sense, rcap, __FILE__, __LINE__)) return fail(lp, kNoMem);
  }
  int sense = 1;
  if (VQgetLPData(model, &sense, &lp->obj_const, nullptr, lp->rhs, lp->sense, nullptr, nullptr,
                  nullptr, nullptr, lp->lb, lp->ub) != 0)
    return fail(lp, kInternal);
  lp->obj_sense = sense;
  if (ensure_flag_arrays(lp, er, ec)) return fail(lp, kNoMem);

  // Objective scan.
  const double *c = model->padC;
  int k = 0;
  for (int j = 0; j < nc; ++j) {
    double a = c ? std::fabs(c[j]) : 0.0;
    if (a > tz) {
      ++k;
      lp->obj_absmax = std::max(lp->obj_absmax, a);
      lp->obj_abslast = a;
    }
  }
  if (lp->obj_sense == -1) lp->obj_sign = -1.0;

  if (with_activity) {
    if (DoubleCalloc(&lp->row_res_max, 2 * rcap + 1, __FILE__, __LINE__) ||
        DoubleCalloc(&lp->row_rmax, rcap + 1, __FILE__, __LINE__))
      return fail(lp, kNoMem);
  }
  int64_t isize = rcap + (with_activity ? 4 * rcap : 0) + k;
  isize += with_obj_classes ? 2 * ccap + rcap + 2 : 1;
  if (IntCalloc(&lp->row_sense, isize, __FILE__, __LINE__)) return fail(lp, kNoMem);
  lp->iwork_size = static_cast<uint32_t>(isize);
  char *cc = nullptr;
  if (CharCalloc(&cc, 2 * (ccap + 1), __FILE__, __LINE__)) return fail(lp, kNoMem);
  lp->col_class = reinterpret_cast<int16_t *>(cc);
  if (IntCalloc(&lp->row_flags, rcap + 1, __FILE__, __LINE__) ||
      CharCalloc(&lp->row_class, rcap + 1, __FILE__, __LINE__) ||
      CharCalloc(&lp->row_mark, rcap + 1, __FILE__, __LINE__))
    return fail(lp, kNoMem);
  if (k > 0 && DoubleMalloc(&lp->obj_nz_value, k, __FILE__, __LINE__)) return fail(lp, kNoMem);

  int32_t *blk = lp->row_sense + rcap;
  if (with_activity) blk += 4 * rcap;
  lp->obj_nz_index = blk;
  for (int j = 0, q = 0; j < nc; ++j) {
    if (c && std::fabs(c[j]) > tz) {
      lp->obj_nz_index[q] = j;
      lp->obj_nz_value[q] = c[j];
      ++q;
    }
  }
  lp->obj_nnz = k;
  lp->obj_dense = nullptr;
  lp->obj_model = model;

  rc = VQgetLPData(model, nullptr, nullptr, nullptr, nullptr, lp->row_class, nullptr, nullptr,
                   nullptr, nullptr, nullptr, nullptr);
  if (rc) return fail(lp, rc);
  std::memcpy(lp->row_mark, lp->row_class, static_cast<size_t>(rcap) + 1);

  // Column-wise matrix with tiny entries dropped, then transposed twice so
  // that every column lists its rows ascending without gaps.
  if (nc > 0) {
    lp->acol = lmat_get_acol_model(model, ec, extra_nnz, unit_nonlinear, 1, &lp->n_dropped,
                                   zero_tol);
  } else {
    lp->acol = lmat_make(0, ec, extra_nnz);
  }
  if (!lp->acol) return fail(lp, kNoMem);
  lp->arow = lmat_make(nr, static_cast<int>(rcap), lp->acol->maxnnz);
  if (!lp->arow) return fail(lp, kNoMem);
  if (lmat_transpose(lp->acol, lp->arow) != 0 || lmat_transpose(lp->arow, lp->acol) != 0)
    return fail(lp, kInternal);
  lp->arow_ok = 1;
  lp->acol_ok = 1;
  lp->nnz = lp->acol->adjlist[nc];
  lp->nnz_ok = 1;
  if (with_obj_classes) {
    lp->obj_class = blk + k;
    lp->obj_class_order = lp->obj_class + ccap;
    lp->class_scratch = lp->obj_class_order + ccap;
  }
  rc = lpdata_load_nlp_set_nlp_flags(model, lp, nnlp, nnlpobj, er, ec);
  if (rc) return fail(lp, rc);
  for (int i = 0; i < nr; ++i) {
    char t = lp->row_class[i];
    lp->row_sense[i] = t == 'G' ? -1 : t == 'L' ? 1 : t == 'N' ? -2 : 0;
  }
  if (with_activity) {
    int32_t *a = lp->row_sense + rcap;
    lp->row_nfin_max = a;
    lp->row_nfin_min = a + rcap;
    lp->row_nterms = a + 2 * rcap;
    lp->row_nupdates = a + 3 * rcap;
    lp->row_res_min = lp->row_res_max + rcap;
  }
  if (with_obj_classes && (rc = build_obj_classes(lp, tz))) return fail(lp, rc);
  return 0;
}

int lpdata_load_nlp_set_nlp_flags(Model *model, lpdata *lp, int n_nlp_nnz, int n_nlp_obj, int er,
                                  int ec) {
  if (n_nlp_nnz == 0 && n_nlp_obj == 0) return 0;
  const int64_t room = std::max<int64_t>(lp->ncols, static_cast<int64_t>(lp->nrows) + er + 1);
  double *dw = nullptr;
  int32_t *iw = nullptr;
  if (DoubleMalloc(&dw, room, __FILE__, __LINE__) || IntMalloc(&iw, room, __FILE__, __LINE__) ||
      ensure_flag_arrays(lp, er, ec)) {
    VQIFree(&dw);
    VQIFree(&iw);
    return kNoMem;
  }
  for (int j = 0; j < lp->ncols; ++j) {
    int n = 0;
    if (VQgetNLPVariableDataj(model, j, &n, nullptr, nullptr) != 0 || n <= 0 || n > room) continue;
    if (VQgetNLPVariableDataj(model, j, &n, iw, dw) != 0) continue;
    lp->col_flags[j] |= LPD_COL_NONLINEAR;
    for (int t = 0; t < n; ++t)
      if (iw[t] >= 0 && iw[t] < lp->nrows) lp->row_nlflags[iw[t]] |= 0x10;
  }
  int nobj = 0;
  if (VQgetNLPObjectiveData(model, &nobj, nullptr, nullptr) == 0 && nobj > 0 && nobj <= room &&
      VQgetNLPObjectiveData(model, &nobj, iw, dw) == 0) {
    for (int t = 0; t < nobj; ++t)
      if (iw[t] >= 0 && iw[t] < lp->ncols) lp->col_flags[iw[t]] |= LPD_COL_NONLINEAR;
  }
  lp->n_nlrows += count_nl_rows(lp);
  lp->obj_nnonlin += n_nlp_obj;
  lp->has_nonlinear = 1;
  VQIFree(&dw);
  VQIFree(&iw);
  return 0;
}

int lpdata_set_dim(Model *model, lpdata *lp, double zero_tol) {
  if (!lp) return kInternal;
  std::memset(static_cast<void *>(lp), 0, sizeof(lpdata));
  lp->zero_tol = zero_tol;
  lp->nlp_convex = 1;
  lp->model = model;
  int nc = 0, nr = 0, ncones = 0, nlin = 0, nqc = 0, nnlp = 0, nnlpobj = 0;
  int rc = VQgetDimensions(model, &nc, &nr, &ncones, &nlin, &nqc, nullptr, &nnlp, &nnlpobj,
                           nullptr, nullptr, nullptr);
  if (rc) return rc;
  lp->ncols = nc;
  lp->nrows = nr;
  lp->ncones = ncones;
  lp->nnz = nlin;
  if (nqc || nnlp || nnlpobj) {
    int v = 1;
    if (VQgetModelIntParameter(model, VQ_IPARAM_NLP_CONVEX, &v) == 0) lp->nlp_convex = v;
  }
  lp->extra_cols = 0;
  lp->obj_sign = 1.0;
  lp->row_cap = nr;
  int sense = 1;
  if (VQgetLPData(model, &sense, &lp->obj_const, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr, nullptr, nullptr) != 0) {
    lpdata_delete(lp);
    return kInternal;
  }
  lp->obj_sense = sense;
  if (sense == -1) lp->obj_sign = -1.0;
  lp->nnz_ok = 1;
  return 0;
}

void lpdata_delete(lpdata *lp) {
  if (!lp) return;
  VQIFree(&lp->lb);
  VQIFree(&lp->sense);
  VQIFree(&lp->row_res_max);
  VQIFree(&lp->row_class);
  VQIFree(&lp->row_mark);
  VQIFree(&lp->row_mark_col);
  char *os = static_cast<char *>(lp->owned_scratch);
  VQIFree(&os);
  VQIFree(&lp->row_sense);
  VQIFree(&lp->obj_nz_value);
  lmat_destroy(&lp->acol);
  lmat_destroy(&lp->acol_orig);
  lmat_destroy(&lp->arow);
  lmat_destroy(&lp->aux_mat);
  VQIFree(&lp->col_flags);
  VQIFree(&lp->row_nlflags);
  char *cc = reinterpret_cast<char *>(lp->col_class);
  VQIFree(&cc);
  VQIFree(&lp->row_rmax);
  VQIFree(&lp->row_flags);
  VQIFree(&lp->zero_aij);
  VQIFree(&lp->col_dnlocks);
  std::memset(static_cast<void *>(lp), 0, sizeof(lpdata));
}

void lpdata_delete_a(lpdata *lp) {
  if (!lp) return;
  lmat_destroy(&lp->acol);
  lmat_destroy(&lp->arow);
}

void lpdata_delete_acol(lmat **slot) { lmat_destroy(slot); }

int lpdata_create_acol(lpdata *lp) {
  if (lp->acol) return 1;
  if (!lp->arow) return 0;
  lmat *m = lmat_make(lp->ncols, lp->ncols, lp->arow->maxnnz);
  if (!m) return 0;
  if (lmat_transpose(lp->arow, m) != 0) {
    lmat_destroy(&m);
    return 0;
  }
  lp->acol = m;
  lp->acol_ok = 1;
  return 1;
}

void lpdata_delete_arow(lpdata *lp) {
  if (lp) lmat_destroy(&lp->arow);
}

int lpdata_create_arow(lpdata *lp) {
  if (lp->arow) return 1;
  lp->arow = lmat_get_arow_model(lp->model, 0, 0, 1, 1, 0.0);
  return lp->arow ? 1 : 0;
}
