// Parameter files: writing an environment's or a model's parameters as a
// self-documenting text file (long descriptions as "!" comment lines, each
// setting commented out unless it differs from a new model's value) with a
// companion comma-separated file, reading such files back through the
// by-identifier setters, and the AsciiDoc parameter table.
//
// Reading: a line sets parameter N when, after leading white space, it starts
// with N (case-sensitive), then optional blanks, "=", optional blanks and a
// number in the C locale; the first such line wins. Lines may be of any
// length; a line whose value is not a number sets nothing.
#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/params.h"
#include "clib/base/version.h"
#include "clib/io/mps_reader.h"
#include "clib/simplex/model_stats.h"
#include "clib/base/vq_internal.h"

namespace {

constexpr double kEps = 2.220446049250313e-16;

const char *const kBanner[] = {
    "!",
    nullptr,  // the line naming the file, with or without the version number
    "! a parameter setting, where by default, all values are commented out with <!>",
    "! character. To enable a particular parameter setting, simply remove the <!>",
    "! character in front of it.",
    "!",
    "! You can use VQreadModelParameter() and/or VQreadEnvParameter() functions",
    "! to read parameter settings into your application.",
    "!",
    "! <runvarko.exe> driver program reads <varko.par> file.",
    "!",
};

void write_banner(FILE *f, int version) {
  std::string bang(79, '!');
  std::fprintf(f, "%s\n", bang.c_str());
  for (const char *line : kBanner) {
    if (line) {
      std::fprintf(f, "%s\n", line);
    } else if (version) {
      std::fprintf(f,
                   "! This is the parameter file for use with VARKO API %d. Each line contains\n",
                   version);
    } else {
      std::fprintf(f, "! This is the parameter file for use with VARKO API. Each line contains\n");
    }
  }
  std::fprintf(f, "%s\n", bang.c_str());
  std::fflush(f);
}

// Name of the companion file: the extension of the file name (from its last
// dot, within the last path component) replaced by ".param.csv".
std::string companion_name(const char *file) {
  std::string s(file);
  size_t slash = s.find_last_of('/');
  size_t dot = s.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) s.erase(dot);
  return s + ".param.csv";
}

// Each non-empty line of a long description as a comment line.
void write_help(FILE *f, const char *help) {
  if (!help) return;
  const char *p = help;
  while (*p) {
    const char *e = std::strchr(p, '\n');
    size_t len = e ? static_cast<size_t>(e - p) : std::strlen(p);
    if (len) std::fprintf(f, "!%.*s\n", static_cast<int>(len), p);
    p += len;
    if (*p == '\n') ++p;
  }
}

bool is_int_entry(const par_list_t *p) {
  if (std::strstr(p->xxx_szid, "IPARAM")) return true;
  if (std::strstr(p->xxx_szid, "DPARAM")) return false;
  return p->xxx_type == VQ_INT_PARAMETER_TYPE;
}

bool is_version(int id) { return id >= 990 && id <= 999; }

struct Value {
  bool isInt;
  int i = -1;
  double d = -1;
};

void append_value(std::string &s, const Value &v) {
  char buf[64];
  if (v.isInt) std::snprintf(buf, sizeof buf, "%d,", v.i);
  else std::snprintf(buf, sizeof buf, "%g,", v.d);
  s += buf;
}

void write_setting(FILE *f, const char *name, const Value &v, bool commented) {
  if (v.isInt)
    std::fprintf(f, "%s%-42s = %d\n\n\n", commented ? "!" : "", name, v.i);
  else
    std::fprintf(f, "%s%-42s = %g\n\n\n", commented ? "!" : "", name, v.d);
}

int write_companion(const std::string &path, const std::string &names, const std::string &values) {
  FILE *f = std::fopen(path.c_str(), "w");
  if (!f) return 2002;
  std::fprintf(f, "%s\n%s\n", names.c_str(), values.c_str());
  std::fclose(f);
  return 0;
}

// Text of an error code from the environment's message table (no copy, so
// no buffer can be too short for a text read from a message file).
const char *error_text(const Env *env, int code) {
  if (!env || !env->msgText || !env->msgIndex || code < 0 || code > 2751) return "";
  int32_t at = env->msgIndex[code];
  return at >= 0 ? env->msgText + at : "";
}

// Logs through the environment's log function only when one is installed.
void env_log(Env *env, const char *fmt, ...) {
  if (!env || !env->envLogFunc) return;
  va_list ap;
  va_start(ap, fmt);
  VQlogenv_v(env, 1, fmt, ap);
  va_end(ap);
}

