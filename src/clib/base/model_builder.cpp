// Builder interface of the model store for the file readers.
#include "clib/base/model_builder.h"

#include <cstdio>
#include <cstring>

#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"

int vqi_model_set_ranges(Model *model, const double *ranges, int m) {
  if (!model) return 2010;
  if (m <= 0 || !ranges) return 0;
  if (m > model->nCons) return 2012;
  double *r = nullptr;
  int rc = DoubleCalloc(&r, static_cast<uint64_t>(model->nCons) + 1, __FILE__, __LINE__);
  if (rc) return rc;
  std::memcpy(r, ranges, sizeof(double) * static_cast<size_t>(m));
  vqi_free(&model->padR);
  model->padR = r;
  return 0;
}

int vqi_model_set_file_error(Model *model, int line, const char *text) {
  if (!model) return 2010;
  vqi_free(&model->pszFileErrText);
  model->nFileErrLine = line;
  if (!text) return 0;
  // A whole file line may be long; VQgetFileError promises at most 1023
  // characters so that a 1,024-byte buffer always holds the text.
  char cut[1024];
  snprintf(cut, sizeof cut, "%s", text);
  return vqi_strdup(&model->pszFileErrText, cut);
}
