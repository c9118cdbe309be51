// Internal routines of the solve driver: solution status, callbacks and
// interrupts, method dispatch, solution readback, run limits, the parameter
// snapshot and the K-best store. The command interpreter reaches them
// through solver_ (modeling/engine/neighbours.h); the reports read what they
// leave in the work area.
#pragma once

#include <cstdint>

#include "modeling/engine/work_area.h"

// Slots of the progress record (EngineWorkArea::progress_int / progress_dbl),
// which the host hooks hand to the host's callback-information area.
enum : int {
  kPrgStatus = 0,
  kPrgFinalUpdate = 1,
  kPrgActiveNodes = 2,
  kPrgIterations = 3,  // solver_iterations
  kPrgSteps = 4,       // extended_solver_steps
  kPrgHostInterrupt = 5,
  kPrgGenNonzeros = 6,
  kPrgGenNlNonzeros = 7,
  kPrgGenNlRows = 8,
  kPrgGenNlVars = 9,
  kPrgGenPhase = 10,
  kPrgSolverClass = 11,
  kPrgFinalFlag = 12,
  kPrgModelClass = 13,
};
enum : int { kPrgInfeasibility = 0, kPrgObjective = 1, kPrgBound = 2, kPrgBestObjective = 3, kPrgGenPercent = 4 };

// Blocks of the K-best store (EngineWorkArea::multi_solution_blocks).
enum : int {
  kKbStatus,
  kKbDualco,
  kKbSteps,
  kKbIterations,
  kKbObjective,
  kKbBound,
  kKbInfeasibility,
  kKbValues,
  kKbRedcosts,
  kKbSlacks,
  kKbDuals,
};

// Most cores of a concurrent linear solve.
constexpr int kMaxConcurrentCores = 4;

// ---- Environment and solution status -------------------------------------------
int createvarko_(EngineWorkArea *wa);
void updatefinalsolutionstatus_(EngineWorkArea *wa);
int setmodelstatus_(EngineWorkArea *wa);
// The engine's code for a library status: 2 and 7 read as 1, 13 and 14 as
// 12, an optimum without objective as 5, no answer of a nonlinear solve as 9.
int translatemodelstatus_(const EngineWorkArea *wa, int status);
int getmodelstatus_(EngineWorkArea *wa, void *model, int &status);
void getobjbound_(EngineWorkArea *wa, double &bound);
int kbestsolok_(EngineWorkArea *wa);
int modelisfeasible_(EngineWorkArea *wa);
int checkvarvalues_(int32_t *heap, EngineWorkArea *wa);
void getlinearizationcounts_(EngineWorkArea *wa, int &rows, int &columns, int &integers);

// ---- Callbacks, progress and interrupts -------------------------------------------
int tevrcallbacksolve_(void *model, int location, void *wa);
int tevrcallbackmipngop_(void *model, void *wa, double objective, double *values);
int tevrcallbacksimple_(void *model, int location, void *wa);
int tevrcallbacksimple2_(void *model, int location, void *wa);
int tevrcallbackgen_(void *model, int location, void *wa);
int tevrcallbackinterrupt_(void *model, int location, void *wa);
int tevruserinstructcallback_(void *&model, int &argc, const double *args, void *wa, double &result);
void trace_line_(EngineWorkArea *wa, int force);
void clearinterrupts_(EngineWorkArea *wa);
void interruptsolvers_(EngineWorkArea *wa);
void setsolverruntime_(EngineWorkArea *wa);
void restoresolverruntime_(EngineWorkArea *wa);
// The calling thread's tag, and whether it may update the progress record.
uintptr_t tvr_thread_tag();
bool tvr_owns_progress(EngineWorkArea *wa);
// Message 73, 90 or 109 for a pending interrupt; false when none is pending.
bool tvr_report_interrupt(int32_t *heap, EngineWorkArea *wa);

