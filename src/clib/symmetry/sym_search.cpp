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
#include <chrono>
#include <cstring>
#include <set>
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
  std::vector<int32_t> pos, cstart, cend, count, touched_v, single_v, cellv, starts, queue, inq, stamp;
  int num_cells = 0;
  int splitters = 0;
  int stamp_no = 0;
  // Splits made below the initial partition, newest last: the cell [a, b]
  // split at level into groups pieces. Moving up undoes them in reverse.
  struct Split {
    int level, a, b, groups;
  };
  std::vector<Split> undo;
  // Invariant of the current level's refinement (positions and sizes of the
  // pieces made, in order), compared against the first path.
  uint64_t trace = 0;
  std::chrono::steady_clock::time_point last_check{};
  // Starts of the cells with two or more vertices, in position order.
  std::set<int> nontriv;
  // Range of the cell the last individualised vertex came from.
  int track_a = -1, track_b = -1;

  Search(Model *mo, const SymSettings &s, const SymGraph &gr, SymInfo *in, std::vector<int32_t> &l,
         std::vector<int32_t> &p)
      : model(mo), set(s), g(gr), info(in), N(gr.num_vertices), lab(l), ptn(p) {
    pos.assign(N, 0);
    cstart.assign(N, 0);
    cend.assign(N, 0);
    count.assign(N, 0);
    inq.assign(N, 0);
    stamp.assign(N, 0);
    for (int q = 0; q < N; ++q) pos[lab[q]] = q;
  }

  // Cell starts and ends from ptn (once, for the initial partition).
  void build_cells() {
    num_cells = 0;
    int st = 0;
    for (int q = 0; q < N; ++q) {
      cstart[q] = st;
      if (ptn[q] != kSymInf) {
        cend[st] = q;
        if (q > st) nontriv.insert(st);
        ++num_cells;
        st = q + 1;
      }
    }
  }

  // Back to the partition of level k: the splits made deeper are undone.
  void undo_to(int k) {
    while (!undo.empty() && undo.back().level > k) {
      const Split sp = undo.back();
      undo.pop_back();
      const int e = cend[sp.a];
      for (int q = e + 1; q <= sp.b; q = cend[q] + 1) nontriv.erase(q);
      if (sp.b > sp.a) nontriv.insert(sp.a);
      for (int q = e; q < sp.b; ++q) ptn[q] = kSymInf;
      for (int q = e + 1; q <= sp.b; ++q) cstart[q] = sp.a;
      cend[sp.a] = sp.b;
      num_cells -= sp.groups - 1;
    }
  }

  void mix(uint64_t v) { trace = (trace ^ (v + 0x9e3779b97f4a7c15ull + (trace << 6) + (trace >> 2))) * 1099511628211ull; }

  int check_time() {
    if (model && model->nInterruptLatch) return 2023;
    // The timing routine (and the progress callback behind it) is asked at
    // most every 20 ms of wall time.
    auto now = std::chrono::steady_clock::now();
    if (now - last_check < std::chrono::milliseconds(20)) return 0;
    last_check = now;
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

  // Splits the cell starting at a by count; tv holds the cell's vertices
  // with a non-zero count (in any order). Vertices with count 0 stay in
  // front, the others follow grouped by ascending count. New cell ends carry
  // level k. Work is proportional to the touched vertices unless all are.
  void split(int a, std::vector<int32_t> &tv, int k) {
    const int b = cend[a];
    const int size = b - a + 1, t = static_cast<int>(tv.size());
    if (t == 0) return;
    std::sort(tv.begin(), tv.end(), [&](int x, int y) { return count[x] != count[y] ? count[x] < count[y] : pos[x] < pos[y]; });
    if (t == size && count[tv.front()] == count[tv.back()]) return;
    // Move the touched vertices into the tail [b - t + 1, b] in sorted order.
    const int tail = b - t + 1;
    if (t < size) {
      int free_q = tail;
      for (int v : tv) {
        if (pos[v] >= tail) continue;
        while (count[lab[free_q]] != 0) ++free_q;
        int w = lab[free_q], pv = pos[v];
        lab[pv] = w;
        pos[w] = pv;
        lab[free_q] = v;
        pos[v] = free_q;
        ++free_q;
      }
    }
    for (int q = 0; q < t; ++q) {
      lab[tail + q] = tv[q];
      pos[tv[q]] = tail + q;
    }
    const int old_last_ptn = ptn[b];
    starts.clear();
    if (t < size) {
      starts.push_back(a);
      cend[a] = tail - 1;
      ptn[tail - 1] = k;
    }
    int gs = tail;
    for (int q = tail; q <= b; ++q) {
      if (q == b || count[lab[q + 1]] != count[lab[q]]) {
        starts.push_back(gs);
        if (gs != a)
          for (int r = gs; r <= q; ++r) cstart[r] = gs;
        cend[gs] = q;
        ptn[q] = q == b ? old_last_ptn : k;
        gs = q + 1;
      }
    }
    int largest = -1, largest_size = 0;
    for (int st : starts)
      if (cend[st] - st + 1 > largest_size) {
        largest_size = cend[st] - st + 1;
        largest = st;
      }
    num_cells += static_cast<int>(starts.size()) - 1;
    undo.push_back({k, a, b, static_cast<int>(starts.size())});
    nontriv.erase(a);
    for (int st : starts) {
      if (cend[st] > st) nontriv.insert(st);
      mix(static_cast<uint64_t>(st) * 31 + static_cast<uint64_t>(cend[st] - st) + 7 * static_cast<uint64_t>(count[lab[st]]));
    }
    if (inq[a]) {
      for (size_t q = 1; q < starts.size(); ++q) push(starts[q]);
    } else {
      for (int st : starts)
        if (st != largest) push(st);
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
          if (count[w]++ == 0) {
            if (cend[cstart[pos[w]]] > cstart[pos[w]]) touched_v.push_back(w);
            else single_v.push_back(w);
          }
        }
      }
      // Touched vertices of non-trivial cells, cell after cell in position
      // order.
      std::sort(touched_v.begin(), touched_v.end(), [&](int x, int y) { return pos[x] < pos[y]; });
      size_t r = 0;
      while (r < touched_v.size()) {
        const int c = cstart[pos[touched_v[r]]];
        size_t e2 = r;
        while (e2 < touched_v.size() && cstart[pos[touched_v[e2]]] == c) ++e2;
        cellv.assign(touched_v.begin() + r, touched_v.begin() + e2);
        split(c, cellv, k);
        r = e2;
      }
      for (int w : touched_v) count[w] = 0;
      for (int w : single_v) count[w] = 0;
      touched_v.clear();
      single_v.clear();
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
    undo.push_back({k, a, b, 2});
    nontriv.erase(a);
    if (b > a + 1) nontriv.insert(a + 1);
    track_a = a + 1;
    track_b = b;
    trace = static_cast<uint64_t>(a) * 1000003ull + static_cast<uint64_t>(b);
    push(a);
    int rc = refine(k);
    mix(static_cast<uint64_t>(num_cells));
    return rc;
  }

  // Target cell: the smallest non-trivial cell left of the cell the last
  // vertex was individualised from (the first such on ties), else the
  // first non-trivial cell of the partition.
  void target(std::vector<int32_t> &out) {
    int best = -1, best_size = kSymInf;
    if (track_a >= 0 && track_a <= track_b) {
      for (int q = track_a; q <= track_b; q = cend[q] + 1) {
        int sz = cend[q] - q + 1;
        if (sz > 1 && sz < best_size) {
          best = q;
          best_size = sz;
        }
      }
    }
    if (best < 0 && !nontriv.empty()) best = *nontriv.begin();
    out.clear();
    if (best < 0) return;
    out.assign(lab.begin() + best, lab.begin() + cend[best] + 1);
    // The smallest vertex is the first child; the order of the others does
    // not change what is found, so they are left in partition order.
    std::iter_swap(out.begin(), std::min_element(out.begin(), out.end()));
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
      int cap = info->generator_capacity + std::max(set.generator_chunk, info->generator_capacity);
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
  S.build_cells();
  int rc = S.refine_all(1);
  out->lab1 = lab;
  out->ptn1 = ptn;
  if (rc || set.orbits_only || S.num_cells == N) return rc;

  // First path down to the first leaf.
  std::vector<std::vector<int32_t>> kids(2);
  std::vector<uint64_t> shapes(2, 0);
  shapes[1] = S.trace;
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
    shapes[k] = S.trace;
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
      S.undo_to(h);
      rc = S.individualise(v, h + 1);
      if (rc) return rc;
      int L = h + 1;
      bool found = false;
      sub_kids.assign(1, {});
      sub_at.assign(1, 0);
      // Node stack: entry d stands for level h + 1 + d.
      auto node_ok = [&](int lev) { return lev <= leaf_level && S.trace == shapes[lev]; };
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
            S.undo_to(L);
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
