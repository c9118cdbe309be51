// Renders the model held by the solver library as model text: title,
// objective, constraints and cones, then the integer, bound, semicontinuous
// and set declarations. The compiler reads the text back, so operators,
// spacing, number format and line breaking are fixed.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/model_text.h"
#include "modeling/api/engine_env.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/modelfiles/modelfiles.h"
#include "modeling/solve/solve_bindings.h"
#include "varko.h"

namespace {

constexpr int kNoProperty = 2010;
constexpr double kInf = 1e30;

std::string num(double v) {
  char buf[40];
  _DOUBLE2TXT(v, buf);
  return buf;
}

int digits(int v) { return int(std::to_string(std::max(v, 0)).size()); }

std::string padded(char lead, int value, int width) {
  std::string s = std::to_string(value);
  if (int(s.size()) < width) s.insert(0, size_t(width - int(s.size())), '0');
  return lead + s;
}

// Raised for a failure whose numbered message has been printed.
struct RenderFailure {
  int status;
};

struct Renderer {
  int32_t *heap;
  EngineWorkArea *wa;
  void *model;
  std::vector<std::string> &lines;
  int width;
  std::string line;

  // Stores the current line when need more characters would not fit.
  void ask(int need, bool indent) {
    if (line.empty()) return;
    bool wide = int(line.size()) + need >= width - 1;
    // The line never outgrows the engine's line room, whatever the piece.
    bool room = int(line.size()) + std::min(need, kTvrLineRoom) >= kTvrLineRoom - 2;
    if (wide || room) store(indent);
  }
  void store(bool indent) {
    lines.push_back(indent ? " " + line : line);
    line.clear();
  }
  void flush(bool indent) {
    if (!line.empty()) store(indent);
  }
  // A piece too long for any line is cut to what the line can take.
  void put(const std::string &s) {
    size_t room = size_t(kTvrLineRoom - 3) > line.size() ? size_t(kTvrLineRoom - 3) - line.size() : 0;
    line.append(s, 0, std::min(room, s.size()));
  }
  void name(const std::string &n) {
    ask(int(n.size()) + 2, true);
    put(" " + n);
  }

  [[noreturn]] void fail(int message, int status, int code = 0, const char *routine = nullptr) {
    if (message == 191) {
      wa->MessageInt0 = code;
      if (routine) tvr_set_message_text(wa->MessageText2, routine, int(std::strlen(routine)));
    }
    errmsh_(heap, wa, message);
    throw RenderFailure{status};
  }
};

// Legalises every name of a table and makes it unique among the names
// already in `sorted` (the names of the tables patched before, kept sorted):
// rows and variables share one name space in model text, so a row named as a
// variable would not compile. Returns how many names changed.
int patchnames(std::vector<std::string> &names, char fallback, std::vector<std::string> &sorted) {
  int patched = 0;
  auto taken = [&](const std::string &s) { return std::binary_search(sorted.begin(), sorted.end(), s); };
  auto take = [&](const std::string &s) { sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), s), s); };
  for (size_t j = 0; j < names.size(); ++j) {
    std::string &n = names[j];
    // Names of fixed-form files come padded with blanks; they are not part of the name.
    while (!n.empty() && (n.back() == ' ' || n.back() == '\0')) n.pop_back();
    char buf[kTvrLineRoom + 2];
    int len = int(std::min(n.size(), size_t(kTvrLineRoom)));
    std::memcpy(buf, n.data(), size_t(len));
    int unchanged = kTvrTrue;
    bool changed = false;
    if (fixaname_(buf, len, 1, unchanged) == 0) {
      n = fallback + std::to_string(j + 1);
      changed = true;
    } else {
      changed = !unchanged;
      n.assign(buf, size_t(len));
    }
    if (taken(n)) {
      std::string base = n;
      for (int k = 1;; ++k) {
        std::string suffix = "_" + std::to_string(k);
        std::string cand = base.substr(0, size_t(kTvrNameLength) - suffix.size()) + suffix;
        if (!taken(cand)) {
          n = cand;
          break;
        }
      }
      changed = true;
    }
    take(n);
    if (changed) ++patched;
  }
  return patched;
}

