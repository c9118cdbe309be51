// The stochastic parse of a linear stochastic program written as code:
// every matrix coefficient, right-hand side and objective coefficient that
// depends on stochastic parameters is rewritten as a small postfix
// expression over the parameters and numbers (one W entry per coefficient),
// and every parameter lists where it occurs in those expressions. Slot
// buffers are made on first use, and parameters are found by binary search
// in the list sorted by parameter index.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/nlp/loadnlp.h"

namespace {

using Expr = std::vector<int>;

// One stack item: kind 0 constant, 1 linear; slot 0 the constant part, slot
// j the coefficient of the row's column j - 1. `used` lists the non-empty
// slots so that an item is cleared in the time it was filled.
struct Item {
  int kind = 0;
  std::vector<Expr> slots;
  std::vector<int> used;
};

struct StoParse {
  int count = 0;          // columns of the row
  std::vector<int> cols;  // the row's columns
  std::vector<int> slotOf;  // variable -> slot (0 not a column)
  std::vector<Item> stack;
  int top = -1;
};

const Expr kUnit{EP_PUSH_NUM, -6};
const Expr kZero{EP_PUSH_NUM, -8};

Item &push(StoParse &p) {
  ++p.top;
  if ((int)p.stack.size() <= p.top) p.stack.emplace_back();
  Item &it = p.stack[p.top];
  if ((int)it.slots.size() < p.count + 1) it.slots.resize((size_t)p.count + 1);
  for (int s : it.used) it.slots[s].clear();
  it.used.clear();
  it.kind = 0;
  return it;
}

void set_slot(Item &it, int s, const Expr &e) {
  if (it.slots[s].empty() && !e.empty()) it.used.push_back(s);
  it.slots[s] = e;
}

void add_words(Item &it, int s, const Expr &e) {
  if (it.slots[s].empty() && !e.empty()) it.used.push_back(s);
  it.slots[s].insert(it.slots[s].end(), e.begin(), e.end());
}

void add_word(Item &it, int s, int w) {
  if (it.slots[s].empty()) it.used.push_back(s);
  it.slots[s].push_back(w);
}

void clear_slot(Item &it, int s) {
  it.slots[s].clear();
  it.used.erase(std::remove(it.used.begin(), it.used.end(), s), it.used.end());
}

// Sorted copy of the non-empty slots (an item's words are built in slot order).
std::vector<int> slots_of(const Item &it) {
  std::vector<int> v = it.used;
  std::sort(v.begin(), v.end());
  return v;
}

int plus_minus(StoParse &p, int code) {
  Item &L = p.stack[p.top - 1], &R = p.stack[p.top];
  if (R.kind == 1) L.kind = 1;
  for (int s : slots_of(R)) {
    if (L.slots[s].empty()) {
      set_slot(L, s, R.slots[s]);
      if (code == EP_MINUS) add_word(L, s, EP_NEGATE);
    } else {
      add_words(L, s, R.slots[s]);
      add_word(L, s, code);
    }
  }
  --p.top;
  return 0;
}

int multiply(StoParse &p, int a, int b) {
  Item &L = p.stack[a], &R = p.stack[b];
  if (L.kind == 1 && R.kind == 1) return 2015;
  if (R.kind == 0) {
    for (int s : slots_of(L)) {
      if (L.slots[s] == kUnit) {
        set_slot(L, s, R.slots[0]);
      } else {
        add_words(L, s, R.slots[0]);
        add_word(L, s, EP_MULTIPLY);
      }
    }
    return 0;
  }
  const Expr l0 = L.slots[0];
  for (int s : slots_of(R)) {
    if (s == 0) continue;
    if (R.slots[s] == kUnit) {
      set_slot(L, s, l0);
    } else {
      set_slot(L, s, l0);
      add_words(L, s, R.slots[s]);
      add_word(L, s, EP_MULTIPLY);
    }
  }
  if (R.slots[0].empty()) {
    clear_slot(L, 0);
  } else {
    add_words(L, 0, R.slots[0]);
    add_word(L, 0, EP_MULTIPLY);
  }
  L.kind = 1;
  return 0;
}

int divide(StoParse &p) {
  Item &L = p.stack[p.top - 1], &R = p.stack[p.top];
  if (R.kind == 1) return 2015;
  for (int s : slots_of(L)) {
    add_words(L, s, R.slots[0]);
    add_word(L, s, EP_DIVIDE);
  }
  --p.top;
  return 0;
}

// n items from the first combined under code with count word n.
int sum_items(StoParse &p, int n, int code) {
  const int f = p.top - n + 1;
  Item &F = p.stack[f];
  for (int r = 1; r < n; ++r) {
    Item &O = p.stack[f + r];
    if (O.kind == 1) F.kind = 1;
    std::vector<int> all = slots_of(F);
    for (int s : slots_of(O)) all.push_back(s);
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (int s : all) {
      const bool fe = F.slots[s].empty(), oe = O.slots[s].empty();
      if (fe && !oe) {
        for (int k = 0; k < r; ++k) add_words(F, s, kZero);
        add_words(F, s, O.slots[s]);
      } else if (!fe && !oe) {
        add_words(F, s, O.slots[s]);
      } else if (!fe && oe) {
        add_words(F, s, kZero);
      }
    }
  }
  for (int s : slots_of(F)) {
    add_word(F, s, code);
    add_word(F, s, n);
  }
  p.top = f;
  return 0;
}

int push_var(StoParse &p, int v, int nVars) {
  if (v < 0 || v >= nVars) return 2067;
  const int c = p.slotOf[v];
  if (c > p.count) return 2015;
  Item &it = push(p);
  if (c == 0) {
    set_slot(it, 0, Expr{EP_PUSH_VAR, v});
  } else {
    set_slot(it, c, kUnit);
    it.kind = 1;
  }
  return 0;
}

int parse_row(StoParse &p, const int *code, long start, long end, int nVars) {
  if (end <= start) return 2067;
  p.top = -1;
  for (long i = start; i < end;) {
    const int op = code[i];
    const long words = ep_instruction_words(code, i, end);
    if (words <= 0) return 2067;
    const int n = words > 1 ? code[i + 1] : 0;
    auto need = [&](int k) { return p.top + 1 >= k; };
    int rc = 0;
    switch (op) {
      case EP_NO_OP: case EP_USRCOD: case EP_POSATE: break;
      case EP_PLUS: case EP_MINUS: rc = need(2) ? plus_minus(p, op) : 2067; break;
      case EP_MULTIPLY:
        if (!need(2)) return 2067;
        rc = multiply(p, p.top - 1, p.top);
        --p.top;
        break;
      case EP_DIVIDE: rc = need(2) ? divide(p) : 2067; break;
      case EP_PERCENT: case EP_NEGATE: case EP_RADIANS: case EP_DEGREES:
        if (!need(1)) return 2067;
        for (int s : slots_of(p.stack[p.top])) add_word(p.stack[p.top], s, op);
        break;
      case EP_PI: case EP_FALSE: case EP_TRUE: set_slot(push(p), 0, Expr{op}); break;
      case EP_PUSH_NUM: case EP_PUSH_STR: case EP_PUSH_SPAR: set_slot(push(p), 0, Expr{op, n}); break;
      case EP_PUSH_VAR: rc = push_var(p, n, nVars); break;
      case EP_VPUSH_NUM: case EP_VPUSH_STR: case EP_VPUSH_VAR:
        if (n < 1) return 2067;
        for (int k = 0; k < n && !rc; ++k) {
          const int o = code[i + 2 + k];
          if (op == EP_VPUSH_VAR) rc = push_var(p, o, nVars);
          else set_slot(push(p), 0, Expr{op == EP_VPUSH_NUM ? EP_PUSH_NUM : EP_PUSH_STR, o});
        }
        break;
      case EP_SUM: case EP_AVG:
        if (n < 1 || !need(n)) return 2067;
        rc = sum_items(p, n, op);
        break;
      case EP_VMULT:
        if (n < 1 || !need(n)) return 2067;
        for (int k = 1; k < n && !rc; ++k) rc = multiply(p, p.top - n + 1, p.top - n + 1 + k);
        p.top -= n - 1;
        break;
      case EP_SUMPROD: {
        const int m = code[i + 1], k = code[i + 2];
        if (m < 1 || k < 1 || !need(m * k)) return 2067;
        const int f = p.top - m * k + 1;
        for (int e = 0; e < m && !rc; ++e)
          for (int v = 1; v < k && !rc; ++v) rc = multiply(p, f + e, f + v * m + e);
        if (rc) return rc;
        // Elements 1 .. m-1 of the first vector are added into element 0.
        for (int e = 1; e < m; ++e) {
          std::swap(p.stack[f + 1], p.stack[f + e]);
          p.top = f + 1;
          plus_minus(p, EP_PLUS);
        }
        p.top = f;
        break;
      }
      default: {
        const int a = operator_argument(op);
        int args = a;
        if (a == -6) args = (op == EP_SUMIF || op == EP_VLOOKUP) ? 2 * n + 1 : n;
        else if (a < 1) return 2067;
        if (args < 1 || !need(args)) return 2067;
        const int f = p.top - args + 1;
        for (int k = f; k <= p.top; ++k)
          if (p.stack[k].kind != 0) return 2015;
        Item &F = p.stack[f];
        for (int k = f + 1; k <= p.top; ++k) add_words(F, 0, p.stack[k].slots[0]);
        add_word(F, 0, op);
        if (a == -6) {
          add_word(F, 0, n);
          if (op == EP_VLOOKUP) add_word(F, 0, code[i + 2]);
        }
        p.top = f;
        break;
      }
    }
    if (rc) return rc;
    i += words;
  }
  return p.top == 0 ? 0 : 2067;
}

int grow_w(StoLPData *s) {
  if (s->nWij + 1 < s->wijCap) return 0;
  int cap = s->wijCap > 0 ? s->wijCap : 1;
  while (cap <= s->nWij + 1) cap *= 2;
  if (vqi_grow(&s->wijRow, s->nWij, cap) || vqi_grow(&s->wijCol, s->nWij, cap) ||
      vqi_grow(&s->wijExpr, s->nWij, cap))
    return 2001;
  s->wijCap = cap;
  return 0;
}

// Index of parameter `par` in the list sorted by parameter index, or -1.
int find_par(const StoLPData *s, int par) {
  int lo = 0, hi = s->count - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2, v = s->entries[mid].parIndex;
    if (v == par) return mid;
    if (v < par) lo = mid + 1;
    else hi = mid - 1;
  }
  return -1;
}

