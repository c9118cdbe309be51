// LP-format reader: an objective, constraints with "name:" labels, and
// bounds / binaries / generals / integers sections. The text (a file read
// whole through the stream layer, plain or gzip, or a caller's buffer) is
// split into lines and parsed into a build record of its own; the model is
// loaded through the public loaders only when the whole text was read
// without error, so a refused text leaves the model empty with the failing
// line recorded.
#include "clib/io/text_model.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/model_builder.h"
#include "clib/base/vq_internal.h"
#include "varko.h"

namespace {

constexpr double kInf = 1e30;
const char *const kLpStop = " \t\n\r+-<>=";

enum LpState {
  LP_SENSE = 1,
  LP_OBJ = 2,
  LP_CONS = 3,
  LP_BOUNDS = 4,
  LP_INTS = 5,
  LP_BINS = 6,
  LP_GENS = 7,
  LP_SOS = 8,
  LP_END = 9
};

struct LpBuild {
  int sense = 1;
  double objConst = 0.0;
  std::vector<int> objCol;
  std::vector<double> objVal;
  // Constraints row-wise.
  std::vector<int> rowStart{0};
  std::vector<int> rowCol;
  std::vector<double> rowVal;
  std::vector<double> rhs;
  std::vector<char> type;
  std::vector<std::string> rowNames;
  std::unordered_set<std::string> rowNameSet;
  // Columns in order of first appearance.
  std::vector<std::string> colNames;
  std::unordered_map<std::string, int> colIndex;
  std::vector<double> lb, ub;
  std::vector<char> colType;
};

struct LpReader {
  Model *model = nullptr;
  LpBuild b;
  int state = LP_SENSE;
  int line = 0;
  bool endMet = false;
  // Expression scanner, carried across lines.
  bool pending = true;    // a coefficient or sign may precede the next name
  bool haveCoef = false;  // a number or sign has been read since the last term
  bool coefExplicit = false;
  double coef = 1.0;
  char sense = 0;
  double rhsSign = 1.0;
  double lhsConst = 0.0;
  bool labelPending = false;
  std::string label;
  // Terms of the row being read and the dense accumulator used to merge repeats.
  std::vector<int> termCol;
  std::vector<double> termVal;
  std::vector<double> work;
  std::vector<int> workPos;  // position+1 in the merged list, 0 when unused

  void log(const char *fmt, ...) __attribute__((format(printf, 2, 3))) {
    if (!model || !model->logFunc) return;
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    model->logFunc(model, buf, model->logData);
  }

  void reset_row() {
    pending = true;
    haveCoef = false;
    coefExplicit = false;
    coef = 1.0;
    sense = 0;
    rhsSign = 1.0;
    lhsConst = 0.0;
    termCol.clear();
    termVal.clear();
  }

  bool row_in_progress() const { return !termCol.empty() || sense != 0 || haveCoef; }

  int column(const std::string &name, bool create) {
    auto it = b.colIndex.find(name);
    if (it != b.colIndex.end()) return it->second;
    if (!create) return -1;
    int j = static_cast<int>(b.colNames.size());
    b.colIndex.emplace(name, j);
    b.colNames.push_back(name);
    b.lb.push_back(0.0);
    b.ub.push_back(kInf);
    b.colType.push_back('C');
    work.push_back(0.0);
    workPos.push_back(0);
    return j;
  }

