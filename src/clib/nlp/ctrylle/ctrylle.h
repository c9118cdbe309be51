// The successive-LP warm start of the local NLP solve and the pieces the
// local NLP driver and its callbacks use: row violations, relinearisation of
// a model, the LP sub-problem solve, penalty columns and point repair, the
// step sequence with its merit of a point, the LP step loop and the warm
// start driver itself. Everything here works on the caller's model in place
// and undoes its changes before returning.
#pragma once

#include <vector>

struct Model;
struct SolutionRecord;

// Largest violation of a slack vector (right-hand side minus activity);
// *count receives the number of rows violated by more than feastol.
double do_slack_feas2(Model *model, const double *slack, int *count);
// Violation of row i of a residual vector (activity minus right-hand side).
double get_slack_i(Model *model, const double *v, int i);
// Every NLP element of every column becomes 1 (models without quadratic terms).
void VQsetNLPelementsOne(Model *model);
// Rewrites the objective coefficients of the nonlinear objective variables
// and the NLP elements with the partial derivatives at x.
int VQupdateNLPelements(Model *model, const double *x, SolutionRecord *rec, int *err, double *grad, int *idx,
                        double *gmax, int *nbig);

// ---- Warm-start result codes --------------------------------------------------
enum SlpResult {
  kSlpOptimal = 100,    // LP optimal, basic optimal or near optimal
  kSlpNoVerdict = 1,    // LP without a verdict, or numerical trouble
  kSlpStartPoint = 2,   // the caller's start point was given back
  kSlpCode2016 = 3,     // the LP solve returned 2016
  kSlpUnbounded = 4,    // LP unbounded
  kSlpInfeasible = 5,   // LP infeasible, infeasible or unbounded, cut off
  kSlpOther = 6,        // anything else (also the initial value)
  kSlpNoMemory = 7,     // 2001
  kSlpInterrupted = 8,  // 2023
  kSlpTimeLimit = 9,    // 2017
};

// Column marks of the warm start: which columns occur in nonlinear row parts
// (bit 2) or in the nonlinear objective (bit 4), with the counts of marked
// columns and nonlinear rows and the sorted nonlinear objective variables.
struct SlpMarks {
  static constexpr unsigned char kInRow = 2, kInObj = 4;
  std::vector<unsigned char> mark;  // n + 1
  int nmarked = 0;
  int n_nlrows = 0;
  std::vector<int> objvars;
};

// ---- LP sub-problem solve --------------------------------------------------------
// Solves the model as the LP of its current matrix (mode -1 clamps the NLP
// elements, 0 leaves them, 1 relinearises at x first); zero_obj solves with
// the objective of the first n - npen columns zeroed. Every parameter and
// objective coefficient it changes is put back on every path; the record's
// iteration counters accumulate. *status_out gets the model status (14 when
// the solve failed).
int TLPoptimize(Model *model, int *status_out, int mode, int npen, const double *x, int *iwork, double *dwork,
                int iwork_len, int dwork_len, int zero_obj);
// Maps the status and code of an LP solve to a warm-start result code.
void set_old_solstatus(int lp_status, int lp_code, int *result);
// Installs the box [lb, ub] (clamp: huge bounds written as +-1e30 or cut to
// +-1e11). A failing modification undoes the ones made and is returned.
int modify_bounds(Model *model, const double *lb, const double *ub, int clamp);
// Moves the right-hand side of every linear L and G row by -delta; all or
// nothing.
int perturb_rhs(Model *model, double delta);

// ---- Penalty columns, violations and point repair ---------------------------------
// Appends penalty columns with cost |w|*s relaxing the nonlinear rows (every
// row with flags bit 1); direction, when given, picks one side per row.
int add_penalties_prob(double w, Model *model, int *npen, int flags, const double *direction);
int modify_penalties(Model *model, int npen, double w);
int delete_penalties(Model *model, int npen);
// Sort order of violation records: larger violation first.
struct SlpViolation {
  int row;
  double viol;
};
int compare_inf(const void *a, const void *b);
// Repair of evaluation failures by coordinate moves (failure vector f of
// m + 1 entries, entry 0 the objective; null: the first m + 1 entries of
// dwork). Too short work: 2001, nothing touched.
int clgkilr(Model *model, int npen, double *x, const double *lb, const double *ub, int sweeps, int *nfail,
            double *f, double *dwork, int dwork_len, int *iwork, int iwork_len, const SlpMarks &marks);
// Coordinate search lowering large row violations; r holds the residuals
// (activity - rhs) of the m rows and is kept up to date; *T receives the
// total violation. 2001, 2023 or 2017 on failure.
int clgkil_infeas(Model *model, int npen, double *x, const double *lb, const double *ub, int dwork_len, double *r,
                  double *T, const SlpMarks &marks, int pass);

// ---- Merit and step sequence -------------------------------------------------------
// Merit of a point: r (m + 1 residuals, r[0] the objective), total violation
// T, failure index (first-failure mode) or count (counting mode, with the
// failure vector f), merit M with penalty weight w.
struct SlpMerit {
  double T = 0, M = 0;
  int fail = 0;
  double failsum = 0;
};
int slp_merit(Model *model, int npen, const double *x, double *r, double w, double bigM, bool counting, double *f,
              SlpMerit *out);
int clgtinf(double eps, Model *model, int npen, double *r, double *T, int *nfail, double *failsum, double *f,
            int mode, const double *x);
// The penalty path's improvement sequence.
int clgslp(Model *model, int npen, int *result, double w, double bigM, int *state_flag, double *r, double *x,
           double *lb, double *ub, double *dwork, int *iwork, int dwork_len, int iwork_len, double *o,
           const SlpMarks &marks, int pass, int *zero_obj);
// The LP step loop over shrinking boxes.
int lgtinx(Model *model, int npen, double *x, const double *lb, const double *ub, int *result, double bigM,
           int *nfail, double *r, double *T, double *M, int objflag, double *w, double *dwork, int *iwork,
           int dwork_len, int iwork_len, const SlpMarks &marks, int pass, int *zero_obj);

// ---- Warm start driver -----------------------------------------------------------------
int vq_lgtryl(Model *model, int *result, int *state_flag, int *bad_row, int pass);
int mark_nlp(Model *model, SlpMarks *marks);
// Defining columns: rows (row + 1, in order of assignment), the column of
// each row (col + 1), the row of each column (row + 1; -1 not a candidate).
struct SlpDefining {
  std::vector<int> rows, colOfRow, rowOfCol;
  int ndef = 0;
  int all_defined = 0;
};
int clgmodl(Model *model, int npen, SlpDefining *def, const SlpMarks &marks);
// Values of the defining columns at x (reverse order of assignment); *flag 0
// success, 1 failure, (row + 1) + 2 when that row failed to evaluate.
int clgadjv(Model *model, double *x, const SlpDefining &def, int *flag);
void clgdual(const SlpDefining &def, double *dual, double *slack);
// Reattaches a detached start point, growing it to n first; 2001 when it
// cannot grow (the point is then freed, never attached short).
int restore_var_startpoint(Model *model, double **saved, int *flag, int saved_len);
