// lpgen: writes deterministic LPs of 10^4 to 10^5 rows with the structure of
// real planning models, as fixed-form MPS files, for bench/lp.sh.
//
//   lpgen mcf  GRID COMMODITIES SEED FILE   multicommodity flow on a grid
//   lpgen stair PRODUCTS PERIODS RESOURCES SEED FILE   multi-period production plan
//
// mcf: a GRID x GRID grid of nodes with arcs both ways between neighbours.
// Every commodity sends its demand from a source to a sink; each arc has a
// cost and a joint capacity shared by all commodities. Per commodity an
// outsourcing column (source to sink, costly) keeps the model feasible.
// Rows: one flow balance per commodity and node (equalities), one capacity
// row per arc. The capacity rows bind on the arcs near the busy nodes, so the
// optimum splits flows over many paths.
//
// stair: PRODUCTS items over PERIODS periods with a two-level bill of
// materials (each assembled product uses two components made in the same
// period), RESOURCES machines with capacities and paid overtime. Rows per
// period: one inventory balance per product (stock in + production - use by
// assemblies - stock out + lost sales = demand) and one capacity row per
// machine. Periods are linked only through the stock columns: the staircase
// of a production plan. Lost sales carry a penalty, so the model is feasible.
//
// Everything follows from the arguments: the same call writes the same file.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// xorshift64*: small, fast and the same on every platform.
struct Rng {
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t next() {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return s * 0x2545F4914F6CDD1Dull;
  }
  double uniform() { return (next() >> 11) * (1.0 / 9007199254740992.0); }
  int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1)); }
};

struct Entry {
  int row;
  double val;
};

// Builds the LP row by row and column by column and writes it in fixed form.
struct Lp {
  std::string name;
  std::vector<char> rtype;  // 'E', 'L', 'G'
  std::vector<double> rhs;
  std::vector<std::vector<Entry>> cols;
  std::vector<double> cost, lo, up;

  int row(char t, double b) {
    rtype.push_back(t);
    rhs.push_back(b);
    return static_cast<int>(rtype.size()) - 1;
  }
  int col(double c, double l, double u) {
    cols.emplace_back();
    cost.push_back(c);
    lo.push_back(l);
    up.push_back(u);
    return static_cast<int>(cols.size()) - 1;
  }
  void add(int j, int i, double v) { cols[j].push_back({i, v}); }

  static std::string num(double v) {
    char buf[32];
    for (int p = 10; p <= 17; ++p) {  // shortest text up to 12 characters that reads back exactly
      std::snprintf(buf, sizeof buf, "%.*g", p, v);
      if (std::strtod(buf, nullptr) == v || p == 17) break;
    }
    return buf;
  }
  static std::string rname(int i) { return "R" + std::to_string(i); }
  static std::string cname(int j) { return "C" + std::to_string(j); }

  bool write(const char *path) const {
    if (rtype.size() >= 10000000 || cols.size() >= 10000000) return false;  // names stay within 8 characters
    FILE *f = std::fopen(path, "w");
    if (!f) return false;
    auto field = [&](const char *c1, const std::string &a, const std::string &b, double v) {
      std::fprintf(f, " %-2s %-8s  %-8s  %12s\n", c1, a.c_str(), b.c_str(), num(v).c_str());
    };
    std::fprintf(f, "NAME          %s\nROWS\n N  COST\n", name.c_str());
    for (size_t i = 0; i < rtype.size(); ++i) std::fprintf(f, " %c  %s\n", rtype[i], rname(i).c_str());
    std::fprintf(f, "COLUMNS\n");
    for (size_t j = 0; j < cols.size(); ++j) {
      if (cost[j] != 0) field("", cname(j), "COST", cost[j]);
      for (const Entry &e : cols[j]) field("", cname(j), rname(e.row), e.val);
    }
    std::fprintf(f, "RHS\n");
    for (size_t i = 0; i < rhs.size(); ++i)
      if (rhs[i] != 0) field("", "RHS", rname(i), rhs[i]);
    std::fprintf(f, "BOUNDS\n");
    for (size_t j = 0; j < cols.size(); ++j) {
      if (lo[j] != 0) field("LO", "BND", cname(j), lo[j]);
      if (up[j] < 1e30) field("UP", "BND", cname(j), up[j]);
    }
    std::fprintf(f, "ENDATA\n");
    return std::fclose(f) == 0;
  }
};

