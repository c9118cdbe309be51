// The eight parameter blocks of an environment: their default values, the
// initialisers that VQcreateEnv calls in its fixed order, the barrier part of
// the simplex block and the release of all blocks. The values written here
// are the values a new environment (and thus a new model) holds.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clib/base/env.h"
#include "clib/base/params.h"
#include "clib/common/bridges.h"


namespace {

template <class T>
int alloc_block(T **slot, void (*fill)(T *)) {
  *slot = nullptr;
  T *p = static_cast<T *>(std::calloc(1, sizeof(T)));
  if (!p) return 2001;
  fill(p);
  *slot = p;
  return 0;
}

void copy_text(char *dst, size_t cap, const char *src) {
  std::snprintf(dst, cap, "%s", src);
}

}  // namespace

void VQI_default_SolverPam(SolverPam *p) {
  std::memset(p, 0, sizeof(*p));
  p->solver_timlmt = -1.0;
  p->tuner_print_level = 1;
  p->solver_method = 0;
}

void VQI_default_SplexPam(SplexPam *p) {
  std::memset(p, 0, sizeof(*p));
  p->lp_prelevel = 254;
  p->solver_pre_elim_fill = 1000;
  p->lp_itrlmt = -1.0;
  p->lp_oprfree = 16468;
  p->lp_palloc = 5;
  p->splex_refacfrq = 200;
  p->prepfill = 10;
  p->prepsubst = 1;
  p->prepdual = 1;
  p->preprelax = 2;
  p->lp_scale = -1;
  p->splex_ppricing = -1;
  p->splex_dpricing = -1;
  p->lp_ppartial = 0;
  p->lp_dpswitch = 1;
  p->inf = 1e30;
  p->lp_bndinf = 1e15;
  p->solver_pert_feastol = 1e-12;
  p->solver_feastol = 1e-7;
  p->solver_opttol = 1e-7;
  p->lp_min_feastol = 1e-9;
  p->lp_min_opttol = 1e-9;
  p->lp_max_feastol = 1e-5;
  p->lp_max_opttol = 1e-5;
  p->lp_min_pivtol = 1e-10;
  p->lp_max_pivtol = 1e-5;
  p->lp_piv_zerotol = 1e-8;
  p->lp_piv_bigtol = 1e-5;
  p->lp_aij_zerotol = 0x1p-52;
  p->lp_ratrange = 4;
  p->lp_bigm = 1e6;
  p->lp_prtfg = 0;
  p->solver_cutoffval = -1e30;
  p->lp_printlevel = 2;
  p->callbackfreq = 0.5;
  p->allow_cntrlbreak = 1;
  p->barrier_solver = 4;
  p->lp_dratio = 1;
  p->mps_obj_writestyle = 2;
  p->spx_switch = 1;
  p->pivhist_on = 1;
  // The barrier part stays zero here; VQloadIPMPam fills it.
  p->ipm_num_threads = 1;
  p->lu_num_candits = 4;
  p->lu_max_updates = 500;
  p->lu_update_type = 1;
  p->lu_eps_diag = 2.22044604925032e-16;
  p->lu_eps_nonz = 2.22044604925032e-16;
  p->lu_eps_pivabs = 1e-8;
  p->lu_eps_pivrel = 0.5;
  p->lu_ini_rcond = 0.01;
  p->lu_spvtol_update = 0.001;
  p->lu_spvtol_ftran = 0.2;
  p->lu_spvtol_btran = 0.1;
  p->decomposition_type = 1;
  p->sbd_num_threads = 1;
  p->num_threads = 1;
  p->multithread_mode = -1;
  p->instruct_readmode = 1;
  p->instruct_subout = -1;
  p->lp_xmode = 128;
  p->lp_dynobjfact = 0.75;
  p->solpool_lim = 20;
  p->lp_mergefact = 0.7;
  p->lp_umode = 30;
  p->lp_sprint_maxpass = 100;
  p->lp_sprint_colfact = 10;
}

