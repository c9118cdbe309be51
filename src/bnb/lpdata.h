// lpdata: the analysed working copy of a model's linear part that MIP
// presolve, the branch-and-bound search, the cut separators and the
// heuristics share. It holds the matrix by columns and by rows, row senses as
// codes, optional bound copies, the objective as a sparse list, row and
// column classes and flag words, the markers of nonlinear, quadratic, conic
// and semidefinite structure, and the row activity bounds that bound
// tightening keeps current through the four incremental update routines.
//
// A record is embedded by value in its owner and passed by pointer. It is
// built from one Model and refers to it for what it does not copy.
#pragma once

#include <cstdint>

#include "bnb/lmat.h"

struct Model;
struct ipdata;
struct cgraph;

// Finiteness of a bound in the working-data routines.
constexpr double LPD_INF = 1e30;
constexpr double LPD_FIN = 1e28;
inline bool lpd_lb_finite(double l) { return l > -LPD_FIN; }
inline bool lpd_ub_finite(double u) { return u < LPD_FIN; }
// Integer bound sentinels of ipdata and their finiteness.
constexpr int32_t LPD_INT_LB_NONE = -2147483647 - 1;
constexpr int32_t LPD_INT_UB_NONE = 2147483647;
inline bool lpd_int_lb_finite(int32_t l) { return l > -2147483646; }
inline bool lpd_int_ub_finite(int32_t u) { return u < 2147483645; }

// Row flag bits (row_flags).
enum : int32_t {
  LPD_ROW_INTCOEF = 0x1,       // all free coefficients integral
  LPD_ROW_UNRELIABLE = 0x2,    // activity bounds stale: recompute before use
  LPD_ROW_REMOVED = 0x4,       // removed row, skipped by every pass
  LPD_ROW_SEMIFREE_WORK = 0x8, // working mark of the semi-free row pass
  LPD_ROW_NONLINEAR = 0x10,
  LPD_ROW_TIGHT_EQ = 0x20,     // inequality met with equality by every optimum
  LPD_ROW_DELICATE = 0x40,
  LPD_ROW_EQ_AS_GE = 0x80,
  LPD_ROW_EQ_AS_LE = 0x100,
  LPD_ROW_SEMIFREE_WORK2 = 0x200,
  LPD_ROW_SC_PAIR = 0x400,
  LPD_ROW_LOCKED = 0x1000,
  LPD_ROW_SEMIFREE = 0x2000,
  LPD_ROW_GUB_MEMBERS = 0x8000,
  LPD_ROW_ZERO_OK = 0x400000,  // row holds with every column at its value nearest zero
};

// Column flag bits (col_flags).
enum : int32_t {
  LPD_COL_DETERMINED = 0x2,
  LPD_COL_IMPLIED_INT = 0x8,
  LPD_COL_NONLINEAR = 0x10,
  LPD_COL_GUB = 0x20,
  LPD_COL_ONE_LOCK = 0x40,
  LPD_COL_FIRST_ROW_ONLY = 0x80,
  LPD_COL_ONE_EQ_AS_INEQ = 0x100,
  LPD_COL_CONE_HEAD = 0x200,
  LPD_COL_CONE_MEMBER = 0x400,
  LPD_COL_BIGM = 0x800,
  LPD_COL_SC = 0x2000,
  LPD_COL_SC_IND = 0x4000,
  LPD_COL_GUB_BOTH_SIGNS = 0x10000,
  LPD_COL_SEMIFREE = 0x20000,
  LPD_COL_EXT_200000 = 0x200000,
  LPD_COL_POSD = 0x1000000,
  LPD_COL_BIGM2 = 0x2000000,
};

