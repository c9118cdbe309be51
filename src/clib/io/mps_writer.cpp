// MPS writer: writes a loaded model as fixed- or free-form MPS text with
// names or generated names, integer and set markers, RHS, RANGES, BOUNDS,
// quadratic and cone sections. Maximisation models are written by the
// chosen write style (flipped signs by default). Also the number formatter
// free_fmt shared by the text writers.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/model_objpool.h"
#include "clib/base/vq_internal.h"
#include "clib/common/num_text.h"
#include "clib/io/mps_writer.h"
#include "varko.h"

char *free_fmt(int width, char *dst, double x) {
  if (!dst) return nullptr;
  if (width <= 0) width = 22;
  if (width < 6) return nullptr;
  char buf[64];
  // Fewer digits until the text fits; never give up while one digit fits.
  for (int digits = width; digits >= 1; --digits) {
    if (x != 0.0 && std::fabs(x) < 0.002)
      vqi_format_double(buf, sizeof buf, x, 'E', digits - 1);
    else
      vqi_format_double(buf, sizeof buf, x, 'G', digits);
    char *e = std::strchr(buf, 'E');
    if (e) {
      int ex = std::atoi(e + 1);
      std::snprintf(e + 1, sizeof buf - static_cast<size_t>(e + 1 - buf), "%d", ex);
    }
    if (static_cast<int>(std::strlen(buf)) <= width) {
      std::memcpy(dst, buf, std::strlen(buf) + 1);
      return dst;
    }
  }
  std::snprintf(dst, static_cast<size_t>(width) + 1, "%s", x < 0 ? "-1E30" : "1E30");
  return dst;
}

namespace {

int set_size(const Model *m, int i) {
  return m->panSETScnt ? m->panSETScnt[i] : m->paiSETSbegcol[i + 1] - m->paiSETSbegcol[i];
}

struct Writer {
  Model *m;
  FILE *f;
  bool fixed;
  bool useRow, useCol, useCone;
  double objMul = 1.0;
  char num1[64], num2[64];
  // Column order and set marks (sets: the active sets go by markers).
  std::vector<int> order, mark;
  bool sets = false;
  // Objective row name and the pool's further objectives as N rows.
  std::string objn;
  const ObjPoolList *pool = nullptr;
  int nAux = 0;
  std::vector<std::string> auxName;
  std::vector<int> auxSense;
  bool anyRange = false;
  std::string tmp;

  const char *num(double x, char *buf) { return free_fmt(fixed ? 12 : 22, buf, x); }

