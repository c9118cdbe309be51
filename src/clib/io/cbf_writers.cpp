// Back ends of the CBF module: write_cbf writes a CBF record back as CBF,
// write_mps writes it as an MPS file with generated names (rows "g<i>",
// variables "x<j>", one auxiliary column "xg<r>" per row of a quadratic
// constraint cone, cones in a CSECTION). Both return 0, or 1 when the file
// cannot be opened or a write fails. The identity transform and the empty
// initialiser complete the module's tables.
#include <cstdio>
#include <string>
#include <vector>

#include "clib/common/num_text.h"
#include "clib/io/cbf_format.h"

namespace {

// Counts failed writes; the file is closed by the caller. Doubles are
// turned into text here (16 significant digits, C locale) and stand as %s
// in the formats.
struct Out {
  FILE *f;
  bool ok = true;
  template <class... A>
  void put(const char *fmt, A... a) {
    emit(fmt, text(a)...);
  }

 private:
  template <class T>
  static T text(T v) { return v; }
  static std::string text(double v) { return vqi_double_text(v, 'g', 16); }
  template <class T>
  static T c_arg(const T &v) { return v; }
  static const char *c_arg(const std::string &s) { return s.c_str(); }
  template <class... A>
  void emit(const char *fmt, const A &...a) {
    if (ok && std::fprintf(f, fmt, c_arg(a)...) <= 0) ok = false;
  }
};

int finish(Out &o) {
  if (std::fclose(o.f) != 0) o.ok = false;
  return o.ok ? 0 : 1;
}

void cones(Out &o, const char *head, int total, int count, const int *types, const int *sizes) {
  if (total <= 0 && count <= 0) return;
  o.put(head, total, count);
  for (int k = 0; k < count; ++k) {
    const char *name = "?";
    if (CBF_conetostr(types[k], &name)) o.ok = false;
    o.put("%s %i\n", name, sizes[k]);
  }
  o.put("\n");
}

void list(Out &o, const char *head, int count, const int *v) {
  if (count <= 0) return;
  o.put(head, count);
  for (int k = 0; k < count; ++k) o.put("%i\n", v[k]);
  o.put("\n");
}

inline bool quadratic(int t) { return t == CBF_CONE_QUAD || t == CBF_CONE_RQUAD; }

}  // namespace

int write_cbf(const char *path, const CBFdata *d) {
  Out o{std::fopen(path, "wt")};
  if (!o.f) return 1;
  const char *sense = nullptr;
  o.put("VER\n%i\n\n", d->version);
  if (CBF_objsensetostr(d->objsense, &sense)) {
    o.ok = false;
    return finish(o) | 1;
  }
  o.put("OBJSENSE\n%s\n\n", sense);
  list(o, "PSDVAR\n%i\n", d->psdVarCount, d->psdVarSizes);
  cones(o, "VAR\n%i %i\n", d->n, d->varConeCount, d->varConeTypes, d->varConeSizes);
  list(o, "INT\n%i\n", d->intCount, d->intVars);
  cones(o, "CON\n%i %i\n", d->m, d->conConeCount, d->conConeTypes, d->conConeSizes);
  list(o, "PSDCON\n%i\n", d->psdConCount, d->psdConSizes);
  if (d->objfCount > 0) {
    o.put("OBJFCOORD\n%i\n", d->objfCount);
    for (int k = 0; k < d->objfCount; ++k) o.put("%i %i %i %s\n", d->objfJ[k], d->objfK[k], d->objfL[k], d->objfVal[k]);
    o.put("\n");
  }
  if (d->objaCount > 0) {
    o.put("OBJACOORD\n%i\n", d->objaCount);
    for (int k = 0; k < d->objaCount; ++k) o.put("%i %s\n", d->objaJ[k], d->objaVal[k]);
    o.put("\n");
  }
  if (d->objb != 0.0) o.put("OBJBCOORD\n%s\n\n", d->objb);
  if (d->fCount > 0) {
    o.put("FCOORD\n%i\n", d->fCount);
    for (int k = 0; k < d->fCount; ++k)
      o.put("%i %i %i %i %s\n", d->fI[k], d->fJ[k], d->fK[k], d->fL[k], d->fVal[k]);
    o.put("\n");
  }
  if (d->aCount > 0) {
    o.put("ACOORD\n%i\n", d->aCount);
    for (int k = 0; k < d->aCount; ++k) o.put("%i %i %s\n", d->aI[k], d->aJ[k], d->aVal[k]);
    o.put("\n");
  }
  if (d->bCount > 0) {
    o.put("BCOORD\n%i\n", d->bCount);
    for (int k = 0; k < d->bCount; ++k) o.put("%i %s\n", d->bI[k], d->bVal[k]);
    o.put("\n");
  }
  if (d->hCount > 0) {
    o.put("HCOORD\n%i\n", d->hCount);
    for (int k = 0; k < d->hCount; ++k)
      o.put("%i %i %i %i %s\n", d->hI[k], d->hJ[k], d->hK[k], d->hL[k], d->hVal[k]);
    o.put("\n");
  }
  if (d->dCount > 0) {
    o.put("DCOORD\n%i\n", d->dCount);
    for (int k = 0; k < d->dCount; ++k) o.put("%i %i %i %s\n", d->dI[k], d->dK[k], d->dL[k], d->dVal[k]);
    o.put("\n");
  }
  return finish(o);
}

