// The branch-and-bound log: a table with a two-line header repeated every 25
// lines and one line per event (new incumbent, cut pass, pump step, periodic
// report), in a narrow and a wide format. Each call also publishes the
// search statistics, best bound and approximate-optimality time left to the
// MIP solution record, lets the progress callback run, and records the
// best-solution profiler events.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "bnb/bnb_context.h"
#include "clib/base/model.h"
#include "clib/base/model_profiler.h"
#include "varko.h"

namespace {

// Objective at the last best-solution profiler event; shared by the
// searches of the process, hence atomic.
std::atomic<double> g_best_obj_profiled{1e30};

void profile_event(Model *m) {
  int lvl = 0;
  if (VQgetModelIntParameter(m, VQ_IPARAM_PROFILER_LEVEL, &lvl) != 0 || !(lvl & 0x2)) return;
  if (!m->profRegions) return;
  const double now = lt_tic_cputime();
  for (int r = 0; r < m->nProfRegions; ++r) {
    ProfRegion &pr = m->profRegions[r];
    double start = 0;
    std::memcpy(&start, pr.reserved, sizeof(double));
    if (std::strcmp(pr.szName, "mip before best solution") == 0) {
      pr.nCalls++;
      pr.dTime = now - start;
    } else if (std::strcmp(pr.szName, "mip after best solution") == 0) {
      std::memcpy(pr.reserved, &now, sizeof(double));
      pr.nCalls++;
    }
  }
}

const char *incumbent_label(int code) {
  switch (code) {
    case 2: return "(*K)";
    case 3: return "(*SB)";
    case 4: return "(*SRH)";
    case 5: return "(*T)";
    case 6: return "(*C)";
    case 7: return "(*AH)";
    case 8: return "(*AB)";
    case 9: return "(*SE)";
    case 10: return "(*SBB)";
    case 11: return "(*AHI)";
    case 12: return "(*FP)";
    case 13: return "(*USER)";
    default: return "(*)";
  }
}

// The label with a minus sign before its closing parenthesis.
std::string with_minus(const char *label, bool minus) {
  std::string s = label;
  if (minus && !s.empty() && s.back() == ')') s.insert(s.size() - 1, "-");
  return s;
}

}  // namespace

