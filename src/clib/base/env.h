// The environment record: the root object of the solver library. Every
// model, sampler, parameter block, message table and outside-library record
// of a caller hangs off one Env.
#pragma once

#include <pthread.h>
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

// State of the parameter tuner; filled by the tuner, reset by VQclearTuner.
struct TunerState {
  void *instances = nullptr;
  int nInstances = 0;
  void *options = nullptr;
  int nOptions = 0;
  void *config = nullptr;
};

using EnvLogFunc = void (*)(Env *env, const char *text, void *userData);
using EnvExitFunc = void (*)(void *exitData, const char *file, int line, const char *text);

struct Env {
  // Message table.
  char *msgText;
  int32_t *msgIndex;  // 2752 slots, codes 0..2751, -1 when the code has no text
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

  // Command-line option scanner state (kept per environment, not per process).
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
