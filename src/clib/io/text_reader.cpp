// The row-wise model builder and expression scanner shared by the LP-format
// and vtx readers: terms are collected per row, repeated columns merged in
// time proportional to the row, and the whole model is handed to the public
// loaders at the end of a successful read.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "clib/base/model.h"
#include "clib/base/model_builder.h"
#include "clib/io/text_model.h"
#include "varko.h"

namespace {
constexpr double kInf = 1e30;
}

void TextModelReader::log(const char *fmt, ...) {
  if (!model || !model->logFunc) return;
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  model->logFunc(model, buf, model->logData);
}

const char *TextModelReader::begin_line(std::string &raw, char comment) {
  ++line;
  size_t cut = raw.find(comment);
  if (cut != std::string::npos) raw.resize(cut);
  const char *p = raw.c_str();
  while (vqi_isWhite(static_cast<unsigned char>(*p))) ++p;
  return p;
}

bool TextModelReader::start_constraints(const char **p) {
  if (!vqi_isKeyword(p, "s[ubject][   ]t[o]") && !vqi_isKeyword(p, "s[uch][    ]t[hat]") &&
      !vqi_isKeyword(p, "s[.][    ]t[.]"))
    return false;
  put_objective();
  labelPending = vqi_isRowname(p, &label, labelTerm);
  return true;
}

void TextModelReader::take_label(const char **p) {
  std::string l;
  if (vqi_isRowname(p, &l, labelTerm)) {
    labelPending = true;
    label = std::move(l);
  }
}

void TextModelReader::reset_row() {
  pending = true;
  haveCoef = false;
  coefExplicit = false;
  coef = 1.0;
  rowSense = 0;
  rhsSign = 1.0;
  lhsConst = 0.0;
  termCol.clear();
  termVal.clear();
}

int TextModelReader::column(const std::string &name, bool create) {
  auto it = colIndex.find(name);
  if (it != colIndex.end()) return it->second;
  if (!create) return -1;
  int j = static_cast<int>(colNames.size());
  colIndex.emplace(name, j);
  colNames.push_back(name);
  lb.push_back(0.0);
  ub.push_back(kInf);
  colType.push_back('C');
  semicont.push_back(0);
  work.push_back(0.0);
  workPos.push_back(0);
  return j;
}

std::string TextModelReader::read_name(const char **cur) const {
  const char *p = *cur;
  const char *s = p;
  while (*p && !std::strchr(nameStop, *p)) ++p;
  std::string name(s, static_cast<size_t>(p - s));
  if (vqi_isWhite(static_cast<unsigned char>(*p))) ++p;
  *cur = p;
  return name;
}

void TextModelReader::merge_terms(std::vector<int> &cols, std::vector<double> &vals) {
  cols.clear();
  vals.clear();
  for (size_t k = 0; k < termCol.size(); ++k) {
    int j = termCol[k];
    if (!workPos[j]) {
      cols.push_back(j);
      workPos[j] = static_cast<int>(cols.size());
    }
    work[j] += termVal[k];
  }
  for (size_t k = 0; k < cols.size(); ++k) {
    vals.push_back(work[cols[k]]);
    work[cols[k]] = 0.0;
    workPos[cols[k]] = 0;
  }
}

void TextModelReader::put_objective() {
  if (haveCoef && coefExplicit) objConst += coef;  // trailing constant
  merge_terms(objCol, objVal);
  objStored = true;
  reset_row();
}

void TextModelReader::record_error() {
  char msg[64];
  std::snprintf(msg, sizeof msg, "Error at line %d.", line);
  vqi_model_set_file_error(model, line, msg);
  log("\n%s", msg);
}

int TextModelReader::put_constraint(double value) {
  std::vector<int> cols;
  std::vector<double> vals;
  merge_terms(cols, vals);
  int k = static_cast<int>(rhs.size());
  std::string name;
  if (labelPending && !label.empty()) {
    name = label;
  } else if (defaultRowNames) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "R%07d", k);
    name = buf;
  }
  labelPending = false;
  if (!name.empty() && !rowNameSet.insert(name).second) return 2003;
  rowNames.push_back(std::move(name));
  rowCol.insert(rowCol.end(), cols.begin(), cols.end());
  rowVal.insert(rowVal.end(), vals.begin(), vals.end());
  rowStart.push_back(static_cast<int>(rowCol.size()));
  rhs.push_back(value - lhsConst);
  type.push_back(rowSense == '<' ? 'L' : rowSense == '>' ? 'G' : 'E');
  reset_row();
  return 0;
}

// A number token while no sense is pending: a coefficient, or a constant
// when an explicit number is followed by a sign.
int TextModelReader::number(double v, int ex, double *constant) {
  if (!haveCoef) {
    coef = v;
    coefExplicit = ex;
    haveCoef = true;
    pending = true;
    return 0;
  }
  if (coefExplicit) {
    if (ex) return 2025;  // two numbers in a row
    *constant += coef;
    coef = v;
    coefExplicit = false;
    return 0;
  }
  coef *= v;
  coefExplicit = ex;
  return 0;
}

