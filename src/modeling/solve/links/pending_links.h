// Routines of the neighbouring data links that the output operations call:
// the workbook and database export managers. Until their modules land, weak stand-ins answer for them
// (pending_stubs_links.cpp).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "modeling/engine/work_area.h"
#include "modeling/solve/links/output_links.h"

// Writes the numran objects (names packed in kattr, iatend the end of each)
// to the workbook's nranges ranges (krng, irnend); status > 0 on failure.
// flags bit 0 prints the failure's message.
void exportx_(int32_t *heap, EngineWorkArea *wa, const char *file, int numran, const char *kattr, int nranges,
              const char *krng, const int *iatend, const int *irnend, const int *itemTypes, int flags,
              const int *indexValues, int &status);
// Opens a data source: status 0 ready, 1 cannot create the database object,
// 2 the data source reported an error.
void initdbs_(int32_t *heap, EngineWorkArea *wa, const char *source, int length, int &status);
// Writes npairs objects (NUL-ended names, one more NUL after the last) to the
// table's columns (the same form); status 0 on success.
void odbcexp_(int32_t *heap, EngineWorkArea *wa, int npairs, const char *kodbc, int lenodbc, const char *ktable,
              int lentab, const char *kattr, const char *kcol, const int *itemTypes, int flags,
              const int *indexValues, int &status);
