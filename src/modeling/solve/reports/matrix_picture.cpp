// The PICTURE report: the generated coefficient matrix one text line per
// row and one character per column, each nonzero shown by a letter or digit
// for its order of magnitude, the relation and right-hand side at the end of
// each row and the column names written vertically above the columns. The
// matrix is the generator's read-back (GeneratedModel: column-wise entries,
// row 1 the objective, row i + 1 constraint i, negative row numbers for
// nonlinear entries). The lower-triangular and block orders come from the
// library's block-structure finder.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "modeling/engine/engine.h"
#include "modeling/engine/generator/generator.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/reports/reports.h"
#include "modeling/solve/solve_driver.h"
#include "varko.h"

void piccoef_(char &out, double value) {
  static const char kLetters[] = "ZYXWVUTABCDEFG";
  const double a = std::fabs(value);
  if (a >= 1 && a <= 9 && a == std::floor(a)) {
    out = char('0' + int(a));
    return;
  }
  double bound = 1e-6;
  for (int k = 0; k < 13; ++k, bound *= 10)
    if (a < bound) {
      out = kLetters[k];
      return;
    }
  out = kLetters[13];
}

void filloutd_(double *array, int count, double value) {
  for (int k = 0; k < count; ++k) array[k] = value;
}

namespace {

void record_failure(EngineWorkArea *wa, const char *routine, int code) {
  wa->MessageInt0 = code;
  tvr_set_message_text(wa->MessageText2, routine, int(std::strlen(routine)));
}

// The engine row of read-back row r (1 the objective), 0 for none.
int engine_row(int32_t *heap, EngineWorkArea *wa, int r) {
  if (r == 1) return wa->gen_maps.objective_row;
  return tvr_engine_row_of_solver_row(heap, wa, r - 2);
}

// The display name of solver column j (1-based) without blanks.
std::string column_name(int32_t *heap, EngineWorkArea *wa, int j) {
  const GeneratorMaps &maps = wa->gen_maps;
  std::string name;
  if (j <= maps.generated_vars) {
    int v = SolveHeap{heap, wa}.iget(maps.var_order, maps.solved_out + j);
    name = report_name(vdx2nh_, heap, wa, v, kTvrNameLength);
  } else {
    // The generator's placeholder column: the name the library holds.
    char text[kTvrMaxLine] = {};
    if (VQgetVariableNamej(static_cast<pVQmodel>(wa->solver_model), j - 1, text) == 0) name = text;
  }
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  return name;
}

std::string row_name(int32_t *heap, EngineWorkArea *wa, int r) {
  std::string name = report_name(rdx2nh_, heap, wa, engine_row(heap, wa, r), kTvrNameLength);
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  return name;
}

}  // namespace

void getnopt_(int32_t *heap, EngineWorkArea *wa, int kind, std::vector<std::string> &names, int &count, int &longest,
              int &status) {
  status = 0;
  count = kind == 1 ? wa->gen.solver_vars : wa->gen.solver_rows;
  longest = 0;
  names.assign(size_t(std::max(count, 0)), std::string());
  for (int k = 1; k <= count; ++k) {
    names[size_t(k - 1)] = kind == 1 ? column_name(heap, wa, k) : row_name(heap, wa, k);
    longest = std::max(longest, int(names[size_t(k - 1)].size()));
  }
}

