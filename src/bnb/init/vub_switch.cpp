// Variable upper bounds: columns x that a binary y switches on (x <= u*y) or
// off (x <= u*(1 - y)), found once in the working LP, with the facts derived
// from them (conflict edges of equality knapsack rows, rows whose terms are
// all switched, row pairs sharing one switch, reclassified general integers),
// and the GUB cover rows whose switched terms fall into one GUB row.
//
// Switch codes: y + 1 for x <= u*y, n + 1 + y for x <= u*(1 - y), 0 none; a
// negative entry is a negated code and says the column has more switches.
// Entries above 2n are links from a binary to the integer column it switches.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bnb/cgraph.h"
#include "bnb/init/init_view.h"
#include "bnb/init/search_init.h"
#include "clib/base/alloc.h"
#include "clib/base/model.h"

namespace {

constexpr int32_t kColZeroMultSwitch = 0x100000;
constexpr int32_t kColReclassified = 0x8000;
constexpr int32_t kRowEqKnapAbsorb = 0x200000;
constexpr int32_t kRowAllSwitched = 0x20000;
constexpr int32_t kRowGubCover = 0x8000;
constexpr int32_t kRowGubTerms = 0x10000;

struct V : InitView {
  double t = 1e-10;
  std::vector<int32_t> cnt, first, second, rowmark;
  std::vector<double> mult;
  const double *x_lp;
  explicit V(BnbContext *x) : InitView(x), x_lp(x->lp_sol.primal) {}
  // LP value of a binary switch code (1 .. 2n).
  double value(int code) const {
    int a = std::abs(code);
    if (a < 1 || a > 2 * n) return 0;
    double v = 0;
    int y = a <= n ? a - 1 : a - n - 1;
    if (x_lp) v = x_lp[y];
    return a <= n ? v : 1 - v;
  }
  bool is_link(int code) const { return std::abs(code) > 2 * n; }
  // Records one more switch of column x (mode 1: a new switch that does not
  // become first always replaces the second entry).
  void record(int x, int code, int mode) {
    if (std::abs(first[x]) == code || std::abs(second[x]) == code) return;
    ++cnt[x];
    if (first[x] == 0 || is_link(first[x]) || mult[x] != 0) {
      first[x] = code;
      mult[x] = 0;
      return;
    }
    if (value(first[x]) > value(code)) {
      second[x] = first[x];
      first[x] = code;
    } else if (second[x] == 0 || mode == 1) {
      second[x] = code;
    }
  }
};

// Link test made on the binary of a variable-bound row.
bool link_ok(V &v, int y, bool plain_form) {
  double sc = v.s * v.c[y];
  if (plain_form ? sc < 0 : sc > 0) return false;
  int hits = 0;
  for (int q = v.cb(y); q < v.ce(y); ++q) {
    int i = v.crow(q);
    int se = v.sense(i);
    if (se == -2) continue;
    if (se == 0) return false;
    double a = v.lp.acol->val[q] * se;
    if (plain_form ? a <= 0 : a > 0) ++hits;
  }
  return hits == 1;
}

}  // namespace

