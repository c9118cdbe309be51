// Automorphism search of the symmetry detector: partition backtracking over
// an ordered partition (lab/ptn, where a cell end carries the level that made
// it, so that moving back up only clears the deeper ends). Each node refines
// its partition to an equitable one, individualises one vertex of its target
// cell per child, and the first leaf is the reference against which later
// leaves are tested. Children of the first path that are not the smallest of
// their orbit class are skipped; elsewhere a node whose cell structure
// differs from the first path's at the same level holds no leaf equivalent to
// the first leaf and is left at once. A found automorphism returns the search
// to the first-path level it branched from.
#include <algorithm>
#include <cstring>
#include <vector>

#include "bnb/bnb_context.h"
#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "clib/symmetry/sym_internal.h"

namespace {

struct Search {
  Model *model;
  const SymSettings &set;
  const SymGraph &g;
  SymInfo *info;
  int N;
  std::vector<int32_t> &lab, &ptn;
  std::vector<int32_t> pos, cstart, cend, count, tmark, touched, touched_v, queue, inq, stamp;
  int num_cells = 0;
  int splitters = 0;
  int stamp_no = 0;

  Search(Model *mo, const SymSettings &s, const SymGraph &gr, SymInfo *in, std::vector<int32_t> &l,
         std::vector<int32_t> &p)
      : model(mo), set(s), g(gr), info(in), N(gr.num_vertices), lab(l), ptn(p) {
    pos.assign(N, 0);
    cstart.assign(N, 0);
    cend.assign(N, 0);
    count.assign(N, 0);
    tmark.assign(N, 0);
    inq.assign(N, 0);
    stamp.assign(N, 0);
    for (int q = 0; q < N; ++q) pos[lab[q]] = q;
  }

  // Cell starts and ends of the partition at level k: ends made deeper are
  // cleared first.
  void restore(int k) {
    num_cells = 0;
    int s = 0;
    for (int q = 0; q < N; ++q) {
      if (ptn[q] != kSymInf && ptn[q] > k) ptn[q] = kSymInf;
      cstart[q] = s;
      if (ptn[q] <= k) {
        cend[s] = q;
        ++num_cells;
        s = q + 1;
      }
    }
  }

  int check_time() {
    if (model && model->nInterruptLatch) return 2023;
    if (model && set.time_limit >= 0) {
      int r = bnb_timelapsed(model, set.start_time, 5, 0, set.time_limit);
      if (r < 0) return 2023;
      if (r > 0) return 2017;
    } else if (model) {
      int r = bnb_timelapsed(model, set.start_time, 5, 0, -1.0);
      if (r < 0) return 2023;
    }
    return 0;
  }

  void push(int s) {
    if (!inq[s]) {
      inq[s] = 1;
      queue.push_back(s);
    }
  }

  // Splits the cell starting at a by count; new cell ends carry level k.
  void split(int a, int k) {
    int b = cend[a];
    int c0 = count[lab[a]];
    bool same = true;
    for (int q = a + 1; q <= b && same; ++q) same = count[lab[q]] == c0;
    if (same) return;
    std::stable_sort(lab.begin() + a, lab.begin() + b + 1, [&](int x, int y) { return count[x] < count[y]; });
    int old_last_ptn = ptn[b];
    int largest = -1, largest_size = 0;
    std::vector<int> starts;
    int gs = a;
    for (int q = a; q <= b; ++q) {
      pos[lab[q]] = q;
      if (q == b || count[lab[q + 1]] != count[lab[q]]) {
        starts.push_back(gs);
        for (int t = gs; t <= q; ++t) cstart[t] = gs;
        cend[gs] = q;
        ptn[q] = q == b ? old_last_ptn : k;
        if (q - gs + 1 > largest_size) {
          largest_size = q - gs + 1;
          largest = gs;
        }
        gs = q + 1;
      }
    }
    num_cells += static_cast<int>(starts.size()) - 1;
    if (inq[a]) {
      for (size_t t = 1; t < starts.size(); ++t) push(starts[t]);
    } else {
      for (int s : starts)
        if (s != largest) push(s);
    }
  }

