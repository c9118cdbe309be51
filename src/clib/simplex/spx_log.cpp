// Iteration log of the primal and dual simplex loops: the user line (a fixed
// eight-column table through the model's log callback at LP print level 2 and
// above), the developer trace lines selected by the simplex print flags, the
// start message with tolerances and settings, and the end message.
#include <atomic>
#include <cstdio>
#include <cstring>

#include "bnb/lt_timer.h"
#include "clib/base/model.h"
#include "clib/base/params.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_driver.h"

namespace {

// Numbers the debug exports written at the end of simplex runs.
std::atomic<int> g_exit_exports{0};

// The loops keep their infeasibility measures under these names; the older
// names are read when the loops left them.
inline double sum_pinf(const glp *g) { return g->pinfsum != 0.0 ? g->pinfsum : g->sumpinf; }
inline double sum_dinf(const glp *g) { return g->dinfsum != 0.0 ? g->dinfsum : g->sumdinf; }
inline double max_pinf(const glp *g) { return g->pinfmax != 0.0 ? g->pinfmax : g->maxpinf; }
inline double max_dinf(const glp *g) { return g->dinfmax != 0.0 ? g->dinfmax : g->maxdinf; }
inline double presid(const glp *g) { return g->presid != 0.0 ? g->presid : g->sinf; }
inline double true_obj(const glp *g) { return g->compobj; }
inline double pert_obj(const glp *g) { return g->pertobj; }
inline int tries(const glp *) { return 0; }  // no try capacity is kept: print 0

double elapsed(const glp *g) {
  lt_time start = g->time;
  if (g->model && g->model->sol && (g->model->sol->tStamp.sec || g->model->sol->tStamp.msec))
    start = g->model->sol->tStamp;
  lt_time now = lt_get_cputime();
  return lt_get_dsec(lt_diff_time(&now, &start));
}

inline int printlevel(const glp *g) {
  return (g->model && g->model->SplexPam) ? g->model->SplexPam->lp_printlevel : 0;
}

inline bool has_log(const glp *g) { return g->model && g->model->logFunc; }

int lowest_bit(int prtfg) {
  for (int b = 1; b <= 0x80; b <<= 1)
    if (prtfg & b) return b;
  return 0;
}

char status_letter(int stat) {
  switch (stat) {
    case XSTAT_OPT: return '*';
    case XSTAT_INF: return 'I';
    case XSTAT_INFORUNB: return '?';
    case XSTAT_UNB: return 'U';
    case XSTAT_ITERLIM: return 'L';
    case XSTAT_SWITCH: return 'E';
    case XSTAT_TIMELIM: return 'L';
    case XSTAT_CTRLC: return 'R';
    case XSTAT_CUTOFF: return 'C';
    default: return 0;
  }
}

// Largest absolute entry of a vector and the counts of its entries above
// 2^-52 at basic and at nonbasic variables.
void shift_stats(const glp *g, const double *v, const int *marks, double *big, int *nb, int *nn) {
  *big = 0.0;
  *nb = *nn = 0;
  const int nt = g->n + g->m;
  if (!v) return;
  for (int j = 0; j < nt; ++j) {
    double a = v[j] < 0 ? -v[j] : v[j];
    if (a > *big) *big = a;
    bool hit = marks ? marks[j] != 0 : a > 2.220446049250313e-16;
    if (hit) {
      if (g->bpos[j] >= 0) ++*nb;
      else ++*nn;
    }
  }
}

void header(glp *g, bool dual) {
  Model *model = g->model;
  if (g->prtfg == 0) {
    if (has_log(g))
      VQlogmod(model, printlevel(g) >= 2, "\n%12s %6s %18s %17s %17s %7s %12s %4s", "Iter", "Deg(%)",
               dual ? "Dual obj" : "Prim obj", "Prim inf", "Dual inf", "Ninf", "Time", "   ");
    return;
  }
  const int c = g->prtfg;
  switch (lowest_bit(g->prtfg)) {
    case 0x1:
      if (dual)
        VQlogmod(model, c, "\n %6s %8s %8s %6s %6s %18s %14s %14s %6s %4s %16s", "#Fct", "#Iter",
                 "Swaps", "#Pinf", "#Dinf", "TRUE-OBJ", "||Ax-b||", "||yA-c||", "pcolal", "Per",
                 "BHash");
      else
        VQlogmod(model, c, "\n %6s %8s %8s %6s %18s %14s %14s %16s", "#Fct", "#Iter", "#Pinf",
                 "#Dinf", "TRUE-OBJ", "||Ax-b||", "||yA-c||", "BHash");
      break;
    case 0x2:
    case 0x4:
      VQlogmod(model, c,
               "\n %6s %8s %8s %6s %6s %6s %6s %18s %18s %14s %14s [%3s,%3s,%3s] %8s %3s", "#Fct",
               "#Iter", vqi_spx_has_dynobj(g) ? "#IntVio" : "#Degit", "#Tries",
               dual ? "#Gdinf" : "#Shft", "#Pinf", "#Dinf", "PERT-OBJ", "TRUE-OBJ",
               dual ? "||Ax-b|||" : "||Ax-b||", "||yA-c||", "#ni", "#nw", "#nb", "Time",
               dual ? "Per" : "PER");
      break;
    case 0x8:
      if (dual)
        VQlogmod(model, c, "\n %6s %8s %8s %6s %6s %6s %6s %6s %18s %18s %14s [%3s,%3s,%3s] %8s %3s",
                 "#Fct", "#Iter", "#Ginf2", "#Unnz", "#Lnnz", "#Pnnz", "#Pinf", "#Dinf", "PERT-OBJ",
                 "TRUE-OBJ", "||Ax-b|||", "#ni", "#nw", "#nb", "Time", "Per");
      else
        VQlogmod(model, c,
                 "\n %6s %8s %8s %6s %6s %6s %6s %6s %18s %18s %14s %14s [%3s,%3s,%3s] %8s %3s",
                 "#Fct", "#Iter", "#Degit", "#Unnz", "#Lnnz", "#Pnnz", "#Pinf", "#Dinf",
                 "PERT-OBJ", "TRUE-OBJ", "||Ax-b||", "||yA-c||", "#ni", "#nw", "#nb", "Time", "PER");
      break;
    case 0x10:
      if (dual)
        VQlogmod(model, c, "\n %6s %8s %8s %6s %6s %18s %18s %14s %14s [%3s,%3s]", "#Fct", "#Iter",
                 "#Pinf", "#Dinf", "#Ginf2", "PERT-OBJ", "TRUE-OBJ", "||Ax-b||", "||yA-c||", "#ni",
                 "#nw");
      else
        VQlogmod(model, c, "\n %6s %8s %8s %6s %6s %18s %18s %14s %14s [%3s,%3s] %12s", "#Fct",
                 "#Iter", "#Pinf", "#Dinf", "Ginf2", "PERT-OBJ", "TRUE-OBJ", "||Ax-b||", "||yA-c||",
                 "#ni", "#nw", "|Pert|");
      break;
    case 0x20:
      VQlogmod(model, c, "\n %6s %8s %8s %6s %6s %6s %16s %16s %16s [%3s,%3s]", "#Fct", "#Iter",
               "#Degit", "SWING", "#Pinf", "#Dinf", "OBJ", "DSTEP(MRAT)", "PIVCOE(.)", "#ni", "#nw");
      break;
    case 0x40:
      VQlogmod(model, c, "\n %6s %8s %8s %8s %8s %6s %6s %18s %18s %14s [%3s,%3s]", "#Fct", "#Iter",
               "#Degit", "ceps", "reps", "#Pinf", "#Dinf", "OBJROW", "TRUE-OBJ", "||Ax-b||", "#ni",
               "#nw");
      break;
    case 0x80:
      VQlogmod(model, c, "\n %6s %8s %8s %8s %8s %6s %6s %18s %18s %14s [%6s,%6s]", "#Fct", "#Iter",
               "#Degit", "ceps", "reps", "#Pinf", "#Dinf", dual ? "|cycc|" : "|shift|", "TRUE-OBJ",
               "||Ax-b||", "#sb", "#sn");
      break;
    default:
      break;
  }
}

void user_line(glp *g, bool dual) {
  Model *model = g->model;
  // Below print level 2 the line is not written: skip its formatting, which
  // every node LP of a search would otherwise pay for.
  if (printlevel(g) < 2) return;
  char line[256];
  double obj, pinf, dinf;
  int cnt;
  if (dual) {
    obj = g->objsense * true_obj(g);
    pinf = sum_pinf(g);
    dinf = sum_dinf(g);
    cnt = g->npinf == -1 ? g->ndinf : g->npinf;
  } else {
    obj = g->objval;
    pinf = presid(g);
    dinf = sum_dinf(g);
    cnt = g->ndinf;
  }
  const double el = elapsed(g);
  std::snprintf(line, sizeof line, "\n%12g %6.2f %s %s %s %7d %s %4s", g->iter,
                100.0 * g->toldeg / (1.0 + g->iter), VQS_FormatDou(model, 1, 18, 7, obj),
                VQS_FormatDou(model, 2, 17, 7, pinf), VQS_FormatDou(model, 3, 17, 7, dinf), cnt,
                VQS_FormatDou(model, 4, 12, 2, el), dual ? "(D)" : "(P)");
  char letter = status_letter(g->stat);
  if (letter) line[1] = letter;
  VQlogmod(model, 1, "%s", line);
}

void trace_line(glp *g, bool dual) {
  Model *model = g->model;
  const int c = g->prtfg;
  const int un = VQI_lu_num_unonz(g), ln = VQI_lu_num_lnonz(g), pn = VQI_lu_num_pnonz(g);
  const double t = elapsed(g);
  const int deg = (!dual && vqi_spx_has_dynobj(g)) ? g->nintvio : g->toldeg;
  const int tr = tries(g);
  const unsigned long long bh = g->bhash;
  const int pcl = static_cast<int>(g->pcolnz);
  double big;
  int nb, nn;
  switch (lowest_bit(g->prtfg)) {
    case 0x1:
      if (dual)
        VQlogmod(model, c, "\nD%6d %8.0f %8d %6d %6d %18.10e %14.6e %14.6e %6d %4d %16llx", g->nfact,
                 g->iter, g->nbflip, g->npinf, g->ndinf, g->dobj, sum_pinf(g), sum_dinf(g), pcl,
                 g->perturb, bh);
      else
        VQlogmod(model, c, "\nP%6d %8.0f %8d %6d %18.10e %14.6e %14.6e %16llx", g->nfact, g->iter,
                 g->npinf, g->ndinf, g->objval, presid(g), sum_dinf(g), bh);
      break;
    case 0x2:
    case 0x4: {
      const bool two = lowest_bit(g->prtfg) == 0x2;
      if (dual)
        VQlogmod(model, c,
                 "\nD%6d %8.0f %8d %6d %6d %6d %6d %18.10e %18.10e %14.6e %14.6e [%3d,%3d,%3d] %8.2f %3d",
                 g->nfact, g->iter, g->toldeg, tr, g->ndinf2, g->npinf, g->ndinf, pert_obj(g), g->dobj,
                 two ? sum_pinf(g) : max_pinf(g), two ? sum_dinf(g) : max_dinf(g), g->nnoimp,
                 g->nworse, g->nbpass, t, g->perturb);
      else
        VQlogmod(model, c,
                 "\nP%6d %8.0f %8d %6d %6d %6d %6d %18.10e %18.10e %14.6e %14.6e [%3d,%3d,%3d] %8.2f %3d",
                 g->nfact, g->iter, deg, tr, g->npshift, g->npinf, g->ndinf, g->pobj, true_obj(g),
                 presid(g), two ? max_dinf(g) : sum_dinf(g), g->nnoimp, g->nworse, g->nbpass, t,
                 g->perturb);
      break;
    }
    case 0x8:
      if (dual)
        VQlogmod(model, c,
                 "\nD%6d %8.0f %8d %6d %6d %6d %6d %6d %18.10e %18.10e %14.6e [%3d,%3d,%3d] %8.2f %3d",
                 g->nfact, g->iter, g->ndinf2, un, ln, pn, g->npinf, g->ndinf, pert_obj(g), g->dobj,
                 sum_pinf(g), g->nnoimp, g->nworse, g->nbpass, t, g->perturb);
      else
        VQlogmod(model, c,
                 "\nP%6d %8.0f %8d %6d %6d %6d %6d %6d %18.10e %18.10e %14.6e %14.6e [%3d,%3d,%3d] %8.2f %3d",
                 g->nfact, g->iter, g->toldeg, un, ln, pn, g->npinf, g->ndinf, g->pobj, true_obj(g),
                 presid(g), max_dinf(g), g->nnoimp, g->nworse, g->nbpass, t, g->perturb);
      break;
    case 0x10:
      if (dual)
        VQlogmod(model, c, "\nD%6d %8.0f %8d %6d %6d %18.10e %18.10e %14e %14e [%3d,%3d]", g->nfact,
                 g->iter, g->npinf, g->ndinf, g->ndinf2, pert_obj(g), g->dobj, sum_pinf(g),
                 sum_dinf(g), g->nnoimp, g->nworse);
      else
        VQlogmod(model, c, "\nP%6d %8.0f %8d %6d %6d %18.10e %18.10e %14.6e %14.6e [%3d,%3d] %12e",
                 g->nfact, g->iter, g->npinf, g->ndinf, g->ndinf2, g->pobj, true_obj(g), presid(g),
                 sum_dinf(g), g->nnoimp, g->nworse, g->bpert2);
      break;
    case 0x20:
      if (dual)
        VQlogmod(model, c, "\nD%6d %8.0f %8d %6d %6d %6d %16.8e %16.8e %16.8e [%3d,%3d]", g->nfact,
                 g->iter, g->toldeg, g->nbflip, g->npinf, g->ndinf, g->dobj, g->mrat, g->pivcoe2,
                 g->nnoimp, g->nworse);
      else
        VQlogmod(model, c, "\nP%6d %8.0f %8d %6d %6d %6d %16.8e %16.8e %16.8e[%3d,%3d]", g->nfact,
                 g->iter, g->toldeg, g->nbflip, g->npinf, g->ndinf, g->pobj, g->mrat, g->pivcoe2,
                 g->nnoimp, g->nworse);
      break;
    case 0x40:
      VQlogmod(model, c, "\n%c%6d %8.0f %8d %8.1e %8.1e %6d %6d %18.10e %18.10e %14.6e [%3d,%3d]",
               dual ? 'D' : 'P', g->nfact, g->iter, g->toldeg, g->ceps, g->reps, g->npinf, g->ndinf,
               0.0, dual ? g->dobj : g->pobj, dual ? sum_pinf(g) : presid(g), g->nnoimp, g->nworse);
      break;
    case 0x80:
      if (dual) shift_stats(g, g->cshift, nullptr, &big, &nb, &nn);
      else shift_stats(g, g->xwork, g->iwork, &big, &nb, &nn);
      VQlogmod(model, c, "\n%c%6d %8.0f %8d %8.1e %8.1e %6d %6d %18.10e %18.10e %14.6e [%6d,%6d]",
               dual ? 'D' : 'P', g->nfact, g->iter, g->toldeg, g->ceps, g->reps, g->npinf, g->ndinf,
               big, g->pobj, presid(g), nb, nn);
      break;
    default:
      break;
  }
}

void line(glp *g, bool dual) {
  if (!g) return;
  if (g->nfact % 31 == 30 && !(g->prtfg & 0x10000)) header(g, dual);
  if (g->prtfg & 0x10000) {
    dbg_simplex_iters(g);
    return;
  }
  if (g->prtfg == 0) {
    if (has_log(g)) user_line(g, dual);
    return;
  }
  trace_line(g, dual);
}

}  // namespace

