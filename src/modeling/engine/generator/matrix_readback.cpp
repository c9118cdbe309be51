// Read-back of the generated matrix: once the generated model is loaded
// into the solver model, its linear data and its nonlinear or quadratic
// pattern are read back into one column-wise matrix of heap blocks (the
// GeneratedModel record) for the statistics, scaling and range reports. The
// objective is row 1 and constraint i is row i + 1; a negative row number
// marks a nonlinear or quadratic dependence of that row on the column.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/generator/generator.h"
#include "modeling/engine/model_storage.h"
#include "varko.h"

namespace {

constexpr int kEntryFloor = 1024;

int sized(int32_t *heap, EngineWorkArea *wa, int code, int count, int &handle) {
  int n = std::max(count, 1), status = 0;
  setblk_(code, n, heap, wa, handle, status);
  return status;
}

void fail_call(EngineWorkArea *wa, int code, const char *function, int &status) {
  wa->MessageInt0 = code;
  tvr_set_message_text(wa->MessageText2, function, int(std::strlen(function)));
  status = 2;
}

// True when the objective of the generated model is maximised: the engine's
// row type of the objective row when there is one, else the library's sense.
bool maximised(int32_t *heap, EngineWorkArea *wa, int librarySense) {
  int r = wa->gen_maps.objective_row;
  int h = wa->row_int_block[kRowFieldType];
  if (r > 0 && h > 0 && r <= wa->row_capacity) return TvrStore{heap, wa}.get(h, r) == 2;
  return librarySense == -1;
}

}  // namespace

void freematrix_(EngineWorkArea *wa) {
  GeneratedModel &g = wa->generated;
  for (int *h : {&g.column_starts, &g.row_numbers, &g.coefficients, &g.rhs, &g.row_types, &g.nonlinear_rows,
                 &g.lower_bounds, &g.bound_widths, &g.column_nonlinear, &g.objective_coefs})
    rlsblk_(wa, *h);
  g.entry_count = g.entry_capacity = 0;
  g.m = g.n = 0;
}

void setblda_(int32_t *heap, EngineWorkArea *wa, int &capacity, int &tempValues, int &tempRows, int &status) {
  capacity = std::max(capacity, kEntryFloor);
  GeneratedModel &g = wa->generated;
  status = 0;
  for (auto [code, h] : {std::pair{6, &g.coefficients}, std::pair{2, &g.row_numbers}, std::pair{6, &tempValues},
                         std::pair{2, &tempRows}}) {
    int n = capacity, s = 0;
    setblk_(code, n, heap, wa, *h, s);
    if (s != 0) {
      status = 1;
      return;
    }
  }
  g.entry_capacity = capacity;
}