  std::string row_name(int i) const {
    if (useRow && m->pszConNameBuf && m->paiConNameOff) {
      const char *s = m->pszConNameBuf + m->paiConNameOff[i];
      if (*s) return s;
    }
    char b[32];
    std::snprintf(b, sizeof b, "R%07d", i);
    return b;
  }
  std::string col_name(int j) const {
    if (useCol && m->pszVarNameBuf && m->paiVarNameOff) {
      const char *s = m->pszVarNameBuf + m->paiVarNameOff[j];
      if (*s) return s;
    }
    char b[32];
    std::snprintf(b, sizeof b, "C%07d", j);
    return b;
  }
  std::string cone_name(int k) const {
    if (useCone && m->pszConeNameBuf && m->paiConeNameOff) {
      const char *s = m->pszConeNameBuf + m->paiConeNameOff[k];
      if (*s) return s;
    }
    char b[32];
    std::snprintf(b, sizeof b, "CONE%04d", k);
    return b;
  }
  // A name the form can carry: at most 8 characters in fixed form, no
  // blanks in free form.
  bool fits(const char *s) const { return fixed ? std::strlen(s) <= 8 : !std::strpbrk(s, " \t"); }
  // A stored name in the form's name format (generated names are written as
  // they are, they have 8 characters).
  std::string nm(const std::string &s) const {
    if (!fixed || s.size() >= 8) return s;
    return std::string(8 - s.size(), ' ') + s;
  }
  // A stored set name the form can carry, else the default.
  const char *set_name(const char *name, const char *dflt) const {
    return name && *name && fits(name) ? name : dflt;
  }
  std::string obj_name() const {
    if (m->pszObjName && *m->pszObjName && fits(m->pszObjName)) return nm(m->pszObjName);
    return "     OBJ";
  }
  void out(const char *fmt, ...) __attribute__((format(printf, 2, 3))) {
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(f, fmt, ap);
    va_end(ap);
  }
  // Data line of a set (RHS, RANGES): set name left-justified in 8.
  void set_line(const char *set, const std::string &name, double v) {
    if (fixed)
      out("    %-8s  %8s  %12s\n", set, name.c_str(), num(v, num1));
    else
      out("    %-8s  %s  %s\n", set, name.c_str(), num(v, num1));
  }
  // An N row card carrying objective-pool attributes. Fixed form puts rank,
  // weight and the two tolerances in the fields the reader takes them from
  // (it reads no sense there); free form adds the sense.
  void pool_row(const std::string &name, const ObjPoolEntry &e, int sense) {
    const int rank = e.nRank == 2147483647 ? -1 : e.nRank;
    if (fixed) {
      char abs[64];
      if (!free_fmt(8, abs, e.dAbsTol)) std::snprintf(abs, sizeof abs, "0");
      out(" N  %8s  %8d  %12s   %8s  %12s\n", name.c_str(), rank, num(e.dWeight, num1), abs,
          num(e.dRelTol, num2));
    } else {
      out(" N  %s %6d %12s %12s %12s %3d\n", name.c_str(), rank, vqi_double_text(e.dWeight, 'e', 6).c_str(),
          vqi_double_text(e.dAbsTol, 'e', 6).c_str(), vqi_double_text(e.dRelTol, 'e', 6).c_str(), sense);
    }
  }
  void bound(const char *type, const char *set, const std::string &col, const double *v) {
    if (v) {
      if (fixed)
        out(" %s %-8s  %8s  %12s\n", type, set, col.c_str(), num(*v, num1));
      else
        out(" %s %-8s  %s  %s\n", type, set, col.c_str(), num(*v, num1));
    } else {
      if (fixed)
        out(" %s %-8s  %8s\n", type, set, col.c_str());
      else
        out(" %s %-8s  %s\n", type, set, col.c_str());
    }
  }
};

// Column order: members of an active set follow one another.
void column_order(Writer &w) {
  Model *m = w.m;
  const int nc = m->nVars;
  std::vector<int> owner;
  w.order.resize(nc);
  for (int j = 0; j < nc; ++j) w.order[j] = j;
  if (m->nSETS > 0 && m->paiSETScols) {
    w.sets = true;
    w.mark.assign(nc, 0);
    owner.assign(nc, 0);
    for (int i = 0; i < m->nSETS && w.sets; ++i) {
      if (m->paiSETSoff && m->paiSETSoff[i]) continue;
      int kind = m->pszSETStype[i] - 1;
      int cnt = set_size(m, i);
      for (int p = 0; p < cnt; ++p) {
        int c = m->paiSETScols[m->paiSETSbegcol[i] + p];
        if (c < 0 || c >= nc || w.mark[c] || kind == 3) {
          w.sets = false;
          break;
        }
        owner[c] = i + 1;
        w.mark[c] = i + 1 + kind * m->nSETS;
      }
    }
    if (w.sets) {
      std::vector<char> taken(nc, 0);
      int k = 0;
      for (int j = 0; j < nc; ++j) {
        if (taken[j]) continue;
        if (!owner[j]) {
          w.order[k++] = j;
          continue;
        }
        int i = owner[j] - 1;
        int cnt = set_size(m, i);
        for (int p = 0; p < cnt; ++p) {
          int c = m->paiSETScols[m->paiSETSbegcol[i] + p];
          if (!taken[c]) {
            taken[c] = 1;
            w.order[k++] = c;
          }
        }
      }
    }
  }
}

// NAME, and for a maximisation the remark and the OBJSENSE card (or the
// flipped objective) of the write style.
void write_header(Writer &w, int writeStyle) {
  Model *m = w.m;
  w.out("NAME           %s\n", m->pszTitle && *m->pszTitle ? w.nm(m->pszTitle).c_str() : "NO_TITLE");
  if (m->nObjSense == -1) {
    const char *stars = "*****************************************************\n";
    w.out("%s", stars);
    w.out("* REMARK: Generated by VQwriteMPSFile() routine for \n");
    w.out("* a maximization type problem.\n");
    w.out("*\n");
    if (writeStyle == 2) {
      w.out("* The objective coefficients have flipped signs. \n");
      w.out("* Interpret the objective value from the solution of\n");
      w.out("* this model accordingly.\n");
      w.out("%s", stars);
      w.objMul = -1.0;
    } else if (writeStyle == 1) {
      w.out("* If your MPS parser can't process the OBJSENSE card,\n");
      w.out("* then comment out the following two lines by adding\n");
      w.out("* a '*' character in front of them. This will, however,\n");
      w.out("* cause the model to be treated as a minimization model.\n");
      w.out("%s", stars);
      w.out("OBJSENSE\n");
      w.out("    MAX\n");
    } else {
      w.out("* If your MPS parser can process the OBJSENSE card,\n");
      w.out("* then uncomment the following two lines by deleting\n");
      w.out("* the '*' characters in front of them, otherwise the\n");
      w.out("* model will be treated as a minimization model.\n");
      w.out("%s", stars);
      w.out("*OBJSENSE     \n");
      w.out("*    MAX      \n");
    }
  }
}

// ROWS: the objective row (with its pool attributes when the pool holds
// further objectives), the model's rows, then one N row per further
// objective.
void write_rows(Writer &w) {
  Model *m = w.m;
  const int nr = m->nCons;
  w.objn = w.obj_name();
  // The pool's further objectives are written as extra N rows after the
  // model's rows, each with its pool attributes; objective 0 is the model's
  // own and its attributes go on the objective row.
  w.pool = vqi_get_objpool_t(m);
  w.nAux = w.pool && w.pool->nCount > 1 ? w.pool->nCount - 1 : 0;
  w.auxName.assign(static_cast<size_t>(w.nAux), std::string());
  w.auxSense.assign(static_cast<size_t>(w.nAux), 0);
  w.out("ROWS\n");
  if (w.nAux)
    w.pool_row(w.objn, w.pool->entries[0], 1);
  else
    w.out(" N  %s\n", w.objn.c_str());
  std::unordered_set<std::string> used;
  if (w.nAux) used.insert(w.objn);
  for (int i = 0; i < nr; ++i) {
    char t = m->pszConTypes[i];
    if (t == 'R') {
      t = 'L';
      w.anyRange = true;
    }
    std::string rn = w.nm(w.row_name(i));
    w.out(" %c  %s\n", t, rn.c_str());
    if (w.nAux) used.insert(std::move(rn));
  }
  for (int k = 1; k <= w.nAux; ++k) {
    const ObjPoolEntry &e = w.pool->entries[k];
    // The pool's name when it is one the form can carry, else the row's own
    // name (OBJk with row names, the generated name without); a name that
    // another row already has gives way to the next choice, so the file
    // reads back.
    std::vector<std::string> choice;
    if (e.pszName && std::strlen(e.pszName) >= 2 && w.fits(e.pszName))
      choice.push_back(w.nm(e.pszName));
    char gen[32];
    if (w.useRow) {
      std::snprintf(gen, sizeof gen, "OBJ%d", k);
      choice.push_back(w.nm(gen));
    }
    std::snprintf(gen, sizeof gen, "R%07d", nr + k - 1);
    choice.push_back(gen);
    std::string name = choice.back();
    for (const std::string &c : choice)
      if (!used.count(c)) {
        name = c;
        break;
      }
    used.insert(name);
    // The reader of the fixed form takes every objective as minimised, so
    // there a maximised one is written negated; the free form keeps its
    // sense. The stored coefficients are relative to the model's sense.
    w.auxSense[k - 1] = w.fixed ? 1 : e.nSense;
    w.pool_row(name, e, w.auxSense[k - 1]);
    w.auxName[k - 1] = std::move(name);
  }
}

// COLUMNS in the chosen column order, with integer and set markers.
void write_columns(Writer &w) {
  Model *m = w.m;
  const int nr = m->nCons;
  const int nc = m->nVars;
  w.out("COLUMNS\n");
  bool intOpen = false;
  int intCount = 0;
  int openSet[3] = {0, 0, 0};
  const int ns = m->nSETS;
  std::vector<std::pair<int, double>> entries;
  for (int p = 0; p < nc; ++p) {
    int j = w.order[p];
    if (m->pszVarTypes) {
      bool isInt = m->pszVarTypes[j] == 'I';
      if (isInt && !intOpen) {
        w.out("    INT%04dB  'MARKER'                 'INTORG'\n", intCount);
        intOpen = true;
      } else if (!isInt && intOpen) {
        w.out("    INT%04dE  'MARKER'                 'INTEND'\n", intCount);
        intOpen = false;
        ++intCount;
      }
    }
    if (w.sets) {
      int mk = w.mark[j];
      for (int k = 0; k < 3; ++k)
        if (openSet[k] && mk - k * ns != openSet[k]) {
          w.out("    SET%04d   'MARKER'                 'SOSEND'\n", openSet[k]);
          openSet[k] = 0;
        }
      if (mk > 0 && mk <= ns && !openSet[0]) {
        openSet[0] = mk;
        w.out(" S1 SET%04d   'MARKER'                 'SOSORG'\n", mk);
      } else if (mk > ns && mk <= 2 * ns && !openSet[1]) {
        openSet[1] = mk - ns;
        w.out(" S2 SET%04d   'MARKER'                 'SOSORG'\n", mk - ns);
      } else if (mk > 2 * ns && mk <= 3 * ns && !openSet[2]) {
        openSet[2] = mk - 2 * ns;
        w.out("    SET%04d   'MARKER'                 'SOSORG'\n", mk - 2 * ns);
      }
    }
    const std::string cn = w.nm(w.col_name(j));
    const int beg = m->paiAcols[j];
    const int len = m->panAcols ? m->panAcols[j] : m->paiAcols[j + 1] - beg;
    double c = m->padC ? m->padC[j] : 0.0;
    if (c != 0.0 || len == 0) {
      if (w.fixed)
        w.out("    %8s  %8s  %12s\n", cn.c_str(), w.objn.c_str(), w.num(c * w.objMul, w.num1));
      else
        w.out("    %s  %s  %s\n", cn.c_str(), w.objn.c_str(), w.num(c * w.objMul, w.num1));
    }
    // Matrix entries, then the column's coefficients in the pool's rows
    // (row index nr + k - 1 for objective k).
    entries.clear();
    for (int q = 0; q < len; ++q) entries.emplace_back(m->paiArows[beg + q], m->padAcoef[beg + q]);
    for (int k = 1; k <= w.nAux; ++k) {
      const ObjPoolEntry &e = w.pool->entries[k];
      double v = j < e.nCoefs && e.padCoef ? e.padCoef[j] * w.auxSense[k - 1] * m->nObjSense : 0.0;
      if (std::fabs(v) > 2.220446049250313e-16) entries.emplace_back(nr + k - 1, v);
    }
    auto rname = [&](int r) { return r < nr ? w.nm(w.row_name(r)) : w.auxName[r - nr]; };
    const size_t ne = entries.size();
    size_t q = 0;
    while (q < ne) {
      const auto [r1, v1] = entries[q];
      if (w.fixed && q + 1 < ne) {
        const auto [r2, v2] = entries[q + 1];
        w.out("    %8s  %8s  %12s   %8s  %12s\n", cn.c_str(), rname(r1).c_str(), w.num(v1, w.num1),
              rname(r2).c_str(), w.num(v2, w.num2));
        q += 2;
      } else {
        w.out(w.fixed ? "    %8s  %8s  %12s\n" : "    %s  %s  %s\n", cn.c_str(), rname(r1).c_str(),
              w.num(v1, w.num1));
        ++q;
      }
    }
  }
  if (intOpen) w.out("    INT%04dE  'MARKER'                 'INTEND'\n", intCount);
}

// RHS (the objective constant on the objective row) and RANGES.
void write_rhs_ranges(Writer &w) {
  Model *m = w.m;
  const int nr = m->nCons;
  w.out("RHS\n");
  const char *rhsSet = w.set_name(m->pszRhsName, "RHS1");
  if (m->dObjConst != 0.0) w.set_line(rhsSet, w.objn, (0.0 - m->dObjConst) * w.objMul);
  for (int i = 0; i < nr; ++i)
    if (m->padB[i] != 0.0) w.set_line(rhsSet, w.nm(w.row_name(i)), m->padB[i]);
  if (w.anyRange && m->padR) {
    w.out("RANGES\n");
    const char *rngSet = w.set_name(m->pszRngName, "RHS1");
    for (int i = 0; i < nr; ++i)
      if (m->pszConTypes[i] == 'R') w.set_line(rngSet, w.nm(w.row_name(i)), m->padR[i]);
  }
}

// BOUNDS of every column that differs from [0, infinity), and SC bounds.
void write_bounds(Writer &w) {
  Model *m = w.m;
  const int nc = m->nVars;
  w.out("BOUNDS\n");
  const char *bnd = w.set_name(m->pszBndName, "BND1");
  for (int p = 0; p < nc; ++p) {
    int j = w.order[p];
    const std::string cn = w.nm(w.col_name(j));
    double lb = m->padL[j], ub = m->padU[j];
    bool sc = m->nSC > 0 && m->paiSCpos && m->paiSCpos[j] > 0;
    bool notCont = m->pszVarTypes && m->pszVarTypes[j] != 'C';
    auto write_sc = [&]() {
      double scl = m->padSCl[m->paiSCpos[j] - 1];
      w.out(" SC %-8s  %8s  %12s\n", bnd, cn.c_str(), w.num(ub, w.num1));
      if (scl != 0.0) w.out(" LO %-8s  %8s  %12s\n", bnd, cn.c_str(), w.num(scl, w.num1));
    };
    if (!w.fixed && sc) {
      write_sc();
    } else if (lb == ub) {
      w.bound("FX", bnd, cn, &lb);
    } else if (sc) {
      write_sc();
    } else if (m->pszVarTypes && m->pszVarTypes[j] == 'B') {
      w.bound("BV", bnd, cn, nullptr);
    } else if (lb <= -1e29) {
      if (ub >= 1e29) {
        w.bound("FR", bnd, cn, nullptr);
      } else {
        w.bound("MI", bnd, cn, nullptr);
        w.bound("UP", bnd, cn, &ub);
      }
    } else {
      if (lb != 0.0 || (notCont && ub >= 1e29)) w.bound("LO", bnd, cn, &lb);
      if (ub < 1e29) w.bound("UP", bnd, cn, &ub);
    }
  }
}

// Sets that markers cannot carry (a column in two sets) go to an SOS
// section, so that writing loses none of them; cardinality sets have no
// form in the file.
void write_sos(Writer &w) {
  Model *m = w.m;
  if (m->nSETS > 0 && m->paiSETScols && !w.sets) {
    bool first = true;
    for (int i = 0; i < m->nSETS; ++i) {
      int type = m->pszSETStype[i];
      if ((m->paiSETSoff && m->paiSETSoff[i]) || type < 1 || type > 3) continue;
      if (first) w.out("SOS\n");
      first = false;
      w.out(" S%d SET%04d\n", type, i + 1);
      int cnt = set_size(m, i);
      for (int p = 0; p < cnt; ++p)
        w.out(w.fixed ? "    %8s\n" : "    %s\n", w.nm(w.col_name(m->paiSETScols[m->paiSETSbegcol[i] + p])).c_str());
    }
  }
}

// QSECTION of each row (or the objective) with quadratic terms.
void write_quadratic(Writer &w) {
  Model *m = w.m;
  if (m->nQCnnz > 0 && m->nQCrows > 0 && m->paiQCrowIdx) {
    for (int k = 0; k < m->nQCrows; ++k) {
      int row = m->paiQCrowIdx[k];
      std::string rn = row < 0 ? w.objn : w.row_name(row);
      w.out("QSECTION      %s\n", rn.c_str());
      double mul = row < 0 ? w.objMul : 1.0;
      for (int q = 0; q < m->panQCrowNnz[k]; ++q) {
        int t = m->paiQCrowBeg[k] + q;
        std::string a = w.nm(w.col_name(m->paiQCcols1[t])), b = w.nm(w.col_name(m->paiQCcols2[t]));
        if (w.fixed)
          w.out("    %8s  %8s  %12s\n", a.c_str(), b.c_str(), w.num(m->padQCcoef[t] * mul, w.num1));
        else
          w.out("    %s  %s  %s\n", a.c_str(), b.c_str(), w.num(m->padQCcoef[t] * mul, w.num1));
      }
    }
  }
}

// CSECTION of each cone.
void write_cones(Writer &w) {
  Model *m = w.m;
  if (m->nCones > 0 && m->nConeNnz > 0) {
    for (int k = 0; k < m->nCones; ++k) {
      char t = m->pszConeTypes[k];
      const char *word = t == 'Q' ? "QUAD" : t == 'R' ? "RQUAD" : t == 'E' ? "PEXP" : "PPOW";
      double a = t == 'P' && m->padConeAlpha ? m->padConeAlpha[k] : 0.0;
      std::string name = w.cone_name(k);
      if (w.fixed)
        w.out("CSECTION      %8s   %12s  %s\n", name.c_str(), w.num(a, w.num1), word);
      else
        w.out("CSECTION      %8s   %s  %s\n", name.c_str(), w.num(a, w.num1), word);
      int beg = m->paiConebegcone[k], end = m->paiConebegcone[k + 1];
      for (int q = beg; q < end; ++q) w.out(w.fixed ? "    %8s \n" : "    %s \n", w.nm(w.col_name(m->paiConecols[q])).c_str());
    }
  }
}

}  // namespace

