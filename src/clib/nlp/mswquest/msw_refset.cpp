// The multistart reference set and trial-point generation. Before every
// population the reference set is rebuilt from three base points, the points
// kept from the last population and the candidates farthest from the points
// already chosen (judged in a unit-cube image of the box); every pair of
// reference points then produces up to three offspring on the line through
// them.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "clib/base/kkt_pool.h"
#include "clib/base/model.h"
#include "clib/base/solve_dispatch.h"
#include "clib/nlp/mswquest/msw.h"
#include "clib/simplex/simplex.h"

namespace {

constexpr double kFreeValue = 0.0012345678912;

int print_level(MSWenv *env) { return vqi_model_int(env->model, VQ_IPARAM_NLP_PRINTLEVEL, 1); }

// Bounds by which coordinate j is mapped, after the reference-map mode.
void map_bounds(MSWenv *env, const MSWboxstat *box, int j, double *L, double *U) {
  *L = env->lb[(size_t)j];
  *U = env->ub[(size_t)j];
  if (env->rmapmode == 2) return;
  if (env->rmapmode == 1) {
    *L = box->lo[(size_t)j];
    *U = box->hi[(size_t)j];
  } else {
    *L = std::max(*L, box->lo_all);
    *U = std::min(*U, box->hi_all);
  }
}

int check_time(MSWenv *env) {
  const int tl = timelapsed(env->model, env->tstart, 13, 0, -1.0);
  return tl < 0 ? 2023 : (tl > 0 ? 2017 : 0);
}

// In a parallel pass thread 0 watches the time limit; the first limit code it
// finds stops every worker.
void watch_time_limit(MSWenv *env, int t, std::atomic<int> &err) {
  if (t != 0) return;
  int tl;
  {
    std::lock_guard<std::mutex> lock(MswLocks::time_elapsed);
    tl = check_time(env);
  }
  if (tl) {
    int z = 0;
    err.compare_exchange_strong(z, tl);
  }
}

}  // namespace

double MSW_unbounded_scale(MSWenv *env, int j) {
  const double S = std::sqrt((double)std::max(env->nvars, 100));
  KKTPool *p = env->pool;
  if (p && p->nSols > 0 && p->entries[0] && p->entries[0]->padX)
    return std::max(S, S * std::fabs(p->entries[0]->padX[j]));
  return S;
}

void init_rset_seed2(MSWenv *env, const double *seed, int n, double T) {
  VQlogmod(env->model, print_level(env) > 0, "\nInitializing reference seed, bound threshold: %g", T);
  for (int j = 0; j < n; ++j) {
    const double r1 = VQgetDoubleRV(env->rg), r2 = VQgetDoubleRV(env->rg);
    const double L = env->lb[(size_t)j], U = env->ub[(size_t)j], d = std::fabs(U - L);
    double *b0 = env->basepts[0].data(), *b1 = env->basepts[1].data(), *b2 = env->basepts[2].data();
    if (d < env->feastol) {
      b0[j] = b1[j] = b2[j] = L;
    } else {
      const double W = MSW_unbounded_scale(env, j);
      if (L > -T) b0[j] = L + r1 * std::min(d, 1e-5);
      else b0[j] = -W > U ? U - W : -W;
      b1[j] = seed[j];
      if (U < T) b2[j] = U - r2 * std::min(d, 1e-5);
      else b2[j] = W < L ? L + W : W;
    }
    for (int k = 0; k < 3; ++k) MSW_dbg_bnd(env, "Rini", env->basepts[k].data(), env->lb.data(), env->ub.data(), j, k);
  }
  env->nbase = 3;
}

int MSW_get_set_stats(MSWenv *, std::vector<MSWpoint> &pts, int count, MSWboxstat *box) {
  box->lo_all = 1e30;
  box->hi_all = -1e30;
  if (count <= 0) return 0;
  const size_t n = box->lo.size();
  for (size_t j = 0; j < n; ++j) box->lo[j] = box->hi[j] = pts[0].x[j];
  for (int k = 0; k < count; ++k)
    for (size_t j = 0; j < n; ++j) {
      const double v = pts[(size_t)k].x[j];
      box->lo[j] = std::min(box->lo[j], v);
      box->hi[j] = std::max(box->hi[j], v);
      box->lo_all = std::min(box->lo_all, v);
      box->hi_all = std::max(box->hi_all, v);
    }
  return 0;
}

