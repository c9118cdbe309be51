// Handle of the sparse LU package: creation and deletion, options and
// information items, the solve and update entry points (scatter into the
// handle's preallocated work vectors, choice of kernel, gather), condition
// estimates, refactorisation advice, the option print, the factor dump and
// the profile timers.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "clib/base/alloc.h"
#include "clib/slu/slu_internal.h"

namespace {

constexpr double kEpsDefault = 2.22044604925032e-16;

const char *const kProfNames[20] = {
    "f_slu_begin",         "f_slu_mull",           "f_slu_ftran",
    "f_slu_btran",         "f_slu_init_factor",    "f_slu_rem_singleton_cols",
    "f_slu_rem_singleton_rows", "f_slu_do_kern",   "f_slu_build_lt",
    "f_slu_build_uu",      "f_slu_pickz_pivots",   "f_slu_piv_singleton_rows",
    "f_slu_piv_singleton_cols", "f_slu_do_kern_row", "f_slu_update_row",
    "f_slu_calc_ut_size",  "f_slu_init_ut",        "f_slu_resize_lu",
    "f_slu_init_duff",     "f_slu_end"};

int alloc_svec(svec *v, int n) {
  memset(v, 0, sizeof(*v));
  uint64_t m = static_cast<uint64_t>(n) + 1;
  if (IntCalloc(&v->ind, m, __FILE__, __LINE__) != 0) return 2;
  if (DoubleCalloc(&v->val, m, __FILE__, __LINE__) != 0) return 2;
  return 0;
}

void free_svec(svec *v) {
  VQIFree(&v->ind);
  VQIFree(&v->val);
}

inline bool prof_on(const SluHandle *h) { return h->profile_level > 0; }

// Scatters a sparse input into a work vector (values by index, its own
// index list); exact zeros and indices out of range are left out.
int scatter(const svec *in, svec *w, int n) {
  int c = 0;
  for (int k = 0; k < in->top; ++k) {
    int i = in->ind[k];
    double v = in->val[k];
    if (i < 0 || i >= n || v == 0.0) continue;
    if (w->val[i] == 0.0) w->ind[c++] = i;
    w->val[i] += v;
    if (w->val[i] == 0.0) w->val[i] = 1e-100;
  }
  return c;
}

// Scatters a dense input (values by index) into a work vector.
int scatter_dense(const svec *in, svec *w, int n) {
  int c = 0;
  for (int i = 0; i < n; ++i) {
    double v = in->val[i];
    if (v == 0.0) continue;
    w->ind[c++] = i;
    w->val[i] = v;
  }
  return c;
}

void clear_listed(svec *v, int n) {
  if (v->top < 0) {
    memset(v->val, 0, sizeof(double) * n);
  } else {
    for (int k = 0; k < v->top; ++k) v->val[v->ind[k]] = 0.0;
  }
  v->top = 0;
}

// Gathers a sparse result listed in out->ind from the accumulator acc,
// zeroing the accumulator as it goes.
void gather(svec *out, double *acc, int cnt) {
  for (int k = 0; k < cnt; ++k) {
    int i = out->ind[k];
    out->val[k] = acc[i];
    acc[i] = 0.0;
  }
  out->top = cnt;
}

// Copies a sparse result (already gathered into out) into the spike vector
// of a product-form update.
void copy_to_spike(SluHandle *h, const svec *out) {
  svec *sp = h->spike;
  const int n = h->n;
  clear_listed(sp, n);
  for (int k = 0; k < out->top; ++k) {
    sp->ind[k] = out->ind[k];
    sp->val[out->ind[k]] = out->val[k];
  }
  sp->top = out->top;
}

// Solves and updates need a complete factorisation of the current size.
bool solvable(SluHandle *h) {
  return h && h->factor && h->factor->n == h->n && h->factor->stat == 0;
}

// Sparse-input forward solve with a dense result; the input is scattered in
// w_in (cnt entries listed).
int ftran_sd_core(SluHandle *h, int cnt, svec *out, int save) {
  SluFactor *f = h->factor;
  const int n = f->n;
  memset(out->val, 0, sizeof(double) * n);
  int ret;
  if (f->update_type == 1) {
    if (save) {
      svec *sp = &h->own_spike;
      clear_listed(sp, n);
      int sc = 0;
      ret = slu_sftran_sd_save(f, out->val, h->w_in.val, h->w_in.ind, cnt, sp->val, h->eps_nonz,
                               &sc, sp->ind);
      sp->top = sc;
    } else {
      ret = slu_sftran_sd_save(f, out->val, h->w_in.val, h->w_in.ind, cnt, nullptr, h->eps_nonz,
                               nullptr, nullptr);
    }
  } else {
    ret = slu_sftran_sd_save(f, out->val, h->w_in.val, h->w_in.ind, cnt, nullptr, h->eps_nonz,
                             nullptr, nullptr);
    if (save && !h->use_pivcol) {
      svec *sp = h->spike;
      if (sp->top > 0) clear_listed(sp, n);
      memcpy(sp->val, out->val, sizeof(double) * n);
      sp->top = -1;
    }
  }
  out->top = -1;
  return ret == -1 ? 0 : SLU_ERR_BADFORM;
}

// Sparse-input forward solve with a sparse result.
int ftran_ss_core(SluHandle *h, int cnt, svec *out, int save) {
  SluFactor *f = h->factor;
  const int n = f->n;
  int c;
  if (f->update_type == 1 && save) {
    svec *sp = &h->own_spike;
    clear_listed(sp, n);
    int sc = 0;
    c = slu_sftran_ss_save(f, h->w_out.val, out->ind, h->w_in.val, h->w_in.ind, cnt, h->eps_nonz,
                           sp->val, &sc, sp->ind);
    sp->top = sc;
  } else {
    c = slu_sftran_ss_save(f, h->w_out.val, out->ind, h->w_in.val, h->w_in.ind, cnt, h->eps_nonz,
                           nullptr, nullptr, nullptr);
  }
  if (c <= 0) {
    out->top = c;
    return SLU_ERR_BADFORM;
  }
  gather(out, h->w_out.val, c);
  if (f->update_type != 1 && save && !h->use_pivcol) copy_to_spike(h, out);
  return 0;
}

}  // namespace

