// SplexPam: the parameter block of the LP solvers (simplex, LU back ends,
// simplex-side presolve, sifting, barrier tolerances) and of a few settings of
// the whole model. The environment holds one, each model a byte copy.
//
// Fields bound to a parameter identifier are named after the macro name with
// the VQ_IPARAM_ / VQ_DPARAM_ prefix dropped, in lower case (lp_prelevel is
// VQ_IPARAM_LP_PRELEVEL); an integer parameter and its double twin that share
// one double field share the name (lp_itrlmt). Fields without an identifier
// are working settings set by the library itself.
#pragma once

#include <cstdint>

struct SplexPam {
  int32_t lp_prelevel;            // 4041; bit 0x2000 asks for the simplex-side presolve
  int32_t solver_pre_elim_fill;   // 1259
  double lp_itrlmt;               // 4045 and 4030 (integer form stored here), -1 none
  int32_t lp_oprfree;             // 4080
  int32_t lp_palloc;              // 4078
  int32_t splex_refacfrq;         // 4032
  int32_t prepmode;               // simplex-side presolve request
  int32_t prepfill;               // fill limit of the simplex-side presolve
  int32_t prepsubst;              // substitution switch of the simplex-side presolve
  int32_t prepdual;               // dual-reduction switch of the simplex-side presolve
  int32_t preprelax;              // bound-relaxation mode of the simplex-side presolve
  int32_t lp_scale;               // 4029, -1 automatic
  int32_t splex_ppricing;         // 4031
  int32_t splex_dpricing;         // 4037
  int32_t lp_ppartial;            // 4072
  int32_t lp_dpswitch;            // 4077
  double inf;                     // simplex infinity; answers VQ_DPARAM_LP_INFINITY
  double lp_bndinf;               // 4070
  double solver_pert_feastol;     // 1262
  double solver_feastol;          // 1254
  double solver_opttol;           // 1257
  double lp_min_feastol;          // 4060
  double lp_min_opttol;           // 4062
  double lp_max_feastol;          // 4061
  double lp_max_opttol;           // 4063
  double lp_min_pivtol;           // 4064
  double lp_max_pivtol;           // 4065
  double lp_piv_zerotol;          // 4067
  double lp_piv_bigtol;           // 4068
  double lp_aij_zerotol;          // 4066
  int32_t lp_ratrange;            // 4076
  double lp_bigm;                 // 4069
  int32_t lp_prtfg;               // 4079
  int32_t solver_iusol;           // 1251
  int32_t solver_restart;         // 1255
  int32_t solver_usecutoffval;    // 1258, the LP cutoff flag
  double solver_cutoffval;        // 1253
  int32_t lp_printlevel;          // 4035
  double callbackfreq;            // 1023, seconds between progress callbacks
  int32_t objrange_wide;          // set by the scaler's objective rescaling
  int32_t in_relay;               // 1 while the LP driver runs a simplex solve
  int32_t in_mip;                 // solver-context marks of sub-models
  int32_t in_bnp;
  int32_t in_nlp;
  int32_t in_dual;
  int32_t in_msw;
  int32_t in_sbd;
  int32_t in_stoc;
  int32_t in_ga;
  int32_t in_prealg;
  int32_t in_cc;
  int32_t in_internal;            // internal marker tested with the others
  int32_t in_ranges;
  int32_t allow_cntrlbreak;       // 1026
  int32_t solver_ipmsol;          // 1256
  int32_t check_for_errors;       // 1025
  int32_t barrier_solver;         // 1033
  int32_t prob_to_solve;          // 4034
  int32_t nosol;                  // 1 when a simplex solve ended without a solution
  int32_t lp_dratio;              // 4074
  int32_t mps_obj_writestyle;     // 1036
  int32_t splex_dual_phase;       // 4040
  int32_t spx_switch;             // internal switch copied into the instance
  int32_t pivhist_on;             // keep the pivot-history records
  int32_t lp_sprint_sub;          // 4081
  int32_t solver_concurrent_optmode;  // 1261
  // Barrier part, filled by VQloadIPMPam.
  double ipm_tol_infeas;          // 3150
  double ipm_co_tol_infeas;       // 3162
  double ipm_tol_path;            // 3151
  double ipm_co_tol_pfeas;        // 3163
  double ipm_tol_pfeas;           // 3152
  double ipm_tol_rel_step;        // 3153
  double ipm_tol_psafe;           // 3154
  double ipm_tol_dfeas;           // 3155
  double ipm_co_tol_dfeas;        // 3164
  double ipm_tol_dsafe;           // 3156
  double ipm_tol_mu_red;          // 3157
  double ipm_co_tol_mu_red;       // 3165
  double ipm_basis_rel_tol_s;     // 3158
  double ipm_basis_tol_s;         // 3159
  double ipm_basis_tol_x;         // 3160
  double ipm_bi_lu_tol_rel_piv;   // 3161
  int32_t ipm_num_threads;        // 3168
  int32_t ipm_max_iterations;     // 3166
  int32_t ipm_off_col_trh;        // 3167
  int32_t ipm_check_convexity;    // 3169
  // LU settings.
  int32_t lu_num_candits;         // 4800
  int32_t lu_max_updates;         // 4801
  int32_t lu_print_level;         // 4802
  int32_t lu_update_type;         // 4803
  int32_t lu_mode;                // 4804
  int32_t lu_pivmod;              // 4806
  double lu_eps_diag;             // 4900
  double lu_eps_nonz;             // 4901
  double lu_eps_pivabs;           // 4902
  double lu_eps_pivrel;           // 4903
  double lu_ini_rcond;            // 4904
  double lu_spvtol_update;        // 4905
  double lu_spvtol_ftran;         // 4906
  double lu_spvtol_btran;         // 4907
  int32_t splex_use_external;     // 4044
  int32_t decomposition_type;     // 1027
  int32_t find_block;             // 1050
  int32_t fmt_issql;              // 1590
  int32_t copy_mode;              // 1046
  int32_t sbd_num_threads;        // 1047
  int32_t num_threads;            // 1048
  int32_t multithread_mode;       // 1049
  int32_t profiler_level;         // 1051
  int32_t instruct_readmode;      // 1052
  int32_t instruct_subout;        // 1053
  int32_t lp_xmode;               // 4082
  int32_t lp_pcolal_factor;       // 4083
  int32_t lp_maxmerge;            // 4084
  double lp_pertfact;             // 4085
  double lp_dynobjfact;           // 4086
  int32_t solpool_lim;            // 1054
  int32_t solver_mode;            // 1264
  int32_t lp_dynobjmode;          // 4087
  double lp_mergefact;            // 4088
  int32_t lu_core;                // 4908
  int32_t lp_umode;               // 4089
  int32_t lp_sprint_maxpass;      // 4090
  int32_t lp_sprint_colfact;      // 4091
  int32_t lp_basrecov_method;     // 4092
  int32_t lp_baspolish_itrlmt;    // 4093
  int32_t lp_baspolish_depth;     // 4094
  int32_t lp_baspolish_mode;      // 4095
  int32_t lowmem_prelevel;        // 2 while VQoptimize holds a low-memory presolve level aside
};
