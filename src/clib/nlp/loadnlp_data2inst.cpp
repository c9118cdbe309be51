// A model's linear, quadratic and conic data written as instruction lists,
// so that code working on instruction lists can treat any model alike. Each
// row becomes (terms) - b compared with 0 by its type; quadratic terms are
// products in the form of 0.5 x'Qx; each cone becomes an L row whose
// quadratic part also goes to the model's quadratic data, and the list
// remembers the cone rows in its property list.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/vq_internal.h"
#include "clib/nlp/loadnlp.h"
#include "varko.h"

namespace {

// Writes one row's words into an equation list.
struct RowWriter {
  EquationList *e;
  NumberTable *nt;
  bool first = true;

  int word(int w) { return PushInstKode(e, w); }
  int number(double v) { return PushNumber(e, nt, v); }
  // A constant: 1, -1 and 0 use the built-in operands.
  int constant(double v) {
    int idx;
    if (int rc = AddNumber(nt, &idx, v)) return rc;
    if (int rc = word(EP_PUSH_NUM)) return rc;
    return word(idx);
  }
  // The coefficient of the expression just pushed, then the sum so far.
  int coefficient(double a) {
    int rc = 0;
    if (a == -1.0) {
      rc = word(first ? EP_NEGATE : EP_MINUS);
    } else {
      if (a != 1.0 && !(rc = number(a))) rc = word(EP_MULTIPLY);
      if (!rc && !first) rc = word(EP_PLUS);
    }
    first = false;
    return rc;
  }
  int linear(int j, double a) {
    if (int rc = PushInstruction(e, EP_PUSH_VAR, j)) return rc;
    return coefficient(a);
  }
  int quadratic(int i, int k, double q) {
    int rc = PushInstruction(e, EP_PUSH_VAR, i);
    if (!rc) rc = PushInstruction(e, EP_PUSH_VAR, k);
    if (!rc) rc = word(EP_MULTIPLY);
    return rc ? rc : coefficient(i == k ? 0.5 * q : q);
  }
};

struct QuadRecords {
  std::vector<int> row, v1, v2;
  std::vector<double> val;
  void add(int r, int a, int b, double q) {
    row.push_back(r);
    v1.push_back(a);
    v2.push_back(b);
    val.push_back(q);
  }
};

// One cone as an L row; its quadratic records are appended to `quad`.
int write_cone(RowWriter &w, char type, const int *x, int n, int row, int minusTwo, QuadRecords &quad) {
  int rc = PushInstruction(w.e, EP_PUSH_VAR, x[0]);
  int k = 1;
  if (type == 'Q') {
    if (!rc) rc = w.word(EP_SQR);
    if (!rc) rc = w.word(EP_NEGATE);
    quad.add(row, x[0], x[0], -2.0);
  } else if (type == 'R' && n >= 2) {
    if (!rc) rc = PushInstruction(w.e, EP_PUSH_VAR, x[1]);
    if (!rc) rc = w.word(EP_MULTIPLY);
    if (!rc) rc = PushInstruction(w.e, EP_PUSH_NUM, minusTwo);
    if (!rc) rc = w.word(EP_MULTIPLY);
    quad.add(row, x[0], x[1], -2.0);
    k = 2;
  } else if (type == 'E' && n >= 3) {
    for (int op : std::initializer_list<int>{EP_NEGATE, EP_PUSH_VAR, x[2], EP_PUSH_VAR, x[1], EP_DIVIDE, EP_EXP, EP_PUSH_VAR, x[1], EP_MULTIPLY,
                   EP_PLUS})
      if (!rc) rc = w.word(op);
    k = 3;
  }
  for (; k < n && !rc; ++k) {
    rc = PushInstruction(w.e, EP_PUSH_VAR, x[k]);
    if (!rc) rc = w.word(EP_SQR);
    if (!rc) rc = w.word(EP_PLUS);
    quad.add(row, x[k], x[k], 2.0);
  }
  return rc;
}

int data_to_inst(Model *m) {
  const int nc = m->nCons, n = m->nVars, nCones = m->nCones;
  if (n < 1) return 2031;
  VQdeleteInstruction(&m->instrList);
  m->nInstrLoaded = 0;
  if (VQallocateInstruction(m)) return 2001;
  InstructionList *il = m->instrList;
  EquationList &ol = il->objList, &cl = il->conList;
  ol.rowCap = 1;
  cl.rowCap = nc + nCones;
  ol.codeCap = cl.codeCap = 2;
  InstVariableTable &vt = il->varTable;
  vt.nVars = vt.capacity = n;
  il->numTable.capacity = 2;
  if (int rc = vqi_set_builtin_constants(m, il)) return rc;
  if (int rc = AllocSV0(il)) return rc;
  if (int rc = AllocSV1(il, 1)) return rc;
  if (int rc = setjust_stv_space(il, -1, -1)) return rc;
  if (ia_reserve(&il->nlVarFlag, n)) return 2001;
  // The model's data through its getters.
  int nz = 0, qnz = 0, sense = 0;
  double c0 = 0;
  VQgetInfo(m, VQ_IINFO_NUM_NONZ, &nz);
  std::vector<double> c(n), b((size_t)nc + 1), a((size_t)nz + 1);
  std::vector<int> beg((size_t)n + 1), len(n), rows((size_t)nz + 1);
  std::vector<char> types((size_t)nc + 1), vtypes((size_t)n + 1, 'C');
  if (int rc = VQgetLPData(m, &sense, &c0, c.data(), b.data(), types.data(), beg.data(), len.data(), a.data(),
                           rows.data(), vt.lower, vt.upper))
    return rc;
  VQgetVarType(m, vtypes.data());
  for (int j = 0; j < n; ++j) {
    if (vt.lower[j] > vt.upper[j]) return 2066;
    vt.start[j] = m->padPrimalStart ? m->padPrimalStart[j] : 0.0;
    vt.varType[j] = vtypes[j] ? vtypes[j] : 'C';
    if (vt.varType[j] == 'I' || vt.varType[j] == 'B') vt.nInts++;
  }
  if (sense != 1 && sense != -1) return 2007;
  qnz = m->nQCnnz > 0 ? m->nQCnnz : 0;
  std::vector<int> qr((size_t)qnz + 1), q1((size_t)qnz + 1), q2((size_t)qnz + 1);
  std::vector<double> qv((size_t)qnz + 1);
  if (qnz > 0)
    if (int rc = VQgetQCData(m, qr.data(), q1.data(), q2.data(), qv.data())) return rc;
  std::vector<std::vector<int>> rowQuad((size_t)nc + 1);
  for (int k = 0; k < qnz; ++k)
    if (qr[k] >= -1 && qr[k] < nc) rowQuad[(size_t)qr[k] + 1].push_back(k);
  auto write_quad = [&](RowWriter &w, int r) {
    for (int k : rowQuad[(size_t)r + 1]) {
      if (int rc = w.quadratic(q1[k], q2[k], qv[k])) return rc;
      il->nlVarFlag.data[q1[k]] = il->nlVarFlag.data[q2[k]] = 1;
    }
    return 0;
  };
  // Objective.
  RowWriter ow{&ol, &il->numTable};
  for (int j = 0; j < n; ++j)
    if (c[j] != 0.0)
      if (int rc = ow.linear(j, c[j])) return rc;
  if (int rc = write_quad(ow, -1)) return rc;
  if (c0 != 0.0) {
    if (int rc = ow.constant(c0)) return rc;
    if (!ow.first)
      if (int rc = ow.word(EP_PLUS)) return rc;
  } else if (ow.first) {
    if (int rc = ow.constant(0.0)) return rc;
  }
  if (int rc = AddConstraint(&ol, sense == -1 ? 'G' : 'L')) return rc;
  // Constraints, row by row.
  std::vector<int> rs((size_t)nc + 1), cols((size_t)nz + 1);
  std::vector<double> rv((size_t)nz + 1);
  if (int rc = VQCCS2CRS_0(nc, n, beg.data(), len.data(), rows.data(), a.data(), rs.data(), cols.data(), rv.data()))
    return rc;
  for (int i = 0; i < nc; ++i) {
    RowWriter w{&cl, &il->numTable};
    for (int p = rs[i]; p < rs[i + 1]; ++p)
      if (rv[p] != 0.0)
        if (int rc = w.linear(cols[p], rv[p])) return rc;
    if (int rc = write_quad(w, i)) return rc;
    if (b[i] != 0.0) {
      if (int rc = w.number(b[i])) return rc;
      if (int rc = w.word(w.first ? EP_NEGATE : EP_MINUS)) return rc;
    } else if (w.first) {
      if (int rc = w.constant(0.0)) return rc;
    }
    if (int rc = AddConstraint(&cl, types[i])) return rc;
    if (!rowQuad[(size_t)i + 1].empty()) cl.rowClass[i] = 1;
  }
  // Cones, each an L row with property 5.
  if (nCones > 0) {
    int minusTwo = il->numTable.count;
    if (int rc = AddNumber(&il->numTable, nullptr, -2.0)) return rc;
    QuadRecords quad;
    for (int k = 0; k < nCones; ++k) {
      const int first = m->paiConebegcone[k], cnt = m->paiConebegcone[k + 1] - first;
      const int *x = m->paiConecols + first;
      const int row = cl.nRows;
      RowWriter w{&cl, &il->numTable};
      if (cnt < 1) return 2009;
      if (int rc = write_cone(w, m->pszConeTypes[k], x, cnt, row, minusTwo, quad)) return rc;
      if (int rc = AddConstraint(&cl, 'L')) return rc;
      cl.rowClass[row] = 1;
      cl.rowProp[row] = 5;
      if (int rc = vqi_add_property_entry(il, row, 5, x, cnt)) return rc;
      for (int j = 0; j < cnt; ++j) il->nlVarFlag.data[x[j]] = 1;
    }
    std::vector<char> coneTypes((size_t)nCones + 1, 'L');
    coneTypes[nCones] = 0;
    if (int rc = VQaddConstraints(m, nCones, coneTypes.data(), nullptr, nullptr, nullptr, nullptr, nullptr)) return rc;
    vqi_free_cone_data(m);
    if (!quad.row.empty()) {
      const int cnt = (int)quad.row.size();
      int rc = qnz > 0 ? VQaddQCterms(m, cnt, quad.row.data(), quad.v1.data(), quad.v2.data(), quad.val.data())
                       : VQloadQCData(m, cnt, quad.row.data(), quad.v1.data(), quad.v2.data(), quad.val.data());
      if (rc) return rc;
    }
  }
  cl.rowStart[cl.nRows] = cl.codeLen;
  ol.nAddedRows = cl.nAddedRows = 0;
  il->numTable.nAdded = 0;
  m->nInstrLoaded = 1;
  return 0;
}

}  // namespace

extern "C" VQ_API int VQloadData2Inst(pVQmodel model) {
  return vqi_api_guard([&]() {
    if (!model) return 2010;
    return data_to_inst(model);
  });
}
