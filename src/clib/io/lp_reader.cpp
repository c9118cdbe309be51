// LP-format reader: an objective and constraints with "name:" labels, both
// with quadratic terms in "[ ... ]", and bounds / binaries / generals /
// integers / semi-continuous / sos sections. The
// text (a file read whole through the stream layer, plain or gzip, or a
// caller's buffer) is split into lines and parsed by the shared text-model
// scanner into a build record; the model is loaded through the public
// loaders only when the whole text was read without error, so a refused
// text leaves the model empty with the failing line recorded. Indicator
// constraints ("b = 1 -> row") are refused with 2029: the model store has
// no form for them.
#include "clib/io/text_model.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/model_builder.h"
#include "clib/base/vq_internal.h"
#include "clib/io/model_parts.h"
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
  // Sets of the "sos" section.
  std::vector<char> setTypes;
  std::vector<std::vector<int>> setMembers;
  std::vector<std::vector<double>> setWeights;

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

  // "name: S1:: x1:1 x2:2" opens a set of type S1 or S2 (the name is
  // optional and not kept); its members "column:weight" go on over the
  // following lines until the next set or section. A member that names no
  // column yet defines one, as the objective and the rows do.
  int sos_line(const char *p) {
    while (*p) {
      while (vqi_isWhite(static_cast<unsigned char>(*p))) ++p;
      if (!*p) break;
      const char *b = p;
      while (*p && !vqi_isWhite(static_cast<unsigned char>(*p))) ++p;
      std::string tok(b, static_cast<size_t>(p - b));
      if (tok.size() > 2 && tok.compare(tok.size() - 2, 2, "::") == 0) {
        std::string ty = tok.substr(0, tok.size() - 2);
        size_t colon = ty.rfind(':');
        if (colon != std::string::npos) ty.erase(0, colon + 1);
        if (ty.size() != 2 || (ty[0] != 's' && ty[0] != 'S') || (ty[1] != '1' && ty[1] != '2')) return 2025;
        setTypes.push_back(static_cast<char>(ty[1] - '0'));
        setMembers.emplace_back();
        setWeights.emplace_back();
        continue;
      }
      if (tok.back() == ':') continue;  // the set's name
      if (setTypes.empty()) return 2025;
      size_t colon = tok.rfind(':');
      std::string name = tok.substr(0, colon);
      double w = static_cast<double>(setMembers.back().size());
      if (colon != std::string::npos) {
        const char *q = tok.c_str() + colon + 1;
        int ex;
        if (!vqi_isValue(q) || vqi_readValue(&q, &w, &ex) || !ex || *q) return 2025;
      }
      if (!vqi_isColname(name.c_str(), t.nameStart)) return 2025;
      setMembers.back().push_back(t.column(name, true));
      setWeights.back().push_back(w);
    }
    return 0;
  }

  // Sets with their members in the order of their weights.
  int load_sets() {
    if (setTypes.empty()) return 0;
    for (size_t s = 0; s < setTypes.size(); ++s) {
      std::vector<size_t> order(setMembers[s].size());
      for (size_t k = 0; k < order.size(); ++k) order[k] = k;
      const std::vector<double> &w = setWeights[s];
      std::stable_sort(order.begin(), order.end(), [&w](size_t a, size_t b) { return w[a] < w[b]; });
      std::vector<int> sorted;
      for (size_t k : order) sorted.push_back(setMembers[s][k]);
      setMembers[s] = std::move(sorted);
    }
    return vqi_load_read_sets(t.model, setTypes, setMembers);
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
      const bool quadOpen = t.inQuad;
      if (t.start_constraints(&p)) {
        if (quadOpen) return 2025;  // "[" left open in the objective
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
    if (state == LP_SOS) return sos_line(p);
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
      if (t.inQuad) return 2025;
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
  if (!rc) rc = rd.load_sets();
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
