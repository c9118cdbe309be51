// The STATS report on the generated model (size, integer and nonlinear
// parts, nonzeros and density, coefficient range, row types and a bound on
// the number of GUB rows) and the scaling check that warns when the model's
// coefficients span too wide a range. The generated model is read in the
// column form the generator leaves in the heap (generated_model.h).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"
#include "modeling/engine/stats.h"

namespace {

// The model's number of a generated row or column through a map; unchanged
// when the map does not exist or does not reach that far.
int through_map(int32_t *heap, const EngineWorkArea *wa, int map, int position) {
  if (map <= 0 || position < 1) return position;
  int k = position + wa->generated.leading_offset;
  if (k < 1 || k > blocksize_(wa, map)) return position;
  int v = 0;
  _IGET(tvr_block(heap, wa, map), k, v);
  return v;
}

const char *sense_text(const GeneratedModel &g, const int32_t *rowTypes) {
  if (g.objective_flag == 0) return "N/A";
  int t = 0;
  _IGET(rowTypes, g.objective_row, t);
  return t > 0 ? "MIN" : "MAX";
}

}  // namespace

void heapit_(int n, int, int *list, const int64_t *keys) {
  for (int i = n / 2; i >= 1; --i) tvr_sift_down(list, keys, i, n);
}

void heapfr_(int n, int, int *list, const int64_t *keys) {
  if (n < 2) return;
  std::swap(list[0], list[n - 1]);
  tvr_sift_down(list, keys, 1, n - 1);
}

void tvr_sift_down(int *list, const int64_t *keys, int i, int n) {
  int item = list[i - 1];
  for (;;) {
    int c = 2 * i;
    if (c > n) break;
    if (c < n && keys[list[c] - 1] > keys[list[c - 1] - 1]) ++c;  // the right child only when strictly larger
    if (!(keys[item - 1] < keys[list[c - 1] - 1])) break;
    list[i - 1] = list[c - 1];
    i = c;
  }
  list[i - 1] = item;
}

void checkscale_(int32_t *heap, EngineWorkArea *wa, const double *coef, const int *starts, const int *rows,
                 const double *rhs, int flags, double &largest, int &largestRow, int &largestColumn,
                 double &smallest, int &smallestRow, int &smallestColumn) {
  const GeneratedModel &g = wa->generated;
  if (g.m <= 0 || g.n <= 0) return;
  largest = 0;
  smallest = kTvrHuge;
  largestRow = largestColumn = smallestRow = smallestColumn = -1;
  auto compare = [&](double x, int r, int c) {
    if (x > largest) {
      largest = x;
      largestRow = r;
      largestColumn = c;
    }
    if (x < smallest) {
      smallest = x;
      smallestRow = r;
      smallestColumn = c;
    }
  };
  int R = std::min(g.row_bound, g.m);
  int K = std::min(g.column_bound, g.n);
  if (g.m >= 2)
    for (int r = 2; r <= R; ++r) {
      double x = std::fabs(rhs[r - 1]);
      if (x > 0) compare(x, r, 0);
    }
  for (int c = 1; c <= K; ++c)
    for (int e = starts[c - 1]; e < starts[c]; ++e) {
      int r = rows[e - 1];
      if (r < 1 || r > R) continue;
      double x = std::fabs(coef[e - 1]);
      if (x > 0) compare(x, r, c);
    }
  if (!(flags & 1)) return;
  double C = wa->settings.SCALEW;
  if (!(C > 0) || !(largest > C * smallest || largest > C)) return;
  auto row_of = [&](int r) { return r > 0 ? through_map(heap, wa, g.row_map, r) : r; };
  auto col_of = [&](int c) { return c > 0 ? through_map(heap, wa, g.variable_map, c) : c; };
  wa->MessageReal1 = largest;
  wa->MessageReal2 = smallest;
  wa->MessageInt0 = row_of(largestRow);
  wa->MessageInt1 = col_of(largestColumn);
  wa->MessageInt2 = row_of(smallestRow);
  wa->MessageInt3 = col_of(smallestColumn);
  errmsh_(heap, wa, 205);
}