int print_banner(BnbContext *ctx, int line_type, int code, double time_limit) {
  Model *m = ctx->model;
  if (!m) return 0;
  MIPSolutionRecord *rec = m->mipsol;
  const double sg = ctx->lp.obj_sign;
  const bool shown = (ctx->search_status == 3 || ctx->search_status == 4 ||
                      ctx->search_status == 5 || ctx->cutoff_mode >= 2) &&
                     ctx->internal_mode != 1;
  // 1. Profiler event.
  if (!ctx->profile_events_off && ((shown && ctx->internal_mode == 0) || ctx->internal_mode >= 2)) {
    double last = g_best_obj_profiled.load();
    if (last - ctx->best_obj > ctx->relopttol) {
      g_best_obj_profiled.store(ctx->best_obj);
      profile_event(m);
    }
  }
  // 2, 3, 4.
  if (!ctx->is_internal && ctx->ip.n_int == 0) return 0;
  if (ctx->internal_mode != 0) line_type = 0;
  bool minus = false;
  double B = ctx->global_bound;
  if (ctx->outer_bound_mode == 1) {
    B = ctx->outer_bound;
    minus = true;
  } else if (ctx->outer_bound_mode >= 2) {
    B = std::max(ctx->global_bound, ctx->outer_bound);
  }
  // 5. Gap and time left; publication.
  double gap = 1e30, left = -1;
  bnb_check_approx_opt(ctx, &gap, &left);
  if (rec) {
    rec->dTimeToStop = left;
    bnb_publish_counters(ctx, rec);
  }
  if (ctx->outer_model && ctx->outer_model->mipsol) {
    MIPSolutionRecord *orec = ctx->outer_model->mipsol;
    orec->dTimeToStop = left;
    bnb_publish_counters(ctx, orec);
    if (rec) {
      orec->nLogLines = rec->nLogLines;
      orec->nCutPass = rec->nCutPass;
    }
  }
  const bool can_print = ctx->print_level > 0 && m->logFunc;
  // 6. Header every 25 lines.
  int mipprint = 2;
  VQgetModelIntParameter(m, VQ_IPARAM_MIP_PRINTLEVEL, &mipprint);
  const bool wide = mipprint >= 5;
  const bool nl = ctx->lp.n_nlrows > 0;
  if (rec && rec->nLogLines % 25 == 0 && can_print) {
    const char *h1;
    if (wide)
      h1 = nl ? "\n\n#BRANCHs  #NODEs    #NLPs   BEST BOUND      BEST  IP     RGAP  ITER/NODE  #FRAC  TIME  OPTIME\n"
              : "\n\n#BRANCHs  #NODEs    #LPs    BEST BOUND      BEST  IP     RGAP  ITER/NODE  #FRAC  TIME  OPTIME\n";
    else
      h1 = nl ? "\n\n#BRANCHs  #NODEs    #NLPs   BEST BOUND      BEST  IP     RGAP    TIME  OPTIME\n"
              : "\n\n#BRANCHs  #NODEs    #LPs    BEST BOUND      BEST  IP     RGAP    TIME  OPTIME\n";
    const char *h2 =
        wide ? "(CUTPASS) (NUMCUT)            (SUMFP)                                                  (CODE)\n"
             : "(CUTPASS) (NUMCUT)            (SUMFP)                                   (CODE)\n";
    bnb_log_msg(ctx, "%s", h1);
    bnb_log_msg(ctx, "%s", h2);
  }
  // 7.
  bnb_set_bestbound(ctx, B * sg);
  if (rec) rec->nCbEvent = 4;
  bnb_timelapsed(m, ctx->start_time, 5, 0, time_limit);
  if (rec) {
    rec->nCbEvent = 0;
    rec->nLogLines++;
  }
  // 8.
  if (!can_print) return 0;
  // 9, 10. Columns.
  char itn[32] = "      ", frac[32] = "    ";
  if (wide) {
    if (ctx->node_lp_serial > 0)
      std::snprintf(itn, sizeof itn, "%6.2f", ctx->simplex_iters_all / ctx->node_lp_serial);
    if (BnbNode *cur = node_get_pool_node(&ctx->nodes, ctx->cur_node))
      std::snprintf(frac, sizeof frac, "%4d", static_cast<int>(cur->num_frac));
  }
  double tsec = 0, optime = 0;
  if (rec) {
    // Hundredths of a second, in doubles (a count of hundredths since an
    // unset start would not fit an int).
    lt_time now = lt_get_cputime();
    const lt_time start = (rec->tStart.sec || rec->tStart.msec) ? rec->tStart : ctx->start_time;
    tsec = std::floor(lt_get_dsec(lt_diff_time(&now, &start)) * 100) / 100.0;
    optime = std::floor(lt_get_dsec(rec->tOpt) * 100) / 100.0;
  }
  double mul = 1.0;
  VQgetModelDouParameter(m, VQ_DPARAM_OBJPRINTMUL, &mul);
  const double BND = B * sg * mul;
  double inc = ctx->best_obj;
  if (ctx->internal_mode >= 2)
    inc = ctx->internal_target_obj;
  else if (ctx->cutoff_mode >= 2 && sg * ctx->cutoff_obj < sg * ctx->best_obj)
    inc = ctx->cutoff_obj;
  const double INC = inc * mul;
  char opt[64] = "";
  if (left >= 0) std::snprintf(opt, sizeof opt, "(%.2fopt)", left);
  const unsigned nbr = static_cast<unsigned>(ctx->branch_count);
  const unsigned nnodes = static_cast<unsigned>(ctx->n_active_nodes + ctx->node_count_base);
  const unsigned nlps = static_cast<unsigned>(ctx->lp_count);
  const unsigned cpass = rec ? static_cast<unsigned>(rec->nCutPass) : 0u;
  const unsigned ncuts = static_cast<unsigned>(ctx->n_cuts_logged);
  const double sumfp = ctx->fp_sumfrac;
  // Marker.
  std::string mark;
  if (line_type == 0)
    mark = code == 20 ? (minus ? "(CAT-)" : "(CAT)") : (minus ? "(-)" : "");
  else if (line_type == 2)
    mark = minus ? "(*H-)" : "(*H) ";
  else
    mark = with_minus(incumbent_label(code), minus);
  const char *mk = mark.c_str();
  const bool cut_form = line_type == 0 && ctx->cut_pass_on && !minus;
  const bool pump_form = !cut_form && ctx->fp_active;
  char line[512];
  if (!shown) {
    if (cut_form) {
      if (wide)
        std::snprintf(line, sizeof line, "\nC(%4u) (%6u) %8u  % e                         %s   %s   %.2f  %.2f %s",
                      cpass, ncuts, nlps, BND, itn, frac, tsec, optime, mk);
      else
        std::snprintf(line, sizeof line, "\nC(%4u) (%6u) %8u  % e                         %.2f  %.2f %s",
                      cpass, ncuts, nlps, BND, tsec, optime, mk);
    } else if (pump_form) {
      if (wide)
        std::snprintf(line, sizeof line, "\n                 %8u    (%2.1e)                         %s   %s     %.2f  %.2f %s",
                      nlps, sumfp, itn, frac, tsec, optime, mk);
      else
        std::snprintf(line, sizeof line, "\n                 %8u    (%2.1e)                           %.2f  %.2f %s",
                      nlps, sumfp, tsec, optime, mk);
    } else {
      if (wide)
        std::snprintf(line, sizeof line, "\n %8u %6u %8u  % e                         %s   %s   %.2f  %.2f %s",
                      nbr, nnodes, nlps, BND, itn, frac, tsec, optime, mk);
      else
        std::snprintf(line, sizeof line, "\n %8u %6u %8u  % e                         %.2f  %.2f %s",
                      nbr, nnodes, nlps, BND, tsec, optime, mk);
    }
  } else if (line_type == 0 || (ctx->cutoff_mode >= 2 && inc != ctx->best_obj)) {
    if (cut_form) {
      if (wide)
        std::snprintf(line, sizeof line, "\nC(%4u) (%6u) %8u  % e  % e %2.1e  %s   %s   %.2f  %.2f %s %s",
                      cpass, ncuts, nlps, BND, INC, gap, itn, frac, tsec, optime, mk, opt);
      else
        std::snprintf(line, sizeof line, "\nC(%4u) (%6u) %8u  % e  % e %2.1e  %.2f  %.2f %s %s", cpass,
                      ncuts, nlps, BND, INC, gap, tsec, optime, mk, opt);
    } else if (pump_form) {
      if (wide)
        std::snprintf(line, sizeof line, "\n                 %8u    (%2.1e)    % e %2.1e  %s   %s   %.2f  %.2f %s %s",
                      nlps, sumfp, INC, gap, itn, frac, tsec, optime, mk, opt);
      else
        std::snprintf(line, sizeof line, "\n                 %8u    (%2.1e)    % e %2.1e  %.2f  %.2f %s %s",
                      nlps, sumfp, INC, gap, tsec, optime, mk, opt);
    } else {
      if (wide)
        std::snprintf(line, sizeof line, "\n %8u %6u %8u  % e  % e %2.1e  %s   %s   %.2f  %.2f %s %s", nbr,
                      nnodes, nlps, BND, INC, gap, itn, frac, tsec, optime, mk, opt);
      else
        std::snprintf(line, sizeof line, "\n %8u %6u %8u  % e  % e %2.1e  %.2f  %.2f %s %s", nbr, nnodes,
                      nlps, BND, INC, gap, tsec, optime, mk, opt);
    }
  } else {
    if (pump_form) {
      if (wide)
        std::snprintf(line, sizeof line, "\n                 %8u    (%2.1e)    % e %2.1e  %s   %s   %.2f  %s %s",
                      nlps, sumfp, INC, gap, itn, frac, tsec, mk, opt);
      else
        std::snprintf(line, sizeof line, "\n                 %8u    (%2.1e)    % e %2.1e  %.2f  %s %s", nlps,
                      sumfp, INC, gap, tsec, mk, opt);
    } else {
      if (wide)
        std::snprintf(line, sizeof line, "\n %8u %6u %8u  % e  % e %2.1e  %s   %s   %.2f  %s %s", nbr, nnodes,
                      nlps, BND, INC, gap, itn, frac, tsec, mk, opt);
      else
        std::snprintf(line, sizeof line, "\n %8u %6u %8u  % e  % e %2.1e  %.2f  %s %s", nbr, nnodes, nlps,
                      BND, INC, gap, tsec, mk, opt);
    }
  }
  bnb_log_msg(ctx, "%s", line);
  return 0;
}

