// DUAL, XDETEQ and SCENE: a model the solver library derives from the
// generated one (the dual of a linear program, the deterministic equivalent
// or one scenario of a stochastic program) is shown to the user as model
// text. The derived model stands in for the generated model's handle just
// long enough to be rendered and listed; afterwards the user's model text,
// its line count and the solver handle are exactly as they were. The
// deterministic equivalent and scenario models belong to the library's
// stochastic services, which this build's library does not offer.
#include <cstring>
#include <string>
#include <vector>

#include "modeling/api/engine_env.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/generator/generator.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/modelfiles/modelfiles.h"
#include "modeling/solve/reports/reports.h"
#include "modeling/solve/solve_bindings.h"
#include "modeling/solve/solve_driver.h"
#include "varko.h"

namespace {

void api_failure(int32_t *heap, EngineWorkArea *wa, const char *routine, int code) {
  tvr_api_failure(heap, wa, routine, code);
}

// Lists a derived model that stands in the work area's solver handle as
// model text, then puts the user's text back (steps S2, S3, R1, R3).
void show_derived(int32_t *heap, EngineWorkArea *wa, int scenario, bool blankLines) {
  std::vector<std::string> lines;
  if (model2textnl_(heap, wa, lines, 1, scenario) != 0) return;
  const int count = wa->model_text_line_count, text = wa->model_text_block, starts = wa->model_text_line_block,
            length = wa->model_text_length, capacity = wa->model_text_line_capacity;
  wa->model_text_line_count = wa->model_text_block = wa->model_text_line_block = 0;
  wa->model_text_length = wa->model_text_line_capacity = 0;
  if (installmod_(heap, wa, lines) != 0) {
    errmsh_(heap, wa, 0);
  } else {
    if (blankLines) blankl_(wa, wa->output_stream, 1);
    look2_(heap, wa, 1, wa->model_text_line_count, 0, 0, 1, 0, wa->settings.LINLEN, wa->output_stream);
    if (blankLines) blankl_(wa, wa->output_stream, 1);
  }
  rlsblk_(wa, wa->model_text_block);
  rlsblk_(wa, wa->model_text_line_block);
  wa->model_text_line_count = count;
  wa->model_text_block = text;
  wa->model_text_line_block = starts;
  wa->model_text_length = length;
  wa->model_text_line_capacity = capacity;
}

bool hidden(int32_t *heap, EngineWorkArea *wa) {
  if (wa->HiddenModelState <= 0) return false;
  errmsh_(heap, wa, 111);
  return true;
}

}  // namespace

void resetstatuswndusingmodobj_(EngineWorkArea *wa, int &error) {
  error = 0;
  resetsolverstatus_(wa);
  pVQmodel model = static_cast<pVQmodel>(wa->solver_model);
  int V = 0, C = 0, lnz = 0, Q = 0, cnz = 0, nlnz = 0, nlobj = 0, l1 = 0, l2 = 0, l3 = 0;
  auto fail = [&](const char *routine, int code) {
    wa->MessageInt0 = code;
    tvr_set_message_text(wa->MessageText2, routine, int(std::strlen(routine)));
    error = 1;
  };
  int rc = VQgetDimensions(model, &V, &C, nullptr, &lnz, &Q, &cnz, &nlnz, &nlobj, &l1, &l2, &l3);
  if (rc != 0) return fail("VQgetDimensions", rc);
  int objNz = 0, bins = 0, ints = 0, nlRows = 0, nlVars = 0, qcVars = 0;
  if ((rc = _FVQGETOBJECTIVENZCOUNT(model, &objNz)) != 0) return fail("VQgetObjectiveNZCount", rc);
  if (_FVQGETINFOI(model, VQ_IINFO_NUM_BIN, &bins) != 0 || _FVQGETINFOI(model, VQ_IINFO_NUM_INT, &ints) != 0)
    return fail("VQgetInfoI", 0);
  if (_FVQGETNLPCONSTRAINTCOUNT(model, &nlRows) != 0) return fail("VQgetNLPConstraintCount", 0);
  if (_FVQGETNLPVARCOUNT(model, &nlVars) != 0) return fail("VQgetNLPVarCount", 0);
  if (_FVQGETQCVARCOUNT(model, &qcVars) != 0) return fail("VQgetQCVarCount", 0);
  const int n = bins + ints;
  const int column = n == 0 ? 0 : n == V ? 1 : 2;
  const int classCode = (nlnz + nlobj > 0 && Q == 0 ? 7 : Q > 0 ? 4 : 1) + column;
  const int items[8] = {V - wa->dummy_column_flag, C - wa->dummy_column_flag, lnz + Q + objNz, n,
                        nlnz + Q + nlobj, nlRows + (nlobj > 0 ? 1 : 0), nlVars + qcVars, classCode};
  for (int k = 1; k <= 8; ++k) statupd_(&wa->env, k == 1 ? 1 : -k, items[k - 1]);
}