  // Merges repeated columns of the current term list in order of first
  // appearance, in time proportional to the number of terms.
  void merge_terms(std::vector<int> &cols, std::vector<double> &vals) {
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

  void put_objective() {
    if (haveCoef && coefExplicit) b.objConst += coef;  // trailing constant
    merge_terms(b.objCol, b.objVal);
    reset_row();
  }

  int put_constraint(double value) {
    std::vector<int> cols;
    std::vector<double> vals;
    merge_terms(cols, vals);
    int k = static_cast<int>(b.rhs.size());
    std::string name;
    if (labelPending && !label.empty()) {
      name = label;
    } else {
      char buf[32];
      std::snprintf(buf, sizeof buf, "R%07d", k);
      name = buf;
    }
    labelPending = false;
    if (!b.rowNameSet.insert(name).second) return 2003;
    b.rowNames.push_back(std::move(name));
    b.rowCol.insert(b.rowCol.end(), cols.begin(), cols.end());
    b.rowVal.insert(b.rowVal.end(), vals.begin(), vals.end());
    b.rowStart.push_back(static_cast<int>(b.rowCol.size()));
    b.rhs.push_back(value - lhsConst);
    b.type.push_back(sense == '<' ? 'L' : sense == '>' ? 'G' : 'E');
    reset_row();
    return 0;
  }

  static std::string read_name(const char **cur) {
    const char *p = *cur;
    const char *s = p;
    while (*p && !std::strchr(kLpStop, *p)) ++p;
    std::string name(s, static_cast<size_t>(p - s));
    if (vqi_isWhite(static_cast<unsigned char>(*p))) ++p;
    *cur = p;
    return name;
  }

  // A number token while no sense is pending: a coefficient, or a constant
  // when an explicit number is followed by a sign.
  int number(double v, int ex, double *constant) {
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

  // Objective (obj = true) or constraint expression on a prepared line.
  // Sets *rowEnded when a constraint was completed (rest of line ignored).
  int expression(const char *c, bool obj) {
    while (*c) {
      const char *before = c;
      if (*c == '[') return 2029;  // quadratic terms: no loader yet
      if (vqi_isValue(c)) {
        double v;
        int ex;
        if (vqi_readValue(&c, &v, &ex)) return 2025;
        if (!obj && sense) {
          if (!ex) {
            rhsSign *= v;
            continue;
          }
          return put_constraint(rhsSign * v) ? 2003 : 0;
        }
        int rc = number(v, ex, obj ? &b.objConst : &lhsConst);
        if (rc) return rc;
      } else if (vqi_isColname(c, VQI_LP_NAMESTART)) {
        if (!pending || (!obj && sense)) return 2025;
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
            lhsConst += coef;  // constant on the left side goes to the right
          } else if (coef != 1.0) {
            return 2025;  // a lone "-" before the sense
          }
          haveCoef = false;
          coefExplicit = false;
        }
        sense = vqi_readSense(&c);
        pending = false;
      } else {
        return 2025;
      }
      if (c == before) return 2025;
    }
    return 0;
  }

  int value_token(const char **c, double *v) {
    if (vqi_isInfinity(*c)) {
      *v = vqi_readInfinity(c);
      return 0;
    }
    if (vqi_isValue(*c)) {
      int ex;
      if (vqi_readValue(c, v, &ex)) return 2025;
      return 0;
    }
    return 2025;
  }

  int bounds(const char *c) {
    while (*c) {
      const char *before = c;
      bool lead = false, trail = false, isFree = false;
      double lv = 0, tv = 0;
      char ls = 0, ts = 0;
      if (vqi_isInfinity(c) || vqi_isValue(c)) {
        if (value_token(&c, &lv)) return 2025;
        if (!vqi_isSense(c)) return 2025;
        ls = vqi_readSense(&c);
        lead = true;
      }
      if (!vqi_isColname(c, VQI_LP_NAMESTART)) return 2025;
      std::string name = read_name(&c);
      if (vqi_isSense(c)) {
        ts = vqi_readSense(&c);
        if (value_token(&c, &tv)) return 2025;
        trail = true;
      } else if (vqi_isFree(c)) {
        c += 4;
        if (vqi_isWhite(static_cast<unsigned char>(*c))) ++c;
        isFree = true;
      }
      if (!lead && !trail && !isFree) return 2025;
      int j = column(name, false);
      if (j < 0) {
        log("\nBounds: Ignoring unknown variable at line %d.", line);
      } else {
        if (lead) {
          if (ls == '<') b.lb[j] = lv;
          else if (ls == '>') b.ub[j] = lv;
          else b.lb[j] = b.ub[j] = lv;
        }
        if (trail) {
          if (ts == '<') b.ub[j] = tv;
          else if (ts == '>') b.lb[j] = tv;
          else b.lb[j] = b.ub[j] = tv;
        }
        if (isFree) {
          b.lb[j] = -kInf;
          b.ub[j] = kInf;
        }
      }
      if (c == before) return 2025;
    }
    return 0;
  }