void slu_log(SluHandle *h, const char *fmt, ...) {
  if (!h || !h->logback) return;
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  h->logback(h, buf, h->user_data);
}

SluHandle *slu_create(int n, void *user_data, SluFetch fetch, int *error) {
  int dummy;
  if (!error) error = &dummy;
  *error = 0;
  if (n < 0) {
    *error = SLU_ERR_RANGE;
    return nullptr;
  }
  SluHandle *h = static_cast<SluHandle *>(calloc(1, sizeof(SluHandle)));
  if (!h) {
    *error = 2;
    return nullptr;
  }
  h->n = n;
  h->eps_nonz = kEpsDefault;
  h->eps_diag = kEpsDefault;
  h->eps_pivrel = 0.5;
  h->eps_pivabs = 1e-8;
  h->ini_rcond = 0.01;
  h->eps_pivcur = 0.5;
  h->spvtol_update = 0.001;
  h->spvtol_ftran = 0.2;
  h->spvtol_btran = 0.1;
  h->min_rcond = 0.0;
  h->num_candits = 4;
  h->update_type = 1;
  h->print_level = 0;
  h->max_updates = 500;
  h->use_pivcol = 0;
  h->mem_exp = 5;
  h->mode = 0;
  h->profile_level = 0;
  svec *vs[] = {&h->w_in, &h->w_out, &h->w_in2, &h->w_out2, &h->own_spike};
  for (svec *v : vs) {
    if (alloc_svec(v, n) != 0) {
      for (svec *u : vs) free_svec(u);
      free(h);
      *error = 2;
      return nullptr;
    }
  }
  h->spike = &h->own_spike;
  h->factor = nullptr;
  h->user_data = user_data;
  h->fetch = fetch;
  for (int k = 0; k < 20; ++k) {
    snprintf(h->prof[k].name, sizeof h->prof[k].name, "%s", kProfNames[k]);
    h->prof[k].id = k == 0 ? 1 : k;
  }
  return h;
}

void slu_delete(SluHandle **hp) {
  if (!hp || !*hp) return;
  SluHandle *h = *hp;
  svec *vs[] = {&h->w_in, &h->w_out, &h->w_in2, &h->w_out2, &h->own_spike};
  for (svec *v : vs) free_svec(v);
  slu_dealloc_inv(h->factor);
  free(h);
  *hp = nullptr;
}

int slu_redim(SluHandle *h, int m) {
  if (!h) return SLU_ERR_NOHANDLE;
  if (m < 0 || m >= h->n) return SLU_ERR_RANGE;
  h->n = m;
  if (h->factor) {
    h->factor->n = m;
    h->factor->stat = SLU_NOFACTOR;  // the old factors do not fit the new dimension
  }
  return 0;
}

