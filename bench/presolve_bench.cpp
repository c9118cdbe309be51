// General presolve on the netlib LPs: per model the rows, columns and
// nonzeros presolve removes, the time of presolve alone and its share of the
// presolved solve, and the solve times with presolve on and off.
// Usage: presolve_bench [netlib dir] [model ...]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "clib/base/model.h"
#include "pnplib/c/genpre.h"
#include "varko.h"

namespace {

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Run {
  int rc = 0, status = 0;
  double obj = 0, secs = 0, iters = 0;
};

Run solve(pVQenv env, const std::string &path, int level) {
  Run r;
  int err = 0;
  pVQmodel m = VQcreateModel(env, &err);
  if (VQreadMPSFile(m, path.c_str(), 1) != 0) {
    r.rc = -1;
    VQdeleteModel(&m);
    return r;
  }
  VQsetModelIntParameter(m, VQ_IPARAM_LP_PRELEVEL, level);
  const double t0 = now();
  r.rc = VQoptimize(m, VQ_METHOD_FREE, &r.status);
  r.secs = now() - t0;
  VQgetObjective(m, &r.obj);
  int it = 0;
  VQgetInfo(m, VQ_IINFO_SIM_ITER, &it);
  r.iters = it;
  VQdeleteModel(&m);
  return r;
}

}  // namespace

int main(int argc, char **argv) {
  std::string dir = argc > 1 ? argv[1] : "../shared/data/netlib";
  std::vector<std::string> names;
  for (int i = 2; i < argc; ++i) names.push_back(argv[i]);
  if (names.empty()) {
    std::ifstream csv(dir + "/optimal.csv");
    std::string line;
    std::getline(csv, line);
    while (std::getline(csv, line))
      if (line.find(',') != std::string::npos) names.push_back(line.substr(0, line.find(',')));
  }
  int err = 0;
  pVQenv env = VQcreateEnv(&err, nullptr);
  if (!env) return 1;
  std::printf("%-10s %7s %7s %8s | %6s %6s %8s | %8s %6s | %8s %8s %8s %7s %7s\n", "model", "rows", "cols", "nnz", "-rows",
              "-cols", "-nnz", "pre_s", "share", "on_s", "off_s", "objdiff", "it_on", "it_off");
  double tpre = 0, ton = 0, toff = 0;
  for (const std::string &name : names) {
    const std::string path = dir + "/" + name + ".mps.gz";
    pVQmodel m = VQcreateModel(env, &err);
    if (VQreadMPSFile(m, path.c_str(), 1) != 0) {
      std::printf("%-10s read error\n", name.c_str());
      VQdeleteModel(&m);
      continue;
    }
    const int rows = m->nCons, cols = m->nVars, nnz = m->nAnnz;
    poststack P{};
    Model *red = nullptr;
    int st = 0;
    const double t0 = now();
    gen_pre(m, &red, &P, 254, 1000, 0, -1.0, &st, 0, 1, 1, 0, 1);
    const double pre = now() - t0;
    int rr = rows, rc = cols, rn = nnz;
    if (red) rr = red->nCons, rc = red->nVars, rn = red->nAnnz;
    else if (st == 2) rr = rc = rn = 0;
    if (red) VQdeleteModel(&red);
    deallocate_poststack(&P);
    VQdeleteModel(&m);
    const Run on = solve(env, path, 254), off = solve(env, path, 0);
    tpre += pre;
    ton += on.secs;
    toff += off.secs;
    const double diff = std::fabs(on.obj - off.obj) / (1 + std::fabs(off.obj));
    std::printf("%-10s %7d %7d %8d | %6d %6d %8d | %8.4f %5.1f%% | %8.3f %8.3f %8.1e %7.0f %7.0f%s\n", name.c_str(), rows, cols,
                nnz, rows - rr, cols - rc, nnz - rn, pre, on.secs > 0 ? 100 * pre / on.secs : 0.0, on.secs, off.secs,
                diff, on.iters, off.iters, on.status != off.status || on.rc != off.rc ? "  status differs" : "");
    std::fflush(stdout);
  }
  std::printf("total: presolve %.3f s, solve with presolve %.3f s, without %.3f s\n", tpre, ton, toff);
  VQdeleteEnv(&env);
  return 0;
}
