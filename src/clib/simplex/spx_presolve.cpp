// Simplex-side presolve driver: copies the model into a column-form LP,
// runs the low-memory reductions (VQprep), and when they shrink the problem
// enough builds and solves a simplex instance of the reduced LP. A final
// outcome (infeasible, unbounded, limit, cutoff) is reported at once;
// otherwise postsol maps the reduced basis and values back to the full model,
// whose instance the simplex entry then warm-starts from them. Callers that
// only want the reduced problem get it as a new Model.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bnb/lt_timer.h"
#include "clib/base/model.h"
#include "clib/base/params.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_driver.h"
#include "clib/simplex/spx_presolve.h"

namespace {

SolutionRecord *solrec(Model *model) {
  if (!model->sol) (void)VQallocateSolution(model);
  return model->sol;
}

void set_mstatus(Model *model, int status) {
  if (SolutionRecord *s = solrec(model)) s->model_status = status;
  else model->nStatus = status;
}

void set_statuses(Model *model, int ms, int ps, int ds, int bs) {
  SolutionRecord *s = solrec(model);
  if (!s) {
    model->nStatus = ms;
    return;
  }
  s->model_status = ms;
  s->nSolStatus = ps;
  s->nDualStatus = ds;
  s->nBasisStatus = bs;
}

// Holds the input copy and the presolve records for one run; frees them on
// every path.
struct PrepRun {
  blp in, out;
  PrepPam pam;
  rinfo ri;
  std::vector<double> cost;
  std::vector<int> beg, idx;
  std::vector<double> val;
  std::vector<int> rtype;
  ~PrepRun() {
    freeblp(&out);
    freerinfo(&ri);
  }
};

double elapsed_since(const lt_time &t0) {
  lt_time now = lt_get_realtime();
  lt_time d = lt_diff_time(&now, &t0);
  return lt_get_hsec(d) / 100.0;
}

}  // namespace

int postsol(glp *red, int m, int n, const rinfo *ri, int *status, double *x) {
  if (!red || !ri || !status || !x || !ri->rowmap || !ri->colmap) return 2010;
  const int mr = red->m, nr = red->n;
  std::vector<double> xr(static_cast<size_t>(mr) + nr);
  std::vector<int> inv(mr > 0 ? mr : 1, 0);
  compsol(red, red->xb, xr.data());
  for (int i = 0; i < m; ++i) {
    const int r = ri->rowmap[i];
    if (r >= 0 && r < mr) inv[r] = i;
  }
  auto map_status = [&](int b) { return b < 0 ? b : (b < mr ? inv[b] : BAS_LOWER); };
  for (int j = 0; j < n; ++j) {
    const int c = ri->colmap[j];
    if (c >= 0 && c < nr) {
      x[j] = xr[c];
      status[j] = map_status(red->bpos[c]);
    } else if (c == -1 || c == -2) {
      x[j] = 0.0;
      status[j] = BAS_LOWER;
    } else {
      x[j] = 0.0;
      status[j] = -(c + 3);
    }
  }
  for (int i = 0; i < m; ++i) {
    const int r = ri->rowmap[i];
    if (r >= 0 && r < mr) {
      const int b = red->bpos[nr + r];
      status[n + i] = map_status(b);
      x[n + i] = b >= 0 ? xr[nr + r] : 0.0;
    } else if (r == -1 || r == -2) {
      status[n + i] = i;
      x[n + i] = 0.0;
    } else {
      status[n + i] = BAS_LOWER;
      x[n + i] = 0.0;
    }
  }
  prep_undo_steps(ri, x);
  return 0;
}

void prep_undo_steps(const rinfo *ri, double *x) {
  if (!ri || !x || !ri->stepbeg) return;
  for (int s = ri->nsteps - 1; s >= 0; --s) {
    const int b = ri->stepbeg[s], e = ri->stepbeg[s + 1];
    if (b >= e) continue;
    double v = ri->stepval[b];
    for (int k = b + 1; k < e; ++k) v += ri->stepval[k] * x[ri->stepcol[k]];
    x[ri->stepcol[b]] = v;
  }
}