int slu_set_ipar(SluHandle *h, int id, int v) {
  if (!h) return SLU_ERR_NOHANDLE;
  switch (id) {
    case SLU_IPAR_NUM_CANDITS:
      if (v == 0) return SLU_ERR_RANGE;
      h->num_candits = v < 0 ? 4 : v;
      return 0;
    case SLU_IPAR_MAX_UPDATES: h->max_updates = v < 0 ? 500 : v; return 0;
    case SLU_IPAR_PRINT_LEVEL: h->print_level = v < 0 ? 0 : v; return 0;
    case SLU_IPAR_UPDATE_TYPE: h->update_type = v < 0 ? 1 : v; return 0;
    case SLU_IPAR_USE_PIVCOL: h->use_pivcol = v < 0 ? 0 : v; return 0;
    case SLU_IPAR_MEM_EXP: h->mem_exp = v < 2 ? 5 : v; return 0;
    case SLU_IPAR_MODE: h->mode = v < 0 ? 0 : v; return 0;
    case SLU_IPAR_PROFILE_LEVEL: h->profile_level = v < 0 ? 0 : v; return 0;
    default: return SLU_ERR_BADID;
  }
}

int slu_get_ipar(SluHandle *h, int id, int *v) {
  if (!h) return SLU_ERR_NOHANDLE;
  int x;
  switch (id) {
    case SLU_IPAR_NUM_CANDITS: x = h->num_candits; break;
    case SLU_IPAR_MAX_UPDATES: x = h->max_updates; break;
    case SLU_IPAR_PRINT_LEVEL: x = h->print_level; break;
    case SLU_IPAR_UPDATE_TYPE: x = h->update_type; break;
    case SLU_IPAR_USE_PIVCOL: x = h->use_pivcol; break;
    case SLU_IPAR_MEM_EXP: x = h->mem_exp; break;
    case SLU_IPAR_MODE: x = h->mode; break;
    case SLU_IPAR_PROFILE_LEVEL: x = h->profile_level; break;
    default: return SLU_ERR_BADID;
  }
  if (v) *v = x;
  return 0;
}

int slu_set_dpar(SluHandle *h, int id, double v) {
  if (!h) return SLU_ERR_NOHANDLE;
  const bool dflt = v < 0 || std::isnan(v);
  switch (id) {
    case SLU_DPAR_EPS_DIAG: h->eps_diag = dflt ? kEpsDefault : v; return 0;
    case SLU_DPAR_EPS_NONZ: h->eps_nonz = dflt ? kEpsDefault : v; return 0;
    case SLU_DPAR_EPS_PIVABS: h->eps_pivabs = dflt ? 1e-8 : v; return 0;
    case SLU_DPAR_EPS_PIVREL:
      h->eps_pivrel = dflt ? 0.5 : v;
      if (h->eps_pivrel > h->eps_pivcur) h->eps_pivcur = h->eps_pivrel;
      return 0;
    case SLU_DPAR_INI_RCOND: h->ini_rcond = dflt ? 0.01 : v; return 0;
    case SLU_DPAR_SPVTOL_UPDATE: h->spvtol_update = dflt ? 0.001 : v; return 0;
    case SLU_DPAR_SPVTOL_FTRAN: h->spvtol_ftran = dflt ? 0.2 : v; return 0;
    case SLU_DPAR_SPVTOL_BTRAN: h->spvtol_btran = dflt ? 0.1 : v; return 0;
    default: return SLU_ERR_BADID;
  }
}

int slu_get_dpar(SluHandle *h, int id, double *v) {
  if (!h) return SLU_ERR_NOHANDLE;
  double x;
  switch (id) {
    case SLU_DPAR_EPS_DIAG: x = h->eps_diag; break;
    case SLU_DPAR_EPS_NONZ: x = h->eps_nonz; break;
    case SLU_DPAR_EPS_PIVABS: x = h->eps_pivabs; break;
    case SLU_DPAR_EPS_PIVREL: x = h->eps_pivrel; break;
    case SLU_DPAR_INI_RCOND: x = h->ini_rcond; break;
    case SLU_DPAR_SPVTOL_UPDATE: x = h->spvtol_update; break;
    case SLU_DPAR_SPVTOL_FTRAN: x = h->spvtol_ftran; break;
    case SLU_DPAR_SPVTOL_BTRAN: x = h->spvtol_btran; break;
    default: return SLU_ERR_BADID;
  }
  if (v) *v = x;
  return 0;
}