// Lines of a parameter file, read once for all descriptors.
struct ParamFile {
  std::vector<std::string> lines;
  bool loaded = false;
  bool failed = false;

  bool load(const char *path) {
    if (loaded) return !failed;
    loaded = true;
    FILE *f = std::fopen(path, "r");
    if (!f) {
      failed = true;
      return false;
    }
    std::string cur;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, f)) {
      cur += buf;
      if (!cur.empty() && cur.back() == '\n') {
        lines.push_back(cur);
        cur.clear();
      }
    }
    if (!cur.empty()) lines.push_back(cur);
    std::fclose(f);
    return true;
  }

  // 1 with the value when a line sets the parameter, -1 when none does.
  int find(const char *name, bool isInt, Value *out) const {
    size_t nlen = std::strlen(name);
    for (const std::string &l : lines) {
      const char *p = l.c_str();
      while (*p == ' ' || *p == '\t') ++p;
      if (std::strncmp(p, name, nlen) != 0) continue;
      p += nlen;
      if (*p != ' ' && *p != '\t' && *p != '=') continue;
      while (*p == ' ' || *p == '\t') ++p;
      if (*p != '=') continue;
      ++p;
      while (*p == ' ' || *p == '\t') ++p;
      const char *end = l.c_str() + l.size();
      if (*p == '+') ++p;
      if (isInt) {
        int v = 0;
        auto r = std::from_chars(p, end, v);
        if (r.ec != std::errc() || r.ptr == p) continue;
        out->isInt = true;
        out->i = v;
      } else {
        double v = 0;
        auto r = std::from_chars(p, end, v, std::chars_format::general);
        if (r.ec != std::errc() || r.ptr == p || std::isnan(v)) continue;
        out->isInt = false;
        out->d = v;
      }
      return 1;
    }
    return -1;
  }
};

}  // namespace