void VQI_default_BandBPam(BandBPam *p) {
  std::memset(p, 0, sizeof(*p));
  p->mip_timlim = -1;
  p->mip_prelevel = 3070;
  p->mip_pre_elim_fill = 100;
  p->mip_prelevel_tree = 686;
  p->mip_general_mode = 2;
  p->mip_nodeselrule = 4;
  p->mip_inttol = 1e-6;
  p->mip_relinttol = 8e-6;
  p->mip_relopttol = 1e-6;
  p->mip_absopttol = 0;
  p->mip_obj_threshold = -1e30;
  p->mip_minabsobjstep = 0;
  p->mip_peropttol = 1e-5;
  p->mip_pseudocost_weigt = 6.25;
  p->mip_redcostfix_cutoff = 0.99;
  p->mip_redcostfix_cutoff_tree = 0.9;
  p->mip_bigm_for_inttol = 1e8;
  p->mip_pseudocost_rule = 0;
  p->mip_aopttimlim = 100;
  p->mip_lsoltimlim = -1;
  p->mip_maxcutpass_top = 100;
  p->mip_maxcutpass_tree = 2;
  p->mip_makecut_inactive_count = 20;
  p->mip_addcutper = 0.75;
  p->mip_addcutper_tree = 0.75;
  p->mip_addcutobjtol = 1.5625e-05;
  p->mip_abscuttol = -1;
  p->mip_cutlevel_top = 57342;
  p->mip_cutlevel_tree = 53246;
  p->mip_cutdepth = 5;
  p->mip_cutfreq = 10;
  p->mip_bascuts_donum = 3;
  p->mip_aggcutlim_top = -1;
  p->mip_aggcutlim_tree = 3;
  p->mip_cutoffobj = 1e30;
  p->mip_usecutoffobj = 0;
  p->mip_strongbranchlevel = 10;
  p->mip_strongbranchdonum = 3;
  p->mip_treereorderlevel = 10;
  p->mip_treereordermode = 1;
  p->mip_heulevel = 3;
  p->mip_enum_heumode = 4;
  p->mip_branch_top_val_diff_weight = 1;
  p->mip_use_cuts_heu = -1;
  p->mip_fp_mode = -1;
  p->mip_fp_weight = 1;
  p->mip_fp_timlim = 1800;
  p->mip_fp_itrlim = 500;
  p->mip_use_partialsol_level = 2;
  p->mip_maxnum_mip_sol_storage = 10;
  p->mip_polish_num_branch_next = 4000;
  p->mip_polish_max_branch_count = 2000;
  p->mip_polish_alpha_target = 0.6;
  p->mip_printlevel = 2;
  p->mip_heumintimlim = 0;
  p->mip_maxnonimp_cutpass = 3;
  p->mip_cuttimlim = -1;
  p->mip_branch_limit = -1;
  p->mip_itrlim = -1;
  p->mip_itrlim_sim = -1;
  p->mip_itrlim_ipm = -1;
  p->mip_itrlim_nlp = -1;
  p->mip_scaling_bound = 10000;
  p->mip_keepinmem = 1;
  p->nlp_convex = 1;
  p->mip_lbigm = 1e5;
  p->mip_delta = 1e-6;
  p->mip_switchfac_sim_ipm_iter = -1;
  p->mip_switchfac_sim_ipm_time = -1;
  p->mip_anodes_switch_df = 50000;
  p->mip_preheu_level = -1;
  p->mip_preheu_pre_level = 10;
  p->mip_preheu_tc_iterlim = 20000000;
  p->mip_preheu_dfe_vstlim = 200;
  p->mip_preheu_var_seq = -1;
  p->mip_num_threads = 1;
  p->mip_concurrent_strategy = -1;
  p->bnp_infbnd = 1e5;
  p->bnp_level = 1;
  p->bnp_print_level = 2;
  p->bnp_box_size = 0;
  p->bnp_col_lmt = -1;
  p->bnp_timlim = -1;
  p->bnp_itrlim_sim = -1;
  p->bnp_itrlim_ipm = -1;
  p->bnp_itrlim = -1;
  p->bnp_branch_limit = -1;
  p->bnp_num_threads = 1;
  p->bnp_sub_itrlmt = -1;
  p->bnp_find_blk = 1;
  p->bnp_prelevel = 0;
  p->mip_para_sub = 1;
  p->mip_para_itr_mode = 1;
  p->mip_para_rnd_itrlmt = 2;
  p->mip_para_init_node = -1;
  p->mip_para_fp = 1;
  p->mip_para_fp_mode = 0;
  p->mip_perspective_reform = 1;
  p->find_symmetry_level = -1;
  p->mip_symmetry_mode = -1;
  p->mip_alldiff_method = -1;
  p->mip_sollim = -1;
  p->zero_tol = 1e-10;
  p->feas_tol = 1e-7;
  p->sb_deep_weight = 0.5;
  p->aux_tol = 1e-6;
  p->pool_init_nodes = 32000;
  p->top_method_aux = 2;
  p->aux_mode_b = 2;
  p->auto_coef_a = -1;
  p->auto_coef_b = -1;
  p->bnp_role = -1;
}

