// Reader of the Conic Benchmark Format (CBF): a line-oriented text of
// keywords, each followed by a count line and data lines, read into a
// CBFdata record. Every read keeps its own line buffer (no process-wide
// state), reads lines of any length whole, checks every count and index
// against the sizes read before, and refuses a section given twice.
// Versions 1 to 3 are read; their exponential and power cones and the
// rank-1 extensions are refused as not supported. Messages go to standard
// output.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clib/common/num_text.h"
#include "clib/io/cbf_format.h"
#include "clib/io/io_services.h"

namespace {

enum { kOk = 0, kBad = 2003, kUnsupported = 2029, kNoMem = 2001 };

struct Reader {
  FILE *f = nullptr;
  CBFdata *d = nullptr;
  int line = 0;
  std::string text;
  unsigned seen = 0;  // sections read, one bit each

  int fail(int code, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(d->errText, sizeof d->errText, fmt, ap);
    va_end(ap);
    d->errCode = code;
    return code;
  }

  // Next line, whole. False at end of file.
  bool raw_line() {
    if (!vqi_read_whole_line(f, text)) return false;
    ++line;
    return true;
  }

  // Next line that is not a comment; where data is expected an empty line
  // or the end of the file is an error.
  int data_line() {
    for (;;) {
      if (!raw_line()) return fail(kBad, "Unexpected end of file.\n");
      if (!text.empty() && text[0] == '#') continue;
      if (text.find_first_not_of(" \t\r") == std::string::npos) return fail(kBad, "Missing data.\n");
      return kOk;
    }
  }
};

// Reads the fields of `fmt` ('i' int with base prefixes as "%i", 'd'
// double, 's' token) from a text; extra text after them is ignored.
bool scan(const std::string &text, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const char *p = text.c_str();
  bool ok = true;
  for (const char *q = fmt; *q && ok; ++q) {
    while (*p == ' ' || *p == '\t' || *p == '\r') ++p;
    if (!*p) {
      ok = false;
      break;
    }
    char *end = nullptr;
    if (*q == 'i') {
      errno = 0;
      long v = std::strtol(p, &end, 0);
      ok = end != p && !errno && v >= INT_MIN && v <= INT_MAX && (!*end || std::strchr(" \t\r", *end));
      if (ok) *va_arg(ap, int *) = static_cast<int>(v);
    } else if (*q == 'd') {
      double v = 0.0;
      end = const_cast<char *>(p) + vqi_parse_double(p, &v);
      ok = end != p && std::isfinite(v) && (!*end || std::strchr(" \t\r", *end));
      if (ok) *va_arg(ap, double *) = v;
    } else {
      const char *s = p;
      while (*p && !std::strchr(" \t\r", *p)) ++p;
      va_arg(ap, std::string *)->assign(s, static_cast<size_t>(p - s));
      end = const_cast<char *>(p);
    }
    p = end;
  }
  va_end(ap);
  return ok;
}

template <class T>
bool alloc(T **p, int n) {
  *p = nullptr;
  if (n <= 0) return true;
  *p = static_cast<T *>(std::calloc(static_cast<size_t>(n), sizeof(T)));
  return *p != nullptr;
}

// A count line: one integer, not negative.
int read_count(Reader &r, int *count) {
  int rc = r.data_line();
  if (rc) return rc;
  if (!scan(r.text, "i", count) || *count < 0) return r.fail(kBad, "Bad count.\n");
  return kOk;
}

bool unsupported_cone(const std::string &name) {
  return name == "EXP" || name == "EXP*" || name.find(":POW") != std::string::npos || name == "SVPSD";
}

// CON and VAR: total, cone count, then one "name size" line per cone.
int read_cones(Reader &r, int *total, int *count, int **types, int **sizes) {
  int rc = r.data_line();
  if (rc) return rc;
  if (!scan(r.text, "ii", total, count) || *total < 0 || *count < 0) return r.fail(kBad, "Bad count.\n");
  if (!alloc(types, *count) || !alloc(sizes, *count)) return r.fail(kNoMem, "Out of memory.\n");
  long long sum = 0;
  std::string name;
  for (int k = 0; k < *count; ++k) {
    if ((rc = r.data_line()) != 0) return rc;
    int size = 0, type = 0;
    if (!scan(r.text, "si", &name, &size) || size < 0) return r.fail(kBad, "Bad cone line.\n");
    if (CBF_strtocone(name.c_str(), &type)) {
      if (unsupported_cone(name)) return r.fail(kUnsupported, "Cone %s is not supported.\n", name.c_str());
      return r.fail(kBad, "Unknown cone %s.\n", name.c_str());
    }
    (*types)[k] = type;
    (*sizes)[k] = size;
    sum += size;
  }
  if (sum != *total) return r.fail(kBad, "Cone sizes do not add up to %d.\n", *total);
  return kOk;
}

// PSDCON, PSDVAR: count, then one positive block size per line.
int read_sizes(Reader &r, int *count, int **sizes) {
  int rc = read_count(r, count);
  if (rc) return rc;
  if (!alloc(sizes, *count)) return r.fail(kNoMem, "Out of memory.\n");
  for (int k = 0; k < *count; ++k) {
    if ((rc = r.data_line()) != 0) return rc;
    if (!scan(r.text, "i", &(*sizes)[k]) || (*sizes)[k] < 0) return r.fail(kBad, "Bad block size.\n");
  }
  return kOk;
}

inline bool in(int v, int n) { return v >= 0 && v < n; }

int readINT(Reader &r) {
  CBFdata *d = r.d;
  int rc = read_count(r, &d->intCount);
  if (rc) return rc;
  if (!alloc(&d->intVars, d->intCount)) return r.fail(kNoMem, "Out of memory.\n");
  for (int k = 0; k < d->intCount; ++k) {
    if ((rc = r.data_line()) != 0) return rc;
    if (!scan(r.text, "i", &d->intVars[k]) || !in(d->intVars[k], d->n)) return r.fail(kBad, "Bad variable index.\n");
  }
  return kOk;
}

int readOBJFCOORD(Reader &r) {
  CBFdata *d = r.d;
  int rc = read_count(r, &d->objfCount);
  if (rc) return rc;
  const int c = d->objfCount;
  if (!alloc(&d->objfJ, c) || !alloc(&d->objfK, c) || !alloc(&d->objfL, c) || !alloc(&d->objfVal, c))
    return r.fail(kNoMem, "Out of memory.\n");
  for (int k = 0; k < c; ++k) {
    if ((rc = r.data_line()) != 0) return rc;
    int j, a, b;
    if (!scan(r.text, "iiid", &j, &a, &b, &d->objfVal[k]) || !in(j, d->psdVarCount) || !in(a, d->psdVarSizes[j]) ||
        !in(b, d->psdVarSizes[j]))
      return r.fail(kBad, "Bad OBJFCOORD entry.\n");
    d->objfJ[k] = j, d->objfK[k] = a, d->objfL[k] = b;
  }
  return kOk;
}

int readOBJACOORD(Reader &r) {
  CBFdata *d = r.d;
  int rc = read_count(r, &d->objaCount);
  if (rc) return rc;
  if (!alloc(&d->objaJ, d->objaCount) || !alloc(&d->objaVal, d->objaCount)) return r.fail(kNoMem, "Out of memory.\n");
  for (int k = 0; k < d->objaCount; ++k) {
    if ((rc = r.data_line()) != 0) return rc;
    if (!scan(r.text, "id", &d->objaJ[k], &d->objaVal[k]) || !in(d->objaJ[k], d->n))
      return r.fail(kBad, "Bad OBJACOORD entry.\n");
  }
  return kOk;
}

int readFCOORD(Reader &r) {
  CBFdata *d = r.d;
  int rc = read_count(r, &d->fCount);
  if (rc) return rc;
  const int c = d->fCount;
  if (!alloc(&d->fI, c) || !alloc(&d->fJ, c) || !alloc(&d->fK, c) || !alloc(&d->fL, c) || !alloc(&d->fVal, c))
    return r.fail(kNoMem, "Out of memory.\n");
  for (int k = 0; k < c; ++k) {
    if ((rc = r.data_line()) != 0) return rc;
    int i, j, a, b;
    if (!scan(r.text, "iiiid", &i, &j, &a, &b, &d->fVal[k]) || !in(i, d->m) || !in(j, d->psdVarCount) ||
        !in(a, d->psdVarSizes[j]) || !in(b, d->psdVarSizes[j]))
      return r.fail(kBad, "Bad FCOORD entry.\n");
    d->fI[k] = i, d->fJ[k] = j, d->fK[k] = a, d->fL[k] = b;
  }
  return kOk;
}

int readACOORD(Reader &r) {
  CBFdata *d = r.d;
  int rc = read_count(r, &d->aCount);
  if (rc) return rc;
  const int c = d->aCount;
  if (!alloc(&d->aI, c) || !alloc(&d->aJ, c) || !alloc(&d->aVal, c)) return r.fail(kNoMem, "Out of memory.\n");
  for (int k = 0; k < c; ++k) {
    if ((rc = r.data_line()) != 0) return rc;
    if (!scan(r.text, "iid", &d->aI[k], &d->aJ[k], &d->aVal[k]) || !in(d->aI[k], d->m) || !in(d->aJ[k], d->n))
      return r.fail(kBad, "Bad ACOORD entry.\n");
  }
  return kOk;
}

int readBCOORD(Reader &r) {
  CBFdata *d = r.d;
  int rc = read_count(r, &d->bCount);
  if (rc) return rc;
  if (!alloc(&d->bI, d->bCount) || !alloc(&d->bVal, d->bCount)) return r.fail(kNoMem, "Out of memory.\n");
  for (int k = 0; k < d->bCount; ++k) {
    if ((rc = r.data_line()) != 0) return rc;
    if (!scan(r.text, "id", &d->bI[k], &d->bVal[k]) || !in(d->bI[k], d->m)) return r.fail(kBad, "Bad BCOORD entry.\n");
  }
  return kOk;
}

int readHCOORD(Reader &r) {
  CBFdata *d = r.d;
  int rc = read_count(r, &d->hCount);
  if (rc) return rc;
  const int c = d->hCount;
  if (!alloc(&d->hI, c) || !alloc(&d->hJ, c) || !alloc(&d->hK, c) || !alloc(&d->hL, c) || !alloc(&d->hVal, c))
    return r.fail(kNoMem, "Out of memory.\n");
  for (int k = 0; k < c; ++k) {
    if ((rc = r.data_line()) != 0) return rc;
    int i, j, a, b;
    if (!scan(r.text, "iiiid", &i, &j, &a, &b, &d->hVal[k]) || !in(i, d->psdConCount) || !in(j, d->n) ||
        !in(a, d->psdConSizes[i]) || !in(b, d->psdConSizes[i]))
      return r.fail(kBad, "Bad HCOORD entry.\n");
    d->hI[k] = i, d->hJ[k] = j, d->hK[k] = a, d->hL[k] = b;
  }
  return kOk;
}

int readDCOORD(Reader &r) {
  CBFdata *d = r.d;
  int rc = read_count(r, &d->dCount);
  if (rc) return rc;
  const int c = d->dCount;
  if (!alloc(&d->dI, c) || !alloc(&d->dK, c) || !alloc(&d->dL, c) || !alloc(&d->dVal, c))
    return r.fail(kNoMem, "Out of memory.\n");
  for (int k = 0; k < c; ++k) {
    if ((rc = r.data_line()) != 0) return rc;
    int i, a, b;
    if (!scan(r.text, "iiid", &i, &a, &b, &d->dVal[k]) || !in(i, d->psdConCount) || !in(a, d->psdConSizes[i]) ||
        !in(b, d->psdConSizes[i]))
      return r.fail(kBad, "Bad DCOORD entry.\n");
    d->dI[k] = i, d->dK[k] = a, d->dL[k] = b;
  }
  return kOk;
}

int readCON(Reader &r) { return read_cones(r, &r.d->m, &r.d->conConeCount, &r.d->conConeTypes, &r.d->conConeSizes); }
int readVAR(Reader &r) { return read_cones(r, &r.d->n, &r.d->varConeCount, &r.d->varConeTypes, &r.d->varConeSizes); }
int readPSDCON(Reader &r) { return read_sizes(r, &r.d->psdConCount, &r.d->psdConSizes); }
int readPSDVAR(Reader &r) { return read_sizes(r, &r.d->psdVarCount, &r.d->psdVarSizes); }

int readOBJSENSE(Reader &r) {
  int rc = r.data_line();
  if (rc) return rc;
  std::string name;
  if (!scan(r.text, "s", &name) || CBF_strtoobjsense(name.c_str(), &r.d->objsense))
    return r.fail(kBad, "Bad objective sense.\n");
  return kOk;
}

int readOBJBCOORD(Reader &r) {
  int rc = r.data_line();
  if (rc) return rc;
  if (!scan(r.text, "d", &r.d->objb)) return r.fail(kBad, "Bad OBJBCOORD value.\n");
  return kOk;
}

struct Section {
  const char *key;
  int (*read)(Reader &);
};
const Section kSections[] = {{"OBJSENSE", readOBJSENSE}, {"CON", readCON},           {"VAR", readVAR},
                             {"INT", readINT},           {"PSDCON", readPSDCON},     {"PSDVAR", readPSDVAR},
                             {"OBJFCOORD", readOBJFCOORD}, {"OBJACOORD", readOBJACOORD}, {"OBJBCOORD", readOBJBCOORD},
                             {"FCOORD", readFCOORD},     {"ACOORD", readACOORD},     {"BCOORD", readBCOORD},
                             {"HCOORD", readHCOORD},     {"DCOORD", readDCOORD}};
const char *const kUnsupportedKeys[] = {"POWCONES", "POW*CONES", "PSDCONRANK1", "PSDVARRANK1", "CHANGE"};

int read_all(Reader &r) {
  CBFdata *d = r.d;
  std::string key;
  while (r.raw_line()) {
    if (!r.text.empty() && r.text[0] == '#') continue;
    if (!scan(r.text, "s", &key)) continue;  // blank line between sections
    if (d->version == 0) {
      if (key != "VER") return r.fail(kBad, "First keyword should be VER.\n");
      int rc = r.data_line();
      if (rc) return rc;
      if (!scan(r.text, "i", &d->version)) return r.fail(kBad, "Bad version.\n");
      // Versions 2 and 3 add cones and keywords, which are refused below.
      if (d->version < 1 || d->version > 3) {
        d->version = d->version == 0 ? -1 : d->version;
        return r.fail(kUnsupported, "The version of the file format is not support.\n");
      }
      continue;
    }
    const Section *sec = nullptr;
    unsigned bit = 0;
    for (unsigned k = 0; k < sizeof kSections / sizeof kSections[0]; ++k)
      if (key == kSections[k].key) sec = &kSections[k], bit = 1u << k;
    if (!sec) {
      for (const char *u : kUnsupportedKeys)
        if (key == u) return r.fail(kUnsupported, "Keyword %s not supported!\n", key.c_str());
      return r.fail(kBad, "Keyword %s not recognized!\n", key.c_str());
    }
    if (r.seen & bit) return r.fail(kBad, "Keyword %s given twice.\n", key.c_str());
    r.seen |= bit;
    int rc = sec->read(r);
    if (rc) return rc;
  }
  if (d->version == 0) return r.fail(kBad, "First keyword should be VER.\n");
  if (d->objsense == 2) return r.fail(kBad, "Keyword OBJSENSE is missing.\n");
  return kOk;
}

template <class T>
void release(T **p, int count) {
  if (count > 0 || *p) std::free(*p);
  *p = nullptr;
}

}  // namespace

