// Reader of the library's own vtx text format: optional title lines, an
// objective, constraints with "name)" labels, then one-statement sections
// (free, int, gin, slb, sub) and END. A file (plain or gzip, through the
// stream layer) or a caller's text is split into lines and parsed with the
// shared text-model scanner; the model is loaded only when the whole text
// was read without error, so a refused text leaves it empty with the failing
// line recorded. Lines and names may be of any length.
#include <cstdio>
#include <cstring>
#include <string>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/model_builder.h"
#include "clib/base/vq_internal.h"
#include "clib/io/text_model.h"
#include "bnb/lt_timer.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

namespace {

enum VtxState {
  VS_DONE = 0,
  VS_START = 1,
  VS_TITLE = 2,
  VS_OBJ = 3,
  VS_CONS = 4,
  VS_INT = 5,
  VS_GIN = 6,
  VS_SLB = 7,
  VS_SUB = 8,
  VS_FREE = 9,
  VS_END = 10
};

struct VtxReader {
  TextModelReader t;
  int state = VS_START;
  bool endMet = false;

  VtxReader() {
    t.nameStart = VQI_VTX_NAMESTART;
    t.nameStop = " \t\n\r+-<>=!)";
    t.labelTerm = ')';
  }

  int section_keyword(const char **p) {
    struct Kw {
      const char *pattern;
      int state;
    };
    static const Kw kws[] = {{"free", VS_FREE}, {"int", VS_INT}, {"gin", VS_GIN},
                             {"slb", VS_SLB},   {"sub", VS_SUB}, {"end", VS_END}};
    for (const Kw &k : kws)
      if (vqi_isKeyword(p, k.pattern)) return k.state;
    return -1;
  }

  // One "int" or "gin" name on a prepared line.
  int type_statement(const char **c) {
    if (!vqi_isColname(*c, t.nameStart)) return 2025;
    std::string name = t.read_name(c);
    int j = t.column(name, false);
    if (j < 0) {
      if (state == VS_INT) t.log("\nINT: Ignoring unknown variable at line %d.", t.line);
    } else if (state == VS_INT) {
      t.lb[j] = 0.0;
      t.ub[j] = 1.0;
      t.colType[j] = 'B';
    } else {
      t.colType[j] = 'I';
    }
    state = VS_DONE;
    return 0;
  }

  // One "slb", "sub" or "free" statement. The bound sections read the raw
  // line, so the name and the value are separated by white space.
  int bound_statement(const char **cur) {
    const char *c = *cur;
    if (!vqi_isColname(c, t.nameStart)) return 2025;
    std::string name = t.read_name(&c);
    int j = t.column(name, false);
    if (j < 0) {
      const char *tag = state == VS_SLB ? "SLB" : state == VS_SUB ? "SUB" : "FREE";
      t.log("\n%s: Ignoring unknown variable at line %d.", tag, t.line);
      *cur = c + std::strlen(c);  // rest of the line skipped, section stays open
      return 0;
    }
    if (state == VS_FREE) {
      t.lb[j] = -t.infinity;
      t.ub[j] = t.infinity;
    } else {
      while (vqi_isWhite(static_cast<unsigned char>(*c))) ++c;
      double v;
      int ex;
      if (!vqi_isValue(c) || vqi_readValue(&c, &v, &ex) || !ex) return 2025;
      if (state == VS_SLB)
        t.lb[j] = v;
      else
        t.ub[j] = v;
    }
    while (vqi_isWhite(static_cast<unsigned char>(*c))) ++c;
    state = VS_DONE;
    *cur = c;
    return 0;
  }