void dodual_(int32_t *heap, EngineWorkArea *wa) {
  if (hidden(heap, wa)) return;
  pVQmodel model = static_cast<pVQmodel>(wa->solver_model);
  int V = 0, C = 0, lnz = 0, Q = 0, cnz = 0, nlnz = 0, nlobj = 0, l1 = 0, l2 = 0, l3 = 0;
  int rc = VQgetDimensions(model, &V, &C, nullptr, &lnz, &Q, &cnz, &nlnz, &nlobj, &l1, &l2, &l3);
  if (rc != 0) return api_failure(heap, wa, "VQgetDimensions", rc);
  int ints = 0, bins = 0;
  if ((rc = _FVQGETINFOI(model, VQ_IINFO_NUM_INT, &ints)) != 0 ||
      (rc = _FVQGETINFOI(model, VQ_IINFO_NUM_BIN, &bins)) != 0)
    return api_failure(heap, wa, "VQgetInfoI", rc);
  // Only linear programs have a dual the library can state: quadratic and
  // conic terms are refused with the nonlinear ones.
  if (nlnz > 0 || nlobj > 0 || Q > 0 || cnz > 0 || ints > 0 || bins > 0 || wa->stochastic_mode >= 0) {
    errmsh_(heap, wa, 272);
    return;
  }
  int status = 0;
  loadnames_(heap, wa, wa->settings.RCMPSN > 0 ? 1 : 0, status);
  if (status == 1) return errmsh_(heap, wa, 0);
  if (status == 2) return api_failure(heap, wa, "VQloadNames", wa->MessageInt0);
  int error = 0;
  pVQmodel dual = VQcreateModel(static_cast<pVQenv>(wa->solver_env), &error);
  if (!dual) return api_failure(heap, wa, "VQcreateModel", error);
  if ((rc = VQgetDualModel(model, dual)) != 0) {
    VQdeleteModel(&dual);
    return api_failure(heap, wa, "VQgetDualModel", rc);
  }
  void *kept = wa->solver_model;
  wa->solver_model = dual;
  resetstatuswndusingmodobj_(wa, error);
  blankl_(wa, wa->output_stream, 1);
  show_derived(heap, wa, 0, true);
  VQdeleteModel(&dual);
  wa->solver_model = kept;
}

void dodeteq_(int32_t *heap, EngineWorkArea *wa) {
  if (wa->stochastic_mode < 0) return errmsh_(heap, wa, 317);
  if (hidden(heap, wa)) return;
  // The library offers no deterministic equivalent.
  wa->MessageInt0 = VQERR_NOT_SUPPORTED;
  errmsh_(heap, wa, 316);
}

void doscenario_(int32_t *heap, EngineWorkArea *wa, int scenario) {
  (void)scenario;
  if (wa->stochastic_mode < 0) return errmsh_(heap, wa, 317);
  if (hidden(heap, wa)) return;
  // The scenario count comes from the library's stochastic information,
  // which it does not offer.
  api_failure(heap, wa, "VQgetStocInfo", VQERR_NOT_SUPPORTED);
}
