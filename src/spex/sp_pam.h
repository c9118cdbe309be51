// SPPam: the parameter block of the stochastic solver (identifiers 6600 to
// 6649). The environment, every model and every SPData hold one. Fields are
// named after the macro name without the VQ_IPARAM_ / VQ_DPARAM_ /
// VQ_SPARAM_ prefix, in lower case; the others are working copies.
#pragma once

#include <cstdint>

struct SPPam {
  int32_t stoc_topopt;            // 6605
  int32_t stoc_reopt;             // 6604
  int32_t stoc_method;            // 6603
  int32_t stoc_deqopt;            // 6644
  int32_t stoc_deteq_type;        // 6608
  int32_t stoc_print_level;       // 6607
  int32_t lp_print_level_copy;    // the model's LP print level when a solve starts
  int32_t mip_print_level_copy;   // the model's MIP print level when a solve starts
  int32_t stoc_iter_lim;          // 6606
  int32_t stoc_bucket_size;       // 6612
  int32_t stoc_max_numscens;      // 6613
  int32_t stoc_share_begstage;    // 6614
  int32_t stoc_nodelp_prelevel;   // 6615
  int32_t stoc_nsample_stage;     // 6601
  int32_t stoc_nsample_spar;      // 6600
  int32_t stoc_rg_seed;           // 6602
  int32_t stoc_calc_evpi;         // 6609
  int32_t stoc_debug_mask;        // 6619
  int32_t stoc_samp_cont_only;    // 6611
  int32_t stoc_varcontrol_method; // 6620
  int32_t stoc_correlation_type;  // 6621
  int32_t stoc_wsbas;             // 6622
  int32_t stoc_ald_inner_iter_lim;  // 6624
  int32_t stoc_ald_outer_iter_lim;  // 6623
  int32_t core_order_by_stage;    // 6629
  int32_t stoc_namedata_level;    // 6642
  int32_t stoc_map_mpi2lp;        // 6632
  int32_t stage_width;            // default stage width of the nested-Benders tree
  int32_t stoc_autoaggr;          // 6633
  int32_t stoc_benchmark_scen;    // 6634
  int32_t stoc_add_mpi;           // 6636
  int32_t stoc_elim_fxvar;        // 6637
  int32_t stoc_sbd_numcandid;     // 6640
  int32_t stoc_sbd_objcutflag;    // 6639
  int32_t stoc_sbd_maxcuts;       // 6643
  int32_t stoc_ds_subform;        // 6645
  int32_t stoc_num_threads;       // 6648
  int32_t stoc_deteq_nblocks;     // 6649
  double stoc_relopttol;          // 6617
  double stoc_absopttol;          // 6618
  double stoc_time_lim;           // 6616
  double feastol;                 // the model's VQ_DPARAM_SOLVER_FEASTOL when the SPData is made
  double stoc_rel_psteptol;       // 6646
  double stoc_rel_dsteptol;       // 6647
  double stoc_infbnd;             // 6635
  double stoc_bigm;               // 6641
  double stoc_ald_dual_steplen;   // 6627
  double stoc_ald_primal_steplen; // 6628
  double stoc_ald_primal_feastol; // 6626
  double stoc_ald_dual_feastol;   // 6625
  double stoc_sbd_objcutval;      // 6638
  char stoc_fmt_node_name[255];   // 6630
  char stoc_fmt_scenario_name[255];  // 6631
};