int harvest(StoLPData *s, const StoParse &p, int row) {
  const Item &it = p.stack[0];
  for (int slot : slots_of(it)) {
    const Expr &e = it.slots[slot];
    bool any = false;
    for (long l = 0; l < (long)e.size();) {
      const long words = ep_instruction_words(e.data(), l, (long)e.size());
      if (words <= 0) return 2015;
      if (e[l] == EP_PUSH_SPAR) {
        const int k = find_par(s, e[l + 1]);
        if (k < 0) return 2015;
        SparWijList &w = s->sparWij[k];
        if (w.count + 1 >= w.capacity) {
          int cap = w.capacity > 0 ? w.capacity : 1;
          while (cap <= w.count + 1) cap *= 2;
          if (vqi_grow(&w.wijIndex, w.count, cap) || vqi_grow(&w.wijPos, w.count, cap)) return 2001;
          w.capacity = cap;
        }
        w.wijIndex[w.count] = s->nWij;
        w.wijPos[w.count] = (int)l + 1;
        w.count++;
        any = true;
      }
      l += words;
    }
    if (!any) continue;
    if (grow_w(s)) return 2001;
    const int k = s->nWij;
    s->wijRow[k] = row;
    s->wijCol[k] = slot == 0 ? -5 : p.cols[slot - 1];
    const bool negate = slot == 0 && row >= 0;
    StoExpr &x = s->wijExpr[k];
    x.capacity = (int)e.size() + (negate ? 1 : 0);
    if (vqi_new(&x.code, x.capacity, false)) return 2001;
    memcpy(x.code, e.data(), sizeof(int) * e.size());
    x.length = (int)e.size();
    if (negate) x.code[x.length++] = EP_NEGATE;
    s->nWij++;
  }
  return 0;
}

