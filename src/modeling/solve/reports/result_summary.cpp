// The result summary printed after every solve and in front of the solution
// report (status sentence, objective, bound, infeasibility, counters, run
// time, notes on the model's class and blocks, stochastic statistics), and
// the version header printed before the first summary of a top-level solve.
// The numbers end in column 56: labels are padded so that right-aligned
// integers and the mantissas of aligned double fields end there.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/solve_bindings.h"
#include "modeling/solve/solve_driver.h"
#include "varko.h"
#include "modeling/solve/reports/reports.h"

namespace {

// Version of the engine as the header names it; kept equal to the project
// version of the build.
constexpr int kEngineMajor = 1, kEngineMinor = 0, kEngineBuild = 0;

void line(EngineWorkArea *wa, const std::string &text) {
  lprint_(wa, wa->output_stream, text.data(), static_cast<int>(text.size()));
}

bool undefined(const EngineWorkArea *wa, double v) { return v == -wa->engine_infinity; }

// The solver's counters in the progress record: iterations, and branches or
// global steps (negative when the solver has none).
int solver_iterations(const EngineWorkArea *wa) { return wa->progress_int[3]; }
int extended_solver_steps(const EngineWorkArea *wa) { return wa->progress_int[4]; }

// A line of one blank, a 31-character label and a double in an aligned
// 28-character field.
void value_line(EngineWorkArea *wa, const char *label, double v) {
  char field[28];
  std::memset(field, ' ', sizeof field);
  stdformatdble_(wa, v, field, 28, kTvrTrue);
  line(wa, std::string(" ") + label + std::string(field, sizeof field));
}

// A label followed by an integer right-aligned in width characters.
void count_line(EngineWorkArea *wa, const char *label, long long v, int width) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*lld", width, v);
  line(wa, std::string(label) + buf);
}

bool objective_shown(const EngineWorkArea *wa) { return wa->gen_maps.objective_row != 0; }

void objective_line(EngineWorkArea *wa) {
  if (!objective_shown(wa)) return;
  double v = wa->stochastic_mode == -1 ? wa->objective_value : wa->sp_objective;
  value_line(wa, " Objective value:              ", v);
}

void block_notes(EngineWorkArea *wa) {
  int count = 0, type = 0;
  int rc = wa->solver_model ? _FVQGETBLOCKSTRUCTURE(wa->solver_model, &count, nullptr, nullptr, &type) : 1;
  if (rc != 0) {
    if (wa->solver_in_use == 7) line(wa, " Number of branch-and-price blocks:                 ???");
    return;
  }
  int k = count - 1;
  if (wa->solver_in_use == 7)
    count_line(wa, " Number of branch-and-price blocks:        ", k, 12);
  else if (k > 1)
    count_line(wa, " Number of decomposition blocks:           ", k, 12);
}

void class_notes(EngineWorkArea *wa) {
  int c = wa->model_class;
  if (c >= 4 && c <= 6 && wa->model_is_convex)
    line(wa, wa->sdp_constraint_count > 0 ? " Model is convex SDP." : " Model is convex quadratic");
  else if (c >= 10 && c <= 12)
    line(wa, " Model is a second-order cone");
}

void stochastic_line(EngineWorkArea *wa, const char *label, double v) {
  if (undefined(wa, v))
    line(wa, std::string(" ") + label + "                         N/A");
  else
    value_line(wa, label, v);
}

void stochastic_statistics(EngineWorkArea *wa) {
  blankl_(wa, wa->output_stream, 1);
  line(wa, " Expected value of: ");
  stochastic_line(wa, "    Objective (EV):                         ", wa->sp_objective);
  stochastic_line(wa, "    Wait-and-see model's objective (WS):    ", wa->sp_ws_objective);
  stochastic_line(wa, "    Perfect information (EVPI = |EV - WS|): ", wa->sp_evpi);
  if (wa->stochastic_mode == 1) {
    stochastic_line(wa, "    Policy based on mean outcome (EM):      ", wa->sp_em_objective);
    stochastic_line(wa, "    Modeling uncertainty (EVMU = |EM - EV|):", wa->sp_evmu);
  }
}

void numerical_error(int32_t *heap, EngineWorkArea *wa) {
  int row = -1;
  int rc = wa->solver_model ? _FVQGETROWINDEXNUMERICERROR(wa->solver_model, &row) : 1;
  if (rc != 0 || row < 0) {
    errmsh_(heap, wa, 172);
    return;
  }
  wa->MessageInt2 = row;
  wa->MessageInt0 = -kTvrMaxInt;
  errmsh_(heap, wa, 69);
}

}  // namespace

void printbestbound_(EngineWorkArea *wa) {
  int s = wa->solver_in_use;
  if (!objective_shown(wa) || !(s == 1 || s == 3 || s == 7) || undefined(wa, wa->objective_bound)) return;
  value_line(wa, " Objective bound:              ", wa->objective_bound);
}

