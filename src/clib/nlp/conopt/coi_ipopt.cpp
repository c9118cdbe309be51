// Ipopt behind the reduced-gradient solver interface. The matrix is read
// once; row 0 is the objective (its value less its right-hand side), the
// other rows become Ipopt's constraints with bounds from their types.
// Unflagged Jacobian entries are constants; values and flagged entries of a
// row come from FDEval, which is asked only for rows with flagged entries.
// The Hessian of the Lagrangian comes from 2DLagr when registered, else from
// directional second derivatives over each row's flagged columns (2DDir),
// else Ipopt works with a limited-memory approximation. MUMPS, Ipopt's
// linear solver, keeps process-wide state, so every solve runs under one
// lock of this layer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <IpIpoptApplication.hpp>
#include <IpIpoptCalculatedQuantities.hpp>
#include <IpIpoptData.hpp>
#include <IpJournalist.hpp>
#include <IpTNLP.hpp>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <new>
#include <string>
#include <vector>

#include "clib/nlp/conopt/coi_layer.h"

namespace coi {
namespace {

using Ipopt::Index;
using Ipopt::Number;

constexpr double kIpoptInf = 1e19;
// Above this many second-derivative products per Hessian the directional
// Hessian is not built and Ipopt approximates it.
constexpr long kDirHessLimit = 200000;

std::recursive_mutex &solve_lock() {
  static std::recursive_mutex lock;
  return lock;
}

// Sends Ipopt's journal output line by line to the Message callback.
class MessageJournal : public Ipopt::Journal {
 public:
  MessageJournal(Callbacks *cb, Ipopt::EJournalLevel level) : Ipopt::Journal("coi_messages", level), cb_(cb) {}

 protected:
  void PrintImpl(Ipopt::EJournalCategory, Ipopt::EJournalLevel, const char *str) override {
    for (const char *p = str; *p; ++p) {
      if (*p == '\n') {
        cb_->message(line_.c_str());
        line_.clear();
      } else if (line_.size() < 255) {
        line_.push_back(*p);
      }
    }
  }
  void PrintfImpl(Ipopt::EJournalCategory c, Ipopt::EJournalLevel l, const char *fmt, va_list ap) override {
    char buf[1024];
    vsnprintf(buf, sizeof buf, fmt, ap);
    PrintImpl(c, l, buf);
  }
  void FlushBufferImpl() override {
    if (!line_.empty()) {
      cb_->message(line_.c_str());
      line_.clear();
    }
  }

 private:
  Callbacks *cb_;
  std::string line_;
};

struct Options {
  double feasTol = 1e-6, redTol = 1e-7, maxVal = 1e30;
  bool any = false;
};

enum class HessMode { Lagr, Dir, LimitedMemory };

class LayerNLP : public Ipopt::TNLP {
 public:
  LayerNLP(Problem &p, const Options &o) : P(p), cb(*p.cb), opt(o) {}