int MSW_map_ref2cube(MSWenv *env, std::vector<MSWpoint> &pts, int count, MSWboxstat *box) {
  MSW_get_set_stats(env, pts, count, box);
  const double B = env->bndlim;
  for (int k = 0; k < count; ++k)
    for (int j = 0; j < env->nvars; ++j) {
      double &x = pts[(size_t)k].x[(size_t)j];
      if (std::fabs(env->ub[(size_t)j] - env->lb[(size_t)j]) <= env->feastol) {
        x = 0;
        continue;
      }
      double L, U;
      map_bounds(env, box, j, &L, &U);
      if (env->varmark[(size_t)j] >= 0) x = 0;
      else if (L > -B && U < B) x = std::fabs(U - L) <= env->feastol ? 0.5 : (x - L) / (U - L);
      else if (L > -B) x = (x - L) / MSW_unbounded_scale(env, j);
      else if (U < B) x = (U - x) / MSW_unbounded_scale(env, j);
      else x = 0;
    }
  return 0;
}

int MSW_map_cube2ref(MSWenv *env, std::vector<MSWpoint> &pts, int count, MSWboxstat *box) {
  const double B = env->bndlim;
  double sum = 0, worst = -1e30;
  for (int k = 0; k < count; ++k) {
    for (int j = 0; j < env->nvars; ++j) {
      double &x = pts[(size_t)k].x[(size_t)j];
      if (std::fabs(env->ub[(size_t)j] - env->lb[(size_t)j]) <= env->feastol) {
        x = env->lb[(size_t)j];
        continue;
      }
      double L, U;
      map_bounds(env, box, j, &L, &U);
      if (env->varmark[(size_t)j] >= 0) x = kFreeValue;
      else if (L > -B && U < B) x = L + (U - L) * x;
      else if (L > -B) x = L + x * MSW_unbounded_scale(env, j);
      else if (U < B) x = U - x * MSW_unbounded_scale(env, j);
      else VQcalcCdfInverseNormal(std::min(1.0, std::max(0.0, x)), 0, 500, &x);
    }
    MSW_eval_point(env, pts, k, MSW_row_weights(env), 0);
    sum += pts[(size_t)k].pox;
    worst = std::max(worst, pts[(size_t)k].pinf);
  }
  box->mean_pox = count > 0 ? sum / count : 0;
  box->max_pinf = worst;
  return 0;
}

