// Solving a model with an outside command-line solver program: the model is
// written as an MPS file, the program "gurobi_cl" is started on it as a
// child process (argument vector and pipe, never a command shell, so no
// character of a path or setting is interpreted), its console output is
// followed for progress and relayed to the progress callback, and the
// solution file it writes is read back into the model's solution record.
// Working files go to TMPDIR or "." under names that carry the process id and
// a process-wide counter and are created exclusively.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bnb/lt_timer.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/outside_solver.h"
#include "clib/base/solve_dispatch.h"
#include "clib/base/vq_internal.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

extern char **environ;

namespace {

constexpr const char *kProgram = "gurobi_cl";
std::atomic<unsigned> g_fileCounter{0};

uint64_t hash64(const char *s) {
  uint64_t h = 1469598103934665603ull;
  for (; *s; ++s) h = (h ^ (unsigned char)*s) * 1099511628211ull;
  return h;
}

// A number in the C locale; false for anything else (the "-" placeholder
// included).
bool parse_num(const std::string &t, double *v) {
  std::string s;
  for (char ch : t)
    if (ch != '%' && ch != 's' && ch != ',') s += ch;
  if (s.empty()) return false;
  const char *b = s.c_str(), *e = b + s.size();
  if (*b == '+') ++b;
  auto r = std::from_chars(b, e, *v);
  return r.ec == std::errc() && r.ptr == e;
}

// The incumbent field: the exact token "-" means none (sense x 1e30); a
// negative number is a value.
double incumbent(const std::string &t, int sense) {
  double v;
  if (t == "-" || !parse_num(t, &v)) return sense * 1e30;
  return v;
}

std::vector<std::string> fields(const char *line) {
  std::vector<std::string> f;
  const char *p = line;
  while (*p) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    if (!*p) break;
    const char *q = p;
    while (*q && *q != ' ' && *q != '\t' && *q != '\n' && *q != '\r') ++q;
    f.emplace_back(p, q);
    p = q;
  }
  return f;
}

bool contains(const char *line, const char *what) { return strstr(line, what) != nullptr; }

struct Settings {
  bool integer;
  double timlim, itlim, inttol, absgap, relgap;
  int nodes, print, sense, threads;
  double feastol, opttol;
};

Settings read_settings(Model *m) {
  Settings s{};
  int cont = m->nVars;
  if (m->pszVarTypes) {
    cont = 0;
    for (int j = 0; j < m->nVars; ++j)
      if (m->pszVarTypes[j] == 'C') ++cont;
  }
  s.integer = cont < m->nVars;
  if (s.integer) {
    s.timlim = vqi_model_dou(m, VQ_DPARAM_MIP_TIMLIM, -1);
    s.itlim = vqi_model_dou(m, VQ_DPARAM_MIP_ITRLIM_SIM, -1);
    s.inttol = vqi_model_dou(m, VQ_DPARAM_MIP_INTTOL, 1e-6);
    s.nodes = vqi_model_int(m, VQ_IPARAM_MIP_BRANCH_LIMIT, -1);
    s.print = vqi_model_int(m, VQ_IPARAM_MIP_PRINTLEVEL, 0);
    s.absgap = vqi_model_dou(m, VQ_DPARAM_MIP_ABSOPTTOL, 0);
    s.relgap = vqi_model_dou(m, VQ_DPARAM_MIP_RELOPTTOL, 1e-5);
  } else {
    s.timlim = vqi_model_dou(m, VQ_DPARAM_SOLVER_TIMLMT, -1);
    s.itlim = vqi_model_dou(m, VQ_DPARAM_LP_ITRLMT, -1);
    s.print = vqi_model_int(m, VQ_IPARAM_LP_PRINTLEVEL, 0);
  }
  s.sense = vqi_model_int(m, VQ_IPARAM_OBJSENSE, m->nObjSense == -1 ? -1 : 1) == -1 ? -1 : 1;
  s.threads = vqi_model_int(m, VQ_IPARAM_NUM_THREADS, 1);
  if (s.threads <= 0) s.threads = 1;
  s.feastol = vqi_model_dou(m, VQ_DPARAM_SOLVER_FEASTOL, 1e-7);
  s.opttol = vqi_model_dou(m, VQ_DPARAM_SOLVER_OPTTOL, 1e-7);
  return s;
}

