// Callbacks a caller installs on a model (progress, MIP, global optimiser,
// evaluation of nonlinear rows, user instructions) and the information a
// callback may read while a solve runs: VQgetCallbackInfo gives the live value
// of an information item for the solver that called, VQgetProgressInfo maps
// the solver-neutral progress items onto the running solver's items, and
// VQgetFinalInfo maps them onto the solution the model holds after a solve.
// FDE_general adapts a function-value callback with optional derivative
// callbacks to the library's one evaluation entry.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "clib/base/iis_pam.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/solve_services.h"
#include "clib/base/vq_internal.h"
#include "clib/nlp/gop_pam.h"
#include "clib/simplex/splex_pam.h"

namespace {

// Items answered by VQgetInfo that have no macro name: the live counts of
// the running simplex instance and of a multistart, the MIP's iteration
// totals as doubles, the integer simplex total of branch-and-price, the
// global optimiser's infeasibility and time, and the model type.
constexpr int kSpxIter = 21001;
constexpr int kSpxPobj = 21003;
constexpr int kMswSimIter = 22001;
constexpr int kMswBarIter = 22002;
constexpr int kMswNlpIter = 22003;
constexpr int kMswStatus = 22005;
constexpr int kMipSimIterD = 11362;
constexpr int kMipBarIterD = 11363;
constexpr int kMipNlpIterD = 11364;
constexpr int kBnpSimIter = 14000;
constexpr int kGopPinf = 11617;
constexpr int kGopTime = 11630;
constexpr int kModelType = 12952;
constexpr int kMswPassLimit = 2521;

// ---- Context of a running solve ---------------------------------------------

struct Context {
  bool msw = false, mip = false, bnp = false, nlp = false, dual = false, relay = false;
  bool gop = false, iis = false, ius = false;
};

Model *callback_owner(Model *m) { return m->pParentModel; }

bool iis_running(const Model *m) { return m && m->IISPam && m->IISPam->iis_running; }

Context context_of(Model *m) {
  Context c;
  if (const SplexPam *p = m->SplexPam) {
    c.msw = p->in_msw;
    c.mip = p->in_mip;
    c.bnp = p->in_bnp;
    c.nlp = p->in_nlp;
    c.dual = p->in_dual;
    c.relay = p->in_relay;
  }
  c.gop = m->GOPPam && m->GOPPam->gop_subsolve;
  Model *owner = callback_owner(m);
  const bool running = iis_running(m) || iis_running(owner);
  c.iis = running && (m->iisinfo || (owner && owner->iisinfo));
  c.ius = running && !c.iis && (m->iusinfo || (owner && owner->iusinfo));
  return c;
}

int get_int(Model *m, int id, int *v) { return VQgetInfo(m, id, v); }
int get_dou(Model *m, int id, double *v) { return VQgetInfo(m, id, v); }

// ---- VQgetCallbackInfo ---------------------------------------------------------

bool is_double_item(int id) {
  return (id >= 11201 && id <= 11204) || id == 11213 || (id >= 11217 && id <= 11220) || id == 11301 ||
         id == 11302 || (id >= 11347 && id <= 11349) || id == 11351 || id == 11353 || id == 11354 ||
         (id >= kMipSimIterD && id <= kMipNlpIterD) || id == 11600 || id == 11604 || (id >= 11617 && id <= 11630) ||
         id == 11700 || id == 11701 || id == 11702 || id == 11704 || id == 11712 || id == 11713 || id == 11800 ||
         (id >= 21002 && id <= 21006) || (id >= 22006 && id <= 22008);
}

// Live count added to an enclosing search's total: the multistart's while
// one runs, else the LP's.
int live_count(Model *m, int loc, int kind, const Context &c, double *v) {
  *v = 0.0;
  int iv = 0;
  int rc;
  if (c.msw) {
    rc = get_int(m, kind == 0 ? kMswSimIter : kind == 1 ? kMswBarIter : kMswNlpIter, &iv);
  } else if (kind == 0 && (loc == 0 || loc == 1)) {
    rc = get_int(m, kSpxIter, &iv);
  } else {
    rc = get_int(m, kind == 0 ? VQ_IINFO_SIM_ITER : kind == 1 ? VQ_IINFO_BAR_ITER : VQ_IINFO_NLP_ITER, &iv);
  }
  if (rc == 0) *v = iv;
  return 0;
}

int callback_info(Model *m, int loc, int id, void *res) {
  if (!m) return 2010;
  if (!res) return 2010;
  if (loc == 7 || loc == 8 || loc == 9) {
    if (id == VQ_DINFO_GEN_PERCENT || (id >= VQ_IINFO_GEN_NONZ_TTL && id <= VQ_IINFO_GEN_VAR_NL))
      return VQgetInfo(m, id, res);
    return 2009;
  }
  if (loc == 12) {
    // Presolve's counters, answered while presolve runs on the model.
    if (id < 11900 || id > 11905) return 2009;
    return VQgetInfo(m, id, res);
  }
  if (loc == 10 || loc == 11 || loc >= 15 || loc < 0) return VQgetInfo(m, id, res);

  const Context c = context_of(m);
  int rc = VQgetInfo(m, id, res);
  const bool simplexLoc = loc == 0 || loc == 1;
  SolutionRecord *sol = m->sol;
  const bool finalCallback = sol && sol->nFinalCallback;
  if (id >= VQ_DINFO_POBJ && id <= VQ_DINFO_DINFEAS && simplexLoc) {
    // Live values of the running instance unless the closing callback runs.
    if (!finalCallback) {
      double v = 0.0;
      if (get_dou(m, kSpxPobj + (id - VQ_DINFO_POBJ), &v) == 0) {
        *static_cast<double *>(res) = v;
        rc = 0;
      }
    }
    return rc;
  }
  if (id == VQ_IINFO_SIM_ITER && simplexLoc) {
    if (!finalCallback) {
      int v = 0;
      if (get_int(m, kSpxIter, &v) == 0) {
        *static_cast<int *>(res) = v;
        rc = 0;
      }
    }
    return rc;
  }
  if (rc) return rc;
  if (id == VQ_IINFO_MODEL_STATUS && (loc <= 4 || loc == 14) && c.msw) return get_int(m, kMswStatus, static_cast<int *>(res));

  // Counts a local solve adds to the LP record's stored ones.
  if ((loc == 4 || loc == 14) && c.nlp && sol &&
      (id == VQ_IINFO_BAR_ITER || id == VQ_IINFO_SIM_ITER || id == VQ_IINFO_NLP_ITER)) {
    const double stored = id == VQ_IINFO_BAR_ITER ? sol->dBarrierIters
                          : id == VQ_IINFO_SIM_ITER ? sol->dSimplexIters
                                                    : sol->dNlpIters;
    *static_cast<int *>(res) += static_cast<int>(stored);
    return 0;
  }

  // Totals of an enclosing search: stored count plus the live count.
  int kind = -1;
  bool total = false;
  if (id == VQ_IINFO_MIP_SIM_ITER || id == kMipSimIterD) kind = 0;
  else if (id == VQ_IINFO_MIP_BAR_ITER || id == kMipBarIterD) kind = 1;
  else if (id == VQ_IINFO_MIP_NLP_ITER || id == kMipNlpIterD) kind = 2;
  if (kind >= 0) {
    if (!c.mip) return rc;
    total = true;
  } else {
    if (id == VQ_IINFO_GOP_SIM_ITER) kind = 0;
    else if (id == VQ_IINFO_GOP_BAR_ITER) kind = 1;
    else if (id == VQ_IINFO_GOP_NLP_ITER) kind = 2;
    if (kind >= 0 && !c.gop) return rc;
    if (kind < 0) {
      if (id == VQ_IINFO_IIS_SIM_ITER) kind = 0;
      else if (id == VQ_IINFO_IIS_BAR_ITER) kind = 1;
      else if (id == VQ_IINFO_IIS_NLP_ITER) kind = 2;
      if (kind >= 0 && !(c.iis || c.ius)) return rc;
    }
    if (kind < 0 && id == kBnpSimIter) {
      if (!c.bnp) return rc;
      kind = 0;
    }
    if (kind < 0) return rc;
  }
  double add = 0.0;
  if (total) {
    live_count(m, loc, kind, c, &add);
  } else if (c.mip) {
    // The MIP's double totals already hold the live LP count.
    get_dou(m, kMipSimIterD + kind, &add);
  } else {
    live_count(m, loc, kind, c, &add);
  }
  if (is_double_item(id)) {
    *static_cast<double *>(res) += add;
  } else {
    int *iv = static_cast<int *>(res);
    const double s = static_cast<double>(*iv) + add;
    *iv = s > INT_MAX ? INT_MAX : s < 0 ? 0 : static_cast<int>(s);
  }
  return 0;
}

// ---- Progress identifiers ----------------------------------------------------------

enum class Ctx { Gop, Mip, Msw, Iis, Ius, Lp, Bnp };

// Writes v as the item's type.
int put(int id, void *res, double v) {
  if (is_double_item(id)) {
    *static_cast<double *>(res) = v;
  } else {
    *static_cast<int *>(res) = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
  }
  return 0;
}

// Sum of parts fetched all at once: the smallest code, missing parts as 0.
int sum_all(Model *m, int loc, bool live, const int *ids, int n, double *out) {
  double s = 0.0;
  int code = INT_MAX;
  for (int k = 0; k < n; ++k) {
    double v = 0.0;
    int rc;
    if (is_double_item(ids[k])) {
      rc = live ? callback_info(m, loc, ids[k], &v) : get_dou(m, ids[k], &v);
    } else {
      int iv = 0;
      rc = live ? callback_info(m, loc, ids[k], &iv) : get_int(m, ids[k], &iv);
      v = iv;
    }
    if (rc == 0) s += v;
    if (rc < code) code = rc;
  }
  *out = s;
  return code == INT_MAX ? 0 : code;
}

int fetch(Model *m, int loc, bool live, int id, double *out) {
  if (is_double_item(id)) return live ? callback_info(m, loc, id, out) : get_dou(m, id, out);
  int v = 0;
  const int rc = live ? callback_info(m, loc, id, &v) : get_int(m, id, &v);
  if (rc == 0) *out = v;
  return rc;
}

int sum_one_by_one(Model *m, int loc, bool live, const int *ids, int n, double *out) {
  double s = 0.0;
  for (int k = 0; k < n; ++k) {
    double v = 0.0;
    const int rc = fetch(m, loc, live, ids[k], &v);
    if (rc) return rc;
    s += v;
  }
  *out = s;
  return 0;
}

// Iteration sum of a context: simplex, barrier, NLP.
void iter_ids(Ctx c, int ids[3], int *n) {
  *n = 3;
  switch (c) {
    case Ctx::Iis: ids[0] = VQ_IINFO_IIS_SIM_ITER; ids[1] = VQ_IINFO_IIS_BAR_ITER; *n = 2; break;
    case Ctx::Ius: ids[0] = VQ_IINFO_IUS_SIM_ITER; ids[1] = VQ_IINFO_IUS_BAR_ITER; *n = 2; break;
    case Ctx::Gop: ids[0] = VQ_IINFO_GOP_SIM_ITER; ids[1] = VQ_IINFO_GOP_BAR_ITER; ids[2] = VQ_IINFO_GOP_NLP_ITER; break;
    case Ctx::Mip:
    case Ctx::Bnp: ids[0] = kMipSimIterD; ids[1] = kMipBarIterD; ids[2] = kMipNlpIterD; break;
    case Ctx::Msw: ids[0] = kMswSimIter; ids[1] = kMswBarIter; ids[2] = kMswNlpIter; break;
    case Ctx::Lp: ids[0] = VQ_IINFO_SIM_ITER; ids[1] = VQ_IINFO_BAR_ITER; ids[2] = VQ_IINFO_NLP_ITER; break;
  }
}

// The mapping shared by the live and the final answer; `live` selects the
// running solver's values, `obj` the objective item of the location.
int progress_item(Model *m, int loc, bool live, Ctx c, int id, void *res) {
  const int obj = live ? (loc == 1 ? VQ_DINFO_DOBJ : VQ_DINFO_POBJ) : VQ_DINFO_POBJ;
  double v = 0.0;
  int rc = 0;
  auto one = [&](int item) { return fetch(m, loc, live, item, &v); };
  auto same_item = [&]() { return live ? callback_info(m, loc, id, res) : VQgetInfo(m, id, res); };
  switch (id) {
    case VQ_DINFO_SUB_OBJ:
    case VQ_DINFO_CUR_OBJ:
      if (live && id == VQ_DINFO_SUB_OBJ) {
        rc = one(obj);
        break;
      }
      switch (c) {
        case Ctx::Iis: {
          const int ids[2] = {VQ_IINFO_NUM_IIS_ROWS, VQ_IINFO_NUM_IIS_BNDS};
          rc = sum_one_by_one(m, loc, live, ids, 2, &v);
          break;
        }
        case Ctx::Ius: rc = live ? one(obj) : one(VQ_IINFO_NUM_IUS_COLS); break;
        case Ctx::Gop: rc = one(VQ_DINFO_GOP_OBJ); break;
        case Ctx::Mip:
        case Ctx::Bnp: rc = one(VQ_DINFO_MIP_OBJ); break;
        case Ctx::Msw: rc = one(VQ_DINFO_MSW_POBJ); break;
        case Ctx::Lp: rc = one(obj); break;
      }
      break;
    case VQ_DINFO_SUB_PINF:
      if (live) {
        rc = one(VQ_DINFO_PINFEAS);
        break;
      }
      *static_cast<double *>(res) = c == Ctx::Ius ? 0.0 : 1.0;
      if (c == Ctx::Iis || c == Ctx::Ius) return 0;
      rc = one(c == Ctx::Gop ? kGopPinf : c == Ctx::Mip ? VQ_DINFO_MIP_PFEAS : VQ_DINFO_PINFEAS);
      if (rc) return 0;  // the preset stays
      break;
    case VQ_IINFO_CUR_ITER:
    case VQ_DINFO_CUR_ITER: {
      int ids[3], n;
      iter_ids(live ? c : (c == Ctx::Msw ? Ctx::Lp : c), ids, &n);
      rc = sum_all(m, loc, live, ids, n, &v);
      if (id == VQ_IINFO_CUR_ITER) {
        *static_cast<int *>(res) = v > 2147483647.0 ? INT_MAX : static_cast<int>(v);
        return rc;
      }
      break;
    }
    case VQ_DINFO_CUR_BEST_BOUND:
      switch (c) {
        case Ctx::Iis: {
          const int ids[3] = {VQ_IINFO_NUM_IIS_ROWS, VQ_IINFO_NUM_IIS_BNDS, VQ_IINFO_IIS_ACT_NODE};
          rc = sum_one_by_one(m, loc, live, ids, 3, &v);
          break;
        }
        case Ctx::Ius: rc = one(VQ_IINFO_NUM_IUS_COLS); break;
        case Ctx::Gop: rc = one(VQ_DINFO_GOP_BESTBOUND); break;
        case Ctx::Mip:
        case Ctx::Bnp: rc = one(VQ_DINFO_MIP_BESTBOUND); break;
        case Ctx::Msw: return 2009;
        case Ctx::Lp:
          if (live) return 2009;
          rc = one(VQ_DINFO_DOBJ);
          break;
      }
      break;
    case VQ_IINFO_CUR_STATUS:
      switch (c) {
        case Ctx::Iis: v = 3; break;
        case Ctx::Ius: v = 4; break;
        case Ctx::Gop: rc = one(VQ_IINFO_GOP_STATUS); break;
        case Ctx::Mip:
        case Ctx::Bnp: rc = one(VQ_IINFO_MIP_STATUS); break;
        case Ctx::Msw: rc = one(kMswStatus); break;
        case Ctx::Lp: rc = one(VQ_IINFO_MODEL_STATUS); break;
      }
      break;
    case VQ_IINFO_CUR_LP_COUNT:
      switch (c) {
        case Ctx::Iis: rc = one(VQ_IINFO_IIS_LPCOUNT); break;
        case Ctx::Ius: rc = one(VQ_IINFO_IUS_LPCOUNT); break;
        case Ctx::Gop: rc = one(VQ_IINFO_GOP_LPCOUNT); break;
        case Ctx::Mip:
        case Ctx::Bnp: rc = one(VQ_IINFO_MIP_LPCOUNT); break;
        default: return 2009;
      }
      break;
    case VQ_IINFO_CUR_BRANCH_COUNT:
      switch (c) {
        case Ctx::Iis: {
          if (!live) {
            rc = one(VQ_IINFO_IIS_LPCOUNT);
            break;
          }
          const int ids[3] = {VQ_IINFO_IIS_LPCOUNT, VQ_IINFO_IIS_NLPCOUNT, VQ_IINFO_IIS_MIPCOUNT};
          rc = sum_one_by_one(m, loc, live, ids, 3, &v);
          break;
        }
        case Ctx::Ius: {
          if (!live) {
            rc = one(VQ_IINFO_IUS_LPCOUNT);
            break;
          }
          const int ids[3] = {VQ_IINFO_IUS_LPCOUNT, VQ_IINFO_IUS_NLPCOUNT, VQ_IINFO_IUS_MIPCOUNT};
          rc = sum_one_by_one(m, loc, live, ids, 3, &v);
          break;
        }
        case Ctx::Gop: rc = one(VQ_IINFO_GOP_BBITER); break;
        case Ctx::Mip:
        case Ctx::Bnp: rc = one(VQ_IINFO_MIP_BRANCHCOUNT); break;
        case Ctx::Msw:
        case Ctx::Lp: rc = one(VQ_IINFO_MSW_PASS); break;
      }
      break;
    case VQ_IINFO_CUR_ACTIVE_COUNT:
      switch (c) {
        case Ctx::Iis: rc = one(VQ_IINFO_IIS_ACT_NODE); break;
        case Ctx::Ius: rc = one(VQ_IINFO_IUS_ACT_NODE); break;
        case Ctx::Gop: rc = one(VQ_IINFO_GOP_ACTIVEBOXES); break;
        case Ctx::Mip:
        case Ctx::Bnp: rc = one(VQ_IINFO_MIP_ACTIVENODES); break;
        case Ctx::Msw: {
          int limit = 0;
          VQgetModelIntParameter(m, kMswPassLimit, &limit);
          rc = one(VQ_IINFO_MSW_PASS);
          v = limit - v;
          break;
        }
        case Ctx::Lp: v = 0; break;
      }
      break;
    case VQ_IINFO_CUR_NLP_COUNT:
      switch (c) {
        case Ctx::Iis: rc = one(VQ_IINFO_IIS_NLPCOUNT); break;
        case Ctx::Ius: rc = one(VQ_IINFO_IUS_NLPCOUNT); break;
        case Ctx::Gop: rc = one(VQ_IINFO_GOP_NLPCOUNT); break;
        case Ctx::Mip: rc = one(VQ_IINFO_MIP_LPCOUNT); break;
        case Ctx::Bnp:
          if (live) return 2009;
          rc = one(VQ_IINFO_MIP_LPCOUNT);
          break;
        case Ctx::Msw:
        case Ctx::Lp: rc = one(VQ_IINFO_MSW_PASS); break;
      }
      break;
    case VQ_IINFO_CUR_MIP_COUNT:
      switch (c) {
        case Ctx::Iis: rc = one(VQ_IINFO_IIS_MIPCOUNT); break;
        case Ctx::Ius: rc = one(VQ_IINFO_IUS_MIPCOUNT); break;
        case Ctx::Gop: rc = one(VQ_IINFO_GOP_MIPCOUNT); break;
        default:
          if (live) return 2009;
          return same_item();
      }
      break;
    case VQ_IINFO_CUR_CUT_COUNT:
      if (c == Ctx::Mip || (!live && c == Ctx::Bnp)) {
        rc = one(VQ_IINFO_MIP_NUM_TOTAL_CUTS);
        break;
      }
      if (!live && c == Ctx::Gop) return same_item();
      return 2009;
    case VQ_DINFO_CUR_TIME:
      if (live) return 2009;
      switch (c) {
        case Ctx::Gop: rc = one(kGopTime); break;
        case Ctx::Mip:
        case Ctx::Bnp: rc = one(VQ_DINFO_MIP_TOT_TIME); break;
        case Ctx::Iis: rc = one(VQ_IINFO_IIS_TOT_TIME); break;
        case Ctx::Ius: rc = one(VQ_IINFO_IUS_TOT_TIME); break;
        default: rc = one(VQ_IINFO_ELAPSED_TIME); break;
      }
      break;
    default:
      return same_item();
  }
  if (rc) return rc;
  return put(id, res, v);
}

int quickback_info(Model *m, int loc, int id, void *res) {
  if (!m) return 2010;
  if (!res) return 2010;
  const Context c = context_of(m);
  const bool running =
      c.gop || c.iis || c.ius || c.mip || c.bnp || c.nlp || c.msw || c.dual || c.relay;
  if (!running) return VQgetFinalInfo(m, id, res);
  if (id < VQ_DINFO_SUB_OBJ || id > VQ_DINFO_CUR_TIME) return callback_info(m, loc, id, res);
  Ctx x;
  if (c.iis) x = Ctx::Iis;
  else if (c.ius) x = Ctx::Ius;
  else if (c.gop) x = Ctx::Gop;
  else if (c.mip) x = Ctx::Mip;
  else if (c.msw && !c.bnp) x = Ctx::Msw;
  else if (!c.bnp) x = Ctx::Lp;
  else x = Ctx::Bnp;
  return progress_item(m, loc, true, x, id, res);
}

int final_info(Model *m, int id, void *res) {
  if (!m) return 2010;
  if (!res) return 2010;
  int type = 0;
  int rc = VQgetInfo(m, kModelType, &type);
  if (rc) return rc;
  if (id < VQ_DINFO_SUB_OBJ || id > VQ_DINFO_CUR_TIME) return VQgetInfo(m, id, res);
  Ctx x = Ctx::Lp;
  if (m->gopsol) x = Ctx::Gop;
  else if (m->mipsol) x = Ctx::Mip;
  else if (m->sol && m->sol->nMswPass > 0) x = Ctx::Msw;
  else if (m->iisinfo) x = Ctx::Iis;
  else if (m->iusinfo) x = Ctx::Ius;
  return progress_item(m, 11, false, x, id, res);
}

int mip_callback_info(Model *m, int id, void *res) {
  if (!m) return 2010;
  const bool served = id == VQ_DINFO_PINFEAS || (id >= VQ_IINFO_MIP_STATUS && id <= VQ_IINFO_MIP_NUM_TOTAL_CUTS) ||
                      id == VQ_IINFO_MIP_SOLSTATUS_LAST_BRANCH || id == VQ_DINFO_MIP_SOLOBJVAL_LAST_BRANCH ||
                      (id >= kMipSimIterD && id <= kMipNlpIterD);
  if (!served) return 2009;
  return callback_info(m, 5, id, res);
}

// ---- Gradient row masks ------------------------------------------------------------

// Marks entries -1 (objective) to rows - 1 of the list; others are ignored.
// The mask's length is kept beside it (nEvalScratch2), so a mask built
// before rows were added is never read past its end.
int build_mask(Model *m, int count, const int *rows) {
  const int rowsN = m->nCons;
  char *mask = static_cast<char *>(calloc(static_cast<size_t>(rowsN) + 1, 1));
  if (!mask) return 2001;
  for (int k = 0; k < count; ++k)
    if (rows[k] >= -1 && rows[k] < rowsN) mask[rows[k] + 1] = 1;
  m->pachGradRowMask = mask;
  m->nEvalScratch2 = rowsN + 1;
  return 0;
}

bool row_uses_callback(const Model *m, int row) {
  if (!m->pachGradRowMask) return true;
  return row >= -1 && row + 1 < m->nEvalScratch2 && m->pachGradRowMask[row + 1];
}

// Index and value work arrays of the evaluation adaptor (capacity in
// nEvalScratch1): at least `count` entries, grown to min(2 count + 1000,
// variables + 1).
bool ensure_eval_work(Model *m, int count, bool values) {
  const int want = std::max(count, std::min(2 * count + 1000, m->nVars + 1));
  if (m->nEvalScratch1 >= count && m->paiEvalWork && (!values || m->padEvalWork)) return true;
  vqi_free(&m->paiEvalWork);
  vqi_free(&m->padEvalWork);
  m->nEvalScratch1 = 0;
  m->paiEvalWork = static_cast<int *>(malloc(sizeof(int) * static_cast<size_t>(want > 0 ? want : 1)));
  if (values) m->padEvalWork = static_cast<double *>(malloc(sizeof(double) * static_cast<size_t>(want > 0 ? want : 1)));
  if (!m->paiEvalWork || (values && !m->padEvalWork)) {
    vqi_free(&m->paiEvalWork);
    vqi_free(&m->padEvalWork);
    return false;
  }
  m->nEvalScratch1 = want;
  return true;
}

}  // namespace