  // Reads and checks the matrix; false refuses the problem.
  bool read() {
    n = P.numVar;
    m1 = P.numCon;
    nz = P.numNz;
    if (n < 0 || m1 < 1 || nz < 0 || P.numNlNz < 0 || P.numNlNz > nz || !cb.hasReadMatrix()) return false;
    lo.assign(n, 0.0);
    up.assign(n, 0.0);
    x0.assign(n, 0.0);
    std::vector<int> vsta(n, 0), type(m1, 0), esta(m1, 0), colsta(n + 1, 0), rowno(nz + 1, 0), nlflag(nz + 1, 0);
    rhs.assign(m1, 0.0);
    std::vector<double> value(nz + 1, 0.0);
    if (cb.readMatrix(lo.data(), x0.data(), up.data(), vsta.data(), type.data(), rhs.data(), esta.data(),
                      colsta.data(), rowno.data(), value.data(), nlflag.data(), n, m1, nz))
      return false;
    const int b = P.base;
    // Column starts must run from the base to nz + base, rows stay in range,
    // and the counts must match what the set-up announced.
    if (colsta[0] != b || colsta[n] != nz + b) return false;
    int flagged = 0;
    rowCnt.assign(m1 + 1, 0);
    for (int j = 0; j < n; ++j) {
      if (colsta[j + 1] < colsta[j]) return false;
      for (int k = colsta[j] - b; k < colsta[j + 1] - b; ++k) {
        const int r = rowno[k] - b;
        if (r < 0 || r >= m1) return false;
        if (nlflag[k]) ++flagged;
        ++rowCnt[r + 1];
      }
    }
    if (flagged != P.numNlNz) return false;
    for (int i = 0; i < m1; ++i)
      if (type[i] < 0 || type[i] > 3) return false;
    rowType = type;
    for (int i = 0; i < m1; ++i) rowCnt[i + 1] += rowCnt[i];
    rowStart = rowCnt;
    entCol.assign(nz, 0);
    entVal.assign(nz, 0.0);
    entFlag.assign(nz, 0);
    std::vector<int> fill(rowStart.begin(), rowStart.end() - 1);
    for (int j = 0; j < n; ++j)
      for (int k = colsta[j] - b; k < colsta[j + 1] - b; ++k) {
        const int r = rowno[k] - b, p = fill[r]++;
        entCol[p] = j;
        entVal[p] = value[k];
        entFlag[p] = nlflag[k] ? 1 : 0;
      }
    nlCols.assign(m1, {});
    for (int r = 0; r < m1; ++r)
      for (int p = rowStart[r]; p < rowStart[r + 1]; ++p)
        if (entFlag[p]) nlCols[r].push_back(entCol[p]);
    for (int r = 0; r < m1; ++r)
      if (!nlCols[r].empty() && !cb.hasFDEval()) return false;
    for (int j = 0; j < n; ++j) {
      lo[j] = clamp_inf(lo[j]);
      up[j] = clamp_inf(up[j]);
    }
    rowVal.assign(m1, 0.0);
    rowOk.assign(m1, 0);
    jacOk.assign(m1, 0);
    jacWork.assign(n, 0.0);
    nlJac.resize(m1);
    for (int r = 0; r < m1; ++r) nlJac[r].assign(nlCols[r].size(), 0.0);
    choose_hessian();
    return true;
  }

