// Grammar-driven reader of the vtx format: a scanner that turns a plain
// file into tokens (keywords, names, labels, numbers, signs, relations) and
// a deterministic parser with one token of lookahead for the grammar
//   model  : [TITLE] objective ST constraint+ [END] bound*
//   objective : (MAX | MIN) [LABEL] expression [SIGN NUMBER]
//   constraint: [LABEL] [expression] RELATION [SIGN] NUMBER
//   bound  : FREE NAME | GIN (NAME | NUMBER) | INT (NAME | NUMBER)
//          | SUB NAME SIGN* NUMBER | SLB NAME SIGN* NUMBER | QCP | TITLE
// Every action runs as soon as its rule is complete, before the next token
// is scanned, so a sign or label of the next statement never reaches the
// current one. Line ends carry no meaning; "$" ends the model text. The
// model is built with the shared text-model builder and loaded only when
// the whole file was accepted.
#include <cctype>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/model_builder.h"
#include "clib/base/vq_internal.h"
#include "clib/common/num_text.h"
#include "clib/io/text_model.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

namespace {

enum Tok {
  T_EOF = 0,
  T_TITLE,
  T_MAX,
  T_MIN,
  T_ST,
  T_END,
  T_FREE,
  T_GIN,
  T_INT,
  T_SUB,
  T_SLB,
  T_QCP,
  T_SIGN,
  T_NUMBER,
  T_NAME,
  T_LABEL,
  T_RELATION
};

struct Grammar {
  FILE *f = nullptr;
  // Input buffer refilled from the file.
  char buf[16384];
  size_t len = 0, pos = 0;
  bool eof = false, ioerr = false;
  // Token values.
  std::string string;     // text of the last name
  std::string rowstring;  // text of the last label, ")" included
  double number = 0.0;
  int sign = 0;
  char ctype = 'E';
  int ncons = 0, nterms = 0;
  // One token of lookahead, scanned on demand.
  int look = -1;
  TextModelReader t;

  int peekc(size_t k = 0) {
    while (pos + k >= len && !eof) {
      if (pos > 0) {
        std::memmove(buf, buf + pos, len - pos);
        len -= pos;
        pos = 0;
      }
      size_t room = sizeof buf - len;
      if (room > 8192) room = 8192;
      size_t got = std::fread(buf + len, 1, room, f);
      if (got == 0) {
        if (std::ferror(f)) ioerr = true;
        eof = true;
      }
      len += got;
    }
    return pos + k < len ? static_cast<unsigned char>(buf[pos + k]) : -1;
  }
  void skip(size_t k) { pos += k; }

