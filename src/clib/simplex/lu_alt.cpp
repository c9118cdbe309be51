// LU back-end kinds 5 (`glu` adaptor) and 6 (`xlu` package): neither can run
// a simplex, since no outside LU package is linked in. The adaptor's
// constructor reports 2029 and every other entry answers as for a missing
// factor; kind 6 is refused by the dispatch before it gets here. Also the
// exported load and name hooks of a run-time MUMPS solver, which this system
// does not have (the unload hook lives with the other library bridges).
#include "clib/simplex/lu_alt.h"

#include "clib/base/env.h"
#include "varko.h"
#include "clib/base/vq_internal.h"

void *glu_create(glp *, int *code) {
  if (code) *code = 2029;
  return nullptr;
}
void glu_delete(glp *) {}
int glu_fact(glp *) { return 0; }
int glu_update(glp *) { return -1; }
void glu_ftran(glp *, svec *) {}
void glu_btran(glp *, svec *) {}
// Without a factor the rank is 0, below m: the reciprocal condition is 0.
double glu_get_rcond(glp *g) { return (g && g->m > 0) ? 0.0 : 1.0; }
double glu_get_condest1(glp *g) { return (g && g->m > 0) ? 0.0 : -1.0; }
double glu_get_condest2(glp *g) { return (g && g->m > 0) ? 1.0 : -1.0; }
double glu_get_condest4(glp *g) { return glu_get_condest2(g); }
int glu_get_wfact(glp *) { return 0; }
int glu_eta_size(glp *) { return 0; }
int glu_num_pnonz(glp *) { return 0; }
int glu_num_lnonz(glp *) { return 0; }
int glu_num_unonz(glp *) { return 0; }
int glu_num_spsize(glp *) { return 0; }
int glu_get_npcand(glp *) { return 10; }
int glu_lusp_len(glp *) { return 0; }
void glu_reset_lusp(glp *) {}
void glu_eta_roll(glp *) {}
// The adaptor keeps its options in its handle, which never exists.
int glu_set_ipar(glp *g, int, int) { return g && g->glu ? 0 : 2010; }
int glu_get_ipar(glp *g, int, int *) { return g && g->glu ? 0 : 2010; }
int glu_set_dpar(glp *g, int, double) { return g && g->glu ? 0 : 2010; }
int glu_get_dpar(glp *g, int, double *) { return g && g->glu ? 2011 : 2010; }
int glu_get_iinfo(glp *, int, int *) { return 2009; }
int glu_get_dinfo(glp *, int, double *) { return -1; }
int glu_get_lu_stat(glp *) { return 5; }
int glu_get_rank(glp *) { return 0; }
int glu_get_singular_idx(glp *, int *, int *, int) { return 2009; }
int xlu_get_lu_stat(glp *) { return 5; }
int xlu_get_rank(glp *) { return 0; }

extern "C" {

VQ_API int VQloadMUMPS(pVQenv env, const char *pszLibFile) try {
  (void)env;
  (void)pszLibFile;
  return 2029;
} VQI_API_CATCH(int)

// No operation of this system records a MUMPS library, so there is never a
// name to report.
VQ_API const char *VQgetMUMPSDllName(pVQenv env) try {
  (void)env;
  return nullptr;
} VQI_API_CATCH(const char *)

}  // extern "C"
