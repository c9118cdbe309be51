// LU dispatch of the simplex: every factorisation, update, solve and query of
// the basis factors goes through the VQI_lu_* operations, which forward to the
// back end chosen for the instance when it was built (glp.lukind): the
// built-in LU (kind 3, clu_*) or the sparse LU package (kind 4, slu_*, the
// default). Kinds 5 and 6 exist in name only (lu_alt.cpp). The dispatcher also
// owns the glue the back ends need: the column fetch, the log callback, the
// translation of simplex settings into LU options and the factor dump.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "bnb/lt_timer.h"
#include "clib/base/model.h"
#include "clib/simplex/clu.h"
#include "clib/simplex/lu_alt.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/splex_pam.h"
#include "clib/slu/slu.h"
#include "varko.h"

extern "C" int VQgetQuickbackInfo(pVQmodel model, int nFlag, int nQuery, void *pvValue);
void vqi_strcpy_newext(char *dest, const char *path, const char *ext);

namespace {

const SplexPam *pam_of(const glp *g) { return g && g->model ? g->model->SplexPam : nullptr; }

// Profiling of the main steps when bit 1 of glp.proflags is set.
struct ProfScope {
  glp *g;
  int slot;
  double t0 = 0.0;
  ProfScope(glp *gg, int s) : g(gg), slot(s) {
    if (g && (g->proflevel & PROF_TIME) && g->prof) {
      t0 = lt_tic_cputime();
      g->prof->count[slot] += 1.0;
    } else {
      g = nullptr;
    }
  }
  ~ProfScope() {
    if (g) g->prof->time[slot] += lt_tic_cputime() - t0;
  }
};

inline void count_result(svec *out) {
  if (!out) return;
  if (out->top < 0)
    ++out->ndense;
  else
    ++out->nsparse;
}

inline int clamp_ratrange(int r) { return std::clamp(r, 1, CLU_MAX_RATRANGE); }

// Copies a vector into another of dimension m (values and, when sparse, the
// index list).
void copy_svec(int m, const svec *from, svec *to) {
  to->top = from->top;
  if (from->top < 0) {
    std::memcpy(to->val, from->val, sizeof(double) * static_cast<size_t>(m));
  } else {
    std::memcpy(to->val, from->val, sizeof(double) * static_cast<size_t>(from->top));
    std::memcpy(to->ind, from->ind, sizeof(int) * static_cast<size_t>(from->top));
  }
}

}  // namespace

int VQI_lu_datacol(void *userdata, int j, int **ind, double **val) {
  glp *g = static_cast<glp *>(userdata);
  if (!g || !g->col || j < 0 || j >= g->n + g->m) {
    if (ind) *ind = nullptr;
    if (val) *val = nullptr;
    return 0;
  }
  if (ind) *ind = g->col[j].ind;
  if (val) *val = g->col[j].val;
  return g->col[j].len;
}

void VQI_lback_slu(void *lu, const char *text, void *userdata) {
  (void)lu;
  glp *g = static_cast<glp *>(userdata);
  if (g && g->model && text) VQlogmod(g->model, 1, "%s", text);
}

namespace {
void lback_slu_adapter(SluHandle *h, const char *text, void *userdata) { VQI_lback_slu(h, text, userdata); }
int datacol_adapter(void *userdata, int j, int **ind, double **val) {
  return VQI_lu_datacol(userdata, j, ind, val);
}
}  // namespace