void setup_ivbndup(BnbContext *ctx, int32_t *prio) {
  V v(ctx);
  const int n = v.n, m = v.m;
  if (!v.lp.arow || !v.lp.acol) return;
  // 1.
  int nfixed = 0, nrange1 = 0, ngen = 0;
  for (int k = 0; k < v.ip.n_int; ++k) {
    int j = v.ip.int_cols[k];
    int64_t r = v.range(j);
    if (r == 0) ++nfixed;
    else if (r == 1) ++nrange1;
    else ++ngen;
  }
  if (ngen == 0 && nfixed + nrange1 == n) return;
  // 2.
  v.cnt.assign(n, 0);
  v.first.assign(n, 0);
  v.second.assign(n, 0);
  v.mult.assign(n, 0.0);
  v.rowmark.assign(m, 0);
  bool graph_tried = false;
  for (int i = 0; i < m; ++i) {
    const int se = v.sense(i);
    const int k = v.cls(i);
    // 3. Equality knapsack rows.
    if (se == 0 && k == 2 && (v.lp.row_flags[i] & LPD_ROW_INTCOEF)) {
      bool ok = true;
      // The residual subtracts the fixed columns' terms: b - sum a*lb.
      double R = v.b[i];
      std::vector<int> cols;
      std::vector<double> coef;
      std::vector<char> comp;
      for (int q = v.rb(i); q < v.re(i) && ok; ++q) {
        int j = v.rcol(q);
        double a = v.lp.arow->val[q];
        if (v.fixed(j)) {
          R -= a * v.lb[j];
          continue;
        }
        int len = v.clen(j);
        double sc = v.s * v.c[j];
        bool kind1 = v.lp.col_dnlocks[j] == len - 1 && sc <= 0;
        bool kind2 = v.lp.col_uplocks[j] == len - 1 && sc >= 0;
        if (!kind1 && !kind2) {
          ok = false;
          break;
        }
        bool cmp = false;
        if (kind1 && (len > 1 || sc < 0)) R -= a;
        if (kind1 && v.c[j] == 0 && len > 1) cmp = true;
        cols.push_back(j);
        coef.push_back(cmp ? -a : a);
        comp.push_back(cmp ? 1 : 0);
      }
      if (ok && !cols.empty()) {
        int star = -1, hits = 0;
        for (size_t t = 0; t < cols.size(); ++t)
          if (std::fabs(coef[t] - R) <= v.t) {
            ++hits;
            star = static_cast<int>(t);
          }
        if (hits == 1) {
          v.lp.row_flags[i] |= kRowEqKnapAbsorb;
          if (!ctx->cgraph && !graph_tried) {
            graph_tried = true;
            ctx->cgraph = cgraph_create(n, n + 1000);
          }
          const int js = cols[star];
          if (prio) {
            int P = 0;
            for (int j : cols) P = std::max(P, static_cast<int>(prio[j]));
            for (int j : cols)
              if (j != js && prio[j] == P) prio[j] = P - 1;
            prio[js] = P;
          }
          if (ctx->cgraph) {
            int lit_s = comp[star] ? n + js : js;
            for (size_t t = 0; t < cols.size(); ++t)
              if (static_cast<int>(t) != star) cgraph_add_edge(ctx->cgraph, lit_s, comp[t] ? n + cols[t] : cols[t], 1, 0);
          }
          if (v.clen(js) == 2) {
            int other = -1;
            for (int q = v.cb(js); q < v.ce(js); ++q)
              if (v.crow(q) != i) other = v.crow(q);
            if (other >= 0 && v.cls(other) == 12 && v.re(other) - v.rb(other) == 2) {
              int y, x;
              double ay, ax, bb;
              if (get_sb_row(ctx, other, &y, &x, &ay, &ax, &bb) && y == js && v.lb[x] >= 0 &&
                  std::fabs(ax / ay) > 1 - v.t && (v.is_int(x) || (v.lp.col_flags[x] & LPD_COL_IMPLIED_INT))) {
                if (!comp[star] && std::fabs(bb) <= v.t) v.first[x] = js + 1;
                else if (comp[star] && std::fabs(bb - ay) <= v.t) v.first[x] = n + 1 + js;
              }
            }
          }
        }
      }
      continue;
    }
    // 4. Variable-bound rows.
    if (k == 12 && (se == 1 || se == -1)) {
      int y = -1, x = -1;
      double ay = 0, ax = 0;
      bool two_bin = false;
      for (int q = v.rb(i); q < v.re(i); ++q) {
        int j = v.rcol(q);
        if (v.is_bin(j) && !v.fixed(j)) {
          if (y >= 0) two_bin = true;
          y = j;
          ay = v.lp.arow->val[q];
        } else if (!v.fixed(j)) {
          x = j;
          ax = v.lp.arow->val[q];
        }
      }
      if (two_bin || y < 0 || x < 0) continue;
      if (!(ax * se > 0 && v.ub[x] < 1e28)) continue;
      int code = 0;
      if (std::fabs(v.b[i]) <= v.t && ay * se < 0) code = y + 1;
      else if (ay * se > 0 && std::fabs(v.b[i] - ay) < v.t) code = n + 1 + y;
      if (!code) continue;
      v.rowmark[i] = x + 1;
      const bool plain_form = code <= n;
      if ((v.lp.col_flags[y] & LPD_COL_ONE_LOCK) && v.is_int(x) && link_ok(v, y, plain_form)) {
        v.first[y] = plain_form ? x + 1 + 2 * n : -(x + 1 + 2 * n);
        v.mult[y] = 0;
      }
      v.record(x, code, 0);
      continue;
    }
    // 5. Integer multiples: x <= u*z.
    if (k == 17 && v.re(i) - v.rb(i) == 2 && v.b[i] == 0.0) {
      int x = -1, z = -1;
      double ax = 0, az = 0;
      for (int q = v.rb(i); q < v.re(i); ++q) {
        int j = v.rcol(q);
        if (v.fixed(j)) continue;
        if (v.is_int(j)) {
          z = j;
          az = v.lp.arow->val[q];
        } else {
          x = j;
          ax = v.lp.arow->val[q];
        }
      }
      int so = se == 0 ? 1 : se;
      if (x >= 0 && z >= 0 && az * so < 0 && 0 < ax * so) {
        double u = std::fabs(az / ax);
        bool keep = (v.first[x] != 0 && v.mult[x] == 0) || (v.mult[x] != 0 && v.mult[x] <= u);
        if (u < 1e8 && !keep) {
          v.first[x] = z + 1;
          v.mult[x] = u;
        }
      }
      continue;
    }
    // 6. Disaggregation rows.
    if ((k == 7 || k == 19 || k == 20 || k == 27) && (se == 1 || se == -1)) {
      int y = -1;
      double ay = 0;
      for (int q = v.rb(i); q < v.re(i) && y < 0; ++q)
        if (v.is_bin(v.rcol(q))) {
          y = v.rcol(q);
          ay = v.lp.arow->val[q];
        }
      if (y < 0) continue;
      int code = 0;
      if (std::fabs(v.b[i]) <= v.t && ay * se <= 0) code = y + 1;
      else if (ay * se > 0 && std::fabs(v.b[i] - ay) < v.t) code = n + 1 + y;
      if (!code) continue;
      v.rowmark[i] = -1 - y;
      for (int q = v.rb(i); q < v.re(i); ++q) {
        int kk = v.rcol(q);
        if (kk == y || v.fixed(kk) || v.ub[kk] >= 1e8) continue;
        int a1 = std::abs(v.first[kk]), a2 = std::abs(v.second[kk]);
        if (a1 == y + 1 || a1 == n + 1 + y || a2 == y + 1 || a2 == n + 1 + y) continue;
        v.record(kk, code, 1);
      }
    }
  }
  // 7. Propagation through rows sum(others) <= a*x with x switched.
  bool any_pos = false;
  for (int j = 0; j < n && !any_pos; ++j) any_pos = v.first[j] > 0;
  if (any_pos) {
    std::vector<char> visited(m, 0);
    for (int x = 0; x < n; ++x) {
      if (v.first[x] <= 0 || v.mult[x] != 0) continue;
      for (int q = v.cb(x); q < v.ce(x); ++q) {
        int r = v.crow(q);
        int se = v.sense(r);
        if (visited[r] || (se != 1 && se != -1)) continue;
        if (!(v.lp.acol->val[q] * se < 0 && std::fabs(v.b[r]) < v.t)) continue;
        visited[r] = 1;
        bool ok = true;
        for (int p = v.rb(r); p < v.re(r) && ok; ++p) {
          int k2 = v.rcol(p);
          if (k2 == x) continue;
          if (v.lb[k2] != 0) ok = false;
          else if (v.lp.arow->val[p] * se < 0 && v.ub[k2] != 0) ok = false;
        }
        if (!ok) continue;
        for (int p = v.rb(r); p < v.re(r); ++p) {
          int k2 = v.rcol(p);
          if (k2 == x || v.fixed(k2)) continue;
          if (v.is_int(k2) && !(v.ub[k2] - v.lb[k2] > 1.5)) continue;
          if (v.first[k2] == 0) {
            v.first[k2] = v.first[x];
            v.second[k2] = v.second[x];
            v.cnt[k2] += v.second[x] ? 2 : 1;
          } else {
            for (int code : {v.first[x], v.second[x]}) {
              if (!code || code == v.first[k2]) continue;
              if (v.second[k2] == 0) {
                v.second[k2] = code;
                ++v.cnt[k2];
              } else if (code != v.second[k2]) {
                ++v.cnt[k2];
              }
            }
          }
        }
      }
    }
  }
  // 8. Tables.
  int S = 0, D = 0, nmult = 0, ones = 0;
  for (int j = 0; j < n; ++j) {
    if (v.first[j] <= 0) continue;
    ++S;
    if (v.mult[j] != 0) ++nmult;
    if (v.cnt[j] == 1) ++ones;
    if (v.cnt[j] >= 2) ++D;
  }
  VQIFree(&ctx->vub_switch);
  VQIFree(&ctx->vub_switch2);
  VQIFree(&ctx->vub_coef);
  ctx->vub_len = 0;
  ctx->vub_single = 0;
  bool tables = false;
  if (S > 0) {
    bool two = !(D < 11 && 2 * D <= S);
    if (IntCalloc(&ctx->vub_switch, n, __FILE__, __LINE__) == 0 &&
        (!two || IntCalloc(&ctx->vub_switch2, n, __FILE__, __LINE__) == 0)) {
      ctx->vub_len = two ? 2 * n : n;
      bool coef_ok = nmult == 0 || DoubleCalloc(&ctx->vub_coef, n, __FILE__, __LINE__) == 0;
      if (coef_ok) {
        tables = true;
        for (int j = 0; j < n; ++j) {
          int f = v.first[j];
          if (f == 0) continue;
          ctx->vub_switch[j] = v.cnt[j] > 1 && !v.is_link(f) ? -std::abs(f) : f;
          if (ctx->vub_coef) ctx->vub_coef[j] = v.mult[j];
          if (ctx->vub_switch2 && v.second[j]) ctx->vub_switch2[j] = v.cnt[j] > 2 ? -v.second[j] : v.second[j];
          if (v.mult[j] == 0)
            for (int code : {f, v.second[j]}) {
              int a = std::abs(code);
              if (a >= 1 && a <= 2 * n) v.lp.col_flags[a <= n ? a - 1 : a - n - 1] |= kColZeroMultSwitch;
            }
        }
        ctx->vub_single = ones == S ? 1 : 0;
        for (int j = 0; j < n; ++j)
          if (v.first[j] > 2 * n) ctx->vub_single = 0;
      } else {
        VQIFree(&ctx->vub_switch);
        VQIFree(&ctx->vub_switch2);
        ctx->vub_len = 0;
      }
    } else {
      VQIFree(&ctx->vub_switch);
      VQIFree(&ctx->vub_switch2);
    }
  }
  // 9. Reclassification of general integers.
  if (ngen > 0 && tables) {
    for (int j = 0; j < n; ++j) {
      if (!v.is_int(j) || v.range(j) <= 1 || v.first[j] == 0) continue;
      int cc = v.lp.col_class[j];
      if (cc != 6 && cc != 14 && cc != 15) continue;
      bool ok = true, disagg = false;
      for (int q = v.cb(j); q < v.ce(j) && ok; ++q) {
        int r = v.crow(q);
        int se = v.sense(r);
        if (se == 0) ok = false;
        else if (se == 1 || se == -1) {
          if (v.lp.acol->val[q] * se > 0) {
            if (v.rowmark[r] == 0) ok = false;
            int k = v.cls(r);
            if (k == 7 || k == 20 || k == 27) disagg = true;
          }
        }
      }
      if (!ok) continue;
      if (cc == 6) {
        if (!disagg) v.lp.col_flags[j] |= kColReclassified;
      } else if (disagg) {
        v.lp.col_class[j] = 24;
      } else {
        v.lp.col_class[j] = 23;
        v.lp.col_flags[j] |= kColReclassified;
      }
    }
  }
  // 10. Switched rows: pairs with a disaggregation row and the all-switched flag.
  VQIFree(&ctx->switch_pairs);
  ctx->switch_pair_count = 0;
  bool pairs_ok = true;
  std::vector<int32_t> mark(m, 0);
  for (int i = 0; i < m && tables; ++i) {
    int k = v.cls(i);
    if (k != 8 && k != 9 && k != 16 && k != 24 && k != 25 && k != 28 && k != 33 && k != 36) continue;
    const int se = v.sense(i);
    if (k != 28 && pairs_ok) {
      int orient = se;
      if (se == 0) {
        int pos = 0, oth = 0;
        for (int q = v.rb(i); q < v.re(i); ++q)
          if (!v.fixed(v.rcol(q))) (v.lp.arow->val[q] > 0 ? pos : oth)++;
        orient = pos >= oth ? 1 : -1;
      }
      if (orient == 1 || orient == -1) {
        bool complete = true;
        int npos = 0, noth = 0, key = -1, form = -1;
        bool same = true;
        for (int q = v.rb(i); q < v.re(i) && complete; ++q) {
          int j = v.rcol(q);
          if (v.fixed(j)) continue;
          if (v.lp.arow->val[q] * orient <= 0) {
            ++noth;
            continue;
          }
          ++npos;
          int code = ctx->vub_switch[j];
          if (code == 0 || (ctx->vub_coef && ctx->vub_coef[j] != 0)) {
            complete = false;
            break;
          }
          int a = std::abs(code);
          // A link code names no switch of this column: the entry counts as
          // unswitched.
          if (a > 2 * n) {
            complete = false;
            break;
          }
          int kk = a - 1, fm = 0;
          if (kk >= n) {
            kk -= n;
            fm = 1;
          }
          if (key < 0) {
            key = kk;
            form = fm;
          } else if (kk != key || fm != form) {
            same = false;
          }
        }
        if (complete && npos > noth && same && key >= 0 && key < n) {
          const int y = key;
          std::vector<int> drows;
          for (int q = v.cb(y); q < v.ce(y); ++q) {
            int d = v.crow(q);
            int kd = v.cls(d);
            if (kd == 7 || kd == 19 || kd == 27) {
              mark[d] = 1;
              drows.push_back(d);
            }
          }
          for (int q = v.rb(i); q < v.re(i); ++q) {
            int j = v.rcol(q);
            if (v.fixed(j) || v.lp.arow->val[q] * orient <= 0) continue;
            for (int p = v.cb(j); p < v.ce(j); ++p)
              if (mark[v.crow(p)] > 0) ++mark[v.crow(p)];
          }
          for (int q = v.cb(y); q < v.ce(y); ++q) {
            int d = v.crow(q);
            if (v.lp.row_nterms && v.lp.row_nterms[d] == mark[d] + 1) {
              if (!ctx->switch_pairs && IntCalloc(&ctx->switch_pairs, 2LL * std::max(m, 1), __FILE__, __LINE__)) {
                pairs_ok = false;
                break;
              }
              if (ctx->switch_pair_count < m) {
                ctx->switch_pairs[2 * ctx->switch_pair_count] = i;
                ctx->switch_pairs[2 * ctx->switch_pair_count + 1] = d;
                ++ctx->switch_pair_count;
              }
              break;
            }
          }
          for (int d : drows) mark[d] = 0;
        }
      }
    }
    if (k != 8) {
      int T = 0, Pp = 0, Pm = 0;
      double L = 0, H = 0;
      bool Lfin = true, Hfin = true;
      for (int q = v.rb(i); q < v.re(i); ++q) {
        int j = v.rcol(q);
        double a = v.lp.arow->val[q];
        bool sw = ctx->vub_switch[j] != 0 && (!ctx->vub_coef || ctx->vub_coef[j] == 0);
        if (!sw && v.clen(j) == 1) {
          double lo = a > 0 ? v.lb[j] : v.ub[j], hi = a > 0 ? v.ub[j] : v.lb[j];
          if (std::fabs(lo) >= 1e8) Lfin = false;
          else L += a * lo;
          if (std::fabs(hi) >= 1e8) Hfin = false;
          else H += a * hi;
          continue;
        }
        if (v.fixed(j)) continue;
        ++T;
        if (sw && a > 0) ++Pp;
        if (sw && a <= 0) ++Pm;
      }
      if (T > 1 && ((Pp == T && se <= 0 && se != -2 && Lfin) || (Pm == T && se >= 0 && Hfin)))
        v.lp.row_flags[i] |= kRowAllSwitched;
    }
  }
  // 11.
  if (ctx->switch_pairs && ctx->switch_pair_count < m) {
    if (ctx->switch_pair_count == 0) {
      VQIFree(&ctx->switch_pairs);
    } else {
      int32_t *shrunk = nullptr;
      if (IntCalloc(&shrunk, 2LL * ctx->switch_pair_count, __FILE__, __LINE__) == 0) {
        std::memcpy(shrunk, ctx->switch_pairs, sizeof(int32_t) * 2 * ctx->switch_pair_count);
        VQIFree(&ctx->switch_pairs);
        ctx->switch_pairs = shrunk;
      }
    }
  }
}