  static bool is_alpha(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
  static bool is_digit(int c) { return c >= '0' && c <= '9'; }
  static bool is_id(int c) { return is_alpha(c) || is_digit(c) || c == '_'; }

  static bool ieq(const std::string &a, const char *b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
  }
  // "MAX", "MAXI", ... "MAXIMIZE" and the like.
  static bool iprefix(const std::string &a, const char *full, size_t minLen) {
    return a.size() >= minLen && a.size() <= std::strlen(full) && ieq(a, std::string(full, a.size()).c_str());
  }

  int keyword(const std::string &w) {
    if (ieq(w, "TITLE")) return T_TITLE;
    if (iprefix(w, "MAXIMIZE", 3)) return T_MAX;
    if (iprefix(w, "MINIMIZE", 3)) return T_MIN;
    if (ieq(w, "S.T.") || ieq(w, "ST.") || ieq(w, "ST")) return T_ST;
    if (ieq(w, "END")) return T_END;
    if (ieq(w, "FREE")) return T_FREE;
    if (ieq(w, "GIN")) return T_GIN;
    if (iprefix(w, "INTEGER", 3)) return T_INT;
    if (ieq(w, "SUB")) return T_SUB;
    if (ieq(w, "SLB")) return T_SLB;
    if (ieq(w, "QCP")) return T_QCP;
    return T_NAME;
  }

  int scan() {
    for (;;) {
      int c = peekc();
      if (c < 0 || c == '$') return T_EOF;
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        skip(1);
        continue;
      }
      if (c == '!') {
        while ((c = peekc()) >= 0 && c != '\n') skip(1);
        continue;
      }
      if (c == '+' || c == '-') {
        skip(1);
        sign = c == '-' ? 1 : 0;
        return T_SIGN;
      }
      if (c == '<' || c == '>' || c == '=') {
        int d = peekc(1);
        bool two = (c == '<' || c == '>') ? d == '=' : (d == '<' || d == '>');
        bool lt = c == '<' || (two && d == '<');
        bool gt = c == '>' || (two && d == '>');
        ctype = lt ? 'L' : gt ? 'G' : 'E';
        skip(two ? 2 : 1);
        return T_RELATION;
      }
      // Longest match among label, name, number and keyword.
      size_t idLen = 0;
      while (is_id(peekc(idLen))) ++idLen;
      size_t labelLen = peekc(idLen) == ')' ? idLen + 1 : 0;
      size_t nameLen = 0;
      if (is_alpha(c) || c == '_') {
        int d;
        while ((d = peekc(nameLen)) >= 0 && (is_id(d) || d == '.')) ++nameLen;
      }
      size_t numLen = 0;
      if (is_digit(c) || c == '.') {
        bool dot = false;
        int d;
        while ((d = peekc(numLen)) >= 0 && (is_digit(d) || (d == '.' && !dot))) {
          if (d == '.') dot = true;
          ++numLen;
        }
      }
      if (labelLen && labelLen > nameLen && labelLen > numLen) {
        rowstring.assign(buf + pos, labelLen);
        skip(labelLen);
        return T_LABEL;
      }
      if (nameLen) {
        std::string w(buf + pos, nameLen);
        // "SUBJECT TO" with one space is a single token.
        if (ieq(w, "SUBJECT") && peekc(nameLen) == ' ' && std::toupper(peekc(nameLen + 1)) == 'T' &&
            std::toupper(peekc(nameLen + 2)) == 'O') {
          skip(nameLen + 3);
          return T_ST;
        }
        skip(nameLen);
        int k = keyword(w);
        if (k == T_TITLE) {
          while ((c = peekc()) >= 0 && c != '\n') skip(1);  // the title text is discarded
        }
        if (k == T_NAME) string = std::move(w);
        return k;
      }
      if (numLen) {
        std::string s(buf + pos, numLen);
        skip(numLen);
        double v = 0.0;
        if (s != ".") vqi_parse_double(s, &v);
        number = sign ? -v : v;
        return T_NUMBER;
      }
      VQlogmod(t.model, VQI_max_printlevel(t.model), "\nLEX ERROR: %c", c);
      skip(1);
    }
  }

  int peek() {
    if (look < 0) look = scan();
    return look;
  }
  void take() { look = -1; }

  int syntax_error() {
    VQlogmod(t.model, VQI_max_printlevel(t.model), "\nParsing Error: %s\nConstraint=%d Term=%d", "parse error",
             ncons, nterms);
    return 2003;
  }

  void add_term(double coefficient) {
    ++nterms;
    int j = t.column(string, true);
    t.termCol.push_back(j);
    t.termVal.push_back(coefficient);
    sign = 0;
  }

  // expression: first-term term*, with the next token already known to
  // start a term. Returns 0 or a code.
  // In the objective a signed number not followed by a name is a constant
  // (the writer's objective-constant line), kept in the model.
  bool objective = false;

  int expression(bool first) {
    for (;;) {
      int k = peek();
      if (k == T_NAME && first) {
        take();
        add_term(1.0);
      } else if (k == T_NUMBER && first) {
        take();
        double v = number;
        if (peek() != T_NAME) return syntax_error();
        take();
        add_term(v);
      } else if (k == T_SIGN) {
        take();
        int s = sign;
        int n = peek();
        if (n == T_NAME) {
          take();
          add_term(s ? -1.0 : 1.0);
        } else if (n == T_NUMBER) {
          take();
          double v = number;
          if (peek() != T_NAME) {
            if (!objective) return syntax_error();
            t.objConst += v;
            sign = 0;
            first = false;
            continue;
          }
          take();
          add_term(v);
        } else {
          return syntax_error();
        }
      } else {
        return first ? syntax_error() : 0;
      }
      first = false;
    }
  }

