// The stochastic-parameter name store of a model's SPData: the names that an
// instruction-list file gives its stochastic-parameter operands, kept in one
// text buffer with an offset per parameter so that writers can name them.
#include <cstdlib>
#include <cstring>

#include "clib/base/model.h"
#include "spex/spdata.h"
#include "varko.h"

int VQallocateSPData(Model *model) {
  if (!model) return VQERR_ILLEGAL_NULL_POINTER;
  VQfreeStocMemory(model);
  model->spdata = static_cast<SPData *>(std::calloc(1, sizeof(SPData)));
  return model->spdata ? 0 : VQERR_OUT_OF_MEMORY;
}

int vqi_set_stoc_par_names(Model *model, int count, const char *const *names) {
  if (!model || count < 0 || (count > 0 && !names)) return VQERR_ILLEGAL_NULL_POINTER;
  if (!model->spdata)
    if (int rc = VQallocateSPData(model)) return rc;
  SPData *sp = model->spdata;
  size_t bytes = 0;
  for (int k = 0; k < count; ++k) bytes += std::strlen(names[k]) + 1;
  char *buf = static_cast<char *>(std::malloc(bytes ? bytes : 1));
  int *off = static_cast<int *>(std::malloc(sizeof(int) * (count ? count : 1)));
  if (!buf || !off || bytes > static_cast<size_t>(INT32_MAX)) {
    std::free(buf);
    std::free(off);
    return VQERR_OUT_OF_MEMORY;
  }
  size_t at = 0;
  for (int k = 0; k < count; ++k) {
    const size_t n = std::strlen(names[k]) + 1;
    std::memcpy(buf + at, names[k], n);
    off[k] = static_cast<int>(at);
    at += n;
  }
  std::free(sp->paszStocParNames);
  std::free(sp->pszStocParNameBuf);
  std::free(sp->paiStocParNameOff);
  sp->paszStocParNames = nullptr;
  sp->pszStocParNameBuf = buf;
  sp->paiStocParNameOff = off;
  sp->nStocParNames = count;
  return 0;
}

int VQgetStocParName(Model *model, int k, char *name, int size) {
  if (!model || !name || size < 1) return VQERR_ILLEGAL_NULL_POINTER;
  const SPData *sp = model->spdata;
  if (!sp || !sp->pszStocParNameBuf || !sp->paiStocParNameOff) return 2009;
  if (k < 0 || k >= sp->nStocParNames) return 2052;
  const char *s = sp->pszStocParNameBuf + sp->paiStocParNameOff[k];
  std::strncpy(name, s, static_cast<size_t>(size) - 1);
  name[size - 1] = 0;
  return 0;
}