int VQI_lu_create(glp *g) {
  if (!g) return 2010;
  int code = 2029;
  int err = 0;
  switch (g->lukind) {
    case LUKIND_CLU: {
      int rfq = g->refacfrq;
      g->clu = clu_create(g->col, g->m, g->n, g->nonz, g->palloc > 0 ? g->palloc : 5, rfq, &code);
      if (!g->clu && code == 0) code = 2001;
      if (code != 0) return code;
      break;
    }
    case LUKIND_GLU: {
      code = 0;
      g->glu = glu_create(g, &code);
      if (!g->glu && code == 0) code = 2015;
      if (code != 0) return code;
      break;
    }
    case LUKIND_SLU: {
      g->slu = slu_create(g->m, g, datacol_adapter, &err);
      if (err == 2) {
        slu_delete(&g->slu);
        return 2001;
      }
      code = (err == 0 && g->slu) ? 0 : 2029;
      if (g->slu) slu_set_logback(g->slu, lback_slu_adapter, g);
      if (code != 0) return code;
      break;
    }
    case LUKIND_XLU:
      code = 2029;
      break;
    default:
      return 2029;
  }
  const SplexPam *p = pam_of(g);
  if (p) {
    int prt = std::max(p->lu_print_level, p->lp_prtfg & PRTFG_LUPRINT);
    VQI_lu_set_ipar(g, LUOPT_NUM_CANDITS, p->lu_num_candits);
    VQI_lu_set_ipar(g, LUOPT_MAX_UPDATES, p->lu_max_updates);
    VQI_lu_set_ipar(g, LUOPT_PRINT_LEVEL, prt);
    VQI_lu_set_ipar(g, LUOPT_UPDATE_TYPE, p->lu_update_type);
    VQI_lu_set_ipar(g, LUOPT_MODE, p->lu_mode);
    VQI_lu_set_ipar(g, LUOPT_USE_PIVCOL, p->lu_mode & 1);
    VQI_lu_set_ipar(g, LUOPT_MAX_UPDATES, p->lu_max_updates);
    VQI_lu_set_ipar(g, LUOPT_PROFILE, (p->profiler_level & 0x100) ? 1 : 0);
    VQI_lu_set_dpar(g, LUOPT_EPS_DIAG, p->lu_eps_diag);
    VQI_lu_set_dpar(g, LUOPT_EPS_NONZ, p->lu_eps_nonz);
    VQI_lu_set_dpar(g, LUOPT_EPS_PIVABS, p->lu_eps_pivabs);
    VQI_lu_set_dpar(g, LUOPT_EPS_PIVREL, g->mkweps);
    VQI_lu_set_dpar(g, LUOPT_INI_RCOND, p->lu_ini_rcond);
    VQI_lu_set_dpar(g, LUOPT_SPVTOL_UPDATE, p->lu_spvtol_update);
    VQI_lu_set_dpar(g, LUOPT_SPVTOL_FTRAN, p->lu_spvtol_ftran);
    VQI_lu_set_dpar(g, LUOPT_SPVTOL_BTRAN, p->lu_spvtol_btran);
    if (p->lu_mode & 1) VQI_lu_set_vinfo(g, LUINFO_PIVCOL, g->pivcol);
  }
  return code;
}

void VQI_lu_delete(glp *g) {
  if (!g) return;
  switch (g->lukind) {
    case LUKIND_CLU: clu_delete(&g->clu); break;
    case LUKIND_SLU: slu_delete(&g->slu); break;
    case LUKIND_GLU: glu_delete(g); break;
    default: break;
  }
}

int VQI_lu_fact(glp *g) {
  if (!g) return 3;
  int s = 3;
  {
    ProfScope prof(g, PROF_SLOT_FACT);
    switch (g->lukind) {
      case LUKIND_CLU:
        if (!g->clu) return 2;
        g->clu->ratrange = clamp_ratrange(g->ratrange);
        if (g->aijtol > 0.0) g->clu->eps = g->aijtol;
        s = clu_fact(g->clu, g->col, g->bhead);
        break;
      case LUKIND_GLU:
        s = glu_fact(g);
        break;
      case LUKIND_SLU: {
        if (!g->slu) return 2;
        int it = 0, lpc = 0, dummy = 0;
        if (g->model) {
          VQgetQuickbackInfo(g->model, 1, 11703, &it);
          VQgetQuickbackInfo(g->model, 1, 11706, &lpc);
        }
        slu_set_iinfo(g->slu, SLU_IINFO_ITER, it);
        slu_set_iinfo(g->slu, SLU_IINFO_ITER2, lpc);
        slu_get_iinfo(g->slu, SLU_IINFO_NUM_FACTOR, &dummy);
        s = slu_do_factor(g->slu, g->bhead);
        break;
      }
      default:
        return 3;
    }
    if (s != 0) return s;
    g->cond2est = VQI_lu_get_condest(g, 2);
    g->cond4est = VQI_lu_get_condest(g, 4);
    g->rcond = VQI_lu_get_rcond(g);
    double x = 0.0;
    if (VQI_lu_get_dpar(g, LUOPT_EPS_PIVREL, &x) == 0) g->mkweps = x;
  }
  if (g->prtfg25) VQI_lu_dump(g, nullptr);
  return 0;
}

