// Configuration file "TEVRO.CNF": the engine parameters whose values differ
// from their defaults, one line each, read at the start of every run and
// written by FREEZE. The file is found through TEVRO64_1_CNF_FILE (a full
// path), TEVRO_1_HOME (a directory) or the directories the caller gives
// (empty: the current directory).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"

namespace {

const char kConfigName[] = "TEVRO.CNF";
const char kHeader[] = "! TEVRO Custom Configuration Data:";
constexpr int kXsolvr = 134;

// mkpath_: the directory up to its NUL, a "/" when it is not empty and does
// not end with one, then the file name.
void mkpath_(const char *dir, int limit, const char *name, char *path) {
  size_t n = strnlen(dir, size_t(limit));
  path[0] = '\0';
  if (n > 0) {
    std::memcpy(path, dir, n);
    path[n] = '\0';
    if (dir[n - 1] != '/') strapp_(path, kTvrMaxLine, "/");
  }
  strapp_(path, kTvrMaxLine, name);
}

// The candidate paths, in the order they are tried.
int candidates(const char *dir1, const char *dir2, int limit, char out[4][kTvrMaxLine + 1]) {
  int n = 0;
  char value[kTvrMaxLine + 1];
  if (_FGETENV("TEVRO64_1_CNF_FILE", value, 300) == 0 && value[0]) {
    std::strcpy(out[n++], value);
  }
  // An empty TEVRO_1_HOME counts as unset rather than as the root directory.
  if (_FGETENV("TEVRO_1_HOME", value, 512) == 0 && value[0]) {
    size_t len = std::strlen(value);
    if (value[len - 1] != '/' && value[len - 1] != '\\') strapp_(value, sizeof value, "/");
    out[n][0] = '\0';
    strapp_(out[n], kTvrMaxLine, value);
    strapp_(out[n], kTvrMaxLine, kConfigName);
    ++n;
  }
  mkpath_(dir2, limit, kConfigName, out[n++]);
  mkpath_(dir1, limit, kConfigName, out[n]);
  // Two empty directories name the same file: it is read once.
  if (std::strcmp(out[n], out[n - 1]) != 0) ++n;
  return n;
}

bool only_blanks(const char *p) {
  for (; *p; ++p)
    if (*p != ' ') return false;
  return true;
}

// Reads one value line (the first seven characters blanked); 1 when the
// value cannot be read, -1 when there is no value at all, else 0.
int read_value(EngineWorkArea *wa, int n, const char *rest, int &ivalue, double &dvalue, char *module) {
  const char *p = rest;
  while (*p == ' ') ++p;
  if (!*p) return -1;
  const EngineParameter &q = glbl8_[n];
  char *end = nullptr;
  if (q.kind == TVR_PARAM_INT || n == kXsolvr) {
    long v = std::strtol(p, &end, 10);
    if (end == p) return 1;
    ivalue = static_cast<int>(v);
    dvalue = 0;
    if (n == kXsolvr) {
      const char *m = end;
      while (*m == ' ') ++m;
      size_t len = 0;
      while (m[len] && m[len] != ' ') ++len;
      std::memcpy(module, m, len);
      module[len] = '\0';
      return 0;
    }
  } else {
    double v = std::strtod(p, &end);
    if (end == p) return 1;
    dvalue = v;
    ivalue = q.kind == TVR_PARAM_SPC ? 1 : 0;
  }
  (void)wa;
  return only_blanks(end) ? 0 : 1;
}

void getcnf_(EngineWorkArea *wa, const char *path, int &found, int &error) {
  error = 0;
  loadpvector_(wa);
  found = _FEXISTS(path);
  if (found) {
    std::FILE *f = _FOPEN(path, "r");
    if (!f) {
      error = 1;
    } else {
      char line[256];
      while (std::fgets(line, 254, f)) {
        size_t len = std::strlen(line);
        if (len > 0 && line[len - 1] == '\n') line[len - 1] = ' ';
        // A carriage return before the line end (a file written on another
        // system) reads as a blank.
        if (len > 1 && line[len - 2] == '\r') line[len - 2] = ' ';
        if (only_blanks(line) || len < 6) continue;
        int n = 0;
        char name[7];
        std::memcpy(name, line, 6);
        name[6] = '\0';
        getparamx_(wa, name, n);
        if (n == 0 || std::strncmp(glbl8_[n].name, line, 6) != 0) continue;
        const char *rest = len > 7 ? line + 7 : "";
        int ivalue = 0;
        double dvalue = 0;
        char module[kTvrMaxLine];
        int r = read_value(wa, n, rest, ivalue, dvalue, module);
        if (r != 0) {  // no value, or one that does not read: the line is dropped
          error = 1;
          continue;
        }
        int status = 0;
        setpam_(wa, glbl8_[n].name, ivalue, dvalue, status);
        if (status > 0) {
          error = 1;
          continue;
        }
        if (n == kXsolvr) std::memcpy(wa->xsolver_module, module, std::strlen(module) + 1);
        loadpvector_(wa);
      }
      if (std::ferror(f)) error = 1;
      std::fclose(f);
    }
  }
  loadpscalar_(wa);
}

void ptconf_(EngineWorkArea *wa, int, const char *path, int &ok) {
  ok = 0;
  std::FILE *f = _FOPEN(path, "w");
  if (!f) return;
  bool good = std::fprintf(f, "%s\n", kHeader) > 0;
  for (int n = 1; n <= kTvrParamCount && good; ++n) {
    const EngineParameter &q = glbl8_[n];
    int iv = wa->param_int[n];
    double dv = wa->param_dbl[n];
    char value[48];
    if (n == kXsolvr) {
      if (iv != q.idef) good = std::fprintf(f, "%s=  %d %s\n", q.name, iv, wa->xsolver_module) > 0;
    } else if (q.kind == TVR_PARAM_INT) {
      if (iv != q.idef) good = std::fprintf(f, "%s=  %d\n", q.name, iv) > 0;
    } else if (q.kind == TVR_PARAM_DBL) {
      if (dv != q.ddef) {
        tvr_format_g(value, sizeof value, dv, 16, 8);
        good = std::fprintf(f, "%s=%s\n", q.name, value) > 0;
      }
    } else if (iv != q.idef) {
      tvr_format_g(value, sizeof value, dv, 16, 8);
      good = std::fprintf(f, "%s=%s\n", q.name, value) > 0;
    }
  }
  if (std::fclose(f) != 0) good = false;
  if (good) ok = -1;
}

}  // namespace

