// Test helper: small nonlinear problems written once as expressions, loaded
// either as callback models (function and gradient callbacks over the
// expressions, the nonlinear pattern declared) or as instruction lists.
#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "clib/nlp/instruction_codes.h"
#include "varko.h"

namespace nlpt {

struct Node;
using E = std::shared_ptr<const Node>;
struct Node {
  enum Kind { Var, Num, Add, Sub, Mul, Div, Pow, Neg, Ln, Exp } k;
  int v = 0;
  double c = 0;
  E a, b;
};
inline E X(int j) { return std::make_shared<Node>(Node{Node::Var, j, 0, nullptr, nullptr}); }
inline E C(double c) { return std::make_shared<Node>(Node{Node::Num, 0, c, nullptr, nullptr}); }
inline E bin(Node::Kind k, E a, E b) { return std::make_shared<Node>(Node{k, 0, 0, a, b}); }
inline E operator+(E a, E b) { return bin(Node::Add, a, b); }
inline E operator-(E a, E b) { return bin(Node::Sub, a, b); }
inline E operator*(E a, E b) { return bin(Node::Mul, a, b); }
inline E operator/(E a, E b) { return bin(Node::Div, a, b); }
inline E operator+(E a, double b) { return a + C(b); }
inline E operator-(E a, double b) { return a - C(b); }
inline E operator*(double a, E b) { return C(a) * b; }
inline E operator-(double a, E b) { return C(a) - b; }
inline E operator+(double a, E b) { return C(a) + b; }
inline E operator-(E a) { return std::make_shared<Node>(Node{Node::Neg, 0, 0, a, nullptr}); }
inline E pw(E a, double p) { return bin(Node::Pow, a, C(p)); }
inline E sq(E a) { return pw(a, 2); }
inline E ln(E a) { return std::make_shared<Node>(Node{Node::Ln, 0, 0, a, nullptr}); }
inline E ex(E a) { return std::make_shared<Node>(Node{Node::Exp, 0, 0, a, nullptr}); }

// Value and derivative along variable d (-1: value only).
struct Dual {
  double v, d;
};
inline Dual eval(const E &e, const double *x, int d) {
  switch (e->k) {
    case Node::Var: return {x[e->v], e->v == d ? 1.0 : 0.0};
    case Node::Num: return {e->c, 0};
    case Node::Neg: {
      Dual a = eval(e->a, x, d);
      return {-a.v, -a.d};
    }
    case Node::Ln: {
      Dual a = eval(e->a, x, d);
      return {std::log(a.v), a.d / a.v};
    }
    case Node::Exp: {
      Dual a = eval(e->a, x, d);
      return {std::exp(a.v), a.d * std::exp(a.v)};
    }
    default: break;
  }
  Dual a = eval(e->a, x, d), b = eval(e->b, x, d);
  switch (e->k) {
    case Node::Add: return {a.v + b.v, a.d + b.d};
    case Node::Sub: return {a.v - b.v, a.d - b.d};
    case Node::Mul: return {a.v * b.v, a.d * b.v + a.v * b.d};
    case Node::Div: return {a.v / b.v, (a.d * b.v - a.v * b.d) / (b.v * b.v)};
    default: return {std::pow(a.v, b.v), b.v * std::pow(a.v, b.v - 1) * a.d};
  }
}
inline void vars_of(const E &e, std::set<int> &out) {
  if (!e) return;
  if (e->k == Node::Var) out.insert(e->v);
  vars_of(e->a, out);
  vars_of(e->b, out);
}
// Linear coefficients when the expression is linear (constant ignored).
inline bool linear(const E &e, std::map<int, double> &coef, double scale = 1.0) {
  switch (e->k) {
    case Node::Var: coef[e->v] += scale; return true;
    case Node::Num: return true;
    case Node::Neg: return linear(e->a, coef, -scale);
    case Node::Add: return linear(e->a, coef, scale) && linear(e->b, coef, scale);
    case Node::Sub: return linear(e->a, coef, scale) && linear(e->b, coef, -scale);
    case Node::Mul:
      if (e->a->k == Node::Num) return linear(e->b, coef, scale * e->a->c);
      if (e->b->k == Node::Num) return linear(e->a, coef, scale * e->b->c);
      return false;
    default: return false;
  }
}

struct Row {
  E expr;
  char type;
  double rhs;
};
struct Problem {
  std::string name;
  int n;
  std::vector<double> lo, up, x0;
  E obj;
  std::vector<Row> rows;
  double fstar;
};

inline const std::vector<Problem> &hs_problems() {
  static const std::vector<Problem> all = [] {
    const double inf = 1e30;
    std::vector<Problem> p;
    E x1 = X(0), x2 = X(1), x3 = X(2), x4 = X(3), x5 = X(4), x6 = X(5), x7 = X(6);
    p.push_back({"hs1", 2, {-inf, -1.5}, {inf, inf}, {-2, 1}, 100 * sq(x2 - sq(x1)) + sq(1 - x1), {}, 0.0});
    p.push_back({"hs6", 2, {-inf, -inf}, {inf, inf}, {-1.2, 1}, sq(1 - x1), {{10 * (x2 - sq(x1)), 'E', 0}}, 0.0});
    p.push_back({"hs7", 2, {-inf, -inf}, {inf, inf}, {2, 2}, ln(1 + sq(x1)) - x2,
                 {{sq(1 + sq(x1)) + sq(x2), 'E', 4}}, -std::sqrt(3.0)});
    p.push_back({"hs21", 2, {2, -50}, {50, 50}, {-1, -1}, 0.01 * sq(x1) + sq(x2) - 100,
                 {{10 * x1 - x2, 'G', 10}}, -99.96});
    p.push_back({"hs35", 3, {0, 0, 0}, {inf, inf, inf}, {0.5, 0.5, 0.5},
                 9 - 8 * x1 - 6 * x2 - 4 * x3 + 2 * sq(x1) + 2 * sq(x2) + sq(x3) + 2 * x1 * x2 + 2 * x1 * x3,
                 {{x1 + x2 + 2 * x3, 'L', 3}}, 1.0 / 9});
    p.push_back({"hs38", 4, {-10, -10, -10, -10}, {10, 10, 10, 10}, {-3, -1, -3, -1},
                 100 * sq(x2 - sq(x1)) + sq(1 - x1) + 90 * sq(x4 - sq(x3)) + sq(1 - x3) +
                     10.1 * (sq(x2 - 1) + sq(x4 - 1)) + 19.8 * ((x2 - 1) * (x4 - 1)),
                 {}, 0.0});
    p.push_back({"hs71", 4, {1, 1, 1, 1}, {5, 5, 5, 5}, {1, 5, 5, 1}, x1 * x4 * (x1 + x2 + x3) + x3,
                 {{x1 * x2 * x3 * x4, 'G', 25}, {sq(x1) + sq(x2) + sq(x3) + sq(x4), 'E', 40}}, 17.0140173});
    p.push_back({"hs76", 4, {0, 0, 0, 0}, {inf, inf, inf, inf}, {0.5, 0.5, 0.5, 0.5},
                 sq(x1) + 0.5 * sq(x2) + sq(x3) + 0.5 * sq(x4) - x1 * x3 + x3 * x4 - x1 - 3 * x2 + x3 - x4,
                 {{x1 + 2 * x2 + x3 + x4, 'L', 5}, {3 * x1 + x2 + 2 * x3 - x4, 'L', 4}, {x2 + 4 * x3, 'G', 1.5}},
                 -4.6818182});
    p.push_back({"hs100", 7, std::vector<double>(7, -inf), std::vector<double>(7, inf), {1, 2, 0, 4, 0, 1, 1},
                 sq(x1 - 10) + 5 * sq(x2 - 12) + pw(x3, 4) + 3 * sq(x4 - 11) + 10 * pw(x5, 6) + 7 * sq(x6) +
                     pw(x7, 4) - 4 * x6 * x7 - 10 * x6 - 8 * x7,
                 {{2 * sq(x1) + 3 * pw(x2, 4) + x3 + 4 * sq(x4) + 5 * x5, 'L', 127},
                  {7 * x1 + 3 * x2 + 10 * sq(x3) + x4 - x5, 'L', 282},
                  {23 * x1 + sq(x2) + 6 * sq(x6) - 8 * x7, 'L', 196},
                  {4 * sq(x1) + sq(x2) - 3 * x1 * x2 + 2 * sq(x3) + 5 * x6 - 11 * x7, 'L', 0}},
                 680.6300573});
    return p;
  }();
  return all;
}

inline const Problem *find_problem(const std::string &name) {
  for (const Problem &p : hs_problems())
    if (p.name == name) return &p;
  return nullptr;
}

// A problem with its objective negated (for maximisation).
inline Problem negated(const Problem &p) {
  Problem q = p;
  q.obj = -p.obj;
  q.fstar = -p.fstar;
  return q;
}

// What a solve returned: code, model status, objective and point.
struct Outcome {
  int rc = -1, status = -1;
  double obj = 0;
  std::vector<double> x;
};
inline Outcome solve(pVQmodel m, int n, int method = VQ_METHOD_FREE) {
  Outcome o;
  o.rc = VQoptimize(m, method, &o.status);
  VQgetInfo(m, VQ_DINFO_POBJ, &o.obj);
  o.x.assign(n, 0.0);
  VQgetPrimalSolution(m, o.x.data());
  return o;
}

// Column-wise matrix arrays from per-column (row, value) lists; one spare
// entry at the end so that the arrays are never empty.
struct Columns {
  std::vector<int> beg, len, ind;
  std::vector<double> val;
  int nnz() const { return beg.back(); }
};
inline Columns pack_columns(const std::vector<std::vector<std::pair<int, double>>> &col) {
  Columns c;
  const int n = (int)col.size();
  c.beg.assign(n + 1, 0);
  c.len.assign(n, 0);
  for (int j = 0; j < n; ++j) {
    c.beg[j] = (int)c.ind.size();
    for (auto [i, v] : col[j]) {
      c.ind.push_back(i);
      c.val.push_back(v);
    }
    c.len[j] = (int)c.ind.size() - c.beg[j];
  }
  c.beg[n] = (int)c.ind.size();
  c.ind.push_back(0);
  c.val.push_back(0);
  return c;
}

// ---- Callback models ------------------------------------------------------------------------
inline int func_cb(pVQmodel, void *data, int row, double *x, int, double *f, double, void *) {
  const Problem *p = static_cast<const Problem *>(data);
  const E &e = row < 0 ? p->obj : p->rows[row].expr;
  *f = eval(e, x, -1).v;
  return std::isfinite(*f) ? 0 : 1;
}
inline int grad_cb(pVQmodel, void *data, int row, double *x, double *, double *, int, int count, int *vars,
                   double *out) {
  const Problem *p = static_cast<const Problem *>(data);
  const E &e = row < 0 ? p->obj : p->rows[row].expr;
  for (int k = 0; k < count; ++k) out[k] = eval(e, x, vars[k]).d;
  return 0;
}

// Loads p into m as LP data with the nonlinear pattern and installs the
// callbacks (the gradient one only when withGradient); sense 1 or -1. With
// allNonlinear every row and the objective are declared nonlinear.
inline int load_callback_model(pVQmodel m, const Problem &p, int sense, bool withGradient,
                               bool allNonlinear = false) {
  const int n = p.n, rows = (int)p.rows.size();
  std::vector<double> c(n, 0.0), b(rows + 1), lo = p.lo, up = p.up;
  std::vector<char> types(rows + 1, 0);
  std::vector<std::vector<std::pair<int, double>>> col(n);
  std::vector<std::vector<int>> nlRows(n);
  std::vector<int> objVars;
  std::map<int, double> oc;
  double objConst = 0;
  if (!allNonlinear && linear(p.obj, oc)) {
    for (auto [j, v] : oc) c[j] = v;
    std::vector<double> z(n, 0.0);
    objConst = eval(p.obj, z.data(), -1).v;
  } else {
    std::set<int> vs;
    vars_of(p.obj, vs);
    objVars.assign(vs.begin(), vs.end());
  }
  for (int i = 0; i < rows; ++i) {
    types[i] = p.rows[i].type;
    b[i] = p.rows[i].rhs;
    std::map<int, double> rc;
    if (!allNonlinear && linear(p.rows[i].expr, rc)) {
      for (auto [j, v] : rc) col[j].push_back({i, v});
    } else {
      std::set<int> vs;
      vars_of(p.rows[i].expr, vs);
      for (int j : vs) {
        col[j].push_back({i, 1.0});
        nlRows[j].push_back(i);
      }
    }
  }
  Columns a = pack_columns(col);
  int rc = VQloadLPData(m, rows, n, sense, objConst, c.data(), b.data(), types.data(), a.nnz(), a.beg.data(),
                        a.len.data(), a.val.data(), a.ind.data(), lo.data(), up.data());
  if (rc) return rc;
  std::vector<int> nb(n + 1), nc(n), nr;
  for (int j = 0; j < n; ++j) {
    nb[j] = (int)nr.size();
    for (int i : nlRows[j]) nr.push_back(i);
    nc[j] = (int)nr.size() - nb[j];
  }
  nb[n] = (int)nr.size();
  nr.push_back(0);
  objVars.push_back(0);
  if ((rc = VQloadNLPData(m, nb.data(), nc.data(), nullptr, nr.data(), (int)objVars.size() - 1, objVars.data(),
                          nullptr)))
    return rc;
  void *data = const_cast<Problem *>(&p);
  if ((rc = VQsetFuncalc(m, func_cb, data))) return rc;
  if (withGradient && (rc = VQsetGradcalc(m, grad_cb, data, 0, nullptr))) return rc;
  return VQloadVarStartPoint(m, const_cast<double *>(p.x0.data()));
}

// ---- Instruction lists ----------------------------------------------------------------------
inline void emit(const E &e, std::vector<int> &code, std::vector<double> &nums) {
  auto num = [&](double v) {
    code.push_back(EP_PUSH_NUM);
    code.push_back((int)nums.size());
    nums.push_back(v);
  };
  switch (e->k) {
    case Node::Var:
      code.push_back(EP_PUSH_VAR);
      code.push_back(e->v);
      return;
    case Node::Num: num(e->c); return;
    case Node::Neg: emit(e->a, code, nums); code.push_back(EP_NEGATE); return;
    case Node::Ln: emit(e->a, code, nums); code.push_back(EP_LN); return;
    case Node::Exp: emit(e->a, code, nums); code.push_back(EP_EXP); return;
    default: break;
  }
  emit(e->a, code, nums);
  emit(e->b, code, nums);
  static const int ops[] = {0, 0, EP_PLUS, EP_MINUS, EP_MULTIPLY, EP_DIVIDE, EP_POWER};
  code.push_back(ops[e->k]);
}

inline int load_instruction_model(pVQmodel m, const Problem &p, int sense) {
  std::vector<int> code, objBeg{0}, objLen(1), conBeg, conLen;
  std::vector<double> nums;
  std::vector<char> types;
  emit(p.obj, code, nums);
  objLen[0] = (int)code.size();
  for (const Row &r : p.rows) {
    conBeg.push_back((int)code.size());
    emit(r.rhs != 0 ? r.expr - r.rhs : r.expr, code, nums);
    conLen.push_back((int)code.size() - conBeg.back());
    types.push_back(r.type);
  }
  types.push_back(0);
  conBeg.push_back(0);
  conLen.push_back(0);
  std::vector<char> vt(p.n + 1, 'C');
  vt[p.n] = 0;
  std::vector<double> lo = p.lo, up = p.up, x0 = p.x0;
  return VQloadNLPCode(m, (int)p.rows.size(), 1, p.n, (int)nums.size(), &sense, types.data(), vt.data(), code.data(),
                       (int)code.size(), nullptr, nums.data(), x0.data(), objBeg.data(), objLen.data(),
                       conBeg.data(), conLen.data(), lo.data(), up.data());
}

}  // namespace nlpt