void stats_(int32_t *heap, EngineWorkArea *wa, int mode, const double *coef, const int *rows, const int *starts,
            const int *nonlinear, const double *rhs, const int *rowTypes, int *rowList, int64_t *weights) {
  const GeneratedModel &g = wa->generated;
  const int m = g.m, n = g.n, D = g.objective_row;
  for (int r = 1; r <= m; ++r) weights[r - 1] = 0;
  int64_t nonzeros = starts[n] - 1;
  double smallest = kTvrHuge, largest = 0;
  auto take = [&](double x) {
    if (x < smallest) smallest = x;
    if (x > largest) largest = x;
  };
  int le = 0, eq = 0, ge = 0;
  for (int r = 2; r <= m; ++r) {
    int t = rowTypes[r - 1];
    if (t > 0)
      ++le;
    else if (t == 0)
      ++eq;
    else
      ++ge;
    if (!(rhs[r - 1] == 0)) {
      ++nonzeros;
      take(std::fabs(rhs[r - 1]));
    }
  }
  if (m >= 1 && !(rhs[0] == 0)) ++nonzeros;
  int nonlinearRows = 0;
  for (int r = 1; r <= m; ++r)
    if (nonlinear[r - 1] > 0) ++nonlinearRows;
  int objectiveNonlinear = m >= 1 && nonlinear[0] > 0 ? 1 : 0;
  double density = m > 0 ? double(nonzeros) / (double(m) * (double(n) + 1.0)) : 0.0;
  int singleCols = 0, nonlinearVars = 0;
  int64_t constraintNonzeros = 0, unitCount = 0, gubTotal = 0;
  for (int j = 1; j <= n; ++j) {
    int a = starts[j - 1], b = starts[j];
    if (b - a <= 1) ++singleCols;
    int64_t i = 0;
    bool nl = false;
    for (int e = a; e < b; ++e) {
      int r = rows[e - 1];
      double c = coef[e - 1];
      if (r < 0) nl = true;
      if (c == 0) continue;
      take(std::fabs(c));
      if (std::abs(r) != D) {
        ++i;
        if (std::fabs(c) == 1.0) ++unitCount;
      }
    }
    if (nl) ++nonlinearVars;
    constraintNonzeros += i;
    if (i > 1) {
      int64_t w = std::min<int64_t>(i - 1, 8);
      gubTotal += (i - 1) * w;
      for (int e = a; e < b; ++e) {
        int r = std::abs(rows[e - 1]);
        if (coef[e - 1] != 0 && r >= 1 && r <= m) weights[r - 1] += w;
      }
    }
  }
  if (m > 0 && n > 0) {
    int lr = 0, lc = 0, sr = 0, sc = 0;
    checkscale_(heap, wa, coef, starts, rows, rhs, 0, largest, lr, lc, smallest, sr, sc);
  }
  if (mode > 0) {
    // Rows 2 to m by decreasing weight until their sum reaches the GUB total.
    int G = 0;
    if (gubTotal > 0) {
      int count = 0;
      for (int r = 2; r <= m; ++r) rowList[count++] = r;
      heapit_(count, 0, rowList, weights);
      int64_t sum = 0;
      for (int left = count; left >= 1 && sum < gubTotal; --left) {
        heapfr_(left, 0, rowList, weights);
        sum += weights[rowList[left - 1] - 1];
        ++G;
      }
    }
    int gubBound = m - G - 1;
    const char *sense = sense_text(g, rowTypes);
    std::FILE *unit = wa->output_stream;
    char line[200], a[48], b[48];
    tvr_format_g(a, sizeof a, smallest, 14, 6);
    tvr_format_g(b, sizeof b, largest, 14, 6);
    bool linear = nonlinearRows == 0 && nonlinearVars == 0;
    if (linear) {
      blankl_(wa, unit, 1);
      std::snprintf(line, sizeof line, "  Rows=%8d Vars=%8d  ( all are linear)", g.objective_flag ? m : m - 1, n);
      tvr_print(wa, unit, line);
      std::snprintf(line, sizeof line, "  Integer vars=%8d Binary vars=%8d", g.integer_count, g.binary_count);
      tvr_print(wa, unit, line);
      std::snprintf(line, sizeof line, "  Nonzeros=%9lld Const nonz=%9lld(%9lld are +- 1) Density=%6.3f",
                    static_cast<long long>(nonzeros), static_cast<long long>(constraintNonzeros),
                    static_cast<long long>(unitCount), density);
      tvr_print(wa, unit, line);
      std::snprintf(line, sizeof line, "  Smallest and largest elements in abs value= %s %s", a, b);
      tvr_print(wa, unit, line);
      std::snprintf(line, sizeof line, "  No. < :%8d No. =:%8d No. > :%8d Obj= %3s, GUBs <=%8d", le, eq, ge, sense,
                    gubBound);
      tvr_print(wa, unit, line);
      std::snprintf(line, sizeof line, "  Single cols=%8d", singleCols);
      tvr_print(wa, unit, line);
    } else {
      std::snprintf(line, sizeof line, "  Rows=%8d Vars=%8d", m, n);
      tvr_print(wa, unit, line);
      std::snprintf(line, sizeof line, "  Integer vars=%8d Binary vars=%8d", g.integer_count, g.binary_count);
      tvr_print(wa, unit, line);
      std::snprintf(line, sizeof line, "  Nonl rows=%8d Nonl vars=%8d Nonl constraints=%8d", nonlinearRows,
                    nonlinearVars, nonlinearRows - objectiveNonlinear);
      tvr_print(wa, unit, line);
      std::snprintf(line, sizeof line, "  Nonzeros=%9lld Constraint nonz=%9lld Density=%5.3f",
                    static_cast<long long>(nonzeros), static_cast<long long>(constraintNonzeros), density);
      tvr_print(wa, unit, line);
      std::snprintf(line, sizeof line, "  Smallest and largest elements in abs value= %s %s", a, b);
      tvr_print(wa, unit, line);
      std::snprintf(line, sizeof line, "  No. < :%8d No. =:%8d No. > :%8d, Obj= %3s Single cols=%8d", le, eq, ge,
                    sense, singleCols);
      tvr_print(wa, unit, line);
    }
    if (g.posd_count > 0) {
      std::snprintf(line, sizeof line, "  No. posd= %8d", g.posd_count);
      tvr_print(wa, unit, line);
    }
    blankl_(wa, unit, 1);
  }
  printb_();
}

