// Passing the engine's settings to the solver library before a model is
// loaded or solved: one fixed translation table from the six-letter engine
// parameters to the library's environment, model and stochastic parameters,
// then the library's parameter file VARKO.PAR and the raw parameters a
// script recorded with APISET, which override the table's values.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/param_passing.h"
#include "modeling/solve/solve_bindings.h"
#include "modeling/solve/solve_driver.h"
#include "varko.h"

namespace {

using Value = double (*)(const EngineWorkArea *);
using Condition = bool (*)(const EngineWorkArea *);

struct TableRow {
  TvrParamWhere where;
  int id;          // solver parameter, or vendor code for TVR_PARAM_LIBRARY
  bool isDouble;
  Value value;
  Condition when;  // null: always
};

const EngineSettings &S(const EngineWorkArea *wa) { return wa->settings; }

int cut_level_top(const EngineWorkArea *wa) {
  const EngineSettings &s = S(wa);
  return 16384 + 2 * s.GUBCTS + 4 * s.FLWCTS + 8 * s.LFTCTS + 16 * s.PLOCTS + 32 * s.DISCTS + 64 * s.KNPCTS +
         128 * s.LATCTS + 256 * s.GOMCTS + 512 * s.COFCTS + 1024 * s.GCDCTS + 2048 * s.OBJCTS + 4096 * s.BASCTS;
}

int mip_presolve_level(int prblvl) {
  if (prblvl <= 0) return 1022;
  if (prblvl == 1) return 0;
  return (1 << (prblvl + 4)) - 2;
}

int local_searches(const EngineWorkArea *wa) {
  if (wa->num_nonlinear_vars <= 0) return 1;
  if (S(wa).MULTIS != 0 || S(wa).NSLPSV != 0) return S(wa).MULTIS;
  return wa->num_rows + wa->num_vars <= 12 ? 5 : 1;
}

int thread_count(const EngineWorkArea *wa) {
  int n = getuserthreadlimit_(const_cast<EngineWorkArea *>(wa));
  // Concurrent LP strategies take the cores of a continuous linear model.
  if (wa->num_int_vars <= 0 && wa->num_nonlinear_vars <= 0 && S(wa).LCORES >= 2) n = 1;
  if (S(wa).MTMODE == 0 || (S(wa).MTMODE == 2 && wa->model_class == 1)) n = 1;
  return n;
}

bool stochastic(const EngineWorkArea *wa) { return wa->stochastic_mode >= 0; }

#define V(expr) [](const EngineWorkArea *wa) -> double { (void)wa; return double(expr); }
#define C(expr) [](const EngineWorkArea *wa) -> bool { (void)wa; return (expr); }

constexpr TvrParamWhere B = TVR_PARAM_BOTH, M = TVR_PARAM_MODEL, E = TVR_PARAM_ENV, ST = TVR_PARAM_STOC,
                        L = TVR_PARAM_LIBRARY;

// The translation, in the order the parameters are set. The run limits
// follow VQ_DPARAM_NLP_REDGTOL.
const TableRow kTable[] = {
    {B, VQ_IPARAM_SOLVER_IUSOL, false, V(1), nullptr},
    {B, VQ_IPARAM_INSTRUCT_SUBOUT, false, V(0), nullptr},
    {B, VQ_IPARAM_MIP_PARA_FP, false,
     V(getuserthreadlimit_(const_cast<EngineWorkArea *>(wa)) != 1 && S(wa).MTMODE != 2 ? 1 : 0), nullptr},
    {B, VQ_IPARAM_NLP_IPM2GRG, false, V(1), nullptr},
    {M, VQ_IPARAM_PROB_TO_SOLVE, false, V(0), nullptr},
    {B, VQ_IPARAM_IIS_USE_GOP, false, V(S(wa).GLOBAL), nullptr},
    {B, VQ_IPARAM_MIP_KBEST_USE_GOP, false, V(S(wa).GLOBAL), nullptr},
    {B, VQ_DPARAM_SOLVER_FEASTOL, true, V(S(wa).FLFTOL), nullptr},
    {B, VQ_DPARAM_NLP_FEASTOL, true, V(S(wa).FNFTOL), nullptr},
    {B, VQ_DPARAM_MIP_RELINTTOL, true, V(S(wa).RELINT), nullptr},
    {B, VQ_DPARAM_NLP_REDGTOL, true, V(S(wa).NOPTOL), nullptr},
    {B, VQ_IPARAM_NLP_AUTODERIV, false, V(S(wa).DERCMP <= 1 ? 2 : S(wa).DERCMP == 2 ? 1 : 0), nullptr},
    {B, VQ_IPARAM_NLP_DERIV_DIFFTYPE, false, V(S(wa).DERCMP <= 2 ? 0 : S(wa).DERCMP == 3 ? 3 : 1), nullptr},
    {B, VQ_IPARAM_MIP_CUTDEPTH, false, V(S(wa).CUTAPP == 2 ? 5 : 0), nullptr},
    {B, VQ_IPARAM_MIP_CUTFREQ, false, V(S(wa).CUTAPP == 2 ? 10 : S(wa).CUTAPP == 1 ? 1 : 0), nullptr},
    {B, VQ_DPARAM_MIP_INTTOL, true, V(S(wa).ABSINT), nullptr},
    {B, VQ_IPARAM_MIP_HEULEVEL, false, V(S(wa).HEURIS), nullptr},
    {M, VQ_IPARAM_MIP_USECUTOFFOBJ, false, V(S(wa).HURDLE ? 1 : 0), nullptr},
    {M, VQ_DPARAM_MIP_CUTOFFOBJ, true, V(S(wa).HURDLE_VALUE), C(S(wa).HURDLE != 0)},
    {B, VQ_DPARAM_MIP_ABSOPTTOL, true, V(S(wa).IPTOLA), nullptr},
    {B, VQ_DPARAM_MIP_PEROPTTOL, true, V(std::max(1e-10, S(wa).IPTOLR)), nullptr},
    {E, VQ_IPARAM_MIP_AOPTTIMLIM, false, V(S(wa).TIM2RL), nullptr},
    {M, VQ_DPARAM_MIP_RELOPTTOL, true, V(S(wa).IPTOLR), C(wa->solver_in_use == 3 && S(wa).XSOLVR == 4)},
    {M, VQ_IPARAM_MIP_AOPTTIMLIM, false, V(S(wa).TIM2RL), nullptr},
    {B, VQ_IPARAM_MIP_NODESELRULE, false, V(S(wa).NODESL >= 1 && S(wa).NODESL <= 6 ? S(wa).NODESL : 4), nullptr},
    {B, VQ_IPARAM_NLP_USE_STEEPEDGE, false, V(S(wa).NSTEEP), nullptr},
    {B, VQ_IPARAM_NLP_USE_CRASH, false, V(S(wa).NCRASH), nullptr},
    {B, VQ_IPARAM_NLP_USE_SLP, false, V(S(wa).NSLPDR), nullptr},
    {B, VQ_IPARAM_NLP_USE_SELCONEVAL, false, V(S(wa).SELCON), nullptr},
    {B, VQ_IPARAM_MIP_PRELEVEL, false, V(mip_presolve_level(S(wa).PRBLVL)), nullptr},
    {B, VQ_IPARAM_LP_PRELEVEL, false, V(S(wa).REDUCE != 0 ? 126 : 0), nullptr},
    {B, VQ_IPARAM_LP_SCALE, false, V(S(wa).SCALEM), nullptr},
    {B, VQ_IPARAM_SPLEX_PPRICING, false, V(S(wa).PRIMPR == 1 ? 1 : S(wa).PRIMPR == 2 ? 0 : -1), nullptr},
    {B, VQ_IPARAM_SPLEX_DPRICING, false, V(S(wa).DUALPR >= 1 && S(wa).DUALPR <= 4 ? S(wa).DUALPR - 1 : -1),
     nullptr},
    {B, VQ_IPARAM_MIP_BRANCHDIR, false, V(S(wa).BRANDR), nullptr},
    {B, VQ_IPARAM_MIP_BRANCH_PRIO, false, V(S(wa).BRANPR != 0 ? 4 : 0), nullptr},
    {B, VQ_IPARAM_MIP_STRONGBRANCHLEVEL, false, V(S(wa).STRONG), nullptr},
    {B, VQ_IPARAM_MIP_REOPT, false, V(wa->model_class >= 4 && wa->model_class <= 6 ? 3 : S(wa).REOPTB), nullptr},
    {B, VQ_IPARAM_MIP_TOPOPT, false, V(S(wa).REOPTX), nullptr},
    {B, VQ_IPARAM_MIP_MAXCUTPASS_TOP, false, V(S(wa).MAXCTP), nullptr},
    {B, VQ_DPARAM_MIP_ADDCUTPER, true, V(S(wa).RCTLIM), nullptr},
    {B, VQ_IPARAM_MIP_CUTLEVEL_TOP, false, V(cut_level_top(wa)), nullptr},
    {B, VQ_IPARAM_MIP_CUTLEVEL_TREE, false, V(cut_level_top(wa) - 4096 * S(wa).BASCTS), nullptr},
    {B, VQ_IPARAM_NLP_MAXLOCALSEARCH, false, V(local_searches(wa)), nullptr},
    {M, VQ_IPARAM_NLP_QUADCHK, false, V(S(wa).USEQPR), nullptr},
    {M, VQ_IPARAM_NLP_LINEARZ, false, V(S(wa).GLOBAL == 1 || wa->stochastic_mode > 0 ? 1 : S(wa).LNRISE), nullptr},
    {M, VQ_DPARAM_MIP_LBIGM, true, V(S(wa).LNBIGM), nullptr},
    {M, VQ_DPARAM_MIP_DELTA, true, V(S(wa).LNDLTA), nullptr},
    {M, VQ_IPARAM_MIP_MAXCUTPASS_TREE, false, V(S(wa).MAXCTR), nullptr},
    {M, VQ_IPARAM_MIP_HEUMINTIMLIM, false, V(S(wa).HUMNTM), nullptr},
    {M, VQ_IPARAM_DECOMPOSITION_TYPE, false, V(S(wa).DECOMP == 1 ? 2 : 1), nullptr},
    {B, VQ_DPARAM_GOP_RELOPTTOL, true, V(S(wa).GLBOPT), nullptr},
    {B, VQ_DPARAM_GOP_DELTATOL, true, V(S(wa).GLBDLT), nullptr},
    {B, VQ_DPARAM_GOP_BNDLIM, true, V(S(wa).GLBVBD), nullptr},
    {B, VQ_IPARAM_GOP_BNDLIM_MODE, false, V(S(wa).GLBUBD), nullptr},
    {B, VQ_IPARAM_GOP_BRANCHMD, false, V(S(wa).GLBBRN), nullptr},
    {B, VQ_IPARAM_GOP_BBSRCHMD, false, V(S(wa).GLBBXS), nullptr},
    {B, VQ_IPARAM_GOP_ALGREFORMMD, false,
     V(S(wa).GLBREF == 1 ? 2 : S(wa).GLBREF == 2 ? 6 : S(wa).GLBREF == 3 ? 18 : 0), nullptr},
    {B, VQ_IPARAM_NLP_CONOPT_VER, false, V(S(wa).NLPVER), nullptr},
    // Version 4 of the reduced-gradient solver is the project's layer over Ipopt.
    {L, 10, false, V(0), C(S(wa).NLPVER == 4)},
    {B, VQ_IPARAM_IIS_TOPOPT, false, V(S(wa).DBGCLD), nullptr},
    {B, VQ_IPARAM_IIS_REOPT, false, V(S(wa).DBGWRM), nullptr},
    {B, VQ_IPARAM_NLP_USE_VARKO_CRASH, false, V(S(wa).LCRASH), nullptr},
    {B, VQ_IPARAM_SOLVER_IPMSOL, false, V(1 - S(wa).BCROSS), nullptr},
    {B, VQ_IPARAM_SOLVER_IUSOL, false, V(S(wa).BCROSS), nullptr},
    {B, VQ_DPARAM_SOLVER_OPTTOL, true, V(S(wa).LOPTOL), nullptr},
    {B, VQ_IPARAM_NLP_AUTOHESS, false, V(S(wa).SECORD), nullptr},
    {B, VQ_DPARAM_MIP_BIGM_FOR_INTTOL, true, V(S(wa).BIGMVL), nullptr},
    {B, VQ_IPARAM_SPLEX_REFACFRQ, false, V(S(wa).REFRAQ == 0 ? 200 : S(wa).REFRAQ), nullptr},
    {M, VQ_IPARAM_STOC_DEBUG_MASK, false, V(7), C(wa->debug_level > 0)},
    // Stochastic parameters: only the big M for a deterministic model.
    {ST, VQ_IPARAM_STOC_NSAMPLE_STAGE, false, V(S(wa).SPSMSZ), C(stochastic(wa))},
    {ST, VQ_IPARAM_STOC_SAMP_CONT_ONLY, false, V(wa->stages_assigned_flag & 1 ? 0 : S(wa).SPSCON), C(stochastic(wa))},
    {ST, VQ_IPARAM_STOC_RG_SEED, false, V(S(wa).SPSEED), C(stochastic(wa))},
    {ST, VQ_IPARAM_STOC_METHOD, false, V(S(wa).SPMTHD - 1), C(stochastic(wa))},
    {ST, VQ_IPARAM_STOC_MAP_MPI2LP, false, V(S(wa).SPMTHD == 2 || S(wa).SPMTHD == 4 ? 1 : 0), C(stochastic(wa))},
    {ST, VQ_IPARAM_STOC_CALC_EVPI, false, V(wa->stochastic_mode != 0 ? S(wa).SPEXPV : 0), C(stochastic(wa))},
    {ST, VQ_IPARAM_STOC_BENCHMARK_SCEN, false, V(-5), C(wa->stochastic_mode == 0)},
    {ST, VQ_IPARAM_STOC_MAX_NUMSCENS, false, V(S(wa).SPMAXS), C(stochastic(wa))},
    {ST, VQ_DPARAM_STOC_BIGM, true, V(S(wa).SPBIGM), nullptr},
    {B, VQ_IPARAM_NLP_SOLVER, false, V(S(wa).NSLPSV != 0 ? 8 : 9), nullptr},
    {B, VQ_IPARAM_NUM_THREADS, false, V(thread_count(wa)), nullptr},
    {B, VQ_IPARAM_MULTITHREAD_MODE, false, V(S(wa).MTMODE), nullptr},
    {B, VQ_IPARAM_BNP_FIND_BLK, false, V(S(wa).BNPBLK == -1 ? 4 : S(wa).BNPBLK == 1 ? 5 : S(wa).BNPHEU), nullptr},
    {M, VQ_IPARAM_MIP_HEU_MODE, false, V(S(wa).HEUCUT), nullptr},
    {M, VQ_IPARAM_NLP_USECUTOFFOBJ, false, V(S(wa).HRDLMS ? 1 : 0), nullptr},
    {M, VQ_DPARAM_NLP_CUTOFFOBJ, true, V(S(wa).HRDLMS_VALUE), C(S(wa).HRDLMS != 0)},
    {M, VQ_IPARAM_SPLEX_USE_EXTERNAL, false, V(S(wa).XSOLVR), nullptr},
    {M, VQ_IPARAM_SPLEX_USE_EXTERNAL, false, V(S(wa).XSOLVR), nullptr},
    {L, 0, false, V(S(wa).XSOLVR), C(S(wa).XSOLVR > 0)},
    {B, VQ_IPARAM_MIP_GENERAL_MODE, false, V(S(wa).REPROD >= 1 ? 2 : 0), nullptr},
    {B, VQ_IPARAM_NLP_MSW_PREPMODE, false, V(S(wa).REPROD >= 1 ? 400 : -1), nullptr},
};

#undef V
#undef C

int set_one(EngineWorkArea *wa, TvrParamWhere where, int id, bool isDouble, double v) {
  int iv = static_cast<int>(v);
  switch (where) {
    case TVR_PARAM_ENV:
      return isDouble ? _FVQSETENVDOUPARAMETER(wa->solver_env, id, v) : _FVQSETENVINTPARAMETER(wa->solver_env, id, iv);
    case TVR_PARAM_MODEL:
      return isDouble ? _FVQSETMODELDOUPARAMETER(wa->solver_model, id, v)
                      : _FVQSETMODELINTPARAMETER(wa->solver_model, id, iv);
    case TVR_PARAM_STOC:
      return isDouble ? _FVQSETMODELSTOCDOUPARAMETER(wa->solver_model, id, v)
                      : _FVQSETMODELSTOCINTPARAMETER(wa->solver_model, id, iv);
    default:
      return 0;
  }
}

}  // namespace

