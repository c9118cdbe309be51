// Writer of the instruction-list text format: any loaded model, through its
// instruction list (built from the model's data when it has none), as
// variables, the main objective's code, the further objectives of the
// objective pool as linear code and every constraint's code. Numbers are
// written with 17 significant digits so that they read back bit for bit;
// names are written whole, whatever their length.
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/model_objpool.h"
#include "clib/base/vq_internal.h"
#include "clib/io/mpi_format.h"
#include "clib/io/vqs_stream.h"
#include "clib/nlp/instruction_list.h"
#include "spex/spdata.h"
#include "varko.h"

namespace {

constexpr int kBadList = 2008;

struct Out {
  std::string s;
  void line(const char *fmt, ...) __attribute__((format(printf, 2, 3))) {
    va_list ap, ap2;
    va_start(ap, fmt);
    va_copy(ap2, ap);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, fmt, ap);
    if (n >= 0 && n < static_cast<int>(sizeof small)) {
      s.append(small, static_cast<size_t>(n));
    } else if (n > 0) {
      std::vector<char> big(static_cast<size_t>(n) + 1);
      std::vsnprintf(big.data(), big.size(), fmt, ap2);
      s.append(big.data(), static_cast<size_t>(n));
    }
    va_end(ap2);
    va_end(ap);
    s.push_back('\n');
  }
};

const char *property_word(int code) {
  static const char *const kWords[] = {"", "CONST", "LINEAR", "CONVEX", "CONCAVE", "QUASI_CONVEX", "QUASI_CONCAVE"};
  return code >= 0 && code <= 6 ? kWords[code] : "";
}

struct Writer {
  Model *m;
  InstructionList *il;
  bool useNames = true;
  std::vector<std::string> varName, conName;

  // A stored name read in place from the model's name buffer (names may be
  // of any length); empty when there is none.
  static std::string stored_name(const char *buf, const int *off, int k) {
    if (!buf || !off) return std::string();
    return std::string(buf + off[k]);
  }
  std::string var_name(int j) const {
    if (useNames && j < m->nVars) {
      std::string n = stored_name(m->pszVarNameBuf, m->paiVarNameOff, j);
      if (!n.empty()) return n;
    }
    const char t = il->varTable.varType ? il->varTable.varType[j] : 'C';
    char buf[32];
    std::snprintf(buf, sizeof buf, "%c%07d", t == 'B' ? 'B' : t == 'I' ? 'I' : 'C', j);
    return buf;
  }
  std::string con_name(int i) const {
    if (useNames && i < m->nCons) {
      std::string n = stored_name(m->pszConNameBuf, m->paiConNameOff, i);
      if (!n.empty()) return n;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "R%07d", i);
    return buf;
  }

  // Value of a number operand: the table, the built-in constants, 1, -1, 0.
  bool number(int k, double *v) const {
    if (k >= 0 && k < il->numTable.count) *v = il->numTable.values[k];
    else if (k >= -5 && k <= -1 && k != -4) *v = il->instConst[-k - 1];
    else if (k == -6) *v = 1.0;
    else if (k == -7) *v = -1.0;
    else if (k == -8) *v = 0.0;
    else return false;
    return true;
  }

  bool variable_ok(int j) const { return j >= 0 && j < il->varTable.nVars; }
  bool text_ok(int k) const { return k >= 0 && k < il->strData.count && il->strData.records; }
  const char *text(int k) const { return il->strData.records[k].text ? il->strData.records[k].text : ""; }

