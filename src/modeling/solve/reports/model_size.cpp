// The model information block that opens a full solution report: the model
// class, the sizes of the generated model (with the deterministic
// equivalent's beside them for a stochastic model) and what linearization
// added. Class names and counts end in column 56 and 41 (56 for the second
// column of a stochastic model).
#include <algorithm>
#include <cstdio>
#include <string>

#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/solve_bindings.h"
#include "modeling/solve/solve_driver.h"
#include "varko.h"
#include "modeling/solve/reports/reports.h"
#include "modeling/solve/solve_bindings.h"

namespace {

const char *const kClassNames[13] = {"   . . .", "      LP", "    PILP", "    MILP", "      QP",
                                     "    PIQP", "    MIQP", "     NLP", "   PINLP", "   MINLP",
                                     "    CONE", "  PICONE", "  MICONE"};

const char *class_name(int c) { return (c >= 0 && c <= 12) ? kClassNames[c] : kClassNames[0]; }

void print(EngineWorkArea *wa, std::FILE *unit, const std::string &text) {
  lprint_(wa, unit, text.data(), static_cast<int>(text.size()));
}

std::string count(long long v, int width) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%*lld", width, v);
  return buf;
}

}  // namespace

void getmodsize_(EngineWorkArea *wa, int &vars, int &nlVars, int &intVars, int &rows, int &nlRows, int &posdRows,
                 int &nonzeros, int &nlNonzeros) {
  vars = nlVars = intVars = rows = nlRows = posdRows = nonzeros = nlNonzeros = 0;
  int nv = 0, nc = 0;
  if (!wa->solver_model || _FVQGETDIMENSIONS(wa->solver_model, &nv, &nc) != 0) return;
  int dummy = wa->dummy_column_flag;
  vars = std::max(0, nv - dummy);
  nlVars = wa->num_nonlinear_vars;
  intVars = wa->num_int_vars;
  rows = std::max(0, nc + (wa->gen_maps.objective_row != 0 ? 1 : 0) - dummy);
  nlRows = wa->num_nonlinear_rows;
  posdRows = wa->posd_row_count + wa->sdp_constraint_count;
  nonzeros = std::max(0, wa->gen_nonzero_count - dummy);
  nlNonzeros = wa->num_nonlinear_nonzeros;
}

int isitlinear_(EngineWorkArea *wa, int &status) {
  status = 0;
  int nv = 0, nc = 0, cones = 0, nnz = 0, qcnnz = 0, conenz = 0, nlpnz = 0, nlpobj = 0, vlen = 0, clen = 0,
      konlen = 0;
  int rc = wa->solver_model
               ? VQgetDimensions(static_cast<pVQmodel>(wa->solver_model), &nv, &nc, &cones, &nnz, &qcnnz, &conenz,
                                 &nlpnz, &nlpobj, &vlen, &clen, &konlen)
               : VQERR_NOT_SUPPORTED;
  if (rc != 0) {
    status = 1;
    wa->MessageInt0 = rc;
    return 0;
  }
  return (qcnnz == 0 && nlpnz == 0 && nlpobj == 0) ? kTvrTrue : 0;
}

void dispmodelinfo_(int32_t *, EngineWorkArea *wa, std::FILE *unit) {
  if (wa->settings.TERSEO > 0) return;
  const bool stochastic = wa->stochastic_mode >= 0;
  const bool posd = wa->sdp_constraint_count >= 1;
  if (stochastic) {
    const char *kind = wa->stochastic_mode == 0   ? "             CHANCE-CONSTRAINED"
                       : wa->stochastic_mode == 1 ? "        SINGLE-STAGE STOCHASTIC"
                                                  : "         MULTI-STAGE STOCHASTIC";
    print(wa, unit, std::string("  Stochastic Model Class:") + kind);
    print(wa, unit, std::string("  Deteq Model Class:") + std::string(posd ? 23 : 28, ' ') +
                        class_name(wa->model_class) + (posd ? "/POSD" : ""));
  } else {
    print(wa, unit, std::string("  Model Class:") + std::string(posd ? 29 : 34, ' ') + class_name(wa->model_class) +
                        (posd ? "/POSD" : ""));
  }
  blankl_(wa, unit, 1);

  int v = 0, nlv = 0, iv = 0, r = 0, nlr = 0, pr = 0, nz = 0, nlnz = 0;
  getmodsize_(wa, v, nlv, iv, r, nlr, pr, nz, nlnz);
  const int scen = wa->sp_scenario_count;
  struct Row {
    const char *label;
    int core, deteq;
    bool gapAfter;
    bool optional;
  } lines[] = {
      {"  Total variables:        ", v, wa->deteq_variable_count, false, false},
      {"  Nonlinear variables:    ", nlv, wa->deteq_nonlinear_variable_count, false, false},
      {"  Integer variables:      ", iv, wa->deteq_integer_variable_count, true, false},
      {"  Total constraints:      ", r, wa->deteq_row_count, false, false},
      {"  Nonlinear constraints:  ", nlr, wa->deteq_nonlinear_row_count, false, false},
      {"  POSD constraints:       ", pr, pr * scen, true, true},
      {"  Total nonzeros:         ", nz, wa->deteq_nonzero_count, false, false},
      {"  Nonlinear nonzeros:     ", nlnz, wa->deteq_nonlinear_nonzero_count, false, false},
  };
  if (stochastic) {
    // These lines always go to the current output unit.
    std::FILE *out = wa->output_stream;
    print(wa, out, "  Total scenarios/leaf nodes:             " + count(scen, 14));
    print(wa, out, "  Total random variables:                 " + count(wa->sp_random_var_count, 14));
    if (wa->stochastic_mode > 0)
      print(wa, out, "  Total stages:                           " + count(wa->stochastic_mode, 14));
    blankl_(wa, out, 1);
    print(wa, unit, std::string(37, ' ') + "Core" + std::string(10, ' ') + "Deteq");
  }
  for (const Row &l : lines) {
    if (!(l.optional && l.core <= 0)) {
      std::string text = l.label + count(l.core, 15);
      if (stochastic) text += count(l.deteq, 15);
      print(wa, unit, text);
    }
    if (l.gapAfter) blankl_(wa, unit, 1);
  }
  blankl_(wa, unit, 1);

  if (wa->settings.LNRISE != 1) {
    int lr = 0, lc = 0, li = 0;
    getlinearizationcounts_(wa, lr, lc, li);
    if (lr + lc + li > 0) {
      std::FILE *out = wa->output_stream;
      print(wa, out, " Linearization components added:");
      if (lr > 0) print(wa, out, "     Constraints:           " + count(lr, 12));
      if (lc > 0) print(wa, out, "     Variables:             " + count(lc, 12));
      if (li > 0) print(wa, out, "     Integers:              " + count(li, 12));
      blankl_(wa, out, 1);
    }
  }
  blankl_(wa, unit, 1);
}
