// The LU back-end kinds that exist in name only: the `glu` adaptor (kind 5),
// whose constructor always fails, and the `xlu` package (kind 6), refused at
// creation. Only the entries the LU dispatch calls are provided.
#pragma once

#include "clib/simplex/glp.h"

void *glu_create(glp *g, int *code);
void glu_delete(glp *g);
int glu_fact(glp *g);
int glu_update(glp *g);
void glu_ftran(glp *g, svec *v);
void glu_btran(glp *g, svec *v);
double glu_get_rcond(glp *g);
double glu_get_condest1(glp *g);
double glu_get_condest2(glp *g);
double glu_get_condest4(glp *g);
int glu_get_wfact(glp *g);
int glu_eta_size(glp *g);
int glu_num_pnonz(glp *g);
int glu_num_lnonz(glp *g);
int glu_num_unonz(glp *g);
int glu_num_spsize(glp *g);
int glu_get_npcand(glp *g);
int glu_lusp_len(glp *g);
void glu_reset_lusp(glp *g);
void glu_eta_roll(glp *g);
int glu_set_ipar(glp *g, int id, int value);
int glu_get_ipar(glp *g, int id, int *value);
int glu_set_dpar(glp *g, int id, double value);
int glu_get_dpar(glp *g, int id, double *value);
int glu_get_iinfo(glp *g, int id, int *value);
int glu_get_dinfo(glp *g, int id, double *value);
int glu_get_lu_stat(glp *g);
int glu_get_rank(glp *g);
int glu_get_singular_idx(glp *g, int *pos, int *row, int k);
int xlu_get_lu_stat(glp *g);
int xlu_get_rank(glp *g);
