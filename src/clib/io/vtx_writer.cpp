// Writer of the vtx text format: the objective, the constraints with their
// labels, END, then FREE / SLB / SUB bound lines and INT / GIN type lines.
// Numbers are written in fixed notation with the fewest digits that read
// back to the same double, so the readers restore every value exactly.
// Names the readers could not read back (empty, or starting like a number)
// are written as generated names. Also the name cleaning shared by text
// writers.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/vq_internal.h"
#include "clib/common/num_text.h"
#include "clib/io/io_services.h"
#include "clib/io/text_model.h"
#include "clib/io/vtx_writer.h"
#include "varko.h"

namespace {

const char *const kVtxBad = " \t\n\r+-<>=!)";

struct VtxOut {
  FILE *f;
  std::string buf;
  void flush_if_big() {
    if (buf.size() > (1u << 16)) flush();
  }
  void flush() {
    if (!buf.empty()) std::fwrite(buf.data(), 1, buf.size(), f);
    buf.clear();
  }
};

// A name the readers can read back after a number: it must start like a
// name and not like a number (".A1" would read as a coefficient). Other
// names are written as generated names, as empty ones are.
bool readable(const char *s) { return vqi_isColname(s, VQI_VTX_NAMESTART) && !vqi_isValue(s); }

}  // namespace

int vqi_isBadChar(int c, const char *set) { return c && set && std::strchr(set, c) ? 1 : 0; }

void vqi_strncpy_rmbad(char *dst, const char *src, int len) {
  if (!dst || !src) return;
  int k = 0;
  for (; k < len && src[k]; ++k) dst[k] = vqi_isBadChar(static_cast<unsigned char>(src[k]), kVtxBad) ? '_' : src[k];
  if (k < len) dst[k] = '\0';
}

// Signed fixed-point text of x: the shortest digits that read back to x,
// always with a decimal point ("+1.", "-2.5", "+0.001").
std::string vqi_vtx_number(double x) {
  char b[400];
  b[0] = x < 0 || std::signbit(x) ? '-' : '+';
  double a = std::fabs(x);
  auto r = std::to_chars(b + 1, b + sizeof b - 2, a, std::chars_format::fixed);
  char *e = r.ptr;
  if (!std::memchr(b + 1, '.', static_cast<size_t>(e - b - 1))) *e++ = '.';
  *e = '\0';
  if (x == 0.0) b[0] = '+';
  return std::string(b, static_cast<size_t>(e - b));
}