std::vector<TvrParamSetting> tvr_parameter_translation(EngineWorkArea *wa) {
  std::vector<TvrParamSetting> out;
  for (const TableRow &r : kTable) {
    if (r.when && !r.when(wa)) continue;
    double v = r.value(wa);
    if (r.where == TVR_PARAM_LIBRARY) {
      // Vendor 10 opens the NLP layer; any other row names the outside solver.
      if (r.id == 10)
        out.push_back({TVR_PARAM_LIBRARY, 10, false, 10, wa->nlp_library_path});
      else
        out.push_back({TVR_PARAM_LIBRARY, int(v), false, v, wa->xsolver_module});
      continue;
    }
    if (r.where == TVR_PARAM_BOTH) {
      out.push_back({TVR_PARAM_ENV, r.id, r.isDouble, v, nullptr});
      out.push_back({TVR_PARAM_MODEL, r.id, r.isDouble, v, nullptr});
    } else {
      out.push_back({r.where, r.id, r.isDouble, v, nullptr});
    }
  }
  return out;
}

void paramerror_(EngineWorkArea *wa, int &code, int &state) {
  if (code <= 0 || (state & 1)) return;
  wa->MessageInt0 = code;
  errmsh_(wa->heap_address, wa, 191);
  state = -1;
}

