// MIP presolve on MIPLIB 3 instances: per instance the presolve time and the
// rows, columns and nonzeros before and after. bench/mippre.sh prints these
// beside cbc's preprocessed sizes.
// Usage: mippre_bench file.mps[.gz] ...   (one line per file)
#include <chrono>
#include <cstdio>
#include <string>

#include "clib/base/model.h"
#include "pnplib/mip_pre.h"
#include "pnplib/poststack.h"
#include "varko.h"

int main(int argc, char **argv) {
  int err = 0;
  pVQenv env = VQcreateEnv(&err, nullptr);
  if (!env) return 1;
  for (int a = 1; a < argc; ++a) {
    pVQmodel m = VQcreateModel(env, &err);
    if (!m || VQreadMPSFile(m, argv[a], 0) != 0) {
      std::printf("%s read-error\n", argv[a]);
      VQdeleteModel(&m);
      continue;
    }
    const int m0 = m->nCons, n0 = m->nVars, z0 = m->nAnnz;
    poststack ps{};
    Model *red = m;
    int outcome = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = mip_pre(m, &red, &ps, 3070, 100, 0, -1, 1e30, &outcome, 0, nullptr, nullptr, 1, 0, nullptr, 0);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const Model *r = red ? red : m;
    std::printf("%s %d %d %d %d %d %d %d %d %.4f\n", argv[a], rc, outcome, m0, n0, z0, r->nCons, r->nVars, r->nAnnz,
                secs);
    if (red && red != m) VQdeleteModel(&red);
    if (outcome == 0) mip_pre_restore_model(&ps, m);
    deallocate_poststack(&ps);
    VQdeleteModel(&m);
  }
  VQdeleteEnv(&env);
  return 0;
}