// ---- Evaluation adaptor ----------------------------------------------------------------

int FDE_general(Model *m, void *data, int rowBase, int row, int mode, double *x, int changed, int *vars, int count,
                double *fval, double *partials, int *nfail) {
  if (!m) return 2010;
  const int r = row - rowBase;
  int changeIndex = changed ? -1 : m->nVars;
  if ((mode == 1 || mode == 3) && m->funcFunc) {
    if (m->funcFunc(m, data, r, x, changeIndex, fval, 0.0, nullptr) != 0 && nfail) ++*nfail;
    changeIndex = m->nVars;
  }
  if (mode == 1) return 0;
  const int newPoint = changeIndex != m->nVars ? 1 : 0;
  if (m->gradFullPartialFunc && row_uses_callback(m, r) && ensure_eval_work(m, count, false)) {
    for (int k = 0; k < count; ++k) m->paiEvalWork[k] = vars[k] - rowBase;
    const int rc = m->gradFullPartialFunc(m, m->gradData, r, x, m->padL, m->padU, newPoint, count, m->paiEvalWork,
                                          partials);
    if (nfail) *nfail += rc;
    return 0;
  }
  if (m->gradFunc && row_uses_callback(m, r) && ensure_eval_work(m, count, true)) {
    for (int k = 0; k < count; ++k) {
      m->paiEvalWork[k] = vars[k] - rowBase;
      m->padEvalWork[k] = partials[vars[k] - rowBase];
    }
    const int rc = m->gradFunc(m, m->gradData, r, x, m->padL, m->padU, newPoint, count, m->paiEvalWork,
                               m->padEvalWork);
    for (int k = 0; k < count; ++k) partials[vars[k] - rowBase] = m->padEvalWork[k];
    if (nfail) *nfail += rc;
    return 0;
  }
  int fails = 0;
  compute_partials_finite_diff(m, changed, rowBase, x, m->padL, m->padU, partials, count, vars, row + 1, &fails);
  if (nfail) *nfail += fails;
  return 0;
}