void printinfeas_(EngineWorkArea *wa) {
  if (undefined(wa, wa->infeasibility_value)) return;
  value_line(wa, " Infeasibilities:              ", wa->infeasibility_value);
}

void printiterations_(EngineWorkArea *wa) {
  int s = wa->solver_in_use;
  if ((s == 1 || s == 2 || s == 3 || s == 7) && extended_solver_steps(wa) >= 0)
    count_line(wa, "  Extended solver steps:              ", extended_solver_steps(wa), 18);
  if (s == 2 && wa->multistart_best_step > 0)
    count_line(wa, "  Best multistart solution found at step:", wa->multistart_best_step, 15);
  count_line(wa, "  Total solver iterations:            ", solver_iterations(wa), 18);
}

void printruntime_(EngineWorkArea *wa) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%26.2f", clockgetruntime_(wa));
  line(wa, std::string("  Elapsed runtime seconds:    ") + buf);
}

void printreloptwarning_(EngineWorkArea *wa) {
  if (!objective_shown(wa)) return;
  double o = wa->objective_value, b = wa->objective_bound;
  bool gap = std::fabs(o - b) > 1e-5 * std::fmin(std::fabs(o), std::fabs(b));
  int s = wa->solver_in_use;
  bool first = false;
  if (gap && ((s == 1 && wa->settings.GLBOPT > 1e-5) || ((s == 3 || s == 7) && wa->settings.IPTOLR > 1e-5))) {
    blankl_(wa, wa->output_stream, 1);
    line(wa, "* Relative optimality tolerance in effect. Better solutions may exist. *");
    first = true;
  }
  if (s == 3 && wa->settings.XSOLVR == 4 && wa->settings.TIM2RL > 0) {
    if (!first) blankl_(wa, wa->output_stream, 1);
    line(wa, "* Time to Relative Optimality tolerance not supported by chosen external solver. *");
  }
}

namespace {

// Infeasibility, iteration counters and run time.
void counters(EngineWorkArea *wa) {
  printinfeas_(wa);
  printiterations_(wa);
  printruntime_(wa);
}

}  // namespace

void resultsummary_(int32_t *heap, EngineWorkArea *wa) {
  int terse = wa->settings.TERSEO;
  if (terse > 2) return;
  const bool full = terse < 2;
  if (full && !wa->version_header_shown) {
    wa->version_header_shown = kTvrTrue;
    printheaderver_(heap, wa);
  }
  switch (wa->model_status) {
    case 1:
    case 8:
      if (!full) break;
      line(wa, wa->model_status == 1 ? "  Global optimal solution found." : "  Local optimal solution found.");
      objective_line(wa);
      printbestbound_(wa);
      counters(wa);
      printreloptwarning_(wa);
      break;
    case 5:
    case 10:
      if (!full) break;
      line(wa, "  Feasible solution found.");
      objective_line(wa);
      printbestbound_(wa);
      counters(wa);
      break;
    case 3:
      errmsh_(heap, wa, 81);
      if (!full) break;
      line(wa, "  No feasible solution found.");
      if (wa->stochastic_mode > 0) {
        if (wa->sp_infeasible_scenario > 0)
          count_line(wa, "  Infeasible scenario index:", wa->sp_infeasible_scenario, 18);
        else if (wa->sp_infeasible_scenario == 0)
          line(wa, "  Infeasibilities found in non-anticipativity constraints.");
      }
      counters(wa);
      break;
    case 9:
      errmsh_(heap, wa, 201);
      if (!full) break;
      line(wa, "  Solution is locally infeasible");
      if (wa->console_stream != wa->output_stream)
        lprint_(wa, wa->console_stream, "  Solution is locally infeasible", 32);
      counters(wa);
      break;
    case 4:
      errmsh_(heap, wa, 82);
      if (full) line(wa, "  Model is unbounded");
      break;
    case 6:
      errmsh_(heap, wa, 193);
      break;
    case 11:
      numerical_error(heap, wa);
      break;
    default:
      errmsh_(heap, wa, 193);
      return;
  }
  if (full) {
    class_notes(wa);
    block_notes(wa);
  }
  if (wa->stochastic_mode > 0 && wa->settings.SPEXPV > 0) {
    if (!full) return;
    stochastic_statistics(wa);
  }
  if (full) blankl_(wa, wa->output_stream, 1);
}

void printheaderver_(int32_t *, EngineWorkArea *wa) {
  char text[kTvrMaxLine + 1] = "  TEVRO/LNX64";
  _APPVERTOSTR2(text, sizeof text, kEngineMajor, kEngineMinor, kEngineBuild, __DATE__);
  // The solver library's version text: its first line only.
  char version[1024] = "", build[1024] = "";
  _FVQGETVERSIONINFO(version, build);
  version[sizeof version - 1] = '\0';
  version[std::strcspn(version, "\r\n")] = '\0';
  strapp_(text, sizeof text, ", VARKO API ");
  strapp_(text, sizeof text, version);
  line(wa, text);
  blankl_(wa, wa->output_stream, 2);
}
