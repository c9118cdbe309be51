// The parameter side of a model: byte copies of the environment's parameter
// blocks (all but CommonPam), the model's copy of the item list bound to the
// model's own fields, and the few block fields the model store reads (print
// levels, solver-context marks, the cut-row flag).
#include <cstdlib>
#include <cstring>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"

#if __has_include("clib/base/params.h")
#include "clib/base/params.h"
#define VARKO_HAVE_PARAM_BLOCKS 1
#endif

// Item-list operations of the parameter module.
int gss_copy_items(par_list_t *src, par_list_t **dst);
int gss_count_items(par_list_t *list);
void gss_free_items(par_list_t **list);
void VQI_SetParModelRef(Model *model);

namespace {

#ifdef VARKO_HAVE_PARAM_BLOCKS
template <class T>
int copy_block(T **dst, const T *src) {
  T *b = static_cast<T *>(calloc(1, sizeof(T)));
  if (!b) return 2001;
  if (src) memcpy(static_cast<void *>(b), static_cast<const void *>(src), sizeof(T));
  free(*dst);
  *dst = b;
  return 0;
}
#endif

}  // namespace

int vqi_model_copy_env_pams(Model *m) {
  Env *env = m->env;
  if (!env) return 2010;
#ifdef VARKO_HAVE_PARAM_BLOCKS
  if (copy_block(&m->SolverPam, env->SolverPam) || copy_block(&m->SplexPam, env->SplexPam) ||
      copy_block(&m->BandBPam, env->BandBPam) || copy_block(&m->NLPPam, env->NLPPam) ||
      copy_block(&m->GOPPam, env->GOPPam) || copy_block(&m->IISPam, env->IISPam) ||
      copy_block(&m->SPPam, env->SPPam))
    return 2001;
#endif
  if (env->AllPamItems) {
    int rc = gss_copy_items(env->AllPamItems, &m->AllPamItems);
    if (rc) return rc;
  }
  if (m->AllPamItems) {
#ifdef VARKO_HAVE_PARAM_BLOCKS
    m->AllPamItems->xxx_pos = 2048;
#endif
    m->nAllPamItems = gss_count_items(m->AllPamItems);
    VQI_SetParModelRef(m);
  }
  return 0;
}

void vqi_model_free_pams(Model *m) {
  vqi_free(&m->GOPPam);
  vqi_free(&m->SolverPam);
  vqi_free(&m->SplexPam);
  vqi_free(&m->NLPPam);
  vqi_free(&m->IISPam);
  vqi_free(&m->SPPam);
  if (m->AllPamItems) gss_free_items(&m->AllPamItems);
  m->nAllPamItems = 0;
  vqi_free(&m->BandBPam);
}

int vqi_model_print_levels(const Model *m, int *lp, int *mip, int *nlp) {
  *lp = *mip = *nlp = 0;
#ifdef VARKO_HAVE_PARAM_BLOCKS
  if (m->SplexPam) *lp = m->SplexPam->lp_printlevel;
  if (m->BandBPam) *mip = m->BandBPam->mip_printlevel;
  if (m->NLPPam) *nlp = m->NLPPam->print_level;
#else
  (void)m;
#endif
  return 0;
}

int vqi_model_in_internal_use(const Model *m) {
  if (m->instrCodeModel) return 1;
#ifdef VARKO_HAVE_PARAM_BLOCKS
  if (const SplexPam *p = m->SplexPam) {
    if (p->in_mip || p->in_bnp || p->in_nlp || p->in_dual || p->in_msw || p->in_stoc || p->in_ga ||
        p->in_prealg || p->in_cc || p->in_internal || p->in_ranges)
      return 1;
  }
  if (m->IISPam && m->IISPam->iis_running) return 1;
#endif
  return 0;
}

int vqi_model_lp_prtfg(const Model *m) {
#ifdef VARKO_HAVE_PARAM_BLOCKS
  if (m->SplexPam) return m->SplexPam->lp_prtfg;
#else
  (void)m;
#endif
  return 0;
}

int vqi_model_lp_xmode(const Model *m) {
#ifdef VARKO_HAVE_PARAM_BLOCKS
  if (m->SplexPam) return m->SplexPam->lp_xmode;
#else
  (void)m;
#endif
  return 0;
}

int vqi_splex_cut_rows_flag(const Model *m) {
  (void)m;
  return 0;
}

int vqi_in_mip_solve(const Model *m) {
#ifdef VARKO_HAVE_PARAM_BLOCKS
  if (m->SplexPam) return m->SplexPam->in_mip != 0;
#else
  (void)m;
#endif
  return 0;
}

int vqi_model_ipmsol(const Model *m) {
#ifdef VARKO_HAVE_PARAM_BLOCKS
  if (m->SplexPam) return m->SplexPam->solver_ipmsol;
#else
  (void)m;
#endif
  return 0;
}

int vqi_model_iis_getmode(const Model *m) {
#ifdef VARKO_HAVE_PARAM_BLOCKS
  if (m->IISPam) return m->IISPam->iis_getmode;
#else
  (void)m;
#endif
  return 0;
}

// Solver-context marks of the change protocol: 1 the NLP sub-solve, 2 the
// infeasibility analysis, 3 any of global, NLP sub-solve, MIP solve or
// multistart, 4 the global optimiser.
int vqi_model_ctx_mark(const Model *m, int which) {
#ifdef VARKO_HAVE_PARAM_BLOCKS
  const SplexPam *s = m->SplexPam;
  bool nlp = s && s->in_nlp, mip = s && s->in_mip, msw = s && s->in_msw;
  bool gop = m->GOPPam && m->GOPPam->gop_subsolve;
  bool iis = m->IISPam && m->IISPam->iis_running;
  switch (which) {
    case 1: return nlp;
    case 2: return iis;
    case 3: return gop || nlp || mip || msw;
    case 4: return gop;
    default: return 0;
  }
#else
  (void)m;
  (void)which;
  return 0;
#endif
}