struct ModelData {
  int n = 0, m = 0, nnz = 0, qcnnz = 0, conenz = 0, nlpnz = 0, nlpobj = 0, vlen = 0, clen = 0, konlen = 0;
  int cones = 0;
  int sense = 1;
  double objConst = 0;
  std::vector<double> c, b, values, lower, upper;
  std::vector<char> types;
  std::vector<int> starts, lengths, rows;
  // Row-wise matrix: entries of row i are rowStart[i]..rowStart[i+1]-1.
  std::vector<int> rowStart, rowCols;
  std::vector<double> rowVals;
  std::string title, objName;
  // Instruction lists of a nonlinear model.
  std::vector<int> code, conStart, conLength;
  std::vector<double> constants;
  int objStart = 0, objLength = 0;
  std::vector<std::string> varNames, rowNames;
};

void stranspose(ModelData &d) {
  d.rowStart.assign(size_t(d.m) + 1, 0);
  for (int j = 0; j < d.n; ++j)
    for (int k = d.starts[j]; k < d.starts[j] + d.lengths[j]; ++k)
      if (d.rows[k] >= 0 && d.rows[k] < d.m) ++d.rowStart[size_t(d.rows[k]) + 1];
  for (int i = 0; i < d.m; ++i) d.rowStart[size_t(i) + 1] += d.rowStart[size_t(i)];
  std::vector<int> next(d.rowStart.begin(), d.rowStart.end() - 1);
  d.rowCols.assign(size_t(d.rowStart[size_t(d.m)]), 0);
  d.rowVals.assign(d.rowCols.size(), 0.0);
  for (int j = 0; j < d.n; ++j)
    for (int k = d.starts[j]; k < d.starts[j] + d.lengths[j]; ++k) {
      int i = d.rows[k];
      if (i < 0 || i >= d.m) continue;
      d.rowCols[size_t(next[size_t(i)])] = j;
      d.rowVals[size_t(next[size_t(i)]++)] = d.values[k];
    }
}