int vqi_write_vtx(Model *m, const char *path) {
  if (!m || !path) return 2010;
  if (m->nStatus == VQ_STATUS_UNLOADED) return 2031;
  if (m->nCallbackMark < 0) return 2009;
  FILE *f = std::fopen(path, "w");
  if (!f) return 2002;
  VtxOut o{f, {}};
  int rc = 0;
  const int nr = m->nCons, nc = m->nVars;
  const bool useNames = m->useNameData != 0;
  const bool colNames = useNames && m->paiVarNameOff && m->pszVarNameBuf;
  const bool rowNames = useNames && m->paiConNameOff && m->pszConNameBuf;
  double inf = m->env ? m->env->infinity : 1e30;
  // Row-wise index of the column-wise matrix; entries of a row in column order.
  std::vector<int> rbeg(static_cast<size_t>(nr) + 1, 0);
  for (int j = 0; j < nc; ++j) {
    int b = m->paiAcols[j], len = m->panAcols ? m->panAcols[j] : m->paiAcols[j + 1] - b;
    for (int q = b; q < b + len; ++q) ++rbeg[m->paiArows[q] + 1];
  }
  for (int i = 0; i < nr; ++i) rbeg[i + 1] += rbeg[i];
  std::vector<int> rcol(static_cast<size_t>(rbeg[nr]) + 1), rpos(static_cast<size_t>(rbeg[nr]) + 1);
  {
    std::vector<int> fill(rbeg.begin(), rbeg.end() - 1);
    for (int j = 0; j < nc; ++j) {
      int b = m->paiAcols[j], len = m->panAcols ? m->panAcols[j] : m->paiAcols[j + 1] - b;
      for (int q = b; q < b + len; ++q) {
        int k = fill[m->paiArows[q]]++;
        rcol[k] = j;
        rpos[k] = q;
      }
    }
  }
  std::vector<std::string> cname(static_cast<size_t>(nc));
  char gen[32];
  for (int j = 0; j < nc; ++j) {
    const char *s = colNames ? m->pszVarNameBuf + m->paiVarNameOff[j] : "";
    if (readable(s)) {
      std::string &d = cname[j];
      d.assign(s);
      for (char &ch : d)
        if (vqi_isBadChar(static_cast<unsigned char>(ch), kVtxBad)) ch = '_';
    } else {
      std::snprintf(gen, sizeof gen, "C%07d", j);
      cname[j] = gen;
    }
  }
  // Cleaning may make two names equal ("a b" and "a_b"): then the kind is
  // written with generated names, so that it reads back to the same model.
  {
    std::unordered_set<std::string> seen;
    bool clash = false;
    for (int j = 0; j < nc && !clash; ++j) clash = !seen.insert(cname[j]).second;
    if (clash)
      for (int j = 0; j < nc; ++j) {
        std::snprintf(gen, sizeof gen, "C%07d", j);
        cname[j] = gen;
      }
  }
  bool rowGenerated = false;
  auto row_name = [&](int i) {
    const char *s = rowNames && !rowGenerated ? m->pszConNameBuf + m->paiConNameOff[i] : "";
    std::string d;
    if (readable(s)) {
      d.assign(s);
      for (char &ch : d)
        if (vqi_isBadChar(static_cast<unsigned char>(ch), kVtxBad)) ch = '_';
    } else {
      std::snprintf(gen, sizeof gen, "R%07d", i);
      d = gen;
    }
    return d;
  };
  {
    std::unordered_set<std::string> seen;
    for (int i = 0; i < nr && !rowGenerated; ++i) rowGenerated = !seen.insert(row_name(i)).second;
  }
  if (m->nObjSense != 1 && m->nObjSense != -1) {
    rc = 2007;
  } else {
    o.buf += m->nObjSense == 1 ? "MINIMIZE\n" : "MAXIMIZE\n";
    for (int j = 0; j < nc; ++j) {
      o.buf += "   ";
      o.buf += vqi_vtx_number(m->padC ? m->padC[j] : 0.0);
      o.buf += ' ';
      o.buf += cname[j];
      o.buf += '\n';
      o.flush_if_big();
    }
    if (m->dObjConst != 0.0) {
      std::string s = vqi_double_text(m->dObjConst, 'f', 16);
      if (s[0] != '-') s.insert(0, 1, '+');
      // Keep the long form when it reads back exactly, else the shortest one.
      double back = 0.0;
      vqi_parse_double(s, &back);
      if (back != m->dObjConst) s = vqi_vtx_number(m->dObjConst);
      o.buf += "   " + s + "\n";
    }
    o.buf += "\nSUBJECT TO\n";
    for (int i = 0; i < nr; ++i) {
      char t = m->pszConTypes[i];
      char sc = t == 'L' ? '<' : t == 'E' ? '=' : t == 'G' ? '>' : '~';
      const char *pre = sc == '~' ? "!" : "";
      o.buf += pre;
      o.buf += row_name(i);
      o.buf += ')';
      for (int k = rbeg[i]; k < rbeg[i + 1]; ++k) {
        if (k > rbeg[i]) o.buf += pre;
        o.buf += "   ";
        o.buf += vqi_vtx_number(m->padAcoef[rpos[k]]);
        o.buf += ' ';
        o.buf += cname[rcol[k]];
        o.buf += '\n';
      }
      if (rbeg[i + 1] > rbeg[i]) o.buf += pre;
      o.buf += "   ";
      o.buf += sc;
      o.buf += ' ';
      o.buf += vqi_vtx_number(m->padB[i]);
      o.buf += " \n";
      o.flush_if_big();
    }
    o.buf += "\nEND\n";
    for (int j = 0; j < nc; ++j) {
      double l = m->padL[j], u = m->padU[j];
      if (l <= -inf && u >= inf) {
        o.buf += "FREE ";
        if (cname[j].size() < 8) o.buf.append(8 - cname[j].size(), ' ');
        o.buf += cname[j] + "\n";
        continue;
      }
      if (l <= -inf) l = -1e30;
      if (l != 0.0) {
        o.buf += "SLB   ";
        if (cname[j].size() < 8) o.buf.append(8 - cname[j].size(), ' ');
        o.buf += cname[j] + " " + vqi_vtx_number(l) + "\n";
      }
      if (u < 1e30) o.buf += "SUB   " + cname[j] + " " + vqi_vtx_number(u) + "\n";
      o.flush_if_big();
    }
    if (m->pszVarTypes) {
      for (int j = 0; j < nc; ++j) {
        char t = m->pszVarTypes[j];
        if (t != 'I' && t != 'B') continue;
        // INT marks 0/1 columns; an integer column is GIN whatever its
        // bounds, so that it reads back with its own type.
        o.buf += t == 'B' ? "INT  " : "GIN  ";
        if (cname[j].size() < 8) o.buf.append(8 - cname[j].size(), ' ');
        o.buf += cname[j] + "\n";
        o.flush_if_big();
      }
    }
  }
  o.flush();
  if (std::fflush(f) != 0 || std::ferror(f)) rc = rc ? rc : 2002;
  if (std::fclose(f) != 0 && !rc) rc = 2002;
  return rc;
}

extern "C" {

VQ_API int VQwriteVARKOFile(pVQmodel model, const char *pszFname) {
  return vqi_api_guard([&] { return vqi_write_vtx(model, pszFname); });
}

}  // extern "C"
