// Model file export of SMPS, SMPI, @SMPS( and @SMPI(: the generated model as
// the solver library holds it is written as an MPS or MPI file. A
// stochastic model is written as a core, time and stochastic file set with a
// header file; that set is the library's stochastic writer's, which this
// build's library does not offer, so the stochastic path ends with the
// library's "not supported" answer before any file is made.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "modeling/engine/engine.h"
#include "modeling/engine/generator/generator.h"
#include "modeling/engine/generator/scalar_rows.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/modelfiles/modelfiles.h"
#include "modeling/solve/solve_bindings.h"
#include "modeling/solve/solve_driver.h"
#include "varko.h"

int modelisempty_(int32_t *heap, EngineWorkArea *wa, int flag) {
  const bool empty = wa->model_text_line_count < 1 || wa->model_text_block <= 0;
  if (empty && (flag & 1)) errmsh_(heap, wa, 5);
  return empty ? kTvrTrue : 0;
}

void appext_(char *name, const char *extension) { std::strcat(name, extension); }

void removeext_(char *name) {
  // Only a point of the last path component starts an extension.
  for (size_t k = std::strlen(name); k > 0; --k) {
    if (name[k - 1] == '/') return;
    if (name[k - 1] == '.') {
      name[k - 1] = '\0';
      return;
    }
  }
}

int canopenfile_(const char *name, int mode) {
  std::FILE *f = std::fopen(name, mode == 1 ? "w" : "r");
  if (!f) return 0;
  std::fclose(f);
  return kTvrTrue;
}

void dosmp_(int32_t *heap, EngineWorkArea *wa, const char *file, int kind) {
  if (modelisempty_(heap, wa, 1)) return;
  if (wa->var_count + wa->gen_maps.last_row - 2 * wa->gen_maps.solved_out < 1) {
    errmsh_(heap, wa, 357);
    return;
  }
  auto failure = [&](const char *routine, int code) { tvr_api_failure(heap, wa, routine, code); };
  // The name room of the engine, whatever the caller passed.
  char name[kTvrMaxLine + 8] = {};
  std::strncpy(name, file ? file : "", kTvrMaxLine - 1);
  int status = 0;
  loadnames_(heap, wa, wa->settings.RCMPSN > 0 ? 1 : 0, status);
  if (status == 1) {
    errmsh_(heap, wa, 0);
  } else if (status == 2) {
    failure("VQloadNames", wa->MessageInt0);
  } else {
    const int n = std::max(wa->gen.solver_vars, 1);
    std::vector<double> lower(static_cast<size_t>(n)), upper(static_cast<size_t>(n));
    int rc = _FVQGETLPBOUNDS(wa->solver_model, lower.data(), upper.data());
    const char *writer = kind == 1 ? "VQwriteMPSFile" : "VQwriteMPIFile";
    if (rc != 0) {
      failure("VQgetLPData", rc);
    } else if (wa->stochastic_mode >= 0) {
      // The core, time and stochastic files come from the library's
      // stochastic writer, which it does not offer.
      failure(writer, VQERR_NOT_SUPPORTED);
    } else if (!canopenfile_(name, 1)) {
      tvr_set_message_text(wa->MessageText2, name, int(std::strlen(name)));
      errmsh_(heap, wa, 7);
    } else {
      rc = kind == 1 ? _FVQWRITEMPSFILE(wa->solver_model, name, 0) : _FVQWRITEMPIFILE(wa->solver_model, name);
      if (rc != 0) failure(writer, rc);
    }
  }
  if (wa->settings.LOWMEM > 0) freescalarlists_(wa);
}