  int handle_line(std::string &raw) {
    const char *p = t.begin_line(raw, '!');
    if (!*p) return 0;
    std::string dropped;
    if (state == VS_START || state == VS_TITLE) {
      int sense = vqi_isKeyword(&p, "max[imize]") ? -1 : vqi_isKeyword(&p, "min[imize]") ? 1 : 0;
      if (sense) {
        t.sense = sense;
        state = VS_OBJ;
        vqi_isRowname(&p, &dropped, ')');
      } else if (vqi_isKeyword(&p, "title")) {
        state = VS_TITLE;
      }
    } else if (state == VS_OBJ) {
      if (t.start_constraints(&p)) {
        state = VS_CONS;
      } else {
        vqi_isRowname(&p, &dropped, ')');
      }
    } else {
      int s = section_keyword(&p);
      if (s >= 0) {
        if (state == VS_CONS && t.row_in_progress()) return 2025;  // constraint left unfinished
        if (s == VS_END) {
          endMet = true;
          state = VS_END;
          return 0;  // the rest of the line is ignored
        }
        state = s;
      } else if (state == VS_CONS) {
        t.take_label(&p);
      } else if (state == VS_END) {
        return 0;
      }
    }
    std::string rest;
    if (state == VS_SLB || state == VS_SUB) {
      while (vqi_isWhite(static_cast<unsigned char>(*p))) ++p;
      rest = p;
    } else {
      rest = vqi_prepareLine(p);
    }
    const char *c = rest.c_str();
    while (*c) {
      const char *before = c;
      int rc = 0;
      switch (state) {
        case VS_START:
        case VS_DONE:
          t.log("\nUnexpected or missing token. Invalid VARKO format. ");
          return 2025;
        case VS_TITLE:
          if (!t.hasTitle) {
            t.title = c;
            t.hasTitle = true;
          }
          c += std::strlen(c);
          break;
        case VS_OBJ:
          return t.expression(c, true);
        case VS_CONS:
          return t.expression(c, false);
        case VS_INT:
        case VS_GIN:
          rc = type_statement(&c);
          break;
        case VS_SLB:
        case VS_SUB:
        case VS_FREE:
          rc = bound_statement(&c);
          break;
        default:
          return 0;
      }
      if (rc) return rc;
      if (c == before) return 2025;
    }
    return 0;
  }

  int finish() {
    if (t.line == 0 || t.colNames.empty()) return 2003;
    if (state == VS_OBJ) {
      t.put_objective();  // text ended before any constraint
    } else if (state == VS_CONS && t.row_in_progress()) {
      return 2025;
    }
    return 0;
  }
};

}  // namespace

int vqi_readVTXFile(Model *model, int mode, const char *src, long long length) {
  if (!model || !src) return 2010;
  if (model->nCons > 0 || model->nVars > 0) return 2030;
  vqi_model_set_file_error(model, 0, nullptr);
  VtxReader rd;
  rd.t.model = model;
  if (model->env) rd.t.infinity = model->env->infinity;
  lt_time t0 = lt_get_cputime();
  std::string fileText;
  const char *text = src;
  if (mode == 0) {
    int rc = vqi_file2str(model->env, src, &fileText);
    if (rc) return rc;
    text = fileText.c_str();
    length = static_cast<long long>(fileText.size());
    char dn[264], fn[264], dp[264];
    VQbreakPathName(src, dn, fn, dp);
  } else if (length < 1) {
    rd.t.log("\nVTX stream is too short.");
    return 2003;
  }
  int rc = rd.t.read_text(
      text, length, [&rd](std::string &raw) { return rd.handle_line(raw); }, [&rd] { return rd.finish(); });
  if (rc) return rc;
  if (!model->szSourceName[0]) {
    if (mode == 0)
      std::snprintf(model->szSourceName, sizeof model->szSourceName, "%s", src);
    else
      std::snprintf(model->szSourceName, sizeof model->szSourceName, "stream_%p",
                    static_cast<const void *>(src));
  }
  if (!rd.endMet) rd.t.log("\nMissing token 'END'");
  lt_time t1 = lt_get_cputime();
  lt_time dt = lt_diff_time(&t1, &t0);
  VQlogmod(model, VQI_max_printlevel(model), "\nProcessed %d lines in VARKO format (%.2f secs).\n", rd.t.line,
           lt_get_dsec(dt));
  return 0;
}

extern "C" {

VQ_API int VQreadVARKOFile(pVQmodel model, const char *pszFname) {
  return vqi_api_guard([&] {
    if (!model || !pszFname) return 2010;
    VQlogmod(model, VQI_max_printlevel(model), "\nReading %s in VARKO format", pszFname);
    int mode = 0;
    if (VQgetModelIntParameter(model, VQ_IPARAM_COPY_MODE, &mode) == 0 && (mode & 0x400))
      return vqi_readVTXGrammar(model, pszFname);
    return vqi_readVTXFile(model, 0, pszFname, -1);
  });
}

VQ_API int VQreadVARKOStream(pVQmodel model, const char *pszStream, int nStreamLen) {
  return vqi_api_guard([&] {
    if (!model || !pszStream) return 2010;
    VQlogmod(model, VQI_max_printlevel(model), "\nReading from stream at 0x%p in VARKO format",
             static_cast<const void *>(pszStream));
    return vqi_readVTXFile(model, 1, pszStream, nStreamLen);
  });
}

}  // extern "C"