  // Equitable refinement at level k from the queued splitters.
  int refine(int k) {
    size_t qi = 0;
    while (qi < queue.size() && num_cells < N) {
      if (splitters++ % 100 == 0) {
        int rc = check_time();
        if (rc) return rc;
      }
      int s = queue[qi++];
      inq[s] = 0;
      int e = cend[s];
      for (int q = s; q <= e; ++q) {
        int u = lab[q];
        for (int t = g.adj_start[u]; t < g.adj_start[u + 1]; ++t) {
          int w = g.adjacency[t];
          if (count[w]++ == 0) touched_v.push_back(w);
          int c = cstart[pos[w]];
          if (cend[c] > c && !tmark[c]) {
            tmark[c] = 1;
            touched.push_back(c);
          }
        }
      }
      std::sort(touched.begin(), touched.end());
      for (int c : touched) split(c, k);
      for (int w : touched_v) count[w] = 0;
      for (int c : touched) tmark[c] = 0;
      touched.clear();
      touched_v.clear();
    }
    for (size_t t = qi; t < queue.size(); ++t) inq[queue[t]] = 0;
    queue.clear();
    return 0;
  }

  int refine_all(int k) {
    for (int q = 0; q < N; q = cend[q] + 1) push(q);
    return refine(k);
  }

  // Individualises v at level k and refines from its cell.
  int individualise(int v, int k) {
    int a = cstart[pos[v]], b = cend[a];
    int p = pos[v];
    std::swap(lab[a], lab[p]);
    pos[lab[a]] = a;
    pos[lab[p]] = p;
    ptn[a] = k;
    cend[a] = a;
    for (int q = a + 1; q <= b; ++q) cstart[q] = a + 1;
    cend[a + 1] = b;
    ++num_cells;
    push(a);
    return refine(k);
  }

  // Vertices of the first smallest non-trivial cell, ascending.
  void target(std::vector<int32_t> &out) {
    int best = -1, best_size = kSymInf;
    for (int q = 0; q < N; q = cend[q] + 1) {
      int sz = cend[q] - q + 1;
      if (sz > 1 && sz < best_size) {
        best = q;
        best_size = sz;
      }
    }
    out.clear();
    if (best < 0) return;
    out.assign(lab.begin() + best, lab.begin() + cend[best] + 1);
    std::sort(out.begin(), out.end());
  }

  // Position pattern of the cell ends at level k.
  uint64_t shape(int k) const {
    uint64_t h = 1469598103934665603ull;
    for (int q = 0; q < N; ++q)
      if (ptn[q] <= k) h = (h ^ static_cast<uint64_t>(q + 1)) * 1099511628211ull;
    return h ^ static_cast<uint64_t>(num_cells);
  }

  // 1 when gamma preserves every adjacency.
  int is_automorphism(const std::vector<int32_t> &gamma) {
    for (int u = 0; u < N; ++u) {
      int gu = gamma[u];
      int du = g.adj_start[u + 1] - g.adj_start[u];
      if (du != g.adj_start[gu + 1] - g.adj_start[gu]) return 0;
      if (du == 0) continue;
      if (++stamp_no == kSymInf) {
        std::fill(stamp.begin(), stamp.end(), 0);
        stamp_no = 1;
      }
      for (int t = g.adj_start[u]; t < g.adj_start[u + 1]; ++t) stamp[gamma[g.adjacency[t]]] = stamp_no;
      for (int t = g.adj_start[gu]; t < g.adj_start[gu + 1]; ++t)
        if (stamp[g.adjacency[t]] != stamp_no) return 0;
    }
    return 1;
  }

  int root(int v) const {
    while (info->orbit_rep[v] != v) v = info->orbit_rep[v];
    return v;
  }

  // Merges orbit classes along gamma; 1 when some classes were joined.
  int update_theta(const std::vector<int32_t> &gamma) {
    int merged = 0;
    for (int u = 0; u < N; ++u) {
      if (gamma[u] == u) continue;
      int a = root(u), b = root(gamma[u]);
      if (a == b) continue;
      merged = 1;
      if (a < b) info->orbit_rep[b] = a;
      else info->orbit_rep[a] = b;
    }
    if (merged)
      for (int u = 0; u < N; ++u) info->orbit_rep[u] = root(u);
    return merged;
  }

  int store_generator(const std::vector<int32_t> &gamma) {
    int n = info->num_vars;
    if (info->num_generators >= info->generator_capacity) {
      int cap = info->generator_capacity + set.generator_chunk;
      int32_t *grown = nullptr;
      if (IntCalloc(&grown, static_cast<int64_t>(cap) * std::max(n, 1), __FILE__, __LINE__)) return 2001;
      if (info->generators)
        std::memcpy(grown, info->generators,
                    sizeof(int32_t) * static_cast<size_t>(info->num_generators) * static_cast<size_t>(n));
      VQIFree(&info->generators);
      info->generators = grown;
      info->generator_capacity = cap;
    }
    int32_t *dst = info->generators + static_cast<int64_t>(info->num_generators) * n;
    for (int j = 0; j < n; ++j) dst[j] = gamma[j];
    ++info->num_generators;
    return 0;
  }
};

}  // namespace

