// Benchmark of the two LU back ends of the simplex, the sparse LU package
// (kind 4, slu_*) and the built-in LU (kind 3, clu_*), on the same bases with
// the same driver. A basis is factorised, then columns are replaced one at a
// time as the simplex does it (forward solve of the entering column with the
// spike saved, choice of a leaving position among the large entries of the
// solved column, update, refactorisation when the back end asks for one) and
// a backward solve of a unit vector (a row of the inverse) follows each
// update. Printed per basis and back end: factorisation time, fill
// nnz(L+U)/nnz(B), time per update, forward and backward solve, and the mean
// number of nonzeros of the solve results.
//
// Bases come from two sources:
//   lu_bench random [max_n] [updates] [min_n]
//       random sparse bases shaped like simplex bases (40% slack columns,
//       structural columns with 3 to 10 entries mostly near the diagonal),
//       sizes min_n (default 1,000) to max_n (default 100,000);
//   lu_bench netlib [dir] [updates] [name...]
//       final bases of netlib LPs solved through the library by the default
//       method (dir defaults to ../shared/data/netlib); the nonbasic
//       structural columns of the LP are the entering candidates.
// With no argument both run with their defaults. Run by hand, never by CI.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "clib/simplex/clu.h"
#include "clib/slu/slu.h"
#include "varko.h"

namespace {

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Columns of a basis problem: the first m form the starting basis, the rest
// are candidates to enter.
struct Store {
  int m = 0;
  std::vector<std::vector<int>> ind;
  std::vector<std::vector<double>> val;
  long basis_nnz() const {
    long s = 0;
    for (int j = 0; j < m; ++j) s += static_cast<long>(ind[j].size());
    return s;
  }
};

// A pool of work vectors of dimension m. The built-in LU may exchange the
// arrays of its input and output, so the pool frees the arrays it handed out
// wherever they ended up.
class VecPool {
 public:
  VecPool(int m, int count) : vecs_(count) {
    for (svec &v : vecs_) {
      v = svec{};
      v.ind = static_cast<int *>(std::calloc(m + 1, sizeof(int)));
      v.val = static_cast<double *>(std::calloc(m + 1, sizeof(double)));
    }
  }
  ~VecPool() {
    for (svec &v : vecs_) {
      std::free(v.ind);
      std::free(v.val);
    }
  }
  VecPool(const VecPool &) = delete;
  VecPool &operator=(const VecPool &) = delete;
  svec &operator[](int k) { return vecs_[k]; }

 private:
  std::vector<svec> vecs_;
};

// One back end behind the calls the driver needs. Forward results are
// indexed by basis position in both back ends.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual int factor(const int *ids) = 0;
  virtual int ftran(svec *in, svec *out) = 0;  // saves what the next update needs
  virtual int btran(svec *in, svec *out) = 0;
  virtual int update(int pos, double pivot, svec *alpha) = 0;
  virtual bool wants_refactor() = 0;
  virtual long lnonz() = 0;
  virtual long unonz() = 0;
};

int slu_fetch(void *ud, int id, int **ind, double **val) {
  auto *s = static_cast<Store *>(ud);
  *ind = s->ind[id].data();
  *val = s->val[id].data();
  return static_cast<int>(s->ind[id].size());
}

class SluBackend : public Backend {
 public:
  explicit SluBackend(Store &s) {
    int err = 0;
    h_ = slu_create(s.m, &s, slu_fetch, &err);
  }
  ~SluBackend() override { slu_delete(&h_); }
  int factor(const int *ids) override { return h_ ? slu_do_factor(h_, ids) : 2; }
  int ftran(svec *in, svec *out) override { return slu_do_ftran_ss(h_, in, out, 1); }
  int btran(svec *in, svec *out) override { return slu_do_btran_ss(h_, in, out); }
  int update(int pos, double pivot, svec *) override {
    slu_set_dinfo(h_, SLU_DINFO_UPD_SCALE, pivot);
    return slu_update(h_, pos);
  }
  bool wants_refactor() override { return slu_get_wfact(h_, 100, 10) != SLU_WFACT_NO; }
  long lnonz() override { return slu_num_lnonz(h_); }
  long unonz() override { return slu_num_unonz(h_); }

 private:
  SluHandle *h_ = nullptr;
};

