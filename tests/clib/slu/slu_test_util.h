// Test fixtures for the sparse LU package: a column store that the package
// fetches from, random sparse matrices of several shapes, and residual
// checks of forward and backward solves.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "clib/slu/slu.h"

namespace slutest {

struct ColStore {
  int m = 0;  // rows
  std::vector<std::vector<int>> ind;
  std::vector<std::vector<double>> val;
  int add(std::vector<int> i, std::vector<double> v) {
    ind.push_back(std::move(i));
    val.push_back(std::move(v));
    return static_cast<int>(ind.size()) - 1;
  }
};

inline int fetch(void *ud, int id, int **ind, double **val) {
  auto *s = static_cast<ColStore *>(ud);
  *ind = s->ind[id].data();
  *val = s->val[id].data();
  return static_cast<int>(s->ind[id].size());
}

// A random sparse column with k distinct rows and values in +-[0.5, 2].
inline void random_col(std::mt19937 &rng, int m, int k, std::vector<int> &ind,
                       std::vector<double> &val) {
  std::uniform_int_distribution<int> ri(0, m - 1);
  std::uniform_real_distribution<double> rv(0.5, 2.0);
  ind.clear();
  val.clear();
  while (static_cast<int>(ind.size()) < k) {
    int r = ri(rng);
    if (std::find(ind.begin(), ind.end(), r) != ind.end()) continue;
    ind.push_back(r);
    val.push_back(rng() % 2 ? rv(rng) : -rv(rng));
  }
}

enum class Shape { Diagonal, Triangular, Permuted, General };

// Builds a nonsingular n x n matrix of the given shape into s (ids 0..n-1).
// General: a strong permuted diagonal plus random entries (nz per column).
inline void make_matrix(ColStore &s, int n, Shape shape, int nz, unsigned seed) {
  std::mt19937 rng(seed);
  s.m = n;
  s.ind.assign(n, {});
  s.val.assign(n, {});
  std::vector<int> rp(n), cp(n);
  for (int i = 0; i < n; ++i) rp[i] = cp[i] = i;
  if (shape != Shape::Diagonal && shape != Shape::Triangular) {
    std::shuffle(rp.begin(), rp.end(), rng);
    std::shuffle(cp.begin(), cp.end(), rng);
  }
  std::uniform_real_distribution<double> rv(0.5, 2.0);
  std::uniform_int_distribution<int> ri(0, n - 1);
  for (int j = 0; j < n; ++j) {
    int c = cp[j];
    s.ind[c].push_back(rp[j]);
    s.val[c].push_back(rng() % 2 ? 4.0 + rv(rng) : -4.0 - rv(rng));
    if (shape == Shape::Diagonal) continue;
    for (int k = 1; k < nz; ++k) {
      int i = ri(rng);
      if (shape != Shape::General && i >= j) continue;  // stays triangular
      int r = rp[i];
      if (std::find(s.ind[c].begin(), s.ind[c].end(), r) != s.ind[c].end()) continue;
      s.ind[c].push_back(r);
      s.val[c].push_back(rng() % 2 ? rv(rng) : -rv(rng));
    }
  }
}

// A dense random matrix-vector product B x where B's column j is store id ids[j].
inline std::vector<double> mul(const ColStore &s, const std::vector<int> &ids,
                               const std::vector<double> &x) {
  std::vector<double> b(s.m, 0.0);
  for (size_t j = 0; j < ids.size(); ++j)
    for (size_t k = 0; k < s.ind[ids[j]].size(); ++k)
      b[s.ind[ids[j]][k]] += s.val[ids[j]][k] * x[j];
  return b;
}

// y' B for a row vector y.
inline std::vector<double> tmul(const ColStore &s, const std::vector<int> &ids,
                                const std::vector<double> &y) {
  std::vector<double> c(ids.size(), 0.0);
  for (size_t j = 0; j < ids.size(); ++j)
    for (size_t k = 0; k < s.ind[ids[j]].size(); ++k)
      c[j] += s.val[ids[j]][k] * y[s.ind[ids[j]][k]];
  return c;
}

inline double max_diff(const std::vector<double> &a, const std::vector<double> &b) {
  double d = 0.0;
  for (size_t i = 0; i < a.size(); ++i) d = std::max(d, std::fabs(a[i] - b[i]));
  return d;
}

// An svec with its own storage.
struct Vec {
  std::vector<int> ind;
  std::vector<double> val;
  svec v{};
  explicit Vec(int n) : ind(n + 1, 0), val(n + 1, 0.0) {
    v.top = 0;
    v.ind = ind.data();
    v.val = val.data();
  }
  void set_dense(const std::vector<double> &d) {
    std::copy(d.begin(), d.end(), val.begin());
    v.top = -1;
  }
  void set_sparse(const std::vector<double> &d) {
    int c = 0;
    for (size_t i = 0; i < d.size(); ++i)
      if (d[i] != 0.0) {
        ind[c] = static_cast<int>(i);
        val[c++] = d[i];
      }
    v.top = c;
  }
  // The vector's values by index (dense or sparse form).
  std::vector<double> dense(int n) const {
    std::vector<double> d(n, 0.0);
    if (v.top < 0) {
      for (int i = 0; i < n; ++i) d[i] = val[i];
    } else {
      for (int k = 0; k < v.top; ++k) d[ind[k]] = val[k];
    }
    return d;
  }
};

// Handle over a store with ids 0..n-1, factorised.
struct Lu {
  ColStore *store;
  SluHandle *h = nullptr;
  std::vector<int> ids;
  int stat = -1;
  Lu(ColStore &s, int n, std::vector<int> id_list = {}) : store(&s) {
    int err = 0;
    h = slu_create(n, &s, fetch, &err);
    if (id_list.empty()) {
      ids.resize(n);
      for (int i = 0; i < n; ++i) ids[i] = i;
    } else {
      ids = std::move(id_list);
    }
  }
  int factor() { return stat = slu_do_factor(h, ids.data()); }
  ~Lu() { slu_delete(&h); }
};

}  // namespace slutest