int vqym_search_tree(Model *model, const SymSettings &set, const SymGraph &g, SymInfo *info,
                     std::vector<int32_t> &lab, std::vector<int32_t> &ptn, SymSearchOut *out) {
  const int N = g.num_vertices;
  for (int v = 0; v < N; ++v) info->orbit_rep[v] = v;
  if (N == 0) return 0;
  Search S(model, set, g, info, lab, ptn);
  S.restore(0);
  int rc = S.refine_all(1);
  out->lab1 = lab;
  out->ptn1 = ptn;
  if (rc || set.orbits_only || S.num_cells == N) return rc;

  // First path down to the first leaf.
  std::vector<std::vector<int32_t>> kids(2);
  std::vector<uint64_t> shapes(2, 0);
  shapes[1] = S.shape(1);
  int k = 1;
  while (S.num_cells < N) {
    if (static_cast<int>(kids.size()) <= k + 1) {
      kids.resize(k + 2);
      shapes.resize(k + 2);
    }
    S.target(kids[k]);
    rc = S.individualise(kids[k][0], k + 1);
    if (rc) return rc;
    ++k;
    shapes[k] = S.shape(k);
  }
  const int leaf_level = k;
  std::vector<int32_t> zeta(lab.begin(), lab.end());
  std::vector<int32_t> gamma(N);
  out->leaves = 1;

  // Subtree exploration state below a first-path node.
  std::vector<std::vector<int32_t>> sub_kids;
  std::vector<size_t> sub_at;
  for (int h = leaf_level - 1; h >= 1; --h) {
    for (size_t ci = 1; ci < kids[h].size(); ++ci) {
      int v = kids[h][ci];
      if (info->orbit_rep[v] != v) continue;
      // Explore the subtree of child v at level h + 1.
      S.restore(h);
      rc = S.individualise(v, h + 1);
      if (rc) return rc;
      int L = h + 1;
      bool found = false;
      sub_kids.assign(1, {});
      sub_at.assign(1, 0);
      // Node stack: entry d stands for level h + 1 + d.
      auto node_ok = [&](int lev) { return lev < static_cast<int>(shapes.size()) && S.shape(lev) == shapes[lev]; };
      bool enter = node_ok(L);
      int depth = 0;
      while (true) {
        if (enter) {
          if (S.num_cells == N) {
            if (++out->leaves > set.leaf_limit) return 2016;
            for (int q = 0; q < N; ++q) gamma[zeta[q]] = lab[q];
            if (S.is_automorphism(gamma)) {
              if (S.update_theta(gamma)) {
                rc = S.store_generator(gamma);
                if (rc) return rc;
                if (set.first_generator_only) return 0;
              }
              found = true;
              break;
            }
          } else {
            if (static_cast<int>(sub_kids.size()) <= depth) {
              sub_kids.resize(depth + 1);
              sub_at.resize(depth + 1);
            }
            S.target(sub_kids[depth]);
            sub_at[depth] = 0;
            // Descend into the first child.
            int c = sub_kids[depth][0];
            rc = S.individualise(c, L + 1);
            if (rc) return rc;
            ++L;
            ++depth;
            enter = node_ok(L);
            continue;
          }
        }
        // Back up to the parent and take its next child.
        bool moved = false;
        while (depth > 0) {
          --depth;
          --L;
          if (++sub_at[depth] < sub_kids[depth].size()) {
            S.restore(L);
            rc = S.individualise(sub_kids[depth][sub_at[depth]], L + 1);
            if (rc) return rc;
            ++L;
            ++depth;
            enter = node_ok(L);
            moved = true;
            break;
          }
        }
        if (!moved) break;
      }
      (void)found;
    }
  }
  return 0;
}

int64_t vqym_lcm_capped(int64_t a, int64_t b, int64_t cap) {
  if (a <= 0) return b;
  if (b <= 0) return a;
  int64_t x = a, y = b;
  while (y) {
    int64_t t = x % y;
    x = y;
    y = t;
  }
  int64_t l = a / x;
  if (l > (cap + 1) / b + 1) return cap + 1;
  l *= b;
  return l > cap ? cap + 1 : l;
}