constexpr double kInf = 1e31;

void mcf(Lp &lp, int grid, int ncom, uint64_t seed) {
  Rng rng(seed);
  const int nodes = grid * grid;
  struct Arc {
    int from, to;
    double cost, cap;
  };
  std::vector<Arc> arcs;
  for (int r = 0; r < grid; ++r)
    for (int c = 0; c < grid; ++c) {
      const int v = r * grid + c;
      const int nb[2] = {c + 1 < grid ? v + 1 : -1, r + 1 < grid ? v + grid : -1};
      for (int w : nb) {
        if (w < 0) continue;
        for (int dir = 0; dir < 2; ++dir) {
          Arc a{dir ? w : v, dir ? v : w, 1.0 + std::floor(rng.uniform() * 20.0), 0.0};
          arcs.push_back(a);
        }
      }
    }
  struct Com {
    int s, t;
    double d;
  };
  std::vector<Com> com(ncom);
  std::vector<double> load(nodes, 0.0);
  for (Com &k : com) {
    k.s = rng.range(0, nodes - 1);
    do k.t = rng.range(0, nodes - 1);
    while (k.t == k.s);
    k.d = 5.0 + std::floor(rng.uniform() * 46.0);
    load[k.s] += k.d;
    load[k.t] += k.d;
  }
  // Capacities: tight near nodes with much traffic, loose elsewhere.
  for (Arc &a : arcs) {
    const double busy = load[a.from] + load[a.to];
    a.cap = std::floor(busy * (0.15 + 0.25 * rng.uniform()) + 10.0 + 40.0 * rng.uniform());
  }
  // Rows: flow balance of commodity k at node v is row k * nodes + v.
  for (int k = 0; k < ncom; ++k)
    for (int v = 0; v < nodes; ++v) {
      double b = 0.0;
      if (v == com[k].s) b = com[k].d;
      if (v == com[k].t) b = -com[k].d;
      lp.row('E', b);
    }
  const int cap0 = static_cast<int>(lp.rtype.size());
  for (const Arc &a : arcs) lp.row('L', a.cap);
  for (int k = 0; k < ncom; ++k) {
    for (size_t e = 0; e < arcs.size(); ++e) {
      const Arc &a = arcs[e];
      const int j = lp.col(a.cost, 0.0, kInf);
      lp.add(j, k * nodes + a.from, 1.0);
      lp.add(j, k * nodes + a.to, -1.0);
      lp.add(j, cap0 + static_cast<int>(e), 1.0);
    }
    const int j = lp.col(1000.0, 0.0, kInf);  // outsourcing
    lp.add(j, k * nodes + com[k].s, 1.0);
    lp.add(j, k * nodes + com[k].t, -1.0);
  }
}