void VQI_default_NLPPam(NLPPam *p) {
  std::memset(p, 0, sizeof(*p));
  p->itrlmt = 2147483647.0;
  p->errlim_per_row = 5;
  p->solver = 7;
  p->print_level = 1;
  p->penalty_weight = 256;
  p->inf = 1e30;
  p->pstep_finitediff = 5e-7;
  p->zero_tol = 1e-10;
  p->max_retry = 5;
  p->iters_per_logline = 50;
  p->options_left = 27;
  p->options_count = 27;
  p->feastol = 1e-6;
  p->redgtol = 1e-7;
  p->obj_tol = 1e-8;
  p->stall_itrlmt = 100;
  p->use_slp = 1;
  p->xsmode = 197152;
  p->bound_tol = 1e-7;
  p->ipm2grg = 1;
  p->use_sdp = 1;
  p->autoderiv = 2;
  p->quadchk = 1;
  p->conic_reform = 1;
  p->startpoint = 1;
  p->maxlocalsearch = 5;
  p->conopt_ver = 3;
  p->maxsup = -1;
  p->msw_norm = 2;
  p->msw_maxpop = -1;
  p->msw_popsize = -1;
  p->msw_maxnoimp = -1;
  p->msw_filtmode = -1;
  p->msw_poxdist_thres = 0.01;
  p->msw_eucdist_thres = 0.001;
  p->msw_xnulrad_factor = 0.5;
  p->msw_xkktrad_factor = 0.85;
  p->maxlocalsearch_tree = 1;
  p->msw_num_threads = 1;
  p->msw_rg_seed = 1019;
  p->msw_prepmode = -1;
  p->msw_rmapmode = -1;
  p->msw_overlap_ratio = 0.1;
  p->cutoffobj = -1e30;
}

void VQI_default_GOPPam(GOPPam *p) {
  std::memset(p, 0, sizeof(*p));
  p->gop_relopttol = 1e-5;
  p->gop_absopttol = 1e-6;
  p->gop_flttol = 1e-10;
  p->soldist_tol = 0.05;
  p->gop_boxtol = 1e-6;
  p->gop_widtol = 1e-4;
  p->gop_deltatol = 1e-7;
  p->rep_rat = 0.6;
  p->redrat_tol = 0.9999;
  p->gop_bndlim = 1e10;
  p->gop_obj_threshold = -1e30;
  p->gop_bndlim_mode = 2;
  p->obj_ubnd = 1e30;
  p->obj_lbnd = -1e30;
  p->gop_printlevel = 1;
  p->gop_opt_mode = 1;
  p->gop_optchkmd = 2;
  p->gop_branchmd = 5;
  p->gop_maxwidmd = 0;
  p->gop_prelevel = 1022;
  p->gop_corelevel = 30;
  p->gop_postlevel = 14;
  p->gop_bbsrchmd = 1;
  p->gop_decompptmd = 1;
  p->gop_algreformmd = 18;
  p->gop_relbrndmd = 0;
  p->gop_lpsopt = 2;
  p->loc_method = 4;
  p->gop_heu_mode = 0;
  p->gop_subout_mode = 1;
  p->gop_use_nlpsolve = 1;
  p->gop_lsolbranlim = -1;
  p->gop_quadmd = 0;
  p->gop_quad_method = -1;
  p->gop_multilinear = 1;
  p->gop_lim_mode = 1;
  p->gop_linearz = -1;
  p->gop_conic_reform = 1;
  p->gop_cminlp = 0;
  p->gop_timlim = -1;
  p->gop_branch_limit = -1;
  p->gop_itrlim = -1;
  p->gop_itrlim_sim = -1;
  p->gop_itrlim_ipm = -1;
  p->gop_itrlim_nlp = -1;
  p->gop_sollim = -1;
  p->gop_num_threads = 1;
}

void VQI_default_IISPam(IISPam *p) {
  std::memset(p, 0, sizeof(*p));
  p->iis_print_level = 1;
  p->iis_use_sfilter = 1;
  p->iis_iter_limit = -1.0;
  p->iis_time_limit = -1;
  p->iis_analyze_level = 1;
  p->ius_analyze_level = 2;
}

void VQI_default_CommonPam(CommonPam *p) {
  std::memset(p, 0, sizeof(*p));
  p->samp_ncm_method = 5;
  p->samp_ncm_dstorage = -1;
  p->samp_ncm_cutobj = -1e30;
  p->samp_cdsinc = 1e-6;
  p->samp_scale = 0;
  p->samp_ncm_iterlim = 100;
  p->samp_ncm_opttol = 1e-7;
  p->samp_num_threads = 0;
  p->samp_rg_buffer_size = 0;
  p->default_seed = 1031;
  copy_text(p->exprLibName, sizeof(p->exprLibName), "libvarkoexpr.so");
}

