// Reader of MPX algebraic model text. The objective and constraints are
// prepared (sense word turned into a trailing relation, the subject-to
// keyword blanked, single equal signs doubled) and handed to the
// expression-parser library, which returns them as an instruction-list
// model; the sections that follow (bounds, binary and general integer
// variables) are read here and written into that model before it is loaded.
// Section keywords count only at the start of a word, and reads on one
// environment are serialised on its parser context.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/model_builder.h"
#include "clib/base/vq_internal.h"
#include "clib/common/muParserDLL_dyn/expr_parser.h"
#include "clib/io/text_model.h"
#include "clib/simplex/model_stats.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

namespace {

constexpr int kLineMax = 1024;
constexpr size_t kNameMax = 255;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool section_blank(char c) { return blank(c) || c == ';'; }
bool relation_char(char c) { return c == '<' || c == '=' || c == '>'; }
bool value_char(char c) { return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'); }
bool name_start(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || (c && std::strchr("!\"#$%&(),.;?_'{}~@`", c));
}
// Characters after a blank that keep the blank during compaction.
bool name_begin(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || (c && std::strchr("\"#$%&(:,.?_'{}~@`", c));
}
bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Matches a keyword pattern at s[p]: letters compare without case; "[xyz]"
// takes as many of its letters, in order, as the text supplies; a bracket of
// blanks allows up to that many blanks. The match must end at the end of the
// text, a blank or a relation character. Returns the length or 0.
size_t match(const std::string &s, size_t p, const char *pat) {
  size_t q = p;
  for (const char *c = pat; *c;) {
    if (*c == '[') {
      const char *e = std::strchr(c, ']');
      for (const char *k = c + 1; k < e; ++k) {
        if (q < s.size() && (*k == ' ' ? (s[q] == ' ' || s[q] == '\t')
                                       : std::tolower(static_cast<unsigned char>(s[q])) == *k))
          ++q;
        else if (*k != ' ')
          break;
      }
      c = e + 1;
    } else {
      if (q >= s.size() || std::tolower(static_cast<unsigned char>(s[q])) != *c) return 0;
      ++q;
      ++c;
    }
  }
  if (q < s.size() && !blank(s[q]) && !relation_char(s[q])) return 0;
  return q - p;
}

enum Section { NONE, BOUNDS, BINARY, GENERAL, INTEGERS, SOS, AFTER_END };

// A section keyword at s[p]: its section and length, or NONE.
Section section_at(const std::string &s, size_t p, size_t *len) {
  static const struct {
    const char *pat;
    Section sec;
  } keys[] = {{"bound[s]", BOUNDS},  {"bin[ary]", BINARY}, {"bin[aries]", BINARY}, {"gen[erals]", GENERAL},
              {"int[egers]", INTEGERS}, {"sos", SOS},     {"end", AFTER_END}};
  for (const auto &k : keys)
    if (size_t n = match(s, p, k.pat)) {
      *len = n;
      return k.sec;
    }
  return NONE;
}

// The objective rewrite: the sense word becomes a trailing "<0" or ">0" and
// the subject-to keyword is blanked. Sets the start of the constraints.
int fix_mpx(std::string &s, size_t *consStart) {
  size_t b = 0;
  while (b < s.size() && blank(s[b])) ++b;
  if (b >= s.size()) return 2008;
  const size_t semi = s.find(';', b);
  if (semi == std::string::npos) return 2008;
  size_t lastBlank = std::string::npos, sensePos = std::string::npos;
  char sense = 0;
  bool inFirstRun = false, runDone = false;
  for (size_t i = b; i < semi; ++i) {
    if (blank(s[i])) {
      if (!runDone) {
        inFirstRun = true;
        lastBlank = i;
      }
    } else if (inFirstRun) {
      runDone = true;
      inFirstRun = false;
    }
    const char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    if (sensePos == std::string::npos && lc == 'm' && i + 1 < semi) {
      const char n = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i + 1])));
      if (n == 'a' || n == 'i') {
        sensePos = i;
        sense = n;
      }
    }
    if (s[i] == '(') {
      size_t k = i + 1;
      while (k < semi && blank(s[k])) ++k;
      if (k < semi && s[k] == '+') s[k] = ' ';
    }
  }
  if (lastBlank == std::string::npos || sensePos == std::string::npos || lastBlank < 1) return 2008;
  if (sensePos < lastBlank)
    for (size_t i = sensePos; i < lastBlank; ++i) s[i] = ' ';
  for (size_t i = lastBlank + 1; i < semi; ++i) s[i - 2] = s[i];
  s[semi - 2] = sense == 'i' ? '<' : '>';
  s[semi - 1] = '0';
  size_t p = semi + 1;
  while (p < s.size() && blank(s[p])) ++p;
  size_t n = 0;
  for (const char *k : {"s[ubject][   ]t[o]", "s[uch][    ]t[hat]", "s[.][    ]t[.]"})
    if ((n = match(s, p, k))) break;
  for (size_t i = 0; i < n; ++i) s[p + i] = ' ';
  *consStart = p + n;
  return 0;
}