// ---- Setters ---------------------------------------------------------------------------

extern "C" VQ_API int VQsetCallback(pVQmodel model, VQcallbackFunc func, void *data) try {
  if (!model) return 2010;
  model->cbFunc = func;
  model->cbData = data;
  return 0;
} VQI_API_CATCH(int)

extern "C" VQ_API int VQsetMIPCallback(pVQmodel model, VQmipCallbackFunc func, void *data) try {
  if (!model) return 2010;
  model->mipFunc = func;
  model->mipData = data;
  return 0;
} VQI_API_CATCH(int)

extern "C" VQ_API int VQsetMIPCallbackInsMIPSol(pVQmodel model, VQinsMIPSolFunc func, void *data) try {
  if (!model) return 2010;
  model->insMIPSolFunc = func;
  model->insMIPSolData = data;
  return 0;
} VQI_API_CATCH(int)

extern "C" VQ_API int VQsetMIPCallbackInsMIPObj(pVQmodel model, VQinsMIPObjFunc func, void *data) try {
  if (!model) return 2010;
  model->insMIPObjFunc = func;
  model->insMIPObjData = data;
  return 0;
} VQI_API_CATCH(int)

extern "C" VQ_API int VQsetGOPCallback(pVQmodel model, VQmipCallbackFunc func, void *data) try {
  if (!model) return 2010;
  model->gopFunc = func;
  model->gopData = data;
  return 0;
} VQI_API_CATCH(int)