void passparamstoapi_(EngineWorkArea *wa) {
  tvr_set_message_text(wa->MessageText2, "VQsetParameter", 14);
  int state = 0;
  wa->max_local_searches = local_searches(wa);
  for (const TvrParamSetting &p : tvr_parameter_translation(wa)) {
    int rc = p.where == TVR_PARAM_LIBRARY ? _FVQSETXSOLVERLIBRARY(wa->solver_env, p.id, p.library)
                                          : set_one(wa, p.where, p.id, p.isDouble, p.value);
    paramerror_(wa, rc, state);
    if (p.where == TVR_PARAM_MODEL && p.id == VQ_DPARAM_NLP_REDGTOL) passrunlimitstoapi_(wa, 0);
  }
}

int passapisetparams_(int32_t *heap, EngineWorkArea *wa) {
  setsolverlogprintlevel_(heap, wa);
  int result = 0;
  if (_FEXISTS("VARKO.PAR")) {
    if (!(wa->par_file_notice_flag & 1)) {
      if (wa->settings.TERSEO < 2) tvr_print(wa, wa->output_stream, " Reading API parameters from: VARKO.PAR");
      wa->par_file_notice_flag = -1;
    }
    // A file the library cannot read is not reported.
    if (wa->solver_model) result = _FVQREADMODELPARAMETER(wa->solver_model, "VARKO.PAR");
  }
  if (wa->apiset_count < 1 || wa->apiset_block <= 0) return result;
  // Entries are read one at a time: raising a message may move the heap.
  for (int k = 0; k < wa->apiset_count; ++k) {
    double entry[3];
    {
      EngineHeapLock lock;
      const double *block = reinterpret_cast<const double *>(tvr_block(heap, wa, wa->apiset_block));
      std::memcpy(entry, block + 3 * k, sizeof entry);
    }
    int id = static_cast<int>(entry[0]);
    bool isInt = entry[1] == 0;
    double value = isInt ? std::trunc(entry[2]) : entry[2];
    int env = set_one(wa, TVR_PARAM_ENV, id, !isInt, value);
    int model = set_one(wa, TVR_PARAM_MODEL, id, !isInt, value);
    int stoc = set_one(wa, TVR_PARAM_STOC, id, !isInt, value);
    if (env == 0 || model == 0 || stoc == 0) continue;
    wa->MessageInt0 = id;
    wa->MessageInt1 = isInt ? 0 : 1;
    if (isInt)
      wa->MessageInt2 = static_cast<int>(entry[2]);
    else
      wa->MessageReal1 = entry[2];
    errmsh_(heap, wa, 231);
    wa->MessageInt0 = stoc;
    tvr_set_message_text(wa->MessageText2, "VQset*Parameter", 15);
    errmsh_(heap, wa, 191);
    result = stoc;
  }
  return result;
}

void deletevarko_(EngineWorkArea *wa) {
  if (!wa->solver_env) return;
  // The library clears the handle when it deletes; clear it in any case.
  _FVQDELETEENV(&wa->solver_env);
  wa->solver_env = nullptr;
}