// Value of a section item: a signed infinity or a number.
bool read_value(const std::string &s, size_t *p, double *v) {
  const size_t b = *p;
  if (b < s.size() && (s[b] == '+' || s[b] == '-')) {
    size_t n = match(s, b + 1, "inf[inity]");
    // The infinity ends at any non-letter here (the line is compacted).
    if (!n && s.size() >= b + 4 && (s.compare(b + 1, 3, "inf") == 0 || s.compare(b + 1, 3, "INF") == 0 ||
                                    s.compare(b + 1, 3, "Inf") == 0)) {
      n = 3;
      if (s.size() >= b + 9 && strncasecmp(s.c_str() + b + 1, "infinity", 8) == 0) n = 8;
      if (b + 1 + n < s.size() && std::isalnum(static_cast<unsigned char>(s[b + 1 + n]))) n = 0;
    }
    if (n) {
      *v = s[b] == '-' ? -1e30 : 1e30;
      *p = b + 1 + n;
      return true;
    }
  }
  if (b >= s.size() || !value_char(s[b])) return false;
  const char *start = s.c_str() + b;
  char *end = nullptr;
  const double d = std::strtod(start, &end);
  if (end == start || std::isnan(d)) return false;
  *v = d;
  *p = b + static_cast<size_t>(end - start);
  return true;
}

// A relation reduced to '<', '>' or '=', or 0.
char read_relation(const std::string &s, size_t *p) {
  static const struct {
    const char *t;
    char r;
  } rels[] = {{"<=", '<'}, {"=<", '<'}, {">=", '>'}, {"=>", '>'}, {"==", '='}, {"<", '<'}, {">", '>'}, {"=", '='}};
  for (const auto &r : rels)
    if (s.compare(*p, std::strlen(r.t), r.t) == 0) {
      *p += std::strlen(r.t);
      return r.r;
    }
  return 0;
}

struct Read {
  Model *m = nullptr;
  ExprParserContext *c = nullptr;
  void *parser = nullptr;
  int printLevel = 0;
  int lines = 0;
  std::string fileTitle;  // a file read names an untitled model after the file
  int errLine = 0;
  // Outputs of the library.
  int nObj = 0, nCons = 0, nVars = 0, codeLen = 0, nNums = 0, errKind = 0;
  int *objSense = nullptr, *objBeg = nullptr, *objLen = nullptr, *conBeg = nullptr, *conLen = nullptr,
      *code = nullptr;
  char *conType = nullptr, *varType = nullptr;
  double *nums = nullptr, *x0 = nullptr, *lb = nullptr, *ub = nullptr;

  ~Read() {
    for (void *p : {static_cast<void *>(objSense), static_cast<void *>(objBeg), static_cast<void *>(objLen),
                    static_cast<void *>(conBeg), static_cast<void *>(conLen), static_cast<void *>(code),
                    static_cast<void *>(conType), static_cast<void *>(varType), static_cast<void *>(nums),
                    static_cast<void *>(x0), static_cast<void *>(lb), static_cast<void *>(ub)})
      std::free(p);
    if (parser && c->mupRelease) reinterpret_cast<void (*)(void *)>(c->mupRelease)(parser);
  }

  int error() { return reinterpret_cast<int (*)(void *)>(c->mupError)(parser); }

  // Index of the variable whose name starts at s[*p], or -1.
  int colname(const std::string &s, size_t *p) {
    size_t e = *p;
    while (e < s.size() && !std::strchr(" \t\n\r+-<>=", s[e])) ++e;
    std::string name = s.substr(*p, e - *p);
    if (name.size() > kNameMax) name.resize(kNameMax);  // names longer than the store's are cut
    int idx = -1;
    reinterpret_cast<void (*)(void *, const char *, int *)>(c->mupGetVarOrderByName)(parser, name.c_str(), &idx);
    *p = e;
    if (*p < s.size() && blank(s[*p])) ++*p;
    return idx < nVars ? idx : -1;
  }

