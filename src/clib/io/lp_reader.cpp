// LP-format reader: an objective, constraints with "name:" labels, and
// bounds / binaries / generals / integers / semi-continuous sections; the
// lines of an "sos" section are skipped with a warning. The
// text (a file read whole through the stream layer, plain or gzip, or a
// caller's buffer) is split into lines and parsed by the shared text-model
// scanner into a build record; the model is loaded through the public
// loaders only when the whole text was read without error, so a refused
// text leaves the model empty with the failing line recorded. Quadratic
// terms ("[ ... ]") and indicator constraints ("b = 1 -> row") lie outside
// this linear format and are refused with 2029.
#include "clib/io/text_model.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/model_builder.h"
#include "clib/base/vq_internal.h"
#include "varko.h"

namespace {

constexpr double kInf = 1e30;

enum LpState {
  LP_SENSE = 1,
  LP_OBJ = 2,
  LP_CONS = 3,
  LP_BOUNDS = 4,
  LP_INTS = 5,
  LP_BINS = 6,
  LP_GENS = 7,
  LP_SOS = 8,
  LP_END = 9,
  LP_SEMI = 10
};

struct LpReader {
  TextModelReader t;
  int state = LP_SENSE;
  bool endMet = false;

  LpReader() {
    t.nameStart = VQI_LP_NAMESTART;
    t.nameStop = " \t\n\r+-<>=";
    t.labelTerm = ':';
    t.quadBrackets = true;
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
      std::string name = t.read_name(&c);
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
      int j = t.column(name, false);
      if (j < 0) {
        t.log("\nBounds: Ignoring unknown variable at line %d.", t.line);
      } else {
        if (lead) {
          if (ls == '<') t.lb[j] = lv;
          else if (ls == '>') t.ub[j] = lv;
          else t.lb[j] = t.ub[j] = lv;
        }
        if (trail) {
          if (ts == '<') t.ub[j] = tv;
          else if (ts == '>') t.lb[j] = tv;
          else t.lb[j] = t.ub[j] = tv;
        }
        if (isFree) {
          t.lb[j] = -kInf;
          t.ub[j] = kInf;
        }
      }
      if (c == before) return 2025;
    }
    return 0;
  }

  int names(const char *c) {
    while (*c) {
      if (!vqi_isColname(c, VQI_LP_NAMESTART)) return 2025;
      std::string name = t.read_name(&c);
      int j = t.column(name, false);
      if (j < 0) {
        if (state == LP_BINS) t.log("\nBinaries: Ignoring unknown variable at line %d.", t.line);
        if (state == LP_SEMI) t.log("\nSemi-continuous: Ignoring unknown variable at line %d.", t.line);
        continue;
      }
      if (state == LP_BINS) {
        t.lb[j] = 0.0;
        t.ub[j] = 1.0;
        t.colType[j] = 'B';
      } else if (state == LP_SEMI) {
        t.semicont[j] = 1;
      } else {
        t.colType[j] = 'I';
      }
    }
    return 0;
  }

  int section_keyword(const char **p) {
    struct Kw {
      const char *pattern;
      int state;
    };
    static const Kw kws[] = {{"bound[s]", LP_BOUNDS},      {"bin[ary]", LP_BINS},   {"bin[aries]", LP_BINS},
                             {"gen[erals]", LP_GENS},      {"int[egers]", LP_INTS}, {"sos", LP_SOS},
                             {"end", LP_END},              {"semi[-continuous]", LP_SEMI},
                             {"semi[s]", LP_SEMI}};
    for (const Kw &k : kws)
      if (vqi_isKeyword(p, k.pattern)) return k.state;
    return 0;
  }

  int handle_line(std::string &raw) {
    const char *p = t.begin_line(raw, '\\');
    if (!*p) return 0;
    std::string dropped;
    if (state == LP_SENSE) {
      if (vqi_isKeyword(&p, "max[imize]")) {
        t.sense = -1;
      } else if (vqi_isKeyword(&p, "min[imize]")) {
        t.sense = 1;
      } else {
        t.log("\nUnexpected or missing token. Invalid LP format. ");
        return 2025;
      }
      state = LP_OBJ;
      vqi_isRowname(&p, &dropped, ':');
    } else if (state == LP_OBJ) {
      if (t.start_constraints(&p)) {
        state = LP_CONS;
      } else {
        vqi_isRowname(&p, &dropped, ':');
      }
    } else {
      int s = section_keyword(&p);
      if (s) {
        if (state == LP_CONS && t.row_in_progress()) return 2025;  // constraint left unfinished
        state = s;
        if (s == LP_END) endMet = true;
      } else if (state == LP_CONS) {
        t.take_label(&p);
      } else if (state == LP_END) {
        return 0;
      }
    }
    if (state == LP_CONS && (std::strstr(p, "->") || std::strstr(p, "<-")))
      return 2029;  // indicator constraints: not loadable
    if (state == LP_SOS) {
      if (*p) t.log("\nSOS: Ignoring unknown tags at line %d. ", t.line);
      return 0;
    }
    std::string prep = vqi_prepareLine(p);
    const char *c = prep.c_str();
    if (!*c) return 0;
    switch (state) {
      case LP_SENSE:
        return 2025;
      case LP_OBJ:
        return t.expression(c, true);
      case LP_CONS:
        return t.expression(c, false);
      case LP_BOUNDS:
        return bounds(c);
      case LP_INTS:
      case LP_BINS:
      case LP_GENS:
      case LP_SEMI:
        return names(c);
      default:
        return 0;
    }
  }

  int finish() {
    if (state == LP_SENSE) return 2025;  // no objective keyword
    if (state == LP_OBJ) {
      t.put_objective();  // text ended before any constraint
    } else if (state == LP_CONS && t.row_in_progress()) {
      return 2025;
    }
    return 0;
  }
};

}  // namespace

// Reads an LP-format model held in memory (text of `length` bytes).
int vqi_readLPText(Model *model, const char *text, long long length) {
  if (!model || !text) return 2010;
  if (model->nCons > 0 || model->nVars > 0) return 2030;
  vqi_model_set_file_error(model, 0, nullptr);
  LpReader rd;
  rd.t.model = model;
  if (length < 1) {
    rd.t.log("\nLP stream is too short.");
    return 2003;
  }
  int rc = rd.t.read_text(
      text, length, [&rd](std::string &raw) { return rd.handle_line(raw); }, [&rd] { return rd.finish(); });
  if (rc) return rc;
  if (!rd.endMet) rd.t.log("\nMissing token 'END'");
  rd.t.log("\nProcessed %d lines in LP format.", rd.t.line);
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