void VQI_default_SPPam(SPPam *p) {
  std::memset(p, 0, sizeof(*p));
  p->stoc_topopt = 0;
  p->stoc_reopt = 0;
  p->stoc_method = -1;
  p->stoc_deqopt = 0;
  p->stoc_deteq_type = -1;
  p->stoc_print_level = 2;
  p->stoc_iter_lim = -1;
  p->stoc_bucket_size = -1;
  p->stoc_max_numscens = 40000;
  p->stoc_share_begstage = -1;
  p->stoc_nodelp_prelevel = 0;
  p->stoc_nsample_stage = -1;
  p->stoc_nsample_spar = -1;
  p->stoc_rg_seed = 1031;
  p->stoc_calc_evpi = 1;
  p->stoc_debug_mask = 0;
  p->stoc_samp_cont_only = 0;
  p->stoc_varcontrol_method = 1;
  p->stoc_correlation_type = 0;
  p->stoc_wsbas = -1;
  p->stoc_ald_inner_iter_lim = 1000;
  p->stoc_ald_outer_iter_lim = 200;
  p->core_order_by_stage = 1;
  p->stoc_namedata_level = 0;
  p->stoc_map_mpi2lp = 0;
  p->stage_width = 1;
  p->stoc_autoaggr = 1;
  p->stoc_benchmark_scen = -2;
  p->stoc_add_mpi = 0;
  p->stoc_elim_fxvar = 1;
  p->stoc_sbd_numcandid = -1;
  p->stoc_sbd_objcutflag = 1;
  p->stoc_sbd_maxcuts = -1;
  p->stoc_ds_subform = -1;
  p->stoc_num_threads = 0;
  p->stoc_deteq_nblocks = -1;
  p->stoc_relopttol = 1e-7;
  p->stoc_absopttol = 1e-7;
  p->stoc_time_lim = -1.0;
  p->feastol = 1e-7;
  p->stoc_rel_psteptol = 1e-8;
  p->stoc_rel_dsteptol = 1e-7;
  p->stoc_infbnd = 1e9;
  p->stoc_bigm = 1e8;
  p->stoc_ald_dual_steplen = 0.9;
  p->stoc_ald_primal_steplen = 0.5;
  p->stoc_ald_primal_feastol = 1e-4;
  p->stoc_ald_dual_feastol = 1e-4;
  p->stoc_sbd_objcutval = -1e30;
  copy_text(p->stoc_fmt_node_name, sizeof(p->stoc_fmt_node_name), "_ND%06d");
  copy_text(p->stoc_fmt_scenario_name, sizeof(p->stoc_fmt_scenario_name), "_SC%06d");
}

int VQI_new_SPPam(SPPam **out) {
  if (!out) return 2010;
  return alloc_block(out, VQI_default_SPPam);
}

int VQloadSolverPam(Env *env) {
  if (!env) return 2010;
  return alloc_block(&env->SolverPam, VQI_default_SolverPam);
}
int VQloadSplexPam(Env *env) {
  if (!env) return 2010;
  return alloc_block(&env->SplexPam, VQI_default_SplexPam);
}
int VQinitBandBPam(BandBPam **block) {
  if (!block) return 1;
  return alloc_block(block, VQI_default_BandBPam) ? 1 : 0;
}
int VQinitEnvBandBPam(Env *env) {
  if (!env) return 2010;
  return VQinitBandBPam(&env->BandBPam) ? 2001 : 0;
}
int VQloadNLPPam(Env *env) {
  if (!env) return 2010;
  return alloc_block(&env->NLPPam, VQI_default_NLPPam);
}
int VQinitGOPPam(Env *env) {
  if (!env) return 2010;
  return alloc_block(&env->GOPPam, VQI_default_GOPPam);
}
int VQinitIISPam(Env *env) {
  if (!env) return 2010;
  return alloc_block(&env->IISPam, VQI_default_IISPam);
}
int VQinitCommonPam(Env *env) {
  if (!env) return 2010;
  return alloc_block(&env->CommonPam, VQI_default_CommonPam);
}
int VQinitSPPam(Env *env) {
  if (!env) return 2010;
  return alloc_block(&env->SPPam, VQI_default_SPPam);
}

