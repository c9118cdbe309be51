// lmat: the library's general sparse matrix, a list of sparse vectors in one
// compressed array with room to grow. The same record serves column-wise and
// row-wise copies; lmat_transpose converts between them. Also detection of
// vectors with identical structure and of proportional vectors.
#pragma once

#include <cstdint>

struct lmat {
  int32_t nvec;     // vectors in use
  int32_t maxnvec;  // vector capacity (adjlist has maxnvec + 1 starts)
  int32_t maxnnz;   // entry capacity; negative marks a dense mode
  int32_t *adjlist;
  int32_t *ind;
  double *val;
};

// Error codes of the checking operations (no operation ends the process).
constexpr int LMAT_OK = 0;
constexpr int LMAT_ERR_CAPACITY = 2015;
constexpr int LMAT_ERR_INDEX = 2012;

lmat *lmat_make(int nvec, int maxnvec, int maxnnz);
lmat *lmat_make_novals(int nvec, int maxnvec, int maxnnz);
void lmat_destroy(lmat **pm);
int lmat_resize_maxnvec(lmat *m, int c);
int lmat_resize_nnz(lmat *m, int c);
int lmat_set_nvec(lmat *m, int n);
int lmat_compress_a(lmat *m);
int lmat_insert_emptyspaces_a(lmat *m, const int *spare);
// Rebuilds dst as the transpose of src. Returns 0, or an error code when dst
// is too small or an index is out of range (dst is then left unusable but
// valid to destroy).
int lmat_transpose(const lmat *src, lmat *dst);
int lmat_same_col_struc(const lmat *L, int m, int *work, int *C, const int *spare, int refine,
                        double tol);
int find_depcols(const lmat *L, const int *spare, int N, int *C, int *scratch, int *B, int *P,
                 double t, void *records);
int compare_rkey(const void *a, const void *b);
// Returns 0 when every index is below bound, else 2012 (and reports it).
int lmat_check_a(const lmat *m, int bound, const char *label);
int lmat_dump(const lmat *m, const char *title);