// ---- Driver -------------------------------------------------------------------------
// The K-best loop of GO on a model with binary variables: solves, reports
// and stores one solution after the other; false after a memory failure.
bool solvekbest_(int32_t *heap, EngineWorkArea *wa);

// ---- Method dispatch -------------------------------------------------------------
void solveit_(int32_t *heap, EngineWorkArea *wa);
int fvqoptimize2_(EngineWorkArea *wa, void *model, int method, int &status);
int checkforsocpandqpandnlp_(EngineWorkArea *wa);
int ispure_(EngineWorkArea *wa, int &error);
// Message 191 with the library's code and the failed routine; status 12.
void tvr_api_failure(int32_t *heap, EngineWorkArea *wa, const char *routine, int code);

// ---- Solution readback --------------------------------------------------------------
// Copies the solved model's values into the engine's blocks; false after a
// failure that ended the solve (the message is raised).
bool getsolution_(int32_t *heap, EngineWorkArea *wa);
void storeoptsol_(EngineWorkArea *wa, double objective, const double *values);

// ---- Parameter snapshot and small helpers ---------------------------------------------
void saveparams_(int32_t *heap, EngineWorkArea *wa, int &intBlock, int &dblBlock);
void restparams_(int32_t *heap, EngineWorkArea *wa, int &intBlock, int &dblBlock);
int strlen0_(const char *text, int length);
void getmultimipobjvals_(int32_t *heap, EngineWorkArea *wa, double *values);
int getmultimiptradeoffs_(int32_t *heap, EngineWorkArea *wa, const char *name, double *values);

// ---- Run limits, priorities, block structure, starting points -------------------------
void passrunlimitstoapi_(EngineWorkArea *wa, int mode);
void passprioritiestoapi_(int32_t *heap, EngineWorkArea *wa, int &status);
void passblockstructuretoapi_(int32_t *heap, EngineWorkArea *wa, int &status);
void ypasspointtoapi_(int32_t *heap, EngineWorkArea *wa, int &status);

// ---- K-best store -----------------------------------------------------------------------
void savemultisol_(int32_t *heap, EngineWorkArea *wa, int &error);
void restoremultisol_(int32_t *heap, EngineWorkArea *wa, int k, int &error);

// ---- Neighbours the driver calls (reports, parameter passing, generator) ----------------
// Parameter passing and the solver log live with the reports; the generator
// and the output operations in their own modules.
void passparamstoapi_(EngineWorkArea *wa);
int passapisetparams_(int32_t *heap, EngineWorkArea *wa);
void paramerror_(EngineWorkArea *wa, int &code, int &state);
int opensolverlog_(EngineWorkArea *wa, const char *name, int level);
int generate_(int32_t *heap, EngineWorkArea *wa, int submodelCount, const int *submodels);
void runoutops_(int32_t *heap, EngineWorkArea *wa);
// Partial derivative of row `row` with respect to variable `var` at the
// current values; error is non-zero when it could not be evaluated.
double cmprtl_(int32_t *heap, EngineWorkArea *wa, int row, int var, int &error);
int loadranges_(int32_t *heap, EngineWorkArea *wa);

// ---- Heap access of the driver -----------------------------------------------------------
// Element reads and writes by 1-based index through the block directory
// (unaligned-safe); out-of-range indices read 0 and write nothing.
struct SolveHeap {
  int32_t *heap;
  EngineWorkArea *wa;
  int ints(int h) const;     // capacity in ints
  int doubles(int h) const;  // capacity in doubles
  int iget(int h, int k) const;
  double dget(int h, int k) const;
  void iput(int h, int k, int v) const;
  void dput(int h, int k, double v) const;
};
// Sizes block h to count elements of kind code (2 int, 6 double) and clears
// them; false (and the block released) when the heap cannot hold it.
bool tvr_sized_block(int32_t *heap, EngineWorkArea *wa, int code, int count, int &handle);