int VQI_lu_update(glp *g) {
  if (!g) return 3;
  ProfScope prof(g, PROF_SLOT_UPDATE);
  switch (g->lukind) {
    case LUKIND_CLU:
      if (!g->clu) return 2;
      return clu_update(g->clu, g->spdir, g->pivcol, g->pivi, g->pivcl, g->pivcoe);
    case LUKIND_SLU:
      if (!g->slu) return 2;
      slu_set_dinfo(g->slu, SLU_DINFO_UPD_SCALE, g->pivcoe);
      slu_set_iinfo(g->slu, SLU_IINFO_UPD_FLAG, g->spdir);
      return slu_update(g->slu, g->pivi);
    case LUKIND_GLU:
      return glu_update(g);
    default:
      return 3;
  }
}

int VQI_lu_ftran(glp *g, svec *in, svec *out, int flag) {
  if (!g || !in || !out) return 0;
  ProfScope prof(g, PROF_SLOT_FTRAN);
  switch (g->lukind) {
    case LUKIND_CLU:
      if (!g->clu) return 0;
      g->clu->slackbas = g->nobasis;
      clu_do_ftran(g->clu, in, out);
      break;
    case LUKIND_SLU: {
      if (!g->slu) return 0;
      const SplexPam *p = pam_of(g);
      double tol = p ? p->lu_spvtol_ftran : 0.2;
      if (g->m * tol > g->pcolnz || g->luupdtype == 0)
        slu_do_ftran_ss(g->slu, in, out, flag);
      else
        slu_do_ftran_sd(g->slu, in, out, flag);
      break;
    }
    case LUKIND_GLU:
      copy_svec(g->m, in, out);
      glu_ftran(g, out);
      break;
    default:
      return 0;
  }
  count_result(out);
  return 0;
}

int VQI_lu_ftran2(glp *g, svec *in1, svec *out1, svec *in2, svec *out2, int flag) {
  if (!g || !in1 || !out1 || !in2 || !out2) return 0;
  switch (g->lukind) {
    case LUKIND_CLU:
      VQI_lu_ftran(g, in1, out1, flag);
      VQI_lu_ftran(g, in2, out2, flag);
      return 0;
    case LUKIND_SLU: {
      if (!g->slu) return 0;
      ProfScope prof(g, PROF_SLOT_FTRAN);
      slu_do_ftran_ssss(g->slu, in1, out1, in2, out2, flag);
      count_result(out1);
      count_result(out2);
      return 0;
    }
    case LUKIND_GLU:
      VQI_lu_ftran(g, in1, out1, flag);
      VQI_lu_ftran(g, in2, out2, 0);
      return 0;
    default:
      return 0;
  }
}

int VQI_lu_btran(glp *g, svec *in, svec *out) {
  if (!g || !in || !out) return 0;
  ProfScope prof(g, PROF_SLOT_BTRAN);
  switch (g->lukind) {
    case LUKIND_CLU:
      if (!g->clu) return 0;
      g->clu->slackbas = g->nobasis;
      clu_do_btran(g->clu, in, out);
      break;
    case LUKIND_SLU: {
      if (!g->slu) return 0;
      const SplexPam *p = pam_of(g);
      double tol = p ? p->lu_spvtol_btran : 0.1;
      if (g->m * tol > g->rhonz || out->keep_input || g->luupdtype == 0)
        slu_do_btran_ss(g->slu, in, out);
      else
        slu_do_btran_sd(g->slu, in, out);
      break;
    }
    case LUKIND_GLU:
      copy_svec(g->m, in, out);
      glu_btran(g, out);
      break;
    default:
      return 0;
  }
  count_result(out);
  return 0;
}

double VQI_lu_get_rcond(glp *g) {
  if (!g) return 1.0;
  switch (g->lukind) {
    case LUKIND_CLU: return clu_get_rcond(g->clu);
    case LUKIND_SLU: return g->slu ? slu_get_rcond(g->slu) : 1.0;
    case LUKIND_GLU: return glu_get_rcond(g);
    default: return 1.0;
  }
}