extern "C" VQ_API int VQsetFDECallback(pVQmodel model, VQfdeFunc func, void *data) try {
  if (!model) return 2010;
  model->fdeFunc = func;
  model->fdeData = data;
  return 0;
} VQI_API_CATCH(int)

extern "C" VQ_API int VQsetFuncalc(pVQmodel model, VQfuncalcFunc func, void *data) try {
  if (!model) return 2010;
  model->funcFunc = func;
  model->funcData = data;
  model->fdeFunc = func ? FDE_general : nullptr;
  model->fdeData = func ? data : nullptr;
  return 0;
} VQI_API_CATCH(int)

extern "C" VQ_API int VQsetGradcalc(pVQmodel model, VQgradcalcFunc func, void *data, int nLenUseGrad,
                                    int *pnUseGrad) try {
  if (!model) return 2010;
  vqi_free(&model->pachGradRowMask);
  model->gradFunc = func;
  if (!func) {
    model->gradData = nullptr;
    return 0;
  }
  model->gradData = data;
  if (nLenUseGrad < 0 || !pnUseGrad) return 0;
  return build_mask(model, nLenUseGrad, pnUseGrad);
} VQI_API_CATCH(int)

extern "C" VQ_API int VQsetGradcalcFullPartial(pVQmodel model, VQgradcalcFunc func, void *data, int nLenUseGrad,
                                               int *pnUseGrad) try {
  if (!model) return 2010;
  vqi_free(&model->pachGradRowMask);
  model->gradFullPartialFunc = func;
  if (!func) {
    model->gradData = nullptr;
    return 0;
  }
  model->gradData = data;
  if (nLenUseGrad == 0 || !pnUseGrad) return 0;
  // A negative count leaves every entry unmarked.
  return build_mask(model, nLenUseGrad < 0 ? 0 : nLenUseGrad, pnUseGrad);
} VQI_API_CATCH(int)