void dprinfo2h(glp *g) {
  if (g) header(g, true);
}
void pprinfo2h(glp *g) {
  if (g) header(g, false);
}
void dprinfo2(glp *g) { line(g, true); }
void pprinfo2(glp *g) { line(g, false); }

void vqi_init_msg(glp *g) {
  if (!g || !g->prtfg) return;
  Model *model = g->model;
  const int c = g->prtfg;
  double mk = g->mkweps;
  VQI_lu_get_dpar(g, LUOPT_EPS_PIVREL, &mk);
  VQlogmod(model, c,
           "\nTolerances: reps=%e, ceps=%e, pvteps=%e (%d), bigM=%e, mkweps=%e, scal:%d, lptool:%d, prtfg:%d",
           g->reps, g->ceps, g->oprfree_4000 ? g->pvteps0 : g->pvteps, g->oprfree_4000 ? 1 : 0,
           g->bigM, mk, g->scale, g->oprfree, g->prtfg);
  VQlogmod(model, c,
           "\nParameters: pprice=%d, stpedg=%d, rhscndmax=%d, crcflag=%d, basrecov=%d, pcolal=%g, expand=%d, pertfact=%g, dynof=%g",
           g->ppricing, g->stpedg, g->rhscnd, g->crcflag, g->basrecov, g->pcolal, g->oprfree_2,
           g->pertfact, g->dynobjfact);
  VQlogmod(model, c,
           "\nParameters: dprice=%d, dphase=%d, dratio=%d, dpswitch=%d, time:%d, tlim:%g, ilim:%g, pord:%d",
           g->dpricing, g->dualphase, model && model->SplexPam ? model->SplexPam->lp_dratio : 0,
           g->dpswitch, g->time.sec, g->timlim, g->itrlim, g->usedual);
  VQlogmod(model, c, "\nScale:%d,  minoc=%e,  maxoc=%e,  avgoc=%e", g->scale, g->minoc, g->maxoc,
           g->avgoc);
  VQlogmod(model, c, "\nScale:%d, sminoc=%e, smaxoc=%e, savgoc=%e", g->scale, g->sminoc, g->smaxoc,
           g->savgoc);
  VQlogmod(model, c, "\nScale:%d, |rscal|=%g, |cscal|=%g, oscal=%g", g->scale, g->rscale_norm,
           g->cscale_norm, g->oscal);
  VQlogmod(model, c, "\nScale:%d, rsmean=%g, csmean=%g", g->scale, g->rscale_geo, g->cscale_geo);
}

