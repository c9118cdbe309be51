// Model copies (model_copy.cpp): internal helpers, and the loaders of other
// model-store files that a copy is built through.
#pragma once

#include "varko.h"

struct Model;

// Inverse of a permutation of length n: inverse[perm[i]] = i. Returns n.
int VQIinvperm(const int *perm, int *inverse, int n);

extern "C" {
// Loaders of quadratic, conic, set and start-point data.
int VQloadQCData(pVQmodel model, int nQCnnz, int *paiQCrows, int *paiQCcols1, int *paiQCcols2, double *padQCcoef);
int VQloadConeData(pVQmodel model, int nCone, char *pszConeTypes, double *padConeAlpha, int *paiConebegcone,
                   int *paiConecols);
int VQloadSETSData(pVQmodel model, int nSETS, char *pszSETStype, int *paiCARDnum, int *paiSETSbegcol,
                   int *paiSETScols);
int VQloadVarStartPoint(pVQmodel model, double *padPrimal);
int VQloadMIPVarStartPoint(pVQmodel model, double *padPrimal);
int VQloadVarStartPointPartial(pVQmodel model, int nCols, int *paiCols, double *padPrimal);
int VQloadMIPVarStartPointPartial(pVQmodel model, int nCols, int *paiCols, int *paiPrimal);
}