  // ---- TNLP ----
  bool get_nlp_info(Index &nv, Index &mc, Index &nnzJ, Index &nnzH, IndexStyleEnum &style) override {
    nv = n;
    mc = m1 - 1;
    nnzJ = nz - (rowStart[1] - rowStart[0]);
    nnzH = (Index)hRow.size();
    style = C_STYLE;
    return true;
  }
  bool get_bounds_info(Index, Number *xl, Number *xu, Index, Number *gl, Number *gu) override {
    for (int j = 0; j < n; ++j) {
      xl[j] = lo[j];
      xu[j] = up[j];
    }
    for (int r = 1; r < m1; ++r) {
      const double b = rhs[r];
      double l = -kIpoptInf, u = kIpoptInf;
      switch (rowType[r]) {
        case 0: l = u = b; break;
        case 1: l = b; break;
        case 2: u = b; break;
        default: break;
      }
      // An empty row that its constant activity 0 satisfies is left free:
      // held as an equality it would count against the columns, and Ipopt
      // takes a problem with as many equalities as columns for a square
      // system and ignores the objective.
      if (rowStart[r] == rowStart[r + 1] && l <= 0.0 && u >= 0.0) l = -kIpoptInf, u = kIpoptInf;
      gl[r - 1] = l;
      gu[r - 1] = u;
    }
    return true;
  }
  bool get_starting_point(Index, bool initX, Number *x, bool initZ, Number *, Number *, Index, bool initL,
                          Number *) override {
    if (!initX || initZ || initL) return !initZ && !initL;
    std::copy(x0.begin(), x0.end(), x);
    return true;
  }
  bool eval_f(Index, const Number *x, bool newX, Number &f) override {
    if (!row_value(x, newX, 0)) return false;
    f = sense() * (rowVal[0] - rhs[0]);
    return true;
  }
  bool eval_grad_f(Index, const Number *x, bool newX, Number *g) override {
    if (!row_jac(x, newX, 0)) return false;
    std::fill(g, g + n, 0.0);
    int q = 0;
    for (int p = rowStart[0]; p < rowStart[1]; ++p)
      g[entCol[p]] += sense() * (entFlag[p] ? nlJac[0][q++] : entVal[p]);
    return true;
  }
  bool eval_g(Index, const Number *x, bool newX, Index, Number *g) override {
    point(x, newX);
    for (int r = 1; r < m1; ++r) {
      if (!row_value(x, false, r)) return false;
      g[r - 1] = rowVal[r];
    }
    return true;
  }
  bool eval_jac_g(Index, const Number *x, bool newX, Index, Index, Index *iRow, Index *jCol, Number *v) override {
    if (!v) {
      Index k = 0;
      for (int r = 1; r < m1; ++r)
        for (int p = rowStart[r]; p < rowStart[r + 1]; ++p) {
          iRow[k] = r - 1;
          jCol[k++] = entCol[p];
        }
      return true;
    }
    point(x, newX);
    Index k = 0;
    for (int r = 1; r < m1; ++r) {
      if (!row_jac(x, false, r)) return false;
      int q = 0;
      for (int p = rowStart[r]; p < rowStart[r + 1]; ++p) v[k++] = entFlag[p] ? nlJac[r][q++] : entVal[p];
    }
    return true;
  }
  bool eval_h(Index, const Number *x, bool newX, Number objFactor, Index, const Number *lambda, bool, Index nh,
              Index *iRow, Index *jCol, Number *v) override {
    if (!v) {
      for (Index k = 0; k < nh; ++k) {
        iRow[k] = hRow[k];
        jCol[k] = hCol[k];
      }
      return true;
    }
    point(x, newX);
    std::fill(v, v + nh, 0.0);
    std::vector<double> u(m1, 0.0);
    u[0] = objFactor * sense();
    for (int r = 1; r < m1; ++r) u[r] = lambda[r - 1];
    int nodrv = 0;
    if (hess == HessMode::Lagr) {
      lagrRows.assign(hRow.begin(), hRow.end());
      lagrCols.assign(hCol.begin(), hCol.end());
      cb.lagrVal(x, u.data(), lagrRows.data(), lagrCols.data(), v, &nodrv, nh, n, m1);
      return nodrv == 0;
    }
    // Column j of each row's Hessian from one directional product.
    std::vector<double> dx(n, 0.0), d2g(n, 0.0);
    bool fresh = true;
    cb.dir2Ini(x, n);
    for (int r = 0; r < m1; ++r) {
      const std::vector<int> &c = nlCols[r];
      if (c.empty() || u[r] == 0.0) continue;
      for (int j : c) {
        dx[j] = 1.0;
        for (int i : c) d2g[i] = 0.0;
        cb.dir2(x, dx.data(), d2g.data(), r, c.data(), fresh ? 1 : 0, &nodrv, n, (int)c.size());
        fresh = false;
        dx[j] = 0.0;
        if (nodrv) return false;
        for (int i : c)
          if (i >= j) v[hPos.at(key(i, j))] += u[r] * d2g[i];
      }
    }
    return true;
  }
  void finalize_solution(Ipopt::SolverReturn st, Index, const Number *x, const Number *zL, const Number *zU, Index,
                         const Number *g, const Number *lambda, Number obj, const Ipopt::IpoptData *ipData,
                         Ipopt::IpoptCalculatedQuantities *) override {
    finalized = true;
    const int iters = (ipData ? ipData->iter_count() : lastIter) + (polish == Polish::Pending ? held.iters : 0);
    std::vector<double> xv(x, x + n);
    // Ipopt widens every bound, of columns and rows, by a relative 1e-8 of
    // its internally scaled problem; on a row with steep terms (exponentials
    // of bounded columns, say) that unscales to far more than the
    // feasibility tolerance and moves the objective in the seventh digit.
    // Such an answer, checked by evaluating the rows afresh at it, is held
    // back for one more solve from it with the bounds as given; the first
    // answer stands if that one fails.
    if (polish == Polish::Allowed && st == Ipopt::SUCCESS) {
      bool outside = false;
      for (int j = 0; j < n && !outside; ++j) outside = xv[j] < lo[j] || xv[j] > up[j];
      point(xv.data(), true);
      for (int r = 1; r < m1 && !outside; ++r)
        outside = row_value(xv.data(), false, r) && row_violation(r, rowVal[r]) > std::max(opt.feasTol, 1e-9);
      if (outside) {
        polish = Polish::Pending;
        held = Held{st, iters, obj, xv, std::vector<double>(zL, zL + n), std::vector<double>(zU, zU + n),
                    std::vector<double>(g, g + (m1 - 1)), std::vector<double>(lambda, lambda + (m1 - 1))};
        for (int j = 0; j < n; ++j) x0[j] = std::min(up[j], std::max(lo[j], xv[j]));
        return;
      }
    }
    if (polish == Polish::Pending && st != Ipopt::SUCCESS) {
      report_held();
      return;
    }
    polish = Polish::Done;
    // Feasibility of the final point by the row bounds and the tolerance.
    double viol = 0.0;
    for (int j = 0; j < n; ++j) viol = std::max({viol, lo[j] - xv[j], xv[j] - up[j]});
    std::vector<double> gv(m1, 0.0);
    for (int r = 1; r < m1; ++r) {
      gv[r] = g[r - 1];
      viol = std::max(viol, row_violation(r, gv[r]));
    }
    const bool feasible = viol <= std::max(opt.feasTol, 1e-9) * 10;
    int solsta = 4, modsta = feasible ? 7 : 6;
    switch (st) {
      case Ipopt::SUCCESS:
      case Ipopt::STOP_AT_ACCEPTABLE_POINT:
        solsta = 1;
        modsta = 2;
        break;
      case Ipopt::LOCAL_INFEASIBILITY: solsta = 1; modsta = 5; break;
      case Ipopt::DIVERGING_ITERATES: solsta = 1; modsta = 3; break;
      case Ipopt::MAXITER_EXCEEDED:
      case Ipopt::CPUTIME_EXCEEDED: solsta = 2; break;
      case Ipopt::USER_REQUESTED_STOP: solsta = errLimitHit ? 5 : 8; break;
      case Ipopt::OUT_OF_MEMORY: outOfMemory = true; break;
      default: break;
    }
    if (errLimitHit && st != Ipopt::SUCCESS) solsta = 5;
    const double f = sense() * obj;
    cb.status(modsta, solsta, iters, f);
    report_solution(xv.data(), zL, zU, gv, lambda);
  }
  bool intermediate_callback(Ipopt::AlgorithmMode mode, Index iter, Number obj, Number infPr, Number infDu, Number,
                             Number, Number, Number, Number, Index, const Ipopt::IpoptData *,
                             Ipopt::IpoptCalculatedQuantities *) override {
    lastIter = iter;
    if (errLimitHit) return false;
    const bool resto = mode == Ipopt::RestorationPhaseMode;
    const bool feas = infPr <= opt.feasTol;
    const int ints[3] = {iter, resto ? 2 : (feas ? 3 : 1), feas ? 0 : 1};
    const double rls[3] = {infPr, resto ? 0.0 : sense() * obj, infDu};
    return cb.progress(3, ints, 3, rls, lastX.empty() ? x0.data() : lastX.data()) == 0;
  }