void getrowlists_(int32_t *heap, EngineWorkArea *wa, std::vector<int> &rowStarts, std::vector<int> &entryIndex,
                  std::vector<int> &entryColumn, int &status) {
  status = 0;
  const GeneratedModel &gm = wa->generated;
  const int m = wa->gen.solver_rows, n = wa->gen.solver_vars;
  SolveHeap h{heap, wa};
  rowStarts.assign(size_t(m) + 2, 0);
  entryIndex.clear();
  entryColumn.clear();
  if (gm.column_starts <= 0 || n < 1) return;
  std::vector<int> count(size_t(m) + 2, 0);
  const int total = h.iget(gm.column_starts, n + 1) - 1;
  for (int e = 1; e <= total; ++e) {
    int r = std::abs(h.iget(gm.row_numbers, e));
    if (r >= 1 && r <= m) ++count[size_t(r)];
  }
  rowStarts[1] = 0;
  for (int r = 1; r <= m; ++r) rowStarts[size_t(r) + 1] = rowStarts[size_t(r)] + count[size_t(r)];
  entryIndex.assign(size_t(rowStarts[size_t(m) + 1]), 0);
  entryColumn.assign(entryIndex.size(), 0);
  std::vector<int> fill(rowStarts.begin(), rowStarts.end());
  for (int j = 1; j <= n; ++j)
    for (int e = h.iget(gm.column_starts, j); e < h.iget(gm.column_starts, j + 1); ++e) {
      int r = std::abs(h.iget(gm.row_numbers, e));
      if (r < 1 || r > m) continue;
      int at = fill[size_t(r)]++;
      entryIndex[size_t(at)] = e;
      entryColumn[size_t(at)] = j;
    }
}

void getperm_(int32_t *heap, EngineWorkArea *wa, int mode, int blocksWanted, int &blocks, std::vector<int> &columnOrder,
              std::vector<int> &rowOrder, int &status) {
  (void)heap;
  (void)blocksWanted;
  status = 0;
  blocks = 0;
  columnOrder.assign(size_t(std::max(wa->gen.solver_vars, 0)), 0);
  rowOrder.assign(size_t(std::max(wa->gen.solver_rows - 1, 0)), 0);
  pVQmodel model = static_cast<pVQmodel>(wa->solver_model);
  if (mode == 1) {
    // The lower-triangular permutation belongs to the library's block
    // structure services, which it does not offer.
    record_failure(wa, "VQfindLTF", VQERR_NOT_SUPPORTED);
    status = 2;
    return;
  }
  const int value = (mode == 2 || mode == 3) ? mode - 1 : mode;
  int rc = VQsetEnvIntParameter(static_cast<pVQenv>(wa->solver_env), VQ_IPARAM_BNP_FIND_BLK, value);
  if (rc != 0) {
    record_failure(wa, "VQsetEnvIntParameter", rc);
    status = 2;
    return;
  }
  rc = VQsetModelIntParameter(model, VQ_IPARAM_BNP_FIND_BLK, value);
  if (rc != 0) {
    record_failure(wa, "VQsetModelIntParameter", rc);
    status = 2;
    return;
  }
  // The library finds no block structure of its own.
  status = 3;
}

