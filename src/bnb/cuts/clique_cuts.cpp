// Maximal clique cuts at the root: binary columns that the model ties
// pairwise, one short row per pair (x_a + x_b <= 1, optionally less a
// continuous column of the pair), are joined into one inequality per clique;
// the complementary form (x_a + x_b >= 1) does the same for 1 - x. The
// cliques are the connected components of the pair rows whose row count is
// that of a complete graph on their binaries.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "bnb/bnb_context.h"
#include "bnb/cut_pool.h"
#include "bnb/cuts/cut_loop.h"
#include "clib/base/model.h"

namespace {

struct PairRow {
  int a, b, z;  // binaries a, b; continuous z or -1
};

int find_root(std::vector<int> &p, int v) {
  while (p[v] != v) v = p[v] = p[p[v]];
  return v;
}

// comp: 0 for x_a + x_b (- z) <= 1, 1 for x_a + x_b (+ z) >= 1.
int clique_cuts(BnbContext *ctx, int *numcuts, int maxcut, int *status, int comp) {
  *status = 0;
  const lpdata &lp = ctx->lp;
  const lmat *R = lp.arow;
  const int n = lp.ncols, m = lp.nrows;
  if (!R || !ctx->ip.int_index) return 0;
  Model *model = ctx->model;
  const double *rhs = lp.rhs ? lp.rhs : (model ? model->padB : nullptr);
  if (!rhs) return 0;
  auto binary = [&](int j) {
    const int k = ctx->ip.int_index[j];
    if (k < 0) return false;
    const int lo = ctx->ip.int_lb[k], up = ctx->ip.int_ub[k];
    return (lo == 0 || lo == 1) && (up == 0 || up == 1);
  };
  const double want_b = comp ? -1.0 : 1.0, want_z = -1.0;
  std::vector<char> used(n, 0);
  std::vector<PairRow> rows;
  for (int i = 0; i < m; ++i) {
    const int type = lp.row_sense[i];
    if (type != 1 && type != -1) continue;
    const int len = R->adjlist[i + 1] - R->adjlist[i];
    if (len < 2 || len > 3) continue;
    int bins[3], nb = 0, nz = 0, z = -1;
    for (int p = R->adjlist[i]; p < R->adjlist[i + 1]; ++p) {
      const int j = R->ind[p];
      const double u = type * R->val[p];
      if (u == want_b && binary(j)) {
        bins[nb++] = j;
      } else if (u == want_z && ctx->ip.int_index[j] < 0 && model && model->padL && model->padL[j] >= 0) {
        // The pair cuts with a continuous column need it non-negative.
        ++nz;
        z = j;
      }
    }
    // A row with any other entry states no pair conflict on its own.
    if (nb != 2 || nb + nz != len || type * rhs[i] != want_b || nz > 1) continue;
    if (nz == 1) {
      if (used[z]) continue;
      used[z] = 1;
    }
    rows.push_back({bins[0], bins[1], nz ? z : -1});
  }
  if (rows.empty()) return 0;
  std::vector<int> parent(n);
  std::iota(parent.begin(), parent.end(), 0);
  auto unite = [&](int u, int v) { parent[find_root(parent, u)] = find_root(parent, v); };
  std::vector<int> entries(n, 0);
  for (const PairRow &r : rows) {
    unite(r.a, r.b);
    ++entries[r.a], ++entries[r.b];
    if (r.z >= 0) unite(r.a, r.z), ++entries[r.z];
  }
  std::vector<int> nrows_of(n, 0);
  for (const PairRow &r : rows) ++nrows_of[find_root(parent, r.a)];
  // Members of each component in column order.
  std::vector<std::vector<int>> members(n);
  for (int j = 0; j < n; ++j)
    if (entries[j] > 0) members[find_root(parent, j)].push_back(j);
  int added = 0;
  for (int c = 0; c < n; ++c) {
    const std::vector<int> &mem = members[c];
    if (mem.empty()) continue;
    int B = 0, C = 0;
    for (int j : mem) (ctx->ip.int_index[j] >= 0 ? B : C) += 1;
    const int64_t Rn = nrows_of[c], full = (int64_t)B * (B - 1) / 2;
    if (B < 3) continue;
    bool clique = C == 0 && Rn == full;
    if (!clique && C == Rn && Rn == full) {
      clique = true;
      for (int j : mem)
        if (ctx->ip.int_index[j] >= 0 && entries[j] != B - 1) clique = false;
    }
    if (!clique) continue;
    std::vector<int> ind(mem);
    std::vector<double> val(mem.size());
    auto add = [&](double r) {
      return bnb_add_cut(ctx, maxcut, 1, (int)ind.size(), ind.data(), val.data(), r, ctx->zero_tol, numcuts, 0,
                         nullptr, 0, "CLIQUE");
    };
    const int s = (int)mem.size();
    if (!comp) {
      if (C == 0) {
        std::fill(val.begin(), val.end(), 1.0);
        if (add(1.0) != 1) return added;
        ++added;
      } else {
        const int Bc = (int)((std::floor(std::sqrt(8.0 * s + 1)) - 1) / 2);
        for (int L = 1; L < Bc && L <= 4; ++L) {
          for (size_t e = 0; e < mem.size(); ++e) val[e] = ctx->ip.int_index[mem[e]] >= 0 ? L : -1.0;
          if (add(L * (L + 1) / 2.0) != 1) return added;
          ++added;
        }
      }
    } else {
      std::fill(val.begin(), val.end(), -1.0);
      if (C == 0) {
        if (add(1.0 - s) != 1) return added;
        ++added;
      } else {
        const int Bc = (int)((std::floor(std::sqrt(8.0 * s + 1)) - 1) / 2);
        if (Bc > 1) {
          if (add(1.0 - B) != 1) return added;
          ++added;
        }
      }
    }
  }
  return added;
}

}  // namespace

int find_maximal_clique_cuts(BnbContext *ctx, int *numcuts, int maxcut, int *status) {
  return clique_cuts(ctx, numcuts, maxcut, status, 0);
}

int find_complementary_maximal_clique_cuts(BnbContext *ctx, int *numcuts, int maxcut, int *status) {
  return clique_cuts(ctx, numcuts, maxcut, status, 1);
}