void readModel(Renderer &r, ModelData &d, int scenario) {
  void *model = r.model;
  if (_FVQGETDIMENSIONS(model, &d.n, &d.m, &d.nnz, &d.qcnnz, &d.conenz, &d.nlpnz, &d.nlpobj, &d.vlen, &d.clen,
                        &d.konlen) != 0)
    r.fail(181, 2);
  if (d.conenz > 0) {
    int rc = _FVQGETINFOI(model, VQ_IINFO_NUM_CONES, &d.cones);
    if (rc != 0) r.fail(191, 6, rc, "VQgetInfo");
  }
  d.c.assign(size_t(d.n) + 1, 0.0);
  d.lower.assign(size_t(d.n) + 1, 0.0);
  d.upper.assign(size_t(d.n) + 1, 0.0);
  d.b.assign(size_t(d.m) + 1, 0.0);
  d.types.assign(size_t(d.m) + 1, 'E');
  d.starts.assign(size_t(d.n) + 1, 0);
  d.lengths.assign(size_t(d.n) + 1, 0);
  d.values.assign(size_t(d.nnz) + 1, 0.0);
  d.rows.assign(size_t(d.nnz) + 1, 0);
  if (_FVQGETLPDATA(model, &d.sense, &d.objConst, d.c.data(), d.b.data(), d.types.data(), d.starts.data(),
                    d.lengths.data(), d.values.data(), d.rows.data(), d.lower.data(), d.upper.data()) != 0)
    r.fail(181, 2);
  for (int j = 0; j < d.n; ++j) {
    // Keep every column inside the arrays read.
    d.starts[j] = std::clamp(d.starts[j], 0, d.nnz);
    d.lengths[j] = std::clamp(d.lengths[j], 0, d.nnz - d.starts[j]);
  }
  stranspose(d);

  if (r.wa->settings.RCMPSN != 0) {
    d.varNames.resize(size_t(d.n));
    d.rowNames.resize(size_t(d.m));
    for (int j = 0; j < d.n; ++j) d.varNames[j] = padded('C', j + 1, digits(d.n));
    for (int i = 0; i < d.m; ++i) d.rowNames[i] = padded('R', i + 1, digits(d.m));
    d.objName = "ROBJ";
  } else {
    std::vector<char> title(4096, 0), obj(4096, 0), rhs(4096, 0), rng(4096, 0), bnd(4096, 0);
    std::vector<int> rowEnds(size_t(d.m) + 1, 0), varEnds(size_t(d.n) + 1, 0);
    std::vector<char> rowText(size_t(d.clen) + size_t(d.m) + 8, 0), varText(size_t(d.vlen) + size_t(d.n) + 8, 0);
    if (_FVQGETNAMEDATA(model, title.data(), obj.data(), rhs.data(), rng.data(), bnd.data(), rowEnds.data(),
                        rowText.data(), varEnds.data(), varText.data()) != 0)
      r.fail(181, 2);
    d.title.assign(title.data(), strnlen(title.data(), 255));
    while (!d.title.empty() && d.title.back() == ' ') d.title.pop_back();
    d.objName.assign(obj.data(), strnlen(obj.data(), 256));
    auto split = [](const std::vector<int> &ends, const std::vector<char> &text, int count) {
      std::vector<std::string> out(static_cast<size_t>(count));
      int prev = 0;
      for (int i = 0; i < count; ++i) {
        int e = std::clamp(ends[i], prev, int(text.size()));
        out[i].assign(text.data() + prev, size_t(e - prev));
        prev = e;
      }
      return out;
    };
    d.rowNames = split(rowEnds, rowText, d.m);
    d.varNames = split(varEnds, varText, d.n);
  }
  if (d.nlpnz > 0 || d.nlpobj > 0) {
    int words = 0, numbers = 0;
    int rc = _FVQGETINFOI(model, 11057, &words);
    if (rc == 0) rc = _FVQGETINFOI(model, 11058, &numbers);
    if (rc != 0) r.fail(191, 6, rc, "VQgetInfo");
    d.code.assign(size_t(std::max(words, 0)) + 1, 0);
    d.constants.assign(size_t(std::max(numbers, 0)) + 1, 0.0);
    d.conStart.assign(size_t(d.m) + 1, 0);
    d.conLength.assign(size_t(d.m) + 1, 0);
    rc = _FVQGETINSTRUCT(model, d.code.data(), d.constants.data(), &d.objStart, &d.objLength, d.conStart.data(),
                         d.conLength.data());
    if (rc != 0) r.fail(191, 6, rc, "VQgetInstruct");
    if (r.wa->debug_level >= 3) {
      tvr_print(r.wa, r.wa->output_stream, " CONSTANT LIST: ");
      for (int k = 0; k < numbers; ++k) {
        std::string line = "   " + std::to_string(k + 1) + ". " + num(d.constants[size_t(k)]);
        tvr_print(r.wa, r.wa->output_stream, line.c_str());
      }
    }
  }
  if (scenario >= 1 && r.wa->stochastic_mode >= 0) {
    std::string t = d.title.substr(0, 255);
    if (!t.empty() && t.size() <= 243) t += " - ";
    if (t.size() < 236 || d.title.empty()) t += "Scenario " + std::to_string(scenario);
    d.title = t.substr(0, 255);
  }
}

struct Patched {
  int vars = 0, rows = 0;
};

struct RowWriter {
  Renderer &r;
  ModelData &d;
  std::vector<int> q1, q2;
  std::vector<double> qv;

  // Writes the objective (row 0) or constraint i (1-based row r = i + 1) or
  // cone k as one statement.
  void quadratic(int row, int &count) {
    count = 0;
    if (d.qcnnz <= 0) return;
    q1.assign(size_t(d.qcnnz) + 1, 0);
    q2.assign(size_t(d.qcnnz) + 1, 0);
    qv.assign(size_t(d.qcnnz) + 1, 0.0);
    int rc = _FVQGETQCDATAI(r.model, row, &count, q1.data(), q2.data(), qv.data());
    if (rc != 0) r.fail(191, 6, rc, "VQgetQCDatai");
    count = std::clamp(count, 0, d.qcnnz);
  }

