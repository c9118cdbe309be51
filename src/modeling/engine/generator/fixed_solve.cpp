// Solving one generated row for one variable: the row is evaluated through
// the language evaluator at trial points chosen by a reverse-communication
// root finder (secant steps, regula falsi with a bisection safeguard once a
// sign change is bracketed, surrogate moves where the row has no value),
// and the root found is probed for a second root nearby.
#include <cmath>
#include <cstdio>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/evaluator.h"
#include "modeling/engine/generator/fixed_vars.h"
#include "modeling/engine/generator/row_internal.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

// Thresholds kept at single precision, as the finder's tuning was made.
const double kTiny = double(1e-17f);
const double kSmall = double(1e-14f);
const double kOffset = double(1e-7f);
const double kEps = double(1e-12f);
const double kStep = double(0.01f);
const double kGrow = double(1.1f);
constexpr double kIntLimit = 2147483640.0;
constexpr int kMaxSteps = 120;

double secant(double a, double fa, double b, double fb) { return (a * fb - b * fa) / (fb - fa); }

// The finder's moves; each leaves the next point in x[0] (through the final
// clamp when the call was entered in mode 3).
struct Rooter {
  double *x, *f, *g;
  int *s;
  int entry;
  double oldX0;

  void finish(double candidate) {
    if (entry == 3 && ((oldX0 > x[2] && candidate < x[1]) || (oldX0 <= x[2] && candidate > x[2])))
      candidate = (x[1] + x[2]) / 2;
    x[0] = candidate;
  }

  void surrogate_secant() {
    double ga = g[0], gb = g[1];
    if (ga == 0) {
      ga = gb > 0 ? kOffset : (gb < 0 ? -kOffset : 0.0);
      g[0] = ga;
    } else if (gb == 0) {
      gb = ga > 0 ? kOffset : -kOffset;
      g[1] = gb;
    }
    double a = x[0], candidate;
    if (std::fabs(ga - gb) > kTiny) {
      candidate = secant(a, ga, x[1], gb);
      if (std::fabs(ga) < std::fabs(gb)) {
        x[1] = a;
        f[1] = f[0];
        g[1] = ga;
      }
    } else {
      candidate = -4.0 * a;
      if (candidate == 0) candidate = 16.0;
    }
    finish(candidate);
  }

  void shift(int i) {
    double xs[2] = {x[2 - i], x[i - 1]}, fs[2] = {f[2 - i], f[i - 1]}, gs[2] = {g[2 - i], g[i - 1]};
    int s1 = s[i - 1];
    s[2] = 0;
    x[2] = xs[0], f[2] = fs[0], g[2] = gs[0];
    x[1] = xs[1], f[1] = fs[1], g[1] = gs[1];
    s[1] = s1;
    s[3] = 2;
    x[0] = 1.0078125 * x[1] - 0.0078125 * x[2];
  }

  void extrapolate(bool averaging) {
    s[3] = 3;
    double d = 0;
    if (averaging) {
      if (std::fabs(f[0]) < std::fabs(f[1])) {
        f[1] = (f[1] + f[0]) / 2;
        d = x[0];
      } else {
        d = x[1];
      }
    }
    if (std::fabs(f[0] - f[1]) <= kTiny) {
      surrogate_secant();
      return;
    }
    double c = secant(x[0], f[0], x[1], f[1]), o = std::fabs(d) * kOffset, candidate;
    if (std::fabs(f[0]) < std::fabs(f[1])) {
      candidate = x[1] > x[0] ? c - o : c + o;
      x[1] = x[0], f[1] = f[0], g[1] = g[0];
    } else {
      candidate = x[1] > x[0] ? c + o : c - o;
    }
    finish(candidate);
  }

  void bracket() {
    s[3] = 4;
    if (x[1] <= x[0]) {
      x[2] = x[0], f[2] = f[0], s[2] = s[0];
    } else {
      x[2] = x[1], f[2] = f[1], s[2] = s[1];
      x[1] = x[0], f[1] = f[0];
    }
    s[1] = 0;
    x[0] = secant(x[1], f[1], x[2], f[2]);
  }