  // Status and Solution when Ipopt ended before finalize_solution.
  void finish_without_solution(bool memory) {
    cb.status(6, memory ? 3 : 4, lastIter, 0.0);
    std::vector<double> gv(m1, 0.0);
    std::vector<double> zero(n, 0.0), lam(m1, 0.0);
    report_solution(x0.data(), zero.data(), zero.data(), gv, lam.data());
  }

  // The first answer, when the polishing solve did not give one.
  void report_held() {
    polish = Polish::Done;
    lastIter = held.iters;
    finalize_solution(held.st, n, held.x.data(), held.zL.data(), held.zU.data(), m1 - 1, held.g.data(),
                      held.lambda.data(), held.obj, nullptr, nullptr);
  }
  bool finalized = false, outOfMemory = false;
  enum class Polish { Allowed, Pending, Done } polish = Polish::Allowed;
  struct Held {
    Ipopt::SolverReturn st = Ipopt::SUCCESS;
    int iters = 0;
    double obj = 0.0;
    std::vector<double> x, zL, zU, g, lambda;
  } held;
  HessMode hess = HessMode::LimitedMemory;

 private:
  static long long key(int i, int j) { return (long long)i << 32 | (unsigned)j; }
  double sense() const { return P.optDir == 1 ? -1.0 : 1.0; }
  double clamp_inf(double b) const {
    if (b >= opt.maxVal || b >= kIpoptInf) return kIpoptInf;
    if (b <= -opt.maxVal || b <= -kIpoptInf) return -kIpoptInf;
    return b;
  }
  double row_violation(int r, double v) const {
    switch (rowType[r]) {
      case 0: return std::fabs(v - rhs[r]);
      case 1: return std::max(0.0, rhs[r] - v);
      case 2: return std::max(0.0, v - rhs[r]);
      default: return 0.0;
    }
  }