struct lpdata {
  lmat *acol;               // column-wise matrix, rows ascending in each column
  lmat *arow;               // row-wise matrix
  lmat *aux_mat;            // third matrix slot
  int32_t *obj_nz_index;    // columns with |c| above the objective tolerance (int block)
  double *obj_nz_value;     // their coefficients (owned)
  int32_t obj_nnz;
  int32_t obj_flags;        // flag word of the objective row
  int32_t obj_nterms;
  int32_t obj_nfin_min;
  int32_t obj_nfin_max;
  int32_t obj_nupdates;
  double obj_res_max;
  double obj_res_min;
  double *obj_dense;        // optional dense objective (borrowed)
  Model *obj_model;         // model whose objective is read when obj_dense is null
  int32_t obj_nnonlin;
  double obj_absmax;
  double obj_abslast;
  double obj_tight_guard;
  int32_t *row_sense;       // 0 E, 1 L, -1 G, -2 N; base of the int block (owned)
  uint32_t iwork_size;      // ints in the int block
  int32_t *class_scratch;   // (int block)
  char *row_class;          // (owned)
  char *row_mark;           // (owned)
  int32_t *row_mark_col;    // (owned)
  int32_t n_row_marks;
  int16_t *col_class;       // nc+ec+1 (owned)
  void *owned_scratch;      // (owned)
  int32_t *col_dnlocks;     // 2*nc (owned); col_uplocks is its second half
  int32_t *col_uplocks;
  int32_t obj_sense;        // 1 minimise, -1 maximise
  double obj_sign;          // 1.0 or -1.0
  int32_t ncols;
  int32_t nrows;
  int32_t ncones;
  int32_t nposd;
  int32_t nnz;
  int32_t row_cap;          // nr+er
  int32_t extra_cols;       // ec
  int32_t ncols_added;
  double obj_const;
  double zero_tol;
  int32_t acol_ok;
  int32_t arow_ok;
  int32_t nnz_ok;
  double *lb;               // nc+ec; one allocation with ub and rhs (owned)
  double *ub;
  double *rhs;              // nr
  char *sense;              // nr+er letters (owned)
  lmat *acol_orig;          // (owned)
  int32_t *row_nfin_min;    // (int block)
  int32_t *row_nfin_max;    // (int block)
  int32_t *row_nterms;      // (int block)
  int32_t *row_flags;       // nr+er+1 (owned)
  double *row_res_max;      // 2*(nr+er)+1 (owned); row_res_min is its second half
  double *row_res_min;
  double *row_rmax;         // nr+er+1 (owned)
  int32_t *row_nupdates;    // (int block)
  int32_t n_unreliable_rows;
  int32_t *col_flags;       // nc+ec+1 (owned)
  int32_t *row_nlflags;     // nr+er+1 (owned)
  int32_t n_nlrows;
  int32_t has_nonlinear;
  int32_t n_qcnnz;
  int32_t n_conennz;
  int32_t n_posdnnz;
  int32_t nlp_convex;
  int32_t n_obj_classes;
  int32_t *obj_class;       // (int block)
  int32_t *obj_class_order; // (int block)
  int32_t n_dropped;
  int32_t n_zero_aij;
  int32_t *zero_aij;        // (column, row) pairs (owned)
  double max_coef_ratio;
  int32_t max_coef_ratio_row;
  Model *model;             // the model the record was built from (borrowed)
};

// Semicontinuous pair list: binary y switches column x on.
struct SCentry {
  int32_t ind_col;  // y
  int32_t sc_col;   // x
  int32_t lo_row;   // row giving x >= L*y, -1 none
  int32_t up_row;   // row bounding x by a multiple of y, -1 none
  double lo_mult;   // L
};
struct SClist {
  SCentry *entries;
  int32_t *col_entry;  // per column: 1 + entry index, 0 none
  int32_t n;
  int32_t cap;
  int32_t col_entry_size;
};

// ---- Record lifecycle -----------------------------------------------------
int lpdata_allocate(Model *model, int with_bounds, int with_activity, lpdata *lp, int extra_rows,
                    int extra_cols, double zero_tol, int extra_nnz, int unit_nonlinear,
                    int with_obj_classes);
int lpdata_set_dim(Model *model, lpdata *lp, double zero_tol);
int lpdata_load_nlp_set_nlp_flags(Model *model, lpdata *lp, int n_nlp_nnz, int n_nlp_obj,
                                  int extra_rows, int extra_cols);
void lpdata_delete(lpdata *lp);
void lpdata_delete_a(lpdata *lp);
void lpdata_delete_acol(lmat **slot);
int lpdata_create_acol(lpdata *lp);
void lpdata_delete_arow(lpdata *lp);
int lpdata_create_arow(lpdata *lp);
int compare_w_sort(const void *a, const void *b);
// Objective coefficient of column j as the record reads it.
double lpdata_obj_coef(const lpdata *lp, int j);

// ---- Column classification and column structures --------------------------
int lpdata_colcla(Model *model, lpdata *lp, int16_t *col_class, const char *row_class,
                  const int32_t *int_index, const int32_t *col_status, const double *lb,
                  const double *ub, const double *obj, const double *rhs, int32_t *partner,
                  int mark_sb_companions, int mark_gub_cols);
int find_imply_conts(Model *model, lpdata *lp, int16_t *col_class, const char *row_class,
                     const int32_t *int_index, const int32_t *col_status, const double *lb,
                     const double *ub, const double *obj, const double *rhs, int32_t *partner);