  bool linear(const int *cols, const double *vals, int count, bool objective, int qcount) {
    bool first = true;
    for (int k = 0; k < count; ++k) {
      double c = vals[k];
      if (c == 0.0) continue;
      std::string t = std::fabs(c) != 1.0 ? num(std::fabs(c)) : "";
      r.ask(int(t.size()) + (t.empty() ? 2 : 3), true);
      if (c < 0)
        r.put(" -");
      else if (!first)
        r.put(" +");
      if (!t.empty()) {
        r.put(" " + t);
        r.ask(2, true);
        r.put(" *");
      }
      r.name(d.varNames[size_t(cols[k])]);
      first = false;
    }
    for (int k = qcount - 1; k >= 0; --k) {
      double c = qv[size_t(k)];
      if (c == 0.0) continue;
      int a = q1[size_t(k)], b = q2[size_t(k)];
      if (a < 0 || a >= d.n || b < 0 || b >= d.n) continue;
      if (a == b) c /= 2;
      std::string t = std::fabs(c) != 1.0 ? num(std::fabs(c)) : "";
      r.ask(int(t.size()) + (t.empty() ? 2 : 3), true);
      r.put(" ");
      if (c < 0)
        r.put("- ");
      else if (!first)
        r.put("+ ");
      if (!t.empty()) {
        r.put(t);
        r.ask(2, true);
        r.put(" *");
      }
      r.name(d.varNames[size_t(a)]);
      r.ask(2, true);
      r.put(" *");
      r.name(d.varNames[size_t(b)]);
      first = false;
    }
    (void)objective;
    return !first;
  }

  // Writes the text of a row's instruction list token by token; the text
  // holds the relation and right-hand side of a constraint.
  void instructions(int rowNumber, int start, int length, int kind) {
    std::string text;
    int detail = 0;
    // A solver model numbers its objective as row 1 whether or not the
    // engine's model has one.
    int st = inslisttotextnl3_(r.model, 1, rowNumber, d.code, d.constants, start + 1, length, text, kind, d.varNames,
                               detail);
    if (st == 4) r.fail(191, 6, detail, "VQgetConstraintProperty");
    if (st == 3) {
      r.wa->MessageInt0 = detail;
      r.fail(327, 3);
    }
    if (st == 5) r.fail(85, 7);
    if (st != 0) r.fail(175, 1);
    size_t p = 0;
    while (p < text.size()) {
      size_t q = text.find_first_not_of(' ', p);
      if (q == std::string::npos) q = text.size();
      size_t e = text.find(' ', q);
      e = e == std::string::npos ? text.size() : e + 1;
      std::string token = text.substr(p, e - p);
      bool had = !r.line.empty();
      r.ask(int(token.size()), true);
      if (had && r.line.empty()) r.put(" ");
      r.put(token);
      p = e;
    }
  }

  void rhs(double v, bool objective) {
    if (objective && v == 0.0) return;
    std::string t = num(std::fabs(v));
    r.ask(int(t.size()), true);
    r.put(" ");
    if (v < 0) {
      r.ask(2, true);
      r.put("- ");
    } else if (objective) {
      r.ask(2, true);
      r.put("+ ");
    }
    r.ask(int(t.size()), true);
    r.put(t);
  }

  void close() {
    r.ask(1, true);
    r.put(";");
    r.flush(true);
  }

  void objective() {
    std::vector<int> cols(size_t(d.n));
    for (int j = 0; j < d.n; ++j) cols[j] = j;
    int qcount = 0;
    quadratic(-1, qcount);
    bool nonlinear = d.nlpobj > 0;
    if (!nonlinear) {
      bool any = std::any_of(d.c.begin(), d.c.begin() + d.n, [](double v) { return v != 0.0; });
      for (int k = 0; k < qcount && !any; ++k) any = qv[size_t(k)] != 0.0;
      if (!any) return;
    }
    if (!d.objName.empty()) r.put("[" + d.objName + "]");
    r.ask(6, true);
    r.put(d.sense == 1 ? " MIN=" : " MAX=");
    if (nonlinear) {
      instructions(1, d.objStart, d.objLength, d.sense == 1 ? 4 : 5);
      close();
      return;
    }
    if (!linear(cols.data(), d.c.data(), d.n, true, qcount)) {
      r.ask(2, true);
      r.put(" 0");
    }
    rhs(d.objConst, true);
    close();
  }

