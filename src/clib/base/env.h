// The environment record: the root object of the solver library. Every
// model, sampler, parameter block, message table and outside-library record
// of a caller hangs off one Env. This header also declares the environment's
// internal services: the message table builders, the log route and the
// fatal-error handler of the stream layer.
#pragma once

#include <pthread.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "varko.h"

struct lua_State;
struct SolverPam;
struct SplexPam;
struct BandBPam;
struct NLPPam;
struct GOPPam;
struct IISPam;
struct CommonPam;
struct SPPam;
struct par_list_t;
struct ExternalSolverTable;
struct GurobiContext;
struct MosekContext;
struct Model;
struct Sampler;

// Node of the environment's model and sampler lists.
struct ModelNode {
  Model *model;
  ModelNode *next;
};
struct SamplerNode {
  Sampler *sampler;
  SamplerNode *next;
};

// State of the parameter tuner; all zero while the tuner is cleared. Filled
// by the tuner, emptied by VQclearTuner.
struct TunerState {
  void *instances = nullptr;
  int nInstances = 0;
  void *options = nullptr;
  int nOptions = 0;
  void *config = nullptr;
};

using EnvLogFunc = void (*)(Env *env, const char *text, void *userData);
using EnvExitFunc = void (*)(void *exitData, const char *file, int line, const char *text);

// Number of message slots: codes 0 to 2751.
constexpr int kMsgSlots = 2752;
// Longest text a lookup gives: callers pass buffers of 512 bytes, so texts
// read from a message file are cut to this length.
constexpr size_t kMaxMessageText = 511;
// Size of the outside-library name fields of CommonPam, terminator included.
constexpr int kLibNameSize = 255;

struct Env {
  // Message table.
  char *msgText;
  int32_t *msgIndex;  // kMsgSlots slots, -1 when the code has no text
  int32_t msgTextLen;
  int32_t msgTextCap;
  char streamBuf[4096];
  char streamErrText[1024];

  // Parameter blocks; models copy all but CommonPam.
  struct SolverPam *SolverPam;
  struct SplexPam *SplexPam;
  struct BandBPam *BandBPam;
  struct NLPPam *NLPPam;
  struct GOPPam *GOPPam;
  struct IISPam *IISPam;
  struct CommonPam *CommonPam;
  struct SPPam *SPPam;
  par_list_t *AllPamItems;
  int32_t nAllPamItems;

  ModelNode *modelList;
  SamplerNode *samplerList;
  int32_t mutexReady;
  pthread_mutex_t *mutex;

  TunerState tuner;
  double infinity;
  EnvLogFunc envLogFunc;
  void *envLogData;
  EnvExitFunc exitFunc;
  void *exitData;
  ExternalSolverTable *xsolver;
  void **javaEnvHandles;

  // Command-line option scanner state, kept per environment so that
  // environments on different threads never share it.
  char *optarg;
  int32_t optind;
  int32_t optchr;
  int32_t dash;

  int32_t nParams;
  int32_t nParamsCheck;
  int32_t paramNameWidth;
  int32_t *paramIndex;

  GurobiContext *gurobi;
  MosekContext *mosek;
  void *conopt;
  void *exprParser;
  void *osiRelay;
  void *xvarko;
  lua_State *lua;
};

// ---- Message table (messages.cpp) ----------------------------------------
// Builds a table: the message file at path when it holds usable records,
// else the built-in texts. Returns 0 or 2001.
int VQsetErrorMessages(int32_t *cap, int32_t *used, int32_t **slots, char **pool,
                       const char *path);
// Reads the records of a message file; 0, -1 (unreadable or no usable
// record) or 2001.
int VQreadMessageFile(const char *path, char **pool, int32_t *slots, int32_t *cap,
                      int32_t *used);
int VQloadDefaultMessages(char **pool, int32_t *slots, int32_t *cap, int32_t *used);
// Appends one text under a code, growing the pool; 0 or 2001.
int check_buf_len(char **pool, int32_t *slots, int32_t *cap, const char *text, int32_t *used,
                  int code);
void VQfreeErrorMessages(char **pool, int32_t **slots);

// ---- Log route (log.cpp) --------------------------------------------------
// Formats into a bounded buffer and hands the text to the environment's log
// function, the process debug hook, or standard output.
int VQlogenv_v(Env *env, int cond, const char *fmt, va_list ap);

// ---- Fatal errors of the stream layer (env.cpp) ---------------------------
// Logs the message (at most 511 characters) and returns
// VQERR_INTERNAL_ERROR for the caller to pass on. It never ends the process
// and never deletes the environment: the stream layer's caller unwinds and
// the owner of the environment decides what to do.
int vqi_exit_onerror(Env *env, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

// Copies the infinity value between environments (internal).
int VQcopyEnv(Env *dst, const Env *src);