  int names(const char *c) {
    while (*c) {
      if (!vqi_isColname(c, VQI_LP_NAMESTART)) return 2025;
      std::string name = read_name(&c);
      int j = column(name, false);
      if (j < 0) {
        if (state == LP_BINS) log("\nBinaries: Ignoring unknown variable at line %d.", line);
        continue;
      }
      if (state == LP_BINS) {
        b.lb[j] = 0.0;
        b.ub[j] = 1.0;
        b.colType[j] = 'B';
      } else {
        b.colType[j] = 'I';
      }
    }
    return 0;
  }

  int section_keyword(const char **p) {
    struct Kw {
      const char *pattern;
      int state;
    };
    static const Kw kws[] = {{"bound[s]", LP_BOUNDS}, {"bin[ary]", LP_BINS},   {"bin[aries]", LP_BINS},
                             {"gen[erals]", LP_GENS}, {"int[egers]", LP_INTS}, {"sos", LP_SOS},
                             {"end", LP_END}};
    for (const Kw &k : kws)
      if (vqi_isKeyword(p, k.pattern)) return k.state;
    // Semicontinuous sections are refused until their loading is wired in.
    if (vqi_isKeyword(p, "semi-continuous") || vqi_isKeyword(p, "semi[s]")) return -2029;
    return 0;
  }

  int handle_line(std::string &raw) {
    ++line;
    size_t cut = raw.find('\\');
    if (cut != std::string::npos) raw.resize(cut);
    const char *p = raw.c_str();
    while (vqi_isWhite(static_cast<unsigned char>(*p))) ++p;
    if (!*p) return 0;
    std::string dropped;
    if (state == LP_SENSE) {
      if (vqi_isKeyword(&p, "max[imize]")) {
        b.sense = -1;
      } else if (vqi_isKeyword(&p, "min[imize]")) {
        b.sense = 1;
      } else {
        log("\nUnexpected or missing token. Invalid LP format. ");
        return 2025;
      }
      state = LP_OBJ;
      vqi_isRowname(&p, &dropped, ':');
    } else if (state == LP_OBJ) {
      if (vqi_isKeyword(&p, "s[ubject][   ]t[o]") || vqi_isKeyword(&p, "s[uch][    ]t[hat]") ||
          vqi_isKeyword(&p, "s[.][    ]t[.]")) {
        put_objective();
        state = LP_CONS;
        labelPending = vqi_isRowname(&p, &label, ':');
      } else {
        vqi_isRowname(&p, &dropped, ':');
      }
    } else {
      int s = section_keyword(&p);
      if (s < 0) return -s;
      if (s) {
        if (state == LP_CONS && row_in_progress()) return 2025;  // constraint left unfinished
        state = s;
        if (s == LP_END) endMet = true;
      } else if (state == LP_CONS) {
        std::string l;
        if (vqi_isRowname(&p, &l, ':')) {
          labelPending = true;
          label = std::move(l);
        }
      } else if (state == LP_END) {
        return 0;
      }
    }
    if (state == LP_CONS && (std::strstr(p, "->") || std::strstr(p, "<-")))
      return 2029;  // indicator constraints: not loadable
    std::string prep = vqi_prepareLine(p);
    const char *c = prep.c_str();
    if (!*c) return 0;
    switch (state) {
      case LP_SENSE:
        return 2025;
      case LP_OBJ:
        return expression(c, true);
      case LP_CONS:
        return expression(c, false);
      case LP_BOUNDS:
        return bounds(c);
      case LP_INTS:
      case LP_BINS:
      case LP_GENS:
        return names(c);
      case LP_SOS:
        return 2029;  // special ordered sets: no loader yet
      default:
        return 0;
    }
  }