  int constraint() {
    bool labelled = false;
    if (peek() == T_LABEL) {
      take();
      labelled = true;
    }
    int k = peek();
    if (k != T_RELATION) {
      int rc = expression(true);
      if (rc) return rc;
      if (peek() != T_RELATION) return syntax_error();
    }
    bool withTerms = k != T_RELATION;
    take();
    char ct = ctype;
    if (peek() == T_SIGN) {
      if (!withTerms && !labelled) return syntax_error();  // "< - 3" without terms or label
      take();
    }
    if (peek() != T_NUMBER) return syntax_error();
    take();
    ++ncons;
    nterms = 0;
    // The label is cut at its last ")"; unlabelled rows stay unnamed.
    std::string name;
    if (labelled) {
      size_t p = rowstring.rfind(')');
      name = p == std::string::npos ? std::string() : rowstring.substr(0, p);
    }
    t.rowSense = ct == 'L' ? '<' : ct == 'G' ? '>' : '=';
    t.labelPending = true;
    t.label = name;
    int rc = t.put_constraint(number);
    sign = 0;
    rowstring.clear();
    return rc;
  }

  int bound() {
    int k = peek();
    take();
    switch (k) {
      case T_TITLE:
        return 0;
      case T_QCP:
        return 2029;
      case T_FREE: {
        if (peek() != T_NAME) return syntax_error();
        take();
        int j = t.column(string, false);
        if (j >= 0) {
          t.ub[j] = t.infinity;
          t.lb[j] = -t.infinity;
        }
        return 0;
      }
      case T_GIN:
      case T_INT: {
        int n = peek();
        if (n == T_NAME) {
          take();
          int j = t.column(string, false);
          if (j >= 0) t.colType[j] = k == T_INT ? 'B' : 'I';
          return 0;
        }
        if (n == T_NUMBER) {
          take();
          if (k == T_INT) {
            double v = number;
            long long cnt = v > 0 ? static_cast<long long>(v) : 0;
            long long nc = static_cast<long long>(t.colNames.size());
            for (long long j = 0; j < cnt && j < nc; ++j) t.colType[j] = 'I';
          }
          sign = 0;
          return 0;
        }
        return syntax_error();
      }
      case T_SUB:
      case T_SLB: {
        if (peek() != T_NAME) return syntax_error();
        take();
        std::string name = string;
        while (peek() == T_SIGN) take();
        if (peek() != T_NUMBER) return syntax_error();
        take();
        int j = t.column(name, false);
        if (j >= 0) (k == T_SUB ? t.ub[j] : t.lb[j]) = number;
        sign = 0;
        return 0;
      }
      default:
        return syntax_error();
    }
  }

  int parse() {
    if (peek() == T_TITLE) take();
    int k = peek();
    if (k != T_MAX && k != T_MIN) return syntax_error();
    take();
    if (peek() == T_LABEL) take();  // the objective's label is discarded
    objective = true;
    int rc = expression(true);
    objective = false;
    if (rc) return rc;
    ++ncons;
    nterms = 0;
    t.sense = k == T_MAX ? -1 : 1;
    t.put_objective();
    if (peek() != T_ST) return syntax_error();
    take();
    do {
      rc = constraint();
      if (rc) return rc;
      k = peek();
    } while (k == T_LABEL || k == T_NAME || k == T_NUMBER || k == T_SIGN || k == T_RELATION);
    if (k == T_END) {
      take();
      k = peek();
    }
    while (k != T_EOF) {
      if (k != T_FREE && k != T_GIN && k != T_INT && k != T_SUB && k != T_SLB && k != T_QCP && k != T_TITLE)
        return syntax_error();
      rc = bound();
      if (rc) return rc;
      k = peek();
    }
    return ioerr ? 2002 : 0;
  }
};

}  // namespace

int vqi_readVTXGrammar(Model *model, const char *path) {
  if (!model || !path) return 2010;
  if (model->nCons > 0 || model->nVars > 0) return 2030;
  auto g = std::make_unique<Grammar>();
  g->t.model = model;
  g->t.nameStart = VQI_VTX_NAMESTART;
  g->t.nameStop = " \t\n\r+-<>=!)";
  g->t.defaultRowNames = false;
  if (model->env) g->t.infinity = model->env->infinity;
  char dn[264], fn[264], dp[264];
  VQbreakPathName(path, dn, fn, dp);
  g->f = std::fopen(path, "r");
  if (!g->f) return 2002;
  int rc = g->parse();
  std::fclose(g->f);
  if (!rc) rc = g->t.load();
  if (rc) return rc;
  std::snprintf(model->szSourceName, sizeof model->szSourceName, "%s", path);
  return 0;
}

extern "C" VQ_API int VQreadVARKOFileX(pVQmodel model, const char *pszFname) {
  return vqi_api_guard([&] { return vqi_readVTXGrammar(model, pszFname); });
}