  int bound_item(const std::string &s, size_t *p) {
    char before = 0;
    double vb = 0;
    if (value_char(s[*p]) && !(s[*p] == '.' && !(*p + 1 < s.size() && std::isdigit(s[*p + 1])))) {
      if (!read_value(s, p, &vb)) return 2025;
      before = read_relation(s, p);
      if (!before) return 2025;
      while (*p < s.size() && s[*p] == ' ') ++*p;
    }
    if (*p >= s.size() || !name_start(s[*p])) return 2025;
    const int j = colname(s, p);
    if (j < 0) {
      if (printLevel >= 2) VQlogmod(m, printLevel, "\nBounds: Ignoring unknown variable at line offset %d.", lines);
      double v;
      if (!read_relation(s, p) || !read_value(s, p, &v)) return before ? 0 : 2025;
      return 0;
    }
    if (before == '<') lb[j] = vb;
    else if (before == '>') ub[j] = vb;
    else if (before == '=') lb[j] = ub[j] = vb;
    if (s.size() - *p >= 4 && strncasecmp(s.c_str() + *p, "free", 4) == 0) {
      *p += 4;
      lb[j] = -1e30;
      ub[j] = 1e30;
      return 0;
    }
    const char after = read_relation(s, p);
    if (!after) return before ? 0 : 2025;
    double v;
    if (!read_value(s, p, &v)) return 2025;
    if (after == '<') ub[j] = v;
    else if (after == '>') lb[j] = v;
    else lb[j] = ub[j] = v;
    return 0;
  }

  // One section line (without its line end).
  int section_line(Section &sec, bool &endSeen, const std::string &raw) {
    size_t p = 0;
    while (p < raw.size() && section_blank(raw[p])) ++p;
    size_t len = 0;
    const Section k = section_at(raw, p, &len);
    if (k != NONE) {
      sec = k;
      if (k == AFTER_END) endSeen = true;
      p += len;
    }
    // Compaction: blanks go, except one before a name; then sign runs shrink.
    std::string t;
    for (size_t i = p; i < raw.size(); ++i) {
      const char ch = raw[i];
      if (section_blank(ch)) {
        const char n = i + 1 < raw.size() ? raw[i + 1] : 0;
        const bool pointValue = n == '.' && i + 2 < raw.size() && value_char(raw[i + 2]);
        if (name_begin(n) && !pointValue && !t.empty()) t.push_back(' ');
        continue;
      }
      if ((ch == '+' || ch == '-') && !t.empty() && (t.back() == '+' || t.back() == '-')) {
        t.back() = (t.back() == ch) ? '+' : '-';
        continue;
      }
      t.push_back(ch);
    }
    if (t.empty()) return 0;
    if (sec == NONE || sec == AFTER_END) return 2025;
    if (sec == SOS) {
      if (printLevel >= 2) VQlogenv(m->env, 1, "\nSOS: Ignoring unsupported tags at line %d. ", lines);
      return 0;
    }
    size_t q = 0;
    while (q < t.size()) {
      while (q < t.size() && t[q] == ' ') ++q;
      if (q >= t.size()) break;
      if (sec == BOUNDS) {
        if (int rc = bound_item(t, &q)) return rc;
        continue;
      }
      if (!name_start(t[q])) return 2025;
      const int j = colname(t, &q);
      if (j < 0) {
        if (sec == BINARY && printLevel >= 2)
          VQlogmod(m, printLevel, "\nBinaries: Ignoring unknown variable at line offset %d.", lines);
        continue;
      }
      if (sec == BINARY) {
        lb[j] = 0;
        ub[j] = 1;
        varType[j] = 'B';
      } else {
        varType[j] = 'I';
      }
    }
    return 0;
  }

