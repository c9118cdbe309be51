// Services of the cut loop shared by the separators, the search and the
// heuristics: the one door for new cuts, the objective-step lattice, the
// list of one-variable bounds found by a pass, the per-pass work record and
// the cut statistics.
#pragma once

#include <cstdint>

struct BnbContext;
struct Model;

// ---- Adding a cut (cut_add.cpp) ---------------------------------------------
// Hands one row to the working model's cut pool. Returns 1 (stored), 2 (no
// row: nothing above drop_tol, or a one-variable cut applied as a bound), -1
// (refused or failed) or 2015 (a bound change of the working model failed).
int bnb_add_cut(BnbContext *ctx, int max_cuts, int sense, int nnz, const int *ind, const double *val, double rhs,
                double drop_tol, int *ncuts, int keep_small, double *row_adjust, int basis_cut, const char *tag);
// Class code of a cut tag (0 for an unknown or null tag).
unsigned char cut_class_of_tag(const char *tag);

// ---- Objective-step values (obj_step.cpp) -------------------------------------
// Nearest value i*max(a,b) + j*min(a,b) below g, and above g (less a
// tolerance); g itself when the search is not attempted or not completed.
double vqttngp(double a, double b, double g);
double vqttngp_ge(double a, double b, double g);

// ---- Implied-integer detection (implied_int.cpp) --------------------------------
struct lpdata;
// Continuous columns of the working LP that must take integral values:
// mark (n + m ints) gets 1 for them; cnt (2m ints) and rhs (m doubles) are
// work. Returns their number (0 also when the row-order list cannot be
// allocated) and fills the search's row-order list.
int bnb_find_ints(BnbContext *ctx, int *mark, int *cnt, double *rhs, double tol);
// The structure test on the columns still undecided (mark 0): the number of
// further columns marked 1.
int vq_int_test(const lpdata *lp, Model *model, int ignored, int *mark, int *cnt2, int *iwork, double tol,
                const double *rhs, const double *lb, const double *ub);

// ---- One-variable bounds of a pass (bound_list.cpp) ------------------------------
constexpr int SIMPLE_BOUND_MAX = 1000;
struct SimpleBoundList {
  int ncutoff;                      // derived bounds that cut off the LP point
  int nbounds;                      // entries in use
  int bound_col[SIMPLE_BOUND_MAX];  // j >= 0 upper bound of j, -1 - j lower bound of j
  double bound_val[SIMPLE_BOUND_MAX];
};
struct cutgenar;
// Puts a bound v on column j on the pass's list (side > 0 upper, otherwise
// lower), one entry per column and side, integer columns rounded.
void bnb_insert_new_bound_ctr(cutgenar *gen, int side, int j, BnbContext *ctx, double v, double v2);
// Applies the list: -1 on infeasibility, 2015 when a bound change of the
// working model failed, else entries plus columns fixed.
int insert_simple_bounds(BnbContext *ctx, SimpleBoundList *list, double *row_rhs, int *work);
// Working right-hand sides less the columns fixed at a non-zero value; 1, or
// 0 when the data cannot be read.
int load_lb_ub_rhs(BnbContext *ctx, double *rhs_out, const double *lb, const double *ub);
// Signed fractional part of each basic integer column (0 for non-basic).
void setup_frac_vals(BnbContext *ctx, const double *x, float *frac, const int *status);
// Score of each set-packing row from one magnitude per column.
void cal_gub_row_score(BnbContext *ctx, const double *x, const double *d, double *score);

// ---- Basis-row expansion (basis_row.cpp) -----------------------------------------
// Combines the working rows and cuts with the multipliers (LP row numbers:
// working rows, then cuts) into one row over the free columns (0 .. n-1) and
// the slacks (n + r); out_val must hold n + m + cuts entries; mark (one per
// column) is 0 on entry and on return. Returns 1.
int cal_basis_row(BnbContext *ctx, const double *row_rhs_w, const double *lb, const double *ub, const int *head,
                  const int *aux, int *mark, int n_in, const int *in_ind, const double *in_val, int *n_out,
                  int *out_ind, double *out_val, double *rhs_out);
