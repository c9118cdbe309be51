// ipdata: the integer-variable record of the MIP search and MIP presolve: the
// list of integer columns (binaries first), the column-to-integer-index map,
// integer bounds, branching weights and work lists, and the integrality tests
// that decide which columns of a point are fractional.
#pragma once

#include <cstdint>

struct Model;
struct lpdata;

struct ipdata {
  int32_t n_int;           // integer columns (type not 'C')
  int32_t n_bin;           // binaries among them
  int32_t n_int_removed;   // fixed integer columns dropped from the lists
  int32_t int_extra;       // slots reserved beyond n_int
  int32_t int_block_size;  // ints in the block based at int_cols
  int32_t *int_cols;       // column of each integer index; base of the int block (owned)
  int32_t int_index_size;
  int32_t *int_index;      // integer index of each column, -1 continuous (owned)
  int32_t int_cap;         // n_int + int_extra
  int32_t *int_lb;
  int32_t *int_ub;
  int32_t *int_level;      // optional (owned)
  void *int_aux;           // optional (owned)
  int32_t *frac_list;
  int32_t n_frac;
  float *pcost_dn;
  float *pcost_up;
  int32_t *int_pairs_a;    // 2*int_cap
  int32_t *int_pairs_b;    // 2*int_cap
  int32_t *int_opt;        // optional (owned)
  int32_t *int_aux_a;
  int32_t *int_aux_b;
  int32_t *int_flags;
  int32_t obj_int_only;
  int32_t n_int_obj;
  int32_t obj_lattice_on;
  double obj_step_a;
  double obj_step_b;
  double obj_lattice_shift;
  int32_t *col_flags;      // lpdata's col_flags (borrowed)
  // Pseudocost history and structural estimates of the branching rules
  // (owned by the tree search, released by tree_unload).
  float *pc_up_last;       // 2 per integer: previous, latest up observation; -1 none
  float *pc_down_last;
  int32_t *pc_up_count;
  int32_t *pc_down_count;
  float *est_up;           // structural estimates (problem classes 10 and 11), null otherwise
  float *est_down;         // second half of the est_up allocation
  int32_t est_valid;
};

int ipdata_allocate(Model *model, lpdata *lp, int with_search, int extra_cols, int int_extra,
                    ipdata *ip, double zero_tol, double int_tol, int force, int *rounded);
void ipdata_delete(ipdata *ip);
int ipdata_count_ints(Model *model);
int ipdate_reallocate_var_num(ipdata *ip, int n);
int ipdata_is_x_int(const ipdata *ip, const double *x, double *sum, double tol_a, double tol_r);
int ipdata_is_x_int3(const ipdata *ip, const double *x, int *count, double tol_a, double tol_r);
int ipdata_is_x_int2(const ipdata *ip, const double *x, double tol_a, double tol_r);
int ipdata_numfrac_x(const ipdata *ip, const double *x, double tol_a, double tol_r);
int ipdata_x_vio_list(const ipdata *ip, const double *x, int32_t *list, int *n_near,
                      int *n_fixed_frac, double tol_a, double tol_r);
int ipdata_x_vio_list_basis(const ipdata *ip, const int32_t *col_status, const double *x,
                            int32_t *list, int *n_near, int *n_integral, double tol_a,
                            double tol_r, int *n_fixed_frac);
int ipdata_vio_ints(const ipdata *ip, const double *x, int *count, int32_t *cols,
                    double *rounded, double *fracs, double tol_a, double tol_r, int *n_serious);
int ipdata_compute_fracs(const ipdata *ip, const double *x, int *n, int32_t *cols,
                         double *rounded, double *fracs, int only_at_bounds);

// Folded fractional part phi of x (rules 1 and 3, no level) and the integral
// test of rule 4; strict is max(1e-16, min(1e-10, tol_a^2)).
double ipdata_phi(double x);
bool ipdata_is_integral(double x, double tol_a, double tol_r, bool bigm);
