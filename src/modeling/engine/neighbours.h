// Routines of the compiler, executor, generator, solve driver and data links
// that the command interpreter and the run driver call. Each lives where its
// module's code lives; the ones whose module is not built yet answer
// numbered message 152 ("Command not supported on this platform.") or do
// nothing, as said per line.
#pragma once

#include <cstdint>

#include "modeling/engine/work_area.h"

// ---- Solve driver and reports (src/modeling/solve) ---------------------------
// Driver of GO and its relatives; bit 0 of the result is set on success.
// Arguments: mode, the submodel selection (count and list), the view flag,
// the extra argument of the scenario and picture actions, the file name, and
// the clock flag (true restarts the run clock).
int solver_(int32_t *heap, EngineWorkArea *wa, int mode, int count, const int *list, int view, int extra,
            const char *text, int textLength, int clockFlag);
void resetsolverstatus_(EngineWorkArea *wa);
void closesolverlog_(EngineWorkArea *wa);
void printheaderver_(int32_t *heap, EngineWorkArea *wa);
void resultsummary_(int32_t *heap, EngineWorkArea *wa);                       // message 152
void outsol_(int32_t *heap, EngineWorkArea *wa, int all, const char *header, int headerLength, const char *names,
             int namesLength, int headerFlag, int zero);                     // message 152
void dormpfile_(int32_t *heap, EngineWorkArea *wa, int kind, int flag);      // message 152
void dosolverlog_(int32_t *heap, EngineWorkArea *wa, int flag);              // message 152
void dosolverpar_(int32_t *heap, EngineWorkArea *wa);                        // message 152
void deletevarko_(EngineWorkArea *wa);
// True (-1) when there is no model text; bit 0 of flag prints message 5.
int modelisempty_(int32_t *heap, EngineWorkArea *wa, int flag);
void range_(int32_t *heap, EngineWorkArea *wa);                            
// Statistics of variable (kind 1) or row (kind 2) `number` over the scenarios
// of the last stochastic solve: mean, standard deviation, minimum, maximum.
// error 1 heap exhausted, 2 a failed solver-library call, 3 undefined.
void getspstats_(int32_t *heap, EngineWorkArea *wa, int kind, int number, int flags, double stats[4], int &error);

// Bindings of the solver library (src/modeling/solve/bindings.cpp).
int _FVQGETVERSIONINFO(char *version, char *build);
int _FVQDELETEMODEL(void **model);
int _FVQGETERRORMESSAGE(void *env, int code, char *text);
int _FVQDATESETBASEDATE(int year, int month, int day);
// Dense-matrix routines of the solver library on row-by-row n x n (m x n)
// matrices; each returns the library's error code (2018: not positive
// definite) and a status.
int _FVQGETEIGG(int n, char option, const double *a, double *realValues, double *imagValues, double *realVectors,
                double *imagVectors, double *spare, double *spare2, int &status);
int _FVQGETMATRIXCHOLFACTOR(int n, char option, const double *a, double *factor, int &status);
int _FVQGETMATRIXINVERSE(int n, const double *a, double *inverse, int &status);
int _FVQGETMATRIXQRFACTOR(int m, int n, const double *a, double *q, double *r, int &status);
int _FVQGETMATRIXDETERMINANT(int n, const double *a, double &determinant, int &status);
// Linear regression of y (nobs) on x (nobs x npar): coefficients, the
// intercept (fitted when it is 1.0 on entry), residuals, and r-squared, F,
// p and the residual variance.
int _FVQREGRESS(int nobs, int npar, const double *y, const double *x, double *coefficients, double &intercept,
                double *residuals, double stats[4]);

// ---- Model generator ----------------------------------------------------------
// Compiles the model when it must (unless bit 0 of noCompile is set) and
// generates it; skipped is -1 when nothing had changed. False when the
// compile or the generation failed.
int genmod_(int32_t *heap, EngineWorkArea *wa, int submodelCount, const int *submodels, int noCompile, int &skipped,
            int compileArg);

// ---- Model text and hidden models --------------------------------------------
#include "modeling/engine/model_text.h"

// ---- Help, configuration file and further commands --------------------------
// One help topic (command number; below 1 the general help) to a unit.
void help_(int32_t *heap, EngineWorkArea *wa, int command, std::FILE *unit);
// The command categories (mode 0 COM, with their commands; 1 CAT, asking).
void lstcat_(EngineWorkArea *wa, std::FILE *unit, int mode);
void lstcmd_(EngineWorkArea *wa, std::FILE *unit, int category);
// Marker "*" when engine parameter index differs from its default.
char checkdef_(char *marker, EngineWorkArea *wa, int index);
void getconfig_(EngineWorkArea *wa, const char *dir1, const char *dir2, int limit, int &found, int &errors);
void putconfig_(EngineWorkArea *wa, const char *dir1, const char *dir2, int limit, int &result);
// The configuration path (800 characters, NUL after its last non-blank one).
void getcfgloc_(EngineWorkArea *wa, char *path);
// Gathers the working values, then per parameter (arrays of 138) its type,
// values, defaults and limits.
void rettols_(EngineWorkArea *wa, int &count, int *types, int *ivalues, double *dvalues, int *idefaults,
              double *ddefaults, int *imins, int *imaxs, double *dmins, double *dmaxs);
void dorange_(int32_t *heap, EngineWorkArea *wa);
void getbip_(int32_t *heap, EngineWorkArea *wa);
void dodebug_(int32_t *heap, EngineWorkArea *wa, int request, int n, const int *list);  // message 152
void setapicom_(int32_t *heap, EngineWorkArea *wa);
// Resets the compiled model (the compiler's cinit_ with the run's heap).
void cinit_(EngineWorkArea *wa);

// ---- Model storage and names ------------------------------------------------------
void rlscompandgen_(int32_t *heap, EngineWorkArea *wa);
void freesort_(int32_t *heap, EngineWorkArea *wa);
// Normalises a name in place; returns -1 for a valid (non-blank) name.
int fixaname_(char *name, int &length, int digitFlag, int &unchanged);
void fndnmm_(int32_t *heap, EngineWorkArea *wa, const char *name, int &kind, int &number);
// Display name of variable `index`, blank-padded to the room given in length
// (out: the characters written).
void vdx2nh_(int32_t *heap, EngineWorkArea *wa, int index, char *text, int &length);

// ---- Data links ---------------------------------------------------------------------
void _RTEVRODELETE(int64_t &state, int64_t &handle);
int _RTEVROGETLASTERROR(int64_t &state, int &length, char *text);
struct EngineEnv;
int putptrvals_(EngineEnv **slot, int k, int n, const double *values);
int putptrset_(EngineEnv **slot, int k, int n, const char *bytes);
int getptrvals_(EngineEnv **slot, int k, int n, double *values);
int getptrnames_(EngineEnv **slot, int k, int maxCount, int nameLength, char *names, int &stored, int &found);
void clrdbs_(char *text, int &length, int capacity);
