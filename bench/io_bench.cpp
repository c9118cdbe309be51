// Model-file benchmark: reads and writes the largest public model files of
// each format and a generated MPS file of about 100 MB, and prints the
// throughput of every read and write in MB/s (of the file's size on disk).
// Usage: io_bench [data folder] [size of the generated file in MB]
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "varko.h"

namespace {

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double file_mb(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) / 1e6 : 0.0;
}

// Largest files of a folder with the given ending.
std::vector<std::string> largest(const std::string &dir, const std::string &suffix, size_t count) {
  std::vector<std::pair<double, std::string>> found;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
        found.push_back({file_mb(dir + "/" + n), dir + "/" + n});
    }
    closedir(d);
  }
  std::sort(found.rbegin(), found.rend());
  std::vector<std::string> out;
  for (size_t k = 0; k < found.size() && k < count; ++k) out.push_back(found[k].second);
  return out;
}

void line(const char *what, const std::string &file, double mb, double secs, int rc) {
  std::printf("%-7s %-44s %9.2f MB %8.3f s %9.1f MB/s%s\n", what, file.substr(file.rfind('/') + 1).c_str(), mb, secs,
              secs > 0 ? mb / secs : 0.0, rc ? "  (failed)" : "");
}

using ReadFn = int (*)(pVQmodel, const char *);
int read_mps(pVQmodel m, const char *p) { return VQreadMPSFile(m, p, 0); }
int read_mps_fixed(pVQmodel m, const char *p) { return VQreadMPSFile(m, p, 1); }

// Reads a file, then writes it as free MPS and vtx and reads both back.
void bench_file(pVQenv env, const std::string &path, ReadFn read, const char *kind) {
  int rc = 0;
  pVQmodel m = VQcreateModel(env, &rc);
  double t0 = now();
  rc = read(m, path.c_str());
  line(kind, path, file_mb(path), now() - t0, rc);
  if (!rc) {
    std::string out = "/tmp/io_bench_" + std::to_string(getpid());
    for (int vtx : {0, 1}) {
      std::string w = out + (vtx ? ".vtx" : ".mps");
      t0 = now();
      rc = vtx ? VQwriteVARKOFile(m, w.c_str()) : VQwriteMPSFile(m, w.c_str(), 0);
      line(vtx ? "w-vtx" : "w-mps", path, file_mb(w), now() - t0, rc);
      pVQmodel b = VQcreateModel(env, &rc);
      t0 = now();
      rc = vtx ? VQreadVARKOFile(b, w.c_str()) : VQreadMPSFile(b, w.c_str(), 0);
      line(vtx ? "r-vtx" : "r-mps", path, file_mb(w), now() - t0, rc);
      VQdeleteModel(&b);
      unlink(w.c_str());
    }
  }
  VQdeleteModel(&m);
}

// A free-form MPS file of random sparse columns, about `mb` megabytes.
std::string generate(double mb) {
  std::string path = "/tmp/io_bench_gen_" + std::to_string(getpid()) + ".mps";
  FILE *f = std::fopen(path.c_str(), "w");
  if (!f) return "";
  const int rows = 200000;
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> row(0, rows - 1);
  std::uniform_real_distribution<double> val(-100.0, 100.0);
  std::fprintf(f, "NAME GENERATED\nROWS\n N COST\n");
  for (int i = 0; i < rows; ++i) std::fprintf(f, " %c R%07d\n", "LGE"[i % 3], i);
  std::fprintf(f, "COLUMNS\n");
  long long bytes = 0;
  const long long target = static_cast<long long>(mb * 1e6);
  for (int j = 0; bytes < target; ++j) {
    bytes += std::fprintf(f, "    X%08d COST %.12g\n", j, val(rng));
    for (int k = 0; k < 8; ++k) bytes += std::fprintf(f, "    X%08d R%07d %.12g\n", j, row(rng), val(rng));
  }
  std::fprintf(f, "RHS\n");
  for (int i = 0; i < rows; ++i) std::fprintf(f, "    RHS R%07d %.6g\n", i, 1.0 + i % 7);
  std::fprintf(f, "BOUNDS\nENDATA\n");
  std::fclose(f);
  return path;
}

