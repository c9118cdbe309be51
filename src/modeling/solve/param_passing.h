// Parameter passing to the solver library and the solver log: the
// translation of the engine's settings into the library's parameters, the
// parameter file and APISET overrides, the log routed to a file or the
// console, and the solver parameter file of SOLVERPAR.
#pragma once

#include <cstdint>
#include <vector>

#include "modeling/engine/work_area.h"

// Where a translated setting goes: the environment, the model, the model's
// stochastic parameters, both (environment first), or an outside library
// (id is the vendor code, library its path).
enum TvrParamWhere { TVR_PARAM_ENV, TVR_PARAM_MODEL, TVR_PARAM_STOC, TVR_PARAM_BOTH, TVR_PARAM_LIBRARY };

struct TvrParamSetting {
  TvrParamWhere where;  // never TVR_PARAM_BOTH: such rows come as two settings
  int id;
  bool isDouble;
  double value;
  const char *library;
};

// The settings passparamstoapi_ makes for the current working values, in order.
std::vector<TvrParamSetting> tvr_parameter_translation(EngineWorkArea *wa);
void passparamstoapi_(EngineWorkArea *wa);
// VARKO.PAR, then the APISET entries; the last failing code, 0 when none.
int passapisetparams_(int32_t *heap, EngineWorkArea *wa);
// Raises message 191 for a positive code while the state is even, then makes
// the state odd, so one pass reports only its first failure.
void paramerror_(EngineWorkArea *wa, int &code, int &state);
// The iteration and time limits (the solve driver's run limits).
void passrunlimitstoapi_(EngineWorkArea *wa, int flag);

// ---- Solver log and solver parameter file --------------------------------------
// 0 opened, 1 the file cannot be opened (name in MessageText2), 2 the
// library refused the log function.
int opensolverlog_(EngineWorkArea *wa, const char *name, int append, int keep, int level);
// A log written anew and not kept (the console log of a solve).
int opensolverlog_(EngineWorkArea *wa, const char *name, int level);
int solverlogcallb_(EngineWorkArea *wa);
void tevrcallbacksolverlog_(void *model, const char *line, void *userData);
// Copies a zero-terminated log line into an 800-character buffer, cut at 799.
void convertapistring_(const char *line, char *buffer);
void setsolverlogprintlevel_(int32_t *heap, EngineWorkArea *wa);
// Records (or clears, for an empty name) the solver parameter file; false
// when the file cannot be created.
int savesolverparfile_(EngineWorkArea *wa, const char *name);
int iptorowx_(int32_t *heap, EngineWorkArea *wa, int row);