double VQI_lu_get_condest(glp *g, int type) {
  if (!g) return 1.0;
  switch (g->lukind) {
    case LUKIND_SLU:
      if (!g->slu) return 1.0;
      if (type == 1) return slu_get_condest1(g->slu);
      if (type == 2) return slu_get_condest2(g->slu);
      return slu_get_condest4(g->slu);
    case LUKIND_GLU:
      if (type == 1) return glu_get_condest1(g);
      if (type == 2) return glu_get_condest2(g);
      return glu_get_condest4(g);
    default:
      return 1.0;
  }
}

int VQI_lu_get_wfact(glp *g) {
  if (!g) return 0;
  switch (g->lukind) {
    case LUKIND_CLU: return clu_get_wfact(g->clu, g->refacfrq, g->refacfrqmin);
    case LUKIND_SLU: return g->slu ? slu_get_wfact(g->slu, g->refacfrq, g->refacfrqmin) : 0;
    case LUKIND_GLU: return glu_get_wfact(g);
    default: return 0;
  }
}

int VQI_lu_eta_size(glp *g) {
  if (!g) return 0;
  switch (g->lukind) {
    case LUKIND_CLU: return clu_eta_size(g->clu);
    case LUKIND_SLU: return g->slu ? slu_eta_size(g->slu) : 0;
    case LUKIND_GLU: return std::max(glu_eta_size(g), g->nupd);
    default: return 0;
  }
}

int VQI_lu_num_pnonz(glp *g) {
  if (!g) return 0;
  switch (g->lukind) {
    case LUKIND_CLU: return clu_num_pnonz(g->clu);
    case LUKIND_SLU: return g->slu ? slu_num_pnonz(g->slu) : 0;
    case LUKIND_GLU: return glu_num_pnonz(g);
    default: return 0;
  }
}

int VQI_lu_num_lnonz(glp *g) {
  if (!g) return 0;
  switch (g->lukind) {
    case LUKIND_CLU: return clu_num_lnonz(g->clu);
    case LUKIND_SLU: return g->slu ? slu_num_lnonz(g->slu) : 0;
    case LUKIND_GLU: return glu_num_lnonz(g);
    default: return 0;
  }
}

int VQI_lu_num_unonz(glp *g) {
  if (!g) return 0;
  switch (g->lukind) {
    case LUKIND_CLU: return clu_num_unonz(g->clu);
    case LUKIND_SLU: return g->slu ? slu_num_unonz(g->slu) : 0;
    case LUKIND_GLU: return glu_num_unonz(g);
    default: return 0;
  }
}

int VQI_lu_num_spsize(glp *g) {
  if (!g) return 0;
  switch (g->lukind) {
    case LUKIND_CLU: return clu_num_spsize(g->clu);
    case LUKIND_SLU: return g->slu ? slu_num_spsize(g->slu) : 0;
    case LUKIND_GLU: return glu_num_spsize(g);
    default: return 0;
  }
}

int VQI_lu_npcand(glp *g) {
  if (!g) return 0;
  switch (g->lukind) {
    case LUKIND_CLU: return clu_get_npcand(g->clu);
    case LUKIND_SLU: return g->slu ? slu_get_npcand(g->slu) : 0;
    case LUKIND_GLU: return glu_get_npcand(g);
    default: return 0;
  }
}

int VQI_lu_lusp_len(glp *g) {
  if (!g) return 0;
  switch (g->lukind) {
    case LUKIND_CLU: return clu_lusp_len(g->clu);
    case LUKIND_SLU: return g->slu ? slu_lusp_len(g->slu) : 0;
    case LUKIND_GLU: return glu_lusp_len(g);
    default: return 0;
  }
}

void VQI_lu_reset_lusp(glp *g) {
  if (!g) return;
  switch (g->lukind) {
    case LUKIND_CLU: clu_reset_lusp(g->clu); break;
    case LUKIND_SLU: if (g->slu) slu_reset_lusp(g->slu); break;
    case LUKIND_GLU: glu_reset_lusp(g); break;
    default: break;
  }
}

void VQI_lu_eta_roll(glp *g, int k) {
  if (!g) return;
  switch (g->lukind) {
    case LUKIND_CLU: clu_eta_roll(g->clu, k); break;
    case LUKIND_SLU: if (g->slu) slu_eta_roll(g->slu); break;
    case LUKIND_GLU: glu_eta_roll(g); break;
    default: break;
  }
}

