// Host hooks: progress figures into the callback information items and the
// host's solver callback, numbered messages to the error callback, script
// lines to the line reader, current variable values for the host, and the
// interrupt checks that turn the host's request and the engine's limits
// into one interrupt state. Status updates and the host callback are
// serialised per environment; the interrupt flag is atomic.
#include <cfenv>
#include <cmath>
#include <cstring>

#include "modeling/api/engine_env.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"

void tvr_clearfp() {
  if (std::fetestexcept(FE_ALL_EXCEPT)) std::feclearexcept(FE_ALL_EXCEPT);
}

void ProcessWindowsEvents() {}

void sigboxf_() {}

void windoz_() {
  tvr_clearfp();
  ProcessWindowsEvents();
}

namespace {

// Calls the solver callback; true when it asks for an interrupt.
bool call_solver_callback(EngineEnv *env) {
  tvr_clearfp();
  int r = env->solver_cb(env, 0, env->solver_data);
  tvr_clearfp();
  return r != 0;
}

}  // namespace

void statupd_(EngineEnv **slot, int code, int value) {
  EngineEnv *env = slot ? *slot : nullptr;
  if (!env || !env->solver_cb) return;
  std::lock_guard<std::recursive_mutex> guard(env->status_lock);
  if (code == 0 && value == 0) {
    for (int i = 0; i <= 6; ++i) env->int_info[i] = 0;
    env->interrupt_flag.store(0);
    return;
  }
  static const int kItemOfCode[8] = {-1, 0, 3, 5, 1, 6, 4, 2};
  int c = code < 0 ? -code : code;
  if (c >= 1 && c <= 7) env->int_info[kItemOfCode[c]] = value;
  bool stop = call_solver_callback(env);
  if (env->interrupt_flag.load() == 0 && stop) env->interrupt_flag.store(1);
}

void nwatsupc_(EngineEnv **slot, int *ints, double *dbls) {
  ints[5] = 0;
  ProcessWindowsEvents();
  EngineEnv *env = slot ? *slot : nullptr;
  if (!env || !env->solver_cb) return;
  std::lock_guard<std::recursive_mutex> guard(env->status_lock);
  env->int_info[7] = ints[3];
  env->int_info[8] = ints[4];
  for (int i = 0; i < 4; ++i) env->dbl_info[i] = dbls[i];
  ints[5] = call_solver_callback(env) ? 1 : 0;
}

void watsupgen_(EngineEnv **slot, int *ints, double *) {
  ints[5] = 0;
  ProcessWindowsEvents();
  EngineEnv *env = slot ? *slot : nullptr;
  if (!env || !env->solver_cb) return;
  std::lock_guard<std::recursive_mutex> guard(env->status_lock);
  env->int_info[5] = ints[6];
  env->int_info[6] = ints[7];
  env->int_info[4] = ints[8];
  env->int_info[2] = ints[9];
  ints[5] = call_solver_callback(env) ? 1 : 0;
}

void sigerror_(EngineEnv **slot, int number, const char *text) {
  ProcessWindowsEvents();
  EngineEnv *env = slot ? *slot : nullptr;
  if (!env || !env->error_cb) return;
  std::lock_guard<std::recursive_mutex> guard(env->status_lock);
  env->error_cb(env, env->error_data, number, text);
  tvr_clearfp();
}

int userinterrupt_(EngineEnv **slot, int &out) {
  EngineEnv *env = slot ? *slot : nullptr;
  out = env ? env->interrupt_flag.load() : 0;
  return out;
}

void getcallinput_(EngineEnv **slot, char *text, int &limitCount) {
  int limit = limitCount;
  limitCount = 0;
  EngineEnv *env = slot ? *slot : nullptr;
  if (!env || !env->script_cursor) return;
  char *p = env->script_cursor;
  while (*p == '\r' || *p == '\n') ++p;
  int n = 0;
  while (*p && *p != '\r' && *p != '\n' && n < limit) text[n++] = *p++;
  env->script_cursor = p;
  limitCount = n;
}

void tvr_skip_script_line(EngineEnv **slot) {
  EngineEnv *env = slot ? *slot : nullptr;
  if (!env || !env->script_cursor) return;
  char *p = env->script_cursor;
  while (*p && *p != '\r' && *p != '\n') ++p;
  env->script_cursor = p;
}

int interruptcheck_ui_(EngineWorkArea *wa) {
  if (wa->interrupt_state > 0) return wa->interrupt_state;
  int flag = 0;
  userinterrupt_(&wa->env, flag);
  if (flag > 0)
    wa->interrupt_state = flag;
  else if (timeout_(wa))
    wa->interrupt_state = 2;
  return wa->interrupt_state;
}

int interruptcheck_solver_(EngineWorkArea *wa, int code) {
  if (wa->interrupt_state > 0 || code == 0) return wa->interrupt_state;
  if (code == 2016) wa->interrupt_state = 3;
  if (code == 2017) wa->interrupt_state = 2;
  if (code == 2023) {
    int flag = 0;
    userinterrupt_(&wa->env, flag);
    wa->interrupt_state = flag;
  }
  return wa->interrupt_state;
}

int getvarprimal_(EngineWorkArea *wa, const char *name, double *values) {
  if (!wa->heap_address) return 2;
  char text[kTvrNameLength + 1];
  int len = 0;
  while (len < kTvrNameLength && name[len] && name[len] != ' ') {
    text[len] = name[len];
    ++len;
  }
  text[len] = '\0';
  int unchanged = 0;
  if (!fixaname_(text, len, 0, unchanged)) return 1;
  text[len] = '\0';
  int kind = 0, number = 0;
  fndnmm_(wa->heap_address, wa, text, kind, number);
  if (kind != 4 && kind != 5) return 1;
  int solver = wa->solver_in_use;
  bool incumbent = (solver == 1 || solver == 3 || solver == 7) && std::fabs(wa->progress_dbl[3]) < kTvrHuge;
  if (!incumbent) return 2;
  // The variable and attribute value tables are read here once the model
  // storage exists; until then no name is found above.
  (void)values;
  return 2;
}
