// The row-wise model builder and expression scanner shared by the LP-format
// and vtx readers: terms are collected per row, repeated columns merged in
// time proportional to the row, and the whole model is handed to the public
// loaders at the end of a successful read.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <tuple>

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

std::string TextModelReader::read_name(const char **cur, const char *extraStop) const {
  const char *p = *cur;
  const char *s = p;
  while (*p && !std::strchr(nameStop, *p) && !(extraStop && std::strchr(extraStop, *p))) ++p;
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
  store_row_quad(-1);
  objStored = true;
  reset_row();
}

void TextModelReader::record_error() {
  char msg[64];
  std::snprintf(msg, sizeof msg, "Error at line %d.", line);
  vqi_model_set_file_error(model, line, msg);
  log("\n%s", msg);
}

// ---- Quadratic groups ---------------------------------------------------------
//
// "[ a x ^ 2 + b x * y + c x y ] / d" stands for (a x^2 + b x y + c x y) / d.
// The model store keeps one half of x'Qx: x^2 with factor a/d becomes the
// term (x, x, 2a/d), x y with factor b/d the term (x, y, b/d).

// One term inside "[ ... ]", or the closing "]".
int TextModelReader::quad_term(const char **cur) {
  const char *c = *cur;
  if (*c == ']') {
    ++c;
    if (vqi_isWhite(static_cast<unsigned char>(*c))) ++c;
    inQuad = false;
    quadClosed = true;
    pending = false;
    *cur = c;
    return 0;
  }
  double a = 1.0;
  if (vqi_isValue(c)) {
    int ex;
    if (vqi_readValue(&c, &a, &ex)) return 2025;
  }
  static const char *const kStop = "^*[]/";
  if (!vqi_isColname(c, nameStart)) return 2025;
  int j = column(read_name(&c, kStop), true);
  int k;
  if (*c == '^') {
    ++c;
    double p;
    int ex;
    if (!vqi_isValue(c) || vqi_readValue(&c, &p, &ex) || !ex || p != 2.0) return 2025;
    k = j;
  } else {
    if (*c == '*') {
      ++c;
      if (vqi_isWhite(static_cast<unsigned char>(*c))) ++c;
    }
    if (!vqi_isColname(c, nameStart)) return 2025;  // a linear term inside "[ ... ]"
    k = column(read_name(&c, kStop), true);
  }
  groupCol1.push_back(j);
  groupCol2.push_back(k);
  groupVal.push_back(quadMul * a);
  *cur = c;
  return 0;
}

void TextModelReader::close_group(double divisor) {
  for (size_t t = 0; t < groupVal.size(); ++t) {
    double q = groupVal[t] / divisor;
    rowQCol1.push_back(groupCol1[t]);
    rowQCol2.push_back(groupCol2[t]);
    rowQVal.push_back(groupCol1[t] == groupCol2[t] ? 2.0 * q : q);
  }
  groupCol1.clear();
  groupCol2.clear();
  groupVal.clear();
  quadClosed = false;
}

void TextModelReader::store_row_quad(int row) {
  if (quadClosed) close_group(1.0);
  for (size_t t = 0; t < rowQVal.size(); ++t) {
    qRow.push_back(row);
    qCol1.push_back(rowQCol1[t]);
    qCol2.push_back(rowQCol2[t]);
    qVal.push_back(rowQVal[t]);
  }
  rowQCol1.clear();
  rowQCol2.clear();
  rowQVal.clear();
}

// Terms of one pair in one row add up (the model store would average them).
int TextModelReader::load_quadratic() {
  if (qVal.empty()) return 0;
  std::vector<size_t> order(qVal.size());
  for (size_t t = 0; t < order.size(); ++t) order[t] = t;
  auto key = [this](size_t t) {
    int a = qCol1[t], b = qCol2[t];
    return std::make_tuple(qRow[t], a < b ? a : b, a < b ? b : a);
  };
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return key(x) < key(y); });
  std::vector<int> r, c1, c2;
  std::vector<double> v;
  for (size_t t : order) {
    auto [row, a, b] = key(t);
    if (!r.empty() && r.back() == row && c1.back() == a && c2.back() == b) {
      v.back() += qVal[t];
      continue;
    }
    r.push_back(row);
    c1.push_back(a);
    c2.push_back(b);
    v.push_back(qVal[t]);
  }
  return VQloadQCData(model, static_cast<int>(v.size()), r.data(), c1.data(), c2.data(), v.data());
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
  store_row_quad(k);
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
    if (inQuad) {
      int rc = quad_term(&c);
      if (rc) return rc;
      if (c == before) return 2025;
      continue;
    }
    if (quadClosed) {
      double d = 1.0;
      if (*c == '/') {
        ++c;
        int ex;
        if (!vqi_isValue(c) || vqi_readValue(&c, &d, &ex) || !ex || d == 0.0) return 2025;
      }
      close_group(d);
      continue;
    }
    if (quadBrackets && *c == '[') {
      if (!obj && rowSense) return 2025;  // quadratic terms on the right-hand side
      quadMul = haveCoef ? coef : 1.0;
      haveCoef = false;
      coefExplicit = false;
      inQuad = true;
      ++c;
      if (vqi_isWhite(static_cast<unsigned char>(*c))) ++c;
      continue;
    }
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
  rc = load_quadratic();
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