int prepOptimize(Model *model, int method, int **pstat, double **px, int *pdone, int *phint,
                 Model **newmodel) {
  if (!model || !model->SplexPam) return 2010;
  if (!newmodel && (!pstat || !px || !phint)) return 2010;
  SplexPam *sp = model->SplexPam;
  int done = 0;
  const lt_time t0 = lt_get_realtime();
  const int m = model->nCons, n = model->nVars;
  const int plevel = sp->lp_printlevel;
  double amax = 0, amin = 0, cmax = 0, cmin = 0;
  if (n > 0 && model->paiAcols && model->padC)
    coemax1(n, m, model->paiAcols, model->panAcols, model->padAcoef, model->padC, &amax, &amin,
            &cmax, &cmin);
  int nnz = 0;
  for (int j = 0; j < n; ++j) {
    const int len = model->panAcols ? model->panAcols[j]
                                    : model->paiAcols[j + 1] - model->paiAcols[j];
    nnz += len > 0 ? len : 0;
  }
  if (plevel) {
    VQlogmod(model, plevel, "\nPresolving in low memory mode ...\n");
    VQlogmod(model, plevel, "\ntpre       ncons      nvars         nnzA      time");
    VQlogmod(model, plevel, "\n %s      %6u     %6u     %8u      %.2f", "ini", m, n, nnz,
             elapsed_since(t0));
  }
  if (sp->prepmode == 0) {
    if (pdone) *pdone = 0;
    return 0;
  }
  if (m <= 0 || n <= 0) {
    sp->prepmode = 0;
    if (pdone) *pdone = 0;
    return 0;
  }

  int result = 0;
  glp *red = nullptr;
  {
    PrepRun run;
    const double sense = model->nObjSense == -1 ? -1.0 : 1.0;
    try {
      run.cost.resize(n);
      run.beg.resize(n + 1);
      run.idx.resize(nnz);
      run.val.resize(nnz);
      run.rtype.resize(m);
    } catch (...) {
      set_mstatus(model, VQ_STATUS_UNKNOWN);
      return 2001;
    }
    int p = 0;
    for (int j = 0; j < n; ++j) {
      run.cost[j] = sense * model->padC[j];
      run.beg[j] = p;
      const int b = model->paiAcols[j];
      const int len = model->panAcols ? model->panAcols[j] : model->paiAcols[j + 1] - b;
      for (int k = 0; k < len; ++k) {
        run.idx[p] = model->paiArows[b + k];
        run.val[p] = model->padAcoef[b + k];
        ++p;
      }
    }
    run.beg[n] = p;
    for (int i = 0; i < m; ++i) {
      switch (model->pszConTypes[i]) {
        case 'L': run.rtype[i] = 1; break;
        case 'G': run.rtype[i] = -1; break;
        case 'E': run.rtype[i] = 0; break;
        default: run.rtype[i] = -2; break;
      }
    }
    run.in.rows = m;
    run.in.columns = n;
    run.in.cost = run.cost.data();
    run.in.constant = sense * model->dObjConst;
    run.in.colbeg = run.beg.data();
    run.in.rowidx = run.idx.data();
    run.in.val = run.val.data();
    run.in.rhs = model->padB;
    run.in.lower = model->padL;
    run.in.upper = model->padU;
    run.in.rowtype = run.rtype.data();
    run.pam.inf = sp->inf > 0 ? sp->inf : 1e30;
    run.pam.feastol = sp->solver_feastol;
    run.pam.opttol = sp->solver_opttol;
    run.pam.zerotol = sp->lp_aij_zerotol;
    run.pam.fill = sp->prepfill;
    run.pam.subst = sp->prepsubst;
    run.pam.dual = sp->prepdual;
    run.pam.relax = sp->preprelax;

    const int rc = VQprep(model, &run.in, &run.pam, &run.out, &run.ri);
    VQlogmod(model, sp->lp_prtfg, "\nPreprocessing retval:%d", rc);
    // The in-record points into the run's vectors and the model's arrays:
    // nothing of it is freed through freeblp.
    run.in = blp();
    if (rc == 2 * m + 2 * n) {
      set_mstatus(model, VQ_STATUS_UNKNOWN);
      return 2001;
    }
    if (rc != 0 && !sp->solver_iusol) {
      if (run.pam.dual == 0) set_statuses(model, 3, 3, 4, 13);
      else set_statuses(model, 6, 6, 6, 13);
      return 0;
    }
    const int mr = run.out.rows, nr = run.out.columns;
    const int nzr = (nr > 0 && run.out.colbeg) ? run.out.colbeg[nr] : 0;
    const bool worth = nr <= 0.9 * n || mr <= 0.95 * m || nzr <= 0.9 * nnz;
    if (rc != 0 || mr <= 0 || nr <= 0 || !worth) {
      sp->prepmode = 0;
      if (pdone) *pdone = 0;
      return 0;
    }

    std::vector<int> collen;
    std::vector<char> rtc;
    try {
      collen.resize(nr);
      rtc.resize(mr + 1);
    } catch (...) {
      set_mstatus(model, VQ_STATUS_UNKNOWN);
      return 2001;
    }
    for (int j = 0; j < nr; ++j) collen[j] = run.out.colbeg[j + 1] - run.out.colbeg[j];
    for (int i = 0; i < mr; ++i)
      rtc[i] = run.out.rowtype[i] == 1 ? 'L' : (run.out.rowtype[i] == 0 ? 'E' : 'G');
    rtc[mr] = '\0';
    if (sense < 0) {
      for (int j = 0; j < nr; ++j) run.out.cost[j] = -run.out.cost[j];
      run.out.constant = -run.out.constant;
    }
    if (plevel)
      VQlogmod(model, plevel, "\n %s      %6u     %6u     %8u      %.2f\n", "end", mr, nr, nzr,
               elapsed_since(t0));

    if (model->glp) {
      freeglp(model->glp);
      model->glp = nullptr;
    }
    int err = 0;
    red = lpini(model, model->nObjSense, mr, nr, run.out.cost, run.out.colbeg,
                run.out.constant, collen.data(), run.out.rowidx, run.out.val, run.out.rhs,
                run.out.lower, run.out.upper, rtc.data(), &err);
    if (!red) {
      set_mstatus(model, VQ_STATUS_UNKNOWN);
      model->nErrorCode = 2001;
      result = err ? err : 2001;
    } else {
      model->glp = red;
      red->time = t0;
      red->fromprep = 1;
      if (SolutionRecord *s = solrec(model)) {
        s->nRedCons = mr;
        s->nRedVars = nr;
        s->nRedNnz = red->nzcap;
      }
      if (newmodel) {
        int gerr = 0;
        *newmodel = glp2model(red, &gerr);
        result = gerr;
      } else {
        red->usedual = method == 2 ? 1 : 0;
        const int lrc = red->usedual ? dsimplex(red) : psimplex(red);
        result = vqi_spx_ret2err(red, lrc);
        if (!result && red->stat == XSTAT_SWITCH) result = vqi_spx_switch_loop(red);
        if (!result) {
          *phint = red->stat;
          if (SolutionRecord *s = solrec(model)) s->dSimplexIters += red->iter;
          VQlogmod(model, sp->lp_prtfg > 1, "\nExit status=%d, (#pivots=%d)\n", red->stat,
                   static_cast<int>(red->iter));
          double q = 1.0;
          if (amax != 0.0 && cmax != 0.0) q = std::fmin(cmin / cmax, amin / amax);
          const bool trust = !sp->solver_iusol && q > 1e-8;
          const int st = red->stat;
          if (st == XSTAT_INF && trust) {
            if (run.pam.dual == 0) set_statuses(model, 3, 3, 4, 13);
            else set_statuses(model, 6, 6, 6, 13);
            done = 1;
          } else if (st == XSTAT_UNB && trust) {
            // An unbounded reduced problem leaves the full problem unbounded
            // (or, after dual reductions, infeasible or unbounded).
            if (run.pam.dual == 0) set_statuses(model, 4, 4, 3, 13);
            else set_statuses(model, 6, 6, 6, 13);
            done = 1;
          } else if (st == XSTAT_ITERLIM) {
            set_mstatus(model, VQ_STATUS_LOADED);
            model->nErrorCode = 2016;
            result = 2016;
            done = 1;
          } else if (st == XSTAT_TIMELIM) {
            set_mstatus(model, VQ_STATUS_LOADED);
            model->nErrorCode = 2017;
            result = 2017;
            done = 1;
          } else if (st == XSTAT_CUTOFF) {
            set_mstatus(model, VQ_STATUS_CUTOFF);
            done = 1;
          } else {
            const size_t nt = static_cast<size_t>(n) + m;
            int *st_arr = static_cast<int *>(std::malloc(sizeof(int) * nt));
            double *x_arr = static_cast<double *>(std::malloc(sizeof(double) * nt));
            if (!st_arr || !x_arr) {
              std::free(st_arr);
              std::free(x_arr);
              set_mstatus(model, VQ_STATUS_UNKNOWN);
              result = 2001;
            } else {
              postsol(red, m, n, &run.ri, st_arr, x_arr);
              *pstat = st_arr;
              *px = x_arr;
            }
          }
        }
      }
    }
  }
  if (pdone) *pdone = done;
  if (sp->prepmode && model->glp && model->glp == red) {
    freeglp(red);
    model->glp = nullptr;
  }
  return result;
}