  void constraint(int i) {
    char type = d.types[size_t(i)];
    if (type != 'E' && type != 'G' && type != 'L') return;  // a free row has no relation to write
    bool isNonlinear = false;
    if (d.nlpnz > 0) {
      char t = 0, nl = 0;
      double b = 0;
      int rc = _FVQGETCONSTRAINTDATAI(r.model, i, &t, &nl, &b);
      if (rc != 0) r.fail(191, 6, rc, "VQgetConstraintDatai");
      isNonlinear = nl != 0;
    }
    if (isNonlinear) {
      rowName(i);
      instructions(i + 2, d.conStart[size_t(i)], d.conLength[size_t(i)], type == 'L' ? 1 : type == 'E' ? 2 : 3);
      close();
      return;
    }
    int qcount = 0;
    quadratic(i, qcount);
    rowName(i);
    int s = d.rowStart[size_t(i)], e = d.rowStart[size_t(i) + 1];
    if (!linear(d.rowCols.data() + s, d.rowVals.data() + s, e - s, false, qcount)) {
      r.ask(2, true);
      r.put(" 0");
    }
    int property = 0;
    int rc = _FVQGETCONSTRAINTPROPERTY(r.model, i, &property);
    if (rc == kNoProperty)
      property = 0;
    else if (rc != 0)
      r.fail(191, 6, rc, "VQgetConstraintProperty");
    relation(type, property);
    rhs(d.b[size_t(i)], false);
    close();
  }

  // "[" name "]": the name written with its blank, the blank made "[".
  void rowName(int i) {
    const std::string &n = d.rowNames[size_t(i)];
    r.name(n);
    size_t at = r.line.size() >= n.size() + 1 ? r.line.size() - n.size() - 1 : 0;
    if (at < r.line.size()) r.line[at] = '[';
    r.put("]");
  }

  void relation(char type, int property) {
    r.ask(4, true);
    if (type == 'L') r.put(property == 3 ? " <C=" : " <=");
    if (type == 'G') r.put(property == 4 ? " >C=" : " >=");
    if (type == 'E') r.put(property == 3 ? " =C=" : " =");
  }

  void cone(int k) {
    char type = 0;
    int count = 0;
    int rc = _FVQGETCONEDATAI(r.model, k, &type, &count, nullptr);
    if (rc != 0) r.fail(191, 6, rc, "VQgetConeDatai");
    std::vector<int> cols(size_t(std::max(count, 1)) + 1, 0);
    rc = _FVQGETCONEDATAI(r.model, k, &type, &count, cols.data());
    if (rc != 0) r.fail(191, 6, rc, "VQgetConeDatai");
    std::vector<char> nm(size_t(std::max(d.konlen, 0)) + 260, 0);
    if (_FVQGETCONENAMEI(r.model, k, nm.data()) == 0 && nm[0]) r.put("[" + std::string(nm.data()) + "]");
    auto var = [&](int idx) -> const std::string & {
      static const std::string none = "0";
      int j = idx >= 0 && idx < count ? cols[size_t(idx)] : -1;
      return j >= 0 && j < d.n ? d.varNames[size_t(j)] : none;
    };
    if (type == 'Q') {
      for (int i = 1; i <= count; ++i) {
        int idx = i < count ? i : 0;
        if (i > 1) {
          r.ask(2, true);
          r.put(idx == 0 ? " -" : " +");
        }
        r.name(var(idx));
        r.ask(4, true);
        r.put(" ^ 2");
      }
    } else if (type == 'R') {
      for (int i = 2; i < count; ++i) {
        if (i > 2) {
          r.ask(3, true);
          r.put(" + ");
        }
        r.name(var(i));
        r.put(" ^ 2");
      }
      r.ask(6, true);
      r.put(" - 2 *");
      r.name(var(0));
      r.ask(2, true);
      r.put(" *");
      r.name(var(1));
    } else {
      r.fail(191, 6, 0, "VQgetConeDatai");
    }
    relation('L', 0);
    rhs(0.0, false);
    close();
  }
};

