// The coloured graph of the symmetry detector: one vertex per variable and
// per constraint, and, unless every normalised coefficient is the same, one
// vertex per distinct coefficient value of a column, which carries that value
// as its colour. Two variables can then be exchanged only when their
// coefficients match row by row. Only linear data enter the graph.
#include <algorithm>
#include <cmath>
#include <vector>

#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "clib/symmetry/sym_internal.h"
#include "varko.h"

namespace {

struct Entry {
  int32_t row;
  double val;
};

}  // namespace

int vqym_read_model(Model *model, SymModelData *d) {
  int n = 0, m = 0, nz = 0;
  int rc = VQgetDimensions(model, &n, &m, nullptr, &nz, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
  if (rc) return rc;
  d->n = n;
  d->m = m;
  d->beg.assign(n + 1, 0);
  d->len.assign(n, 0);
  d->idx.assign(std::max(nz, 1), 0);
  d->val.assign(std::max(nz, 1), 0.0);
  d->c.assign(n, 0.0);
  d->lb.assign(n, 0.0);
  d->ub.assign(n, 0.0);
  d->rhs.assign(m, 0.0);
  d->sense.assign(m + 1, 'L');
  int objsense = 1;
  double objconst = 0;
  if (n > 0 || m > 0) {
    rc = VQgetLPData(model, &objsense, &objconst, d->c.data(), d->rhs.data(), d->sense.data(), d->beg.data(),
                     d->len.data(), d->val.data(), d->idx.data(), d->lb.data(), d->ub.data());
    if (rc) return rc;
  }
  d->vtype.assign(n, 'C');
  if (model->pszVarTypes)
    for (int j = 0; j < n; ++j) d->vtype[j] = model->pszVarTypes[j];
  return 0;
}

int vqym_generate_graph(const SymModelData &d, double coef_tol, SymGraph *g) {
  const int n = d.n, m = d.m;
  auto norm = [&](int q) {
    int r = d.idx[q];
    return (r >= 0 && r < m && d.sense[r] == 'G') ? -d.val[q] : d.val[q];
  };
  // All-equal test against the first stored coefficient.
  bool all_equal = true;
  bool have_first = false;
  double first = 0;
  for (int j = 0; j < n && all_equal; ++j)
    for (int q = d.beg[j]; q < d.beg[j] + d.len[j]; ++q) {
      double v = norm(q);
      if (!have_first) {
        first = v;
        have_first = true;
      } else if (std::fabs(v - first) > coef_tol) {
        all_equal = false;
        break;
      }
    }
  std::vector<std::vector<int32_t>> adj(static_cast<size_t>(n) + m);
  std::vector<double> coef_values;
  std::vector<Entry> ent;
  for (int j = 0; j < n; ++j) {
    ent.clear();
    for (int q = d.beg[j]; q < d.beg[j] + d.len[j]; ++q)
      if (d.idx[q] >= 0 && d.idx[q] < m) ent.push_back({d.idx[q], norm(q)});
    if (all_equal) {
      for (const Entry &e : ent) {
        adj[j].push_back(n + e.row);
        adj[n + e.row].push_back(j);
      }
      continue;
    }
    bool differ = false;
    for (const Entry &e : ent)
      if (std::fabs(e.val - ent[0].val) > coef_tol) differ = true;
    if (differ)
      std::stable_sort(ent.begin(), ent.end(), [](const Entry &a, const Entry &b) { return a.val < b.val; });
    double open = 0;
    int cur = -1;
    for (size_t t = 0; t < ent.size(); ++t) {
      if (cur < 0 || std::fabs(ent[t].val - open) > coef_tol) {
        open = ent[t].val;
        cur = n + m + static_cast<int>(coef_values.size());
        coef_values.push_back(open);
        adj.emplace_back();
        adj[j].push_back(cur);
        adj[cur].push_back(j);
      }
      adj[cur].push_back(n + ent[t].row);
      adj[n + ent[t].row].push_back(cur);
    }
  }
  // Constraints and coefficient vertices list their neighbours newest first.
  for (size_t v = n; v < adj.size(); ++v) std::reverse(adj[v].begin(), adj[v].end());
  const int nv = static_cast<int>(adj.size());
  int64_t total = 0;
  for (const auto &a : adj) total += static_cast<int64_t>(a.size());
  if (total > 2000000000) return 2001;
  g->num_vertices = nv;
  g->num_vars = n;
  g->num_rows = m;
  g->num_coef_vertices = static_cast<int>(coef_values.size());
  g->num_edges = static_cast<int>(total / 2);
  if (IntCalloc(&g->adj_start, static_cast<int64_t>(nv) + 1, __FILE__, __LINE__)) return 2001;
  if (total > 0 && IntCalloc(&g->adjacency, total, __FILE__, __LINE__)) return 2001;
  if (!coef_values.empty() && DoubleCalloc(&g->coef_values, static_cast<int64_t>(coef_values.size()), __FILE__,
                                           __LINE__))
    return 2001;
  int64_t pos = 0;
  for (int v = 0; v < nv; ++v) {
    g->adj_start[v] = static_cast<int32_t>(pos);
    for (int32_t w : adj[v]) g->adjacency[pos++] = w;
  }
  g->adj_start[nv] = static_cast<int32_t>(pos);
  for (size_t k = 0; k < coef_values.size(); ++k) g->coef_values[k] = coef_values[k];
  return 0;
}

void vqym_free_graph(SymGraph *g) {
  VQIFree(&g->adjacency);
  VQIFree(&g->adj_start);
  VQIFree(&g->coef_values);
  *g = SymGraph{};
}

namespace {

struct Sorter {
  int32_t vertex;
  int32_t k1, k2;
  double d[4];
};

bool key_less(const Sorter &a, const Sorter &b) {
  if (a.k1 != b.k1) return a.k1 < b.k1;
  if (a.k2 != b.k2) return a.k2 < b.k2;
  for (int t = 0; t < 4; ++t)
    if (a.d[t] != b.d[t]) return a.d[t] < b.d[t];
  return a.vertex < b.vertex;
}

}  // namespace

int vqym_initialize_partition(const SymModelData &d, const SymGraph &g, double coef_tol, int32_t *lab,
                              int32_t *ptn, int *fixed0) {
  const int n = d.n, m = d.m, nv = g.num_vertices;
  auto deg = [&](int v) { return g.adj_start[v + 1] - g.adj_start[v]; };
  std::vector<Sorter> groups[3];
  for (int j = 0; j < n; ++j) {
    char t = d.vtype[j];
    int cls = (t == 'B' || (t == 'I' && d.lb[j] == 0.0 && d.ub[j] == 1.0)) ? 1 : (t == 'I' ? 2 : 3);
    double sum = 0;
    for (int q = d.beg[j]; q < d.beg[j] + d.len[j]; ++q) {
      int r = d.idx[q];
      if (r >= 0 && r < m) sum += d.sense[r] == 'G' ? -d.val[q] : d.val[q];
    }
    groups[0].push_back({j, cls, deg(j), {d.lb[j], d.ub[j], d.c[j], sum}});
  }
  for (int i = 0; i < m; ++i) {
    int v = n + i;
    double cs = 0;
    if (g.num_coef_vertices > 0)
      for (int q = g.adj_start[v]; q < g.adj_start[v + 1]; ++q) {
        int w = g.adjacency[q];
        if (w >= n + m) cs += g.coef_values[w - n - m];
      }
    groups[1].push_back({v, d.sense[i] == 'E' ? 1 : 0, deg(v), {d.sense[i] == 'G' ? -d.rhs[i] : d.rhs[i], cs, 0, 0}});
  }
  for (int k = 0; k < g.num_coef_vertices; ++k) {
    int v = n + m + k;
    groups[2].push_back({v, deg(v), 0, {g.coef_values[k], 0, 0, 0}});
  }
  std::vector<int32_t> cell(nv, 0);
  int next_cell = 0;
  for (int gi = 0; gi < 3; ++gi) {
    auto &grp = groups[gi];
    std::sort(grp.begin(), grp.end(), key_less);
    bool prev_empty = false;
    for (size_t t = 0; t < grp.size(); ++t) {
      bool empty = gi == 0 && d.len[grp[t].vertex] == 0;
      bool open = t == 0 || empty || prev_empty;
      if (!open) {
        const Sorter &a = grp[t - 1], &b = grp[t];
        open = a.k1 != b.k1 || a.k2 != b.k2 || std::fabs(a.d[0] - b.d[0]) > coef_tol ||
               std::fabs(a.d[1] - b.d[1]) > coef_tol || std::fabs(a.d[2] - b.d[2]) > coef_tol;
      }
      prev_empty = empty;
      if (open) ++next_cell;
      cell[grp[t].vertex] = next_cell;
    }
  }
  std::vector<int32_t> order(nv);
  for (int v = 0; v < nv; ++v) order[v] = v;
  std::sort(order.begin(), order.end(), [&](int a, int b) { return cell[a] != cell[b] ? cell[a] < cell[b] : a < b; });
  int singles = 0;
  for (int p = 0; p < nv; ++p) {
    lab[p] = order[p];
    bool end = p + 1 == nv || cell[order[p + 1]] != cell[order[p]];
    ptn[p] = end ? 0 : kSymInf;
  }
  for (int p = 0; p < nv; ++p) {
    bool start = p == 0 || ptn[p - 1] == 0;
    if (start && ptn[p] == 0) ++singles;
  }
  *fixed0 = singles;
  return 0;
}
