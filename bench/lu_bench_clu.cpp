// Benchmark of the built-in LU back end (LU kind 3): factorisation, forward
// and backward solves with dense and sparse right-hand sides, and eta updates,
// on synthetic LP-like bases (mostly slack columns, the rest sparse
// structural columns). Run by hand, never by CI:
//
//   g++ -O2 -std=c++20 -Iinclude -Isrc bench/lu_bench_clu.cpp build/libvarko_internal.a \
//       -llua5.1 -lz -lopenblas -lgomp -ldl -lpthread -o /tmp/lu_bench_clu && /tmp/lu_bench_clu
//
// Prints per size: factor time, average solve times, average update time and
// the fill of the factors.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "clib/simplex/clu.h"

namespace {

double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct Problem {
  int m;
  std::vector<std::vector<int>> ind;
  std::vector<std::vector<double>> val;
  std::vector<svcol> cols;
  std::vector<int> hdr;
};

// m rows; basis: a share of slack columns, the rest structural columns with
// a dominant entry and `extra` off-diagonal entries; m spare columns for
// updates.
Problem make(int m, double slackshare, int extra, unsigned seed) {
  Problem p;
  p.m = m;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> S(-1.0, 1.0);
  std::uniform_real_distribution<double> U(0.0, 1.0);
  std::uniform_int_distribution<int> R(0, m - 1);
  std::vector<int> perm(m);
  for (int i = 0; i < m; ++i) perm[i] = i;
  std::shuffle(perm.begin(), perm.end(), rng);
  for (int k = 0; k < 2 * m; ++k) {
    std::vector<int> ii;
    std::vector<double> vv;
    bool basic = k < m;
    if (basic && U(rng) < slackshare) {
      ii.push_back(perm[k]);
      vv.push_back(1.0);
    } else {
      if (basic) {
        ii.push_back(perm[k]);
        vv.push_back(3.0 + S(rng));
      }
      while (static_cast<int>(ii.size()) < extra + 1) {
        int i = R(rng);
        bool dup = false;
        for (int x : ii) dup |= x == i;
        if (!dup) {
          ii.push_back(i);
          vv.push_back(S(rng));
        }
      }
    }
    p.ind.push_back(ii);
    p.val.push_back(vv);
  }
  p.cols.resize(p.ind.size());
  for (size_t j = 0; j < p.ind.size(); ++j)
    p.cols[j] = svcol{static_cast<int>(p.ind[j].size()), 0, p.ind[j].data(), nullptr, p.val[j].data()};
  for (int k = 0; k < m; ++k) p.hdr.push_back(k);
  return p;
}

struct Buf {
  std::vector<int> i;
  std::vector<double> v;
  svec s{};
  explicit Buf(int m) : i(m + 1), v(m + 1) {
    s.ind = i.data();
    s.val = v.data();
  }
};

void run(int m, double slackshare, int extra) {
  Problem p = make(m, slackshare, extra, 42 + m);
  int nz = 0;
  for (auto &c : p.cols) nz += c.len;
  int code = 0;
  CluFactor *clu = clu_create(p.cols.data(), m, m, nz, 5, 100, &code);
  double t0 = now();
  int reps = 0, rc = 0;
  do {
    rc = clu_fact(clu, p.cols.data(), p.hdr.data());
    ++reps;
  } while (now() - t0 < 0.3 && rc == 0);
  double tfact = (now() - t0) / reps;
  if (rc) {
    std::printf("m=%d: factorisation failed (%d)\n", m, rc);
    clu_delete(&clu);
    return;
  }
  std::vector<Buf> bufs;
  bufs.reserve(8);
  for (int k = 0; k < 8; ++k) bufs.emplace_back(m);
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> S(-1, 1);
  std::uniform_int_distribution<int> R(0, m - 1);
  auto timed = [&](bool dense, bool forward) {
    const int n = 200;
    double t = 0;
    for (int r = 0; r < n; ++r) {
      svec &in = bufs[0].s, &out = bufs[1].s;
      if (dense) {
        for (int i = 0; i < m; ++i) in.val[i] = S(rng);
        in.top = -1;
      } else {
        in.top = 3;
        for (int k = 0; k < 3; ++k) {
          in.ind[k] = (R(rng) + k) % m;
          in.val[k] = S(rng);
        }
        if (in.ind[1] == in.ind[0]) in.top = 1;
      }
      double a = now();
      if (forward)
        clu_do_ftran(clu, &in, &out);
      else
        clu_do_btran(clu, &in, &out);
      t += now() - a;
    }
    return t / n;
  };
  double fd = timed(true, true), fs = timed(false, true), bd = timed(true, false), bs = timed(false, false);
  // Updates: columns m.. enter at the position of their largest entry.
  double tu = 0;
  int nu = 0;
  for (int q = m; q < m + 100 && q < 2 * m; ++q) {
    svec &in = bufs[2].s, &alpha = bufs[3].s;
    in.top = p.cols[q].len;
    for (int t = 0; t < in.top; ++t) {
      in.ind[t] = p.cols[q].ind[t];
      in.val[t] = p.cols[q].val[t];
    }
    clu_do_ftran(clu, &in, &alpha);
    int r = -1;
    double best = 0;
    if (alpha.top < 0) {
      for (int i = 0; i < m; ++i)
        if (std::fabs(alpha.val[i]) > best) best = std::fabs(alpha.val[r = i]);
    } else {
      for (int k = 0; k < alpha.top; ++k)
        if (std::fabs(alpha.val[k]) > best) best = std::fabs(alpha.val[k]), r = alpha.ind[k];
    }
    if (r < 0 || best < 1e-3) continue;
    double pv = 0;
    if (alpha.top < 0)
      pv = alpha.val[r];
    else
      for (int k = 0; k < alpha.top; ++k)
        if (alpha.ind[k] == r) pv = alpha.val[k];
    double a = now();
    int s = clu_update(clu, 0, &alpha, r, 0, pv);
    tu += now() - a;
    if (s != 0) break;
    p.hdr[r] = q;
    ++nu;
  }
  std::printf("%7d %6.2f %3d %10.3f %9.1f %9.1f %9.1f %9.1f %9.2f %4d %9d %9d\n", m, slackshare, extra, tfact * 1e3,
              fd * 1e6, fs * 1e6, bd * 1e6, bs * 1e6, nu ? tu / nu * 1e6 : 0.0, nu, clu_num_lnonz(clu),
              clu_num_unonz(clu));
  clu_delete(&clu);
}

}  // namespace

int main() {
  setvbuf(stdout, nullptr, _IONBF, 0);
  std::printf("%7s %6s %3s %10s %9s %9s %9s %9s %9s %4s %9s %9s\n", "m", "slack", "nz", "fact(ms)", "ftD(us)",
              "ftS(us)", "btD(us)", "btS(us)", "upd(us)", "#upd", "L nnz", "U nnz");
  run(1000, 0.6, 3);  // warm-up
  for (int m : {1000, 5000, 20000, 100000}) run(m, 0.6, 3);
  // Few slacks and random structure: heavy fill, so only small sizes.
  for (int m : {500, 1000, 2000}) run(m, 0.2, 4);
  return 0;
}