int CBF_strtocone(const char *name, int *type) {
  static const char *const kNames[] = {"F", "L+", "L-", "L=", "Q", "QR"};
  for (int k = 0; k < 6; ++k)
    if (std::strcmp(name, kNames[k]) == 0) {
      *type = k;
      return 0;
    }
  return 1;
}

int CBF_strtoobjsense(const char *name, int *sense) {
  if (std::strcmp(name, "MIN") == 0) *sense = 0;
  else if (std::strcmp(name, "MAX") == 0) *sense = 1;
  else return 1;
  return 0;
}

int CBF_conetostr(int type, const char **name) {
  static const char *const kNames[] = {"F", "L+", "L-", "L=", "Q", "QR"};
  if (type < 0 || type > 5) return 1;
  *name = kNames[type];
  return 0;
}

int CBF_objsensetostr(int sense, const char **name) {
  if (sense == 0) *name = "MIN";
  else if (sense == 1) *name = "MAX";
  else return 1;
  return 0;
}

int cbf_read(const char *path, CBFdata *d, void *) {
  d->errLine = 0;
  d->errCode = 0;
  d->errText[0] = '\0';
  Reader r;
  r.d = d;
  r.f = std::fopen(path, "rt");
  if (!r.f) {
    d->errCode = 2002;
    std::snprintf(d->errText, sizeof d->errText, "Cannot open %s.\n", path);
    return 1;
  }
  d->objsense = 2;
  int rc = kOk;
  try {
    rc = read_all(r);
  } catch (...) {
    rc = r.fail(kNoMem, "Out of memory.\n");
  }
  std::fclose(r.f);
  if (rc) {
    d->errLine = r.line;
    clean(d, nullptr);
    return 1;
  }
  return 0;
}

