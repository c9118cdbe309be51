// Parameters of a model by identifier: binding the model's item list to its
// own blocks and record fields, the generic setter and getter with the
// model's value rules and their effects on kept solver state, the typed
// wrappers (stochastic routing and the relay to an installed outside
// solver), and the stochastic parameters of a model and of its SPData.
#include <climits>
#include <cstring>

#include "clib/base/dual_model.h"
#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/model_services.h"
#include "clib/base/params.h"
#include "clib/simplex/simplex.h"
#include "clib/common/xsolver_table.h"
#include "clib/nlp/instruction_list.h"
#include "clib/nlp/executenlp/execute.h"
#include "clib/simplex/glp.h"
#include "clib/simplex/splex_pam.h"
#include "spex/spdata.h"
#include "clib/base/vq_internal.h"

// Callback installers of the solve dispatch and the instruction-list
// derivative routines of the evaluator.
extern "C" int VQsetGradcalc(Model *model, ModelGradFunc func, void *data, int nLenUseGrad,
                             int *pnUseGrad);
extern "C" int VQsetHessdccalc(Model *model, ModelHessFunc func, void *data);

namespace {

void *model_block(Model *m, int block) {
  switch (block) {
    case PB_SOLVER: return m->SolverPam;
    case PB_SPLEX: return m->SplexPam;
    case PB_BANDB: return m->BandBPam;
    case PB_NLP: return m->NLPPam;
    case PB_GOP: return m->GOPPam;
    case PB_IIS: return m->IISPam;
    case PB_SP: return m->SPPam;
    default: return nullptr;
  }
}

void *model_record_field(Model *m, int which) {
  switch (which) {
    case MF_OBJSENSE: return &m->nObjSense;
    case MF_STRINGLENLMT: return &m->nStringLenLmt;
    case MF_USENAMEDATA: return &m->useNameData;
    case MF_OBJPRINTMUL: return &m->dObjPrintMul;
    case MF_SOLREPORTSTYLE: return &m->solReportStyle;
    case MF_INSTRUCTLOADTYPE: return &m->instructLoadType;
    default: return nullptr;
  }
}

// Where the identifier's value lives in a model: the block base (the row's
// offset applies) or, for the record's own settings, the field itself with a
// row copy whose offset is 0. Null when the model does not hold it.
char *model_base(Model *m, const ParamDef *&d, ParamDef &scratch) {
  if (d->block == PB_MODEL) {
    void *field = model_record_field(m, d->offset);
    scratch = *d;
    scratch.offset = 0;
    d = &scratch;
    return static_cast<char *>(field);
  }
  if (d->block == PB_NONE || d->block == PB_COMMON || d->block == PB_SP) return nullptr;
  return static_cast<char *>(model_block(m, d->block));
}

bool instructions_loaded(const Model *m) { return m->instrList && m->nInstrLoaded; }

// Identifiers whose setting is passed on to an outside solver's task.
bool is_external_solve_par(int id) {
  static const int kRelay[] = {
      VQ_IPARAM_OBJSENSE, VQ_DPARAM_CALLBACKFREQ, VQ_IPARAM_SOLVER_IUSOL, VQ_IPARAM_SOLVER_TIMLMT,
      VQ_DPARAM_SOLVER_CUTOFFVAL, VQ_DPARAM_SOLVER_FEASTOL, VQ_IPARAM_SOLVER_IPMSOL,
      VQ_DPARAM_SOLVER_OPTTOL, VQ_IPARAM_SOLVER_USECUTOFFVAL, VQ_IPARAM_SOLVER_PRE_ELIM_FILL,
      VQ_DPARAM_SOLVER_TIMLMT, VQ_IPARAM_SOLVER_CONCURRENT_OPTMODE, VQ_DPARAM_SOLVER_PERT_FEASTOL,
      VQ_IPARAM_LP_SCALE, VQ_IPARAM_LP_ITRLMT, VQ_IPARAM_SPLEX_PPRICING, VQ_IPARAM_SPLEX_REFACFRQ,
      VQ_IPARAM_PROB_TO_SOLVE, VQ_IPARAM_LP_PRINTLEVEL, VQ_IPARAM_SPLEX_DPRICING,
      VQ_IPARAM_SPLEX_DUAL_PHASE, VQ_IPARAM_LP_PRELEVEL};
  for (int r : kRelay)
    if (r == id) return true;
  return false;
}

// Applies an accepted value to a model; the rule has been checked.
int store_model_value(Model *m, const ParamDef *d, char *base, double v) {
  glp *g = m->glp;
  switch (d->special) {
    case SPC_OBJSENSE: {
      int sense = static_cast<int>(v);
      if (sense != m->nObjSense) VQfreeSolverMemory(m);
      m->nObjSense = sense;
      InstructionList *il = m->instrList;
      if (instructions_loaded(m) && il->objList.nRows > 0 && il->objList.rowType)
        il->objList.rowType[0] = sense == 1 ? 'L' : 'G';
      return 0;
    }
    case SPC_AUTODERIV: {
      const int cur = m->NLPPam->autoderiv;
      int rc = 0;
      if (v > 0 && instructions_loaded(m))
        rc = VQsetGradcalc(m, VQGradcalcNLPCode, nullptr, 0, nullptr);
      else if (v == 0 && cur != 0 && m->gradFunc)
        rc = VQsetGradcalc(m, nullptr, nullptr, 0, nullptr);
      if (rc) return rc;
      break;
    }
    case SPC_AUTOHESS: {
      const int cur = m->NLPPam->autohess;
      const int iv = static_cast<int>(v);
      int rc = 0;
      if ((iv & 1) && instructions_loaded(m))
        rc = VQsetHessdccalc(m, VQHessdccalcNLPCode, nullptr);
      else if (iv == 0 && (cur & 1) && m->hessFunc)
        rc = VQsetHessdccalc(m, nullptr, nullptr);
      if (rc) return rc;
      break;
    }
    default:
      break;
  }
  vqi_param_store(d, base, v);
  if (!g) return 0;
  // A kept simplex instance follows the settings it copied at creation.
  switch (d->id) {
    case VQ_DPARAM_SOLVER_CUTOFFVAL:
      g->usecutoff = 1;
      g->cutoffval = v;
      break;
    case VQ_IPARAM_SOLVER_USECUTOFFVAL:
      if (v == 0) g->usecutoff = 0;
      break;
    case VQ_IPARAM_SOLVER_TIMLMT:
    case VQ_DPARAM_SOLVER_TIMLMT:
      g->timlim = m->SolverPam->solver_timlmt;
      break;
    case VQ_IPARAM_LP_ITRLMT:
    case VQ_DPARAM_LP_ITRLMT:
      g->itrlim = m->SplexPam->lp_itrlmt;
      break;
    case VQ_DPARAM_SOLVER_FEASTOL:
      g->reps = v;
      break;
    case VQ_DPARAM_SOLVER_OPTTOL:
      g->ceps = v;
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace

void VQI_SetParModelRef(Model *m) {
  if (!m || !m->AllPamItems) return;
  int count = m->env ? m->env->nParams : gss_count_items(m->AllPamItems);
  int n = 0;
  const ParamDef *defs = vqi_param_defs(&n);
  for (int i = 0; i < n; ++i) {
    const ParamDef *d = &defs[i];
    ParamDef scratch;
    char *base = model_base(m, d, scratch);
    if (!base) continue;
    VQI_SetLocalPtr(m->AllPamItems, count, d->id, base + d->offset, d->fkind == FK_DBL);
  }
}

extern "C" {

VQ_API int VQsetModelParameter(pVQmodel m, int id, void *value) try {
  if (!m || !value) return 2010;
  const ParamDef *d = (id >= 6600 && id <= 6699) ? nullptr : vqi_param_def(id);
  if (!d) return 2011;
  if (d->special == SPC_NOTIMPL) return 2029;
  ParamDef scratch;
  char *base = model_base(m, d, scratch);
  const ParamRule &rule = vqi_param_model_rule(d);
  if (!base || !rule.flags) return 2011;
  double v = 0;
  int rc = vqi_param_check(d, rule, value, &v);
  if (d->special == SPC_OBJSENSE && rc) return 2007;
  if (rc) return rc;
  rc = store_model_value(m, d, base, v);
  if (rc) return rc;
  if (d->special == SPC_CNTRLBREAK && v == 1) VQresetctrlc();
  // A presolved copy follows every accepted setting of its model.
  if (m->pPrepModel && m->pPrepModel != m) VQsetModelParameter(m->pPrepModel, id, value);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetModelParameter(pVQmodel m, int id, void *result) try {
  if (!m || !result) return 2010;
  const ParamDef *d = (id >= 6600 && id <= 6699) ? nullptr : vqi_param_def(id);
  if (!d) return 2009;
  if (d->special == SPC_NOTIMPL) return 2029;
  if (d->special == SPC_VERSION) {
    int32_t v = static_cast<int32_t>(d->dfl);
    std::memcpy(result, &v, sizeof v);
    return 0;
  }
  if (d->special == SPC_LPINF) {
    if (!m->SplexPam) return 2009;
    std::memcpy(result, &m->SplexPam->inf, sizeof(double));
    return 0;
  }
  ParamDef scratch;
  char *base = model_base(m, d, scratch);
  if (!base) return 2009;
  if (d->special == SPC_CUTOFF_MIP && m->BandBPam->mip_usecutoffobj == 0) return 2009;
  vqi_param_read(d, base, result);
  return 0;
} VQI_API_CATCH(int)

namespace {
using RelayInt = int (*)(Model *, void *, int, int);
using RelayDou = int (*)(Model *, void *, int, double);
}  // namespace

VQ_API int VQsetModelIntParameter(pVQmodel m, int id, int value) try {
  if (int_par_ok(id)) {
    int rc = VQsetModelParameter(m, id, &value);
    // The outside solver hears only of settings the model accepted.
    if (rc == 0 && m->pXTask && is_external_solve_par(id) && m->env && m->env->xsolver &&
        m->env->xsolver->setModelIntParameter)
      reinterpret_cast<RelayInt>(m->env->xsolver->setModelIntParameter)(m, m->pXTask, id, value);
    return rc;
  }
  if (int_sp_par_ok(id)) return VQsetModelStocParameter(m, id, &value);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQsetModelDouParameter(pVQmodel m, int id, double value) try {
  if (dou_par_ok(id)) {
    int rc = VQsetModelParameter(m, id, &value);
    if (rc == 0 && m->pXTask && is_external_solve_par(id) && m->env && m->env->xsolver &&
        m->env->xsolver->setModelDouParameter)
      reinterpret_cast<RelayDou>(m->env->xsolver->setModelDouParameter)(m, m->pXTask, id, value);
    return rc;
  }
  if (dou_sp_par_ok(id)) return VQsetModelStocParameter(m, id, &value);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetModelIntParameter(pVQmodel m, int id, int *value) try {
  if (int_par_ok(id)) return VQgetModelParameter(m, id, value);
  if (int_sp_par_ok(id)) return VQgetModelStocParameter(m, id, value);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetModelDouParameter(pVQmodel m, int id, double *value) try {
  if (dou_par_ok(id)) return VQgetModelParameter(m, id, value);
  if (dou_sp_par_ok(id)) return VQgetModelStocParameter(m, id, value);
  return 0;
} VQI_API_CATCH(int)

// ---- Stochastic parameters of a model ---------------------------------------

VQ_API int VQsetModelStocParameter(pVQmodel m, int id, void *value) try {
  if (!m || !value) return 2010;
  int rc = VQI_setStocParameter(m->SPPam, id, value);
  if (rc) return rc;
  if (m->spdata && m->spdata->SPPam) return VQI_setStocParameter(m->spdata->SPPam, id, value);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetModelStocParameter(pVQmodel m, int id, void *value) try {
  if (!m) return 2010;
  return VQI_getStocParameter(m->SPPam, id, value);
} VQI_API_CATCH(int)

VQ_API int VQsetModelStocIntParameter(pVQmodel m, int id, int value) try {
  if (!m) return 2010;
  if (!int_sp_par_ok(id)) return 2024;
  return VQsetModelStocParameter(m, id, &value);
} VQI_API_CATCH(int)

VQ_API int VQgetModelStocIntParameter(pVQmodel m, int id, int *value) try {
  if (!m) return 2010;
  if (!int_sp_par_ok(id)) return 2024;
  return VQgetModelStocParameter(m, id, value);
} VQI_API_CATCH(int)

VQ_API int VQsetModelStocDouParameter(pVQmodel m, int id, double value) try {
  if (!m) return 2010;
  if (!dou_sp_par_ok(id)) return 2024;
  return VQsetModelStocParameter(m, id, &value);
} VQI_API_CATCH(int)

VQ_API int VQgetModelStocDouParameter(pVQmodel m, int id, double *value) try {
  if (!m) return 2010;
  if (!dou_sp_par_ok(id)) return 2024;
  return VQgetModelStocParameter(m, id, value);
} VQI_API_CATCH(int)

}  // extern "C"

// ---- Stochastic parameters of a running solve's SPData ---------------------

int XSP_setModelStocIntParameter(SPData *sp, int id, int value) {
  if (!sp) return 2010;
  if (!int_sp_par_ok(id)) return 2024;
  return VQI_setStocParameter(sp->SPPam, id, &value);
}

int XSP_getModelStocIntParameter(SPData *sp, int id, int *value) {
  if (!sp) return 2010;
  if (!int_sp_par_ok(id)) return 2024;
  return VQI_getStocParameter(sp->SPPam, id, value);
}

int XSP_setModelStocDouParameter(SPData *sp, int id, double value) {
  if (!sp) return 2010;
  if (!dou_sp_par_ok(id)) return 2024;
  return VQI_setStocParameter(sp->SPPam, id, &value);
}

int XSP_getModelStocDouParameter(SPData *sp, int id, double *value) {
  if (!sp) return 2010;
  if (!dou_sp_par_ok(id)) return 2024;
  return VQI_getStocParameter(sp->SPPam, id, value);
}

// Copies every parameter of the source model that the descriptor table
// names into the target (values the target refuses are skipped). The copy
// has no side effect on the process: the interrupt switch is copied as a
// value, since setting it would reinstall the process-wide SIGINT handler
// and clear a pending interrupt (workers of a parallel solve copy their
// parameters at the same time).
int XSP_memCopyPam(Model *dst, Model *src) {
  if (!dst || !src) return 2010;
  int n = 0;
  const ParamDef *defs = vqi_param_defs(&n);
  for (int k = 0; k < n; ++k) {
    if (defs[k].special == SPC_CNTRLBREAK) {
      if (dst->SplexPam && src->SplexPam) dst->SplexPam->allow_cntrlbreak = src->SplexPam->allow_cntrlbreak;
      continue;
    }
    union {
      int i;
      double d;
      char text[512];
    } v;
    memset(&v, 0, sizeof v);
    if (VQgetModelParameter(src, defs[k].id, &v) == 0) VQsetModelParameter(dst, defs[k].id, &v);
  }
  return 0;
}