int slu_get_iinfo(SluHandle *h, int id, int *v) {
  if (!h) return SLU_ERR_NOHANDLE;
  int x;
  switch (id) {
    case SLU_IINFO_ITER: x = h->iter; break;
    case SLU_IINFO_ITER2: x = h->iter2; break;
    case SLU_IINFO_NUM_OK: x = h->num_ok; break;
    case SLU_IINFO_NUM_STABLE: x = h->num_stable; break;
    case SLU_IINFO_NUM_FACTOR: x = h->num_factor; break;
    case SLU_IINFO_NUM_TRIES: x = h->num_tries; break;
    default: return SLU_ERR_BADID;
  }
  if (v) *v = x;
  return 0;
}

int slu_set_iinfo(SluHandle *h, int id, int v) {
  if (!h) return SLU_ERR_NOHANDLE;
  switch (id) {
    case SLU_IINFO_ITER: h->iter = v; return 0;
    case SLU_IINFO_ITER2: h->iter2 = v; return 0;
    case SLU_IINFO_UPD_FLAG:
      if (h->factor) h->factor->upd_flag = v;
      return 0;
    default: return SLU_ERR_BADID;
  }
}

int slu_get_dinfo(SluHandle *h, int id, double *v) {
  if (!h) return SLU_ERR_NOHANDLE;
  const SluFactor *f = h->factor;
  double x = 0.0;
  switch (id) {
    case SLU_DINFO_UPD_SCALE: x = 0.0; break;
    case SLU_DINFO_OK_RATIO: x = h->num_factor ? double(h->num_ok) / h->num_factor : 0.0; break;
    case SLU_DINFO_STABLE_RATIO:
      x = h->num_factor ? double(h->num_stable) / h->num_factor : 0.0;
      break;
    case SLU_DINFO_MEM_USED:
      if (f)
        x = (12.0 * (double(f->eta_used) + f->lt_size + f->ucol_used + f->urow_used) +
             8.0 * f->eta_cap) / 1000.0;
      break;
    case SLU_DINFO_MEM_RESERVED:
      if (f)
        x = (12.0 * (double(f->ucol_size) + f->urow_size) + 24.0 * f->eta_size +
             8.0 * f->eta_cap) / 1000.0;
      break;
    default: return SLU_ERR_BADID;
  }
  if (v) *v = x;
  return 0;
}

int slu_set_dinfo(SluHandle *h, int id, double v) {
  if (!h) return SLU_ERR_NOHANDLE;
  if (id != SLU_DINFO_UPD_SCALE) return SLU_ERR_BADID;
  if (h->factor) h->factor->upd_scale = v;
  return 0;
}

int slu_set_vinfo(SluHandle *h, int id, svec *v) {
  if (!h) return SLU_ERR_NOHANDLE;
  if (id == SLU_VINFO_OWN_SPIKE) {
    h->spike = &h->own_spike;
    return 0;
  }
  if (id == SLU_VINFO_PIVCOL) {
    if (!v) return SLU_ERR_RANGE;
    h->spike = v;
    return 0;
  }
  return SLU_ERR_BADID;
}

int slu_set_logback(SluHandle *h, SluLogback logback, void *user_data) {
  if (!h) return SLU_ERR_NOHANDLE;
  h->logback = logback;
  h->user_data = user_data;
  return 0;
}

int slu_update(SluHandle *h, int j) {
  if (!h) return SLU_ERR_NOHANDLE;
  SluFactor *f = h->factor;
  if (!solvable(h) || j < 0 || j >= f->n) return 3;
  int st = 0;
  if (f->update_type == 1) {
    svec *sp = &h->own_spike;
    if (sp->top == 0) return 3;  // no spike saved by a forward solve
    st = slu_ft_update(f, j, sp->val, sp->top, sp->ind);
    sp->top = 0;
  } else if (f->update_type == 0) {
    svec *sp = h->spike;
    if (h->use_pivcol || sp->top < 0) {
      st = slu_eta_update_nom(f, j, sp->val, sp->ind, sp->top);
    } else {
      st = slu_eta_update_noc(f, j, sp->val, sp->ind, sp->top);
      if (sp == &h->own_spike) clear_listed(sp, f->n);
    }
    sp->top = 0;
  } else {
    return 0;
  }
  if (st != 0) return st;
  h->num_updates++;
  int64_t p = static_cast<int64_t>(f->eta_beg[f->num_eta]) - f->eta_beg[f->num_leta];
  if (f->update_type == 1) p += h->num_updates;
  h->pnonz = static_cast<int32_t>(p > INT32_MAX ? INT32_MAX : p);
  return 0;
}