  int finish() {
    if (state == LP_SENSE) return 2025;  // no objective keyword
    if (state == LP_OBJ) {
      put_objective();  // text ended before any constraint
    } else if (state == LP_CONS && row_in_progress()) {
      return 2025;
    }
    return 0;
  }
};

int load(LpReader &rd) {
  LpBuild &b = rd.b;
  Model *model = rd.model;
  const int m = static_cast<int>(b.rhs.size());
  const int n = static_cast<int>(b.colNames.size());
  std::vector<double> c(static_cast<size_t>(n) + 1, 0.0);
  for (size_t k = 0; k < b.objCol.size(); ++k) c[b.objCol[k]] += b.objVal[k];
  // Transpose the rows into columns; row indices rise within each column.
  std::vector<int> lens(static_cast<size_t>(n) + 1, 0), starts(static_cast<size_t>(n) + 2, 0);
  for (int j : b.rowCol) ++lens[j];
  for (int j = 0; j < n; ++j) starts[j + 1] = starts[j] + lens[j];
  const size_t nnz = b.rowCol.size();
  std::vector<int> rows(nnz + 1);
  std::vector<double> vals(nnz + 1);
  std::vector<int> fill(starts.begin(), starts.end() - 1);
  for (int i = 0; i < m; ++i)
    for (int k = b.rowStart[i]; k < b.rowStart[i + 1]; ++k) {
      int pos = fill[b.rowCol[k]]++;
      rows[pos] = i;
      vals[pos] = b.rowVal[k];
    }
  std::vector<char> types(b.type.begin(), b.type.end());
  types.push_back('\0');
  std::vector<double> rhs(b.rhs);
  rhs.push_back(0.0);
  b.lb.push_back(0.0);
  b.ub.push_back(kInf);
  int rc = VQloadLPData(model, m, n, b.sense, b.objConst, c.data(), rhs.data(), types.data(),
                        static_cast<int>(nnz), starts.data(), lens.data(), vals.data(), rows.data(),
                        b.lb.data(), b.ub.data());
  if (rc) return rc;
  bool anyInt = false;
  for (char t : b.colType)
    if (t != 'C') anyInt = true;
  if (anyInt) {
    std::vector<char> vt(b.colType.begin(), b.colType.end());
    vt.push_back('\0');
    rc = VQloadVarType(model, vt.data());
    if (rc) return rc;
  }
  std::vector<char *> rn(static_cast<size_t>(m) + 1), cn(static_cast<size_t>(n) + 1);
  for (int i = 0; i < m; ++i) rn[i] = b.rowNames[i].data();
  for (int j = 0; j < n; ++j) cn[j] = b.colNames[j].data();
  return VQloadNameData(model, nullptr, nullptr, nullptr, nullptr, nullptr, m ? rn.data() : nullptr,
                        n ? cn.data() : nullptr, nullptr);
}

}  // namespace

// Reads an LP-format model held in memory (text of `length` bytes).
int vqi_readLPText(Model *model, const char *text, long long length) {
  if (!model || !text) return 2010;
  if (model->nCons > 0 || model->nVars > 0) return 2030;
  vqi_model_set_file_error(model, 0, nullptr);
  LpReader rd;
  rd.model = model;
  if (length < 1) {
    rd.log("\nLP stream is too short.");
    return 2003;
  }
  int rc = 0;
  std::string raw;
  long long pos = 0;
  while (pos < length) {
    const void *nl = std::memchr(text + pos, '\n', static_cast<size_t>(length - pos));
    long long end = nl ? static_cast<const char *>(nl) - text : length;
    raw.assign(text + pos, static_cast<size_t>(end - pos));
    // An embedded NUL ends the line's content.
    raw.resize(std::strlen(raw.c_str()));
    pos = end + 1;
    rc = rd.handle_line(raw);
    if (rc) break;
  }
  if (!rc) rc = rd.finish();
  if (!rc) rc = load(rd);
  if (rc) {
    char msg[64];
    std::snprintf(msg, sizeof msg, "Error at line %d.", rd.line);
    vqi_model_set_file_error(model, rd.line, msg);
    rd.log("\n%s", msg);
    return rc;
  }
  if (!rd.endMet) rd.log("\nMissing token 'END'");
  rd.log("\nProcessed %d lines in LP format.", rd.line);
  return 0;
}

extern "C" {

VQ_API int VQreadLPStream(pVQmodel model, const char *pszStream, int nStreamLen) {
  return vqi_api_guard([&] { return vqi_readLPText(model, pszStream, nStreamLen); });
}

VQ_API int VQreadLPFile(pVQmodel model, const char *pszFname) {
  return vqi_api_guard([&] {
    if (!model || !pszFname) return 2010;
    if (model->nCons > 0 || model->nVars > 0) return 2030;
    std::string text;
    int rc = vqi_file2str(model->env, pszFname, &text);
    if (rc) return rc;
    return vqi_readLPText(model, text.c_str(), static_cast<long long>(text.size()));
  });
}

}  // extern "C"
