// Stochastic parameters (identifiers 6600 to 6649): their classification,
// the checked get and set on an SPPam block, and the environment's access to
// its block. Field, type and accepted values of every identifier come from
// the parameter descriptor table.
#include <cstring>

#include "clib/base/env.h"
#include "clib/base/params.h"

namespace {
const ParamDef *sp_def(int id) {
  const ParamDef *d = vqi_param_def(id);
  return (d && d->block == PB_SP) ? d : nullptr;
}
}  // namespace

int int_sp_par_ok(int id) {
  const ParamDef *d = sp_def(id);
  return d && d->fkind == FK_INT ? 1 : 0;
}

int dou_sp_par_ok(int id) {
  const ParamDef *d = sp_def(id);
  return d && d->fkind == FK_DBL ? 1 : 0;
}

int string_sp_par_ok(int id) {
  const ParamDef *d = sp_def(id);
  return d && d->fkind == FK_TEXT ? 1 : 0;
}

int VQI_setStocParameter(SPPam *pam, int id, const void *value) {
  if (!pam || !value) return 2010;
  const ParamDef *d = sp_def(id);
  if (!d) return 2024;
  char *field = reinterpret_cast<char *>(pam) + d->offset;
  if (d->fkind == FK_TEXT) {
    const char *text = static_cast<const char *>(value);
    size_t len = strnlen(text, sizeof(pam->stoc_fmt_node_name));
    // The field holds 254 characters and the terminator; a longer text is
    // refused rather than cut.
    if (len >= sizeof(pam->stoc_fmt_node_name)) return 2024;
    std::memcpy(field, text, len + 1);
    return 0;
  }
  double v = 0;
  if (d->fkind == FK_INT) {
    int32_t i;
    std::memcpy(&i, value, sizeof i);
    v = i;
  } else {
    std::memcpy(&v, value, sizeof v);
  }
  if (!vqi_rule_accepts(d->env, v)) return 2024;
  if (d->fkind == FK_INT) {
    int32_t i = static_cast<int32_t>(v);
    std::memcpy(field, &i, sizeof i);
  } else {
    std::memcpy(field, &v, sizeof v);
  }
  return 0;
}

int VQI_getStocParameter(const SPPam *pam, int id, void *out) {
  if (!pam) return 2009;
  if (!out) return 2010;
  const ParamDef *d = sp_def(id);
  if (!d) return 2009;
  const char *field = reinterpret_cast<const char *>(pam) + d->offset;
  if (d->fkind == FK_TEXT)
    std::memcpy(out, field, std::strlen(field) + 1);
  else
    std::memcpy(out, field, d->fkind == FK_INT ? sizeof(int32_t) : sizeof(double));
  return 0;
}

int VQsetEnvStocParameter(Env *env, int id, const void *value) {
  if (!env || !value) return 2010;
  return VQI_setStocParameter(env->SPPam, id, value);
}

int VQgetEnvStocParameter(Env *env, int id, void *out) {
  if (!env) return 2010;
  return VQI_getStocParameter(env->SPPam, id, out);
}
