// The LP snapshot of a search: objective, primal values, slacks, cleaned
// reduced costs and duals of the working LP after a node solve, with an
// optional barrier part, read once so that branching and cuts need not query
// the model again.
#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

#include "bnb/tree/tree_alloc.h"
#include "bnb/tree/tree_internal.h"
#include "bnb/cut_pool.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

constexpr double kInf = 1e30;

void copy_or_zero(double *dst, const double *src, int n) {
  if (n <= 0) return;
  if (src) std::memcpy(dst, src, sizeof(double) * n);
  else std::memset(dst, 0, sizeof(double) * n);
}

}  // namespace

int solution_initialize(NodeLpSolution *sol, int ncols, int nrows, int, int want_barrier) {
  if (!sol || ncols < 0 || nrows < 0) return 2015;
  solution_unload(sol);
  sol->num_cols = ncols;
  sol->num_rows = nrows;
  sol->want_barrier = want_barrier ? 1 : 0;
  int64_t n = 2 * (int64_t)ncols + 2 * (int64_t)nrows;
  if (n > 0) {
    if (tree_calloc(&sol->primal, (uint64_t)n)) return 2001;
    sol->slacks = sol->primal + ncols;
    sol->reduced_costs = sol->slacks + nrows;
    sol->duals = sol->reduced_costs + ncols;
  }
  return 0;
}

void solution_unload(NodeLpSolution *sol) {
  if (!sol) return;
  VQIFree(&sol->primal);
  VQIFree(&sol->barrier_primal);
  VQIFree(&sol->barrier_duals);
  *sol = NodeLpSolution{};
}

