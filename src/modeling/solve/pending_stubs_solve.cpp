// Stand-ins for the routines the solve driver calls in modules that are
// built elsewhere: the reports, parameter passing and solver log (which
// replace these with their own definitions), the generator's generate-now
// step and derivative, and the post-solve output operations. Each is weak.
#include <cstdio>

#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/solve_driver.h"
#include "varko.h"

#define TVR_PENDING __attribute__((weak))

TVR_PENDING void printheaderver_(int32_t *heap, EngineWorkArea *wa) { errmsh_(heap, wa, 152); }
TVR_PENDING void resultsummary_(int32_t *, EngineWorkArea *) {}
TVR_PENDING void outsol_(int32_t *, EngineWorkArea *, int, const char *, int, const char *, int, int, int) {}
TVR_PENDING void dosolverlog_(int32_t *heap, EngineWorkArea *wa, int) { errmsh_(heap, wa, 152); }
TVR_PENDING void dosolverpar_(int32_t *heap, EngineWorkArea *wa) { errmsh_(heap, wa, 152); }
TVR_PENDING void range_(int32_t *heap, EngineWorkArea *wa) { errmsh_(heap, wa, 152); }

TVR_PENDING void closesolverlog_(EngineWorkArea *wa) {
  if (wa->solver_log_open && !(wa->solver_log_hold & 1)) {
    if (wa->solver_log_file) std::fclose(wa->solver_log_file);
    wa->solver_log_file = nullptr;
    wa->solver_log_open = 0;
  }
}

TVR_PENDING void deletevarko_(EngineWorkArea *wa) {
  if (wa->solver_env) {
    pVQenv env = static_cast<pVQenv>(wa->solver_env);
    VQdeleteEnv(&env);
    wa->solver_env = nullptr;
  }
}

TVR_PENDING void passparamstoapi_(EngineWorkArea *wa) { passrunlimitstoapi_(wa, 0); }
TVR_PENDING int passapisetparams_(int32_t *, EngineWorkArea *) { return 0; }
TVR_PENDING void paramerror_(EngineWorkArea *, int &, int &) {}
TVR_PENDING int opensolverlog_(EngineWorkArea *, const char *, int) { return 0; }
// Until the generator offers a generate-now step, a generated model stays.
TVR_PENDING int generate_(int32_t *, EngineWorkArea *, int, const int *) { return kTvrTrue; }
TVR_PENDING void runoutops_(int32_t *, EngineWorkArea *) {}
TVR_PENDING double cmprtl_(int32_t *, EngineWorkArea *, int, int, int &error) {
  error = 1;
  return 0.0;
}
TVR_PENDING int loadranges_(int32_t *, EngineWorkArea *) { return 0; }