// The program's arguments, each "Name=value" item on its own.
std::vector<std::string> option_items(const Settings &s, const char *resultFile) {
  std::vector<std::string> a;
  char buf[64];
  const char *pf = getenv("VQGRB_PARAM_FILE");
  if (pf && *pf) a.push_back(std::string("InputFile=") + pf);
  a.push_back(std::string("ResultFile=") + resultFile);
  snprintf(buf, sizeof buf, "OptimalityTol=%12e", s.opttol);
  a.push_back(buf);
  snprintf(buf, sizeof buf, "FeasibilityTol=%12e", s.feastol);
  a.push_back(buf);
  if (s.timlim >= 0) {
    snprintf(buf, sizeof buf, "TimeLimit=%d", (int)s.timlim);
    a.push_back(buf);
  }
  if (s.itlim >= 0) {
    snprintf(buf, sizeof buf, "IterationLimit=%d", (int)std::min(s.itlim, 2147483647.0));
    a.push_back(buf);
  }
  snprintf(buf, sizeof buf, "Threads=%d", s.threads);
  a.push_back(buf);
  if (s.integer) {
    if (s.nodes >= 0) {
      snprintf(buf, sizeof buf, "NodeLimit=%d", s.nodes);
      a.push_back(buf);
    }
    if (s.relgap >= 0) {
      snprintf(buf, sizeof buf, "MIPGap=%12e", s.relgap);
      a.push_back(buf);
    }
    if (s.absgap >= 0) {
      snprintf(buf, sizeof buf, "MIPGapAbs=%12e", s.absgap);
      a.push_back(buf);
    }
    if (s.inttol >= 0) {
      snprintf(buf, sizeof buf, "IntFeasTol=%12e", s.inttol);
      a.push_back(buf);
    }
  }
  return a;
}

// Progress figures gathered from the program's output.
struct Progress {
  int status = 0;  // final status code of the run
  double obj = 0, bound = 0, gap = 0, nodes = 0, active = 0, iters = 0, time = 0;
  double pinf = 0, dinf = 0, pobj = 0, dobj = 0;
};

int remove_work_file(Model *m, const char *path, int print) {
  if (access(path, F_OK) != 0) return 0;
  if (unlink(path) == 0) {
    VQlogmod(m, print > 10, "Deleting file %s\n", path);
    return 0;
  }
  VQlogmod(m, print > 10, "Error in deleting file %s\n", path);
  return 2015;
}