void getconfig_(EngineWorkArea *wa, const char *dir1, const char *dir2, int limit, int &found, int &errors) {
  char paths[4][kTvrMaxLine + 1];
  int n = candidates(dir1, dir2, limit, paths);
  found = 0;
  errors = 0;
  for (int i = 0; i < n; ++i) {
    int f = 0, e = 0;
    std::strcpy(wa->config_path, paths[i]);
    getcnf_(wa, paths[i], f, e);
    errors += e;
    if (f && !e) {
      found = 1;
      return;
    }
  }
  wa->config_path[0] = '\0';
}

void putconfig_(EngineWorkArea *wa, const char *dir1, const char *dir2, int limit, int &result) {
  int ok = 0;
  result = -1;
  // Settings that commands change directly (WIDTH, PAGE, TERS, VERB, IPTOL)
  // live only in the working values until they are gathered.
  loadpvector_(wa);
  if (wa->config_path[0]) {
    ptconf_(wa, -1, wa->config_path, ok);
    if (ok) result = 0;
    return;
  }
  char paths[4][kTvrMaxLine + 1];
  int n = candidates(dir1, dir2, limit, paths);
  for (int i = 0; i < n; ++i) {
    ptconf_(wa, -1, paths[i], ok);
    if (ok) {
      std::strcpy(wa->config_path, paths[i]);
      result = 0;
      return;
    }
  }
}

void getcfgloc_(EngineWorkArea *wa, char *path) {
  std::memset(path, ' ', kTvrMaxLine);
  size_t n = strnlen(wa->config_path, kTvrMaxLine);
  while (n > 0 && wa->config_path[n - 1] == ' ') --n;
  std::memcpy(path, wa->config_path, n);
  path[std::min<size_t>(n, kTvrMaxLine - 1)] = '\0';
}

void rettols_(EngineWorkArea *wa, int &count, int *types, int *ivalues, double *dvalues, int *idefaults,
              double *ddefaults, int *imins, int *imaxs, double *dmins, double *dmaxs) {
  loadpvector_(wa);
  count = kTvrParamCount;
  for (int k = 1; k <= kTvrParamCount; ++k) {
    const EngineParameter &q = glbl8_[k];
    types[k - 1] = q.kind;
    ivalues[k - 1] = wa->param_int[k];
    dvalues[k - 1] = wa->param_dbl[k];
    idefaults[k - 1] = q.idef;
    ddefaults[k - 1] = q.ddef;
    imins[k - 1] = q.imin;
    imaxs[k - 1] = q.imax;
    dmins[k - 1] = q.dmin;
    dmaxs[k - 1] = q.dmax;
  }
}
