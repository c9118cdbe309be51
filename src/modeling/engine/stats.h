// The STATS report and the scaling check on the generated model, and the
// max-heap helpers that order rows by weight.
#pragma once

#include <cstdint>

#include "modeling/engine/work_area.h"

void dostats_(int32_t *heap, EngineWorkArea *wa);
// status 0 reported, 1 no model generated in this run, 2 no scratch memory.
void statsdrvr_(int32_t *heap, EngineWorkArea *wa, int mode, int &status);
void stats_(int32_t *heap, EngineWorkArea *wa, int mode, const double *coef, const int *rows, const int *starts,
            const int *nonlinear, const double *rhs, const int *rowTypes, int *rowList, int64_t *weights);
// Largest and smallest coefficient magnitude (rows 2..R of the right-hand
// side count as column 0); with bit 0 of flags set, message 205 when they
// pass the scaling limit.
void checkscale_(int32_t *heap, EngineWorkArea *wa, const double *coef, const int *starts, const int *rows,
                 const double *rhs, int flags, double &largest, int &largestRow, int &largestColumn,
                 double &smallest, int &smallestRow, int &smallestColumn);
// Max-heap of n row numbers (1-based) on keys indexed by row number: heapit_
// builds it, heapfr_ moves the largest to position n and restores 1..n-1.
void heapit_(int n, int unused, int *list, const int64_t *keys);
void heapfr_(int n, int unused, int *list, const int64_t *keys);
void tvr_sift_down(int *list, const int64_t *keys, int i, int n);