class CluBackend : public Backend {
 public:
  explicit CluBackend(Store &s) : m_(s.m) {
    long nz = 0;
    cols_.resize(s.ind.size());
    for (size_t j = 0; j < s.ind.size(); ++j) {
      cols_[j] = svcol{static_cast<int>(s.ind[j].size()), 0, s.ind[j].data(), nullptr, s.val[j].data()};
      nz += cols_[j].len;
    }
    int code = 0;
    const int n = static_cast<int>(cols_.size()) - m_;
    clu_ = clu_create(cols_.data(), m_, n, static_cast<int>(nz), 5, 100, &code);
  }
  ~CluBackend() override { clu_delete(&clu_); }
  int factor(const int *ids) override { return clu_ ? clu_fact(clu_, cols_.data(), ids) : 2; }
  int ftran(svec *in, svec *out) override { return clu_do_ftran(clu_, in, out); }
  int btran(svec *in, svec *out) override { return clu_do_btran(clu_, in, out); }
  int update(int pos, double pivot, svec *alpha) override {
    return clu_update(clu_, 0, alpha, pos, 0, pivot);
  }
  bool wants_refactor() override { return clu_get_wfact(clu_, 100, 10) != 0; }
  long lnonz() override { return clu_num_lnonz(clu_); }
  long unonz() override { return clu_num_unonz(clu_); }

 private:
  int m_;
  std::vector<svcol> cols_;
  CluFactor *clu_ = nullptr;
};

void load(svec &v, const std::vector<int> &ind, const std::vector<double> &val) {
  v.top = static_cast<int>(ind.size());
  std::copy(ind.begin(), ind.end(), v.ind);
  std::copy(val.begin(), val.end(), v.val);
}

int nnz_of(const svec &v, int m) {
  if (v.top >= 0) return v.top;
  int c = 0;
  for (int i = 0; i < m; ++i) c += v.val[i] != 0.0;
  return c;
}

// A leaving position for a solved column: a random one among the entries
// within a factor 10 of the largest (the ratio test of the simplex picks
// among acceptable pivots, not always the largest). Returns -1 when the
// column is empty.
int pick_leaving(const svec &a, int m, std::mt19937 &rng, double *pivot) {
  double big = 0.0;
  auto each = [&](auto fn) {
    if (a.top < 0) {
      for (int i = 0; i < m; ++i)
        if (a.val[i] != 0.0) fn(i, a.val[i]);
    } else {
      for (int k = 0; k < a.top; ++k) fn(a.ind[k], a.val[k]);
    }
  };
  each([&](int, double v) { big = std::max(big, std::fabs(v)); });
  if (big == 0.0) return -1;
  std::vector<std::pair<int, double>> ok;
  each([&](int i, double v) {
    if (std::fabs(v) >= 0.1 * big) ok.emplace_back(i, v);
  });
  const auto &c = ok[rng() % ok.size()];
  *pivot = c.second;
  return c.first;
}

struct Figures {
  double fact_s = 0, upd_us = 0, ft_us = 0, bt_us = 0, ft_nz = 0, bt_nz = 0;
  long lnz = 0, unz = 0;
  int refact = 0, status = 0;
};