int run_grb(Model *model, int method, int format) {
  char mpsPath[4096], solPath[4096];
  const Settings set = read_settings(model);
  int rc = set.integer ? VQmipallocateSolution(model) : VQallocateSolution(model);
  if (rc) return rc;
  const int optimal = set.integer ? 1 : 2;
  if (!set.integer && method != 0 && method != 1 && method != 2) return 2029;
  rc = vqi_make_work_files(mpsPath, solPath, sizeof mpsPath);
  if (rc) return rc;
  std::vector<double> values;
  Progress pr;
  int answer = 0;  // the progress callback's stop request
  [&] {
    std::vector<std::string> items = option_items(set, solPath);
    std::string opts;
    for (const std::string &it : items) opts += " " + it;
    VQlogmod(model, set.print > 10, "Options: %s", opts.c_str());
    if ((rc = VQwriteMPSFile(model, mpsPath, format))) return;

    int fd[2];
    if (pipe(fd) != 0) {
      rc = 2015;
      return;
    }
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(kProgram));
    for (std::string &it : items) argv.push_back(it.data());
    argv.push_back(mpsPath);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, fd[0]);
    posix_spawn_file_actions_addclose(&fa, fd[1]);
    pid_t pid = 0;
    const int sp = posix_spawnp(&pid, kProgram, &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fd[1]);
    if (sp != 0) {
      close(fd[0]);
      rc = 2015;
      return;
    }
    const lt_time start = lt_get_realtime();
    if (set.integer) model->mipsol->tStart = start;
    else model->sol->tStamp = start;
    FILE *out = fdopen(fd[0], "r");
    bool nodeLog = false, summary = false, iterLog = false;
    char line[128];
    while (out && fgets(line, sizeof line, out)) {
      VQlogmod(model, set.print != 0, "GRB: %s", line);
      if (strlen(line) < 2) continue;
      if (set.integer) {
        MIPSolutionRecord *ms = model->mipsol;
        bool statusLine = true;
        if (contains(line, "Optimal solution found")) pr.status = 1;
        else if (contains(line, "Model is infeasible")) pr.status = 3;
        else if (contains(line, "Model is unbounded")) pr.status = 4;
        else statusLine = false;
        if (statusLine) {
          pr.active = 0;
          nodeLog = false;
          summary = true;
          continue;
        }
        if (contains(line, "Cutting planes")) {
          summary = true;
          nodeLog = false;
        }
        if (contains(line, "Expl Unexpl")) {
          nodeLog = true;
          continue;
        }
        if (nodeLog) {
          std::vector<std::string> f = fields(line);
          int inc = -1;
          double expl = 0, unexpl = 0;
          // Only lines whose node counts are numbers are node lines.
          if (line[0] == ' ' && f.size() >= 9 && parse_num(f[0], &expl) && parse_num(f[1], &unexpl)) {
            inc = (f[2] == "infeasible" || f[2] == "cutoff") ? 4 : 5;
          } else if (line[0] != ' ' && f.size() >= 8 && parse_num(f[1], &expl) && parse_num(f[2], &unexpl)) {
            inc = f[0] == "*" ? 4 : 3;
          }
          if (inc >= 0 && (size_t)inc + 3 < f.size()) {
            pr.obj = incumbent(f[inc], set.sense);
            parse_num(f[inc + 1], &pr.bound);
            double gap = 0, ipn = 0, t = 0;
            parse_num(f[inc + 2], &gap);
            parse_num(f[inc + 3], &ipn);
            if ((size_t)inc + 4 < f.size()) parse_num(f[inc + 4], &t);
            ms->dObj = pr.obj;
            ms->dBestBound = pr.bound;
            ms->dValues[0] = gap / 100;
            ms->nActive = (int)unexpl;
            pr.nodes = expl + unexpl;
            ms->nBranches = (int)pr.nodes;
            ms->dSimplexIters = ipn * expl;
            if (std::fabs(pr.obj) < 1e30) {
              ms->MIPstatus = VQ_STATUS_FEASIBLE;
              pr.status = VQ_STATUS_FEASIBLE;
            }
            answer = timelapsed(model, ms->tStart, 5, 0, -1.0);
            if (answer) break;
          }
        } else if (summary) {
          char a[64], b[64], c[64];
          if (sscanf(line, "Explored %63s nodes (%63s simplex iterations) in %63s seconds", a, b, c) == 3) {
            parse_num(a, &pr.nodes);
            parse_num(b, &pr.iters);
            parse_num(c, &pr.time);
          } else if (contains(line, "Best objective")) {
            std::string l(line);
            for (char &ch : l)
              if (ch == ',') ch = ' ';
            std::vector<std::string> f = fields(l.c_str());
            if (f.size() >= 6) {
              pr.obj = incumbent(f[2], set.sense);
              parse_num(f[5], &pr.bound);
            }
          }
          ms->MIPstatus = pr.status;
          ms->nActive = (int)pr.active;
          answer = timelapsed(model, ms->tStart, 5, 1, -1.0);
          if (answer) break;
        }
      } else {
        SolutionRecord *s = model->sol;
        char a[64], b[64];
        if (contains(line, "Optimal objective")) {
          s->model_status = s->nSolStatus = s->nDualStatus = 2;
          pr.status = 2;
          std::vector<std::string> f = fields(line);
          if (f.size() >= 3 && parse_num(f[2], &pr.pobj)) s->dPobj = s->dDobj = pr.dobj = pr.pobj;
          iterLog = false;
        } else if (contains(line, "Infeasible model")) {
          s->model_status = s->nSolStatus = 3;
          s->nDualStatus = 4;
          pr.status = 3;
          iterLog = false;
        } else if (contains(line, "Unbounded model")) {
          s->model_status = s->nSolStatus = 4;
          s->nDualStatus = 3;
          pr.status = 4;
          iterLog = false;
        } else if (sscanf(line, "Solved in %63s iterations and %63s seconds", a, b) == 2) {
          parse_num(a, &pr.iters);
          parse_num(b, &pr.time);
          iterLog = false;
        } else if (contains(line, "Iteration    Objective       Primal Inf")) {
          iterLog = true;
        } else if (iterLog) {
          std::vector<std::string> f = fields(line);
          double it = 0, obj = 0;
          if (f.size() >= 5 && parse_num(f[0], &it) && parse_num(f[1], &obj)) {
            parse_num(f[2], &pr.pinf);
            parse_num(f[3], &pr.dinf);
            s->dSimplexIters = pr.iters = it;
            if (method == 1) {
              s->dPobj = obj;
              s->dDobj = 0;
            } else {
              s->dPobj = 0;
              s->dDobj = obj;
            }
            s->dPinf = pr.pinf;
            s->dDinf = pr.dinf;
            answer = timelapsed(model, s->tStamp, method, 0, -1.0);
            if (answer) break;
          }
        }
      }
    }
    if (out) fclose(out);
    else close(fd[0]);
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    VQlogmod(model, set.print > 10, "\n%s process returned %d\n", kProgram,
             WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1);
    if (answer < 0) VQlogmod(model, set.print != 0, "User interrupt with CTRL-C (%d)\n", answer);
    if (answer) {
      rc = answer > 0 ? 2017 : 2023;
      return;
    }
    if (pr.status != 5 && pr.status != optimal) return;

    // The solution file: "name value" lines; never more values than columns.
    const int n = model->nVars;
    try {
      values.assign((size_t)n, 0.0);
    } catch (const std::bad_alloc &) {
      rc = 2001;
      return;
    }
    FILE *sf = fopen(solPath, "r");
    if (!sf) {
      rc = 2002;
      return;
    }
    int k = 0;
    char buf[1024];
    while (fgets(buf, sizeof buf, sf)) {
      VQlogmod(model, set.print > 10, "GRBSOL: %s", buf);
      if (buf[0] == '#') continue;
      std::vector<std::string> f = fields(buf);
      if (f.size() < 2) continue;
      if (k >= n) {
        rc = 2015;
        break;
      }
      double v = 0;
      parse_num(f[1], &v);
      values[k++] = v;
    }
    fclose(sf);
    if (rc) return;
    if (k != n) {
      rc = 2015;
      return;
    }
    if (set.integer) {
      MIPSolutionRecord *ms = model->mipsol;
      if (ms->padX) memcpy(ms->padX, values.data(), sizeof(double) * (size_t)n);
      ms->MIPstatus = pr.status;
      ms->dObj = pr.obj;
      ms->dBestBound = pr.bound;
      ms->dSimplexIters = pr.iters;
      ms->nBranches = (int)pr.nodes;
    } else {
      SolutionRecord *s = model->sol;
      if (s->padX) memcpy(s->padX, values.data(), sizeof(double) * (size_t)n);
      s->nMethod = method + 1;
      s->dSimplexIters = pr.iters;
      s->dElapsed = pr.time;
      s->nSolStatus = pr.status;
      s->model_status = pr.status;
      s->dPinf = pr.pinf;
      s->dDinf = pr.dinf;
    }
  }();
  const int d1 = remove_work_file(model, mpsPath, set.print);
  const int d2 = remove_work_file(model, solPath, set.print);
  if (!rc && (d1 || d2)) rc = 2015;
  return rc;
}

}  // namespace