int lpdata_colcla_no_nlp(Model *model, lpdata *lp, int8_t *col_class, const char *row_class,
                         const int32_t *int_index, const int32_t *col_status, const double *lb,
                         const double *ub, const double *obj, const double *rhs, int32_t *partner);
int lpdata_find_bigM_vars(lpdata *lp, ipdata *ip, const double *lb, const double *ub,
                          const double *rhs, int32_t *scratch, double c, double e);
int lpdata_find_bigM_vars2(lpdata *lp, ipdata *ip, const double *lb, const double *ub,
                           const double *rhs, int32_t *scratch, double c, double e);
int lpdata_setup_SClist(Model *model, lpdata *lp, ipdata *ip, const double *lb, const double *ub,
                        const double *rhs, SClist *list, int32_t *paired, const int32_t *col_count);
int lpdata_check_SClist_i(int k, lpdata *lp, ipdata *ip, const double *lb, const double *ub,
                          const double *rhs, SClist *list, const int32_t *col_status);
void lpdata_delete_SClist(SClist *list);
int lpdata_int_SC_lj(lpdata *lp, ipdata *ip, const double *rhs, const SClist *list,
                     int32_t *levels, int32_t *up_levels, double tol, int32_t *row_marks,
                     const int32_t *col_status);
int lpdata_set_varpriority_eq(lpdata *lp, ipdata *ip, const double *lb, const double *ub,
                              Model *model, const char *row_class, int32_t *prio,
                              const double *frac);

// ---- Row classification -----------------------------------------------------
int lpdata_rowcla(lpdata *lp, Model *model, char *row_class, int32_t *mark, double ft, double ct,
                  int with_class14, int32_t *int_index, const int32_t *int_lb,
                  const int32_t *int_ub, int32_t *n_gub_out, int32_t *col_mark,
                  int32_t *infeas_row, const double *lb, const double *ub, const double *rhs,
                  int rhs_only, double *scratch, int32_t *gub_member, int32_t *max_count);
int lpdata_rowcla_irow(lpdata *lp, int row, int with_class14, const int32_t *int_index,
                       const int32_t *int_lb, const int32_t *int_ub, double ft, double ct,
                       int unused, int32_t *infeas, const double *lb, const double *ub,
                       const double *rhs, const int32_t *col_status, int32_t *integral);
int lpdata_rowcla_irow_no_rowbounds(lpdata *lp, int row, const int32_t *int_index, int unused,
                                    int32_t *infeas, const double *lb, double ft, double ct,
                                    const double *ub, const double *rhs,
                                    const int32_t *col_status, int32_t *integral);
int lpdata_rowcla_eq(lpdata *lp, const char *row_class, const int16_t *col_class, int n_list,
                     const void *unused_a, const void *unused_b, double unused_tol, double ct,
                     const int32_t *int_index, const int32_t *list, int32_t *count_out,
                     const int32_t *col_count, const double *obj, const double *lb,
                     const double *ub, const double *rhs, int32_t *lock_num);
int lpdata_set_semi_free_row(Model *model, lpdata *lp, int16_t *col_class, const char *row_class,
                             void *unused_a, const int32_t *col_status, const double *lb,
                             const double *ub, const double *obj, void *unused_b);
int lpdata_test_infeas_rows(lpdata *lp, int32_t *redundant, double ft);

// ---- Row activity bounds ----------------------------------------------------
int lpdata_setup_rowbounds(lpdata *lp, Model *model, double *work, int start,
                           const int32_t *int_index, const int32_t *int_lb,
                           const int32_t *int_ub);
int lpdata_setup_rowbounds2(lpdata *lp, Model *model, double *rhs_work, int start,
                            const double *lb, const double *ub, const int32_t *int_index,
                            const int32_t *int_lb, const int32_t *int_ub);
void lpdata_setup_rowbounds_irow(lpdata *lp, const double *rhs, const double *lb, const double *ub,
                                 const int32_t *int_index, const int32_t *int_lb,
                                 const int32_t *int_ub, int row, const int32_t *col_filter);
int lpdata_setup_rowbounds_irow_prob(Model *model, lpdata *lp, const double *lb, const double *ub,
                                     const double *rhs, const int32_t *int_index,
                                     const int32_t *int_lb, const int32_t *int_ub, int row);
void lpdata_setup_rowbounds_obj(lpdata *lp, const double *lb, const double *ub,
                                const int32_t *int_index, const int32_t *int_lb,
                                const int32_t *int_ub, const int32_t *col_filter);