int VQloadIPMPam(Env *env, SplexPam *p) {
  if (!p) return 2010;
  if (VQI_mosek_defpar(env, p) != 1) {
    p->ipm_tol_infeas = 1e-10;
    p->ipm_co_tol_infeas = 1e-10;
    p->ipm_tol_path = 1e-8;
    p->ipm_co_tol_pfeas = 1e-8;
    p->ipm_tol_pfeas = 1e-8;
    p->ipm_tol_rel_step = 0.9999;
    p->ipm_tol_psafe = 1.0;
    p->ipm_tol_dfeas = 1e-8;
    p->ipm_co_tol_dfeas = 1e-8;
    p->ipm_tol_dsafe = 1.0;
    p->ipm_tol_mu_red = 1e-16;
    p->ipm_co_tol_mu_red = 1e-8;
    p->ipm_basis_rel_tol_s = 1e-12;
    p->ipm_basis_tol_s = 1e-6;
    p->ipm_basis_tol_x = 1e-6;
    p->ipm_bi_lu_tol_rel_piv = 0.01;
  }
  p->ipm_max_iterations = 1000;
  p->ipm_basis_tol_s = 1e-7;
  p->ipm_off_col_trh = 40;
  p->ipm_basis_tol_x = 1e-7;
  p->ipm_check_convexity = 1;
  return 0;
}

void VQI_free_env_param_blocks(Env *env) {
  if (!env) return;
  std::free(env->SplexPam);
  env->SplexPam = nullptr;
  std::free(env->BandBPam);
  env->BandBPam = nullptr;
  std::free(env->NLPPam);
  env->NLPPam = nullptr;
  std::free(env->GOPPam);
  env->GOPPam = nullptr;
  std::free(env->IISPam);
  env->IISPam = nullptr;
  std::free(env->SolverPam);
  env->SolverPam = nullptr;
  std::free(env->CommonPam);
  env->CommonPam = nullptr;
  std::free(env->SPPam);
  env->SPPam = nullptr;
}

// ---- Binding and the environment's item list ------------------------------

void *vqi_env_block(Env *env, int block) {
  switch (block) {
    case PB_SOLVER: return env->SolverPam;
    case PB_SPLEX: return env->SplexPam;
    case PB_BANDB: return env->BandBPam;
    case PB_NLP: return env->NLPPam;
    case PB_GOP: return env->GOPPam;
    case PB_IIS: return env->IISPam;
    case PB_COMMON: return env->CommonPam;
    case PB_SP: return env->SPPam;
    default: return nullptr;
  }
}

void VQI_SetParEnvRef(Env *env) {
  if (!env || !env->AllPamItems) return;
  int n = 0;
  const ParamDef *defs = vqi_param_defs(&n);
  for (int i = 0; i < n; ++i) {
    const ParamDef &d = defs[i];
    // The stochastic block is served by its own functions; model-record
    // settings live in models only.
    if (d.block == PB_NONE || d.block == PB_SP || d.block == PB_MODEL) continue;
    char *base = static_cast<char *>(vqi_env_block(env, d.block));
    if (!base) continue;
    VQI_SetLocalPtr(env->AllPamItems, env->nParams, d.id, base + d.offset, d.fkind == FK_DBL);
  }
}

int VQI_build_env_param_items(Env *env) {
  if (!env) return 2010;
  par_list_t *table = vqi_parlist();
  env->nParams = 0;
  env->nParamsCheck = 0;
  env->paramNameWidth = 0;
  for (const par_list_t *p = table; p->xxx_szid; ++p) {
    ++env->nParams;
    int len = static_cast<int>(std::strlen(p->xxx_szid));
    env->paramNameWidth += len > 12 ? len : 12;
  }
  env->nParamsCheck = gss_count_items(table);
  int rc = gss_copy_items(table, &env->AllPamItems);
  if (rc) return rc;
  env->AllPamItems[0].xxx_pos = VQ_PARCLASS_ENV;
  env->nAllPamItems = gss_count_items(env->AllPamItems);
  VQI_SetParEnvRef(env);
  std::free(env->paramIndex);
  env->paramIndex = static_cast<int32_t *>(
      std::calloc(static_cast<size_t>(env->nParams > 0 ? env->nParams : 1), sizeof(int32_t)));
  if (!env->paramIndex) return 2001;
  gss_sort_index_by_szid(env->AllPamItems, env->nParams, env->paramIndex);
  if (env->nParams != env->nParamsCheck || env->nParams != env->nAllPamItems) {
    std::printf("Assertion failed. File: %s, Line: %d\n", __FILE__, __LINE__);
    return 2015;
  }
  return 0;
}

void VQI_free_env_param_items(Env *env) {
  if (!env) return;
  gss_free_items(&env->AllPamItems);
  env->nAllPamItems = 0;
  std::free(env->paramIndex);
  env->paramIndex = nullptr;
}