  void back_off(bool clamp) {
    double old = x[0];
    x[2] = x[0], g[2] = g[0];
    s[3] = 3;
    double candidate = 0.75 * x[1] + 0.25 * old;
    if (clamp) finish(candidate);
    else x[0] = candidate;
  }

  void bracketing_step() {
    double candidate = 0;
    bool accepted = false;
    if (s[0] == s[1]) {
      // The end replaced last would be replaced again: bisect toward the
      // opposite end.
      int opposite = s[0] == s[2] ? 1 : 2;
      if (!std::isnan(f[0])) {
        candidate = (x[0] + x[opposite]) / 2;
        accepted = true;
      } else {
        f[opposite] /= 2;
      }
    } else {
      int e = std::fabs(f[1]) <= std::fabs(f[2]) ? 1 : 2;
      if (f[0] != f[e]) {
        double c = secant(x[e], f[e], x[0], f[0]);
        if (c > x[1] && c < x[2]) {
          candidate = c;
          accepted = true;
        }
      }
    }
    if (s[0] == s[2]) x[2] = x[0], f[2] = f[0];
    else x[1] = x[0], f[1] = f[0];
    if (!accepted) candidate = secant(x[1], f[1], x[2], f[2]);
    x[0] = candidate;
    if (std::fabs(x[0]) < kTiny) {
      s[3] = std::fabs(x[0] - x[2]) <= kTiny ? 0 : 4;
    } else {
      s[3] = std::fabs(x[1] - x[2]) <= kSmall * std::fabs(x[0]) ? 0 : 4;
      s[1] = s[0];
    }
  }
};

void trace_line(EngineWorkArea *wa, const char *text) { tvr_print(wa, wa->output_stream, text); }

struct RowSolve {
  int32_t *heap;
  EngineWorkArea *wa;
  int row, var, &domainErrors;
  double value = 0, aux = 0;
  int status = 0;

  // Stores y as the variable's value and evaluates the row there; true when
  // the evaluation succeeded with a finite value.
  bool at(double y) {
    TvrStore{heap, wa}.dput(wa->var_value_block, var, y);
    gcomp2_(heap, wa, row, value, status, aux);
    if (status == 5) ++domainErrors;
    return status == 0 && std::isfinite(value);
  }
};

}  // namespace

void rooter_(double *x, double *f, double *g, int *s) {
  if (s[0] != 0 && std::fabs(f[0]) <= (std::fabs(x[0]) + 1) * kTiny && f[0] <= kSmall) {
    s[3] = 0;
    return;
  }
  int p = s[0] * s[1];
  Rooter r{x, f, g, s, s[3], x[0]};
  switch (s[3]) {
    case 0:
      x[3] = x[1];
      f[3] = f[1];
      g[2] = g[3] = g[1];
      if (s[1] != 0 && std::fabs(f[1]) <= kTiny) {
        x[0] = x[2] = x[1];
        f[2] = f[1];
        s[2] = s[1];
        s[3] = 0;
      } else if (p == 1) {
        x[2] = x[1], f[2] = f[1], s[2] = s[1];
        r.extrapolate(false);
      } else if (p == -1) {
        r.bracket();
      } else {
        x[2] = x[1], f[2] = f[1];
        if (s[1] != 0) r.shift(2);
        else if (s[0] != 0) r.shift(1);
        else {
          s[3] = 1;
          s[2] = 0;
          r.surrogate_secant();
        }
      }
      break;
    case 1:
      f[3] = f[0];
      if (s[0] != 0) r.shift(1);
      else r.surrogate_secant();
      break;
    case 2:
      f[3] = f[0];
      if (p == -1) r.bracket();
      else if (p == 1) r.extrapolate(true);
      else r.back_off(false);
      break;
    case 3:
      f[3] = f[0];
      if (p == -1) r.bracket();
      else if (p == 1) r.extrapolate(true);
      else if (std::fabs(g[0]) + kTiny < std::fabs(g[2])) {
        double next = secant(x[0], g[0], x[2], g[2]);
        x[2] = x[0], g[2] = g[0];
        x[0] = next;
      } else {
        r.back_off(true);
      }
      break;
    default: r.bracketing_step(); break;
  }
}

double nearestint_(double x) {
  if (x > kIntLimit) return kIntLimit;
  if (x <= -kIntLimit) return -kIntLimit;
  return std::trunc(x >= 0 ? x + 0.5 : x - 0.5);
}