extern "C" {

VQ_API int VQloadEnvParameter(pVQenv env, const char *file, int nParams, par_list_t *table) try {
  if (!env || !file) return 2010;
  env_log(env, "\nReading environment parameters from %s\n", file);
  if (nParams <= 0 || !table) return 0;
  ParamFile pf;
  int result = 0, logged = 0;
  for (int k = 0; k < nParams; ++k) {
    const par_list_t *p = &table[k];
    if (p->xxx_type != VQ_INT_PARAMETER_TYPE && p->xxx_type != VQ_DOUBLE_PARAMETER_TYPE) return 2012;
    if (!p->xxx_szid) continue;
    if (!pf.load(file)) return 2002;
    Value v;
    if (pf.find(p->xxx_szid, is_int_entry(p), &v) < 0) continue;
    int rc = v.isInt ? VQsetEnvIntParameter(env, p->xxx_id, v.i)
                     : VQsetEnvDouParameter(env, p->xxx_id, v.d);
    result = rc;
    if (!env->envLogFunc) continue;
    const char *sname = p->xxx_name ? p->xxx_name : p->xxx_szid;
    if (rc) {
      const char *msg = error_text(env, rc);
      if (v.isInt)
        env_log(env, "*** Warning: Env failed to set %s to %d\n", p->xxx_szid, v.i);
      else
        env_log(env, "*** Warning: Env failed to set %s to %g\n", p->xxx_szid, v.d);
      env_log(env, "%s", msg);
      env_log(env, "\n%s: error=%u", sname, static_cast<unsigned>(rc));
    } else {
      Value back = v;
      if (v.isInt) VQgetEnvIntParameter(env, p->xxx_id, &back.i);
      else VQgetEnvDouParameter(env, p->xxx_id, &back.d);
      if (p->xxx_id != VQ_DPARAM_MIP_CUTOFFOBJ) {
        if (v.isInt) env_log(env, "\n%s: %d", sname, back.i);
        else env_log(env, "\n%s: %2.1e", sname, back.d);
      }
    }
    ++logged;
  }
  if (logged) env_log(env, "\n\n");
  return result;
} VQI_API_CATCH(int)

VQ_API int VQloadModelParameter(pVQmodel model, const char *file, int nParams, par_list_t *table) try {
  if (!model || !file) return 2010;
  VQlogmod(model, 1, "\nReading model parameters from %s", file);
  if (nParams <= 0 || !table) return 0;
  ParamFile pf;
  int result = 0, logged = 0;
  Model *ref = model->pParRefModel;
  for (int k = 0; k < nParams; ++k) {
    const par_list_t *p = &table[k];
    if (p->xxx_type != VQ_INT_PARAMETER_TYPE && p->xxx_type != VQ_DOUBLE_PARAMETER_TYPE) return 2012;
    if (!p->xxx_szid) continue;
    if (!pf.load(file)) return 2002;
    Value v;
    if (pf.find(p->xxx_szid, is_int_entry(p), &v) < 0) continue;
    int rc = v.isInt ? VQsetModelIntParameter(model, p->xxx_id, v.i)
                     : VQsetModelDouParameter(model, p->xxx_id, v.d);
    if (!model->logFunc) {
      result = rc;
      continue;
    }
    if (rc != 0 && rc != 2011) {
      const char *msg = error_text(model->env, rc);
      if (v.isInt)
        VQlogmod(model, 1, "\n*** Warning: Model failed to set %s to %d\n", p->xxx_szid, v.i);
      else
        VQlogmod(model, 1, "\n*** Warning: Model failed to set %s to %g\n", p->xxx_szid, v.d);
      VQlogmod(model, 1, "%s", msg);
      result = rc;
      continue;
    }
    result = rc;
    if (!p->xxx_name) continue;
    Value back = v, refv = v;
    int brc = v.isInt ? VQgetModelIntParameter(model, p->xxx_id, &back.i)
                      : VQgetModelDouParameter(model, p->xxx_id, &back.d);
    result = brc;
    bool show = true;
    if (ref) {
      refv = back;
      int rrc = v.isInt ? VQgetModelIntParameter(ref, p->xxx_id, &refv.i)
                        : VQgetModelDouParameter(ref, p->xxx_id, &refv.d);
      if (!v.isInt) result = rrc;
      show = v.isInt ? refv.i != back.i : std::fabs(refv.d - back.d) > kEps;
    }
    if (show) {
      if (v.isInt) VQlogmod(model, 1, "\n%s: %d", p->xxx_name, back.i);
      else VQlogmod(model, 1, "\n%s: %2.1e", p->xxx_name, back.d);
      ++logged;
    }
  }
  if (logged) VQlogmod(model, 1, "\n\n");
  return result;
} VQI_API_CATCH(int)

VQ_API int VQreadEnvParameter(pVQenv env, const char *file) try {
  if (!env || !file) return 2010;
  return VQloadEnvParameter(env, file, env->nParams, vqi_parlist());
} VQI_API_CATCH(int)

VQ_API int VQreadModelParameter(pVQmodel model, const char *file) try {
  if (!model || !file) return 2010;
  int n = model->env ? model->env->nParams : 0;
  int rc = VQloadModelParameter(model, file, n, vqi_parlist());
  if (rc) {
    int level = 0;
    VQI_get_base_printlevel(model, &level);
    VQlogmod(model, level > 0, "\nWarning: %s (error:%d)", error_text(model->env, rc), rc);
  }
  return rc;
} VQI_API_CATCH(int)

VQ_API int VQsetParModel(pVQmodel model, pVQmodel ref) try {
  if (!model || !ref) return 2010;
  model->pParRefModel = ref;
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQwriteEnvParameter(pVQenv env, const char *file) try {
  if (!env || !file) return 2010;
  std::string csv = companion_name(file);
  FILE *f = std::fopen(file, "w");
  if (!f) return 2002;
  FILE *probe = std::fopen(csv.c_str(), "w");
  if (!probe) {
    std::fclose(f);
    return 2002;
  }
  std::fclose(probe);
  write_banner(f, 0);
  std::string names, values;
  int rc = 0;
  for (const par_list_t *p = vqi_parlist(); p->xxx_szid; ++p) {
    if (is_version(p->xxx_id)) continue;
    Value v;
    v.isInt = is_int_entry(p);
    if (p->xxx_id == VQ_DPARAM_MIP_CUTOFFOBJ) {
      v.d = env->BandBPam ? env->BandBPam->mip_cutoffobj : -1;
      rc = env->BandBPam ? 0 : 2009;
    } else {
      rc = v.isInt ? VQgetEnvIntParameter(env, p->xxx_id, &v.i)
                   : VQgetEnvDouParameter(env, p->xxx_id, &v.d);
    }
    if (rc) continue;
    write_help(f, p->xxx_help);
    write_setting(f, p->xxx_szid, v, true);
    names += p->xxx_szid;
    names += ',';
    append_value(values, v);
  }
  int wrc = write_companion(csv, names, values);
  std::fclose(f);
  if (wrc) return wrc;
  env_log(env, "\nWritten env parameters to %s", file);
  return rc;
} VQI_API_CATCH(int)

VQ_API int VQwriteModelParameter(pVQmodel model, const char *file) try {
  if (!model) return 2010;
  if (model->nBlockIndex != 0) return 0;
  if (!file) return 2010;
  Env *env = model->env;
  if (!env) return 2010;
  const bool logMode = VQI_IsNumber(file) == 0;
  std::string csv = companion_name(file);
  FILE *f = nullptr;
  if (logMode) {
    struct stat st;
    if (stat(csv.c_str(), &st) == 0) return 0;  // logged once already
  } else {
    f = std::fopen(file, "w");
    if (!f) return 2002;
    write_banner(f, VQI_VER_NUMBER);
  }
  int rc = 0;
  Model *scratch = VQcreateModel(env, &rc);
  if (!scratch) {
    if (f) std::fclose(f);
    return rc ? rc : 2001;
  }
  if (env->nParamsCheck != model->nAllPamItems) {
    VQdeleteModel(&scratch);
    if (f) std::fclose(f);
    return 2015;
  }
  std::string names, values;
  for (const par_list_t *p = vqi_parlist(); p->xxx_szid; ++p) {
    if (is_version(p->xxx_id)) continue;
    Value v;
    v.isInt = is_int_entry(p);
    bool commented = true;
    if (p->xxx_id == VQ_DPARAM_MIP_CUTOFFOBJ) {
      if (!model->BandBPam) continue;
      v.d = model->BandBPam->mip_cutoffobj;
      rc = 0;
    } else {
      rc = v.isInt ? VQgetModelIntParameter(model, p->xxx_id, &v.i)
                   : VQgetModelDouParameter(model, p->xxx_id, &v.d);
      if (rc) {
        rc = v.isInt ? VQgetEnvIntParameter(env, p->xxx_id, &v.i)
                     : VQgetEnvDouParameter(env, p->xxx_id, &v.d);
        if (rc) continue;
      } else {
        Value s = v;
        if (v.isInt) VQgetModelIntParameter(scratch, p->xxx_id, &s.i);
        else VQgetModelDouParameter(scratch, p->xxx_id, &s.d);
        bool changed = v.isInt ? s.i != v.i
                               : (std::fabs(s.d - v.d) > kEps && std::fabs(v.d) < 1e30);
        commented = !changed;
      }
    }
    if (f) {
      write_help(f, VQgetParamLongDescPtr(env, p->xxx_id));
      write_setting(f, p->xxx_szid, v, commented);
    }
    names += p->xxx_szid;
    names += ',';
    append_value(values, v);
  }
  VQdeleteModel(&scratch);
  if (logMode) {
    int wrc = write_companion(csv, names, values);
    if (wrc) return wrc;
    VQlogmod(model, 1, "\nLogged model parameters to %s", csv.c_str());
  } else {
    VQlogmod(model, 1, "\nWritten model parameters to %s", file);
    std::fclose(f);
  }
  return rc;
} VQI_API_CATCH(int)

VQ_API int VQwriteParameterAsciiDoc(pVQenv env, const char *file) try {
  if (!env || !file) return 2010;
  FILE *f = std::fopen(file, "w");
  if (!f) return 2002;
  std::fprintf(f, "[cols=\"3*\", options=\"header\"] \n|===\n|Name |Available for| Description \n");
  const par_list_t *table = vqi_parlist();
  for (int k = 0; k < env->nParamsCheck && table[k].xxx_szid; ++k) {
    const par_list_t *p = &table[k];
    std::fprintf(f, "|%s\n", p->xxx_szid);
    bool e = p->xxx_class & VQ_PARCLASS_ENV, m = p->xxx_class & VQ_PARCLASS_MODEL;
    if (e && m) std::fprintf(f, "|%s\n", "Environment,Model");
    else if (e) std::fprintf(f, "|%s\n", "Environment");
    else if (m) std::fprintf(f, "|%s\n", "Model");
    std::fprintf(f, "|\n");
    const char *help = VQgetParamLongDescPtr(env, p->xxx_id);
    if (help) {
      const char *q = help;
      while (*q) {
        const char *nl = std::strchr(q, '\n');
        size_t len = nl ? static_cast<size_t>(nl - q) : std::strlen(q);
        if (len) std::fprintf(f, "%.*s\n", static_cast<int>(len), q);
        q += len;
        if (*q == '\n') ++q;
      }
    }
    std::fprintf(f, "\n");
  }
  std::fprintf(f, "|===\n");
  std::fflush(f);
  std::fclose(f);
  env_log(env, "\nWritten parameters to %s in asciidoc format", file);
  return 0;
} VQI_API_CATCH(int)

}  // extern "C"