  void point(const double *x, bool newX) {
    if (!newX && !lastX.empty()) return;
    lastX.assign(x, x + n);
    std::fill(rowOk.begin(), rowOk.end(), 0);
    std::fill(jacOk.begin(), jacOk.end(), 0);
    pending = true;
  }
  int eval(const double *x, int r, int mode, double *g) {
    if (pending) {
      cb.fdEvalIni(x, n);
    }
    int errs = 0;
    const std::vector<int> &c = nlCols[r];
    cb.fdEval(x, g, jacWork.data(), r, c.data(), mode, &errs, pending ? 1 : 0, n, (int)c.size());
    pending = false;
    if (errs > 0 && ++nErrors > std::max(P.errLim, 0)) errLimitHit = true;
    return errs;
  }
  bool row_value(const double *x, bool newX, int r) {
    point(x, newX);
    if (rowOk[r]) return true;
    if (!nlCols[r].empty()) {
      double g = 0.0;
      if (eval(x, r, 1, &g) > 0) return false;
      rowVal[r] = g;
    } else {
      double s = 0.0;
      for (int p = rowStart[r]; p < rowStart[r + 1]; ++p) s += entVal[p] * x[entCol[p]];
      rowVal[r] = s;
    }
    rowOk[r] = 1;
    return true;
  }
  bool row_jac(const double *x, bool newX, int r) {
    point(x, newX);
    if (jacOk[r] || nlCols[r].empty()) return true;
    double g = 0.0;
    const std::vector<int> &c = nlCols[r];
    for (int j : c) jacWork[j] = 0.0;
    if (eval(x, r, 2, &g) > 0) return false;
    for (size_t q = 0; q < c.size(); ++q) nlJac[r][q] = jacWork[c[q]];
    jacOk[r] = 1;
    return true;
  }

