// The cut pool of a model: the cutting planes the MIP search generates for
// it (and the linear cuts other solves keep in a pool of their own, such as
// the objective cuts of the objective pool). The pool stores its cuts
// row-wise and is the master copy; the model keeps a copy of every cut as a
// row behind its own rows (type, right-hand side) with the coefficients in
// the growth room behind each column's own entries. Activating a cut only
// changes the type of its row (a free row "N" while inactive), in the loaded
// simplex instance too, so that the next solve starts warm.
//
// Model fields the pool relies on: `cutpool` (the pool, may be null),
// `nCutsInt` (cuts in use: VQuseCuts has added the cut rows to `nCons` and
// the cut entries to the column lengths) and `cutsValid` (cuts inserted: the
// model's copy holds every cut; every add, delete or reshape clears it).
#pragma once

#include <cstdint>

struct lmat;
struct Model;
struct cgraph;
struct lpdata;
struct BnbContext;

// Activity states of a cut.
enum : signed char { CUT_STATE_INACTIVE = 0, CUT_STATE_ACTIVE = 1, CUT_STATE_PERMANENT = 2 };

// Flag bits of a cut.
enum : unsigned char {
  CUT_FLAG_BRANCH = 0x08,   // branching constraint of tree nodes
  CUT_FLAG_BASIS = 0x10,    // derived from an LP basis row
  CUT_FLAG_CLIQUE = 0x20,   // tag "CLIQUE"
  CUT_FLAG_BINARY = 0x40,   // all coefficients on binary columns
  CUT_FLAG_NOTOUCH = 0x80   // never reported slack or inactive, never folded
};

struct CutPool {
  lmat *cut_rows;          // one vector per cut: columns and coefficients
  int *col_cut_nnz;        // per model column: cut entries in its growth room
  char *cut_type;          // 'L', 'G', 'E' ('N' only as deletion mark)
  double *cut_rhs;
  double *slack_bound;     // upper bound on the slack, 1e30 unknown
  double *coef_max;        // largest |coefficient| stored
  signed char *cut_state;  // CUT_STATE_*
  unsigned char *cut_flags;
  unsigned char *cut_class;  // class code of the cut's tag, 0 unclassified
  int *slack_count;        // consecutive solves with a basic slack
  int num_cuts;
  int cut_capacity;
  int notouch_count;
  int col_cut_nnz_size;
  int *work_rows;          // row-type change list: rows, then one char per row
  int work_rows_cap;
};

// Rows of the working LP by class, for the search.
struct CutRowLists {
  int n_excl_rows, n_vub_rows, n_bincont_rows;
  int *excl_rows;     // two ints per row: row, 0
  int *vub_rows;      // two ints per row: row, 0
  int *bincont_rows;  // one int per row
};

// Row information of the search's cut rows: the class tag and the pool
// position of each cut row the search appended to its working model.
struct CutPoolInfo {
  int nRows;       // cut rows described
  int nRowsAlloc;
  int *paiPoolPos; // pool position of each cut row
  char *pachKind;  // class tag of each cut row
};
// Frees the arrays of the row information and zeroes it.
void cp_destroy_info(CutPoolInfo *info);

// ---- Pool record, adding, space, reading (cut_pool.cpp) --------------------
CutPool *cp_create();
void cp_destroy(CutPool **pool);
// Number of cuts of a model's pool (0 without one).
int cp_num_cuts(const Model *model);
int VQfreeCutpool(Model *model);
void VQdeleteCutsVals(Model *model);
int VQaddCuts(Model *model, int ncuts, const signed char *states, const char *types, const int *beg,
              const double *val, double drop_tol, const int *ind, const double *rhs, int keep_small, int max_cuts);
int cp_insert_one_cut_cutpool2(Model *model, int nnz, const int *ind, const double *val, double rhs,
                               double drop_tol, int sense);
// Appends one active cut sum val[k] x[idx[k]] (<= bound for direction 1,
// >= bound for direction -1) to `pool`, leaving out |val| <= tol; for pools
// that are not (yet) the model's own, such as the objective pool's. 0, 2010,
// 2012 or 2024 for bad arguments, 2001.
int cp_insert_one_cut_cutpool2(Model *model, CutPool *pool, int nnz, const int *idx, const double *val, int kind,
                               double bound, double tol, int dir);
int cp_insert_one_cut_cutpool(CutPool *pool, int nnz, const int *ind, const double *val, int sense, double rhs);
int cp_insert_cuts_cutpool(CutPool *pool, int count, const int *rows, const lmat *src, const double *src_rhs,
                           const int *src_sense);
// Drops the pool's cuts and keeps their storage.
void cp_clear_cuts(CutPool *pool);
int VQincCutpoolSpace(Model *model, int more_cuts, int more_nnz);
void VQcheckFreeSpaceCutpool(Model *model, int need);
int VQfixCutpoolSpace(Model *model);
int VQgetCutsInfo(Model *model, int *ncuts, signed char *states);
int VQgetCut(Model *model, int k, signed char *state, unsigned char *flags, unsigned char *cls, char *type,
             int *nnz, int *ind, double *val, double *rhs);
int VQgetCutPrt(Model *model, int k, signed char *state, char *type, unsigned char *cls, int *nnz, int **ind,
                double **val, double *rhs);