int setup(Model *m) {
  InstructionList *il = m->instrList;
  StoLPData *s = il->stoLP;
  if (m->nNLPvars > 0 || m->nQCnnz > 0) return 0;
  StoLPData_delete(s);
  s->nSparWij = s->count;
  if (vqi_new(&s->sparWij, std::max(1, s->count))) return 2001;
  for (int i = 0; i < s->count; ++i) {
    const StvEntry &e = s->entries[i];
    SparWijList &w = s->sparWij[i];
    w.parIndex = e.parIndex;
    w.stage = e.stage;
    w.value = e.value;
    w.capacity = std::max(1, e.objPosCount + e.conPosCount);
    if (vqi_new(&w.wijIndex, w.capacity) || vqi_new(&w.wijPos, w.capacity)) return 2001;
  }
  s->nWij = 0;
  s->wijCap = std::max(1, s->count);
  if (vqi_new(&s->wijRow, s->wijCap) || vqi_new(&s->wijCol, s->wijCap) || vqi_new(&s->wijExpr, s->wijCap))
    return 2001;
  const int nc = m->nCons, n = m->nVars;
  const EquationList &cl = il->conList, &ol = il->objList;
  std::vector<char> flagged((size_t)nc + 1, 0);  // objective at nc
  for (int i = 0; i < s->count; ++i) {
    const StvEntry &e = s->entries[i];
    if (e.objPosCount > 0) flagged[nc] = 1;
    for (int k = 0; k < e.conPosCount; ++k) {
      const int pos = e.conPos[k];
      const int *at = std::upper_bound(cl.rowEnd, cl.rowEnd + nc, pos);
      if (at != cl.rowEnd + nc) flagged[at - cl.rowEnd] = 1;
    }
  }
  std::vector<int> rowStart((size_t)nc + 1), colIdx((size_t)std::max(1, m->nAnnz));
  if (int rc = VQCCS2CRS_0(nc, n, m->paiAcols, m->panAcols, m->paiArows, nullptr, rowStart.data(), colIdx.data(),
                           nullptr))
    return rc;
  StoParse p;
  p.slotOf.assign((size_t)n, 0);
  auto run = [&](const EquationList &e, int r, int row) {
    for (int k = 0; k < p.count; ++k) p.slotOf[p.cols[k]] = k + 1;
    int rc = parse_row(p, e.code, e.rowStart[r], e.rowEnd[r], n);
    for (int k = 0; k < p.count; ++k) p.slotOf[p.cols[k]] = 0;
    if (rc == 0) rc = harvest(s, p, row);
    return rc;
  };
  if (flagged[nc]) {
    p.cols.clear();
    for (int j = 0; j < n; ++j)
      if (m->padC[j] != 0.0) p.cols.push_back(j);
    p.count = (int)p.cols.size();
    if (int rc = run(ol, 0, -1)) return rc;
  }
  for (int k = 0; k < nc; ++k) {
    if (!flagged[k]) continue;
    p.cols.assign(colIdx.begin() + rowStart[k], colIdx.begin() + rowStart[k + 1]);
    p.count = (int)p.cols.size();
    if (int rc = run(cl, k, k)) return rc;
  }
  return 0;
}

}  // namespace

void StoLPData_delete(StoLPData *s) {
  if (!s) return;
  if (s->sparWij)
    for (int i = 0; i < s->nSparWij; ++i) {
      vqi_free(&s->sparWij[i].wijIndex);
      vqi_free(&s->sparWij[i].wijPos);
    }
  vqi_free(&s->sparWij);
  if (s->wijExpr)
    for (int i = 0; i < s->nWij; ++i) vqi_free(&s->wijExpr[i].code);
  vqi_free(&s->wijExpr);
  vqi_free(&s->wijRow);
  vqi_free(&s->wijCol);
  s->wijCap = 0;
}

int StochLP_setup(Model *model) {
  if (!model || !model->instrList || !model->instrList->stoLP) return 2010;
  return setup(model);
}