  int run(const char *text, int length) {
    std::string s(text, strnlen(text, static_cast<size_t>(length)));
    // The library.
    if (!m->env->exprParser)
      if (int rc = VQloadMuParser(m->env)) return rc;
    c = static_cast<ExprParserContext *>(m->env->exprParser);
    if (!c) return 2080;
    for (void *fn : {c->mupCreate, c->mupEnableOrderInex, c->mupError, c->mupSetErrorHandler, c->mupSetArgSep,
                     c->mupSetDecSep, c->mupSetVarFactory, c->mupSetExpr, c->mupGetMPIData, c->mupGetErrorPos,
                     c->mupGetErrorMsg, c->mupGetErrorToken, c->mupGetErrorCode, c->mupGetVarOrderByName,
                     c->mupGetVarNameByOrder})
      if (!fn) return -2083;  // recorded nowhere
    std::lock_guard<std::mutex> g(c->lock);
    vqi_model_set_file_error(m, 0, nullptr);
    parser = reinterpret_cast<void *(*)(int)>(c->mupCreate)(0);
    if (!parser) return 2015;
    reinterpret_cast<void (*)(void *, int)>(c->mupEnableOrderInex)(parser, 1);
    if (error()) return 2015;
    reinterpret_cast<void (*)(void *, void (*)(void *, void *), void *)>(c->mupSetErrorHandler)(
        parser, mupCallbackOnError, c);
    if (error()) return 2015;
    reinterpret_cast<void (*)(void *, char)>(c->mupSetArgSep)(parser, ';');
    if (error()) return 2015;
    reinterpret_cast<void (*)(void *, char)>(c->mupSetDecSep)(parser, '.');
    if (error()) return 2015;
    reinterpret_cast<void (*)(void *, double *(*)(const char *, void *), void *, void *(*)(size_t))>(
        c->mupSetVarFactory)(parser, mupCallbackAddVariableDyn, c, mupMalloc);
    if (error()) return 2015;
    size_t consStart = 0;
    if (int rc = fix_mpx(s, &consStart)) return rc;
    // The first section keyword at the start of a word.
    size_t kw = std::string::npos, kwLen = 0;
    for (size_t p = consStart; p < s.size(); ++p) {
      if (blank(s[p])) continue;
      if (p > 0 && name_char(s[p - 1])) continue;
      if (section_at(s, p, &kwLen) != NONE) {
        kw = p;
        break;
      }
    }
    if (kw == std::string::npos) return 2008;
    size_t semi = kw + kwLen;
    while (semi > consStart && s[semi - 1] != ';') --semi;
    if (semi <= consStart) return 2008;
    --semi;
    std::string alg = s.substr(0, semi);
    // Every single "=" is doubled by removing the nearest space to its left.
    for (size_t i = 0; i < alg.size(); ++i) {
      if (alg[i] != '=' || (i > 0 && (alg[i - 1] == '<' || alg[i - 1] == '>'))) continue;
      const size_t sp = i == 0 ? std::string::npos : alg.rfind(' ', i - 1);
      if (sp == std::string::npos) return 2008;
      alg.erase(sp, 1);
      alg.insert(i, 1, '=');
      ++i;
    }
    reinterpret_cast<void (*)(void *, const char *)>(c->mupSetExpr)(parser, alg.c_str());
    if (error()) {
      errLine = reinterpret_cast<int (*)(void *)>(c->mupGetErrorPos)(parser);
      return 2015;
    }
    reinterpret_cast<void (*)(void *, int *, int *, int *, int **, char **, char **, int **, int **, int **, int **,
                              int **, int *, double **, int *, double **, double **, double **, int *)>(
        c->mupGetMPIData)(parser, &nObj, &nCons, &nVars, &objSense, &conType, &varType, &objBeg, &objLen, &conBeg,
                          &conLen, &code, &codeLen, &nums, &nNums, &x0, &lb, &ub, &errKind);
    if (error()) {
      errLine = reinterpret_cast<int (*)(void *)>(c->mupGetErrorPos)(parser);
      return errKind == 1 || errKind == 3 ? 2015 : errKind == 2 ? 2001 : 2008;
    }
    if (!objSense || !varType || !lb || !ub || nVars < 0) return 2008;
    // Print level and the section part.
    int lp = 0, mip = 0;
    VQgetModelIntParameter(m, VQ_IPARAM_LP_PRINTLEVEL, &lp);
    VQgetModelIntParameter(m, VQ_IPARAM_MIP_PRINTLEVEL, &mip);
    printLevel = std::max(lp < 1 ? 0 : lp, mip);
    Section sec = NONE;
    bool endSeen = false;
    size_t p = semi + 1;
    while (p < s.size()) {
      size_t e = s.find('\n', p);
      const size_t len = (e == std::string::npos ? s.size() : e) - p;
      ++lines;
      if (len > static_cast<size_t>(kLineMax)) {
        if (printLevel >= 2) VQlogenv(m->env, 1, "\nLimit of %d chars per line exceeded.", kLineMax);
        errLine = lines;
        return 2008;
      }
      std::string line = s.substr(p, len);
      if (int rc = section_line(sec, endSeen, line)) {
        errLine = lines;
        return rc;
      }
      if (e == std::string::npos) break;
      p = e + 1;
    }
    errLine = lines;
    if (int rc = VQloadInstruct(m, nCons, nObj, nVars, nNums, objSense, conType, varType, code, codeLen, nullptr, nums,
                                x0, objBeg, objLen, conBeg, conLen, lb, ub))
      return rc;
    // Names: the parser's variable names, "R%07d" rows.
    int mv = 0, mc = 0;
    VQgetInfo(m, VQ_IINFO_NUM_VARS, &mv);
    VQgetInfo(m, VQ_IINFO_NUM_CONS, &mc);
    std::vector<std::string> cn(mc), vn(mv);
    std::vector<char> buf(1 << 16);
    for (int j = 0; j < mv; ++j) {
      if (j < nVars) {
        buf[0] = 0;
        reinterpret_cast<void (*)(void *, int, char *)>(c->mupGetVarNameByOrder)(parser, j, buf.data());
        vn[j] = buf.data();
      } else {
        char t[24];
        std::snprintf(t, sizeof t, "AUX%07d", j - nVars);
        vn[j] = t;
      }
    }
    for (int i = 0; i < mc; ++i) {
      char t[24];
      std::snprintf(t, sizeof t, i < nCons ? "R%07d" : "RX%07d", i < nCons ? i : i - nCons);
      cn[i] = t;
    }
    std::vector<char *> cp, vp;
    for (auto &x : cn) cp.push_back(x.data());
    for (auto &x : vn) vp.push_back(x.data());
    cp.push_back(nullptr);
    vp.push_back(nullptr);
    char streamTitle[48];
    std::snprintf(streamTitle, sizeof streamTitle, "Stream_%p", static_cast<void *>(m));
    std::string titleText = fileTitle.empty() ? streamTitle : fileTitle;
    char *title = titleText.data();
    const bool noTitle = !m->pszTitle || !m->pszTitle[0] || std::strcmp(m->pszTitle, "NO_TITLE") == 0;
    if (int rc = VQloadNameData(m, noTitle ? title : nullptr, nullptr, nullptr, nullptr, nullptr,
                                mc > 0 ? cp.data() : nullptr, mv > 0 ? vp.data() : nullptr, nullptr))
      return rc;
    if (printLevel >= 2 && !endSeen) std::printf("\nMissing token 'END'");
    VQlogmod(m, printLevel, "\nProcessed %d lines in MPX format.", lines);
    VQI_LoadAllStats(m);
    return 0;
  }
};

