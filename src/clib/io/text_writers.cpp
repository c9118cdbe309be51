// Writers of a model's linear and quadratic data as modelling-language text
// (VQwriteTEVROFile) and as MPX algebraic text (VQwriteMPXFile): objective,
// constraints with their relations, bounds and integrality. Numbers carry 17
// significant digits so that they read back unchanged; names are cleaned of
// the characters the texts reserve and made unique again where cleaning
// made two of them equal; row types are checked before the file is opened.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/vq_internal.h"
#include "varko.h"

namespace {

// Every character that could end or split a name in an expression (blanks,
// signs, relations, operators, brackets, separators) becomes "_", and a name
// that would read as a number gets a leading "_".
void tevrofyname(std::string &s) {
  for (char &c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
  if (!s.empty() && !std::isalpha(static_cast<unsigned char>(s[0])) && s[0] != '_') s.insert(0, 1, '_');
}

std::string num(double v, bool sign) {
  char buf[40];
  std::snprintf(buf, sizeof buf, sign ? "%+.17g" : "%.17g", v);
  return buf;
}

// Cleaned names of one kind (columns or rows), unique: a name that cleaning
// made equal to an earlier one gets "_<k>" with the smallest free k.
std::vector<std::string> clean_names(const char *buf, const int *off, int n, bool use, char prefix) {
  std::vector<std::string> out(n);
  std::unordered_set<std::string> seen;
  for (int j = 0; j < n; ++j) {
    std::string s;
    if (use && buf && off && buf[off[j]]) {
      s = buf + off[j];
      tevrofyname(s);
    } else {
      char buf[24];
      std::snprintf(buf, sizeof buf, "%c%07d", prefix, j);
      s = buf;
    }
    if (seen.count(s)) {
      for (int k = 1;; ++k) {
        std::string t = s + "_" + std::to_string(k);
        if (!seen.count(t)) {
          s = t;
          break;
        }
      }
    }
    seen.insert(s);
    out[j] = std::move(s);
  }
  return out;
}

struct TextWriter {
  Model *m = nullptr;
  std::FILE *f = nullptr;
  bool ok = true;
  std::vector<std::string> cols, rows;
  // Row-wise view: entries of row i at rowBeg[i] .. rowBeg[i + 1].
  std::vector<int> rowBeg, rowCol;
  std::vector<double> rowVal;
  // Quadratic block of each row (-1 none); objective block last.
  std::vector<int> qBlock;
  int objBlock = -1;
  char sep = '*';

  void out(const std::string &s) {
    if (!s.empty() && std::fwrite(s.data(), 1, s.size(), f) != s.size()) ok = false;
  }

  int prepare(bool useNames) {
    const int n = m->nVars, r = m->nCons;
    for (int i = 0; i < r; ++i) {
      const char t = m->pszConTypes ? m->pszConTypes[i] : 'N';
      if (t != 'L' && t != 'E' && t != 'G') return 2004;
    }
    if (m->nObjSense != 1 && m->nObjSense != -1) return 2007;
    cols = clean_names(m->pszVarNameBuf, m->paiVarNameOff, n, useNames, 'C');
    rows = clean_names(m->pszConNameBuf, m->paiConNameOff, r, useNames, 'R');
    rowBeg.assign(r + 1, 0);
    for (int j = 0; j < n; ++j) {
      const int b = m->paiAcols[j], e = m->panAcols ? b + m->panAcols[j] : m->paiAcols[j + 1];
      for (int k = b; k < e; ++k) ++rowBeg[m->paiArows[k] + 1];
    }
    for (int i = 0; i < r; ++i) rowBeg[i + 1] += rowBeg[i];
    rowCol.resize(rowBeg[r]);
    rowVal.resize(rowBeg[r]);
    std::vector<int> next(rowBeg.begin(), rowBeg.end() - 1);
    for (int j = 0; j < n; ++j) {
      const int b = m->paiAcols[j], e = m->panAcols ? b + m->panAcols[j] : m->paiAcols[j + 1];
      for (int k = b; k < e; ++k) {
        const int p = next[m->paiArows[k]]++;
        rowCol[p] = j;
        rowVal[p] = m->padAcoef[k];
      }
    }
    qBlock.assign(r, -1);
    if (m->nQCnnz > 0 && m->paiQCrowIdx)
      for (int k = 0; k < m->nQCrows; ++k) {
        const int row = m->paiQCrowIdx[k];
        if (row < 0) objBlock = k;
        else if (row < r) qBlock[row] = k;
      }
    return 0;
  }

  // One quadratic block: 0.5 * ( coef a b ... ), off-diagonal terms doubled.
  void qmatrix(int k) {
    out(std::string("   ") + num(0.5, true) + sep + "(\n");
    for (int q = 0; q < m->panQCrowNnz[k]; ++q) {
      const int t = m->paiQCrowBeg[k] + q;
      const int a = m->paiQCcols1[t], b = m->paiQCcols2[t];
      const double c = a != b ? 2 * m->padQCcoef[t] : m->padQCcoef[t];
      out("   " + num(c, true) + sep + cols[a] + sep + cols[b] + "\n");
      if ((q + 1) % 5 == 0) out("\n");
    }
    out("  )");
  }
};

int open_common(Model *m, const char *path, TextWriter &w, bool useNames) {
  if (!m) return VQERR_ILLEGAL_NULL_POINTER;
  if (m->nStatus == VQ_STATUS_UNLOADED || (m->nVars > 0 && !m->paiAcols)) return 2009;
  if (!path) return VQERR_ILLEGAL_NULL_POINTER;
  if (int rc = w.prepare(useNames)) return rc;
  w.f = std::fopen(path, "w");
  return w.f ? 0 : 2002;
}

int finish(TextWriter &w) {
  const bool closed = std::fclose(w.f) == 0;
  return w.ok && closed ? 0 : 2002;
}

int write_tevro(Model *m, const char *path) {
  TextWriter w;
  w.m = m;
  if (int rc = open_common(m, path, w, true)) return rc;
  const double inf = m->env ? m->env->infinity : 1e30;
  w.out("model:\n");
  w.out(m->nObjSense == 1 ? "[OBJ] min=\n" : "[OBJ] max=\n");
  for (int j = 0; j < m->nVars; ++j)
    if (m->padC[j] != 0) w.out("   " + num(m->padC[j], true) + " * " + w.cols[j] + "\n");
  if (m->dObjConst != 0) w.out(num(m->dObjConst, true) + "\n");
  if (w.objBlock >= 0) w.qmatrix(w.objBlock);
  w.out(";\n");
  for (int i = 0; i < m->nCons; ++i) {
    w.out("[" + w.rows[i] + "]\n");
    if (w.rowBeg[i] == w.rowBeg[i + 1] && w.qBlock[i] < 0) w.out("   0");
    for (int p = w.rowBeg[i]; p < w.rowBeg[i + 1]; ++p)
      w.out("   " + num(w.rowVal[p], true) + " * " + w.cols[w.rowCol[p]] + "\n");
    if (w.qBlock[i] >= 0) w.qmatrix(w.qBlock[i]);
    const char t = m->pszConTypes[i];
    w.out(std::string("   ") + (t == 'L' ? '<' : t == 'E' ? '=' : '>') + " " + num(m->padB[i], false) + ";\n");
  }
  char buf[128];
  for (int j = 0; j < m->nVars; ++j) {
    const double lo = m->padL[j], up = m->padU[j];
    if (lo <= -inf && up >= inf) {
      w.out("@FREE (" + w.cols[j] + ");\n");
    } else if (lo != 0 || up < inf) {
      // Infinite sides are written as the language's largest bound.
      std::snprintf(buf, sizeof buf, "%s", num(std::max(lo, -1e20), false).c_str());
      w.out(std::string("@BND  (") + buf + "," + w.cols[j] + "," + num(std::min(up, 1e20), false) + ");\n");
    }
  }
  if (m->pszVarTypes)
    for (int j = 0; j < m->nVars; ++j) {
      const char t = m->pszVarTypes[j];
      if (t == 'B' || (t == 'I' && m->padL[j] == 0 && m->padU[j] == 1)) w.out("@BIN (" + w.cols[j] + ");\n");
      else if (t == 'I') w.out("@GIN (" + w.cols[j] + ");\n");
    }
  w.out("\nend\n");
  return finish(w);
}

int write_mpx(Model *m, const char *path, int flags) {
  if (flags == 0) flags = 1;
  int useNames = 1;
  if (m) VQgetModelIntParameter(m, VQ_IPARAM_USE_NAMEDATA, &useNames);
  TextWriter w;
  w.m = m;
  if (int rc = open_common(m, path, w, useNames != 0)) return rc;
  w.sep = (flags & 1) ? ' ' : '*';
  const bool labels = !(flags & 4);
  const double inf = m->env ? m->env->infinity : 1e30;
  w.out(m->nObjSense == 1 ? "min\n" : "max\n");
  int counter = 1;
  auto term = [&](double c, const std::string &name, bool first) {
    w.out((first ? "    " : "   ") + num(c, !first) + w.sep + name);
    if (labels && ++counter % 5 == 0) {
      w.out("\n");
      counter = 0;
    }
  };
  if (labels) {
    std::string on = m->pszObjName && m->pszObjName[0] ? m->pszObjName : "obj";
    tevrofyname(on);
    w.out(on + ":");
  }
  bool first = true;
  for (int j = 0; j < m->nVars; ++j)
    if (m->padC[j] != 0) {
      term(m->padC[j], w.cols[j], first);
      first = false;
    }
  if (m->dObjConst != 0) w.out(num(m->dObjConst, true) + "\n");
  if (first && m->dObjConst == 0 && w.objBlock < 0) w.out("   0");
  if (w.objBlock >= 0) w.qmatrix(w.objBlock);
  w.out(";\ns.t.\n");
  for (int i = 0; i < m->nCons; ++i) {
    counter = 1;
    if (labels) w.out(w.rows[i] + ":");
    if (w.rowBeg[i] == w.rowBeg[i + 1] && w.qBlock[i] < 0) w.out("   0");
    for (int p = w.rowBeg[i]; p < w.rowBeg[i + 1]; ++p) term(w.rowVal[p], w.cols[w.rowCol[p]], p == w.rowBeg[i]);
    if (w.qBlock[i] >= 0) w.qmatrix(w.qBlock[i]);
    const char t = m->pszConTypes[i];
    w.out(std::string("   ") + (t == 'L' ? '<' : t == 'E' ? ' ' : '>') + "= " + num(m->padB[i], false) + ";\n");
  }
  w.out("BOUNDS\n");
  auto bound = [&](double v, bool lower) {
    if (lower && v <= -inf) return std::string("-inf");
    if (!lower && v >= inf) return std::string("+inf");
    return num(v, false);
  };
  for (int j = 0; j < m->nVars; ++j) {
    const double lo = m->padL[j], up = m->padU[j];
    // Infinite sides are written as signed infinities, which the reader takes.
    if ((lo <= -inf && up >= inf) || lo != 0 || up < inf)
      w.out(bound(lo, true) + " <= " + w.cols[j] + " <= " + bound(up, false) + ";\n");
  }
  if (m->pszVarTypes) {
    std::vector<int> gen, bin;
    for (int j = 0; j < m->nVars; ++j) {
      const char t = m->pszVarTypes[j];
      if (t == 'B' || (t == 'I' && m->padL[j] == 0 && m->padU[j] == 1)) bin.push_back(j);
      else if (t == 'I') gen.push_back(j);
    }
    if (!gen.empty()) {
      w.out("GENERAL\n");
      for (int j : gen) w.out(w.cols[j] + ";\n");
    }
    if (!bin.empty()) {
      w.out("BINARY\n");
      for (int j : bin) w.out(w.cols[j] + ";\n");
    }
  }
  w.out("\nEnd\n");
  return finish(w);
}

}  // namespace

extern "C" {

VQ_API int VQwriteTEVROFile(pVQmodel model, const char *pszFname) {
  return vqi_api_guard([&] { return write_tevro(model, pszFname); });
}

VQ_API int VQwriteMPXFile(pVQmodel model, const char *pszFname, int nFlags) {
  return vqi_api_guard([&] { return write_mpx(model, pszFname, nFlags); });
}

}  // extern "C"
