// Solves one MIP file with the library's branch-and-bound search and prints
// one line: status objective bound seconds nodes root-LP-objective rc=code,
// the seconds to the first incumbent (-1 none), and the root cut phase: the
// bound after it, the cuts added and the seconds spent in cut passes.
// usage: mip_bench FILE [time limit in seconds, default 60]
// MIPBENCH_LOG=level also writes the search log at that level to stderr.
// Until the MIP entry is linked in, the search is loaded and run directly on
// the model as read (no MIP presolve).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bnb/bnb_context.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

double root_lp = 1e30;

bool echo_log = false;

// Seconds from the start of the search to its first incumbent (-1: none).
std::chrono::steady_clock::time_point search_start;
double first_incumbent = -1;

int note_incumbent(pVQmodel, void *, double, double *) {
  if (first_incumbent < 0)
    first_incumbent = std::chrono::duration<double>(std::chrono::steady_clock::now() - search_start).count();
  return 0;
}

void grab_root(pVQmodel, const char *text, void *) {
  if (echo_log) std::fputs(text, stderr);
  const char *p = std::strstr(text, "Initial continuous objective: ");
  if (p) root_lp = std::atof(p + std::strlen("Initial continuous objective: "));
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [time limit] [ID=VALUE ...]\n", argv[0]);
    return 2;
  }
  double tlim = argc > 2 ? std::atof(argv[2]) : 60;
  int err = 0;
  pVQenv env = VQcreateEnv(&err, nullptr);
  if (!env) return 1;
  pVQmodel m = VQcreateModel(env, &err);
  if (!m) return 1;
  if (VQreadMPSFile(m, argv[1], 0) && VQreadMPSFile(m, argv[1], 1)) {
    std::printf("READERR 0 0 0 0 0\n");
    return 1;
  }
  VQsetModelDouParameter(m, VQ_DPARAM_MIP_TIMLIM, tlim);
  // MIPBENCH_LOG=level echoes the search log at that print level to stderr.
  if (const char *lv = std::getenv("MIPBENCH_LOG")) {
    echo_log = true;
    VQsetModelIntParameter(m, VQ_IPARAM_MIP_PRINTLEVEL, std::atoi(lv));
  }
  // The node LPs log as under the MIP entry: only from MIP print level 10.
  int mip_print = 0;
  VQgetModelIntParameter(m, VQ_IPARAM_MIP_PRINTLEVEL, &mip_print);
  VQsetModelIntParameter(m, VQ_IPARAM_LP_PRINTLEVEL, mip_print > 9 ? mip_print - 9 : 0);
  // Integer parameters to compare settings, as numeric id=value pairs.
  for (int a = 3; a < argc; ++a) {
    int id = 0, value = 0;
    if (std::sscanf(argv[a], "%d=%d", &id, &value) == 2) VQsetModelIntParameter(m, id, value);
  }
  VQsetModelLogfunc(m, grab_root, nullptr);
  VQsetMIPCallback(m, note_incumbent, nullptr);
  auto t0 = std::chrono::steady_clock::now();
  search_start = t0;
  std::unique_ptr<BnbContext> ctx(new BnbContext{});
  char buf[BNB_MSG_BUF_SIZE];
  int rc = bnb_load(ctx.get(), m, nullptr, m->BandBPam, m->BandBPam, lt_get_cputime(), 2, 0, lt_get_cputime(),
                    nullptr, buf);
  int nodes = 0, cuts = 0;
  double root_cuts = 0, cut_secs = 0;
  if (rc == 0) {
    rc = bnb_solve(ctx.get(), 1);
    nodes = ctx->branch_count;
    cuts = ctx->cuts_added;
    cut_secs = ctx->cut_time_used;
    root_cuts = ctx->root_cut_bound * ctx->lp.obj_sign;
  }
  bnb_unload(ctx.get());
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const MIPSolutionRecord *r = m->mipsol;
  int status = r ? r->MIPstatus : 12;
  std::printf("%d %.10g %.10g %.3f %d %.10g rc=%d %.3f %.10g %d %.3f\n", status, r ? r->dObj : 0.0,
              r ? r->dBestBound : 0.0, secs, nodes, root_lp, rc, first_incumbent, root_cuts, cuts, cut_secs);
  VQdeleteModel(&m);
  VQdeleteEnv(&env);
  return 0;
}
