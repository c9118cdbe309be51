// Helpers shared by the files of the built-in LU back end (clu_*.cpp).
#pragma once

#include <cstdint>

#include "clib/simplex/clu.h"

void *clu_malloc(int64_t bytes);
void *clu_calloc(int64_t bytes);
void clu_free(void *p);
void clu_elems_free(CluElems *e);
int64_t clu_elim_ws_bytes(int m);
void clu_layout_post(CluFactor *clu);
double clu_adjust_density(double d, int m);
int lufac(CluFactor *clu, int m, const svcol *cols, const int *header);
int lutpos(CluFactor *clu, int m, const CluVec *src, CluVec *dst, int64_t *total);