int MSW_init_ref_set(MSWenv *env, std::vector<double> *base, int nbase) {
  MSWpointset &R = env->refset;
  const int n = env->nvars, T = env->nthreads, pl = print_level(env);
  const double t0 = VQgetTic();
  ++env->pop;
  VQlogmod(env->model, pl > 0, "%s\nInitializing reference set (pop=%d, pool:%d)...", T > 1 ? "\n" : "", env->pop,
           env->poolsize);
  int rc = 0;
  if (R.count < R.cap) {
    for (int k = 0; k < nbase && R.count < R.cap; ++k, ++R.count)
      std::copy(base[k].begin(), base[k].begin() + n, R.pts[(size_t)R.count].x.begin());
    VQlogmod(env->model, pl > 4, "\nCopied base points into reference set (pop=%d, base:%d, ref:%d)...", env->pop,
             nbase, R.count);
    if (T > 1) std::fill(env->thr_worktime.begin(), env->thr_worktime.end(), 0.0);
    const int before = R.count;
    MSW_map_ref2cube(env, R.pts, R.count, &R.box);
    const int P = env->poolsize;
    std::vector<double> cand((size_t)P * n, 0.0), dist((size_t)P, 1e30);
    std::vector<char> used((size_t)P, 0);
    std::atomic<int> err{0};
    auto draw = [&](int c, pVQrg g) {
      for (int j = 0; j < n; ++j) cand[(size_t)c * n + j] = env->varmark[(size_t)j] < 0 ? VQgetDoubleRV(g) : 0.0;
    };
    auto nearest = [&](int c) {
      double d = 1e30;
      for (int k = 0; k < R.count; ++k)
        d = std::min(d, KKT_dist(env->norm, &cand[(size_t)c * n], R.pts[(size_t)k].x.data(), n));
      return d;
    };
    if (T > 1) {
      msw_parallel_for(T, P, [&](int c, int t) {
        if (err.load()) return;
        const double s0 = msw_wtime();
        draw(c, env->rgs[(size_t)t]);
        watch_time_limit(env, t, err);
        const double dt = msw_wtime() - s0;
        env->thr_worktime[(size_t)t] += dt;
        env->thr_searchtime[(size_t)t] += dt;
      });
      rc = err.load();
      while (!rc && R.count < R.cap) {
        std::vector<double> bestD((size_t)T, -1e30);
        std::vector<int> bestI((size_t)T, -1);
        msw_parallel_for(T, P, [&](int c, int t) {
          if (err.load() || used[(size_t)c]) return;
          const double s0 = msw_wtime();
          const double d = nearest(c);
          if (d > bestD[(size_t)t]) {
            bestD[(size_t)t] = d;
            bestI[(size_t)t] = c;
          }
          watch_time_limit(env, t, err);
          const double dt = msw_wtime() - s0;
          env->thr_worktime[(size_t)t] += dt;
          env->thr_searchtime[(size_t)t] += dt;
        });
        rc = err.load();
        bool added = false;
        for (int t = 0; t < T && R.count < R.cap && !rc; ++t) {
          const int c = bestI[(size_t)t];
          if (c < 0 || used[(size_t)c]) continue;
          used[(size_t)c] = 1;
          std::copy(&cand[(size_t)c * n], &cand[(size_t)c * n] + n, R.pts[(size_t)R.count++].x.begin());
          added = true;
        }
        if (!added) break;
      }
    } else {
      for (int c = 0; c < P && !rc; ++c) {
        draw(c, env->rg);
        rc = check_time(env);
      }
      while (!rc && R.count < R.cap) {
        int best = -1;
        double bd = -1e30;
        for (int c = 0; c < P && !rc; ++c) {
          if (used[(size_t)c]) continue;
          const double d = nearest(c);
          if (d > bd) {
            bd = d;
            best = c;
          }
          rc = check_time(env);
        }
        if (rc || best < 0) break;
        used[(size_t)best] = 1;
        std::copy(&cand[(size_t)best * n], &cand[(size_t)best * n] + n, R.pts[(size_t)R.count++].x.begin());
      }
    }
    if (rc) return rc;
    (void)before;
    MSW_map_cube2ref(env, R.pts, R.count, &R.box);
  }
  if (pl > 10) {
    VQlogmod(env->model, 1, T > 1 ? "\nReference points:\n" : "\n\nReference points:\n");
    for (int k = 0; k < R.count; ++k) {
      VQlogmod(env->model, 1, "R[%d,:] = ", k);
      for (int j = 0; j < n; ++j) VQlogmod(env->model, 1, "%20.12e ", R.pts[(size_t)k].x[(size_t)j]);
      VQlogmod(env->model, 1, "\n");
    }
  }
  if (pl > 0) {
    VQlogmod(env->model, 1, "\nCompleted initialization (pop=%d, size=%d), cputime: %g, threads: %d, mean(pox): %g",
             env->pop, R.count, VQgetTic() - t0, T, R.box.mean_pox);
    if (T > 1) MSW_workload_report(env, "Initialization process", env->thr_worktime.data(), T);
  }
  return 0;
}

// ---- Generation ----------------------------------------------------------------

