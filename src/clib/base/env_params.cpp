// Parameters of an environment by identifier: the generic setter and getter
// with their value rules, conversions and side effects, the typed wrappers
// that route the stochastic identifiers, and the public metadata functions
// that turn identifiers into names and texts and back. The value helpers
// (read, check, store) are shared with the model functions.
#include <strings.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "clib/base/env.h"
#include "clib/base/params.h"
#include "clib/simplex/simplex.h"
#include "clib/base/vq_internal.h"


bool vqi_rule_accepts(const ParamRule &r, double v) {
  if (std::isnan(v)) return false;
  uint16_t f = r.flags;
  if (f & RF_ANY) return true;
  if (f & RF_SET) {
    if (v != std::floor(v) || v < -8 || v > 55) return false;
    return ((r.set >> (static_cast<int>(v) + 8)) & 1u) != 0;
  }
  if ((f & RF_OR_NEG) && v < 0) return true;
  if ((f & RF_OR_M1) && v == -1) return true;
  if ((f & RF_LO) && v < r.lo) return false;
  if ((f & RF_LO_OPEN) && v <= r.lo) return false;
  if ((f & RF_HI) && v > r.hi) return false;
  if ((f & RF_HI_OPEN) && v >= r.hi) return false;
  return f != 0;
}

namespace {
int to_int_clamped(double x) {
  if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(x);
}
}  // namespace

void vqi_param_read(const ParamDef *d, const void *base, void *out) {
  const char *f = static_cast<const char *>(base) + d->offset;
  if (vqi_param_is_int(d)) {
    int r;
    if (d->fkind == FK_DBL) {
      double x;
      std::memcpy(&x, f, sizeof x);
      if (d->special == SPC_TIMLIM && x < 0) r = -1;
      else if ((d->special == SPC_NEG_INTMAX || d->special == SPC_INTMAX_M1) && x < 0) r = INT_MAX;
      else r = to_int_clamped(x);
    } else {
      int32_t x;
      std::memcpy(&x, f, sizeof x);
      r = (d->special == SPC_INTMAX_M1 && x < 0) ? INT_MAX : x;
    }
    int32_t v = r;
    std::memcpy(out, &v, sizeof v);
  } else {
    double x;
    if (d->fkind == FK_DBL) {
      std::memcpy(&x, f, sizeof x);
    } else {
      int32_t i;
      std::memcpy(&i, f, sizeof i);
      x = i;
    }
    if (d->special == SPC_TIMLIM && x < 0) x = -1;
    std::memcpy(out, &x, sizeof x);
  }
}

int vqi_param_check(const ParamDef *d, const ParamRule &r, const void *value, double *v) {
  if (vqi_param_is_int(d)) {
    int32_t i;
    std::memcpy(&i, value, sizeof i);
    *v = i;
  } else {
    std::memcpy(v, value, sizeof *v);
  }
  return vqi_rule_accepts(r, *v) ? 0 : 2024;
}

namespace {
void write_field(const ParamDef *d, void *base, double v) {
  char *f = static_cast<char *>(base) + d->offset;
  if (d->fkind == FK_DBL) {
    std::memcpy(f, &v, sizeof v);
  } else if (d->fkind == FK_INT) {
    int32_t i = to_int_clamped(v);
    std::memcpy(f, &i, sizeof i);
  }
}
}  // namespace

int vqi_param_store(const ParamDef *d, void *base, double v) {
  switch (d->special) {
    case SPC_TIMLIM:
    case SPC_NEGM1:
      if (v < 0) v = -1;
      break;
    case SPC_INTMAX_M1:
      if (v == INT_MAX) v = -1;
      break;
    case SPC_NEG_ZERO:
      if (v < 0) v = 0;
      break;
    case SPC_CUTOFF_LP:
    case SPC_CUTOFF_MIP: {
      const ParamDef *flag = vqi_param_def(d->special == SPC_CUTOFF_LP ? VQ_IPARAM_SOLVER_USECUTOFFVAL
                                                                      : VQ_IPARAM_MIP_USECUTOFFOBJ);
      write_field(d, base, v);
      write_field(flag, base, 1);
      return 0;
    }
    case SPC_CUTOFF_LP_FLAG:
    case SPC_CUTOFF_MIP_FLAG:
      // The flag is turned on only by setting the cutoff value.
      if (v == 0) write_field(d, base, 0);
      return 0;
    default:
      break;
  }
  write_field(d, base, v);
  return 0;
}

namespace {
bool env_level_block(int block) {
  return block != PB_NONE && block != PB_SP && block != PB_MODEL;
}
bool stochastic_id(int id) { return id >= 6600 && id <= 6699; }
}  // namespace