int slu_do_ftran_sd(SluHandle *h, svec *in, svec *out, int save) {
  if (!h) return SLU_ERR_NOHANDLE;
  if (!solvable(h) || !in || !out) {
    if (out) out->top = 0;
    return SLU_ERR_BADFORM;
  }
  SluFactor *f = h->factor;
  const int n = f->n;
  if (prof_on(h)) slu_tic(h, 2);
  int ret = 0;
  if (in->top == 0) {
    out->top = 0;
  } else if (in->top < 0 && !save) {
    slu_ftran_dd(f, out->val, in->val);
    out->top = -1;
  } else {
    // A dense input with save goes through the sparse kernel too, so that
    // the spike of the next update is stored.
    if (prof_on(h)) slu_tic(h, 1);
    int cnt = in->top < 0 ? scatter_dense(in, &h->w_in, n) : scatter(in, &h->w_in, n);
    if (in->top < 0) memset(in->val, 0, sizeof(double) * n);
    if (prof_on(h)) slu_toc(h, 1);
    if (cnt == 0) {
      memset(out->val, 0, sizeof(double) * n);
      out->top = -1;
    } else {
      ret = ftran_sd_core(h, cnt, out, save);
    }
  }
  if (prof_on(h)) slu_toc(h, 2);
  return ret;
}

int slu_do_ftran_ss(SluHandle *h, svec *in, svec *out, int save) {
  if (!h) return SLU_ERR_NOHANDLE;
  if (!solvable(h) || !in || !out) {
    if (out) out->top = 0;
    return SLU_ERR_BADFORM;
  }
  SluFactor *f = h->factor;
  const int n = f->n;
  if (prof_on(h)) slu_tic(h, 2);
  int ret = 0;
  if (in->top == 0) {
    out->top = 0;
  } else if (in->top < 0 && !save) {
    slu_ftran_dd(f, out->val, in->val);
    out->top = -1;
  } else if (in->top < 0) {
    int cnt = scatter_dense(in, &h->w_in, n);
    memset(in->val, 0, sizeof(double) * n);
    if (cnt == 0) {
      memset(out->val, 0, sizeof(double) * n);
      out->top = -1;
    } else {
      ret = ftran_sd_core(h, cnt, out, save);
    }
  } else {
    if (prof_on(h)) slu_tic(h, 1);
    int cnt = scatter(in, &h->w_in, n);
    if (prof_on(h)) slu_toc(h, 1);
    if (cnt == 0) {
      out->top = 0;
    } else {
      ret = ftran_ss_core(h, cnt, out, save);
    }
  }
  if (prof_on(h)) slu_toc(h, 2);
  return ret;
}

int slu_do_ftran_ssss(SluHandle *h, svec *in1, svec *out1, svec *in2, svec *out2, int save) {
  if (!h) return SLU_ERR_NOHANDLE;
  if (!solvable(h) || !in1 || !out1 || !in2 || !out2) {
    if (out1) out1->top = 0;
    if (out2) out2->top = 0;
    return SLU_ERR_BADFORM;
  }
  SluFactor *f = h->factor;
  const int n = f->n;
  if (in1->top == 0) {
    out1->top = 0;
    return slu_do_ftran_ss(h, in2, out2, save);
  }
  if (in2->top == 0) {
    out2->top = 0;
    return slu_do_ftran_ss(h, in1, out1, save);
  }
  if (in1->top < 0 || in2->top < 0) {
    // At least one dense input: each vector alone; the first one saves.
    int r1 = slu_do_ftran_ss(h, in1, out1, save);
    int r2 = slu_do_ftran_ss(h, in2, out2, 0);
    return r1 ? r1 : r2;
  }
  if (prof_on(h)) slu_tic(h, 2);
  int c1 = scatter(in1, &h->w_in, n);
  int c2 = scatter(in2, &h->w_in2, n);
  int ret = 0;
  if (c1 == 0 || c2 == 0) {
    // Inputs that held only zeros: clean up and solve the other alone.
    for (int k = 0; k < c1; ++k) h->w_in.val[h->w_in.ind[k]] = 0.0;
    for (int k = 0; k < c2; ++k) h->w_in2.val[h->w_in2.ind[k]] = 0.0;
    if (prof_on(h)) slu_toc(h, 2);
    int r1 = c1 == 0 ? (out1->top = 0, 0) : slu_do_ftran_ss(h, in1, out1, save);
    int r2 = c2 == 0 ? (out2->top = 0, 0) : slu_do_ftran_ss(h, in2, out2, c1 == 0 ? save : 0);
    return r1 ? r1 : r2;
  }
  int res1 = 0, res2 = 0;
  const bool ft_save = f->update_type == 1 && save;
  svec *sp = &h->own_spike;
  int sc = 0;
  if (ft_save) clear_listed(sp, n);
  slu_sftran_ssss_save(f, h->w_out.val, out1->ind, h->w_in.val, h->w_in.ind, c1, &res1,
                       h->w_out2.val, out2->ind, h->w_in2.val, h->w_in2.ind, c2, &res2,
                       h->eps_nonz, h->eps_nonz, ft_save ? sp->val : nullptr,
                       ft_save ? &sc : nullptr, ft_save ? sp->ind : nullptr);
  if (ft_save) sp->top = sc;
  if (res1 > 0) {
    gather(out1, h->w_out.val, res1);
    if (f->update_type != 1 && save && !h->use_pivcol) copy_to_spike(h, out1);
  } else {
    out1->top = res1;
    ret = SLU_ERR_BADFORM;
  }
  if (res2 > 0) {
    gather(out2, h->w_out2.val, res2);
  } else {
    out2->top = res2;
    ret = SLU_ERR_BADFORM;
  }
  if (prof_on(h)) slu_toc(h, 2);
  return ret;
}