void vqi_exit_msg(glp *g, int lp) {
  if (!g || !g->prtfg) return;
  Model *model = g->model;
  const int c = g->prtfg;
  if (g->dbgexport) fwrite_glp(g, nullptr, g_exit_exports.fetch_add(1), 1);
  const char pc = g->phasechr;
  switch (g->stat) {
    case XSTAT_OPT:
      VQlogmod(model, c, "\n%c%6d %8.0f :*optimal value = %-16.8f, xstat:%d, LP:%d", pc, g->nfact,
               g->iter, g->usedual ? g->dobj : g->pobj, g->stat, lp);
      break;
    case XSTAT_UNB:
      VQlogmod(model, c, "\n%c%6d %8.0f : model is unbounded, pivj_xray:%d, xstat:%d, LP:%d", pc,
               g->nfact, g->iter, g->xray, g->stat, lp);
      break;
    case XSTAT_INF:
      VQlogmod(model, c, "\n%c%6d %8.0f : model is infeasible, pivi_xray:%d, xstat:%d, LP:%d", pc,
               g->nfact, g->iter, g->pivi, g->stat, lp);
      break;
    case XSTAT_SWITCH:
      VQlogmod(model, c, "\n%c%6d %8.0f : switching to %s simplex, xstat:%d, LP:%d", pc, g->nfact,
               g->iter, g->usedual ? "primal" : "dual", g->stat, lp);
      break;
    default:
      VQlogmod(model, c, "\n%c%6d %8.0f : model has not been solved, xstat:%d, LP:%d", pc, g->nfact,
               g->iter, g->stat, lp);
      break;
  }
  VQlogmod(model, c, "\n%c%6d %8.0f : pinfmax = %.8e, pinfsum ? %.8e (%d), perturb: %d", pc,
           g->nfact, g->iter, max_pinf(g), sum_pinf(g), g->npinf, g->perturb);
  VQlogmod(model, c, "\n%c%6d %8.0f : dinfmax = %.8e, dinfsum ? %.8e (%d), perturb: %d", pc,
           g->nfact, g->iter, max_dinf(g), sum_dinf(g), g->ndinf, g->perturb);
  VQlogmod(model, c, "\n%c%6d %8.0f : cond4est_B = %.8e, cbnorm = %.8e, znorm = %.8e, ynorm = %.8e ",
           pc, g->nfact, g->iter, g->cond4est, g->cbnorm, 0.0, g->ynorm);
  VQlogmod(model, c, "\n%c%6d %8.0f : cond2est_B = %.8e (bhash = %llx)", pc, g->nfact, g->iter,
           g->cond2est, static_cast<unsigned long long>(g->bhash));
  VQlogmod(model, c, "\n%c%6d %8.0f : cond1est_B = %.8e (bhash = %llx)", pc, g->nfact, g->iter,
           g->cond1est, static_cast<unsigned long long>(g->bhash));
  if (g->perturb) VQlogmod(model, c, "\n%c%6d %8.0f : **WARNING: perturb is still on", pc, g->nfact, g->iter);
}