void dopic_(int32_t *heap, EngineWorkArea *wa, int form, int blockCount) {
  std::vector<int> columnOrder, rowOrder;
  if (form == 1 || form == 2) {
    int blocks = 0, status = 0;
    getperm_(heap, wa, form, blockCount, blocks, columnOrder, rowOrder, status);
    if (status != 0) {
      errmsh_(heap, wa, status == 1 ? 0 : status == 2 ? 191 : 359);
      return;
    }
  }
  std::vector<std::string> columns, rows;
  int n = 0, m = 0, L = 0, longestRow = 0, status = 0;
  getnopt_(heap, wa, 1, columns, n, L, status);
  if (status == 0) getnopt_(heap, wa, 2, rows, m, longestRow, status);
  std::vector<int> rowStarts, entryIndex, entryColumn;
  if (status == 0) getrowlists_(heap, wa, rowStarts, entryIndex, entryColumn, status);
  if (status != 0) {
    errmsh_(heap, wa, 0);
    return;
  }
  // Display position of each column (1-based), and the read-back row of
  // each display row.
  std::vector<int> columnAt(size_t(n) + 1), shownColumn(size_t(n) + 1);
  for (int j = 1; j <= n; ++j) columnAt[size_t(j)] = shownColumn[size_t(j)] = j;
  if (!columnOrder.empty())
    for (int k = 1; k <= n; ++k) {
      int j = columnOrder[size_t(k - 1)] + 1;
      shownColumn[size_t(k)] = j;
      columnAt[size_t(j)] = k;
    }
  std::vector<int> shownRows;
  for (int r = 1; r <= m; ++r) {
    int rr = r;
    if (!rowOrder.empty() && r >= 2) rr = rowOrder[size_t(r - 2)] + 2 - wa->dummy_column_flag;
    // The placeholder row of a model without constraints and rows beyond
    // the generated ones (semidefinite restrictions) are not drawn.
    // A model without objective has no first row to draw.
    if (engine_row(heap, wa, rr) < 1) continue;
    shownRows.push_back(rr);
  }

  const GeneratedModel &gm = wa->generated;
  SolveHeap h{heap, wa};
  const int F = std::min(longestRow, wa->settings.LINLEN / 2);
  bool maximised = false;
  if (wa->gen_maps.objective_row > 0 && wa->row_int_block[kRowFieldType] > 0)
    maximised = h.iget(wa->row_int_block[kRowFieldType], wa->gen_maps.objective_row) == 2;
  auto print = [&](std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lprint_(wa, wa->output_stream, line.data(), int(line.size()));
  };
  int E = 0;
  do {
    const int J = std::max(0, std::min((wa->settings.LINLEN - F - 3) / 2, n - E));
    const int K = E + J;
    const bool last = K >= n;
    blankl_(wa, wa->output_stream, 1);
    for (int i = 1; i <= L; ++i) {
      std::string line(size_t(F + 3), ' ');
      for (int k = E + 1; k <= K; ++k) {
        const std::string &name = columns[size_t(shownColumn[size_t(k)] - 1)];
        int offset = i - (L - int(name.size())) - 1;
        line += offset >= 0 ? name[size_t(offset)] : ' ';
        line += ' ';
      }
      print(line);
    }
    blankl_(wa, wa->output_stream, 1);
    int shown = 0;
    for (int r : shownRows) {
      ++shown;
      std::string line(size_t(F + 8 + 2 * J), ' ');
      auto put = [&](int pos, char c) { line[size_t(pos - 1)] = c; };
      // Row names longer than F are cut to F.
      std::string name = rows[size_t(r - 1)].substr(0, size_t(F));
      line.replace(size_t(F + 1 - int(name.size())), name.size(), name);
      put(F + 2, ':');
      const int step = shown % 3 == 0 ? 3 : 6;
      for (int pos = F + 4; pos <= F + 3 + 2 * J; pos += step) put(pos, '\'');
      for (int at = rowStarts[size_t(r)]; at < rowStarts[size_t(r) + 1]; ++at) {
        int k = columnAt[size_t(entryColumn[size_t(at)])] - E;
        if (k < 1 || k > J) continue;
        int e = entryIndex[size_t(at)];
        if (h.iget(gm.row_numbers, e) < 0) {
          put(F + 2 + 2 * k, '?');
          continue;
        }
        double value = h.dget(gm.coefficients, e);
        if (r == 1 && maximised) value = -value;
        if (value < 0) put(F + 1 + 2 * k, '-');
        char c = ' ';
        piccoef_(c, value);
        put(F + 2 + 2 * k, c);
      }
      if (last) {
        const int type = h.iget(gm.row_types, r);
        if (r == 1) {
          if (type == 1 || type == -1) line.replace(size_t(F + 4 + 2 * J), 3, type == 1 ? "MIN" : "MAX");
        } else {
          put(F + 5 + 2 * J, type == 0 ? '=' : type == 1 ? '<' : type == -1 ? '>' : ' ');
          double rhs = h.dget(gm.rhs, r);
          put(F + 6 + 2 * J, rhs < 0 ? '-' : ' ');
          char c = '0';
          if (rhs != 0) piccoef_(c, rhs);
          put(F + 7 + 2 * J, c);
        }
      }
      print(line);
    }
    E = K;
    if (J == 0) break;
  } while (E < n);
  blankl_(wa, wa->output_stream, 1);
}