void buildmatrix_(int32_t *heap, EngineWorkArea *wa, int &status) {
  status = 0;
  pVQmodel model = static_cast<pVQmodel>(wa->solver_model);
  freematrix_(wa);
  int V = 0, C = 0, lnz = 0, Q = 0, cnz = 0, nlnz = 0, nlobj = 0, l1 = 0, l2 = 0, l3 = 0;
  int rc = VQgetDimensions(model, &V, &C, nullptr, &lnz, &Q, &cnz, &nlnz, &nlobj, &l1, &l2, &l3);
  if (rc != 0) return fail_call(wa, rc, "VQgetDimensions", status);
  const int R = C + 1;
  GeneratedModel &g = wa->generated;
  g.quadratic_nonzeros = Q;
  wa->gen.quadratic_nonzeros = Q;

  // The solver's data, read into scratch arrays.
  int sense = 1;
  double objConst = 0;
  std::vector<double> c(std::max(V, 1)), b(std::max(C, 1)), lower(std::max(V, 1)), upper(std::max(V, 1));
  std::vector<char> types(std::max(C, 1));
  std::vector<int> colStart(V + 1), colLen(std::max(V, 1));
  std::vector<double> coef(std::max(lnz, 1));
  std::vector<int> rowIdx(std::max(lnz, 1));
  rc = VQgetLPData(model, &sense, &objConst, c.data(), b.data(), types.data(), colStart.data(), colLen.data(),
                   coef.data(), rowIdx.data(), lower.data(), upper.data());
  if (rc != 0) return fail_call(wa, rc, "VQgetLPData", status);

  const bool hasObjective = wa->gen_maps.objective_row != 0;
  const bool isMax = hasObjective && maximised(heap, wa, sense);
  const double objSign = isMax ? -1.0 : 1.0;

  // Nonlinear pattern (linear and nonlinear path only).
  std::vector<int> nlStart, nlLen, nlRow, objVars;
  std::vector<double> nlCoef, objCoef;
  std::vector<char> conMarks;
  std::vector<char> objNonlinear(std::max(V, 1), 0);
  std::vector<int> rowNl(R, 0), colNl(std::max(V, 1), 0);
  if (Q == 0 && nlnz + nlobj > 0) {
    nlStart.assign(V + 1, 0);
    nlLen.assign(std::max(V, 1), 0);
    nlRow.assign(std::max(nlnz, 1), 0);
    nlCoef.assign(std::max(nlnz, 1), 0);
    objVars.assign(std::max(nlobj, 1), 0);
    objCoef.assign(std::max(nlobj, 1), 0);
    conMarks.assign(R + 1, 0);
    int nObj = 0;
    rc = VQgetNLPData(model, nlStart.data(), nlLen.data(), nlCoef.data(), nlRow.data(), &nObj, objVars.data(),
                      objCoef.data(), conMarks.data());
    if (rc != 0) return fail_call(wa, rc, "VQgetNLPData", status);
    for (int k = 0; k < std::min(nObj, int(objVars.size())); ++k) {
      int j = objVars[k];
      if (j >= 0 && j < V) objNonlinear[j] = colNl[j] = 1;
    }
    if (hasObjective && nlobj > 0) rowNl[0] = 1;
    if (nlnz > 0)
      for (int i = 0; i < C; ++i) rowNl[i + 1] = conMarks[i] ? 1 : 0;
  }

  // Quadratic pattern: per column the rows (read-back numbering) in which it
  // occurs in a quadratic term.
  std::vector<int> qStart, qRows;
  if (Q > 0) {
    std::vector<int> qr(Q + 1), q1(Q + 1), q2(Q + 1);
    std::vector<double> qc(Q + 1);
    rc = VQgetQCData(model, qr.data(), q1.data(), q2.data(), qc.data());
    if (rc != 0) return fail_call(wa, rc, "VQgetQCData", status);
    std::vector<int> count(V + 1, 0), mark(std::max(V, 1), 0);
    // Two passes over the runs of equal rows: count, then fill.
    for (int pass = 0; pass < 2; ++pass) {
      int k = 0;
      while (k < Q) {
        int row = qr[k] + 2, e = k;
        std::vector<int> vars;
        while (e < Q && qr[e] + 2 == row) {
          for (int j : {q1[e], q2[e]})
            if (j >= 0 && j < V && !mark[j]) {
              mark[j] = 1;
              vars.push_back(j);
            }
          ++e;
        }
        for (int j : vars) {
          mark[j] = 0;
          if (pass == 0) {
            ++count[j];
          } else {
            qRows[qStart[j] + count[j]++] = row;
            if (row == 1) objNonlinear[j] = 1;
          }
        }
        if (pass == 0 && !vars.empty() && row >= 1 && row <= R) rowNl[row - 1] = 1;
        k = e;
      }
      if (pass == 0) {
        qStart.assign(V + 1, 0);
        for (int j = 0; j < V; ++j) qStart[j + 1] = qStart[j] + count[j];
        qRows.assign(std::max(qStart[V], 1), 0);
        std::fill(count.begin(), count.end(), 0);
      }
    }
  }

  // The read-back blocks.
  bool ok = sized(heap, wa, 2, R, g.nonlinear_rows) == 0 && sized(heap, wa, 2, V, g.column_nonlinear) == 0 &&
            sized(heap, wa, 6, V, g.objective_coefs) == 0 && sized(heap, wa, 6, R + 2, g.rhs) == 0 &&
            sized(heap, wa, 2, R + 2, g.row_types) == 0 && sized(heap, wa, 6, V, g.lower_bounds) == 0 &&
            sized(heap, wa, 6, V, g.bound_widths) == 0 && sized(heap, wa, 2, V + 1, g.column_starts) == 0;
  int tempValues = 0, tempRows = 0;
  int capacity = lnz + nlnz + nlobj + V + Q;
  if (ok) {
    int s = 0;
    setblda_(heap, wa, capacity, tempValues, tempRows, s);
    ok = s == 0;
  }
  rlsblk_(wa, tempValues);
  rlsblk_(wa, tempRows);
  if (!ok) {
    status = 1;
    return;
  }

  EngineHeapLock lock;
  TvrStore st{heap, wa};
  st.dput(g.rhs, 1, objConst);
  st.put(g.row_types, 1, isMax ? -1 : 1);
  for (int i = 0; i < C; ++i) {
    st.dput(g.rhs, i + 2, b[i]);
    st.put(g.row_types, i + 2, types[i] == 'L' ? 1 : types[i] == 'G' ? -1 : 0);
  }
  st.dput(g.rhs, R + 2, 0.0);
  st.put(g.row_types, R + 2, 0);
  for (int j = 0; j < V; ++j) {
    st.dput(g.lower_bounds, j + 1, lower[j]);
    double u = upper[j];
    bool infinite = std::fabs(u) == kTvrHuge || std::fabs(u) >= 1e30;
    st.dput(g.bound_widths, j + 1, infinite ? u : u - lower[j]);
  }
  for (int r = 1; r <= R; ++r) st.put(g.nonlinear_rows, r, rowNl[r - 1]);

  int n = 0;
  bool grown = true;
  auto append = [&](double v, int row) {
    if (n + 1 > g.entry_capacity) {
      int cap = 2 * g.entry_capacity, tv = 0, tr = 0, s = 0;
      setblda_(heap, wa, cap, tv, tr, s);
      rlsblk_(wa, tv);
      rlsblk_(wa, tr);
      if (s != 0) {
        grown = false;
        return;
      }
    }
    ++n;
    st.dput(g.coefficients, n, v);
    st.put(g.row_numbers, n, row);
  };
  std::vector<char> rowMark(R + 2, 0);
  for (int j = 0; j < V && grown; ++j) {
    st.put(g.column_starts, j + 1, n + 1);
    double objective = 0;
    if (hasObjective) {
      if (objNonlinear[j]) {
        append(objSign, -1);
        colNl[j] = 1;
        objective = 1.0;
      } else if (c[j] != 0) {
        append(objSign * c[j], 1);
        objective = c[j];
      }
    }
    st.dput(g.objective_coefs, j + 1, objective);
    if (Q > 0) {
      if (qStart[j + 1] > qStart[j] || objNonlinear[j]) colNl[j] = 1;
      for (int k = qStart[j]; k < qStart[j + 1]; ++k) {
        int row = qRows[k];
        if (row == 1) continue;
        append(1.0, -row);
        rowMark[row] = 1;
      }
      for (int k = colStart[j]; k < colStart[j] + colLen[j]; ++k)
        if (coef[k] != 0 && !rowMark[rowIdx[k] + 2]) append(coef[k], rowIdx[k] + 2);
      for (int k = qStart[j]; k < qStart[j + 1]; ++k) rowMark[qRows[k]] = 0;
    } else {
      for (int k = colStart[j]; k < colStart[j] + colLen[j]; ++k)
        if (coef[k] != 0) append(coef[k], rowIdx[k] + 2);
      if (nlnz > 0) {
        if (nlLen[j] > 0 || objNonlinear[j]) colNl[j] = 1;
        for (int k = nlStart[j]; k < nlStart[j] + nlLen[j]; ++k) append(1.0, -(nlRow[k] + 2));
      }
    }
    st.put(g.column_nonlinear, j + 1, colNl[j]);
  }
  if (!grown) {
    status = 1;
    return;
  }
  st.put(g.column_starts, V + 1, n + 1);
  {
    int cap = std::max(n + 1, kEntryFloor), tv = 0, tr = 0, s = 0;
    setblda_(heap, wa, cap, tv, tr, s);
    rlsblk_(wa, tv);
    rlsblk_(wa, tr);
  }
  g.entry_count = n;
  g.m = R;
  g.n = V;
  g.row_bound = R;
  g.column_bound = V;
  g.objective_flag = hasObjective ? 1 : 0;
  g.objective_row = 1;
}