// Factorises the basis of `s` (columns 0..m-1), then runs `updates` column
// replacements with entering columns drawn from the candidates m.. .
Figures drive(Backend &lu, const Store &s, int updates, unsigned seed) {
  const int m = s.m;
  const int ncand = static_cast<int>(s.ind.size()) - m;
  Figures f;
  std::vector<int> ids(m);
  for (int j = 0; j < m; ++j) ids[j] = j;
  std::vector<char> basic(s.ind.size(), 0);
  std::fill(basic.begin(), basic.begin() + m, 1);
  double t0 = now();
  int reps = 0;
  do {
    f.status = lu.factor(ids.data());
    ++reps;
  } while (f.status == 0 && now() - t0 < 0.2);
  f.fact_s = (now() - t0) / reps;
  f.lnz = lu.lnonz();
  f.unz = lu.unonz();
  if (f.status != 0 || ncand <= 0) return f;

  VecPool v(m, 3);
  std::mt19937 rng(seed);
  double tft = 0, tup = 0, tbt = 0;
  long ftnz = 0, btnz = 0;
  int nft = 0, nup = 0, nbt = 0;
  for (int u = 0; u < updates && f.status == 0; ++u) {
    int q = m + static_cast<int>(rng() % ncand);
    if (basic[q]) continue;
    load(v[0], s.ind[q], s.val[q]);
    double a = now();
    lu.ftran(&v[0], &v[1]);
    tft += now() - a;
    ++nft;
    ftnz += nnz_of(v[1], m);
    double pivot = 0.0;
    int r = pick_leaving(v[1], m, rng, &pivot);
    if (r < 0) continue;
    a = now();
    int us = lu.update(r, pivot, &v[1]);
    tup += now() - a;
    basic[ids[r]] = 0;
    basic[q] = 1;
    ids[r] = q;
    if (us != 0 || lu.wants_refactor()) {
      f.status = lu.factor(ids.data());
      ++f.refact;
      if (f.status != 0) break;
    } else {
      ++nup;
    }
    v[0].top = 1;
    v[0].ind[0] = r;
    v[0].val[0] = 1.0;
    a = now();
    lu.btran(&v[0], &v[2]);
    tbt += now() - a;
    ++nbt;
    btnz += nnz_of(v[2], m);
    if (v[2].top < 0) std::memset(v[2].val, 0, sizeof(double) * m);
  }
  f.upd_us = 1e6 * tup / std::max(1, nup);
  f.ft_us = 1e6 * tft / std::max(1, nft);
  f.bt_us = 1e6 * tbt / std::max(1, nbt);
  f.ft_nz = static_cast<double>(ftnz) / std::max(1, nft);
  f.bt_nz = static_cast<double>(btnz) / std::max(1, nbt);
  return f;
}

void header() {
  printf("%-12s %4s %7s %9s %9s %10s %10s %6s %8s %9s %9s %8s %8s %4s %4s\n", "basis", "lu", "m",
         "nnz(B)", "fact_ms", "L", "U", "fill", "upd_us", "ftran_us", "btran_us", "ft_nz", "bt_nz",
         "refa", "stat");
}

void run_both(const char *label, Store &s, int updates, unsigned seed) {
  const long nnz = s.basis_nnz();
  for (int kind : {4, 3}) {
    std::unique_ptr<Backend> lu;
    if (kind == 4)
      lu = std::make_unique<SluBackend>(s);
    else
      lu = std::make_unique<CluBackend>(s);
    Figures f = drive(*lu, s, updates, seed);
    printf("%-12s %4d %7d %9ld %9.3f %10ld %10ld %6.2f %8.2f %9.2f %9.2f %8.1f %8.1f %4d %4d\n", label,
           kind, s.m, nnz, 1e3 * f.fact_s, f.lnz, f.unz, double(f.lnz + f.unz) / std::max(1L, nnz),
           f.upd_us, f.ft_us, f.bt_us, f.ft_nz, f.bt_nz, f.refact, f.status);
  }
}

// ---- Random bases ----

// A structural column for row `diag`: a dominant entry there and k-1 entries
// mostly within a window around it.
void structural(std::mt19937 &rng, int n, int diag, int k, std::vector<int> &ind,
                std::vector<double> &val) {
  std::uniform_real_distribution<double> u(0.5, 2.0);
  ind.assign(1, diag);
  val.assign(1, 3.0 + u(rng));
  const int window = 20;
  while (static_cast<int>(ind.size()) < k) {
    int r;
    if (rng() % 50 == 0) {
      r = static_cast<int>(rng() % n);
    } else {
      r = diag + static_cast<int>(rng() % (2 * window + 1)) - window;
      if (r < 0 || r >= n) continue;
    }
    if (std::find(ind.begin(), ind.end(), r) != ind.end()) continue;
    ind.push_back(r);
    val.push_back(rng() % 2 ? u(rng) : -u(rng));
  }
}

Store random_store(int n, int nzcol, int candidates, unsigned seed) {
  std::mt19937 rng(seed);
  Store s;
  s.m = n;
  s.ind.resize(n + candidates);
  s.val.resize(n + candidates);
  std::vector<int> perm(n);
  for (int i = 0; i < n; ++i) perm[i] = i;
  std::shuffle(perm.begin(), perm.end(), rng);
  for (int j = 0; j < n + candidates; ++j) {
    int k = 3 + static_cast<int>(rng() % (nzcol - 2));
    if (j >= n) {
      structural(rng, n, static_cast<int>(rng() % n), k, s.ind[j], s.val[j]);
    } else if (rng() % 100 < 40) {
      s.ind[j] = {perm[j]};
      s.val[j] = {1.0};
    } else {
      structural(rng, n, perm[j], k, s.ind[j], s.val[j]);
    }
  }
  return s;
}