int VQI_lu_tpos(glp *g) {
  if (!g || g->lukind != LUKIND_CLU || !g->clu) return 0;
  return clu_tpos(g->clu);
}

int VQI_lu_set_ipar(glp *g, int id, int value) {
  if (!g) return 0;
  switch (g->lukind) {
    case LUKIND_CLU: return clu_set_ipar(g->clu, id, value);
    case LUKIND_SLU: return g->slu ? slu_set_ipar(g->slu, id, value) : 0;
    case LUKIND_GLU: return glu_set_ipar(g, id, value);
    default: return 0;
  }
}

int VQI_lu_get_ipar(glp *g, int id, int *value) {
  if (!g) return 0;
  switch (g->lukind) {
    case LUKIND_CLU: return clu_get_ipar(g->clu, id, value);
    case LUKIND_SLU: return g->slu ? slu_get_ipar(g->slu, id, value) : 0;
    case LUKIND_GLU: return glu_get_ipar(g, id, value);
    default: return 0;
  }
}

int VQI_lu_set_dpar(glp *g, int id, double value) {
  if (!g) return 0;
  int rc = 0;
  switch (g->lukind) {
    case LUKIND_CLU: rc = clu_set_dpar(g->clu, id, value); break;
    case LUKIND_SLU: rc = g->slu ? slu_set_dpar(g->slu, id, value) : 0; break;
    case LUKIND_GLU: rc = glu_set_dpar(g, id, value); break;
    default: rc = 0; break;
  }
  if (id == LUOPT_EPS_PIVREL) g->mkweps = value;
  return rc;
}

int VQI_lu_get_dpar(glp *g, int id, double *value) {
  if (!g) return 0;
  switch (g->lukind) {
    case LUKIND_CLU: return clu_get_dpar(g->clu, id, value);
    case LUKIND_SLU: return g->slu ? slu_get_dpar(g->slu, id, value) : 0;
    case LUKIND_GLU: return glu_get_dpar(g, id, value);
    default: return 0;
  }
}

int VQI_lu_set_vinfo(glp *g, int id, svec *v) {
  if (!g || g->lukind != LUKIND_SLU || !g->slu) return 0;
  return slu_set_vinfo(g->slu, id, v);
}

int VQI_lu_get_iinfo(glp *g, int id, int *value) {
  if (!g) return 0;
  if (id < LUINFO_SIMPLEX_FIRST || id > LUINFO_SIMPLEX_LAST) return 2009;
  const int bid = 3004 + (id - LUINFO_SIMPLEX_FIRST);
  switch (g->lukind) {
    case LUKIND_CLU: return clu_get_iinfo(g->clu, bid, value);
    case LUKIND_SLU: return g->slu ? slu_get_iinfo(g->slu, bid, value) : 0;
    case LUKIND_GLU: return glu_get_iinfo(g, bid, value);
    default: return 0;
  }
}

int VQI_lu_get_dinfo(glp *g, int id, double *value) {
  if (!g) return 0;
  if (id < 3101 || id > 3105) return 2009;
  switch (g->lukind) {
    case LUKIND_CLU: return clu_get_dinfo(g->clu, id, value);
    case LUKIND_SLU: return g->slu ? slu_get_dinfo(g->slu, id, value) : 0;
    case LUKIND_GLU: return glu_get_dinfo(g, id, value);
    default: return 0;
  }
}

int VQI_lu_stat(glp *g) {
  if (!g) return 5;
  switch (g->lukind) {
    case LUKIND_CLU: return clu_get_lu_stat(g->clu);
    case LUKIND_SLU: return g->slu ? slu_get_lu_stat(g->slu) : 5;
    case LUKIND_GLU: return glu_get_lu_stat(g);
    case LUKIND_XLU: return xlu_get_lu_stat(g);
    default: return 5;
  }
}

int VQI_lu_get_rank(glp *g) {
  if (!g) return 0;
  switch (g->lukind) {
    case LUKIND_CLU: return clu_get_rank(g->clu);
    case LUKIND_SLU: return g->slu ? slu_get_rank(g->slu) : 0;
    case LUKIND_GLU: {
      int r = glu_get_rank(g);
      return r == 0 ? g->m : r;
    }
    case LUKIND_XLU: return xlu_get_rank(g);
    default: return 0;
  }
}

