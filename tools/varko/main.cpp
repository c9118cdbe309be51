// varko: solves a model file with the solver library and prints the result.
// Built only on the exported API of include/varko.h.
//
// Exit codes: 0 optimal, 1 infeasible, 2 unbounded (or infeasible or
// unbounded), 3 a limit or an interrupt ended the solve, 4 a file (model or
// parameter file) could not be read, 5 bad usage, 6 any other solver error,
// 7 the solution or basis file could not be written.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "varko.h"

namespace {

enum Exit {
  kOptimal = 0,
  kInfeasible = 1,
  kUnbounded = 2,
  kLimit = 3,
  kBadFile = 4,
  kUsage = 5,
  kError = 6,
  kWriteFailed = 7
};

void usage(FILE *f) {
  std::fprintf(f,
               "usage: varko [options] FILE\n"
               "Reads a model (MPS or LP format by extension: .mps, .lp, each also .gz;\n"
               "an MPS file is read in fixed form, else in free form) and solves it.\n"
               "  -m, --method M      0 free, 1 primal, 2 dual, 3 barrier, 11 sifting\n"
               "  -t, --time-limit S  time limit in seconds\n"
               "  -i, --iter-limit N  simplex iteration limit\n"
               "  -p, --params FILE   read model parameters from a parameter file\n"
               "  -s, --solution FILE write the solution\n"
               "  -b, --basis FILE    write the final basis (a text list of statuses)\n"
               "      --basis-type T  basis layout: 1 raw, 2 MPS, 3 text (default), 4 matrix\n"
               "  -l, --print-level N LP print level (default 1)\n"
               "      --free          read MPS in free form\n"
               "      --fixed         read MPS in fixed form\n"
               "      --params        (without FILE) list the parameters with their defaults\n"
               "      --version       print the library version\n"
               "  -h, --help          print this text\n");
}

// Log lines go to stdout, or into a buffer while a file form is only tried:
// the lines of a form that does not read the file are dropped unseen.
struct LogSink {
  bool hold = false;
  std::string held;
};

void log_line(pVQmodel, const char *text, void *user) {
  auto *sink = static_cast<LogSink *>(user);
  if (sink && sink->hold) {
    sink->held += text;
    return;
  }
  std::fputs(text, stdout);
  std::fflush(stdout);
}

// Reads an MPS file in the forms given, in order, each attempt quietly; the
// first form that reads the file keeps its log lines and says which form it
// was. When none does, the first attempt's lines and its code stand.
int read_mps(pVQmodel model, const std::string &file, LogSink &sink, const std::vector<int> &forms) {
  int firstRc = 0;
  std::string firstLog;
  for (size_t k = 0; k < forms.size(); ++k) {
    sink.hold = true;
    sink.held.clear();
    const int rc = VQreadMPSFile(model, file.c_str(), forms[k]);
    sink.hold = false;
    if (rc == 0) {
      std::fputs(sink.held.c_str(), stdout);
      std::printf("\nRead %s as %s MPS.\n", file.c_str(), forms[k] ? "fixed-form" : "free-form");
      std::fflush(stdout);
      return 0;
    }
    if (k == 0) {
      firstRc = rc;
      firstLog = sink.held;
    }
    if (rc != 2003) break;  // not a matter of form (missing file, memory): try no other
  }
  std::fputs(firstLog.c_str(), stdout);
  std::fflush(stdout);
  return firstRc;
}

bool ends_with(const std::string &s, const char *suffix) {
  size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

const char *status_text(int st) {
  static const char *kText[] = {"N/A", "OPTIMAL", "BASIC OPTIMAL", "INFEASIBLE", "UNBOUNDED", "FEASIBLE",
                                "INFEASIBLE OR UNBOUNDED", "NEAR OPTIMAL", "LOCAL OPTIMAL",
                                "LOCAL INFEASIBLE", "CUTOFF", "NUMERICAL ERROR", "UNKNOWN", "UNLOADED",
                                "LOADED", "BOUNDED"};
  return st >= 0 && st <= 15 ? kText[st] : "?";
}

}  // namespace

int main(int argc, char **argv) {
  std::string file, params, solution, basis;
  int method = VQ_METHOD_FREE;
  double timeLimit = -1;
  double iterLimit = -1;
  int printLevel = 1;
  int format = -1;
  int basisType = 3;
  bool listParams = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char *name) -> const char * {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "varko: option %s needs a value\n", name);
        std::exit(kUsage);
      }
      return argv[++i];
    };
    if (a == "--version") {
      char version[256] = "", build[1024] = "";
      VQgetVersionInfo(version, build);
      std::printf("varko %s\n", version);
      return 0;
    } else if (a == "-h" || a == "--help") {
      usage(stdout);
      return 0;
    } else if (a == "-m" || a == "--method") {
      method = std::atoi(value("--method"));
    } else if (a == "-t" || a == "--time-limit") {
      timeLimit = std::atof(value("--time-limit"));
    } else if (a == "-i" || a == "--iter-limit") {
      iterLimit = std::atof(value("--iter-limit"));
    } else if (a == "--params" && (i + 1 >= argc || argv[i + 1][0] == '-')) {
      listParams = true;
    } else if (a == "-p" || a == "--params") {
      params = value("--params");
    } else if (a == "-s" || a == "--solution") {
      solution = value("--solution");
    } else if (a == "-b" || a == "--basis") {
      basis = value("--basis");
    } else if (a == "--basis-type") {
      basisType = std::atoi(value("--basis-type"));
    } else if (a == "-l" || a == "--print-level") {
      printLevel = std::atoi(value("--print-level"));
    } else if (a == "--free") {
      format = 0;
    } else if (a == "--fixed") {
      format = 1;
    } else if (a == "--params-list") {
      listParams = true;
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "varko: unknown option %s\n", a.c_str());
      usage(stderr);
      return kUsage;
    } else {
      file = a;
    }
  }
  int rc = 0;
  pVQenv env = VQcreateEnv(&rc, nullptr);
  if (!env) {
    std::fprintf(stderr, "varko: cannot create the environment (error %d)\n", rc);
    return kError;
  }
  char msg[1024];
  if (listParams) {
    // Every parameter the environment knows, by identifier, with its default.
    for (int id = 0; id < 20000; ++id) {
      const char *name = VQgetParamMacroNamePtr(env, id);
      if (!name || !*name) continue;
      int type = 0, pid = 0;
      if (VQgetParamMacroID(env, name, &type, &pid) != 0 || pid != id) continue;
      double dv = 0.0;
      int iv = 0;
      if (VQgetEnvDouParameter(env, id, &dv) == 0 && type == VQ_DOUBLE_PARAMETER_TYPE)
        std::printf("%-40s %6d  %.10g\n", name, id, dv);
      else if (VQgetEnvIntParameter(env, id, &iv) == 0)
        std::printf("%-40s %6d  %d\n", name, id, iv);
    }
    VQdeleteEnv(&env);
    return 0;
  }
  if (file.empty()) {
    usage(stderr);
    VQdeleteEnv(&env);
    return kUsage;
  }
  pVQmodel model = VQcreateModel(env, &rc);
  if (!model) {
    VQgetErrorMessage(env, rc, msg);
    std::fprintf(stderr, "varko: %s\n", msg);
    VQdeleteEnv(&env);
    return kError;
  }
  LogSink sink;
  VQsetModelLogfunc(model, log_line, &sink);
  VQsetModelIntParameter(model, VQ_IPARAM_LP_PRINTLEVEL, printLevel);
  if (!params.empty()) {
    rc = VQreadModelParameter(model, params.c_str());
    if (rc) {
      VQgetErrorMessage(env, rc, msg);
      std::fprintf(stderr, "varko: %s: %s\n", params.c_str(), msg);
      VQdeleteEnv(&env);
      return kBadFile;
    }
  }
  const auto t0 = std::chrono::steady_clock::now();
  std::string base = ends_with(file, ".gz") ? file.substr(0, file.size() - 3) : file;
  if (ends_with(base, ".lp")) {
    rc = VQreadLPFile(model, file.c_str());
  } else if (ends_with(base, ".mps") || ends_with(base, ".fmps") || format >= 0) {
    // Fixed form first (its names may hold blanks), then free form.
    rc = read_mps(model, file, sink, format >= 0 ? std::vector<int>{format} : std::vector<int>{1, 0});
  } else {
    std::fprintf(stderr, "varko: %s: unknown file type (expected .mps, .lp, .mps.gz or .lp.gz)\n", file.c_str());
    VQdeleteEnv(&env);
    return kBadFile;
  }
  if (rc) {
    VQgetErrorMessage(env, rc, msg);
    int line = 0;
    char text[1024] = "";
    VQgetFileError(model, &line, text);
    if (line > 0)
      std::fprintf(stderr, "varko: %s: %s (line %d: %s)\n", file.c_str(), msg, line, text);
    else
      std::fprintf(stderr, "varko: %s: %s\n", file.c_str(), msg);
    VQdeleteEnv(&env);
    return kBadFile;
  }
  if (timeLimit >= 0) VQsetModelDouParameter(model, VQ_DPARAM_SOLVER_TIMLMT, timeLimit);
  if (iterLimit >= 0) VQsetModelDouParameter(model, VQ_DPARAM_LP_ITRLMT, iterLimit);
  int status = 0;
  rc = VQoptimize(model, method, &status);
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double obj = 0.0;
  VQgetObjective(model, &obj);
  int nvars = 0, ncons = 0, ncones = 0, nnz = 0, nqc = 0;
  VQgetDimensions(model, &nvars, &ncons, &ncones, &nnz, &nqc, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr);
  if (rc && rc != 2016 && rc != 2017 && rc != 2023) {
    VQgetErrorMessage(env, rc, msg);
    std::printf("\nError %d: %s\n", rc, msg);
  }
  int simIter = 0, barIter = 0;
  VQgetInfo(model, VQ_IINFO_SIM_ITER, &simIter);
  VQgetInfo(model, VQ_IINFO_BAR_ITER, &barIter);
  std::printf("\nStatus     : %s\n", status_text(status));
  std::printf("Objective  : %.12g\n", obj);
  std::printf("Iterations : %d\n", simIter + barIter);
  std::printf("Time       : %.3f s\n", secs);
  bool writeFailed = false;
  if (!solution.empty()) {
    int wrc = VQwriteSolution(model, solution.c_str());
    if (wrc) {
      VQgetErrorMessage(env, wrc, msg);
      std::fprintf(stderr, "varko: %s: cannot write the solution: %s\n", solution.c_str(), msg);
      writeFailed = true;
    }
  }
  if (!basis.empty()) {
    int wrc = VQwriteBasis(model, basis.c_str(), basisType);
    if (wrc) {
      VQgetErrorMessage(env, wrc, msg);
      std::fprintf(stderr, "varko: %s: cannot write the basis: %s\n", basis.c_str(), msg);
      writeFailed = true;
    }
  }
  VQdeleteEnv(&env);
  if (writeFailed && (rc == 0 || rc == 2016 || rc == 2017 || rc == 2023)) return kWriteFailed;
  if (rc == 2016 || rc == 2017 || rc == 2023) return kLimit;
  if (rc) return kError;
  switch (status) {
    case VQ_STATUS_OPTIMAL:
    case VQ_STATUS_BASIC_OPTIMAL:
      return kOptimal;
    case VQ_STATUS_INFEASIBLE:
      return kInfeasible;
    case VQ_STATUS_UNBOUNDED:
    case VQ_STATUS_INFORUNB:
      return kUnbounded;
    default:
      return kError;
  }
}