double roundup_(double x) {
  if (x >= kIntLimit) return kIntLimit;
  if (x < -kIntLimit) return -kIntLimit;
  double k = nearestint_(x);
  return x > k ? k + 1 : k;
}

double rounddown_(double x) {
  if (x > kIntLimit) return kIntLimit;
  if (x < -kIntLimit) return -kIntLimit;
  double k = nearestint_(x);
  return k > x ? k - 1 : k;
}

void gcomp2_(int32_t *heap, EngineWorkArea *wa, int row, double &value, int &status, double &aux) {
  int frame[kEvalSlotLimit], length = 0, codeStart = 0, error = 0;
  value = 0;
  aux = 0;
  if (!gen_load_frame(heap, wa, row, frame, length, codeStart, error)) {
    status = 8;
    return;
  }
  int stop = 0;
  status = 0;
  xecute_(heap, wa, wa->code_block, codeStart, 2147483640, frame, length, nullptr, stop, 0, status, aux, value);
  if (status == 5) value = wa->MessageReal1;
  else if (status <= 0) status = 0;
}

void secslv_(int32_t *heap, EngineWorkArea *wa, int row, int var, int &domainErrors, int &status) {
  domainErrors = 0;
  TvrStore st{heap, wa};
  const double inf = wa->engine_infinity > 0 ? wa->engine_infinity : 1e307;
  char line[400];
  if (wa->trace_level >= 3) {
    char rn[64] = {0}, vn[64] = {0};
    int rl = 0, vl = 0;
    rdx2nh_(heap, wa, row, rn, rl);
    vdx2nh_(heap, wa, var, vn, vl);
    trace_line(wa, "");
    std::snprintf(line, sizeof line, " IN SECSLV, ROW, VAR, DTEMP:   %.*s   %.*s   %g", std::min(rl, 60), rn,
                  std::min(vl, 60), vn, st.dget(wa->var_value_block, var));
    trace_line(wa, line);
  }
  double lo = wa->elem_lower_block > 0 ? st.dget(wa->elem_lower_block, var) : 0.0;
  double up = wa->elem_upper_block > 0 ? st.dget(wa->elem_upper_block, var) : inf;
  if (lo == 0 && up == -inf) lo = -inf, up = inf;
  const int type = wa->elem_type_block > 0 ? st.get(wa->elem_type_block, var) : 0;
  const bool integer = type == 1;
  if (integer) lo = roundup_(lo), up = rounddown_(up);
  if (lo > up) {
    status = 1;
    return;
  }
  RowSolve e{heap, wa, row, var, domainErrors};
  double x[4] = {0, 0, 0, 0}, f[4] = {0, 0, 0, 0}, g[4] = {0, 0, 0, 0};
  int s[4] = {0, 0, 0, 0};
  double start = st.dget(wa->var_value_block, var);
  if (integer) start = nearestint_(start);
  if (!(start >= lo)) start = lo;
  else if (start > up) start = up;
  x[0] = start;
  bool ok = e.at(x[0]);
  f[0] = e.value;
  bool found = ok && std::fabs(f[0]) <= kEps;
  status = 0;
  if (!found) {
    if (ok) g[0] = e.aux, s[0] = f[0] >= 0 ? 1 : -1;
    else s[0] = 0, g[0] = e.value;
    // Intercept probe: for a row "variable - expression" the value at 0
    // gives the root at once.
    if (e.at(0.0)) {
      double y = -e.value;
      if (std::fabs(y - x[0]) <= 1e-11) y += kStep;
      if (e.at(y) && std::fabs(e.value) <= kEps && y >= lo && y <= up) {
        x[0] = y;
        f[0] = e.value;
        found = true;
      }
    }
  }
  if (!found) {
    x[1] = kGrow * x[0] + kStep;
    if (std::fabs(x[1] - x[0]) <= 1e-11) x[1] = x[0] + kStep;
    bool ok1 = e.at(x[1]);
    f[1] = e.value;
    if (!ok1 || x[1] < lo || x[1] > up) s[1] = 0, g[1] = f[1];
    else g[1] = e.aux, s[1] = f[1] >= 0 ? 1 : -1;
    s[3] = 0;
    const double tol = wa->settings.FLFTOL;
    for (int k = 1;; ++k) {
      rooter_(x, f, g, s);
      bool okk = e.at(x[0]);
      f[0] = e.value;
      if (okk) {
        if (x[0] < lo - tol) s[0] = 0, g[0] = std::min(up, lo + 1e-5 / k) - x[0];
        else if (x[0] > up + tol) s[0] = 0, g[0] = x[0] - std::max(lo, up - 1e-5 / k);
        else g[0] = e.aux, s[0] = f[0] >= 0 ? 1 : -1;
      } else {
        g[0] = x[0] - 1.0;
        s[0] = 0;
      }
      if (wa->trace_level >= 3) {
        trace_line(wa, " AFTER ROOTER, I, X, F( X), ISFZ:");
        std::snprintf(line, sizeof line, "%4d%20.10g%20.10g%4d", k, x[0], f[0], s[3]);
        trace_line(wa, line);
      }
      if (s[3] == 0) {
        // A bracket may close on a point where the row has no finite value
        // (a pole, a failed evaluation): that is no root.
        if (!okk) status = 1;
        else found = true;
        break;
      }
      if (k >= kMaxSteps) {
        status = 1;
        break;
      }
    }
  }
  if (found) {
    const double S = x[0];
    if (integer && std::fabs(nearestint_(S) - S) > kEps) {
      status = 1;
    } else {
      auto clamp = [&](double t) { return std::max(lo, std::min(up, t)); };
      double probes[4];
      int count = 0;
      if (type == 0 && std::fabs(S) > kEps) probes[count++] = clamp(S * 1.1), probes[count++] = clamp(S / 1.1);
      double h = integer ? 1.0 : 0.1;
      probes[count++] = clamp(S + h);
      probes[count++] = clamp(S - h);
      for (int i = 0; i < count; ++i) {
        if (std::fabs(probes[i] - S) <= kEps) continue;
        if (!e.at(probes[i])) continue;
        status = std::fabs(e.value) <= kEps ? -1 : 0;
        break;
      }
    }
  }
  st.dput(wa->var_value_block, var, x[0]);
  if (wa->row_slack_block > 0 && row >= 1 && row <= wa->row_capacity) st.dput(wa->row_slack_block, row, f[0]);
  if (wa->trace_level >= 3) {
    std::snprintf(line, sizeof line, " EXIT SECSLV, NOSOLN, X, F(X):%3d%20.10g%20.10g", status, x[0], f[0]);
    trace_line(wa, line);
  }
}