int read_stream(Model *m, const char *text, int length, const char *fileTitle = nullptr) {
  if (!m || !text) return VQERR_ILLEGAL_NULL_POINTER;
  if (length < 0) return VQERR_ILLEGAL_NULL_POINTER;
  Read r;
  r.m = m;
  if (fileTitle) r.fileTitle = fileTitle;
  int rc = r.run(text, length);
  if (rc == -2083) return 2083;
  if (rc) {
    char msg[48];
    std::snprintf(msg, sizeof msg, "Error at line %d.", r.errLine);
    vqi_model_set_file_error(m, r.errLine, msg);
    if (r.printLevel >= 2) std::printf("\n%s", msg);
  }
  return rc;
}

int read_file(Model *m, const char *path) {
  if (!m || !path) return VQERR_ILLEGAL_NULL_POINTER;
  std::string text;
  if (int rc = vqi_file2str(m->env, path, &text)) return rc;
  if (text.size() > static_cast<size_t>(INT32_MAX)) return VQERR_OUT_OF_MEMORY;
  return read_stream(m, text.c_str(), static_cast<int>(text.size()), path);
}

}  // namespace

extern "C" {

VQ_API int VQreadMPXFile(pVQmodel model, const char *pszFname) {
  return vqi_api_guard([&] { return read_file(model, pszFname); });
}

VQ_API int VQreadMPXStream(pVQmodel model, const char *pszStream, int nStreamLen) {
  return vqi_api_guard([&] { return read_stream(model, pszStream, nStreamLen); });
}

}  // extern "C"
