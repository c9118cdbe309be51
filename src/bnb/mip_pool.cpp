// Lexicographic MIP solve over the model's objective pool: after the first
// objective was optimised, each further objective in rank order is optimised
// while two band rows hold every earlier objective within its tolerance. Every
// setting the passes change (print level, limits, optimality tolerances,
// objective, constant) and every band row is put back on every exit.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/bandb_pam.h"
#include "bnb/mip_solve.h"
#include "clib/base/kkt_pool.h"
#include "clib/base/model.h"
#include "clib/base/model_objpool.h"
#include "clib/base/params.h"
#include "clib/nlp/nlp_pam.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/splex_pam.h"
#include "varko.h"

namespace {

constexpr double kEps = 2.220446049250313e-16;

double value_of(const double *c, const double *x, int n) {
  double v = 0;
  for (int j = 0; j < n; ++j) v += c[j] * x[j];
  return v;
}

}  // namespace

int cbAdd2MIPPool(Model *model, ObjPoolList *pool) {
  if (!model || !pool) return 2010;
  int added = 0;
  return KKT_add_mipsol2pool(model, pool->nCurrent, model->mipsol, pool, &added);
}

int VQsolveMIPPool(Model *m) {
  if (!m || !m->mipsol) return 2010;
  KKTPool *pool = m->pMIPObjPool;
  ObjPoolList *l = pool ? pool->objList : nullptr;
  if (!l) return 2009;
  if (l->nCount <= 0) return 2087;
  const int st0 = m->mipsol->MIPstatus;
  if (st0 != 1 && st0 != 5 && st0 != 8) return 2009;
  if (!vqi_objpool_fits(m, pool)) return 2029;
  const int n = m->nVars;
  const int print = vqi_mip_print_level(m);
  // What the passes change, put back at the end.
  const SplexPam saved_lp = *m->SplexPam;
  const SolverPam saved_common = *m->SolverPam;
  const BandBPam saved_bb = *m->BandBPam;
  const NLPPam saved_nlp = *m->NLPPam;
  const std::vector<double> saved_costs(m->padC, m->padC + n);
  const double saved_const = m->dObjConst;
  const int saved_sense = m->nObjSense;
  const int rows0 = m->nCons;

  m->BandBPam->mip_dual_solution = 0;
  if (m->BandBPam->mip_fp_mode < 0) m->BandBPam->mip_fp_mode = 0;
  m->BandBPam->mip_printlevel = std::max(0, print - 1);
  l->nCurrent = 0;
  int rc = cbAdd2MIPPool(m, l);
  VQlogmod(m, print > 0, "\nAdded resident solution to the solution pool.");
  std::stable_sort(l->entries + 1, l->entries + l->nCount,
                   [](const ObjPoolEntry &a, const ObjPoolEntry &b) { return a.nRank < b.nRank; });
  l->entries[0].dObjVal = m->mipsol->dObj - saved_const;
  if (std::fabs(saved_const) >= kEps) m->dObjConst = 0;
  VQlogmod(m, print > 0, "\nOptimizing other objective functions (remaining '%d')", l->nCount - 1);
  const double *prev_coef = saved_costs.data();
  for (int r = 1; !rc && r < l->nCount; ++r) {
    ObjPoolEntry &P = l->entries[r - 1];
    ObjPoolEntry &R = l->entries[r];
    // Band rows holding the previous objective within its tolerance.
    const double E = value_of(prev_coef, m->mipsol->padX, n);
    const double H = std::max(0.0, (std::fabs(E) + 1e-7) * P.dRelTol);
    const double F = P.dAbsTol > 1e-30 ? std::max(H, std::max(kEps, P.dAbsTol)) : H;
    const double D = std::max(1.0, P.dScale);
    std::vector<int> cols;
    std::vector<double> vals;
    for (int j = 0; j < n; ++j)
      if (std::fabs(prev_coef[j]) > kEps) {
        cols.push_back(j);
        vals.push_back(prev_coef[j] / D);
      }
    rc = vqi_mip_append_row(m, 'L', cols, vals, (E + F) / D);
    if (!rc) rc = vqi_mip_append_row(m, 'G', cols, vals, (E - F) / D);
    if (!rc && R.padCoef && R.nCoefs == n) rc = vqi_objpool_set_costs(m, R.padCoef);
    if (rc) break;
    VQlogmod(m, print > 0, "\nPreparing w.r.t obj #%d (rank:%d, wgt:%g, abstol:%g, reltol:%g, sense:%d)", r, R.nRank,
             R.dWeight, R.dAbsTol, R.dRelTol, R.nSense);
    // The previous answer stays in the record: the pass rechecks it and
    // starts from it as its known solution.
    m->BandBPam->mip_absopttol = std::max(0.0, R.dAbsTol);
    if (R.dRelTol > 0) m->BandBPam->mip_relopttol = std::min(1.0, std::max(1e-10, R.dRelTol));
    int st = 0;
    VQlogmod(m, print > 0, "\nOptimization w.r.t obj #%d has started", r);
    rc = VQsolveMIPSerial(m, &st);
    VQlogmod(m, print > 0, "\nStatus:%d (err:%d) w.r.t. obj #%d", st, rc, r);
    if (st != 1 && st != 5 && st != 8) {
      if (!rc) rc = 2009;
      break;
    }
    rc = 0;
    R.dObjVal = value_of(R.padCoef, m->mipsol->padX, n);
    l->nCurrent = r;
    cbAdd2MIPPool(m, l);
    prev_coef = R.padCoef;
  }
  // Everything back: parameter blocks, objective, constant, sense, band rows.
  *m->SplexPam = saved_lp;
  *m->SolverPam = saved_common;
  *m->BandBPam = saved_bb;
  *m->NLPPam = saved_nlp;
  // Putting the costs back must not discard the answer the passes left.
  MIPSolutionRecord *answer = m->mipsol;
  m->mipsol = nullptr;
  int rc2 = vqi_objpool_set_costs(m, saved_costs.data());
  if (!m->mipsol) m->mipsol = answer;
  m->dObjConst = saved_const;
  m->nObjSense = saved_sense;
  const int rc3 = vqi_mip_delete_last_rows(m, m->nCons - rows0);
  if (!rc2) rc2 = rc3;
  if (print > 1)
    for (int r = 0; r < l->nCount; ++r) {
      const ObjPoolEntry &e = l->entries[r];
      if (e.nSol > 0)
        VQlogmod(m, 1, "\nObjRank:%2d  #Solutions:%2d, Objval:%16.7f, Status:%d", e.nRank, e.nSol, e.dObjVal, 1);
      else
        VQlogmod(m, 1, "\nObjRank:%2d  #Solutions:%2d, Objval:%16s, Status:%s", e.nRank, e.nSol, "N/A", "N/A");
    }
  return rc ? rc : rc2;
}