  // The instruction lines of code[first, end).
  int code_lines(Out &o, const int *code, long first, long end) const {
    char name[16];
    for (long p = first; p < end;) {
      const long words = ep_instruction_words(code, p, end);
      if (words <= 0) return kBadList;
      const int op = code[p];
      if (op == EP_NO_OP) {  // padding left by rewriting: no instruction
        p += words;
        continue;
      }
      code2str(op, name);
      if (!*name) return kBadList;
      const int *a = code + p + 1;
      const EpCodeInfo *info = ep_info(op);
      switch (info->layout) {
        case LY_SINGLE:
          o.line("    %-12s", name);
          break;
        case LY_COUNT:
        case LY_MARK:
          o.line("    %-12s %12d", name, a[0]);
          break;
        case LY_SUMPROD:
        case LY_VLOOKUP:
          o.line("    %-12s %12d %12d", name, a[0], a[1]);
          break;
        case LY_NUM: {
          double v;
          if (!number(a[0], &v)) return kBadList;
          o.line("    %-12s      %.17g ", name, v);
          break;
        }
        case LY_VAR:
          if (!variable_ok(a[0])) return kBadList;
          o.line("    %-12s %s", name, varName[a[0]].c_str());
          break;
        case LY_STR:
          if (!text_ok(a[0])) return kBadList;
          o.line("    %-12s %s", name, text(a[0]));
          break;
        case LY_SPAR:
          if (a[0] < 0) return kBadList;
          if (useNames && m->spdata && m->spdata->pszStocParNameBuf && a[0] < m->spdata->nStocParNames)
            o.line("    %-12s %s", name, m->spdata->pszStocParNameBuf + m->spdata->paiStocParNameOff[a[0]]);
          else
            o.line("    %-12s SP%06d", name, a[0]);
          break;
        case LY_VNUM:
        case LY_VVAR:
        case LY_VSTR:
          o.line("    %-12s %12d", name, a[0]);
          for (int k = 0; k < a[0]; ++k) {
            const int w = a[1 + k];
            if (info->layout == LY_VNUM) {
              double v;
              if (!number(w, &v)) return kBadList;
              o.line("      %.17g ", v);
            } else if (info->layout == LY_VVAR) {
              if (!variable_ok(w)) return kBadList;
              o.line("  %s", varName[w].c_str());
            } else {
              if (!text_ok(w)) return kBadList;
              o.line("    %s", text(w));
            }
          }
          break;
        case LY_LSQ: {
          const int mm = a[0], nn = a[1];
          o.line("    %-12s %12d %12d", name, mm, nn);
          for (int k = 0; k < mm; ++k) {
            if (!variable_ok(a[2 + k])) return kBadList;
            o.line("  %s", varName[a[2 + k]].c_str());
          }
          const long nNum = static_cast<long>(nn) + static_cast<long>(mm) * nn;
          for (long k = 0; k < nNum; ++k) {
            double v;
            if (!number(a[2 + mm + k], &v)) return kBadList;
            o.line("      %.17g ", v);
          }
          break;
        }
        default:
          // Block codes do not stand inline in a loaded list.
          return kBadList;
      }
      p += words;
    }
    return 0;
  }

  // Blocks: positive-semidefinite (kind 0), all-different (1) and sets
  // (2). A block whose recorded constraint is its block row (the row's code
  // pushes just the block's number) is written in that row's place; every
  // other block gets a row of its own after the constraints.
  int block_row(int kind, int k) const {
    const EquationList &cl = il->conList;
    int r = -1;
    if (kind == 0)
      r = m->pPOSDBlocks && m->pPOSDBlocks[k].paiTriVar && m->pPOSDBlocks[k].dim >= 1 ? m->pPOSDBlocks[k].marker : -1;
    else if (kind == 1) r = m->pALLDIFFCons ? m->pALLDIFFCons[k].marker : -1;
    else if (k < il->setRows.count && il->setRows.data) r = il->setRows.data[k] - 1;
    if (r < 0 || r >= cl.nRows || cl.rowEnd[r] - cl.rowStart[r] != 2 || cl.code[cl.rowStart[r]] != EP_PUSH_NUM)
      return -1;
    double v;
    if (!number(cl.code[cl.rowStart[r] + 1], &v) || v != (double)k) return -1;
    return r;
  }

  // The block that row i stands for: kind and number, or false.
  bool row_block(int i, int *kind, int *k) const {
    const EquationList &cl = il->conList;
    if (cl.rowEnd[i] - cl.rowStart[i] != 2 || cl.code[cl.rowStart[i]] != EP_PUSH_NUM) return false;
    double v;
    if (!number(cl.code[cl.rowStart[i] + 1], &v) || v < 0 || v != std::floor(v) || v > 2e9) return false;
    const int n[3] = {m->pPOSDBlocks ? m->nPOSD : 0, m->pALLDIFFCons ? m->nALLDIFF : 0,
                      m->paiSETScols && m->pszSETStype ? m->nSETS : 0};
    for (int c = 0; c < 3; ++c)
      if ((int)v < n[c] && block_row(c, (int)v) == i) {
        *kind = c;
        *k = (int)v;
        return true;
      }
    return false;
  }

