// Internal interface of the quadratic, conic, semidefinite, set,
// all-different and nonlinear parts of the model store: the storing cores
// shared by the loaders and the modification routines, the invalidation
// steps they run after a change, and the services of other subsystems they
// call.
#pragma once

#include <cstdio>

#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/model_services.h"

// ---- Quadratic store (model_load_quad.cpp) ---------------------------------
// Stores the terms as the model's whole quadratic data (replacing what was
// there); the core of VQloadQCData.
int VQloadQCData2(Model *model, int n, const int *rows, const int *cols1, const int *cols2, const double *coef);
// Outside-linearization of quadratic terms (instruction-list linearizer).
int VQlinearizedQCData(Model *model, int n, const int *rows, const int *cols1, const int *cols2,
                       const double *coef);
// Checks one term: 2052 for a row outside [-1, nCons), 2049 for a column
// outside [0, nVars), 2025 for a NaN coefficient.
int vqi_qc_check_term(const Model *m, int row, int c1, int c2, double coef);
// Quadratic rows laid out for storing: rows ascending (objective first), per
// row its terms grouped by first column with repeated pairs averaged and zero
// terms dropped.
struct QCRowSet {
  int nRows = 0;
  int nTerms = 0;
  int *rowIdx = nullptr;  // model row of each quadratic row
  int *rowBeg = nullptr;
  int *rowCnt = nullptr;
  int *rows = nullptr;  // per term
  int *cols1 = nullptr;
  int *cols2 = nullptr;
  double *coef = nullptr;
  ~QCRowSet();
};
// Builds the row set of the n given terms (already checked); terms with
// coefficient 0.0 are left out. 2001 when memory is short.
int vqi_qc_build_rows(const Model *m, int n, const int *rows, const int *cols1, const int *cols2,
                      const double *coef, QCRowSet *out);
// Installs the quadratic store from the existing rows of the model (when
// `keepOld`) and the rows of `add`, rows ascending, with the given spare
// capacities. Replaces the store only on success.
int vqi_qc_install(Model *m, bool keepOld, const QCRowSet &add, int rowReserve, int termReserve);
// Recounts panQCvarCnt and nNLPvars from the stored terms.
int vqi_qc_count_vars(Model *m);

// ---- Cone and set input checks (model_load_cone.cpp, model_load_sets.cpp) ----
// Member-count rule of a cone type ('Q' at least 1, 'R' at least 2, 'E' and
// 'P' exactly 3): 0, 2050 for a wrong count, 2004 for an unknown type.
int vqi_cone_size_rule(char type, int64_t n);
// Checks cones given for loading or appending: arrays present (2010), counts
// and starts (2012), sizes, power-cone exponents (2004), columns in range and
// in at most one cone (2049; `taken` marks columns of cones already stored,
// may be null), NaN exponents (2025). Sets *total to the number of members.
int vqi_check_cones(const Model *m, int nCone, const char *types, const double *alpha, const int *beg,
                    const int *cols, const char *taken, int64_t *total);
// Member-count rule of a set code (1 and 3 at least 1, 2 at least 2, 4 any):
// 0, 2050 for a wrong count, 2004 for an unknown code.
int vqi_set_size_rule(int code, int64_t n);
// Checks sets given for loading or appending: arrays present (2010), counts
// and starts (2012), codes and sizes, cardinalities of cardinality sets
// (2010 absent, 2047 negative), columns in range and once per set (2049).
// Sets *total to the number of members and *anyCard when a cardinality set
// is among them.
int vqi_check_sets(const Model *m, int nSets, const char *types, const int *card, const int *beg, const int *cols,
                   int64_t *total, bool *anyCard);

// ---- Nonlinear pattern (model_load_nlp.cpp) --------------------------------
// Recounts nNLPvars from the nonlinear columns and the nonlinear objective.
void vqi_nlp_count_vars(Model *m);

// ---- Invalidation steps after a change of these data ------------------------
namespace nlchg {
// Solution record stale: model status 14, solution status 12 unless 13,
// method 0; resized to the model. Returns the resize code.
int sol(Model *m, bool basisToo = false);
void mipd(Model *m);
void mipu(Model *m);
void pre(Model *m);
void freemem(Model *m);
void nlpfree(Model *m);
void jac(Model *m);
void cut(Model *m);
void ana(Model *m);
void loaded(Model *m);
// Stale-solution reset of a structural load; returns the resize code.
int stale_reset(Model *m);
}  // namespace nlchg

// ---- Semidefinite source text (model_load_cone.cpp) ------------------------
int VQI_writePOSDDataSrc(Model *model, const char *path, const char *mode);

// ---- Services of other subsystems ----------------------------------------
extern "C" VQ_API int VQloadInstruct(pVQmodel model, int nCons, int nObjs, int nVars, int nNumbers,
                                     int *panObjSense, char *pszConType, char *pszVarType, int *panInstruct,
                                     int nInstruct, int *paiVars, double *padNumVal, double *padVarVal,
                                     int *paiObjBeg, int *panObjLen, int *paiConBeg, int *panConLen,
                                     double *padLB, double *padUB);
int ipdata_count_ints(Model *model);
