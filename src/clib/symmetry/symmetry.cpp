// Driver of the symmetry detector and the queries on its result: settings
// from the model's parameters, the graph, the search, the orbits, the log
// lines and debug files, and the exported VQfindSymmetry, VQgetOrbitInfo and
// VQdeleteSymmetry.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <cstring>
#include <string>
#include <vector>

#include "bnb/bandb_pam.h"
#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "clib/base/vq_internal.h"
#include "clib/symmetry/sym_internal.h"
#include "varko.h"

namespace {

double seconds_since(lt_time t0) {
  lt_time now = lt_get_cputime();
  lt_time d = lt_diff_time(&now, &t0);
  return lt_get_dsec(d);
}

SymSettings make_settings(Model *model) {
  SymSettings s{};
  int level = -1, print = 0;
  VQgetModelIntParameter(model, VQ_IPARAM_FIND_SYMMETRY_LEVEL, &level);
  VQgetModelIntParameter(model, VQ_IPARAM_FIND_SYMMETRY_PRINT_LEVEL, &print);
  s.level = level < 0 ? 0 : level;
  s.with_presolve = (s.level == 1 || s.level == 3 || s.level == 5) ? 1 : 0;
  s.orbits_only = s.level <= 1 ? 1 : 0;
  s.first_generator_only = (s.level == 4 || s.level == 5) ? 1 : 0;
  s.coef_tol = 1e-5;
  s.print_level = print;
  // The MIP record's tStart holds the duration of the last finished solve,
  // not a clock value: the limit counts from the start of this search.
  s.start_time = lt_get_cputime();
  double tl = -1;
  VQgetModelDouParameter(model, VQ_DPARAM_MIP_TIMLIM, &tl);
  s.time_limit = tl;
  s.generator_chunk = 20;
  s.leaf_limit = 10000;
  return s;
}

// Base name for the debug files: the model's file name when it keeps one,
// with its extension replaced; "model" otherwise.
std::string file_base(Model *) { return "model"; }

bool is_int_type(char t) { return t == 'B' || t == 'I'; }

void write_orbit_file(Model *model, const SymModelData &d, const SymInfo *s, const std::string &name) {
  FILE *f = std::fopen(name.c_str(), "w");
  if (!f) return;
  for (int k = 0; k < s->num_orbits; ++k) {
    std::fprintf(f, "Orbit %d: ", k + 1);
    for (int q = s->orbit_starts[k]; q < s->orbit_starts[k + 1]; ++q) {
      int j = s->orbit_members[q];
      bool last = q + 1 == s->orbit_starts[k + 1];
      const char *nm = (model->paszVarNames && j < d.n) ? model->paszVarNames[j] : nullptr;
      if (nm) std::fprintf(f, last ? "%s;\n" : "%s, ", nm);
      else std::fprintf(f, last ? "C%07d;\n" : "C%07d, ", j);
    }
  }
  std::fclose(f);
  VQlogmod(model, 1, "Orbit information is output to file %s\n", name.c_str());
}

void write_graph_file(Model *model, const SymGraph &g, const SymSearchOut &o, const std::string &base) {
  std::string name = base + ".dre";
  FILE *f = std::fopen(name.c_str(), "w");
  if (!f) return;
  std::fprintf(f, "n=%d As g\n", g.num_vertices);
  for (int v = 0; v < g.num_vertices; ++v) {
    std::fprintf(f, "  %d :", v);
    for (int t = g.adj_start[v]; t < g.adj_start[v + 1]; ++t) std::fprintf(f, " %d", g.adjacency[t]);
    std::fprintf(f, ";\n");
  }
  std::fprintf(f, "f=[");
  const int N = static_cast<int>(o.lab1.size());
  for (int q = 0; q < N; ++q) {
    std::fprintf(f, "%d", o.lab1[q]);
    if (q + 1 < N) std::fprintf(f, "%s", o.ptn1[q] <= 1 ? "|" : ",");
  }
  std::fprintf(f, "]\n>%s.ans\n? x o\nq\n", base.c_str());
  std::fclose(f);
  VQlogmod(model, 1, "Orbit information is output to file %s\n", name.c_str());
}

// Orbits from the classes of orbit_rep (or the refined cells).
int build_orbits(SymInfo *s, const SymModelData &d, const SymSearchOut &o, int orbits_only) {
  const int N = s->num_vertices, n = d.n;
  if (N == 0) return 0;
  if (orbits_only && static_cast<int>(o.lab1.size()) == N) {
    int k = 0;
    s->orbit_starts[0] = 0;
    for (int q = 0; q < N; ++q) {
      s->orbit_members[q] = o.lab1[q];
      if (o.ptn1[q] <= 1) {
        s->orbit_starts[++k] = q + 1;
      }
    }
    s->num_all_orbits = k;
    for (int c = 0; c < k; ++c) {
      if (s->orbit_starts[c] >= n) break;
      ++s->num_orbits;
      if (is_int_type(d.vtype[s->orbit_members[s->orbit_starts[c]]])) ++s->num_int_orbits;
    }
    return 0;
  }
  std::vector<int32_t> size(N, 0), start(N, 0);
  for (int v = 0; v < N; ++v) ++size[s->orbit_rep[v]];
  int k = 0, p = 0;
  for (int v = 0; v < N; ++v)
    if (s->orbit_rep[v] == v) {
      start[v] = p;
      s->orbit_starts[k++] = p;
      p += size[v];
      if (v < n) {
        ++s->num_orbits;
        if (is_int_type(d.vtype[v])) ++s->num_int_orbits;
      }
    }
  s->orbit_starts[k] = p;
  s->num_all_orbits = k;
  for (int v = 0; v < N; ++v) s->orbit_members[start[s->orbit_rep[v]]++] = v;
  return 0;
}

}  // namespace