void statsdrvr_(int32_t *heap, EngineWorkArea *wa, int mode, int &status) {
  const GeneratedModel &g = wa->generated;
  // The generator's saved copy of the model text marks a generated model.
  if (wa->gen.saved_text_block <= 0) {
    status = 1;
    return;
  }
  int rows = std::max(g.row_bound, g.m) + 1;
  int listBlock = 0, weightBlock = 0;
  int c1 = rows, c2 = rows, s1 = 0, s2 = 0;
  setblk_(2, c1, heap, wa, listBlock, s1);
  setblk_(8, c2, heap, wa, weightBlock, s2);
  if (listBlock <= 0 || weightBlock <= 0 || s1 != 0 || s2 != 0 || c1 < rows || c2 < rows) {
    rlsblk_(wa, listBlock);
    rlsblk_(wa, weightBlock);
    status = 2;
    return;
  }
  {
    EngineHeapLock lock;
    auto ints = [&](int h) { return reinterpret_cast<int *>(tvr_block(heap, wa, h)); };
    auto dbls = [&](int h) { return reinterpret_cast<double *>(tvr_block(heap, wa, h)); };
    stats_(heap, wa, mode, dbls(g.coefficients), ints(g.row_numbers), ints(g.column_starts), ints(g.nonlinear_rows),
           dbls(g.rhs), ints(g.row_types), ints(listBlock), reinterpret_cast<int64_t *>(tvr_block(heap, wa, weightBlock)));
  }
  status = 0;
  rlsblk_(wa, listBlock);
  rlsblk_(wa, weightBlock);
}

void dostats_(int32_t *heap, EngineWorkArea *wa) {
  if (wa->generated.m == 0 && wa->generated.n == 0) {
    errmsh_(heap, wa, 104);
    return;
  }
  int status = 0;
  statsdrvr_(heap, wa, 1, status);
  if (status == 2) errmsh_(heap, wa, 0);
}