namespace {

// Dense-input backward solve into a dense output.
void btran_dense_in(SluHandle *h, svec *in, svec *out) {
  SluFactor *f = h->factor;
  const int n = f->n;
  memset(out->val, 0, sizeof(double) * n);
  if (out->keep_input) {
    memcpy(h->w_in.val, in->val, sizeof(double) * n);
    slu_btran_dd(f, out->val, h->w_in.val);
    memset(h->w_in.val, 0, sizeof(double) * n);
  } else {
    slu_btran_dd(f, out->val, in->val);
  }
  out->top = -1;
}

}  // namespace

int slu_do_btran_sd(SluHandle *h, svec *in, svec *out) {
  if (!h) return SLU_ERR_NOHANDLE;
  if (!solvable(h) || !in || !out) {
    if (out) out->top = 0;
    return SLU_ERR_BADFORM;
  }
  SluFactor *f = h->factor;
  const int n = f->n;
  if (prof_on(h)) slu_tic(h, 3);
  if (in->top < 0) {
    btran_dense_in(h, in, out);
  } else if (in->top == 0) {
    out->top = 0;
  } else {
    if (prof_on(h)) slu_tic(h, 1);
    int cnt = scatter(in, &h->w_in, n);
    if (prof_on(h)) slu_toc(h, 1);
    memset(out->val, 0, sizeof(double) * n);
    slu_sbtran_sd(f, out->val, h->w_in.val, h->w_in.ind, cnt, h->eps_nonz);
    if (out->keep_input) out->dense_view = out->val;
    out->top = -1;
  }
  if (prof_on(h)) slu_toc(h, 3);
  return 0;
}

int slu_do_btran_ss(SluHandle *h, svec *in, svec *out) {
  if (!h) return SLU_ERR_NOHANDLE;
  if (!solvable(h) || !in || !out) {
    if (out) out->top = 0;
    return SLU_ERR_BADFORM;
  }
  SluFactor *f = h->factor;
  const int n = f->n;
  if (prof_on(h)) slu_tic(h, 3);
  int ret = 0;
  if (in->top < 0) {
    btran_dense_in(h, in, out);
  } else if (in->top == 0) {
    out->top = 0;
  } else {
    if (prof_on(h)) slu_tic(h, 1);
    int cnt = scatter(in, &h->w_in, n);
    if (prof_on(h)) slu_toc(h, 1);
    int c = slu_sbtran_ss(f, h->w_out.val, out->ind, h->w_in.val, h->w_in.ind, cnt, h->eps_nonz);
    if (out->keep_input) {
      out->top = c;
      out->dense_view = h->w_out.val;
    } else if (c <= 0) {
      out->top = c;
      ret = SLU_ERR_BADFORM;
    } else {
      if (prof_on(h)) slu_tic(h, 1);
      gather(out, h->w_out.val, c);
      if (prof_on(h)) slu_toc(h, 1);
    }
  }
  if (prof_on(h)) slu_toc(h, 3);
  return ret;
}

int slu_get_rank(SluHandle *h) { return h && h->factor ? h->factor->rank : 0; }

int slu_get_lu_stat(SluHandle *h) { return h && h->factor ? h->factor->stat : SLU_NOFACTOR; }

