// One MIP solve by the branch-and-bound search with the figures of its root
// cut phase; bench/cuts.sh runs it. Prints one line:
//   status objective bound seconds root_bound cuts cut_seconds nodes
// where root_bound is the search's bound after the root cut phase in the
// model's objective sense.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bnb/bnb_context.h"
#include "clib/base/model.h"
#include "varko.h"

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [time limit] [ID=VALUE ...]\n", argv[0]);
    return 2;
  }
  const double tlim = argc > 2 ? std::atof(argv[2]) : 60;
  int err = 0;
  pVQenv env = VQcreateEnv(&err, nullptr);
  if (!env) return 1;
  pVQmodel m = VQcreateModel(env, &err);
  if (!m) return 1;
  if (VQreadMPSFile(m, argv[1], 0) && VQreadMPSFile(m, argv[1], 1)) {
    std::printf("READERR 0 0 0 0 0 0 0\n");
    return 1;
  }
  VQsetModelDouParameter(m, VQ_DPARAM_MIP_TIMLIM, tlim);
  for (int a = 3; a < argc; ++a) {
    int id = 0, value = 0;
    if (std::sscanf(argv[a], "%d=%d", &id, &value) == 2) VQsetModelIntParameter(m, id, value);
  }
  const auto t0 = std::chrono::steady_clock::now();
  std::unique_ptr<BnbContext> ctx(new BnbContext{});
  char buf[BNB_MSG_BUF_SIZE];
  int rc = bnb_load(ctx.get(), m, nullptr, m->BandBPam, m->BandBPam, lt_get_cputime(), 0, 0, lt_get_cputime(),
                    nullptr, buf);
  int nodes = 0, cuts = 0;
  double root = 0, cut_secs = 0;
  if (rc == 0) {
    rc = bnb_solve(ctx.get(), 1);
    nodes = ctx->branch_count;
    cuts = ctx->cuts_added;
    cut_secs = ctx->cut_time_used;
    root = ctx->root_cut_bound * ctx->lp.obj_sign;
  }
  bnb_unload(ctx.get());
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const MIPSolutionRecord *r = m->mipsol;
  const int status = r ? r->MIPstatus : 12;
  std::printf("%d %.10g %.10g %.3f %.10g %d %.3f %d rc=%d\n", status, r ? r->dObj : 0.0, r ? r->dBestBound : 0.0,
              secs, root, cuts, cut_secs, nodes, rc);
  VQdeleteModel(&m);
  VQdeleteEnv(&env);
  return 0;
}