  void choose_hessian() {
    hRow.clear();
    hCol.clear();
    hPos.clear();
    if (cb.has2DLagr()) {
      int nodrv = 0, nh = 0;
      cb.lagrSize(&nodrv, &nh, n, m1);
      if (!nodrv && nh >= 0) {
        lagrRows.assign(nh + 1, 0);
        lagrCols.assign(nh + 1, 0);
        cb.lagrStr(lagrRows.data(), lagrCols.data(), &nodrv, nh, n, m1);
        bool ok = !nodrv;
        for (int k = 0; ok && k < nh; ++k)
          ok = lagrRows[k] >= lagrCols[k] && lagrCols[k] >= 0 && lagrRows[k] < n;
        if (ok) {
          hRow.assign(lagrRows.begin(), lagrRows.begin() + nh);
          hCol.assign(lagrCols.begin(), lagrCols.begin() + nh);
          hess = HessMode::Lagr;
          return;
        }
      }
    }
    if (cb.has2DDir()) {
      long work = 0;
      for (const auto &c : nlCols) work += (long)c.size() * (long)c.size();
      if (work > 0 && work <= kDirHessLimit && dir_available()) {
        for (const auto &c : nlCols)
          for (int j : c)
            for (int i : c)
              if (i >= j && hPos.emplace(key(i, j), (int)hRow.size()).second) {
                hRow.push_back(i);
                hCol.push_back(j);
              }
        hess = HessMode::Dir;
        return;
      }
    }
    hess = HessMode::LimitedMemory;
  }
  // One probe at the start point tells whether second derivatives exist.
  bool dir_available() {
    for (int r = 0; r < m1; ++r) {
      if (nlCols[r].empty()) continue;
      std::vector<double> dx(n, 0.0), d2g(n, 0.0);
      dx[nlCols[r][0]] = 1.0;
      int nodrv = 0;
      cb.dir2Ini(x0.data(), n);
      cb.dir2(x0.data(), dx.data(), d2g.data(), r, nlCols[r].data(), 1, &nodrv, n, (int)nlCols[r].size());
      return nodrv == 0;
    }
    return false;
  }

  void report_solution(const double *x, const double *zL, const double *zU, const std::vector<double> &gIn,
                       const double *lambda) {
    std::vector<double> gv = gIn;
    // Row 0's activity for the record of row values.
    double s0 = 0.0;
    int q = 0;
    for (int p = rowStart[0]; p < rowStart[1]; ++p)
      if (!entFlag[p]) s0 += entVal[p] * x[entCol[p]];
      else ++q;
    gv[0] = rowOk[0] && !lastX.empty() && std::equal(lastX.begin(), lastX.end(), x) ? rowVal[0] : s0;
    const double s = sense();
    std::vector<double> xmar(n), ymar(m1, 0.0);
    std::vector<int> xbas(n), xsta(n, 0), ybas(m1, 2), ysta(m1, 0);
    const double tol = std::max(opt.feasTol, 1e-9);
    for (int j = 0; j < n; ++j) {
      xmar[j] = s * (zL[j] - zU[j]);
      if (lo[j] > -kIpoptInf && std::fabs(x[j] - lo[j]) <= tol * (1 + std::fabs(lo[j]))) xbas[j] = 0;
      else if (up[j] < kIpoptInf && std::fabs(x[j] - up[j]) <= tol * (1 + std::fabs(up[j]))) xbas[j] = 1;
      else xbas[j] = 3;
    }
    for (int r = 1; r < m1; ++r) {
      ymar[r] = -s * lambda[r - 1];
      const bool active = std::fabs(gv[r] - rhs[r]) <= tol * (1 + std::fabs(rhs[r]));
      if (rowType[r] == 0) ybas[r] = 0;
      else if (rowType[r] == 1 && active) ybas[r] = 0;
      else if (rowType[r] == 2 && active) ybas[r] = 1;
    }
    cb.solution(x, xmar.data(), xbas.data(), xsta.data(), gv.data(), ymar.data(), ybas.data(), ysta.data(), n, m1);
  }

