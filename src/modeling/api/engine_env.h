// EngineEnv: the host's handle of an engine environment, and the host hooks
// through which the engine reaches the host: progress information and the
// solver callback, the error callback, the script reader, current values of
// variables and the interrupt checks.
#pragma once

#include <atomic>
#include <mutex>

#include "modeling/engine/work_area.h"
#include "tevro.h"

struct EngineEnv {
  EngineWorkArea *work = nullptr;
  int log_file_flag = 0;
  char *script = nullptr;          // the engine's copy of the running script
  char *script_cursor = nullptr;
  TVRsolverCallback solver_cb = nullptr;
  void *solver_data = nullptr;
  TVRerrorCallback error_cb = nullptr;
  void *error_data = nullptr;
  double **pointers = nullptr;     // registered host pointers, in order
  int pointer_count = 0;
  std::atomic<int> interrupt_flag{0};
  int int_info[9] = {};
  double dbl_info[4] = {};
  std::atomic<int> running{0};     // a script of this environment is running
  std::recursive_mutex status_lock;  // status updates and the host callback, one at a time
};

// Status and progress hooks.
void statupd_(EngineEnv **slot, int code, int value);
void nwatsupc_(EngineEnv **slot, int *ints, double *dbls);
void watsupgen_(EngineEnv **slot, int *ints, double *dbls);
void sigerror_(EngineEnv **slot, int number, const char *text);
int userinterrupt_(EngineEnv **slot, int &out);
void windoz_();
void ProcessWindowsEvents();
void sigboxf_();
// Copies the next script line; a line longer than the limit continues at
// the next call unless tvr_skip_script_line drops its rest.
void getcallinput_(EngineEnv **slot, char *text, int &limitCount);
void tvr_skip_script_line(EngineEnv **slot);
int getvarprimal_(EngineWorkArea *wa, const char *name, double *values);
int interruptcheck_ui_(EngineWorkArea *wa);
int interruptcheck_solver_(EngineWorkArea *wa, int code);
// Clears the processor's floating-point exception flags.
void tvr_clearfp();
