// Internals shared by the graph, search and driver files of the symmetry
// detector.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "clib/symmetry/symmetry.h"

constexpr int32_t kSymInf = 2147483647;

// The linear data of the searched model, copied once.
struct SymModelData {
  int n = 0, m = 0;
  std::vector<int> beg, len, idx;
  std::vector<double> val, c, lb, ub, rhs;
  std::vector<char> sense, vtype;
};

int vqym_read_model(Model *model, SymModelData *d);
int vqym_generate_graph(const SymModelData &d, double coef_tol, SymGraph *g);
void vqym_free_graph(SymGraph *g);
// Initial partition: lab in (cell, vertex) order, ptn 0 at cell ends and
// kSymInf elsewhere; *fixed0 counts the one-vertex cells.
int vqym_initialize_partition(const SymModelData &d, const SymGraph &g, double coef_tol, int32_t *lab,
                              int32_t *ptn, int *fixed0);

// Search outcome besides the generators and orbit_rep written into info.
struct SymSearchOut {
  std::vector<int32_t> lab1, ptn1;  // partition after the first refinement
  int leaves = 0;
};
// Partition backtracking over the graph from the initial partition (lab,
// ptn). Returns 0, 2001, 2016 (leaf limit), 2017 (time) or 2023 (interrupt).
int vqym_search_tree(Model *model, const SymSettings &set, const SymGraph &g, SymInfo *info,
                     std::vector<int32_t> &lab, std::vector<int32_t> &ptn, SymSearchOut *out);
// Least common multiple of a and b, capped at cap + 1.
int64_t vqym_lcm_capped(int64_t a, int64_t b, int64_t cap);