extern "C" VQ_API int VQsetHessdccalc(pVQmodel model, VQhessFunc func, void *data) try {
  if (!model) return 2010;
  model->hessFunc = func;
  model->hessData = func ? data : nullptr;
  return 0;
} VQI_API_CATCH(int)

extern "C" VQ_API int VQsetUserInstructCallback(pVQmodel model, VQuserInstructFunc func, void *data) try {
  if (!model) return 2010;
  model->userInstrFunc = func;
  model->userInstrData = data;
  return 0;
} VQI_API_CATCH(int)

extern "C" VQ_API int VQsetUsercalc(pVQmodel model, VQuserInstructFunc func, void *data) try {
  return VQsetUserInstructCallback(model, func, data);
} VQI_API_CATCH(int)

// ---- Getters -------------------------------------------------------------------------------

extern "C" VQ_API int VQgetCallbackInfo(pVQmodel model, int nLocation, int nQuery, void *pvResult) {
  return vqi_api_guard([&] { return callback_info(model, nLocation, nQuery, pvResult); });
}

extern "C" VQ_API int VQgetMIPCallbackInfo(pVQmodel model, int nQuery, void *pvResult) {
  return vqi_api_guard([&] { return mip_callback_info(model, nQuery, pvResult); });
}

extern "C" VQ_API int VQgetQuickbackInfo(pVQmodel model, int nLocation, int nQuery, void *pvResult) {
  return vqi_api_guard([&] { return quickback_info(model, nLocation, nQuery, pvResult); });
}

extern "C" VQ_API int VQgetProgressInfo(pVQmodel model, int nLocation, int nQuery, void *pvResult) {
  return vqi_api_guard([&] { return quickback_info(model, nLocation, nQuery, pvResult); });
}

extern "C" VQ_API int VQgetFinalInfo(pVQmodel model, int nQuery, void *pvResult) {
  return vqi_api_guard([&] { return final_info(model, nQuery, pvResult); });
}