namespace {

void calc_minratio2(MSWenv *env, const double *lb, const double *ub, const double *x1, const double *x2, double *d,
                    double *tA, double *tB, double *tC, double *mA, double *mB, double *mC, int n) {
  const double B = env->bndlim, ft = env->feastol;
  for (int j = 0; j < n; ++j) {
    const double Lp = std::max(lb[j], -B), Up = std::min(ub[j], B);
    const double W = MSW_unbounded_scale(env, j), W2 = W * W;
    d[j] = std::fabs(ub[j] - lb[j]) < ft ? 0 : x2[j] - x1[j];
    if (d[j] > ft) {
      tA[j] = std::min(W2, (x1[j] - Lp) / d[j]);
      tB[j] = std::min(W2, (Up - x1[j]) / d[j]);
      tC[j] = std::min(W2, (Up - x2[j]) / d[j]);
    } else if (d[j] < -ft) {
      tA[j] = std::min(W2, (Up - x1[j]) / -d[j]);
      tB[j] = std::min(W2, (x1[j] - Lp) / -d[j]);
      tC[j] = std::min(W2, (x2[j] - Lp) / -d[j]);
    } else {
      tA[j] = tB[j] = tC[j] = 0;
    }
    *mA = std::max(*mA, tA[j]);
    *mB = std::max(*mB, tB[j]);
    *mC = std::max(*mC, tC[j]);
  }
}

void append_point(MSWpop *pop, const double *x, int n, int tag) {
  const int c = pop->count;
  MSWpoint &p = pop->pts[(size_t)c];
  std::copy(x, x + n, p.x.begin());
  p.id = p.seq = c;
  p.tag = tag;
  p.pox = p.merit = p.obj = p.pinf = kMswBad;
  // Mating steps of other threads read the count without the lock.
  std::atomic_ref<int>(pop->count).store(c + 1);
}

}  // namespace

int MSW_mate_ref_sol2_buf(MSWenv *env, MSWpop *pop, double **buf, const double *x1, const double *x2,
                          const double *lb, const double *ub, const int *varmark, int n, int, int, int t) {
  const double delta = KKT_dist(env->norm, x1, x2, n) / std::max(n, 1);
  if (delta < env->eucdist_thres) return -1;
  int room;
  {
    std::atomic_ref<int> cnt(pop->count);
    room = pop->cap - cnt.load();
  }
  if (room <= 0) return 0;
  double *w = pop->work[(size_t)t].data();
  double *d = w, *tA = w + n, *tB = w + 2 * n, *tC = w + 3 * n, *r = w + 4 * n;
  double mA = 0, mB = 0, mC = 0;
  calc_minratio2(env, lb, ub, x1, x2, d, tA, tB, tC, &mA, &mB, &mC, n);
  pVQrg g = env->rgs[(size_t)t];
  auto fresh = [&] {
    for (int j = 0; j < n; ++j) r[j] = varmark[j] < 0 ? VQgetDoubleRV(g) : 0.0;
  };
  int k = 0, off[3] = {0, 0, 0};
  auto count_off = [&](const double *c, int which) {
    for (int j = 0; j < n; ++j)
      if (c[j] < lb[j] - env->feastol || c[j] > ub[j] + env->feastol) ++off[which];
  };
  if (mA > env->feastol && room > k) {
    fresh();
    for (int j = 0; j < n; ++j) buf[k][j] = x1[j] - tA[j] * r[j] * d[j];
    count_off(buf[k], 0);
    ++k;
  }
  if (mB > env->feastol && room > k) {
    fresh();
    for (int j = 0; j < n; ++j) buf[k][j] = x1[j] + tB[j] * r[j] * d[j];
    count_off(buf[k], 1);
    ++k;
  }
  if (mC > env->feastol && room > k) {
    fresh();
    for (int j = 0; j < n; ++j) buf[k][j] = x2[j] + tC[j] * r[j] * d[j];
    count_off(buf[k], 2);
    ++k;
  }
  if ((off[0] || off[1] || off[2]) && print_level(env) > 3) {
    std::lock_guard<std::mutex> lock(MswLocks::update);
    VQlogmod(env->model, 1, "\nWarning: offsprings are off-bounds (%d, %d, %d).", off[0], off[1], off[2]);
  }
  return k;
}