void clean(CBFdata *d, void *) {
  release(&d->conConeSizes, d->conConeCount);
  release(&d->conConeTypes, d->conConeCount);
  release(&d->varConeSizes, d->varConeCount);
  release(&d->varConeTypes, d->varConeCount);
  release(&d->intVars, d->intCount);
  release(&d->psdConSizes, d->psdConCount);
  release(&d->psdVarSizes, d->psdVarCount);
  release(&d->objfJ, d->objfCount);
  release(&d->objfK, d->objfCount);
  release(&d->objfL, d->objfCount);
  release(&d->objfVal, d->objfCount);
  release(&d->objaJ, d->objaCount);
  release(&d->objaVal, d->objaCount);
  release(&d->fI, d->fCount);
  release(&d->fJ, d->fCount);
  release(&d->fK, d->fCount);
  release(&d->fL, d->fCount);
  release(&d->fVal, d->fCount);
  release(&d->aI, d->aCount);
  release(&d->aJ, d->aCount);
  release(&d->aVal, d->aCount);
  release(&d->bI, d->bCount);
  release(&d->bVal, d->bCount);
  release(&d->hI, d->hCount);
  release(&d->hJ, d->hCount);
  release(&d->hK, d->hCount);
  release(&d->hL, d->hCount);
  release(&d->hVal, d->hCount);
  release(&d->dI, d->dCount);
  release(&d->dK, d->dCount);
  release(&d->dL, d->dCount);
  release(&d->dVal, d->dCount);
}

const CBFfrontend frontend_cbf = {"cbf", cbf_read, clean};