int slu_get_singular_cnt(SluHandle *h, int *cnt) {
  if (!h) return SLU_ERR_NOHANDLE;
  if (cnt) *cnt = h->factor ? h->factor->num_sing : 0;
  return 0;
}

int slu_get_singular_idx(SluHandle *h, int *col, int *row, int k) {
  if (col) *col = -1;
  if (row) *row = -1;
  if (!h) return SLU_ERR_NOHANDLE;
  const SluFactor *f = h->factor;
  if (!f || k < 0 || (k >= f->num_sing && k >= f->num_sing_rows)) return SLU_ERR_RANGE;
  if (col && k < f->num_sing) *col = f->sing_cols[k];
  if (row && k < f->num_sing_rows) *row = f->sing_rows[k];
  return 0;
}

double slu_get_rcond(SluHandle *h) {
  if (!h || !h->factor || h->factor->stat != 0) return 0.0;
  const SluFactor *f = h->factor;
  if (f->amax >= f->umax) return 1.0;
  return f->amax / f->umax;
}

double slu_get_condest1(SluHandle *h) {
  if (!h || !h->factor) return 0.0;
  const SluFactor *f = h->factor;
  if (f->rank < f->n || f->n <= 0) return 0.0;
  return f->dinv_max / f->dinv_min;
}

double slu_get_condest2(SluHandle *h) {
  if (!h || !h->factor || h->factor->n <= 0) return -1.0;
  const SluFactor *f = h->factor;
  double mx = 0.0, mn = HUGE_VAL;
  for (int i = 0; i < f->n; ++i) {
    double a = std::fabs(f->dinv[i]);
    if (a > mx) mx = a;
    if (a < mn) mn = a;
  }
  return mn > 0 ? mx / mn : HUGE_VAL;
}

double slu_get_condest4(SluHandle *h) {
  if (!h || !h->factor || h->factor->n <= 0) return 0.0;
  const SluFactor *f = h->factor;
  double s = 0.0;
  for (int i = 0; i < f->n; ++i) {
    double a = std::fabs(f->dinv[i]);
    s += a > 0 ? std::log2(a) : std::log2(1e-300);
  }
  return s / f->n;
}

int slu_num_lnonz(SluHandle *h) { return h && h->factor ? h->factor->lnonz : 0; }
int slu_num_unonz(SluHandle *h) { return h && h->factor ? h->factor->unonz : 0; }
int slu_num_pnonz(SluHandle *h) { return h ? h->pnonz : 0; }

int slu_eta_size(SluHandle *h) {
  if (!h) return 0;
  if (h->update_type != 0) return h->num_updates;
  const SluFactor *f = h->factor;
  return f ? f->num_eta - f->num_leta : 0;
}

int slu_num_spsize(SluHandle *h) {
  if (!h) return 0;
  int k = slu_eta_size(h);
  return k > 0 ? h->pnonz / k : h->pnonz;
}

int slu_get_npcand(SluHandle *h) {
  if (!h || h->pnonz == 0) return 10;
  int k = slu_eta_size(h);
  if (k <= 0) return 10;
  int v = static_cast<int>(0.5 * h->pnonz / k);
  return v > 10 ? v : 10;
}

int slu_get_wfact(SluHandle *h, int limit, int minimum) {
  if (!h) return SLU_WFACT_NO;
  const int k = slu_eta_size(h);
  if (k == limit) return SLU_WFACT_REFACT;
  const double n = h->n;
  if (k <= 2 * minimum || k < std::pow(n, 0.45)) return SLU_WFACT_NO;
  double s = double(slu_num_lnonz(h)) + slu_num_unonz(h);
  double sp = slu_num_spsize(h);
  double d = s - 1.5 * n;
  return 2.0 * n * sp > d * d ? SLU_WFACT_DENSETA : SLU_WFACT_NO;
}

int slu_lusp_len(SluHandle *) { return 0; }
void slu_eta_roll(SluHandle *) {}
void slu_reset_lusp(SluHandle *) {}