void stair(Lp &lp, int nprod, int nper, int nres, uint64_t seed) {
  Rng rng(seed);
  // Products below nprod/2 are components; the rest are assemblies using two components.
  const int ncomp = nprod / 2;
  std::vector<std::pair<int, int>> bom(nprod, {-1, -1});
  for (int p = ncomp; p < nprod; ++p) {
    int a = rng.range(0, ncomp - 1), b = rng.range(0, ncomp - 1);
    if (b == a) b = (a + 1) % ncomp;
    bom[p] = {a, b};
  }
  std::vector<double> pcost(nprod), hold(nprod), base(nprod);
  for (int p = 0; p < nprod; ++p) {
    pcost[p] = 2.0 + std::floor(rng.uniform() * 30.0);
    hold[p] = 0.1 + std::floor(rng.uniform() * 10.0) / 10.0;
    base[p] = p >= ncomp ? 10.0 + std::floor(rng.uniform() * 90.0) : 0.0;
  }
  // Each product runs on two machines with its own time per unit.
  std::vector<std::vector<std::pair<int, double>>> uses(nprod);
  std::vector<double> need(nres, 0.0);
  for (int p = 0; p < nprod; ++p)
    for (int u = 0; u < 2; ++u) {
      int r = rng.range(0, nres - 1);
      if (u == 1 && r == uses[p][0].first) r = (r + 1) % nres;  // two different machines
      const double t = 0.5 + std::floor(rng.uniform() * 20.0) / 10.0;
      uses[p].push_back({r, t});
      const double demand = p >= ncomp ? base[p] : 0.0;
      need[r] += t * demand * (p >= ncomp ? 1.0 : 0.0);
    }
  // Components are needed twice over through the assemblies.
  for (int p = ncomp; p < nprod; ++p)
    for (int c : {bom[p].first, bom[p].second})
      for (const auto &[r, t] : uses[c]) need[r] += t * base[p];
  // Rows, period by period: balances of every product, then machine capacities.
  std::vector<double> demand(static_cast<size_t>(nprod) * nper);
  for (int t = 0; t < nper; ++t) {
    const double season = 1.0 + 0.4 * std::sin(6.283185307179586 * t / 12.0);
    for (int p = 0; p < nprod; ++p) {
      const double d = p >= ncomp ? std::floor(base[p] * season * (0.7 + 0.6 * rng.uniform())) : 0.0;
      demand[static_cast<size_t>(t) * nprod + p] = d;
      lp.row('E', d);
    }
    for (int r = 0; r < nres; ++r) lp.row('L', std::floor(need[r] * (0.85 + 0.2 * rng.uniform())) + 1.0);
  }
  const int per = nprod + nres;
  auto bal = [&](int t, int p) { return t * per + p; };
  auto cap = [&](int t, int r) { return t * per + nprod + r; };
  for (int t = 0; t < nper; ++t) {
    const double infl = 1.0 + 0.002 * t;
    for (int p = 0; p < nprod; ++p) {
      const int x = lp.col(pcost[p] * infl, 0.0, kInf);  // production
      lp.add(x, bal(t, p), 1.0);
      if (p >= ncomp) {
        lp.add(x, bal(t, bom[p].first), -1.0);
        lp.add(x, bal(t, bom[p].second), -1.0);
      }
      for (const auto &[r, tm] : uses[p]) lp.add(x, cap(t, r), tm);
      if (t + 1 < nper) {  // stock carried into the next period
        const int s = lp.col(hold[p], 0.0, kInf);
        lp.add(s, bal(t, p), -1.0);
        lp.add(s, bal(t + 1, p), 1.0);
      }
      if (p >= ncomp) {  // lost sales
        const int l = lp.col(pcost[p] * 8.0, 0.0, kInf);
        lp.add(l, bal(t, p), 1.0);
      }
    }
    for (int r = 0; r < nres; ++r) {  // overtime, bounded
      const int o = lp.col(3.0 + std::floor(rng.uniform() * 5.0), 0.0, std::floor(need[r] * 0.2) + 1.0);
      lp.add(o, cap(t, r), -1.0);
    }
  }
}

int usage() {
  std::fprintf(stderr,
               "usage: lpgen mcf GRID COMMODITIES SEED FILE\n"
               "       lpgen stair PRODUCTS PERIODS RESOURCES SEED FILE\n");
  return 2;
}

int positive(const char *s) {
  char *end = nullptr;
  const long v = std::strtol(s, &end, 10);
  return (end && *end == 0 && v > 0 && v <= 100000) ? static_cast<int>(v) : -1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) return usage();
  Lp lp;
  const char *out = nullptr;
  if (!std::strcmp(argv[1], "mcf") && argc == 6) {
    const int g = positive(argv[2]), k = positive(argv[3]), seed = positive(argv[4]);
    if (g < 2 || k < 1 || seed < 0) return usage();
    lp.name = "MCF";
    mcf(lp, g, k, static_cast<uint64_t>(seed));
    out = argv[5];
  } else if (!std::strcmp(argv[1], "stair") && argc == 7) {
    const int p = positive(argv[2]), t = positive(argv[3]), r = positive(argv[4]), seed = positive(argv[5]);
    if (p < 4 || t < 1 || r < 2 || seed < 0) return usage();
    lp.name = "STAIR";
    stair(lp, p, t, r, static_cast<uint64_t>(seed));
    out = argv[6];
  } else {
    return usage();
  }
  if (!lp.write(out)) {
    std::fprintf(stderr, "lpgen: cannot write %s\n", out);
    return 1;
  }
  std::printf("%s: %zu rows, %zu columns\n", out, lp.rtype.size(), lp.cols.size());
  return 0;
}