void run_random(int minn, int maxn, int updates) {
  printf("random bases (3 to nzc entries per structural column)\n");
  header();
  for (int n : {1000, 3000, 10000, 30000, 100000}) {
    if (n > maxn) break;
    if (n < minn) continue;
    for (int nz : {3, 5, 10}) {
      Store s = random_store(n, nz, std::max(updates, 1), 1234u + n + nz);
      char label[32];
      snprintf(label, sizeof label, "r%d/%d", n, nz);
      run_both(label, s, updates, 99u + n + nz);
    }
  }
}

// ---- Final bases of netlib LPs ----

// Solves the LP in `path` by the default method and builds the store: the
// basic columns (structural columns and unit columns of basic slacks) first,
// then the nonbasic structural columns. Returns false when the LP cannot be
// read or solved or has no basis.
bool netlib_store(const std::string &path, Store &s) {
  int rc = 0;
  pVQenv env = VQcreateEnv(&rc, nullptr);
  if (!env) return false;
  pVQmodel mod = VQcreateModel(env, &rc);
  bool ok = false;
  int status = 0, n = 0, m = 0, nnz = 0;
  if (mod && VQreadMPSFile(mod, path.c_str(), 1) == 0 && VQoptimize(mod, VQ_METHOD_FREE, &status) == 0 &&
      VQgetDimensions(mod, &n, &m, nullptr, &nnz, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr) == 0) {
    std::vector<int> cstat(n), rstat(m), beg(n + 1), len(n), rows(std::max(nnz, 1));
    std::vector<double> coef(std::max(nnz, 1));
    if (VQgetBasis(mod, cstat.data(), rstat.data()) == 0 &&
        VQgetLPData(mod, nullptr, nullptr, nullptr, nullptr, nullptr, beg.data(), len.data(), coef.data(),
                    rows.data(), nullptr, nullptr) == 0) {
      s.m = m;
      s.ind.clear();
      s.val.clear();
      auto add_col = [&](int j) {
        s.ind.emplace_back(rows.begin() + beg[j], rows.begin() + beg[j] + len[j]);
        s.val.emplace_back(coef.begin() + beg[j], coef.begin() + beg[j] + len[j]);
      };
      for (int j = 0; j < n; ++j)
        if (cstat[j] >= 0) add_col(j);
      for (int i = 0; i < m; ++i)
        if (rstat[i] >= 0) {
          s.ind.push_back({i});
          s.val.push_back({1.0});
        }
      ok = static_cast<int>(s.ind.size()) == m;
      if (!ok) fprintf(stderr, "%s: %zu basic columns for %d rows\n", path.c_str(), s.ind.size(), m);
      for (int j = 0; j < n; ++j)
        if (cstat[j] < 0 && len[j] > 0) add_col(j);
    }
  }
  VQdeleteEnv(&env);
  return ok;
}

void run_netlib(const std::string &dir, int updates, std::vector<std::string> names) {
  if (names.empty())
    names = {"25fv47", "80bau3b", "degen3", "greenbea", "maros-r7", "pilot87", "fit2p", "dfl001"};
  printf("final bases of netlib LPs (default method)\n");
  header();
  for (const std::string &name : names) {
    Store s;
    if (!netlib_store(dir + "/" + name + ".mps.gz", s)) {
      printf("%-12s could not be solved or has no full basis\n", name.c_str());
      continue;
    }
    run_both(name.c_str(), s, updates, 4321u);
  }
}

}  // namespace

int main(int argc, char **argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode.empty() || mode == "random") {
    int maxn = argc > 2 ? atoi(argv[2]) : 100000;
    int updates = argc > 3 ? atoi(argv[3]) : 300;
    int minn = argc > 4 ? atoi(argv[4]) : 1000;
    run_random(minn, maxn, updates);
  }
  if (mode.empty() || mode == "netlib") {
    std::string dir = argc > 2 ? argv[2] : "../shared/data/netlib";
    int updates = argc > 3 ? atoi(argv[3]) : 300;
    std::vector<std::string> names(argv + std::min(argc, 4), argv + argc);
    run_netlib(dir, updates, names);
  }
  if (!mode.empty() && mode != "random" && mode != "netlib") {
    fprintf(stderr, "usage: lu_bench [random [max_n] [updates] [min_n] | netlib [dir] [updates] [name...]]\n");
    return 1;
  }
  return 0;
}