  int one_block(Out &o, int kind, int k) const {
    const int nv = m->nVars;
    auto ok = [&](int v) { return v >= 0 && v < nv && v < static_cast<int>(varName.size()); };
    if (kind == 0) {
      const POSDBlock &pb = m->pPOSDBlocks[k];
      int count = 0;
      for (int t = 0; t < pb.dim * (pb.dim + 1) / 2; ++t) count += pb.paiTriVar[t] >= 0;
      o.line("    %-12s %12d %12d", "EP_POSD", pb.dim, count);
      for (int i = 0; i < pb.dim; ++i)
        for (int j = 0; j <= i; ++j) {
          const int v = pb.paiTriVar[j + i * (i + 1) / 2];
          if (v < 0) continue;
          if (!ok(v)) return kBadList;
          o.line("    %-12s %12d %12d", varName[v].c_str(), i, j);
        }
    } else if (kind == 1) {
      const ALLDIFFCon &ad = m->pALLDIFFCons[k];
      o.line("    %-12s %12d %12d %12d", "EP_ALLDIFF", ad.n, ad.lower, ad.upper);
      for (int t = 0; t < ad.n; ++t) {
        if (!ad.paiVars || !ok(ad.paiVars[t])) return kBadList;
        o.line("    %-12s", varName[ad.paiVars[t]].c_str());
      }
    } else {
      const int type = m->pszSETStype[k];
      const int beg = m->paiSETSbegcol[k];
      const int cnt = m->panSETScnt ? m->panSETScnt[k] : m->paiSETSbegcol[k + 1] - beg;
      if (type == 4) o.line("    %-12s %12d %12d", "EP_CARD", m->paiCARDnum ? m->paiCARDnum[k] : 0, cnt);
      else o.line("    %-12s %12d %12d", "EP_SETS", type, cnt);
      for (int t = 0; t < cnt; ++t) {
        const int v = m->paiSETScols[beg + t];
        if (!ok(v)) return kBadList;
        o.line("    %-12s", varName[v].c_str());
      }
    }
    return 0;
  }

  // The blocks without a block row, each as a row of its own.
  int block_lines(Out &o, int firstRow) const {
    int r = firstRow;
    auto head = [&](void) {
      char nm[24];
      std::snprintf(nm, sizeof nm, "R%07d", r++);
      o.line("  %-10s    G", nm);
    };
    for (int b = 0; b < m->nPOSD && m->pPOSDBlocks; ++b) {
      const POSDBlock &pb = m->pPOSDBlocks[b];
      if (!pb.paiTriVar || pb.dim < 1 || block_row(0, b) >= 0) continue;
      head();
      if (int rc = one_block(o, 0, b)) return rc;
    }
    for (int b = 0; b < m->nALLDIFF && m->pALLDIFFCons; ++b) {
      if (block_row(1, b) >= 0) continue;
      head();
      if (int rc = one_block(o, 1, b)) return rc;
    }
    for (int i = 0; i < m->nSETS && m->paiSETScols && m->pszSETStype; ++i) {
      const int type = m->pszSETStype[i];
      if (type < 1 || type > 4 || block_row(2, i) >= 0) continue;
      head();
      if (int rc = one_block(o, 2, i)) return rc;
    }
    return 0;
  }

  // A linear objective of the pool: constant + sum of coefficient * column.
  void linear_lines(Out &o, const double *coef, int n, double sign, double constant) const {
    o.line("    %-12s      %.17g ", "EP_PUSH_NUM", constant);
    for (int j = 0; j < n; ++j) {
      const double c = sign * coef[j];
      if (c == 0.0) continue;
      o.line("    %-12s %s", "EP_PUSH_VAR", varName[j].c_str());
      if (c == 1.0) {
        o.line("    %-12s", "EP_PLUS");
      } else if (c == -1.0) {
        o.line("    %-12s", "EP_MINUS");
      } else {
        o.line("    %-12s      %.17g ", "EP_PUSH_NUM", c);
        o.line("    %-12s", "EP_MULTIPLY");
        o.line("    %-12s", "EP_PLUS");
      }
    }
  }

