// Benchmark of the sparse LU package on random sparse bases shaped like
// simplex bases: a share of slack (unit) columns and structural columns with
// 3 to 10 entries, most of them near the column's own row and a few
// anywhere. For each size it factorises, then replaces columns one at a time
// (forward solve with spike saving, then the update) and measures forward
// and backward solves with sparse right-hand sides. Prints times and fill.
// Usage: lu_bench [max_n] [updates]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "clib/slu/slu.h"

namespace {

struct Store {
  std::vector<std::vector<int>> ind;
  std::vector<std::vector<double>> val;
};

int fetch(void *ud, int id, int **ind, double **val) {
  auto *s = static_cast<Store *>(ud);
  *ind = s->ind[id].data();
  *val = s->val[id].data();
  return static_cast<int>(s->ind[id].size());
}

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A structural column for row position `diag`: a dominant entry there and
// k-1 entries mostly within a window around it.
void structural(std::mt19937 &rng, int n, int diag, int k, std::vector<int> &ind,
                std::vector<double> &val) {
  std::uniform_real_distribution<double> u(0.5, 2.0);
  ind.assign(1, diag);
  val.assign(1, 3.0 + u(rng));
  const int window = 20;
  while (static_cast<int>(ind.size()) < k) {
    int r;
    if (rng() % 50 == 0) {
      r = static_cast<int>(rng() % n);
    } else {
      r = diag + static_cast<int>(rng() % (2 * window + 1)) - window;
      if (r < 0 || r >= n) continue;
    }
    if (std::find(ind.begin(), ind.end(), r) != ind.end()) continue;
    ind.push_back(r);
    val.push_back(rng() % 2 ? u(rng) : -u(rng));
  }
}

struct Vec {
  std::vector<int> ind;
  std::vector<double> val;
  svec v{};
  explicit Vec(int n) : ind(n + 1), val(n + 1) {
    v.ind = ind.data();
    v.val = val.data();
  }
};

void run(int n, int nzcol, int updates, unsigned seed) {
  std::mt19937 rng(seed);
  Store s;
  s.ind.resize(n);
  s.val.resize(n);
  std::vector<int> perm(n);
  for (int i = 0; i < n; ++i) perm[i] = i;
  std::shuffle(perm.begin(), perm.end(), rng);
  long nnz = 0;
  for (int j = 0; j < n; ++j) {
    int row = perm[j];
    if (rng() % 100 < 40) {  // slack column
      s.ind[j] = {row};
      s.val[j] = {1.0};
    } else {
      int k = 3 + static_cast<int>(rng() % (nzcol - 2));
      structural(rng, n, row, k, s.ind[j], s.val[j]);
    }
    nnz += static_cast<long>(s.ind[j].size());
  }
  std::vector<int> ids(n);
  for (int j = 0; j < n; ++j) ids[j] = j;
  int err = 0;
  SluHandle *h = slu_create(n, &s, fetch, &err);
  double t0 = now();
  int st = slu_do_factor(h, ids.data());
  double tf = now() - t0;
  long fill = static_cast<long>(slu_num_lnonz(h)) + slu_num_unonz(h);

  Vec in(n), out(n);
  double tft = 0, tup = 0, tbt = 0;
  long ftnz = 0, btnz = 0;
  int done = 0, refact = 0;
  double trf = 0;
  for (int u = 0; u < updates && st == 0; ++u) {
    // Entering column.
    int id = static_cast<int>(s.ind.size());
    s.ind.emplace_back();
    s.val.emplace_back();
    int k = 3 + static_cast<int>(rng() % (nzcol - 2));
    structural(rng, n, static_cast<int>(rng() % n), k, s.ind.back(), s.val.back());
    in.v.top = k;
    for (int q = 0; q < k; ++q) {
      in.ind[q] = s.ind[id][q];
      in.val[q] = s.val[id][q];
    }
    double a = now();
    int r = slu_do_ftran_ss(h, &in.v, &out.v, 1);
    tft += now() - a;
    if (r != 0) continue;
    ftnz += out.v.top;
    // Leaving position: the largest entry of the solved column.
    int j = -1;
    double best = 0;
    for (int q = 0; q < out.v.top; ++q)
      if (std::fabs(out.val[q]) > best) {
        best = std::fabs(out.val[q]);
        j = out.ind[q];
      }
    if (j < 0) continue;
    slu_set_dinfo(h, SLU_DINFO_UPD_SCALE, best);
    a = now();
    int us = slu_update(h, j);
    tup += now() - a;
    ids[j] = id;
    if (us != 0 || slu_get_wfact(h, 100, 10) != SLU_WFACT_NO) {
      a = now();
      st = slu_do_factor(h, ids.data());
      trf += now() - a;
      ++refact;
    } else {
      ++done;
    }
    // Backward solve with a unit vector (a row of the inverse).
    in.v.top = 1;
    in.ind[0] = j;
    in.val[0] = 1.0;
    a = now();
    r = slu_do_btran_ss(h, &in.v, &out.v);
    tbt += now() - a;
    if (r == 0) btnz += out.v.top;
  }
  int tries = std::max(1, updates);
  printf("%7d %3d %9ld %8.4f %10ld %6.2f %9.2f %9.2f %9.2f %7ld %7ld %4d %5d\n", n, nzcol, nnz, tf,
         fill, double(fill) / nnz, 1e6 * tup / std::max(1, done), 1e6 * tft / tries,
         1e6 * tbt / tries, ftnz / tries, btnz / tries, refact, st);
  slu_delete(&h);
}

}  // namespace

int main(int argc, char **argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  int maxn = argc > 1 ? atoi(argv[1]) : 100000;
  int updates = argc > 2 ? atoi(argv[2]) : 300;
  printf("sparse LU (kind 4): times in seconds (factor) and microseconds (per update/solve)\n");
  printf("%7s %3s %9s %8s %10s %6s %9s %9s %9s %7s %7s %4s %5s\n", "n", "nzc", "nnz(B)",
         "fact_s", "L+U", "fill", "upd_us", "ftran_us", "btran_us", "ft_nz", "bt_nz", "refa",
         "stat");
  for (int n : {1000, 3000, 10000, 30000, 100000}) {
    if (n > maxn) break;
    for (int nz : {3, 5, 10}) run(n, nz, updates, 1234u + n + nz);
  }
  return 0;
}
