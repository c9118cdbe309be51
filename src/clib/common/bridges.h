// Outside solver libraries that this platform does not have (MOSEK, Gurobi,
// CONOPT, the OSI relay, the expression parser, MUMPS and an older release of
// this library). These entry points answer exactly as the bridges do when
// the library in question is absent: loaders report that nothing could be
// loaded, name queries answer null, unloaders have nothing to release.
#pragma once

#include "clib/base/env.h"

struct SplexPam;

// Per-environment records of the MOSEK and Gurobi bridges.
struct MosekContext {
  Env *env;
  void *mskEnv;  // the MOSEK environment; null when MOSEK is absent
  void *lib;
  int major, minor;
  char path[256];
};
struct GurobiContext {
  Env *env;
  void *lib;
  char dllName[256];
};

// MOSEK back end.
int VQI_mosek_new(Env *env);
int VQI_mosek_free(Env *env);
int VQI_mosek_defpar(Env *env, SplexPam *pam);
int VQloadMosek(Env *env);
int VQunloadMosek(Env *env);
// Gurobi.
int VQloadGurobi(Env *env, int vendor);
int VQunloadGurobi(Env *env);
const char *VQgetGurobiDllName(Env *env);
// OSI relay.
int VQloadOSI(Env *env, int vendor);
int VQunloadOSI(Env *env);
// Second copy of the solver library.
int VQloadVarkoAPI(Env *env, int version);
// The loadable NLP solver object, opened on first use by the nonlinear
// solvers (clib/nlp/conopt).
int VQunloadConopt(Env *env);
const char *VQgetConoptDllName(Env *env);
// Expression parser: clib/common/muParserDLL_dyn/expr_parser.h.
int VQunloadMuParser(Env *env);
// Run-time MUMPS: nothing to unload; 2029.
int VQunloadMUMPS(Env *env);
// IPOPT (process-wide library handle).
int vqi_ipopt_unloadlib();