int look_for_gub_cover_rows(BnbContext *ctx) {
  V v(ctx);
  const int n = v.n, m = v.m;
  if (!ctx->gub_of_col || ctx->num_gub <= 0 || !v.lp.arow) return 0;
  const int32_t *goc = ctx->gub_of_col;
  auto own_gub = [&](int k) { return goc[k] > 0 ? goc[k] - 1 : -1; };
  auto code_gub = [&](int code) {
    int k = std::abs(code) - 1;
    if (k >= 2 * n) k -= 2 * n;
    if (k < 0) return -1;
    if (k < n) return goc[k] > 0 ? goc[k] - 1 : -1;
    if (k < 2 * n) return goc[k - n] < 0 ? -goc[k - n] - 1 : -1;
    return -1;
  };
  auto key_of = [&](int j) {
    int code = ctx->vub_switch ? ctx->vub_switch[j] : 0;
    if (!code) return j;
    int k = std::abs(code) - 1;
    if (k >= 2 * n) k -= 2 * n;
    return k >= n ? k - n : k;
  };
  auto coefm = [&](int j) { return ctx->vub_coef ? ctx->vub_coef[j] : 0.0; };
  int flagged = 0;
  struct Pair {
    int y, x;
    double bound;
  };
  std::vector<Pair> pairs;
  std::vector<char> used(n, 0);
  bool pairs_ok = true;
  std::vector<int> gcount(m, 0), gtouched;
  for (int i = 0; i < m; ++i) {
    int k = v.cls(i);
    int se = v.sense(i);
    // 1. Knapsack rows.
    if (k == 1 || k == 2 || k == 4 || k == 22) {
      double o = se == -1 ? -1 : 1;
      int gp = -2, gn = -2, np = 0, nn = 0;
      for (int q = v.rb(i); q < v.re(i); ++q) {
        int j = v.rcol(q);
        if (v.fixed(j)) continue;
        int g = own_gub(j);
        if (v.lp.arow->val[q] * o > 0) {
          ++np;
          gp = gp == -2 ? g : (gp == g ? gp : -1);
        } else {
          ++nn;
          gn = gn == -2 ? g : (gn == g ? gn : -1);
        }
      }
      if ((np >= 2 && gp >= 0) || (nn >= 2 && gn >= 0)) {
        v.lp.row_flags[i] |= kRowGubTerms;
        ++flagged;
      }
      continue;
    }
    if (!(k == 8 || k == 9 || k == 16 || k == 24 || k == 25 || k == 28 || k == 33 || k == 36) || !ctx->vub_switch)
      continue;
    // 2. Residual and side counts.
    double r = v.b[i];
    bool r_ok = true;
    int l = 0, jn = 0, o = 0, mm = 0, lbins = 0, jbins = 0;
    for (int q = v.rb(i); q < v.re(i); ++q) {
      int j = v.rcol(q);
      double a = v.lp.arow->val[q];
      if (v.fixed(j)) {
        r -= a * v.lb[j];
        continue;
      }
      if (v.lb[j] < -1e28) r_ok = false;
      else r -= a * v.lb[j];
      bool sw = ctx->vub_switch[j] != 0 && coefm(j) == 0;
      if (a > 0) {
        ++l;
        if (sw) ++o;
        if (v.is_bin(j)) ++lbins;
      } else {
        ++jn;
        if (sw) ++mm;
        if (v.is_bin(j)) ++jbins;
      }
    }
    bool pos_q = l >= 2 && o + lbins == l;
    bool neg_q = jn >= 2 && mm + jbins == jn;
    // 3. GUB cover.
    if ((o > 1 && se <= 0 && se != -2) || (mm > 1 && se >= 0)) {
      double orient = (se < 0 || (se == 0 && o > 1)) ? 1 : -1;
      for (int pass = 0; pass < 2; ++pass) {
        // Entries counted per GUB row (indexed by row), cleared after the pass.
        for (int g : gtouched) gcount[g] = 0;
        gtouched.clear();
        bool bad = false;
        int best = 0;
        for (int q = v.rb(i); q < v.re(i) && !bad; ++q) {
          int j = v.rcol(q);
          if (v.fixed(j)) continue;
          double a = v.lp.arow->val[q] * orient;
          int code = ctx->vub_switch[j];
          if (a > 0) {
            if (code != 0) {
              if (coefm(j) != 0) continue;
              int g = code_gub(code);
              if (g >= 0 && g < m) {
                if (gcount[g]++ == 0) gtouched.push_back(g);
                best = std::max(best, gcount[g]);
              }
            } else if (v.ub[j] > 1e8) {
              bad = true;
            }
          } else if (v.lb[j] < -1e8) {
            bad = true;
          }
        }
        if (!bad && best >= 2) {
          v.lp.row_flags[i] |= kRowGubCover;
          ctx->max_gub_terms = std::max(ctx->max_gub_terms, best);
          break;
        }
        if (pass == 0 && se == 0 && orient == 1 && mm > 1) orient = -1;
        else break;
      }
    }
    // 4. Side GUB rows and keys.
    auto side = [&](bool positive, int *keys) {
      int common = -2, taken = 0;
      std::vector<int> ks;
      for (int q = v.rb(i); q < v.re(i); ++q) {
        int j = v.rcol(q);
        if (v.fixed(j)) continue;
        double a = v.lp.arow->val[q];
        if ((a > 0) != positive) continue;
        if (ctx->vub_switch[j] != 0 && coefm(j) != 0) continue;
        int g = ctx->vub_switch[j] != 0 ? code_gub(ctx->vub_switch[j]) : own_gub(j);
        ++taken;
        if (g < 0) return -1;
        if (common == -2) common = g;
        else if (common != g) return -1;
        int kk = key_of(j);
        if (std::find(ks.begin(), ks.end(), kk) == ks.end()) ks.push_back(kk);
      }
      *keys = static_cast<int>(ks.size());
      return taken > 0 ? common : -1;
    };
    int pkeys = 0, nkeys = 0, pg = -1, ng = -1;
    if (pos_q) pg = side(true, &pkeys);
    if (pos_q && pg < 0 && jn <= 1) continue;
    if (neg_q) ng = side(false, &nkeys);
    // 5. Semicontinuous pairs.
    auto make_pairs = [&](bool positive) {
      for (int q = v.rb(i); q < v.re(i) && pairs_ok; ++q) {
        int j = v.rcol(q);
        double a = v.lp.arow->val[q];
        if (v.fixed(j) || (a > 0) != positive) continue;
        int code = ctx->vub_switch[j];
        int kk = std::abs(code) - 1;
        if (kk >= 2 * n) kk -= 2 * n;
        if (code == 0 || kk < 0 || kk >= n) continue;
        int y = kk;
        if (used[j] || used[y]) continue;
        pairs.push_back({y, j, r / a});
        used[j] = used[y] = 1;
      }
    };
    if (pg >= 0 && pkeys == l && r_ok && r > 1e-4 && se <= 0 && se != -2) make_pairs(true);
    if (ng >= 0 && nkeys == jn && r_ok && r < -1e-4 && se >= 0) make_pairs(false);
    // 6. Flag of switched terms in one GUB row.
    bool flag = false;
    if (ng >= 0) flag = (se <= 0 && se != -2) || (pg >= 0 && pkeys >= 2 && nkeys >= 2);
    else if (pg >= 0 && pkeys >= 2) flag = se >= 0;
    if (flag) {
      v.lp.row_flags[i] |= kRowGubTerms;
      ++flagged;
    }
  }
  // 7. Pairs into the semicontinuous list.
  if (!pairs.empty()) {
    SClist &L = ctx->sc_list;
    if (!L.col_entry) {
      if (IntCalloc(&L.col_entry, std::max(n, 1), __FILE__, __LINE__)) return flagged;
      L.col_entry_size = n;
    }
    int need = L.n + static_cast<int>(pairs.size());
    if (need > L.cap) {
      char *grown = nullptr;
      if (CharCalloc(&grown, static_cast<int64_t>(need) * static_cast<int64_t>(sizeof(SCentry)), __FILE__, __LINE__))
        return flagged;
      if (L.entries) std::memcpy(grown, L.entries, sizeof(SCentry) * static_cast<size_t>(L.n));
      char *old = reinterpret_cast<char *>(L.entries);
      VQIFree(&old);
      L.entries = reinterpret_cast<SCentry *>(grown);
      L.cap = need;
    }
    for (const Pair &pr : pairs) {
      if (L.col_entry[pr.y] || L.col_entry[pr.x]) continue;
      double bound = v.is_int(pr.x) ? std::trunc(pr.bound + 0.99) : pr.bound;
      L.entries[L.n] = SCentry{pr.y, pr.x, -1, -1, bound};
      ++L.n;
      L.col_entry[pr.y] = L.col_entry[pr.x] = L.n;
    }
  }
  return flagged;
}