  int write(Out &o, const char *path) {
    const InstVariableTable &vt = il->varTable;
    const EquationList &ol = il->objList, &cl = il->conList;
    if (!vt.lower || !vt.upper) return kBadList;
    int flag = 1;
    VQgetModelIntParameter(m, VQ_IPARAM_USE_NAMEDATA, &flag);
    useNames = flag != 0;
    for (int j = 0; j < vt.nVars; ++j) varName.push_back(var_name(j));
    std::string title;
    if (m->pszTitle && *m->pszTitle) {
      title = m->pszTitle;
    } else {
      const char *base = path;
      for (const char *p = path; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
      title = base;
      title = title.substr(0, title.find('.'));
    }
    o.line("BEGINMODEL   %-12s", title.c_str());
    o.s += "! Number of Objective Functions:  " + std::to_string(ol.nRows) + "\n";
    o.s += "! Number of Constraints        :  " + std::to_string(cl.nRows) + "\n";
    o.s += "! Number of Variables          :  " + std::to_string(vt.nVars) + "\n";
    o.line("VARIABLES");
    size_t width = 12;
    for (auto &s : varName) width = std::max(width, s.size());
    const int w = static_cast<int>(width);
    o.line("!  %-*s %20s %20s %20s %8s", w, "Name", "Lower Bound", "Initial Point", "Upper Bound", "Type");
    // Semicontinuous columns keep their own lower bound in the model.
    std::vector<int> scSlot(vt.nVars, -1);
    for (int k = 0; k < m->nSC && m->paiSCvars; ++k)
      if (m->paiSCvars[k] >= 0 && m->paiSCvars[k] < vt.nVars) scSlot[m->paiSCvars[k]] = k;
    for (int j = 0; j < vt.nVars; ++j) {
      const bool sc = scSlot[j] >= 0;
      const double lo = sc && m->padSCl ? m->padSCl[scSlot[j]] : vt.lower[j];
      const double x = vt.start ? vt.start[j] : 0.0;
      const char t = sc ? 'S' : vt.varType ? vt.varType[j] : 'C';
      o.line("   %-*s %20.17g %20.17g %20.17g %8c", w, varName[j].c_str(), lo, x, vt.upper[j], t);
    }
    o.line("OBJECTIVES");
    if (ol.nRows < 1) return kBadList;
    o.line("  OBJ%05d    %-10s  %s", 0, ol.rowType[0] == 'G' ? "MAXIMIZE" : "MINIMIZE",
           property_word(ol.rowProp ? ol.rowProp[0] : 0));
    if (int rc = code_lines(o, ol.code, ol.rowStart[0], ol.rowEnd[0])) return rc;
    if (ObjPoolList *pool = vqi_get_objpool_t(m)) {
      int modelSense = 1;
      VQgetInfo(m, VQ_IINFO_OBJSENSE, &modelSense);
      for (int k = 1; k < pool->nCount; ++k) {
        const ObjPoolEntry &e = pool->entries[k];
        char def[16];
        std::snprintf(def, sizeof def, "OBJ%05d", k);
        const char *name = e.pszName && *e.pszName ? e.pszName : def;
        o.line("  %-8s    %-10s  %s  %5d  %.17g  %.17g  %.17g", name, e.nSense == 1 ? "MINIMIZE" : "MAXIMIZE",
               "LINEAR", e.nRank, e.dRelTol, e.dAbsTol, e.dWeight);
        // The pool keeps coefficients in the model's sense.
        const double sign = e.nSense == modelSense ? 1.0 : -1.0;
        std::vector<double> zero;
        const double *coef = e.padCoef;
        if (!coef) {
          zero.assign(vt.nVars, 0.0);
          coef = zero.data();
        }
        linear_lines(o, coef, std::min(e.nCoefs > 0 ? e.nCoefs : vt.nVars, vt.nVars), sign, 0.0);
      }
    }
    o.line("CONSTRAINTS");
    for (int i = 0; i < cl.nRows; ++i) {
      const char t = cl.rowType[i];
      if (t != 'L' && t != 'G' && t != 'E' && t != 'N') return kBadList;
      o.line("  %-10s    %c  %s", con_name(i).c_str(), t, property_word(cl.rowProp ? cl.rowProp[i] : 0));
      int kind, k;
      if (row_block(i, &kind, &k)) {
        if (int rc = one_block(o, kind, k)) return rc;
      } else if (int rc = code_lines(o, cl.code, cl.rowStart[i], cl.rowEnd[i])) {
        return rc;
      }
    }
    if (int rc = block_lines(o, cl.nRows)) return rc;
    o.line("ENDMODEL");
    return 0;
  }
};

int write_mpi(Model *m, const char *path) {
  if (!m || !path) return 2010;
  if (!m->nInstrLoaded || !m->instrList)
    if (int rc = VQloadData2Inst(m)) return rc;
  if (!m->nInstrLoaded || !m->instrList) return 2009;
  Writer w{m, m->instrList, true, {}, {}};
  Out o;
  if (int rc = w.write(o, path)) return rc;
  // The whole text is built before the file is opened, so a refused list
  // leaves no partial file behind.
  VqsStream *s = vqs_fopen(m->env, path, "w");
  if (!s) return 2002;
  int rc = 0;
  for (size_t p = 0; p < o.s.size() && !rc;) {
    const int n = static_cast<int>(std::min<size_t>(o.s.size() - p, 1 << 20));
    if (vqs_fwrite(m->env, s, o.s.data() + p, n) != n) rc = 2002;
    p += static_cast<size_t>(n);
  }
  if (vqs_fclose(m->env, s) != 0) rc = 2002;
  return rc;
}

}  // namespace

extern "C" VQ_API int VQwriteMPIFile(pVQmodel model, const char *pszFname) {
  return vqi_api_guard([&] { return write_mpi(model, pszFname); });
}