  Problem &P;
  Callbacks &cb;
  Options opt;
  int n = 0, m1 = 0, nz = 0;
  std::vector<double> lo, up, x0, rhs;
  std::vector<int> rowType, rowCnt, rowStart, entCol, entFlag;
  std::vector<double> entVal;
  std::vector<std::vector<int>> nlCols;
  std::vector<std::vector<double>> nlJac;
  std::vector<double> rowVal, jacWork, lastX;
  std::vector<char> rowOk, jacOk;
  std::vector<int> hRow, hCol, lagrRows, lagrCols;
  std::map<long long, int> hPos;
  bool pending = true, errLimitHit = false;
  int nErrors = 0, lastIter = 0;
};

// Reads the option list through the Option callback.
Options read_options(Callbacks &cb, Ipopt::IpoptApplication &app) {
  Options o;
  Ipopt::SmartPtr<Ipopt::OptionsList> ol = app.Options();
  for (int call = 1; call <= 1000; ++call) {
    char name[16] = {0};
    double rv = 0.0;
    int iv = 0, lv = 0;
    cb.option(call, name, &rv, &iv, &lv);
    std::string s(name);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    if (s.empty()) break;
    if (s == "RTNWMI" && rv > 0) {
      o.feasTol = rv;
      ol->SetNumericValue("constr_viol_tol", rv);
    } else if (s == "RTREDG" && rv > 0) {
      o.redTol = rv;
      ol->SetNumericValue("dual_inf_tol", rv);
    } else if (s == "RTMAXV" && rv > 0) {
      o.maxVal = rv;
    }
  }
  const double inf = std::min(o.maxVal, kIpoptInf);
  ol->SetNumericValue("nlp_upper_bound_inf", inf);
  ol->SetNumericValue("nlp_lower_bound_inf", -inf);
  return o;
}

int solve_locked(Problem &p) {
  Ipopt::SmartPtr<Ipopt::IpoptApplication> app = IpoptApplicationFactory();
  Ipopt::SmartPtr<Ipopt::OptionsList> ol = app->Options();
  ol->SetStringValue("sb", "yes");
  ol->SetIntegerValue("print_level", 0);
  Options o = read_options(*p.cb, *app);
  ol->SetIntegerValue("max_iter", std::max(0, p.itLim));
  if (p.resLim > 0) ol->SetNumericValue("max_cpu_time", std::min(p.resLim, 1e15));
  Ipopt::SmartPtr<LayerNLP> nlp = new LayerNLP(p, o);
  if (!nlp->read()) return 1;
  if (nlp->hess == HessMode::LimitedMemory) ol->SetStringValue("hessian_approximation", "limited-memory");
  // No options file is read: the settings come only from the caller.
  std::istringstream none;
  if (app->Initialize(none) != Ipopt::Solve_Succeeded) return 1;
  Ipopt::SmartPtr<Ipopt::Journal> j = new MessageJournal(p.cb.get(), Ipopt::J_ITERSUMMARY);
  app->Jnlst()->AddJournal(j);
  Ipopt::ApplicationReturnStatus st;
  try {
    st = app->OptimizeTNLP(Ipopt::SmartPtr<Ipopt::TNLP>(GetRawPtr(nlp)));
  } catch (const std::bad_alloc &) {
    st = Ipopt::Insufficient_Memory;
  }
  if (nlp->polish == LayerNLP::Polish::Pending && !nlp->outOfMemory) {
    ol->SetNumericValue("bound_relax_factor", 0.0);
    try {
      st = app->OptimizeTNLP(Ipopt::SmartPtr<Ipopt::TNLP>(GetRawPtr(nlp)));
    } catch (const std::bad_alloc &) {
      st = Ipopt::Insufficient_Memory;
    }
    if (nlp->polish == LayerNLP::Polish::Pending) nlp->report_held();
  }
  j->FlushBuffer();
  const bool memory = st == Ipopt::Insufficient_Memory || nlp->outOfMemory;
  if (!nlp->finalized) {
    if (st == Ipopt::Invalid_Problem_Definition || st == Ipopt::Invalid_Option) return 1;
    nlp->finish_without_solution(memory);
  }
  return memory ? 105 : 0;
}

}  // namespace

int layer_solve(Problem &p) {
  if (!p.cb) return 1;
  std::lock_guard<std::recursive_mutex> guard(solve_lock());
  try {
    return solve_locked(p);
  } catch (const std::bad_alloc &) {
    return 105;
  } catch (...) {
    return 1;
  }
}

double layer_version() { return 3.119; }
const char *layer_version_suffix() { return "I"; }

}  // namespace coi