// The working options, through the handle's log at print levels above 3.
void slu_disp_params(SluHandle *h) {
  if (!h || h->print_level <= 3) return;
  slu_log(h, "\nWorking LU options \n");
  slu_log(h, "%s : %d\n", "SLU_IPAR_PRINT_LEVEL", h->print_level);
  slu_log(h, "%s : %d\n", "SLU_IPAR_MAX_UPDATES", h->max_updates);
  slu_log(h, "%s : %d\n", "SLU_IPAR_NUM_CANDITS", h->num_candits);
  slu_log(h, "%s : %d\n", "SLU_IPAR_USE_PIVCOL", h->use_pivcol);
  slu_log(h, "%s : %d\n", "SLU_IPAR_MEM_EXP", h->mem_exp);
  slu_log(h, "%s : %d\n", "SLU_IPAR_UPDATE_TYPE", h->update_type);
  slu_log(h, "%s : %d\n", "SLU_IPAR_MODE", h->mode);
  slu_log(h, "%s : %g\n", "SLU_DPAR_INI_RCOND", h->ini_rcond);
  slu_log(h, "%s : %g\n", "SLU_DPAR_EPS_NONZ", h->eps_nonz);
  slu_log(h, "%s : %g\n", "SLU_DPAR_EPS_DIAG", h->eps_diag);
  slu_log(h, "%s : %g\n", "SLU_DPAR_EPS_PIVREL", h->eps_pivrel);
  slu_log(h, "%s : %g\n", "SLU_DPAR_EPS_PIVABS", h->eps_pivabs);
  slu_log(h, "%s : %g\n", "SLU_DPAR_SPVTOL_UPDATE", h->spvtol_update);
  slu_log(h, "%s : %g\n", "SLU_DPAR_SPVTOL_FTRAN", h->spvtol_ftran);
  slu_log(h, "%s : %g\n", "SLU_DPAR_SPVTOL_BTRAN", h->spvtol_btran);
}

int slu_print_fact(SluHandle *h, const char *path) {
  if (!h) return SLU_ERR_NOHANDLE;
  if (h->mode == 1) return 0;
  FILE *fp = path ? fopen(path, "w") : stdout;
  if (!fp) return 0;
  const SluFactor *f = h->factor;
  if (f && f->n == h->n) {
    const int n = f->n;
    const char *dfmt = "%s, %5d, %5d, %32.16e\n";
    const char *ifmt = "%s, %5d, %5d, %32d\n";
    if (f->fetch) {
      for (int j = 0; j < n; ++j) {
        int *ind = nullptr;
        double *val = nullptr;
        int cnt = f->fetch(f->user_data, f->col_ids[j], &ind, &val);
        for (int k = 0; k < cnt && ind && val; ++k) fprintf(fp, dfmt, "A", ind[k], j, val[k]);
      }
    }
    for (int i = 0; i < n; ++i) fprintf(fp, ifmt, "P", i, i, f->rowpos[i]);
    for (int j = 0; j < n; ++j) fprintf(fp, ifmt, "Q", j, j, f->colpos[j]);
    for (int r = 0; r < n; ++r) {
      int p = f->rowpos[r];
      if (p >= 0 && p < n) fprintf(fp, dfmt, "D", r, f->colperm[p], f->dinv[r]);
    }
    if (f->stat == 0) {
      std::vector<int> first(n, -1);
      for (int k = f->num_leta - 1; k >= 0; --k) {
        int p = f->eta_piv[k];
        if (p >= 0 && p < n) first[p] = k;
      }
      for (int p = 0; p < n; ++p) {
        int r = f->rowperm[p];
        if (r < 0) continue;
        int k = first[r];
        if (k >= 0)
          for (int e = f->eta_beg[k]; e < f->eta_beg[k + 1]; ++e)
            fprintf(fp, dfmt, "L", f->eta_idx[e], p, f->eta_val[e]);
        fprintf(fp, dfmt, "L", r, f->colperm[p], 1.0);
      }
    }
    for (int r = 0; r < n; ++r)
      for (int e = f->urow_beg[r]; e < f->urow_beg[r] + f->urow_len[r]; ++e)
        fprintf(fp, dfmt, "U", r, f->urow_idx[e], f->urow_val[e]);
  }
  fflush(fp);
  if (path) fclose(fp);
  return 0;
}

SluProfile *slu_profiles(SluHandle *h) { return h ? h->prof : nullptr; }
int slu_num_profiled(SluHandle *) { return SLU_NUM_PROFILED; }

double slu_cputime() { return static_cast<double>(clock()) / 1e6; }

void slu_tic(SluHandle *h, int k) {
  if (!h || k < 0 || k >= SLU_NUM_PROFILES) return;
  h->prof[k].start = slu_cputime();
  h->prof[k].calls++;
}

void slu_toc(SluHandle *h, int k) {
  if (!h || k < 0 || k >= SLU_NUM_PROFILES) return;
  h->prof[k].total += slu_cputime() - h->prof[k].start;
}