// The derivative the solve driver uses to carry duals back through
// solved-out rows after a solve: the row is evaluated at the current values
// and with the variable moved, since the stored row value belongs to the
// generation.
double tvr_row_derivative(int32_t *heap, EngineWorkArea *wa, int row, int var, int &error) {
  constexpr double h = 0.000244140625;
  TvrStore st{heap, wa};
  const double x = st.dget(wa->var_value_block, var);
  double base = 0, moved = 0, aux = 0;
  int s1 = 0, s2 = 0;
  gcomp2_(heap, wa, row, base, s1, aux);
  st.dput(wa->var_value_block, var, x + h);
  gcomp2_(heap, wa, row, moved, s2, aux);
  st.dput(wa->var_value_block, var, x);
  error = (s1 > 0 || s2 > 0 || !std::isfinite(base) || !std::isfinite(moved)) ? 1 : 0;
  return error ? 0.0 : (moved - base) / h;
}

void cmprtl_(int32_t *heap, EngineWorkArea *wa, int row, int var, double &derivative, int &status) {
  constexpr double h = 0.000244140625;
  TvrStore st{heap, wa};
  const double x = st.dget(wa->var_value_block, var);
  st.dput(wa->var_value_block, var, x + h);
  double value = 0, aux = 0;
  int evalStatus = 0;
  gcomp2_(heap, wa, row, value, evalStatus, aux);
  st.dput(wa->var_value_block, var, x);
  if (evalStatus > 0) {
    status = 1;
    return;
  }
  double stored = wa->row_slack_block > 0 ? TvrStore{heap, wa}.dget(wa->row_slack_block, row) : 0.0;
  derivative = (value - stored) / h;
  status = 0;
}