int vqi_make_work_files(char *mpsPath, char *solPath, int size) {
  const char *dir = getenv("TMPDIR");
  if (!dir || !*dir) dir = ".";
  char stamp[64] = "";
  VQdateLocalTimeStamp(stamp);
  const unsigned long long h = hash64(stamp);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const unsigned c = g_fileCounter.fetch_add(1);
    const int w = snprintf(mpsPath, (size_t)size, "%s/grb%llx_%ld_%u.mps", dir, h, (long)getpid(), c);
    snprintf(solPath, (size_t)size, "%s/grb%llx_%ld_%u.sol", dir, h, (long)getpid(), c);
    if (w < 0 || w >= size) return 2015;
    int f = open(mpsPath, O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (f < 0) {
      if (errno == EEXIST) continue;
      return 2015;
    }
    close(f);
    f = open(solPath, O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (f < 0) {
      unlink(mpsPath);
      if (errno == EEXIST) continue;
      return 2015;
    }
    close(f);
    return 0;
  }
  return 2015;
}

int vqi_run_grb(Model *model, int method, int mpsFormat) {
  if (!model) return 2010;
  return vqi_api_guard([&] { return run_grb(model, method, mpsFormat); });
}

int vqi_run_cpx(Model *, int, int) { return 2029; }

extern "C" VQ_API int VQsolveExternally(pVQmodel model, int nSolver, int nMethod, int nFormat) try {
  if (!model) return 2010;
  if (nSolver == 4) return vqi_run_grb(model, nMethod, nFormat);
  if (nSolver == 6) return vqi_run_cpx(model, nMethod, nFormat);
  return 0;
} VQI_API_CATCH(int)