int vqi_write_mps(Model *m, const char *path, int format, int writeStyle, int useNames) {
  if (!m || !path) return 2010;
  if (m->nStatus == VQ_STATUS_UNLOADED || m->nCallbackMark < 0) return 2009;
  for (int i = 0; i < m->nCons; ++i) {
    char t = m->pszConTypes[i];
    if (t != 'E' && t != 'G' && t != 'L' && t != 'N' && t != 'R') return 2004;
  }
  FILE *f = std::fopen(path, "w");
  if (!f) return 2002;
  Writer w;
  w.m = m;
  w.f = f;
  w.fixed = format != 0 && format != 2;
  bool cuts = m->nCutsInt != 0;
  w.useRow = useNames && m->pszConNameBuf && !cuts;
  w.useCol = useNames && m->pszVarNameBuf && !cuts;
  w.useCone = useNames && m->pszConeNameBuf && !cuts;
  {
    // Fixed form holds names of at most 8 characters in fixed columns, free
    // form names without blanks: a kind of names with one that does not fit
    // is written with generated names, so the file reads back.
    auto allFit = [&w](const char *buf, const int *off, int count) {
      if (!buf || !off) return true;
      for (int k = 0; k < count; ++k)
        if (!w.fits(buf + off[k])) return false;
      return true;
    };
    if (w.useRow && !allFit(m->pszConNameBuf, m->paiConNameOff, m->nCons)) w.useRow = false;
    if (w.useCol && !allFit(m->pszVarNameBuf, m->paiVarNameOff, m->nVars)) w.useCol = false;
    if (w.useCone && !allFit(m->pszConeNameBuf, m->paiConeNameOff, m->nCones)) w.useCone = false;
  }
  column_order(w);
  write_header(w, writeStyle);
  write_rows(w);
  write_columns(w);
  write_rhs_ranges(w);
  write_bounds(w);
  write_sos(w);
  write_quadratic(w);
  write_cones(w);
  w.out("ENDATA\n");
  int rc = 0;
  if (std::fflush(f) != 0 || std::ferror(f)) rc = 2002;
  if (std::fclose(f) != 0) rc = 2002;
  return rc;
}

extern "C" VQ_API int VQwriteMPSFile(pVQmodel model, const char *pszFname, int nFormat) {
  return vqi_api_guard([&] {
    if (!model) return 2010;
    // The model's write style and name choice; the defaults when unreadable.
    int style = 2, useNames = 1;
    if (VQgetModelIntParameter(model, VQ_IPARAM_MPS_OBJ_WRITESTYLE, &style)) style = 2;
    if (VQgetModelIntParameter(model, VQ_IPARAM_USE_NAMEDATA, &useNames)) useNames = 1;
    return vqi_write_mps(model, pszFname, nFormat, style, useNames);
  });
}
