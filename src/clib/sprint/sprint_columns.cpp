// Column selection of the file-based LP solver: the column list ColInfo, the
// pricing of file columns against the working model's duals, the bounded
// reduced-cost heap that keeps a basket's best candidates, the sort by
// column index and the merge of sorted lists. A selection pass reads the
// COLUMNS section once, basket after basket.
#include <algorithm>
#include <cstdio>
#include <new>
#include <numeric>

#include "clib/sprint/sprint.h"

int ColInfoMalloc(ColInfo **lists, int count) {
  *lists = nullptr;
  if (count <= 0) return 0;
  *lists = new (std::nothrow) ColInfo[count];
  return *lists ? 0 : 2001;
}

void VQIinitializeColInfo(ColInfo *l) {
  *l = ColInfo();
  l->nAllocated = 2;
}

void VQIdeleteColInfo(ColInfo *l) { delete l; }

double VQIgetCostOfAddingNewColumn(int n, const double *values, const int *rows, const double *duals,
                                   double objCoef, double weight) {
  double s = 0.0;
  for (int k = 0; k < n; ++k) s += duals[rows[k]] * values[k];
  return weight * objCoef - s;
}

// ---- Heap of slot numbers keyed by reduced cost, largest at the root -----

void VQIaddElementToHeap(ColInfo *l, int slot) {
  std::vector<int> &h = l->panHeapIndices;
  const std::vector<double> &key = l->padReducedCosts;
  h.push_back(slot);
  size_t i = h.size() - 1;
  while (i > 0) {
    size_t parent = (i + 1) / 2 - 1;
    if (key[h[i]] > key[h[parent]]) {
      std::swap(h[i], h[parent]);
      i = parent;
    } else {
      break;
    }
  }
}

void VQIreplaceRootElementOfHeap(ColInfo *l, double newKey) {
  std::vector<int> &h = l->panHeapIndices;
  std::vector<double> &key = l->padReducedCosts;
  if (h.empty()) return;
  if (newKey < key[h[0]]) key[h[0]] = newKey;
  const size_t n = h.size();
  size_t e = 0;
  for (;;) {
    size_t lc = 2 * e + 1, rc = 2 * e + 2;
    if (rc < n) {
      if (key[h[e]] >= key[h[lc]] && key[h[e]] >= key[h[rc]]) break;
      size_t c = key[h[lc]] > key[h[rc]] ? lc : rc;
      std::swap(h[e], h[c]);
      e = c;
    } else if (lc < n) {
      if (key[h[lc]] > key[h[e]]) std::swap(h[e], h[lc]);
      break;
    } else {
      break;
    }
  }
}

int VQIaddColInfo(ColInfo *l, int64_t colId, const std::string &name, int n, const double *values,
                  const int *rows, double objCoef, double lower, double upper, double redCost, int limit) {
  try {
    if (l->nCols < limit) {
      if (l->nCols >= l->nAllocated) l->nAllocated *= 2;
      l->panColIds.push_back(colId);
      l->paszColNames.push_back(name);
      l->panColLengths.push_back(n);
      l->padObjCoefs.push_back(objCoef);
      l->papadRowCoefs.emplace_back(values, values + n);
      l->papanRowIndices.emplace_back(rows, rows + n);
      l->padLower.push_back(lower);
      l->padUpper.push_back(upper);
      l->padReducedCosts.push_back(redCost);
      ++l->nCols;
      VQIaddElementToHeap(l, l->nCols - 1);
      return 1;
    }
    if (l->nCols == 0) return 0;
    int slot = l->panHeapIndices[0];
    if (!(redCost < l->padReducedCosts[slot])) return 0;
    l->panColIds[slot] = colId;
    l->paszColNames[slot] = name;
    l->panColLengths[slot] = n;
    l->padObjCoefs[slot] = objCoef;
    l->papadRowCoefs[slot].assign(values, values + n);
    l->papanRowIndices[slot].assign(rows, rows + n);
    l->padLower[slot] = lower;
    l->padUpper[slot] = upper;
    VQIreplaceRootElementOfHeap(l, redCost);
    return 2;
  } catch (const std::bad_alloc &) {
    return 2001;
  }
}

namespace {

template <class T>
void permute(std::vector<T> &v, const std::vector<int> &order) {
  std::vector<T> out;
  out.reserve(v.size());
  for (int k : order) out.push_back(std::move(v[k]));
  v.swap(out);
}

}  // namespace

int VQIsortCols(ColInfo *l) {
  try {
    const int n = l->nCols;
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return l->panColIds[a] < l->panColIds[b]; });
    permute(l->panColIds, order);
    permute(l->paszColNames, order);
    permute(l->panColLengths, order);
    permute(l->padObjCoefs, order);
    permute(l->papadRowCoefs, order);
    permute(l->papanRowIndices, order);
    permute(l->padLower, order);
    permute(l->padUpper, order);
    permute(l->padReducedCosts, order);
    l->panHeapIndices.clear();
    return 0;
  } catch (const std::bad_alloc &) {
    return 2001;
  }
}

