// String constants of instruction lists: loading them whole or one at a
// time, numbering them by their rank in byte order (equal texts share one
// rank, so comparisons of strings become comparisons of numbers), reading
// a rank back, and releasing them.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/vq_internal.h"
#include "clib/nlp/instruction_list.h"
#include "varko.h"

namespace {

int compare_string(const StringRecord &a, const StringRecord &b) {
  const int c = strcmp(a.text, b.text);  // strcmp compares bytes as unsigned characters
  return (c > 0) - (c < 0);
}

int text_ok(Model *m, const char *text) {
  int lim = 20;
  VQgetModelIntParameter(m, VQ_IPARAM_STRING_LENLMT, &lim);
  const size_t len = strlen(text);
  return len >= 1 && len <= (size_t)lim ? 0 : 2061;
}

int reserve(StringData &sd, int need) {
  if (need <= sd.capacity && sd.records) return 0;
  int cap = sd.capacity > 0 ? sd.capacity : 1;
  while (cap < need) cap *= 2;
  if (vqi_grow(&sd.records, sd.count, cap) || vqi_grow(&sd.values, sd.count, cap) || vqi_grow(&sd.order, sd.count, cap))
    return 2001;
  sd.capacity = cap;
  return 0;
}

int append(StringData &sd, const char *text) {
  if (reserve(sd, sd.count + 1)) return 2001;
  char *copy = nullptr;
  if (vqi_strdup(&copy, text)) return 2001;
  sd.records[sd.count].index = sd.count;
  sd.records[sd.count].text = copy;
  sd.count++;
  return 0;
}

int build(StringData &sd) {
  std::sort(sd.records, sd.records + sd.count,
            [](const StringRecord &a, const StringRecord &b) { return compare_string(a, b) < 0; });
  double rank = 0;
  for (int k = 0; k < sd.count; ++k) {
    if (k > 0) {
      const int c = compare_string(sd.records[k - 1], sd.records[k]);
      if (c > 0) return 2015;
      if (c < 0) rank += 1;
    } else {
      rank = 1;
    }
    sd.values[sd.records[k].index] = rank;
    sd.order[sd.records[k].index] = k;
  }
  return 0;
}

int loaded_check(Model *m) {
  if (!m) return 2010;
  if (m->nCons > 0 || m->nVars > 0) return 2030;
  return 0;
}

int load_strings(Model *m, int n, char **texts) {
  if (!m || !texts) return 2010;
  if (int rc = loaded_check(m)) return rc;
  if (m->instStringsBuilt != 0) return 2059;
  if (n < 0) return 2012;
  for (int k = 0; k < n; ++k) {
    if (!texts[k]) return 2010;
    if (int rc = text_ok(m, texts[k])) return rc;
  }
  // Everything is checked before the first string is stored.
  StringData fresh{};
  for (int k = 0; k < n; ++k)
    if (append(fresh, texts[k])) {
      free_string_data(&fresh);
      return 2001;
    }
  if (int rc = build(fresh)) {
    free_string_data(&fresh);
    return rc;
  }
  if (int rc = VQallocateInstruction(m)) {
    free_string_data(&fresh);
    return rc;
  }
  free_string_data(&m->instrList->strData);
  m->instrList->strData = fresh;
  m->instStringsBuilt = 1;
  return 0;
}

int load_string(Model *m, const char *text) {
  if (!m || !text) return 2010;
  if (int rc = loaded_check(m)) return rc;
  if (m->instStringsBuilt == 1) return 2059;
  if (int rc = text_ok(m, text)) return rc;
  const bool created = !m->instrList;
  if (int rc = VQallocateInstruction(m)) return rc;
  if (int rc = append(m->instrList->strData, text)) {
    if (created) VQdeleteInstruction(&m->instrList);
    return rc;
  }
  m->instStringsBuilt = -1;
  return 0;
}

int build_strings(Model *m) {
  if (int rc = loaded_check(m)) return rc;
  if (m->instStringsBuilt == 1) return 2059;
  if (!m->instrList || m->instrList->strData.count == 0) return 0;
  if (int rc = build(m->instrList->strData)) return rc;
  m->instStringsBuilt = 1;
  return 0;
}

}  // namespace

extern "C" {

VQ_API int VQloadStringData(pVQmodel model, int nStrings, char **paszStringData) {
  return vqi_api_guard([&]() { return load_strings(model, nStrings, paszStringData); });
}

VQ_API int VQloadString(pVQmodel model, char *pszString) {
  return vqi_api_guard([&]() { return load_string(model, pszString); });
}

VQ_API int VQbuildStringData(pVQmodel model) {
  return vqi_api_guard([&]() { return build_strings(model); });
}

VQ_API int VQgetStringValue(pVQmodel model, int iString, double *pdValue) {
  return vqi_api_guard([&]() {
    if (!model || !pdValue) return 2010;
    if (model->instStringsBuilt != 1 || !model->instrList || !model->instrList->strData.values) return 2060;
    const StringData &sd = model->instrList->strData;
    if (iString < 0 || iString >= sd.count) return 2009;
    *pdValue = sd.values[iString];
    return 0;
  });
}

VQ_API int VQdeleteStringData(pVQmodel model) {
  return vqi_api_guard([&]() {
    if (!model) return 2010;
    if (model->instStringsBuilt != 1 || !model->instrList) return 2060;
    StringData &sd = model->instrList->strData;
    if (sd.records)
      for (int k = 0; k < sd.count; ++k) vqi_free(&sd.records[k].text);
    vqi_free(&sd.records);
    return 0;
  });
}

VQ_API int VQdeleteString(pVQmodel model) {
  return vqi_api_guard([&]() {
    if (!model) return 2010;
    if (model->instStringsBuilt != 1 || !model->instrList) return 2060;
    free_string_data(&model->instrList->strData);
    model->instStringsBuilt = 0;
    return 0;
  });
}

}  // extern "C"