void cp_get_cut(const CutPool *pool, int k, int *nnz, int *ind, double *val, double *rhs, int *sense);
int VQgetCutsConsType(Model *model, int n, const int *idx, char *types);
int VQgetCutsRHS(Model *model, int n, const int *idx, double *rhs);
void VQgetCutsFlag(Model *model, int n, const int *idx, unsigned char *flags);
void VQgetCutsClass(Model *model, int n, const int *idx, unsigned char *classes);
double cp_get_cut_coef_max(Model *model, int k);
double cp_get_slack_bound(Model *model, int k);
int VQsetCutsFlag(Model *model, int n, const int *idx, const unsigned char *bits);
int VQunsetCutsFlag(Model *model, int n, const int *idx, const unsigned char *bits);
int VQsetCutsClass(Model *model, int n, const int *idx, const unsigned char *classes);
void cp_mark_cut_as_notouch(Model *model, int k);
int cp_setup_info(CutRowLists *lists, const lpdata *lp, const Model *model);
void cp_destroy_info(CutRowLists *lists);

// ---- Cut rows in the model, activation, slack counters (cut_rows.cpp) -------
int VQinsertCuts(Model *model);
int VQuseCuts(Model *model);
int VQunuseCuts(Model *model);
int VQgetCutColPrt(Model *model, int j, int *count, int **rows, double **vals);
int VQsetCutsActive(Model *model, int n, const int *idx);
int VQunsetCutsActive(Model *model, int n, const int *idx);
int VQsetCutsPermActive(Model *model, int n, const int *idx);
void VQresetSlackCounter(Model *model);
void VQupdateSlackCounter(Model *model, const int *rowstat, int ignored);
int VQcheckBasisSlackCounter(Model *model, const int *rowstat, int slack_limit, int keep_active, int min_nnz);
void cp_get_active_on_j(Model *model, int j, int *count, int *out);
// Row-type change list shared with the editing of cut types: reserves the
// list when the copy is valid (false: the fast path is abandoned and the
// copy marked stale), queues one change, and applies the list.
bool cp_reserve_type_list(Model *model);
void cp_queue_type(Model *model, int *count, int row, char type);
void cp_apply_type_list(Model *model, int count);
// Releases a simplex instance that carries the cut rows while the cuts are
// not in use, so that a solve of the model alone does not see them.
void cp_drop_stale_lp(Model *model);
// Marks the model's copy of the cuts stale and releases the solver memory
// built from it.
void cp_invalidate_copy(Model *model);

// ---- Editing and deleting (cut_edit.cpp) -----------------------------------
int VQmodifyCutsAij(Model *model, int k, int col, double value);
int VQinsertCutsAij(Model *model, int k, int col, double value);
int VQinsertEmptySpacesCut(Model *model, int k, int n);
int VQinsertEmptySpacesCuts(Model *model, const int *counts);
int VQreplaceCut(Model *model, int k, int nnz, const int *ind, const double *val, char type, double rhs,
                 unsigned char cls);
int cp_modifyCut(Model *model, int k, char type, int count, const int *ind, const double *val, double rhs,
                 int *work);
int cp_modified_cut(Model *model, int k);
int VQmodifyCutsRHS(Model *model, int n, int *idx, const double *rhs);
int VQmodifyCutsType(Model *model, int n, const int *idx, const char *types);
int VQdeleteCuts(Model *model, int n, const int *idx);
// Column c is fixed (lb = ub) in bounds that a pooled cut may take: under a
// running search only when the search's global bounds fix it too.
bool cp_fixed_globally(const Model *model, int c, const double *lb, const double *ub);
void VQdeleteFixed(Model *model, const double *lb, const double *ub);
int cp_reduce_nnz_last_ncuts(Model *model, int last, const double *lb, const double *ub, const int *colstat,
                             int keep_k);

// ---- Scans (cut_scan.cpp) ----------------------------------------------------
int cp_check_for_vio_cuts(Model *model, const double *x, const double *lb, const double *ub, int *out, int *count,
                          double tol, int max_count, int max_len);
int VQgetCutsViolation(Model *model, int n, const int *idx, const double *x, double *viol, int scaled);
int cp_check_for_inactive_cut(Model *model, const double *x, const double *, const double *, int k, int any_state,
                              double tol, double dual_tol);
// Records of the slack-cut scan: cut index and |normalised violation|.
struct CutSlackPair {
  int k;
  double r;
};
int cp_check_for_inactive_cuts(Model *model, const double *x, const double *lb, const double *ub,
                               CutSlackPair *out, int *count, double tol, int max_count, int min_len);
int cp_get_inactive_basis_cuts(Model *model, int *out, int *count, int max_count, int min_len, int ignored,
                               double tol, const double *x);
int cp_get_inactive_cuts(Model *model, int first_new, int *out, int *count, int max_count, int min_len,
                         int long_len, int ignored, int slack_limit, const double *x, double tol);
int cp_get_inactive_cuts_cut_class(Model *model, int *out, int *count, int max_count, int mode, const double *x,
                                   double tol, int cls);
void cp_cal_slack_bounds(Model *model, int first, const double *lb, const double *ub);
double cp_cal_slack_bound(Model *model, int k, const double *lb, const double *ub);
double cp_set_slack_bound(Model *model, int k, double value);

// Frees a conflict graph and sets the pointer to null.
void cgraph_destroy(cgraph **graph);
