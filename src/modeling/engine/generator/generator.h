// The model generator's driver and loading routines: the generation driver
// (genmod_, generate_, needtogenerate_, createmodel_), variable
// compression, the SOS/cardinality and all-different formatting, names,
// ranges and convex rows passed to the solver model, and the read-back of
// the generated matrix for the reports. Every routine takes the heap and the
// work area first; logical results are -1 for true and 0 for false.
#pragma once

#include <cstdint>

#include "modeling/engine/work_area.h"

// ---- Generation driver ------------------------------------------------------
int genmod_(int32_t *heap, EngineWorkArea *wa, int submodelCount, const int *submodels, int noCompile, int &skipped,
            int compileArg);
int needtogenerate_(int32_t *heap, EngineWorkArea *wa);
int generate_(int32_t *heap, EngineWorkArea *wa, int submodelCount, const int *submodels);
// 0 success, 1 the model cannot be created, 2 the log callbacks cannot be
// installed, 3 the old model cannot be deleted.
int createmodel_(EngineWorkArea *wa);
// Message raised for an error code of the structural analysis (41 is the
// warning 66); 142 for a code without a message of its own.
int tvr_analyzer_message(int code);
// Message raised for a status of the scalarizer or the row-by-row path; 0
// for success (a status outside the table is an unexpected failure, 142).
int tvr_scalarizer_message(int status, bool rowByRow);

// ---- Variable compression and default bounds ---------------------------------
void compressvars_(int32_t *heap, EngineWorkArea *wa);

// ---- SOS, cardinality and all-different sets --------------------------------
// 0 success; 1 out of memory; 2 a member is no generated column (error value
// the set, second error value the variable); 3 a cardinality set without
// cardinality; 4 a member's bounds do not suit the set.
void formatsos_(int32_t *heap, EngineWorkArea *wa, int &status);
// 0 success; 1 out of memory; 2 a member is no generated column.
void formatalldiff_(int32_t *heap, EngineWorkArea *wa, int &status);
void freesosarrays_(EngineWorkArea *wa);

// ---- Names, ranges and convex rows -------------------------------------------
// Mode 1: generic names. Status 0, 1 out of memory, 2 a library call failed.
void loadnames_(int32_t *heap, EngineWorkArea *wa, int mode, int &status);
// Status: 0, 1 out of memory, 3 a range call failed.
int loadranges_(int32_t *heap, EngineWorkArea *wa);
void freeranges_(EngineWorkArea *wa);
// Status 0 or the library's code of the first failing call.
void loadconvexrows_(int32_t *heap, EngineWorkArea *wa, int &status);
// The dummy constraint's 0-based row in the solver model: the same place on
// both load paths, the names and the error-row mapping; -1 when none.
int tvr_dummy_row_index(const EngineWorkArea *wa);
// The engine row of a 0-based solver row (-1 the objective); 0 for the
// dummy row or a row outside the generated ones.
int tvr_engine_row_of_solver_row(int32_t *heap, EngineWorkArea *wa, int solverRow);
// The solver row map of the scalar lists and the row and variable maps of
// the GeneratedModel record; false when memory is short.
bool tvr_build_row_maps(int32_t *heap, EngineWorkArea *wa);

// ---- Matrix read-back ---------------------------------------------------------
// Status 0, 1 out of memory, 2 a library call failed.
void buildmatrix_(int32_t *heap, EngineWorkArea *wa, int &status);
void setblda_(int32_t *heap, EngineWorkArea *wa, int &capacity, int &tempValues, int &tempRows, int &status);