int TextModelReader::expression(const char *c, bool obj) {
  while (*c) {
    const char *before = c;
    if (quadBrackets && *c == '[') return 2029;  // quadratic terms: outside the linear formats
    if (vqi_isValue(c)) {
      double v;
      int ex;
      if (vqi_readValue(&c, &v, &ex)) return 2025;
      if (!obj && rowSense) {
        if (!ex) {
          rhsSign *= v;
          continue;
        }
        return put_constraint(rhsSign * v);
      }
      int rc = number(v, ex, obj ? &objConst : &lhsConst);
      if (rc) return rc;
    } else if (vqi_isColname(c, nameStart)) {
      if (!pending || (!obj && rowSense)) return 2025;
      std::string name = read_name(&c);
      int j = column(name, true);
      double a = haveCoef ? coef : 1.0;
      if (obj || a != 0.0) {
        termCol.push_back(j);
        termVal.push_back(a);
      }
      haveCoef = false;
      coefExplicit = false;
      pending = false;
    } else if (!obj && vqi_isSense(c)) {
      if (haveCoef) {
        if (coefExplicit) {
          lhsConst += coef;  // a constant on the left side moves to the right
        } else if (coef != 1.0) {
          return 2025;  // a lone "-" before the sense
        }
        haveCoef = false;
        coefExplicit = false;
      }
      rowSense = vqi_readSense(&c);
      pending = false;
    } else {
      return 2025;
    }
    if (c == before) return 2025;
  }
  return 0;
}

int TextModelReader::load() {
  const int m = static_cast<int>(rhs.size());
  const int n = static_cast<int>(colNames.size());
  std::vector<double> c(static_cast<size_t>(n) + 1, 0.0);
  for (size_t k = 0; k < objCol.size(); ++k) c[objCol[k]] += objVal[k];
  // Transpose the rows into columns; row indices rise within each column.
  std::vector<int> lens(static_cast<size_t>(n) + 1, 0), starts(static_cast<size_t>(n) + 2, 0);
  for (int j : rowCol) ++lens[j];
  for (int j = 0; j < n; ++j) starts[j + 1] = starts[j] + lens[j];
  const size_t nnz = rowCol.size();
  std::vector<int> rows(nnz + 1);
  std::vector<double> vals(nnz + 1);
  std::vector<int> fill(starts.begin(), starts.end() - 1);
  for (int i = 0; i < m; ++i)
    for (int k = rowStart[i]; k < rowStart[i + 1]; ++k) {
      int pos = fill[rowCol[k]]++;
      rows[pos] = i;
      vals[pos] = rowVal[k];
    }
  std::vector<char> types(type.begin(), type.end());
  types.push_back('\0');
  std::vector<double> b(rhs);
  b.push_back(0.0);
  std::vector<double> l(lb), u(ub);
  l.push_back(0.0);
  u.push_back(kInf);
  // A semicontinuous column's lower bound is its level; the column itself
  // ranges from 0 (the level is kept apart by the semicontinuous loader).
  std::vector<int> scv;
  std::vector<double> scl, scu;
  for (int j = 0; j < n; ++j)
    if (semicont[j]) {
      scv.push_back(j);
      scl.push_back(l[j]);
      scu.push_back(u[j]);
    }
  // Checks that loading the types would make, done before anything reaches
  // the model so that a refused read leaves it empty.
  for (int j = 0; j < n; ++j)
    if (colType[j] == 'B' && (u[j] < 0.0 || l[j] > 1.0)) return 2047;
  int rc = VQloadLPData(model, m, n, sense, objConst, c.data(), b.data(), types.data(),
                        static_cast<int>(nnz), starts.data(), lens.data(), vals.data(), rows.data(),
                        l.data(), u.data());
  if (rc) return rc;
  bool anyInt = false;
  for (char t : colType)
    if (t != 'C') anyInt = true;
  if (anyInt) {
    std::vector<char> vt(colType.begin(), colType.end());
    vt.push_back('\0');
    rc = VQloadVarType(model, vt.data());
    if (rc) return rc;
  }
  if (!scv.empty()) {
    rc = VQloadSemiContData(model, static_cast<int>(scv.size()), scv.data(), scl.data(), scu.data());
    if (rc) return rc;
  }
  bool anyRowName = false;
  for (const std::string &s : rowNames)
    if (!s.empty()) anyRowName = true;
  std::vector<char *> rn(static_cast<size_t>(m) + 1), cn(static_cast<size_t>(n) + 1);
  for (int i = 0; i < m; ++i) rn[i] = rowNames[i].data();
  for (int j = 0; j < n; ++j) cn[j] = colNames[j].data();
  return VQloadNameData(model, hasTitle ? title.data() : nullptr, nullptr, nullptr, nullptr, nullptr,
                        m && anyRowName ? rn.data() : nullptr, n ? cn.data() : nullptr, nullptr);
}