int bnb_print_iplog(BnbContext *ctx) {
  if (ctx->search_status == 3) print_banner(ctx, 2, 0, -1.0);
  return 0;
}

void print_time(BnbContext *ctx) {
  if (ctx->print_level <= 0 || !ctx->model || !ctx->model->logFunc) return;
  lt_time now = lt_get_cputime();
  double total = lt_get_dsec(lt_diff_time(&now, &ctx->start_time));
  bnb_log_msg(ctx, "\n total seconds in BB=%.2f and used in opt=%.2f \n", total,
              lt_get_dsec(ctx->lp_time));
}

void print_row_classes(Model *model, BnbContext *ctx) {
  if (!model || !model->logFunc || ctx->print_level <= 2) return;
  bnb_log_msg(ctx, "%s", "\nConstraints stat:");
  bnb_log_msg(ctx, "\n Num constraints           :%u\n --------------------------:---",
              static_cast<unsigned>(ctx->lp.nrows));
  static const char *const names[] = {
      "\n GUB constraints           :%u", "\n GLB constraints           :%u",
      "\n PLANTLOC constraints      :%u", "\n IKNAP constraints         :%u",
      "\n KNAP constraints          :%u", "\n DISAGG constraints        :%u",
      "\n SB  constraints           :%u", "\n GKNAP constraints         :%u",
      "\n GINVAR constraints        :%u", "\n MIXED  constraints        :%u",
      "\n CONT constraints          :%u", "\n NLP constraints           :%u\n"};
  // Class groups counted from the row classes, in the printed order.
  unsigned cnt[12] = {};
  for (int i = 0; i < ctx->lp.nrows; ++i) {
    switch (ctx->lp.row_class[i]) {
      case 3: case 15: cnt[0]++; break;
      case 4: case 22: cnt[1]++; break;
      case 6: case 26: cnt[2]++; break;
      case 1: cnt[3]++; break;
      case 2: case 23: cnt[4]++; break;
      case 7: case 19: case 27: cnt[5]++; break;
      case 12: cnt[6]++; break;
      case 25: case 36: cnt[7]++; break;
      case 28: cnt[8]++; break;
      case 8: case 9: case 17: case 20: case 21: case 33: cnt[9]++; break;
      case 16: case 24: cnt[10]++; break;
      case 18: cnt[11]++; break;
      default: break;
    }
  }
  for (int g = 0; g < 12; ++g) bnb_log_msg(ctx, names[g], cnt[g]);
  int nsc = 0, nbigm = 0;
  for (int j = 0; j < ctx->lp.ncols && ctx->lp.col_flags; ++j) {
    if (ctx->lp.col_flags[j] & LPD_COL_SC) ++nsc;
    if (ctx->lp.col_flags[j] & LPD_COL_BIGM) ++nbigm;
  }
  if (nsc || nbigm) {
    bnb_log_msg(ctx, "%s", "\nVariables stat:");
    if (nsc) bnb_log_msg(ctx, "\n Semicont vars             :%u\n", static_cast<unsigned>(nsc));
    if (nbigm) bnb_log_msg(ctx, "\n bigM vars             :%u\n", static_cast<unsigned>(nbigm));
  }
}