int VQImergeCols(ColInfo *a, const ColInfo *b) {
  try {
    ColInfo out;
    const int n = a->nCols + b->nCols;
    out.panColIds.reserve(n);
    out.paszColNames.reserve(n);
    out.panColLengths.reserve(n);
    out.padObjCoefs.reserve(n);
    out.papadRowCoefs.reserve(n);
    out.papanRowIndices.reserve(n);
    out.padLower.reserve(n);
    out.padUpper.reserve(n);
    out.padReducedCosts.reserve(n);
    // The first list's columns move; the second's are copied (it stays its
    // owner's). Nothing of `a` is touched until every allocation succeeded.
    auto take = [&](ColInfo *src, int k, bool move) {
      out.panColIds.push_back(src->panColIds[k]);
      out.panColLengths.push_back(src->panColLengths[k]);
      out.padObjCoefs.push_back(src->padObjCoefs[k]);
      out.padLower.push_back(src->padLower[k]);
      out.padUpper.push_back(src->padUpper[k]);
      out.padReducedCosts.push_back(src->padReducedCosts.empty() ? 0.0 : src->padReducedCosts[k]);
      if (move) {
        out.paszColNames.emplace_back();
        out.papadRowCoefs.emplace_back();
        out.papanRowIndices.emplace_back();
      } else {
        out.paszColNames.push_back(src->paszColNames[k]);
        out.papadRowCoefs.push_back(src->papadRowCoefs[k]);
        out.papanRowIndices.push_back(src->papanRowIndices[k]);
      }
    };
    std::vector<std::pair<int, int>> fromA;  // (output position, position in a)
    fromA.reserve(a->nCols);
    int i = 0, j = 0;
    ColInfo *bm = const_cast<ColInfo *>(b);
    while (i < a->nCols || j < b->nCols) {
      bool useA = j >= b->nCols || (i < a->nCols && a->panColIds[i] < b->panColIds[j]);
      if (useA) {
        fromA.emplace_back(static_cast<int>(out.panColIds.size()), i);
        take(a, i++, true);
      } else {
        take(bm, j++, false);
      }
    }
    for (auto [o, k] : fromA) {
      out.paszColNames[o].swap(a->paszColNames[k]);
      out.papadRowCoefs[o].swap(a->papadRowCoefs[k]);
      out.papanRowIndices[o].swap(a->papanRowIndices[k]);
    }
    out.nCols = out.nAllocated = n;
    *a = std::move(out);
    return 0;
  } catch (const std::bad_alloc &) {
    return 2001;
  }
}

int VQIdoesElementExistInList(const int64_t *list, int64_t n, int64_t id, int64_t *pos) {
  if (n <= 0) return 0;
  int64_t p = *pos;
  while (p < n && list[p] < id) ++p;
  *pos = p;
  return p < n && list[p] == id;
}

namespace {

struct BasketState {
  int64_t colCounter = 0;
  int64_t scanPos = 0;
  int endOfColumns = 0;
  std::string name;
  std::vector<int> rows;
  std::vector<double> vals;
};

// Reads and prices one basket of at most `basketSize` columns into `basket`.
int read_basket(const SprintPassInput &in, DataBlock *reader, BasketState &st, ColInfo *basket,
                int64_t *errLine) {
  static const SprintBound kDefault;
  int limit = in.basketLimit;
  const int64_t nWork = in.working ? in.working->nCols : 0;
  const int64_t *work = nWork ? in.working->panColIds.data() : nullptr;
  for (int k = 0; k < in.basketSize && !st.endOfColumns; ++k) {
    double c = 0.0;
    int rc = VQIgetNextColumnFromMpsFile(reader, *in.objName, in.rows, &st.name, &c, &st.rows, &st.vals,
                                         &st.endOfColumns, errLine);
    if (rc) return rc;
    if (st.name.empty()) break;  // the section ended before another column
    const int64_t id = st.colCounter++;
    if (VQIdoesElementExistInList(work, nWork, id, &st.scanPos)) continue;
    const SprintBound *bd = &kDefault;
    if (in.bounds && !in.bounds->empty()) {
      auto it = in.bounds->find(st.name);
      if (it != in.bounds->end()) bd = &it->second;
    }
    const int n = static_cast<int>(st.rows.size());
    double d = VQIgetCostOfAddingNewColumn(n, st.vals.data(), st.rows.data(), in.duals, c, in.weight);
    if (bd->mandatory) {
      d = -1e15;
      ++limit;
    } else if (!(d < -1e-15)) {
      continue;
    }
    rc = VQIaddColInfo(basket, id, st.name, n, st.vals.data(), st.rows.data(), c, bd->lower, bd->upper, d, limit);
    if (rc == 2001) return rc;
  }
  return basket->nCols > 0 ? VQIsortCols(basket) : 0;
}

}  // namespace

int VQIgetListOfGoodColumns(const SprintPassInput &in, ColInfo *newCols, int64_t *errLine) {
  const int64_t nBaskets = in.basketSize > 0 ? (in.nFileCols + in.basketSize - 1) / in.basketSize : 0;
  DataBlock reader;
  int rc = VQIopenDataBlock(&reader, in.path);
  reader.nFixedFormat = in.fixedFormat;
  if (!rc) rc = VQIskipToTag(&reader, "COLUMNS");
  BasketState st;
  for (int64_t i = 0; !rc && !st.endOfColumns; ++i) {
    ColInfo basket;
    rc = read_basket(in, &reader, st, &basket, errLine);
    if (!rc && basket.nCols > 0) rc = VQImergeCols(newCols, &basket);
    if (!rc && !in.quiet && (i % 100 == 0 || i == nBaskets - 1))
      VQlogmod(in.model, 1, "\nReviewed %lld out of %lld baskets", static_cast<long long>(i + 1),
               static_cast<long long>(nBaskets));
    if (in.basketSize <= 0) break;
  }
  VQIcloseDataBlock(&reader);
  return rc;
}