int MSW_gen_pop(MSWenv *env, const double *lb, const double *ub, int *count) {
  MSWpop &P = env->trialpop;
  MSWpointset &R = env->refset;
  const int n = env->nvars, T = env->nthreads, c = R.count, pl = print_level(env);
  if (P.count != 0) {
    VQlogmod(env->model, 1, "\nInvalid trial-set size=%d", P.count);
    return 2015;
  }
  for (int k = 0; k < c && P.count < P.cap; ++k) append_point(&P, R.pts[(size_t)k].x.data(), n, 0);
  if (count) *count = P.count;
  VQlogmod(env->model, pl > 0, "\nSampling trial solutions (pop=%d, refsize=%d).", env->pop, c);
  if (T <= 1) {
    double *buf[3] = {env->offspring[0].data(), env->offspring[1].data(), env->offspring[2].data()};
    for (int i1 = 0; i1 < c; ++i1)
      for (int i2 = i1 + 1; i2 < c; ++i2) {
        const int k = MSW_mate_ref_sol2_buf(env, &P, buf, R.pts[(size_t)i1].x.data(), R.pts[(size_t)i2].x.data(), lb,
                                            ub, env->varmark.data(), n, i1, i2, 0);
        for (int q = 0; q < k && P.count < P.cap; ++q) append_point(&P, buf[q], n, 0);
        if (int rc = check_time(env)) return rc;
      }
    if (count) *count = P.count;
    VQlogmod(env->model, pl > 0, "\nCompleted sampling (pop=%d, popsize=%d).", env->pop, P.count);
    return 0;
  }
  std::fill(env->thr_npoints.begin(), env->thr_npoints.begin() + T, 0);
  std::fill(env->thr_worktime.begin(), env->thr_worktime.begin() + T, 0.0);
  const int npairs = c * (c - 1) / 2;
  std::vector<int> first((size_t)std::max(npairs, 0)), second((size_t)std::max(npairs, 0));
  for (int i = 0, q = 0; i < c; ++i)
    for (int j = i + 1; j < c; ++j, ++q) first[(size_t)q] = i, second[(size_t)q] = j;
  const double t0 = VQgetTic();
  std::atomic<int> err{0};
  msw_parallel_for(T, npairs, [&](int q, int t) {
    if (err.load()) return;
    const double s0 = msw_wtime();
    double *buf[3] = {env->offspring[(size_t)3 * t].data(), env->offspring[(size_t)3 * t + 1].data(),
                      env->offspring[(size_t)3 * t + 2].data()};
    const int i1 = first[(size_t)q], i2 = second[(size_t)q];
    const int k = MSW_mate_ref_sol2_buf(env, &P, buf, R.pts[(size_t)i1].x.data(), R.pts[(size_t)i2].x.data(), lb, ub,
                                        env->varmark.data(), n, i1, i2, t);
    {
      std::lock_guard<std::mutex> lock(MswLocks::memcopy);
      int added = 0;
      for (int z = 0; z < k && P.count < P.cap; ++z, ++added) append_point(&P, buf[z], n, t);
      env->thr_npoints[(size_t)t] += added;
    }
    watch_time_limit(env, t, err);
    env->thr_worktime[(size_t)t] += msw_wtime() - s0;
  });
  int rc = err.load();
  if (!rc && P.count <= 2 * c) rc = 2023;
  if (count) *count = P.count;
  std::sort(P.pts.begin(), P.pts.begin() + P.count,
            [](const MSWpoint &a, const MSWpoint &b) { return compare_order(a, b) < 0; });
  P.order = compare_order;
  if (pl > 0) {
    VQlogmod(env->model, 1, "\nCompleted sampling (pop=%d, popsize=%d), cputime:%g, threads:%d", env->pop, P.count,
             VQgetTic() - t0, T);
    MSW_workload_report(env, "Generation process", env->thr_worktime.data(), T);
  }
  return rc;
}
