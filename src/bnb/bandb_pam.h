// BandBPam: the parameter block of the MIP solver (search, cuts, heuristics,
// feasibility pump, parallel search, branch-and-price, symmetry). The
// environment holds one, each model a byte copy; the serial MIP driver saves
// and restores the model's block around a solve.
//
// Bound fields are named after the macro name without the VQ_IPARAM_ /
// VQ_DPARAM_ prefix, in lower case; the integer and double forms of a time
// limit share one double field (mip_timlim holds 5300 and 5370).
#pragma once

#include <cstdint>

struct BandBPam {
  double mip_timlim;                    // 5300 / 5370, -1 none
  int32_t mip_prelevel;                 // 5303
  int32_t mip_pre_elim_fill;            // 5368
  int32_t mip_prelevel_tree;            // 5351
  int32_t mip_general_mode;             // 5397
  int32_t mip_nodeselrule;              // 5304
  double mip_inttol;                    // 5305
  double mip_relinttol;                 // 5306
  double mip_relopttol;                 // 5307
  double mip_absopttol;                 // 5347
  double mip_obj_threshold;             // 5381
  double mip_minabsobjstep;             // 5348
  double mip_peropttol;                 // 5308
  double mip_pseudocost_weigt;          // 5337
  double mip_redcostfix_cutoff;         // 5332
  double mip_redcostfix_cutoff_tree;    // 5352
  double mip_bigm_for_inttol;           // 5355
  int32_t mip_pseudocost_rule;          // 5349
  double mip_aopttimlim;                // 5301 / 5371
  double mip_lsoltimlim;                // 5302 / 5372
  int32_t mip_maxcutpass_top;           // 5309
  int32_t mip_maxcutpass_tree;          // 5310
  int32_t mip_makecut_inactive_count;   // 5367
  double mip_addcutper;                 // 5311
  double mip_addcutper_tree;            // 5312
  double mip_addcutobjtol;              // 5333
  int32_t mip_topopt;                   // 5327
  int32_t mip_concurrent_topoptmode;    // 5388
  int32_t mip_reopt;                    // 5328
  int32_t mip_concurrent_reoptmode;     // 5389
  double mip_abscuttol;                 // 5412
  int32_t mip_cutlevel_top;             // 5314
  int32_t mip_cutlevel_tree;            // 5315
  int32_t mip_cutdepth;                 // 5317
  int32_t mip_cutfreq;                  // 5318
  int32_t mip_bascuts_donum;            // 5404
  int32_t mip_aggcutlim_top;            // 5343
  int32_t mip_aggcutlim_tree;           // 5344
  double mip_cutoffobj;                 // 5322
  int32_t mip_usecutoffobj;             // 5323: 0 off, 1 set by the caller, 2 from a known solution
  int32_t mip_branchdir;                // 5326
  int32_t mip_strongbranchlevel;        // 5324
  int32_t mip_strongbranchdonum;        // 5366
  int32_t mip_treereorderlevel;         // 5325
  int32_t mip_treereordermode;          // 5414
  int32_t mip_localbranchnum;           // 5382
  int32_t mip_heulevel;                 // 5319
  int32_t mip_heu_mode;                 // 5369
  int32_t mip_enum_heumode;             // 5350
  int32_t mip_heu_drop_obj;             // 5411
  double mip_branch_top_val_diff_weight;  // 5403
  int32_t mip_use_cuts_heu;             // 5354
  int32_t mip_fp_mode;                  // 5375
  int32_t mip_fp_heu_mode;              // 5380
  double mip_fp_weight;                 // 5376
  int32_t mip_fp_opt_method;            // 5377
  double mip_fp_timlim;                 // 5378
  int32_t mip_fp_itrlim;                // 5379
  int32_t mip_use_partialsol_level;     // 5396
  int32_t mip_maxnum_mip_sol_storage;   // 5387
  int32_t mip_polish_num_branch_next;   // 5399
  int32_t mip_polish_max_branch_count;  // 5400
  double mip_polish_alpha_target;       // 5401
  int32_t mip_branchrule;               // 5331
  int32_t mip_printlevel;               // 5320
  int32_t mip_preprintlevel;            // 5321
  int32_t mip_solvertype;               // 5329
  double mip_heumintimlim;              // 5334 / 5374
  int32_t mip_maxnonimp_cutpass;        // 5313
  double mip_cuttimlim;                 // 5316 / 5373
  int32_t mip_branch_prio;              // 5335
  int32_t mip_branch_limit;             // 5341
  double mip_itrlim;                    // 5342
  double mip_itrlim_sim;                // 5384
  double mip_itrlim_ipm;                // 5386
  double mip_itrlim_nlp;                // 5385
  int32_t mip_scaling_bound;            // 5336
  int32_t mip_keepinmem;                // 5330
  int32_t nlp_convex;                   // 2522
  double mip_lbigm;                     // 5338
  double mip_delta;                     // 5339
  int32_t mip_dual_solution;            // 5340
  double mip_switchfac_sim_ipm_iter;    // 5345
  double mip_switchfac_sim_ipm_time;    // 5383
  int32_t mip_anodes_switch_df;         // 5346
  int32_t mip_use_int_zero_tol;         // 5353
  int32_t mip_preheu_level;             // 5390
  int32_t mip_preheu_pre_level;         // 5391
  int32_t mip_preheu_print_level;       // 5392
  int32_t mip_preheu_tc_iterlim;        // 5393
  int32_t mip_preheu_dfe_vstlim;        // 5394
  int32_t mip_preheu_var_seq;           // 5395
  int32_t mip_num_threads;              // 5398
  int32_t mip_concurrent_strategy;      // 5402
  double bnp_infbnd;                    // 8010
  int32_t bnp_level;                    // 8011
  int32_t bnp_print_level;              // 8012
  double bnp_box_size;                  // 8013
  double bnp_col_lmt;                   // 8018
  double bnp_timlim;                    // 8019
  double bnp_itrlim_sim;                // 8020
  double bnp_itrlim_ipm;                // 8021
  double bnp_itrlim;                    // 8023
  int32_t bnp_branch_limit;             // 8022
  int32_t bnp_num_threads;              // 8014
  double bnp_sub_itrlmt;                // 8015
  int32_t bnp_find_blk;                 // 8016
  int32_t bnp_prelevel;                 // 8017
  int32_t mip_para_sub;                 // 5405
  int32_t mip_para_itr_mode;            // 5408
  double mip_para_rnd_itrlmt;           // 5406
  double mip_para_init_node;            // 5407
  int32_t mip_para_fp;                  // 5409
  int32_t mip_para_fp_mode;             // 5410
  int32_t mip_perspective_reform;       // 5413
  int32_t mip_xsolver;                  // 5415
  int32_t mip_bnb_try_bnp;              // 5416
  int32_t find_symmetry_level;          // 1055
  int32_t find_symmetry_print_level;    // 1056
  int32_t mip_symmetry_mode;            // 5418, -1 solver decides
  int32_t mip_kbest_use_gop;            // 5417
  int32_t mip_alldiff_method;           // 5419
  int32_t mip_sollim;                   // 5420
  // Working settings without an identifier.
  double zero_tol;                      // zero tolerance of bound and activity computations
  double feas_tol;                      // primal feasibility tolerance of the search
  double sb_deep_weight;                // weight of strong-branching observations below the level
  double aux_tol;                       // copied into the search record at load
  int32_t pool_init_nodes;              // initial node records of the node pool
  int32_t top_method_aux;               // copied into the search record at load
  int32_t aux_mode_b;                   // copied into the search record at load
  double auto_coef_a;                   // negative: chosen at load from the problem size
  double auto_coef_b;                   // negative: chosen at load from the problem size
  int32_t drop_nonlinear_heu;           // run the drop-nonlinear-rows heuristic at the root
  int32_t bnp_role;                     // role in a branch-and-price solve, -1 outside one
};
