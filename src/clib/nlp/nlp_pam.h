// NLPPam: the parameter block of the nonlinear solvers (CONOPT bridge, SLP
// warm start, multistart, finite differences, instruction-list evaluator).
// The environment holds one, each model a byte copy. Fields without an
// identifier are working settings set only by the code.
#pragma once

#include <cstdint>

struct NLPPam {
  double itrlmt;                  // 2513 and 2528 share this field
  int32_t errlim_per_row;         // CONOPT error limit per row
  int32_t solver;                 // 2501
  int32_t print_level;            // 2503
  int32_t solve_as_lp;            // 2500
  int32_t prelevel;               // 2512
  double penalty_weight;          // cost of the warm start's artificial columns
  double inf;                     // 2549
  double pstep_finitediff;        // 2504
  double zero_tol;                // coefficient zero tolerance
  int32_t deriv_difftype;         // 2505
  double max_retry;               // 2532, set and read as an integer
  int32_t subsolver;              // 2502
  int32_t use_varko_crash;        // 2524
  int32_t iters_per_logline;      // 2531
  int32_t options_left;           // CONOPT option countdown
  int32_t options_count;          // options handed to CONOPT
  double feastol;                 // 2506
  double redgtol;                 // 2507
  double obj_tol;                 // CONOPT objective tolerance
  int32_t stall_itrlmt;           // 2525
  int32_t use_crash;              // 2508
  int32_t use_steepedge;          // 2509
  int32_t use_slp;                // 2510
  int32_t use_selconeval;         // 2511
  int32_t xsmode;                 // 2547
  double bound_tol;               // CONOPT bound tolerance
  int32_t ipm2grg;                // 2550
  int32_t use_sdp;                // 2551
  int32_t linearz;                // 2514
  int32_t linearz_sheet_consistent;  // 2552
  int32_t linearity;              // 2515
  int32_t autoderiv;              // 2520
  int32_t autohess;               // 2526
  int32_t quadchk;                // 2519
  int32_t conic_reform;           // 2555
  int32_t startpoint;             // 2516
  int32_t convexrelax;            // 2517
  int32_t code_flag;              // kept by the instruction-list loader
  int32_t cr_alg_reform;          // 2518
  int32_t maxlocalsearch;         // 2521
  int32_t feaschk;                // 2527
  int32_t conopt_ver;             // 2523
  int32_t maxsup;                 // 2529, -1 automatic
  int32_t msw_solidx;             // 2530
  int32_t msw_norm;               // 2533
  int32_t msw_maxpop;             // 2535
  int32_t msw_popsize;            // 2534
  int32_t msw_maxnoimp;           // 2536
  int32_t msw_filtmode;           // 2537
  double msw_poxdist_thres;       // 2538
  double msw_eucdist_thres;       // 2539
  double msw_xnulrad_factor;      // 2540
  double msw_xkktrad_factor;      // 2541
  int32_t partialsol_level;       // 1263
  int32_t maxlocalsearch_tree;    // 2542
  int32_t msw_num_threads;        // 2543
  int32_t msw_rg_seed;            // 2544
  int32_t msw_prepmode;           // 2545
  int32_t msw_rmapmode;           // 2546
  double msw_overlap_ratio;       // 2548
  double cutoffobj;               // 2553
  int32_t usecutoffobj;           // 2554
};
