// Peak memory of the file-based LP solver against the in-memory solve.
// Generates a covering LP (min c x, A x >= b, x >= 0, positive data) with
// many columns and few rows into an MPS file, then solves it twice, each in
// a child process: read whole + VQoptimize, and VQsolveFileLP. Prints the
// peak resident memory, the time and the objective of each.
//
//   sprint_bench [columns (default 2000000)] [rows (default 300)] [dir]
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "varko.h"

namespace {

uint64_t rng = 88172645463325252ull;
double uniform() {
  rng ^= rng << 13;
  rng ^= rng >> 7;
  rng ^= rng << 17;
  return static_cast<double>(rng >> 11) / 9007199254740992.0;
}

void generate(const std::string &path, long long n, int m) {
  FILE *f = std::fopen(path.c_str(), "w");
  if (!f) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::fprintf(f, "NAME COVER\nROWS\n N cost\n");
  for (int i = 0; i < m; ++i) std::fprintf(f, " G R%d\n", i);
  std::fprintf(f, "COLUMNS\n");
  for (long long j = 0; j < n; ++j) {
    int r1 = static_cast<int>(uniform() * m), r2 = static_cast<int>(uniform() * m), r3 = static_cast<int>(uniform() * m);
    if (r2 == r1) r2 = (r1 + 1) % m;
    if (r3 == r1 || r3 == r2) r3 = (r2 + 1) % m == r1 ? (r2 + 2) % m : (r2 + 1) % m;
    std::fprintf(f, " C%lld cost %.6f R%d %.4f\n", j, 1.0 + 9.0 * uniform(), r1, 0.5 + uniform());
    std::fprintf(f, " C%lld R%d %.4f R%d %.4f\n", j, r2, 0.5 + uniform(), r3, 0.5 + uniform());
  }
  std::fprintf(f, "RHS\n");
  for (int i = 0; i < m; ++i) std::fprintf(f, " rhs R%d %.3f\n", i, 10.0 + 90.0 * uniform());
  std::fprintf(f, "ENDATA\n");
  std::fclose(f);
}

double now() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return tv.tv_sec + tv.tv_usec * 1e-6;
}

// Runs one mode in a child; the child writes "objective status rc" to a pipe.
void run(const char *label, const std::string &mps, bool fileBased) {
  int fd[2];
  if (pipe(fd) != 0) std::exit(1);
  const double t0 = now();
  pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    int rc = 0, status = -1;
    double obj = 0;
    pVQenv env = VQcreateEnv(&rc, nullptr);
    pVQmodel model = VQcreateModel(env, &rc);
    if (fileBased) {
      int rows = 0;
      long long cols = 0, line = 0;
      const std::string sol = mps + ".sol";
      VQsetModelIntParameter(model, VQ_IPARAM_LP_SPRINT_SUB, VQ_METHOD_PSIMPLEX);
      rc = VQsolveFileLP(model, mps.c_str(), sol.c_str(), 0, 0, 0, &status, &rows, &cols, &line);
      if (!rc) {
        double x = 0, secs = 0;
        int st = 0, r = 0, art = 0, passes = 0;
        long long nn = 0;
        VQreadSolutionFileLP(sol.c_str(), 0, 0, 0, &st, &obj, &r, &nn, &art, &passes, &secs, &x, nullptr);
        std::fprintf(stderr, "  file-based: %d passes, %d columns in the last working set\n", passes, art);
      }
      std::remove(sol.c_str());
    } else {
      rc = VQreadMPSFile(model, mps.c_str(), 0);
      if (!rc) rc = VQoptimize(model, VQ_METHOD_FREE, &status);
      if (!rc) VQgetObjective(model, &obj);
    }
    char buf[128];
    int len = std::snprintf(buf, sizeof buf, "%.10g %d %d", obj, status, rc);
    if (write(fd[1], buf, static_cast<size_t>(len)) < 0) _exit(1);
    _exit(0);
  }
  close(fd[1]);
  char buf[128] = {};
  ssize_t got = read(fd[0], buf, sizeof buf - 1);
  close(fd[0]);
  int wstatus = 0;
  rusage ru{};
  wait4(pid, &wstatus, 0, &ru);
  const double secs = now() - t0;
  std::printf("%-12s peak RSS %8.1f MB  time %8.1f s  result %s\n", label, ru.ru_maxrss / 1024.0, secs,
              got > 0 ? buf : "(none)");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv) {
  const long long n = argc > 1 ? std::atoll(argv[1]) : 2000000;
  const int m = argc > 2 ? std::atoi(argv[2]) : 300;
  const std::string dir = argc > 3 ? argv[3] : "/tmp";
  const std::string mps = dir + "/sprint_bench_" + std::to_string(getpid()) + ".mps";
  const double t0 = now();
  generate(mps, n, m);
  std::printf("generated %lld columns, %d rows in %.1f s: %s\n", n, m, now() - t0, mps.c_str());
  std::printf("(result: objective, model status, return code)\n");
  std::fflush(stdout);
  run("file-based", mps, true);
  run("in-memory", mps, false);
  std::remove(mps.c_str());
  return 0;
}