// A text NL file of nonlinear rows (sums of products and sines), about
// `mb` megabytes.
std::string generate_nl(double mb) {
  std::string path = "/tmp/io_bench_gen_" + std::to_string(getpid()) + ".nl";
  const int n = 20000;
  const int rows = static_cast<int>(mb * 1e6 / 120.0) + 1;
  FILE *f = std::fopen(path.c_str(), "w");
  if (!f) return "";
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> col(0, n - 1);
  std::uniform_real_distribution<double> val(-10.0, 10.0);
  std::fprintf(f, "g3 1 1 0\n %d %d 1 0 0\n %d 1\n 0 0\n %d %d %d\n 0 0\n 0 0 0 0 0\n %d %d\n 0 0\n 0 0 0 0 0\n", n,
               rows, rows, n, n, n, rows * 2, n);
  for (int i = 0; i < rows; ++i)
    std::fprintf(f, "C%d\no54\n3\no2\nv%d\nv%d\no41\nv%d\nn%.12g\n", i, col(rng), col(rng), col(rng), val(rng));
  std::fprintf(f, "O0 0\no41\nv0\nr\n");
  for (int i = 0; i < rows; ++i) std::fprintf(f, "1 %.6g\n", 1.0 + i % 7);
  std::fprintf(f, "b\n");
  for (int j = 0; j < n; ++j) std::fprintf(f, "0 -5 5\n");
  for (int i = 0; i < rows; ++i) std::fprintf(f, "J%d 2\n%d %.12g\n%d %.12g\n", i, 2 * (i % (n / 2)), val(rng),
                                             2 * (i % (n / 2)) + 1, val(rng));
  std::fprintf(f, "G0 %d\n", n);
  for (int j = 0; j < n; ++j) std::fprintf(f, "%d %.12g\n", j, val(rng));
  std::fclose(f);
  return path;
}

// Reads a generated NL file, writes it as MPI and reads that back.
void bench_instruction_files(pVQenv env, double mb) {
  const std::string nl = generate_nl(mb);
  if (nl.empty()) return;
  int rc = 0;
  pVQmodel m = VQcreateModel(env, &rc);
  double t0 = now();
  rc = VQreadNLFile(m, nl.c_str());
  line("r-nl", nl, file_mb(nl), now() - t0, rc);
  if (!rc) {
    const std::string mpi = nl + ".mpi";
    t0 = now();
    rc = VQwriteMPIFile(m, mpi.c_str());
    line("w-mpi", mpi, file_mb(mpi), now() - t0, rc);
    pVQmodel b = VQcreateModel(env, &rc);
    t0 = now();
    rc = VQreadMPIFile(b, mpi.c_str());
    line("r-mpi", mpi, file_mb(mpi), now() - t0, rc);
    VQdeleteModel(&b);
    unlink(mpi.c_str());
  }
  VQdeleteModel(&m);
  unlink(nl.c_str());
}

}  // namespace

int main(int argc, char **argv) {
  std::string data = argc > 1 ? argv[1] : "../shared/data";
  double genMb = argc > 2 ? std::atof(argv[2]) : 100.0;
  int rc = 0;
  pVQenv env = VQcreateEnv(&rc, nullptr);
  if (!env) {
    std::fprintf(stderr, "no environment (%d)\n", rc);
    return 1;
  }
  std::printf("%-7s %-44s %12s %10s %14s\n", "step", "file", "size", "time", "rate");
  for (const std::string &p : largest(data + "/netlib", ".mps.gz", 2)) bench_file(env, p, read_mps_fixed, "r-gz");
  for (const std::string &p : largest(data + "/miplib3", ".mps.gz", 2)) bench_file(env, p, read_mps, "r-gz");
  for (const std::string &p : largest(data + "/sample", ".mps", 2)) bench_file(env, p, read_mps, "r-mps");
  for (const std::string &p : largest(data + "/lp_format", ".lp", 2)) bench_file(env, p, VQreadLPFile, "r-lp");
  bench_instruction_files(env, genMb / 5);
  std::string gen = generate(genMb);
  if (!gen.empty()) {
    bench_file(env, gen, read_mps, "r-mps");
    unlink(gen.c_str());
  }
  VQdeleteEnv(&env);
  return 0;
}