int solution_load(NodeLpSolution *sol, BnbContext *ctx, int with_rc, int *basis_buffer) {
  Model *m = ctx->model;
  int n = sol->num_cols, rows = sol->num_rows;
  if (!m || !sol->primal || n != m->nVars) return 2015;
  if (VQgetObjective(m, &sol->objective) || VQgetPrimalSolution(m, sol->primal)) return 2015;
  const SolutionRecord *rec = m->sol;
  int mrows = rec ? std::min(rows, rec->nRows) : 0;
  copy_or_zero(sol->slacks, rec && rec->padSlack ? rec->padSlack : nullptr, mrows);
  if (mrows < rows) std::memset(sol->slacks + mrows, 0, sizeof(double) * (rows - mrows));
  sol->pinfeas = rec ? rec->dPinf : 0;
  sol->dinfeas = rec ? rec->dDinf : 0;
  VQgetInfo(m, 11239, &sol->info_a);
  VQgetInfo(m, 11240, &sol->info_b);
  int sense = 1;
  VQgetModelIntParameter(m, VQ_IPARAM_OBJSENSE, &sense);
  double sigma = sense == -1 ? -1.0 : 1.0;
  int rc = 0;
  bool basis_form = false;
  if (with_rc && sol->reduced_costs) {
    if (VQgetReducedCosts(m, sol->reduced_costs)) return 2015;
    sol->dual_bound = ctx->lp_dobj;
    sol->rhs_changed = ctx->lp_bty_invalid;
    if (basis_buffer) {
      int nv = 0, nc = 0, ncone = 0, annz = 0, qnnz = 0, conennz = 0, nlpnnz = 0, nlpobj = 0, l1 = 0, l2 = 0, l3 = 0;
      VQgetDimensions(m, &nv, &nc, &ncone, &annz, &qnnz, &conennz, &nlpnnz, &nlpobj, &l1, &l2, &l3);
      int ipmsol = 0;
      VQgetModelIntParameter(m, VQ_IPARAM_SOLVER_IPMSOL, &ipmsol);
      // Row statuses follow the column statuses in the search's iwork.
      std::vector<int> own;
      int *rstat = nullptr;
      if (basis_buffer == ctx->iwork && bnb_increase_work(ctx) == 0 && ctx->iwork_size >= (int64_t)n + nc) {
        basis_buffer = ctx->iwork;
        rstat = ctx->iwork + n;
      } else {
        own.resize(std::max(nc, 1));
        rstat = own.data();
      }
      if (qnnz == 0 && conennz == 0 && nlpnnz == 0 && nlpobj == 0 && ipmsol != 1) {
        int brc = VQgetBasis(m, basis_buffer, rstat);
        if (brc == 0) {
          basis_form = true;
          for (int j = 0; j < n; ++j) {
            if (m->padL[j] == m->padU[j]) continue;
            double o = sigma * sol->reduced_costs[j];
            if (std::fabs(o) >= 1e-8) continue;
            int st = basis_buffer[j];
            bool keep = (st == -1 && o >= 0) || (st == -2 && o <= 0);
            if (!keep) sol->reduced_costs[j] = 0;
          }
          copy_or_zero(sol->duals, rec && rec->padY ? rec->padY : nullptr, mrows);
          for (int i = 0; i < mrows && i < nc; ++i)
            if (rstat[i] >= 0) sol->duals[i] = 0;
        } else {
          rc = brc;
        }
      }
      if (basis_form) goto barrier;
    }
    {
      double f = 1e-7;
      VQgetModelDouParameter(m, VQ_DPARAM_SOLVER_FEASTOL, &f);
      for (int j = 0; j < n; ++j) {
        double o = sigma * sol->reduced_costs[j];
        if (std::fabs(o) >= 1e-8) continue;
        double x = sol->primal[j], l = m->padL[j], u = m->padU[j];
        if ((l + f < x && x < u - f) || (x >= u - f && o > 0) || (x <= l + f && o < 0)) sol->reduced_costs[j] = 0;
      }
      copy_or_zero(sol->duals, rec && rec->padY ? rec->padY : nullptr, mrows);
    }
  }
barrier:
  sol->has_barrier = 0;
  if (sol->want_barrier && rec && rec->nIpmStatus != 13 && rec->nIpmStatus != 14 && rec->nIpmStatus != 0) {
    if (!sol->barrier_primal) {
      sol->num_cuts = m->cutpool ? m->cutpool->num_cuts : 0;
      int64_t nb = 2 * (int64_t)n + rows;
      if (tree_calloc(&sol->barrier_primal, (uint64_t)std::max<int64_t>(nb, 1)) ||
          tree_calloc(&sol->barrier_duals, (uint64_t)rows + sol->num_cuts + 1)) {
        VQIFree(&sol->barrier_primal);
        VQIFree(&sol->barrier_duals);
        sol->want_barrier = 0;
        return rc;
      }
      sol->barrier_slacks = sol->barrier_primal + n;
      sol->barrier_rc = sol->barrier_slacks + rows;
    }
    sol->barrier_status = rec->nIpmStatus;
    sol->barrier_pobj = rec->dIpmPobj;
    sol->barrier_dobj = rec->dIpmDobj;
    sol->barrier_pinfeas = rec->dIpmPinf;
    sol->barrier_dinfeas = rec->dIpmDinf;
    copy_or_zero(sol->barrier_primal, rec->padIpmX, n);
    copy_or_zero(sol->barrier_rc, rec->padIpmDj, n);
    for (int j = 0; j < n; ++j) {
      double r = sol->barrier_rc[j];
      if (ctx->lp.obj_sign * r < 0 && m->padU[j] < kInf) sol->barrier_dobj -= r * m->padU[j];
      else if (m->padL[j] > -kInf) sol->barrier_dobj -= r * m->padL[j];
    }
    double dist = 0;
    for (int j = 0; j < n; ++j) {
      double d = sol->barrier_primal[j] - sol->primal[j];
      dist += d * d;
    }
    sol->barrier_distance = std::sqrt(dist);
    copy_or_zero(sol->barrier_slacks, rec->padIpmSlack, mrows);
    copy_or_zero(sol->barrier_duals, rec->padIpmY, mrows);
    sol->has_barrier = 1;
  }
  return rc;
}