void writeTitle(Renderer &r, std::string title) {
  if (title.empty()) return;
  for (char &ch : title)
    if (ch == '(' || ch == ')' || ch == ',' || ch == ';') ch = ' ';
  r.put("TITLE ");
  size_t p = 0;
  while (p < title.size()) {
    size_t blank = title.find(' ', p);
    size_t e = blank == std::string::npos ? title.size() : blank + 1;
    std::string piece = title.substr(p, e - p);
    r.ask(int(piece.size()) + 1, true);
    if (r.line.empty() && int(piece.size()) > r.width - 12) piece.resize(size_t(std::max(r.width - 12, 1)));
    r.put(piece);
    p = e;
  }
  r.put(";");
  r.flush(true);
}

void declarations(Renderer &r, ModelData &d) {
  void *model = r.model;
  // Integer declarations.
  std::vector<char> vt(size_t(d.n) + 1, 'C');
  if (d.n > 0 && _FVQGETVARTYPE(model, vt.data()) != 0) r.fail(181, 2);
  for (int j = 0; j < d.n; ++j) {
    if (vt[size_t(j)] != 'B' && vt[size_t(j)] != 'I') continue;
    r.ask(6, false);
    r.put(vt[size_t(j)] == 'B' ? " @BIN(" : " @GIN(");
    r.name(d.varNames[size_t(j)]);
    r.ask(2, false);
    r.put(");");
  }
  r.flush(false);
  // Bounds.
  for (int j = 0; j < d.n; ++j) {
    double l = d.lower[size_t(j)], u = d.upper[size_t(j)];
    const std::string &nm = d.varNames[size_t(j)];
    if (l == 0.0 && u >= kInf) continue;
    if (l <= -kInf && u >= kInf) {
      r.ask(int(nm.size()) + 10, false);
      r.put(" @FREE(");
      r.put(" " + nm);
      r.put(");");
      continue;
    }
    l = std::clamp(l, -kInf, kInf);
    u = std::clamp(u, -kInf, kInf);
    std::string tl = num(std::fabs(l)), tu = num(std::fabs(u));
    r.ask(int(nm.size() + tl.size() + tu.size()) + (l < 0) + (u < 0) + 14, false);
    r.put(" @BND( " + std::string(l < 0 ? "-" : "") + tl + ", " + nm + ", " + (u < 0 ? "-" : "") + tu + ");");
  }
  r.flush(false);
  // Semicontinuous variables.
  int sc = 0;
  if (_FVQGETSEMICONTCOUNT(model, &sc) == 0 && sc > 0) {
    std::vector<int> idx(size_t(sc) + 1);
    std::vector<double> a(size_t(sc) + 1), b(size_t(sc) + 1);
    int rc = _FVQGETSEMICONTDATA(model, &sc, idx.data(), a.data(), b.data());
    if (rc != 0) r.fail(191, 6, rc, "VQgetSemiContData");
    for (int k = 0; k < sc && k < int(idx.size()) - 1; ++k) {
      int j = idx[size_t(k)];
      if (j < 0 || j >= d.n) continue;
      const std::string &nm = d.varNames[size_t(j)];
      std::string ta = num(std::fabs(a[size_t(k)])), tb = num(std::fabs(b[size_t(k)]));
      r.ask(int(nm.size() + ta.size() + tb.size()) + 18, false);
      r.put(" @SEMIC( " + std::string(a[size_t(k)] < 0 ? "-" : "") + ta + ",  " + nm + ", " +
            (b[size_t(k)] < 0 ? "-" : "") + tb + ");");
    }
    r.flush(false);
  }
  // Sets.
  int sets = 0, members = 0;
  if (_FVQGETSETSDATACOUNTS(model, &sets, &members) == 0 && sets > 0) {
    std::vector<char> types(size_t(sets) + 1, 0);
    std::vector<int> card(size_t(sets) + 1), cnt(size_t(sets) + 1), beg(size_t(sets) + 2), vars(size_t(members) + 1);
    int rc = _FVQGETSETSDATA(model, &sets, &members, types.data(), card.data(), cnt.data(), beg.data(), vars.data());
    if (rc != 0) r.fail(191, 6, rc, "VQgetSetsData");
    for (int s = 0; s < sets; ++s) {
      int type = types[size_t(s)] >= '0' ? types[size_t(s)] - '0' : types[size_t(s)];
      if (type < 1 || type > 4) r.fail(181, 2);
      std::string ts = std::to_string(s + 1);
      std::string kw = type == 4 ? "CARD" : "SOS" + std::to_string(type);
      for (int k = 0; k < cnt[size_t(s)]; ++k) {
        int pos = beg[size_t(s)] + k;
        if (pos < 0 || pos >= members) continue;
        int j = vars[size_t(pos)];
        if (j < 0 || j >= d.n) continue;
        const std::string &nm = d.varNames[size_t(j)];
        r.ask(int(nm.size() + ts.size()) + 20, true);
        r.put(" @" + kw + "( 'SET" + ts + "', " + " " + nm + ");");
      }
      if (type == 4) {
        r.ask(int(ts.size()) + 24, false);
        r.put(" @CARD( 'SET" + ts + "', " + std::to_string(card[size_t(s)]) + ");");
      }
    }
    r.flush(false);
  }
}

}  // namespace

