// GOPPam: the parameter block of the global optimiser. The environment holds
// one, each model a byte copy; sub-models of a block-structured model copy
// their parent's. Bound fields are named after the macro name without the
// VQ_IPARAM_ / VQ_DPARAM_ prefix, in lower case; the other fields are set only
// by the optimiser.
#pragma once

#include <cstdint>

struct GOPPam {
  double gop_relopttol;           // 6400
  double gop_absopttol;           // 6434
  double gop_flttol;              // 6401
  double soldist_tol;             // duplicate distance of the solution-box pool
  double gop_boxtol;              // 6402
  double gop_widtol;              // 6403
  double gop_deltatol;            // 6404
  double rep_rat;                 // box-reduction ratio that repeats processing
  double redrat_tol;              // width ratio counted as a tightening
  double gop_bndlim;              // 6405
  double gop_obj_threshold;       // 6440
  int32_t gop_bndlim_mode;        // 6417
  double obj_ubnd;                // known upper bound on the optimum (1e30 none)
  double obj_lbnd;                // known lower bound on the optimum (-1e30 none)
  int32_t gop_printlevel;         // 6416
  int32_t gop_opt_mode;           // 6420
  int32_t gop_optchkmd;           // 6407
  int32_t gop_branchmd;           // 6408
  int32_t gop_maxwidmd;           // 6409
  int32_t gop_prelevel;           // 6410
  int32_t gop_corelevel;          // 6419
  int32_t gop_postlevel;          // 6411
  int32_t gop_bbsrchmd;           // 6412
  int32_t gop_decompptmd;         // 6413
  int32_t gop_algreformmd;        // 6414
  int32_t gop_relbrndmd;          // 6415
  int32_t gop_lpsopt;             // 6425
  int32_t loc_method;             // method of the local nonlinear solves
  int32_t gop_subsolve;           // set while a model is solved as a step of a run
  int32_t gop_depth;              // nesting level of runs
  int32_t gop_heu_mode;           // 6421
  int32_t gop_subout_mode;        // 6422
  int32_t gop_use_nlpsolve;       // 6423
  int32_t gop_lsolbranlim;        // 6424
  int32_t gop_quadmd;             // 6428
  int32_t gop_quad_method;        // 6441
  int32_t gop_multilinear;        // 6439
  int32_t gop_lim_mode;           // 6429
  int32_t gop_linearz;            // 6437, -1 the entry decides
  int32_t gop_conic_reform;       // 6444
  int32_t gop_cminlp;             // 6443
  double gop_timlim;              // 6426 / 6406, -1 none
  double gop_branch_limit;        // 6427 / 6418, -1 none
  double gop_itrlim;              // 6430
  double gop_itrlim_sim;          // 6431
  double gop_itrlim_ipm;          // 6432
  double gop_itrlim_nlp;          // 6433
  int32_t gop_sollim;             // 6442
  int32_t gop_num_threads;        // 6438
};
