// VQreadCBFFile: reads a CBF file through the front end and loads the conic
// model through the public loaders: the linear part, integer types, one
// auxiliary column per row of every quadratic constraint cone (A x + b in Q
// becomes A x - y = -b with y in Q) and the quadratic cones. Semidefinite
// content is refused (2029). Repeated OBJACOORD and ACOORD coordinates are
// summed, so no later column loses its data.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/model_builder.h"
#include "clib/base/vq_internal.h"
#include "clib/io/cbf_format.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

extern "C" int VQloadConeData(pVQmodel model, int nCone, char *pszConeTypes, double *padConeAlpha,
                              int *paiConebegcone, int *paiConecols);

namespace {

constexpr double kInf = 1e30;

inline bool quadratic(int type) { return type == CBF_CONE_QUAD || type == CBF_CONE_RQUAD; }

int DATA_loadNAME(Model *model) {
  if (!model) return 2010;
  char title[] = "NOTITLE", obj[] = "NOOBJNAME";
  return VQloadNameData(model, title, obj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

int DATA_getOBJSENSE(const CBFdata *d) { return d->objsense == 1 ? -1 : 1; }

int DATA_loadSense(const CBFdata *d, char *types, double *rhs) {
  static const char kRowType[6] = {'N', 'G', 'L', 'E', 'E', 'E'};
  int r = 0;
  for (int k = 0; k < d->conConeCount; ++k) {
    const int t = d->conConeTypes[k];
    if (t < 0 || t > 5) return 2003;
    for (int q = 0; q < d->conConeSizes[k]; ++q, ++r) {
      types[r] = kRowType[t];
      rhs[r] = 0.0;
    }
  }
  return 0;
}

int DATA_loadRHS(const CBFdata *d, double *rhs) {
  for (int k = 0; k < d->bCount; ++k) rhs[d->bI[k]] = -d->bVal[k];
  return 0;
}

// Bounds of one cone's members starting at position `first`.
int cone_bounds(int type, int size, double *lo, double *up) {
  for (int q = 0; q < size; ++q) {
    switch (type) {
      case CBF_CONE_FREE: lo[q] = -kInf, up[q] = kInf; break;
      case CBF_CONE_POS: lo[q] = 0, up[q] = kInf; break;
      case CBF_CONE_NEG: lo[q] = -kInf, up[q] = 0; break;
      case CBF_CONE_ZERO: lo[q] = 0, up[q] = 0; break;
      case CBF_CONE_QUAD: lo[q] = q < 1 ? 0 : -kInf, up[q] = kInf; break;
      case CBF_CONE_RQUAD: lo[q] = q < 2 ? 0 : -kInf, up[q] = kInf; break;
      default: return 2015;
    }
  }
  return 0;
}

int DATA_loadBOUNDS(const CBFdata *d, double *lo, double *up) {
  int j = 0;
  for (int k = 0; k < d->varConeCount; ++k) {
    int rc = cone_bounds(d->varConeTypes[k], d->varConeSizes[k], lo + j, up + j);
    if (rc) return rc;
    j += d->varConeSizes[k];
  }
  j = d->n;
  for (int k = 0; k < d->conConeCount; ++k)
    if (quadratic(d->conConeTypes[k])) {
      cone_bounds(d->conConeTypes[k], d->conConeSizes[k], lo + j, up + j);
      j += d->conConeSizes[k];
    }
  return 0;
}

int DATA_loadCSECTION(Model *model, const CBFdata *d) {
  std::vector<char> types;
  std::vector<int> starts{0}, members;
  int var = 0;
  for (int k = 0; k < d->varConeCount; ++k) {
    const int t = d->varConeTypes[k], s = d->varConeSizes[k];
    if (quadratic(t)) {
      types.push_back(t == CBF_CONE_QUAD ? 'Q' : 'R');
      for (int q = 0; q < s; ++q) members.push_back(var + q);
      starts.push_back(static_cast<int>(members.size()));
    }
    var += s;
  }
  int aux = d->n;
  for (int k = 0; k < d->conConeCount; ++k) {
    const int t = d->conConeTypes[k], s = d->conConeSizes[k];
    if (!quadratic(t)) continue;
    types.push_back(t == CBF_CONE_QUAD ? 'Q' : 'R');
    for (int q = 0; q < s; ++q) members.push_back(aux++);
    starts.push_back(static_cast<int>(members.size()));
  }
  if (types.empty()) return 0;
  const int count = static_cast<int>(types.size());
  types.push_back('\0');
  members.push_back(0);
  return VQloadConeData(model, count, types.data(), nullptr, starts.data(), members.data());
}

int DATA_loadCOLUMNS(Model *model, const CBFdata *d) {
  if (!model) return 2010;
  const int m = d->m, n = d->n;
  std::vector<int> aPerm(static_cast<size_t>(d->aCount)), oPerm(static_cast<size_t>(d->objaCount)),
      iPerm(static_cast<size_t>(d->intCount));
  for (int k = 0; k < d->aCount; ++k) aPerm[k] = k;
  for (int k = 0; k < d->objaCount; ++k) oPerm[k] = k;
  for (int k = 0; k < d->intCount; ++k) iPerm[k] = k;
  // Entries by column, and within a column by row.
  if (CBF_bucketsort(m - 1, d->aCount, d->aI, aPerm.data()) || CBF_bucketsort(n - 1, d->aCount, d->aJ, aPerm.data()) ||
      CBF_bucketsort(n - 1, d->objaCount, d->objaJ, oPerm.data()) ||
      CBF_bucketsort(n - 1, d->intCount, d->intVars, iPerm.data()))
    return 2001;
  long long q = 0;
  for (int k = 0; k < d->conConeCount; ++k)
    if (quadratic(d->conConeTypes[k])) q += d->conConeSizes[k];
  if (q > 0x7ffffff0LL - n) return 2003;
  const size_t nq = static_cast<size_t>(n + q);
  std::vector<double> obj(static_cast<size_t>(n) + 1, 0.0), lo(nq + 1, -kInf), up(nq + 1, kInf);
  std::vector<double> vals;
  std::vector<int> rows, starts(static_cast<size_t>(n) + 1, 0);
  vals.reserve(static_cast<size_t>(d->aCount) + 1);
  rows.reserve(static_cast<size_t>(d->aCount) + 1);
  // One pass over the sorted entries; repeated coordinates are summed.
  int col = -1;
  for (int p = 0; p < d->aCount; ++p) {
    const int e = aPerm[p], c = d->aJ[e], r = d->aI[e];
    if (c != col) {
      for (int j = col + 1; j <= c; ++j) starts[j] = static_cast<int>(vals.size());
      col = c;
    } else if (!rows.empty() && rows.back() == r && static_cast<int>(vals.size()) > starts[c]) {
      vals.back() += d->aVal[e];
      continue;
    }
    rows.push_back(r);
    vals.push_back(d->aVal[e]);
  }
  for (int j = col + 1; j <= n; ++j) starts[j] = static_cast<int>(vals.size());
  for (int p = 0; p < d->objaCount; ++p) obj[d->objaJ[oPerm[p]]] += d->objaVal[oPerm[p]];

  std::vector<char> types(static_cast<size_t>(m) + 1, '\0');
  std::vector<double> rhs(static_cast<size_t>(m) + 1, 0.0);
  int rc = DATA_loadSense(d, types.data(), rhs.data());
  if (!rc) rc = DATA_loadRHS(d, rhs.data());
  if (!rc) rc = DATA_loadBOUNDS(d, lo.data(), up.data());
  if (rc) return rc;
  rows.push_back(0);
  vals.push_back(0.0);
  rc = VQloadLPData(model, m, n, DATA_getOBJSENSE(d), d->objb, obj.data(), rhs.data(), types.data(),
                    static_cast<int>(vals.size()) - 1, starts.data(), nullptr, vals.data(), rows.data(), lo.data(),
                    up.data());
  if (rc) return rc;
  if (d->intCount > 0) {
    std::vector<char> vt(static_cast<size_t>(n) + 1, 'C');
    vt[n] = '\0';
    for (int k = 0; k < d->intCount; ++k) vt[d->intVars[iPerm[k]]] = 'I';
    if ((rc = VQloadVarType(model, vt.data())) != 0) return rc;
  }
  if (q > 0) {
    std::vector<int> auxStart(static_cast<size_t>(q) + 1), auxRow(static_cast<size_t>(q));
    std::vector<double> auxVal(static_cast<size_t>(q), -1.0), auxObj(static_cast<size_t>(q), 0.0);
    int t = 0, r = 0;
    for (int k = 0; k < d->conConeCount; ++k) {
      const int s = d->conConeSizes[k];
      if (quadratic(d->conConeTypes[k]))
        for (int z = 0; z < s; ++z) auxRow[t++] = r + z;
      r += s;
    }
    for (int k = 0; k <= q; ++k) auxStart[k] = k;
    rc = VQaddVariables(model, static_cast<int>(q), nullptr, nullptr, auxStart.data(), nullptr, auxVal.data(),
                        auxRow.data(), auxObj.data(), lo.data() + n, up.data() + n);
    if (rc) return rc;
  }
  return DATA_loadCSECTION(model, d);
}

}  // namespace

int CBF_bucketsort(int maxKey, int count, const int *keys, int *perm) {
  if (count <= 0) return 0;
  if (maxKey < 0) maxKey = 0;
  int *head = static_cast<int *>(std::malloc(sizeof(int) * (static_cast<size_t>(maxKey) + 1)));
  int *next = static_cast<int *>(std::malloc(sizeof(int) * static_cast<size_t>(count)));
  if (!head || !next) {
    std::free(head);
    std::free(next);
    return 1;
  }
  for (int k = 0; k <= maxKey; ++k) head[k] = -1;
  std::vector<int> item(perm, perm + count);
  // Push from the back so each list keeps the former order.
  for (int p = count - 1; p >= 0; --p) {
    const int key = keys[item[p]];
    next[p] = head[key];
    head[key] = p;
  }
  int w = 0;
  for (int k = 0; k <= maxKey; ++k)
    for (int p = head[k]; p >= 0; p = next[p]) perm[w++] = item[p];
  std::free(head);
  std::free(next);
  return 0;
}

extern "C" VQ_API int VQreadCBFFile(pVQmodel model, const char *pszFname) {
  return vqi_api_guard([&]() -> int {
    if (!model || !pszFname) return 2010;
    if (model->nVars > 0 || model->nCons > 0) return 2030;
    char dirname[256], name[256], dirpath[256];
    VQbreakPathName(pszFname, dirname, name, dirpath);
    vqi_model_set_file_error(model, 0, nullptr);
    CBFdata data;
    std::memset(&data, 0, sizeof data);
    if (frontend_cbf.read(pszFname, &data, nullptr)) {
      if (data.errLine > 0) vqi_model_set_file_error(model, data.errLine, data.errText);
      VQlogmod(model, VQI_max_printlevel(model), "\n%sFailed to parse line: %i\n", data.errText, data.errLine);
      return data.errCode ? data.errCode : 2003;
    }
    int rc = 0;
    if (data.psdConCount > 0 || data.psdVarCount > 0) {
      VQlogmod(model, 1, "\nError: CBF/SDP not supported.\n");
      rc = 2029;
    }
    if (!rc) rc = DATA_loadNAME(model);
    if (!rc) rc = DATA_loadCOLUMNS(model, &data);
    frontend_cbf.clean(&data, nullptr);
    if (!rc) VQlogmod(model, VQI_max_printlevel(model), "\nRead %s in CBF format.", pszFname);
    return rc;
  });
}