int VQI_lu_sing_num(glp *g, int *count) {
  if (count) *count = 0;
  if (!g || !count) return 0;
  if (g->lukind == LUKIND_SLU && g->slu) return slu_get_singular_cnt(g->slu, count);
  return 0;
}

int VQI_lu_sing_idx(glp *g, int *pos, int *row, int k) {
  if (pos) *pos = -1;
  if (row) *row = -1;
  if (!g || !pos || !row) return 2009;
  switch (g->lukind) {
    case LUKIND_SLU: return g->slu ? slu_get_singular_idx(g->slu, pos, row, k) : 2009;
    case LUKIND_GLU: return glu_get_singular_idx(g, pos, row, k);
    default: return 2009;
  }
}

void VQI_lu_disp_params(glp *g) {
  if (g && g->lukind == LUKIND_SLU && g->slu) slu_disp_params(g->slu);
}

void *VQI_lu_profiles(glp *g) {
  if (g && g->lukind == LUKIND_SLU && g->slu) return slu_profiles(g->slu);
  return nullptr;
}

int VQI_lu_num_profiled(glp *) { return 19; }

int VQI_lu_redim(glp *g, int newdim) {
  if (!g) return 0;
  // Without a back end there is nothing to shrink (the instance is still
  // being built).
  if (!g->clu && !g->slu && !g->glu && !g->xlu) return 0;
  switch (g->lukind) {
    case LUKIND_SLU: return slu_redim(g->slu, newdim);
    case LUKIND_CLU:
    case LUKIND_GLU:
    case LUKIND_XLU: return 2029;
    default: return 0;
  }
}

int VQI_lu_dump(glp *g, const char *path) {
  if (!g) return -1;
  if (!path) {
    const Model *mod = g->model;
    const char *src = mod ? mod->szSourceName : "";
    if ((!src || !src[0]) && mod && mod->pParentModel) src = mod->pParentModel->szSourceName;
    const int m = g->m, n = g->n, nf = g->nfact;
    if (src && src[0]) {
      // Directory and file name of the model's source file.
      char dir[1024], base[1024], name[1100];
      const char *slash = std::strrchr(src, '/');
      if (slash) {
        size_t dl = static_cast<size_t>(slash - src);
        std::snprintf(dir, sizeof dir, "%.*s", static_cast<int>(std::min(dl, sizeof dir - 1)), src);
        std::snprintf(base, sizeof base, "%s", slash + 1);
      } else {
        std::snprintf(dir, sizeof dir, ".");
        std::snprintf(base, sizeof base, "%s", src);
      }
      const char *ext = g->lukind == LUKIND_SLU ? ".slu" : (g->lukind == LUKIND_CLU ? ".clu" : ".xlu");
      vqi_strcpy_newext(name, base, ext);
      std::snprintf(g->lu_dump_path, sizeof g->lu_dump_path, "%s/lu/%s.%dx%d.%d", dir, name, m, n, nf);
    } else {
      std::snprintf(g->lu_dump_path, sizeof g->lu_dump_path, "%s/lu/%s.lu.%dx%d.%d", ".", "temp", m, n, nf);
    }
    path = g->lu_dump_path;
  }
  switch (g->lukind) {
    case LUKIND_CLU: clu_print_fact(g->clu, path, g->col, g->bhead); return 0;
    case LUKIND_SLU: if (g->slu) slu_print_fact(g->slu, path); return 0;
    default: return 2009;
  }
}

// Path the instance's last dump with a built path was written to.
const char *vqi_lu_dump_path(const glp *g) { return g ? g->lu_dump_path : ""; }

int VQI_lu_sparsify(int n, svec *v, double ratio) {
  if (!v || v->top >= 0 || n <= 0) return 0;
  const double tiny = 2.220446049250313e-16;
  int cnt = 0;
  for (int i = 0; i < n; ++i)
    if (std::fabs(v->val[i]) > tiny) ++cnt;
  if (n * ratio > cnt) {
    int k = 0;
    for (int i = 0; i < n; ++i)
      if (std::fabs(v->val[i]) > tiny) {
        v->val[k] = v->val[i];
        v->ind[k] = i;
        ++k;
      }
    v->top = k;
  }
  return 0;
}

int VQI_lu_map_stat(glp *) { return 0; }