extern "C" {

VQ_API int VQsetEnvParameter(pVQenv env, int id, void *value) try {
  if (!env || !value) return 2010;
  const ParamDef *d = stochastic_id(id) ? nullptr : vqi_param_def(id);
  if (!d) return 2011;
  if (d->special == SPC_NOTIMPL) return 2029;
  if (!d->env.flags || !env_level_block(d->block)) return 2011;
  void *base = vqi_env_block(env, d->block);
  if (!base) return 2011;
  double v = 0;
  int rc = vqi_param_check(d, d->env, value, &v);
  if (rc) return rc;
  vqi_param_store(d, base, v);
  if (d->special == SPC_CNTRLBREAK && v == 1) VQresetctrlc();
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetEnvParameter(pVQenv env, int id, void *result) try {
  if (!env || !result) return 2010;
  const ParamDef *d = stochastic_id(id) ? nullptr : vqi_param_def(id);
  if (!d) return 2009;
  if (d->special == SPC_NOTIMPL) return 2029;
  if (d->special == SPC_VERSION) {
    int32_t v = static_cast<int32_t>(d->dfl);
    std::memcpy(result, &v, sizeof v);
    return 0;
  }
  if (d->special == SPC_LPINF) {
    if (!env->SplexPam) return 2009;
    double v = env->SplexPam->inf;
    std::memcpy(result, &v, sizeof v);
    return 0;
  }
  if (!env_level_block(d->block)) return 2009;
  void *base = vqi_env_block(env, d->block);
  if (!base) return 2009;
  if (d->special == SPC_CUTOFF_MIP && env->BandBPam->mip_usecutoffobj == 0) return 2009;
  vqi_param_read(d, base, result);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQsetEnvIntParameter(pVQenv env, int id, int value) try {
  if (int_par_ok(id)) return VQsetEnvParameter(env, id, &value);
  if (int_sp_par_ok(id)) return VQsetEnvStocParameter(env, id, &value);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQsetEnvDouParameter(pVQenv env, int id, double value) try {
  if (dou_par_ok(id)) return VQsetEnvParameter(env, id, &value);
  if (dou_sp_par_ok(id)) return VQsetEnvStocParameter(env, id, &value);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetEnvIntParameter(pVQenv env, int id, int *value) try {
  if (int_par_ok(id)) return VQgetEnvParameter(env, id, value);
  if (int_sp_par_ok(id)) return VQgetEnvStocParameter(env, id, value);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetEnvDouParameter(pVQenv env, int id, double *value) try {
  if (dou_par_ok(id)) return VQgetEnvParameter(env, id, value);
  if (dou_sp_par_ok(id)) return VQgetEnvStocParameter(env, id, value);
  return 0;
} VQI_API_CATCH(int)

// ---- Metadata ---------------------------------------------------------------

VQ_API int VQgetParamCount(pVQenv env, int flag) try {
  if (!env) return 0;
  return flag ? env->nParamsCheck : env->nParams;
} VQI_API_CATCH(int)

VQ_API const char *VQgetParamShortDescPtr(pVQenv env, int id) try {
  if (!env || !env->AllPamItems) return nullptr;
  par_list_t *it = gss_getitem_by_id(env->AllPamItems, env->nParams, id, nullptr);
  return it ? it->xxx_name : nullptr;
} VQI_API_CATCH(const char *)

namespace {
const par_list_t *scan_table(int id) {
  for (const par_list_t *p = vqi_parlist(); p->xxx_szid; ++p)
    if (p->xxx_id == id) return p;
  return nullptr;
}
int copy_out(pVQenv env, const char *text, char *buf) {
  if (!env || !buf) return 2010;
  if (text) std::strcpy(buf, text);
  return 0;
}
}  // namespace

VQ_API int VQgetParamShortDesc(pVQenv env, int id, char *buf) try {
  return copy_out(env, VQgetParamShortDescPtr(env, id), buf);
} VQI_API_CATCH(int)

VQ_API const char *VQgetParamLongDescPtr(pVQenv env, int id) try {
  if (!env) return nullptr;
  const par_list_t *p = scan_table(id);
  return (p && p->xxx_help && p->xxx_help[0]) ? p->xxx_help : nullptr;
} VQI_API_CATCH(const char *)

VQ_API int VQgetParamLongDesc(pVQenv env, int id, char *buf) try {
  return copy_out(env, VQgetParamLongDescPtr(env, id), buf);
} VQI_API_CATCH(int)

VQ_API const char *VQgetParamMacroNamePtr(pVQenv env, int id) try {
  if (!env) return nullptr;
  const par_list_t *p = scan_table(id);
  return (p && p->xxx_szid[0]) ? p->xxx_szid : nullptr;
} VQI_API_CATCH(const char *)

VQ_API int VQgetParamMacroName(pVQenv env, int id, char *buf) try {
  return copy_out(env, VQgetParamMacroNamePtr(env, id), buf);
} VQI_API_CATCH(int)

VQ_API int VQgetParamMacroID(pVQenv env, const char *name, int *type, int *id) try {
  if (!env || !name || !type || !id) return 2010;
  const char *want = name;
  for (int pass = 0; pass < 2; ++pass) {
    for (const par_list_t *p = vqi_parlist(); p->xxx_szid; ++p) {
      if (p->xxx_szid[0] && strcasecmp(p->xxx_szid, want) == 0) {
        *type = p->xxx_type;
        *id = p->xxx_id;
        return 0;
      }
    }
    if (pass == 1) break;
    // One rename only: the current name of the first pair whose old name
    // matches is looked up once more.
    const char *renamed = nullptr;
    for (int i = 0; parrenamelist[i][0]; ++i)
      if (strcasecmp(parrenamelist[i][0], name) == 0) {
        renamed = parrenamelist[i][1];
        break;
      }
    if (!renamed) return 2074;
    want = renamed;
  }
  return 2074;
} VQI_API_CATCH(int)

VQ_API int VQsearchParamHasKeyword(pVQenv env, const char *keyword, int *pos, int *id) try {
  if (!env || !keyword) return 2010;
  int start = pos ? *pos : 0;
  if (start < 0) start = 0;
  if (id) *id = -1;
  const par_list_t *table = vqi_parlist();
  int n = env->nParamsCheck;
  long kid = std::strtol(keyword, nullptr, 10);
  bool by_id = kid > 0;
  if (by_id && start >= n) return 2012;
  for (int i = start; i < n && table[i].xxx_szid; ++i) {
    bool hit = by_id ? table[i].xxx_id == kid : std::strstr(table[i].xxx_szid, keyword) != nullptr;
    if (hit) {
      if (id) *id = table[i].xxx_id;
      if (pos) *pos = i;
      return 0;
    }
  }
  if (pos) *pos = n;
  return 0;
} VQI_API_CATCH(int)

}  // extern "C"