int model2textnl_(int32_t *heap, EngineWorkArea *wa, std::vector<std::string> &lines, int options, int scenario) {
  lines.clear();
  Renderer r{heap, wa, wa->solver_model, lines, std::clamp(wa->settings.LINLEN, 64, 800), {}};
  try {
    ModelData d;
    readModel(r, d, scenario);
    Patched p;
    if (wa->settings.RCMPSN != 1) {
      std::vector<std::string> taken;
      p.vars = patchnames(d.varNames, 'C', taken);
      p.rows = patchnames(d.rowNames, 'R', taken);
      while (!d.objName.empty() && d.objName.back() == ' ') d.objName.pop_back();
      if (!d.objName.empty()) {
        std::vector<std::string> one{d.objName};
        p.rows += patchnames(one, 'R', taken);
        d.objName = one[0];
      }
    }
    r.put("MODEL:");
    r.flush(true);
    writeTitle(r, d.title);
    RowWriter w{r, d, {}, {}, {}};
    w.objective();
    for (int i = 0; i < d.m; ++i) {
      w.constraint(i);
      windoz_();
    }
    for (int k = 0; k < d.cones; ++k) w.cone(k);
    declarations(r, d);
    r.put("END");
    r.flush(true);
    if ((options & 1) && (p.vars != 0 || p.rows != 0)) {
      wa->MessageInt0 = p.vars;
      wa->MessageInt1 = p.rows;
      errmsh_(heap, wa, 179);
    }
    return 0;
  } catch (const RenderFailure &f) {
    return f.status;
  } catch (const std::bad_alloc &) {
    errmsh_(heap, wa, 0);
    return 5;
  }
}

int installmod_(int32_t *heap, EngineWorkArea *wa, const std::vector<std::string> &lines) {
  wa->model_status = 12;
  // The compiled and generated forms of the old text go with it, so the next
  // GO compiles the new text.
  rlscompandgen_(heap, wa);
  std::string text;
  int stored = 0;
  try {
    // The store holds a model's body, as typed text has it: the MODEL: and
    // END lines that frame the rendering are not stored.
    size_t first = 0, last = lines.size();
    if (first < last && lines[first] == " MODEL:") ++first;
    if (first < last && lines[last - 1] == " END") --last;
    for (size_t k = first; k < last; ++k) {
      if (k > first) text += '\r';
      text += lines[k];
    }
    stored = int(last - first);
  } catch (const std::bad_alloc &) {
    return 1;
  }
  wa->model_text_line_count = 0;
  loadmodel_(heap, wa, text.c_str(), int(text.size()));
  return wa->model_text_line_count == stored ? 0 : 1;
}
