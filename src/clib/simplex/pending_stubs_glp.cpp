// Temporary weak stand-ins (basis factorisation and instance builder side) for
// functions other modules own; each is replaced by the real definition as soon
// as that lands (the strong symbol wins at link time).
#include <cstdio>
#include <cstring>
#include <sys/time.h>

#include "bnb/lt_timer.h"
#include "varko.h"

__attribute__((weak)) double lt_tic_cputime() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return static_cast<double>(tv.tv_sec) + 1e-6 * static_cast<double>(tv.tv_usec);
}

__attribute__((weak)) void vqi_strcpy_newext(char *dest, const char *path, const char *ext) {
  const char *dot = std::strrchr(path, '.');
  size_t n = dot ? static_cast<size_t>(dot - path) : std::strlen(path);
  std::memcpy(dest, path, n);
  dest[n] = '\0';
  if (ext[0] != '.') std::strcat(dest, ".");
  std::strcat(dest, ext);
}

extern "C" __attribute__((weak)) int VQgetQuickbackInfo(pVQmodel, int, int, void *pvValue) {
  if (pvValue) *static_cast<int *>(pvValue) = 0;
  return 2009;
}

// Sparse LU package entry points used by the LU dispatch. Until the package
// lands, creating it fails, so instances with LU kind 4 cannot be built.
#include "clib/slu/slu.h"
#define SLU_WEAK __attribute__((weak))
SLU_WEAK SluHandle *slu_create(int, void *, SluFetch, int *error) {
  if (error) *error = 3;
  return nullptr;
}
SLU_WEAK void slu_delete(SluHandle **h) {
  if (h) *h = nullptr;
}
SLU_WEAK int slu_redim(SluHandle *, int) { return 2029; }
SLU_WEAK int slu_set_ipar(SluHandle *, int, int) { return 0; }
SLU_WEAK int slu_get_ipar(SluHandle *, int, int *) { return 0; }
SLU_WEAK int slu_set_dpar(SluHandle *, int, double) { return 0; }
SLU_WEAK int slu_get_dpar(SluHandle *, int, double *) { return 2011; }
SLU_WEAK int slu_get_iinfo(SluHandle *, int, int *) { return 0; }
SLU_WEAK int slu_set_iinfo(SluHandle *, int, int) { return 0; }
SLU_WEAK int slu_get_dinfo(SluHandle *, int, double *) { return 0; }
SLU_WEAK int slu_set_dinfo(SluHandle *, int, double) { return 0; }
SLU_WEAK int slu_set_vinfo(SluHandle *, int, svec *) { return 0; }
SLU_WEAK int slu_set_logback(SluHandle *, SluLogback, void *) { return 0; }
SLU_WEAK int slu_do_factor(SluHandle *, const int *) { return 3; }
SLU_WEAK int slu_update(SluHandle *, int) { return 3; }
SLU_WEAK int slu_do_ftran_sd(SluHandle *, svec *, svec *, int) { return 0; }
SLU_WEAK int slu_do_ftran_ss(SluHandle *, svec *, svec *, int) { return 0; }
SLU_WEAK int slu_do_ftran_ssss(SluHandle *, svec *, svec *, svec *, svec *, int) { return 0; }
SLU_WEAK int slu_do_btran_sd(SluHandle *, svec *, svec *) { return 0; }
SLU_WEAK int slu_do_btran_ss(SluHandle *, svec *, svec *) { return 0; }
SLU_WEAK int slu_get_rank(SluHandle *) { return 0; }
SLU_WEAK int slu_get_lu_stat(SluHandle *) { return 5; }
SLU_WEAK int slu_get_singular_cnt(SluHandle *, int *cnt) {
  if (cnt) *cnt = 0;
  return 0;
}
SLU_WEAK int slu_get_singular_idx(SluHandle *, int *, int *, int) { return 2009; }
SLU_WEAK double slu_get_rcond(SluHandle *) { return 1.0; }
SLU_WEAK double slu_get_condest1(SluHandle *) { return 1.0; }
SLU_WEAK double slu_get_condest2(SluHandle *) { return 1.0; }
SLU_WEAK double slu_get_condest4(SluHandle *) { return 1.0; }
SLU_WEAK int slu_num_lnonz(SluHandle *) { return 0; }
SLU_WEAK int slu_num_unonz(SluHandle *) { return 0; }
SLU_WEAK int slu_num_pnonz(SluHandle *) { return 0; }
SLU_WEAK int slu_eta_size(SluHandle *) { return 0; }
SLU_WEAK int slu_num_spsize(SluHandle *) { return 0; }
SLU_WEAK int slu_get_npcand(SluHandle *) { return 0; }
SLU_WEAK int slu_get_wfact(SluHandle *, int, int) { return 0; }
SLU_WEAK int slu_lusp_len(SluHandle *) { return 0; }
SLU_WEAK void slu_eta_roll(SluHandle *) {}
SLU_WEAK void slu_reset_lusp(SluHandle *) {}
SLU_WEAK void slu_disp_params(SluHandle *) {}
SLU_WEAK int slu_print_fact(SluHandle *, const char *) { return 0; }
SLU_WEAK SluProfile *slu_profiles(SluHandle *) { return nullptr; }
