// Test helper: writes a loaded linear or quadratic model as instruction code
// (each row the sum of a*x terms minus its right-hand side, the objective's
// quadratic form as products), ready for VQloadNLPCode.
#pragma once

#include <cmath>
#include <vector>

#include "clib/nlp/instruction_codes.h"
#include "varko.h"

struct InstructionModel {
  int nCons = 0, nVars = 0;
  int sense = 1;
  std::vector<int> code;
  std::vector<double> numbers;
  std::vector<char> conTypes;
  std::vector<int> objStart{0}, objLen{0}, conStart, conLen;
  std::vector<double> lower, upper;
  std::vector<char> varTypes;

  int load(pVQmodel m) {
    return VQloadNLPCode(m, nCons, 1, nVars, (int)numbers.size(), &sense, conTypes.data(), varTypes.data(),
                         code.data(), (int)code.size(), nullptr, numbers.data(), nullptr, objStart.data(),
                         objLen.data(), conStart.data(), conLen.data(), lower.data(), upper.data());
  }
};

// Builds the instruction form of `src` (its LP data, where ranged rows are
// already equalities with bounded slack columns, and the quadratic terms of
// every row). Returns false when the data cannot be read.
inline bool write_instruction_model(pVQmodel src, InstructionModel *out) {
  int m = 0, n = 0, nz = 0, qnz = 0;
  if (VQgetInfo(src, VQ_IINFO_NUM_CONS, &m) || VQgetInfo(src, VQ_IINFO_NUM_VARS, &n) ||
      VQgetInfo(src, VQ_IINFO_NUM_NONZ, &nz))
    return false;
  VQgetInfo(src, VQ_IINFO_NUM_QC_NONZ, &qnz);
  int sense = 1;
  double c0 = 0;
  std::vector<double> c(n), b(m + 1), a(nz + 1), lo(n), up(n);
  std::vector<int> beg(n + 1), len(n), rows(nz + 1);
  std::vector<char> types(m + 1), vtypes(n + 1, 'C');
  if (VQgetLPData(src, &sense, &c0, c.data(), b.data(), types.data(), beg.data(), len.data(), a.data(), rows.data(),
                  lo.data(), up.data()))
    return false;
  VQgetVarType(src, vtypes.data());
  std::vector<int> qr(qnz + 1), q1(qnz + 1), q2(qnz + 1);
  std::vector<double> qv(qnz + 1);
  if (qnz > 0 && VQgetQCData(src, qr.data(), q1.data(), q2.data(), qv.data())) return false;
  // Row-wise terms.
  std::vector<std::vector<std::pair<int, double>>> rowTerms(m);
  for (int j = 0; j < n; ++j)
    for (int p = beg[j]; p < beg[j] + len[j]; ++p) rowTerms[rows[p]].push_back({j, a[p]});
  std::vector<std::vector<int>> rowQuad(m + 1);
  for (int k = 0; k < qnz; ++k) rowQuad[qr[k] + 1].push_back(k);
  InstructionModel &im = *out;
  im = InstructionModel{};
  im.nVars = n;
  im.sense = sense;
  auto num = [&](double v) {
    im.code.push_back(EP_PUSH_NUM);
    im.code.push_back((int)im.numbers.size());
    im.numbers.push_back(v);
  };
  auto var = [&](int j) {
    im.code.push_back(EP_PUSH_VAR);
    im.code.push_back(j);
  };
  // Writes sum(terms) + quadratic terms of `qrow`, then `constant` added.
  auto write_row = [&](const std::vector<std::pair<int, double>> &terms, const std::vector<int> &quad,
                       double constant) {
    int count = 0;
    for (auto [j, v] : terms) {
      var(j);
      num(v);
      im.code.push_back(EP_MULTIPLY);
      ++count;
    }
    for (int k : quad) {
      var(q1[k]);
      var(q2[k]);
      im.code.push_back(EP_MULTIPLY);
      num(q1[k] == q2[k] ? 0.5 * qv[k] : qv[k]);
      im.code.push_back(EP_MULTIPLY);
      ++count;
    }
    if (count == 0) {
      num(constant);
      return;
    }
    if (count > 1) {
      im.code.push_back(EP_SUM);
      im.code.push_back(count);
    }
    if (constant != 0.0) {
      num(-constant);
      im.code.push_back(EP_MINUS);
    }
  };
  std::vector<std::pair<int, double>> objTerms;
  for (int j = 0; j < n; ++j)
    if (c[j] != 0.0) objTerms.push_back({j, c[j]});
  write_row(objTerms, rowQuad[0], c0);
  im.objLen[0] = (int)im.code.size();
  for (int i = 0; i < m; ++i) {
    im.conStart.push_back((int)im.code.size());
    write_row(rowTerms[i], rowQuad[i + 1], -b[i]);
    im.conLen.push_back((int)im.code.size() - im.conStart.back());
    im.conTypes.push_back(types[i]);
  }
  im.nCons = (int)im.conStart.size();
  im.conTypes.push_back(0);
  im.lower = lo;
  im.upper = up;
  im.varTypes.assign(vtypes.begin(), vtypes.begin() + n);
  im.varTypes.push_back(0);
  return true;
}
