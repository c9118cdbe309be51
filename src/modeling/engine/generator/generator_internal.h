// Routines the generation driver and its loading phases call in other
// modules: the structural analysis, the solve driver's bindings and
// parameter passing, and the listings. Each lives with its module; where
// that module is not built yet a weak stand-in answers (see
// pending_stubs_generator.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "modeling/engine/work_area.h"
#include "varko.h"

// Structural analysis: collects and orders the rows and solves out the
// fixed variables; nerr 0 on success, else its error code.
void struck_p_(int32_t *heap, EngineWorkArea *wa, int submodelCount, const int *submodels, int unused, int &nerr);
// The solver environment rebuilt: non-zero on success, 0 on failure.
int createvarko_(EngineWorkArea *wa);
// Solver log callbacks installed on the model: 0, or 1 after recording the
// error code and "VQsetModelLogfunc".
int solverlogcallb_(EngineWorkArea *wa);
void passparamstoapi_(EngineWorkArea *wa);
int passapisetparams_(int32_t *heap, EngineWorkArea *wa);
// Status 0, 1 out of memory, 2 solver failure (code and name recorded).
void passprioritiestoapi_(int32_t *heap, EngineWorkArea *wa, int &status);
void shoprocs_(int32_t *heap, EngineWorkArea *wa);
// Trace displays of a stochastic model (nothing without stages): the stages
// of the variables and rows, and all of its stochastic data.
void shostages_(int32_t *heap, EngineWorkArea *wa);
void shospdata_(int32_t *heap, EngineWorkArea *wa);
// The highest stage of the model, -1 without stages.
int tvr_highest_stage(const EngineWorkArea *wa);
// Entry k of a name list without trailing blanks; empty outside the list.
std::string tvr_list_entry(int32_t *heap, EngineWorkArea *wa, const NameHashTable &t, int k);
// Trace listings of the scalar row lists: the full listing (which runs the
// raw dump first), the raw word dump, and the translation of the words
// start + 1 .. start + length (start 0-based) one instruction per line.
void dispscalarinslists_(int32_t *heap, EngineWorkArea *wa);
void dumpscalarlists_(int32_t *heap, EngineWorkArea *wa);
void translatescalarlist_(int32_t *heap, EngineWorkArea *wa, int start, int length);
// Semidefinite rows appended to the scalar lists: 0, 1 out of memory, 2
// invalid use.
void doposd_(int32_t *heap, EngineWorkArea *wa, int &status);
// The engine's generic solver callback and its user-instruction routine.
int tevrcallbackgen_(void *model, int location, void *workArea);
double CTEVRUSERINSTRUCTCALLBACK(void *model, int nArgs, double *args, void *workArea);

// The loading phases of a generation: rows generated and loaded, sets,
// counts, class, read-back and the semicontinuous variables. False after
// the failure's message was raised.
bool tvr_load_generated(int32_t *heap, EngineWorkArea *wa);