double lpdata_setup_rowbounds_irow2(lpdata *lp, const double *rhs, const double *lb,
                                    const double *ub, const int32_t *int_index,
                                    const int32_t *int_lb, const int32_t *int_ub, int row,
                                    const int32_t *col_filter, int excl, int32_t *nterms,
                                    int32_t *nfin_max, int32_t *nfin_min, double *res_max,
                                    double *res_min);
void lpdata_setup_rowbounds_obj2(lpdata *lp, const double *lb, const double *ub,
                                 const int32_t *int_index, const int32_t *int_lb,
                                 const int32_t *int_ub, const int32_t *col_filter, int excl,
                                 int32_t *nterms, int32_t *nfin_max, int32_t *nfin_min,
                                 double *res_max, double *res_min);
void lpdata_setup_rowbounds_obj3(lpdata *lp, const double *lb, const double *ub,
                                 const double *obj, const int32_t *int_index,
                                 const int32_t *int_lb, const int32_t *int_ub,
                                 const int32_t *col_filter, int excl, int32_t *nterms,
                                 int32_t *nfin_max, int32_t *nfin_min, double *res_max,
                                 double *res_min);
void lpdata_cal_rowbounds_row(int sense, int n, const int32_t *cols, const double *vals,
                              int32_t *nterms, double rhs, int32_t *nfin_min, int32_t *nfin_max,
                              double *res_max, double *res_min, const double *lb,
                              const double *ub, const int32_t *int_index, const int32_t *int_lb,
                              const int32_t *int_ub);
void lpdata_update_row_lp_lbound(lpdata *lp, int j, double old_lb, double new_lb);
void lpdata_update_row_lp_ubound(lpdata *lp, int j, double old_ub, double new_ub);
void lpdata_update_row_lbound(lpdata *lp, int j, int32_t old_lb, int32_t new_lb);
void lpdata_update_row_ubound(lpdata *lp, int j, int32_t old_ub, int32_t new_ub);
void lpdata_set_rmax(lpdata *lp, double *out, const int32_t *col_filter);
int lpdata_check_if_zero_tol_prg(lpdata *lp, ipdata *ip, Model *model, const double *lb,
                                 const double *ub);
void lpdata_print_large(lpdata *lp);

// ---- Bound tightening by activity propagation --------------------------------
int lpdata_ip_tighing(lpdata *lp, Model *model, int unused, int n, int use_obj,
                      const int32_t *int_cols, double int_tol, double lo, double cut,
                      const int32_t *int_index, int32_t *int_lb, int32_t *int_ub,
                      const double *rhs, double *lb, double *ub, double *work,
                      const int32_t *filter1, const int32_t *filter2, int32_t *n_fixed,
                      int write_back, int to_model);
int lpdata_ip_tighing_j(int j, lpdata *lp, Model *model, int unused, int use_obj,
                        const int32_t *int_index, double int_tol, double lo, double cut,
                        int32_t *int_lb, int32_t *int_ub, const double *rhs, double *lb,
                        double *ub, const int32_t *filter, int write_back);
int lpdata_lp_tighing(lpdata *lp, double *lb, double *ub, const double *rhs, int use_obj,
                      const int32_t *int_index, double lo, double cut, double g, double h,
                      const int32_t *int_lb, const int32_t *int_ub, int unused, int huge_mode,
                      const int32_t *filter1, const int32_t *filter2, int max_len,
                      int32_t *count);
int lpdata_find_lp_tig_bound_j(int j, lpdata *lp, const double *lb, const double *ub,
                               const double *rhs, int use_obj, double lo, double cut, double tol,
                               int unused, const int32_t *int_index, const int32_t *int_lb,
                               const int32_t *int_ub, const int32_t *filter1,
                               const int32_t *filter2, double *new_lb, double *new_ub,
                               int32_t *lb_found, int32_t *ub_found, int32_t *src_rows);
int lpdata_ip_row_tighing(lpdata *lp, Model *model, int unused, const int32_t *int_index,
                          int32_t *int_lb, int32_t *int_ub, double int_tol, const double *rhs,
                          double *lb, double *ub, double *work, const int32_t *filter1,
                          const int32_t *filter2, int32_t *n_fixed, int write_back,
                          int to_model);
int lpdata_insert_gubs_cgraph_j(lpdata *lp, Model *model, const double *lb, const double *ub,
                                const int32_t *filter, cgraph *graph, int j);
int lpdata_insert_plantlocs_cgraph_j(lpdata *lp, Model *model, const double *lb,
                                     const double *ub, const int32_t *filter, cgraph *graph,
                                     int j);

// ---- Small services used with the record --------------------------------------
// Largest row violation of the slacks by row sense (free rows skipped).
double do_slack_feas(const double *slacks, const lpdata *lp, int unused);