// The tableau row of basis position pos; counts each binary column it holds
// in use_count. Returns 0.
int bnb_bound_use_basic_row(BnbContext *ctx, int pos, int *mark, int *use_count, int *ind, double *val, int cap_i,
                            int cap_d);
// Moves the entries of non-basic columns to the front of every working row;
// nfront gets their number per row. Returns the row count.
int bnb_move_nbasic_front(BnbContext *ctx, const int *col_status, int *nfront);
struct BasisRowScore {
  int idx;
  float s1, s2, s3;
};
int compare_sortar_basrow_score(const void *a, const void *b);

// Activity bounds of a tableau row sum a_k v_k (columns, then working-row
// slacks n + r, then cut slacks n + m + c): minimum and maximum activity
// with their finiteness, the two binary corrections of a branched column,
// the basic variable's coefficient, the largest |a| overall, over integer
// columns and over negative and positive binaries, and the sign counts.
struct RowActivity {
  double min_act, max_act, corr_neg, corr_pos;
  int min_finite, max_finite;
  double basic_coef, amax, amax_int, amax_bin_neg, amax_bin_pos;
  int npos, nneg;
};
// row_slack_bound: the working rows' slack bounds (null: unknown).
void cal_row_bounds(BnbContext *ctx, int basic, int branch, int n, const int *ind, const double *val, double tol,
                    const int *col_status, const double *row_slack_bound, RowActivity *out);

// ---- Work record and statistics (cut_stats.cpp) ----------------------------------
struct CutStats {
  int32_t n_obj, n_contra, n_gub, n_lift, n_flow, n_flow2, n_pflow, n_gomory, n_mir, n_disjun, n_gcd, n_clique,
      n_disagg, n_planloc, n_lattice, n_coef, n_cover, n_softknap, n_lpround, n_disjun_b, n_lift_b, n_flow_b,
      n_flow_b2, n_gcd_b, n_lattice_b, n_coef_b, n_cover_b, n_card, n_ecard, n_persp;
};

struct CutWorkBuffers {
  int *ibuf;
  double *dbuf;
  int ibuf_cap;
  int dbuf_cap;
};

struct cutgenar {
  unsigned char *row_mark;  // m bytes, then col_mark (owned block)
  int *col_iw;
  unsigned char *col_mark;
  int *col_ivb;
  int *col_ivb2;
  int *col_tub;             // owned, on first use
  int *row_iw1;
  int *row_iw2;
  int *row_iw3;
  int *row_iw4;
  double *col_ivb_coef;     // owned
  double *col_ivb_coef2;    // owned
  int *row_pair;
  int nrow_list;
  int nrow_list2;
  int *cand_list;
  double *row_rhs;
  double *col_dw;
  double *col_lb, *col_ub;  // not owned
  int *iwork;               // owned
  double *dwork;            // owned
  int list_cap;
  int64_t iwork_len;
  int64_t dwork_len;
  SimpleBoundList *pass_link;
  int *iwork2;              // owned
  int *col_iw2;
  double *dwork2;           // owned
  double *dwork2_hi;
  int *iw2_tail;
  int fs_count;
  int *fs_rows;             // owned
  int fs_live;
  int aux_n1, aux_n2;
  int *aux_buf;             // owned
  int len_limit;
  double obj_norm;
  BnbContext *ctx;          // the search the record was set up for
};

int setup_cutgenar(cutgenar *gen, BnbContext *ctx, int maxcut);
void delete_cutgenar(cutgenar *gen);
int alloc_bufs(BnbContext *ctx, CutWorkBuffers *b, int extra, int k, int e, int g);
void dealloc_buffers(CutWorkBuffers *b);
void print_cuts_added(CutStats *stats, Model *model);
void add_cuts_mipsol(const CutStats *stats, Model *model);