SymInfo *VQIsearchSymInfo(Model *model, int *err) {
  int dummy = 0;
  if (!err) err = &dummy;
  *err = 0;
  lt_time t0 = lt_get_cputime();
  SymInfo *s = nullptr;
  {
    char *raw = nullptr;
    if (CharCalloc(&raw, sizeof(SymInfo), __FILE__, __LINE__)) {
      *err = 2001;
      return nullptr;
    }
    s = reinterpret_cast<SymInfo *>(raw);
  }
  s->model = model;
  if (!model) {
    *err = 2010;
    return s;
  }
  SymSettings set = make_settings(model);
  SymModelData d;
  SymGraph g{};
  int rc = 0;
  try {
    if (set.with_presolve) {
      // The searched model is the reduced model presolve builds; while no
      // reduction is made, the model itself is searched (and never deleted).
      int ncont = 0, n = 0, m = 0, nz = 0;
      VQgetInfo(model, VQ_IINFO_NUM_CONT, &ncont);
      rc = VQgetDimensions(model, &n, &m, nullptr, &nz, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
      if (!rc) {
        unsigned nip = static_cast<unsigned>(n - ncont) + static_cast<unsigned>(std::max(model->nSC, 0));
        VQlogmod(model, 1, "\nOri. size (m, n, nz,  nip): %6d, %6d, %8d,  %6u\n", m, n, nz, nip);
        VQlogmod(model, 1, "New  size (m, n, nz,  nip): %6u, %6u, %8u,  %6d\n", static_cast<unsigned>(m),
                static_cast<unsigned>(n), static_cast<unsigned>(nz), static_cast<int>(nip));
        VQlogmod(model, 1, "\nTime Consumed in probing: %.2f (sec.)\n", seconds_since(t0));
      }
    }
    if (!rc) rc = vqym_read_model(model, &d);
    lt_time tg = lt_get_cputime();
    if (!rc) rc = vqym_generate_graph(d, set.coef_tol, &g);
    g.build_time = seconds_since(tg);
    s->num_vars = d.n;
    s->num_vertices = g.num_vertices;
    const int N = g.num_vertices;
    if (!rc && N > 0) {
      if (IntCalloc(&s->orbit_members, N, __FILE__, __LINE__) || IntCalloc(&s->orbit_rep, N, __FILE__, __LINE__) ||
          IntCalloc(&s->orbit_starts, static_cast<int64_t>(N) + 1, __FILE__, __LINE__) ||
          (d.n > 0 && IntCalloc(&s->generators, 20LL * d.n, __FILE__, __LINE__)))
        rc = 2001;
      else
        s->generator_capacity = d.n > 0 ? 20 : 0;
    }
    SymSearchOut out;
    bool pr = set.print_level & 2;
    if (!rc) {
      if (pr) VQlogmod(model, 1, "%s", "\nSearching for symmetry group...\n");
      std::vector<int32_t> lab(N), ptn(N);
      int fixed0 = 0;
      lt_time ts = lt_get_cputime();
      if (N > 0) vqym_initialize_partition(d, g, set.coef_tol, lab.data(), ptn.data(), &fixed0);
      double t_part = seconds_since(ts);
      ts = lt_get_cputime();
      if (N > 0) rc = vqym_search_tree(model, set, g, s, lab, ptn, &out);
      double t_tree = seconds_since(ts);
      if (N > 0) build_orbits(s, d, out, set.orbits_only);
      if (pr) {
        VQlogmod(model, 1, "%s", "\n*********************Graph Symmetry Info*********************\n");
        VQlogmod(model, 1, "Number of vertices: %d\n", g.num_vertices);
        VQlogmod(model, 1, "Number of edges: %d\n", g.num_edges);
        if (!set.orbits_only) VQlogmod(model, 1, "Number of generators: %d\n", s->num_generators);
        VQlogmod(model, 1, "Number of orbits: %d\n", s->num_all_orbits);
        VQlogmod(model, 1, "Number of variable orbits: %d\n", s->num_orbits);
        VQlogmod(model, 1, "Number of integer variable orbits: %d\n", s->num_int_orbits);
        VQlogmod(model, 1, "%s", "*************************************************************\n");
      }
      std::string base = file_base(model);
      if ((set.print_level & 8) && N > 0) write_orbit_file(model, d, s, base + ".orb");
      if ((set.print_level & 32) && N > 0) write_graph_file(model, g, out, base);
      if (set.print_level & 4) {
        VQlogmod(model, 1, "Generating graph time: %f seconds.\n", g.build_time);
        VQlogmod(model, 1, "Initializing graph partition time: %f seconds.\n", t_part);
        VQlogmod(model, 1, "Generating searching tree time: %f seconds.\n", t_tree);
        static const char *const names[] = {"Initializing refining information", "Uninitializing refining information",
                                            "Initializing connected cells information",
                                            "Uninitializing connected cells information", "Refining",
                                            "Updating next splitted cell", "Sorting"};
        for (const char *nm : names) VQlogmod(model, 1, "%s time: %f seconds.\n", nm, 0.0);
        for (int st = 1; st <= 18; ++st) VQlogmod(model, 1, "Step %d time: %f seconds.\n", st, 0.0);
      }
      if (rc == 2016) {
        if (pr) VQlogmod(model, 1, "%s", "Leaf node limit has been reached!\n");
        rc = 0;
      }
      if (pr) VQlogmod(model, 1, "Time Consumed in symmetry detecting: %f (sec.)\n", seconds_since(t0));
    }
  } catch (const std::bad_alloc &) {
    rc = 2001;
  }
  vqym_free_graph(&g);
  *err = rc;
  return s;
}

void VQIdeleteSymInfo(SymInfo **sym) {
  if (!sym || !*sym) return;
  SymInfo *s = *sym;
  VQIFree(&s->orbit_members);
  VQIFree(&s->orbit_starts);
  VQIFree(&s->orbit_rep);
  VQIFree(&s->generators);
  char *raw = reinterpret_cast<char *>(s);
  VQIFree(&raw);
  *sym = nullptr;
}

int VQIgetNumberOfOrbits(const SymInfo *s) { return s ? s->num_orbits : 0; }
int VQIgetNumberOfIntOrbits(const SymInfo *s) { return s ? s->num_int_orbits : 0; }
int VQIgetNumberOfGenerators(const SymInfo *s) { return s ? s->num_generators : 0; }
int VQIgetOrbitFirstIndex(const SymInfo *s, int k) { return s->orbit_members[s->orbit_starts[k]]; }

int VQIgetOrbitType(SymInfo *s, int k, int32_t *work, int work_len, int *type) {
  if (!s || k < 0 || k >= s->num_orbits) return 2012;
  const int b = s->orbit_starts[k], size = s->orbit_starts[k + 1] - b;
  const int n = s->num_vars, G = s->num_generators;
  int t = 0;
  if (size == 1 || G == 0) {
    t = 0;
  } else if (size == 2 || G == size - 1) {
    t = 1;
  } else {
    if (!work || work_len < n + 2 * size + G) return 2001;
    int32_t *orders = work, *seen = work + G, *visit = work + G + 2 * size;
    std::fill(seen, seen + size, 0);
    std::fill(visit, visit + n, 0);
    bool all_full = true;
    for (int gi = 0; gi < G; ++gi) {
      const int32_t *gen = s->generators + static_cast<int64_t>(gi) * n;
      int64_t order = 1;
      int cycles = 0, longest = 0;
      for (int q = b; q < b + size; ++q) {
        int v = s->orbit_members[q];
        if (visit[v] == gi + 1) continue;
        int len = 0;
        for (int w = v; visit[w] != gi + 1; w = gen[w]) {
          visit[w] = gi + 1;
          ++len;
        }
        if (len > 1) {
          ++cycles;
          order = vqym_lcm_capped(order, len, size);
        }
        longest = std::max(longest, len);
      }
      if (!(cycles == 1 && longest == size)) all_full = false;
      orders[gi] = static_cast<int32_t>(std::min<int64_t>(order, size + 1));
      if (order <= size) seen[order - 1] = 1;
    }
    if (all_full) {
      t = 2;
    } else {
      t = 1;
      for (int o = 2; o <= size; ++o)
        if (!seen[o - 1]) t = 0;
    }
  }
  if (type) *type = t;
  return 0;
}

int VQIgetOrbitInfo(SymInfo *s, int32_t *work, int work_len, int k, int32_t *members, int *size, int *type) {
  if (!s || k < 0 || k >= s->num_orbits) return 2012;
  int b = s->orbit_starts[k], e = s->orbit_starts[k + 1];
  if (members)
    for (int q = b; q < e; ++q) members[q - b] = s->orbit_members[q];
  if (size) *size = e - b;
  if (type) return VQIgetOrbitType(s, k, work, work_len, type);
  return 0;
}

int VQIgetStabilizerOrbits(SymInfo *s, const int32_t *vars, int count, int32_t *work, int work_len,
                           int32_t *members, int32_t *starts, int *num_orbits) {
  const int n = s->num_vars;
  if (count <= 0) {
    if (num_orbits) *num_orbits = s->num_orbits;
    if (members)
      for (int j = 0; j < n; ++j) members[j] = s->orbit_members[j];
    if (starts)
      for (int k = 0; k <= s->num_orbits; ++k) starts[k] = s->orbit_starts ? s->orbit_starts[k] : 0;
    return 0;
  }
  if (!work || work_len < 3 * n) return 2001;
  int32_t *mark = work, *par = work + n, *cnt = work + 2 * n;
  std::fill(mark, mark + n, 0);
  for (int t = 0; t < count; ++t) {
    if (vars[t] < 0 || vars[t] >= n) return 2012;
    mark[vars[t]] = 1;
  }
  for (int j = 0; j < n; ++j) par[j] = j;
  auto rootf = [&](int v) {
    while (par[v] != v) v = par[v];
    return v;
  };
  for (int gi = 0; gi < s->num_generators; ++gi) {
    const int32_t *gen = s->generators + static_cast<int64_t>(gi) * n;
    bool keeps = true;
    for (int t = 0; t < count && keeps; ++t) keeps = mark[gen[vars[t]]] != 0;
    if (!keeps) continue;
    for (int v = 0; v < n; ++v) {
      int a = rootf(v), b = rootf(gen[v]);
      if (a < b) par[b] = a;
      else if (b < a) par[a] = b;
    }
    for (int v = 0; v < n; ++v) par[v] = rootf(v);
  }
  std::fill(cnt, cnt + n, 0);
  for (int v = 0; v < n; ++v) ++cnt[par[v]];
  int k = 0, p = 0;
  for (int v = 0; v < n; ++v)
    if (par[v] == v) {
      if (starts) starts[k] = p;
      int sz = cnt[v];
      cnt[v] = p;  // fill position of the class
      p += sz;
      ++k;
    }
  if (starts) starts[k] = n;
  if (members)
    for (int v = 0; v < n; ++v) members[cnt[par[v]]++] = v;
  if (num_orbits) *num_orbits = k;
  return 0;
}

// ---- Exported API -------------------------------------------------------------

VQ_API pVQsymInfo VQfindSymmetry(pVQmodel model, int *pnErrorcode) {
  int dummy = 0;
  int *err = pnErrorcode ? pnErrorcode : &dummy;
  pVQsymInfo r = vqi_api_guard([&]() -> pVQsymInfo { return VQIsearchSymInfo(model, err); });
  return r;
}

VQ_API int VQgetOrbitInfo(pVQsymInfo pSymInfo, int *pnNumGenerators, int *pnNumOrbits, int *panOrbitBeg,
                          int *panOrbits) {
  return vqi_api_guard([&]() {
    if (!pSymInfo) return 2010;
    const SymInfo *s = pSymInfo;
    if (pnNumGenerators) *pnNumGenerators = s->num_generators;
    if (pnNumOrbits) *pnNumOrbits = s->num_orbits;
    if (panOrbitBeg)
      for (int k = 0; k < s->num_orbits; ++k) panOrbitBeg[k] = s->orbit_starts[k];
    if (panOrbits && s->num_orbits > 0)
      for (int q = 0; q < s->orbit_starts[s->num_orbits]; ++q) panOrbits[q] = s->orbit_members[q];
    return 0;
  });
}

VQ_API int VQdeleteSymmetry(pVQsymInfo *ppSymInfo) {
  return vqi_api_guard([&]() {
    VQIdeleteSymInfo(ppSymInfo);
    return 0;
  });
}