int write_mps(const char *path, const CBFdata *d) {
  // Positive semidefinite domains have no form in an MPS file.
  if (d->psdConCount > 0 || d->psdVarCount > 0) return 1;
  if (d->objsense != 0 && d->objsense != 1) return 1;
  Out o{std::fopen(path, "wt")};
  if (!o.f) return 1;
  o.put("%-14s%s\n", "NAME", "UNKNOWN");
  o.put("OBJSENSE\n    %s\n", d->objsense == 1 ? "MAX" : "MIN");
  // ROWS
  static const char *const kRowType[6] = {"N", "G", "L", "E", "E", "E"};
  o.put("ROWS\n");
  o.put(" %s  %s\n", "N", "obj");
  {
    int r = 0;
    for (int k = 0; k < d->conConeCount; ++k)
      for (int q = 0; q < d->conConeSizes[k]; ++q) o.put(" %s  g%i\n", kRowType[d->conConeTypes[k]], r++);
  }
  // COLUMNS: entries by column, then by row.
  std::vector<int> aPerm(static_cast<size_t>(d->aCount)), oPerm(static_cast<size_t>(d->objaCount)),
      iPerm(static_cast<size_t>(d->intCount));
  for (int k = 0; k < d->aCount; ++k) aPerm[k] = k;
  for (int k = 0; k < d->objaCount; ++k) oPerm[k] = k;
  for (int k = 0; k < d->intCount; ++k) iPerm[k] = k;
  if (CBF_bucketsort(d->m - 1, d->aCount, d->aI, aPerm.data()) ||
      CBF_bucketsort(d->n - 1, d->aCount, d->aJ, aPerm.data()) ||
      CBF_bucketsort(d->n - 1, d->objaCount, d->objaJ, oPerm.data()) ||
      CBF_bucketsort(d->n - 1, d->intCount, d->intVars, iPerm.data())) {
    std::fclose(o.f);
    return 1;
  }
  o.put("COLUMNS\n");
  int ap = 0, op = 0, ip = 0, marker = 0;
  bool inInt = false;
  for (int j = 0; j < d->n; ++j) {
    bool isInt = false;
    while (ip < d->intCount && d->intVars[iPerm[ip]] < j) ++ip;
    while (ip < d->intCount && d->intVars[iPerm[ip]] == j) isInt = true, ++ip;
    if (isInt != inInt) {
      o.put("    MARK%04i  %-24s %s\n", marker++ % 10000, "'MARKER'", isInt ? "'INTORG'" : "'INTEND'");
      inInt = isInt;
    }
    bool hasObj = false;
    double c = 0.0;
    while (op < d->objaCount && d->objaJ[oPerm[op]] == j) hasObj = true, c += d->objaVal[oPerm[op++]];
    const bool hasEntries = ap < d->aCount && d->aJ[aPerm[ap]] == j;
    if (!hasEntries || hasObj) o.put("    x%-8i %-9s %s\n", j, "obj", c);
    while (ap < d->aCount && d->aJ[aPerm[ap]] == j) {
      const int e = aPerm[ap++];
      o.put("    x%-8i g%-8i %s\n", j, d->aI[e], d->aVal[e]);
    }
  }
  if (inInt) o.put("    MARK%04i  %-24s %s\n", marker++ % 10000, "'MARKER'", "'INTEND'");
  {
    int r = 0;
    for (int k = 0; k < d->conConeCount; ++k) {
      for (int q = 0; q < d->conConeSizes[k]; ++q, ++r)
        if (quadratic(d->conConeTypes[k])) o.put("    xg%-7i g%-8i %s\n", r, r, -1.0);
    }
  }
  // RHS: a constant term b is written as -b.
  if (d->objb != 0.0 || d->bCount > 0) {
    o.put("RHS\n");
    if (d->objb != 0.0) o.put("    %-9s %-9s %s\n", "BVEC", "obj", -d->objb);
    for (int k = 0; k < d->bCount; ++k) o.put("    %-9s g%-8i %s\n", "BVEC", d->bI[k], -d->bVal[k]);
  }
  // BOUNDS by cone.
  o.put("BOUNDS\n");
  auto bound = [&](int type, int q, const char *fmtNoVal, const char *fmtVal, int idx) {
    switch (type) {
      case CBF_CONE_FREE: o.put(fmtNoVal, "FR", "DOMAIN", idx); break;
      case CBF_CONE_POS: o.put(fmtNoVal, "PL", "DOMAIN", idx); break;
      case CBF_CONE_NEG:
        o.put(fmtNoVal, "MI", "DOMAIN", idx);
        o.put(fmtVal, "UP", "DOMAIN", idx, 0.0);
        break;
      case CBF_CONE_ZERO: o.put(fmtVal, "FX", "DOMAIN", idx, 0.0); break;
      case CBF_CONE_QUAD: o.put(fmtNoVal, q < 1 ? "PL" : "FR", "DOMAIN", idx); break;
      case CBF_CONE_RQUAD: o.put(fmtNoVal, q < 2 ? "PL" : "FR", "DOMAIN", idx); break;
      default: o.ok = false;
    }
  };
  {
    int j = 0;
    for (int k = 0; k < d->varConeCount; ++k)
      for (int q = 0; q < d->varConeSizes[k]; ++q, ++j)
        bound(d->varConeTypes[k], q, " %s %-9s x%-8i\n", " %s %-9s x%-8i %s\n", j);
    int r = 0;
    for (int k = 0; k < d->conConeCount; ++k)
      for (int q = 0; q < d->conConeSizes[k]; ++q, ++r)
        if (quadratic(d->conConeTypes[k])) bound(d->conConeTypes[k], q, " %s %-9s xg%-7i\n", " %s %-9s xg%-7i %s\n", r);
  }
  // Cones.
  {
    int j = 0;
    for (int k = 0; k < d->varConeCount; ++k) {
      const int t = d->varConeTypes[k], s = d->varConeSizes[k];
      if (quadratic(t)) {
        o.put("%-13s xK%-7i %-14s %s\n", "CSECTION", k, 0.0, t == CBF_CONE_QUAD ? "QUAD" : "RQUAD");
        for (int q = 0; q < s; ++q) o.put("    x%i\n", j + q);
      }
      j += s;
    }
    int r = 0;
    for (int k = 0; k < d->conConeCount; ++k) {
      const int t = d->conConeTypes[k], s = d->conConeSizes[k];
      if (quadratic(t)) {
        o.put("%-13s xgK%-6i %-14s %s\n", "CSECTION", k, 0.0, t == CBF_CONE_QUAD ? "QUAD" : "RQUAD");
        for (int q = 0; q < s; ++q) o.put("    xg%i\n", r + q);
      }
      r += s;
    }
  }
  o.put("ENDATA\n");
  return finish(o);
}

int transform(CBFdata *) { return 0; }
int cbf_init_data(CBFdata *) { return 0; }

const CBFbackend backend_cbf = {"cbf", "cbf", write_cbf};
const CBFbackend backend_mps = {"cbf", "mps", write_mps};
const CBFtransform transform_none = {"none", transform};
