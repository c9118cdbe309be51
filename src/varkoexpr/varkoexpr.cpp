// libvarkoexpr: the expression-parser library that the solver library loads
// at run time for algebraic model text. It offers the muParser function
// interface (mup*) over Debian's muParser and adds mupGetMPIData, which
// returns the parsed text as an instruction-list model. muParser checks the
// syntax and finds the variables; muParser keeps its byte code private, so
// this layer reads the accepted text once more with a small precedence
// parser of its own and writes instruction code (EP_* opcodes) for it.
//
// Text accepted beyond muParser's own: a label ("name:") before an
// expression is dropped, and a blank between a number and a name or "("
// stands for a product ("2 x" is "2*x"), as the MPX writer writes terms.
#include <muParser.h>

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "clib/nlp/instruction_codes.h"

#define MUP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Factory = double *(*)(const char *, void *);
using Alloc = void *(*)(size_t);
using ErrorHandler = void (*)(void *, void *);

struct Handle {
  mu::Parser parser;
  std::string expr;  // the text handed to muParser
  bool orderInex = false;
  Factory factory = nullptr;
  void *factoryData = nullptr;
  Alloc alloc = std::malloc;
  ErrorHandler onError = nullptr;
  void *onErrorData = nullptr;
  std::vector<std::string> names;  // variables by index
  std::unordered_map<std::string, int> index;
  std::vector<double *> slots;
  std::vector<std::unique_ptr<double>> ownSlots;
  // Pending error.
  bool error = false;
  std::string msg, token;
  int pos = 0, code = 0, kind = 0;

  void fail(const std::string &m, const std::string &t, int p, int c, int k) {
    error = true;
    msg = m;
    token = t;
    pos = p;
    code = c;
    kind = k;
    if (onError) onError(this, onErrorData);
  }
  // A slot for a new variable, through the caller's factory when one is set.
  double *slot_for(const char *name) {
    auto it = index.find(name);
    if (it != index.end()) return slots[it->second];
    double *p = nullptr;
    if (factory) {
      p = factory(name, factoryData);
    } else {
      ownSlots.push_back(std::make_unique<double>(0.0));
      p = ownSlots.back().get();
    }
    if (!p) return nullptr;
    index[name] = static_cast<int>(names.size());
    names.push_back(name);
    slots.push_back(p);
    return p;
  }
};

double *trampoline(const char *name, void *user) {
  double *p = static_cast<Handle *>(user)->slot_for(name);
  if (!p) throw mu::ParserError("variable store exhausted");
  return p;
}

bool name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '[' || c == ']' || c == '#' || c == '$' ||
         c == '@' || c == '{' || c == '}' || c == '~' || c == '\'' || c == '&';
}
const char *kNameChars =
    "0123456789_abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ[]#$@{}~'&";

// Labels are blanked out and a blank between a number and a name (or "(")
// becomes "*"; every other character keeps its position.
std::string prepare(const std::string &in) {
  std::string s = in;
  bool exprStart = true;
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (exprStart && name_start(c)) {
      size_t j = i;
      while (j < s.size() && name_char(s[j])) ++j;
      size_t k = j;
      while (k < s.size() && (s[k] == ' ' || s[k] == '\t' || s[k] == '\r' || s[k] == '\n')) ++k;
      if (k < s.size() && s[k] == ':') {
        for (size_t q = i; q <= k; ++q) s[q] = ' ';
        i = k + 1;
        continue;
      }
    }
    exprStart = c == ';';
    if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && i + 1 < s.size() && std::isdigit(s[i + 1]))) {
      // A number: digits, point, exponent.
      if (i > 0 && name_char(s[i - 1])) {  // part of a name
        while (i < s.size() && name_char(s[i])) ++i;
        continue;
      }
      size_t j = i;
      while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.')) ++j;
      if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        size_t k = j + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
          j = k;
          while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
        }
      }
      size_t k = j;
      while (k < s.size() && (s[k] == ' ' || s[k] == '\t')) ++k;
      if (k > j && k < s.size() && (name_start(s[k]) || s[k] == '(')) s[k - 1] = '*';
      i = j;
      continue;
    }
    if (name_start(c)) {
      while (i < s.size() && name_char(s[i])) ++i;
      // A blank between two names is a product too ("2 x y" of a quadratic term).
      size_t k = i;
      while (k < s.size() && (s[k] == ' ' || s[k] == '\t')) ++k;
      if (k > i && k < s.size() && name_start(s[k])) s[k - 1] = '*';
      continue;
    }
    ++i;
  }
  return s;
}

// ---- the instruction-code translator ----------------------------------------

struct Translator {
  Handle &h;
  const std::string &s;
  size_t p = 0;
  std::vector<int> *out = nullptr;
  std::vector<double> &nums;
  std::string err;
  size_t errPos = 0;

  Translator(Handle &hh, const std::string &text, std::vector<double> &n) : h(hh), s(text), nums(n) {}

  void blanks() {
    while (p < s.size() && (s[p] == ' ' || s[p] == '\t' || s[p] == '\r' || s[p] == '\n')) ++p;
  }
  bool eat(const char *t) {
    blanks();
    const size_t n = std::strlen(t);
    if (s.compare(p, n, t) == 0) {
      p += n;
      return true;
    }
    return false;
  }
  bool bad(const char *what) {
    if (err.empty()) {
      err = what;
      errPos = p;
    }
    return false;
  }
  void emit(int op) { out->push_back(op); }
  void emit(int op, int operand) {
    out->push_back(op);
    out->push_back(operand);
  }
  void number(double v) {
    nums.push_back(v);
    emit(EP_PUSH_NUM, static_cast<int>(nums.size()) - 1);
  }

  // Relation at the top of an expression: the relation character or 0.
  bool top(char *rel) {
    *rel = 0;
    if (!logical()) return false;
    blanks();
    return true;
  }
  bool logical() {
    if (!relation()) return false;
    for (;;) {
      if (eat("&&")) {
        if (!relation()) return false;
        emit(EP_AND);
      } else if (eat("||")) {
        if (!relation()) return false;
        emit(EP_OR);
      } else {
        return true;
      }
    }
  }
  // Comparisons; the last one of a top-level expression is its relation.
  int lastRel = 0;
  bool relation() {
    if (!sum()) return false;
    for (;;) {
      int op = 0;
      if (eat("<=")) op = EP_LTOREQ;
      else if (eat(">=")) op = EP_GTOREQ;
      else if (eat("==")) op = EP_EQUAL;
      else if (eat("!=")) op = EP_NOT_EQUAL;
      else if (eat("<")) op = EP_LTHAN;
      else if (eat(">")) op = EP_GTHAN;
      if (!op) return true;
      if (!sum()) return false;
      emit(op);
    }
  }
  bool sum() {
    if (!product()) return false;
    for (;;) {
      if (eat("+")) {
        if (!product()) return false;
        emit(EP_PLUS);
      } else if (eat("-")) {
        if (!product()) return false;
        emit(EP_MINUS);
      } else {
        return true;
      }
    }
  }
  bool product() {
    if (!unary()) return false;
    for (;;) {
      if (eat("*")) {
        if (!unary()) return false;
        emit(EP_MULTIPLY);
      } else if (eat("/")) {
        if (!unary()) return false;
        emit(EP_DIVIDE);
      } else {
        return true;
      }
    }
  }
  bool unary() {
    if (eat("-")) {
      if (!unary()) return false;
      emit(EP_NEGATE);
      return true;
    }
    if (eat("+")) return unary();
    return power();
  }
  bool power() {
    if (!atom()) return false;
    if (eat("^")) {
      if (!unary()) return false;  // right-associative
      emit(EP_POWER);
    }
    return true;
  }
  bool atom() {
    blanks();
    if (p >= s.size()) return bad("unexpected end of expression");
    const char c = s[p];
    if (c == '(') {
      ++p;
      if (!logical()) return false;
      return eat(")") || bad("missing parenthesis");
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      const char *b = s.c_str() + p;
      char *e = nullptr;
      const double v = std::strtod(b, &e);
      if (e == b) return bad("bad number");
      p += static_cast<size_t>(e - b);
      number(v);
      return true;
    }
    if (!name_start(c)) return bad("unexpected character");
    const size_t b = p;
    while (p < s.size() && name_char(s[p])) ++p;
    const std::string name = s.substr(b, p - b);
    blanks();
    if (p < s.size() && s[p] == '(') {
      ++p;
      return function(name);
    }
    if (name == "_pi") {
      number(M_PI);
      return true;
    }
    if (name == "_e") {
      number(M_E);
      return true;
    }
    if (!h.slot_for(name.c_str())) return bad("variable store exhausted");
    emit(EP_PUSH_VAR, h.index[name]);
    return true;
  }
  bool function(const std::string &name) {
    static const std::unordered_map<std::string, int> one = {
        {"sin", EP_SIN},     {"cos", EP_COS},     {"tan", EP_TAN},     {"asin", EP_ASIN},   {"acos", EP_ACOS},
        {"atan", EP_ATAN},   {"sinh", EP_SINH},   {"cosh", EP_COSH},   {"tanh", EP_TANH},   {"asinh", EP_ASINH},
        {"acosh", EP_ACOSH}, {"atanh", EP_ATANH}, {"log10", EP_LOG},   {"log", EP_LN},      {"ln", EP_LN},
        {"exp", EP_EXP},     {"sqrt", EP_SQRT},   {"abs", EP_ABS},     {"sign", EP_SIGN}};
    static const std::unordered_map<std::string, int> many = {
        {"min", EP_MIN}, {"max", EP_MAX}, {"sum", EP_SUM}, {"avg", EP_AVG}};
    int n = 0;
    blanks();
    if (!(p < s.size() && s[p] == ')')) {
      for (;;) {
        if (!logical()) return false;
        ++n;
        if (eat(";")) continue;
        break;
      }
    }
    if (!eat(")")) return bad("missing parenthesis");
    if (auto it = one.find(name); it != one.end() && n == 1) {
      emit(it->second);
      return true;
    }
    if (name == "log2" && n == 1) {
      emit(EP_LN);
      number(std::log(2.0));
      emit(EP_DIVIDE);
      return true;
    }
    if (auto it = many.find(name); it != many.end() && n >= 1) {
      emit(it->second, n);
      return true;
    }
    return bad("unknown function");
  }
};

struct MpiModel {
  std::vector<int> objSense, objBeg, objLen, conBeg, conLen, code;
  std::vector<char> conType;
  std::vector<double> nums;
};

// Splits the text at top-level ";" and translates every expression. The
// first is the objective, ended by "< 0" (minimise) or "> 0" (maximise);
// every further one is a constraint holding one relation.
bool translate(Handle &h, MpiModel &mm) {
  const std::string &s = h.expr;
  Translator t(h, s, mm.nums);
  int count = 0;
  while (true) {
    t.blanks();
    if (t.p >= s.size()) break;
    std::vector<int> code;
    t.out = &code;
    if (!t.logical()) break;
    t.blanks();
    if (t.p < s.size() && s[t.p] != ';') {
      t.bad("unexpected text");
      break;
    }
    if (t.p < s.size()) ++t.p;
    // The last word is the relation; for a constraint lhs rhs REL becomes
    // lhs rhs MINUS, for the objective expr 0 REL becomes expr.
    const int rel = code.empty() ? 0 : code.back();
    char type = 0;
    if (rel == EP_LTOREQ || rel == EP_LTHAN) type = 'L';
    else if (rel == EP_GTOREQ || rel == EP_GTHAN) type = 'G';
    else if (rel == EP_EQUAL) type = 'E';
    if (!type) {
      t.err = count == 0 ? "objective without sense" : "constraint without relation";
      t.errPos = t.p;
      break;
    }
    code.pop_back();
    if (count == 0) {
      // Drop the pushed zero of "expr > 0".
      if (code.size() >= 2 && code[code.size() - 2] == EP_PUSH_NUM) code.resize(code.size() - 2);
      mm.objSense.push_back(type == 'L' ? 1 : -1);
      mm.objBeg.push_back(static_cast<int>(mm.code.size()));
      mm.objLen.push_back(static_cast<int>(code.size()));
    } else {
      code.push_back(EP_MINUS);
      mm.conType.push_back(type);
      mm.conBeg.push_back(static_cast<int>(mm.code.size()));
      mm.conLen.push_back(static_cast<int>(code.size()));
    }
    mm.code.insert(mm.code.end(), code.begin(), code.end());
    ++count;
  }
  if (!t.err.empty()) {
    h.fail(t.err, s.substr(t.errPos, 16), static_cast<int>(t.errPos), 1, 0);
    return false;
  }
  if (count == 0) {
    h.fail("empty text", "", 0, 1, 0);
    return false;
  }
  return true;
}

template <class T>
T *give(Handle &h, const std::vector<T> &v) {
  T *p = static_cast<T *>(h.alloc(sizeof(T) * (v.size() + 1)));
  if (p) {
    if (!v.empty()) std::memcpy(p, v.data(), sizeof(T) * v.size());
    std::memset(static_cast<void *>(p + v.size()), 0, sizeof(T));
  }
  return p;
}

Handle *H(void *p) { return static_cast<Handle *>(p); }
thread_local std::string tlsText;

}  // namespace

// ---- entry points ----------------------------------------------------------------

MUP_EXPORT void *mupCreate(int) {
  try {
    auto *h = new Handle;
    h->parser.DefineNameChars(kNameChars);
    h->parser.SetVarFactory(trampoline, h);
    return h;
  } catch (...) {
    return nullptr;
  }
}
MUP_EXPORT void mupRelease(void *h) { delete H(h); }
MUP_EXPORT const char *mupGetVersion(void *h) {
  tlsText = "1.0 (muParser " + (h ? H(h)->parser.GetVersion() : std::string("?")) + ")";
  return tlsText.c_str();
}
MUP_EXPORT void mupEnableOrderInex(void *h, int on) { H(h)->orderInex = on != 0; }
MUP_EXPORT int mupError(void *h) { return h && H(h)->error ? 1 : 0; }
MUP_EXPORT void mupErrorReset(void *h) { H(h)->error = false; }
MUP_EXPORT void mupSetErrorHandler(void *h, ErrorHandler fn, void *user) {
  H(h)->onError = fn;
  H(h)->onErrorData = user;
}
MUP_EXPORT const char *mupGetErrorMsg(void *h) { return H(h)->msg.c_str(); }
MUP_EXPORT const char *mupGetErrorToken(void *h) { return H(h)->token.c_str(); }
MUP_EXPORT int mupGetErrorCode(void *h) { return H(h)->code; }
MUP_EXPORT int mupGetErrorPos(void *h) { return H(h)->pos; }
MUP_EXPORT void mupSetArgSep(void *h, char c) {
  try {
    H(h)->parser.SetArgSep(c);
  } catch (const mu::ParserError &e) {
    H(h)->fail(e.GetMsg(), e.GetToken(), e.GetPos(), e.GetCode(), 0);
  }
}
MUP_EXPORT void mupSetDecSep(void *h, char c) {
  try {
    H(h)->parser.SetDecSep(c);
  } catch (const mu::ParserError &e) {
    H(h)->fail(e.GetMsg(), e.GetToken(), e.GetPos(), e.GetCode(), 0);
  }
}
MUP_EXPORT void mupSetThousandsSep(void *h, char c) { H(h)->parser.SetThousandsSep(c); }
MUP_EXPORT void mupResetLocale(void *h) { H(h)->parser.ResetLocale(); }
MUP_EXPORT void mupSetVarFactory(void *h, Factory fn, void *user, Alloc alloc) {
  H(h)->factory = fn;
  H(h)->factoryData = user;
  H(h)->alloc = alloc ? alloc : std::malloc;
}
// muParser refuses expressions beyond a fixed length; a longer text is
// checked in pieces: its statements (split at the argument separator
// outside parentheses), within a statement still too long its terms (split
// before a sign that follows a blank, outside parentheses), and within a
// term still too long its widest parenthesised group, checked on its own
// while the term is checked with the group standing as "1". Each piece is
// a valid expression exactly when its part of the text is. Error positions
// are offsets into the whole text (inside a replaced group, approximately).
constexpr size_t kPieceMax = 8000;

void check_text(Handle &h, const std::string &text, size_t offset) {
  bool blankOnly = true;
  for (size_t i = 0; i < text.size() && blankOnly; ++i) blankOnly = std::isspace(static_cast<unsigned char>(text[i]));
  if (blankOnly) return;
  try {
    h.parser.SetExpr(text);
    int n = 0;
    h.parser.Eval(n);
  } catch (mu::ParserError &e) {
    throw mu::ParserError(e.GetCode(), static_cast<int>(e.GetPos() + offset), e.GetToken());
  }
}

// mode 0: statements; 1: terms; 2: the widest group of one term.
void check_piece(Handle &h, const std::string &text, size_t offset, char sep, int mode) {
  if (text.size() <= kPieceMax) return check_text(h, text, offset);
  if (mode == 2) {
    size_t open = std::string::npos, bestOpen = std::string::npos, bestClose = 0;
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '(' && depth++ == 0) open = i;
      if (text[i] == ')' && --depth == 0 && open != std::string::npos &&
          (bestOpen == std::string::npos || i - open > bestClose - bestOpen)) {
        bestOpen = open;
        bestClose = i;
      }
    }
    if (bestOpen == std::string::npos || bestClose - bestOpen < 2)
      throw mu::ParserError(mu::ecEXPRESSION_TOO_LONG, static_cast<int>(offset), "");
    check_piece(h, text.substr(bestOpen + 1, bestClose - bestOpen - 1), offset + bestOpen + 1, sep, 1);
    const std::string outer = text.substr(0, bestOpen + 1) + "1" + text.substr(bestClose);
    return check_piece(h, outer, offset, sep, 2);
  }
  int depth = 0;
  size_t start = 0;
  auto piece = [&](size_t end) {
    check_piece(h, text.substr(start, end - start), offset + start, sep, end - start > kPieceMax ? mode + 1 : mode);
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(') ++depth;
    else if (c == ')') --depth;
    if (depth != 0) continue;
    const bool cut = mode == 1 ? (c == '+' || c == '-') && i > start && std::isspace(static_cast<unsigned char>(text[i - 1]))
                               : c == sep;
    if (!cut) continue;
    piece(i);
    start = mode == 1 ? i : i + 1;
  }
  piece(text.size());
}

MUP_EXPORT void mupSetExpr(void *hp, const char *text) {
  Handle &h = *H(hp);
  h.error = false;
  try {
    h.expr = prepare(text ? text : "");
    if (h.expr.size() <= kPieceMax) {
      h.parser.SetExpr(h.expr);
      int n = 0;
      h.parser.Eval(n);  // muParser checks the syntax while it evaluates
    } else {
      check_piece(h, h.expr, 0, h.parser.GetArgSep(), 0);
    }
  } catch (const mu::ParserError &e) {
    h.fail(e.GetMsg(), e.GetToken(), static_cast<int>(e.GetPos()), e.GetCode(), 0);
  } catch (const std::bad_alloc &) {
    h.fail("out of memory", "", 0, 0, 2);
  }
}
MUP_EXPORT double mupEval(void *hp) {
  try {
    return H(hp)->parser.Eval();
  } catch (const mu::ParserError &e) {
    H(hp)->fail(e.GetMsg(), e.GetToken(), static_cast<int>(e.GetPos()), e.GetCode(), 0);
    return 0;
  }
}
MUP_EXPORT double *mupEvalMulti(void *hp, int *n) {
  try {
    return H(hp)->parser.Eval(*n);
  } catch (const mu::ParserError &e) {
    H(hp)->fail(e.GetMsg(), e.GetToken(), static_cast<int>(e.GetPos()), e.GetCode(), 0);
    return nullptr;
  }
}
MUP_EXPORT int mupGetExprVarNum(void *h) { return static_cast<int>(H(h)->names.size()); }
MUP_EXPORT int mupGetVarNum(void *h) { return static_cast<int>(H(h)->names.size()); }
MUP_EXPORT int mupGetConstNum(void *h) { return static_cast<int>(H(h)->parser.GetConst().size()); }
MUP_EXPORT void mupGetExprVar(void *h, unsigned k, const char **name, double **slot) {
  if (k < H(h)->names.size()) {
    *name = H(h)->names[k].c_str();
    *slot = H(h)->slots[k];
  }
}
MUP_EXPORT void mupGetVar(void *h, unsigned k, const char **name, double **slot) { mupGetExprVar(h, k, name, slot); }
MUP_EXPORT void mupGetVarOrderByName(void *h, const char *name, int *order) {
  auto it = H(h)->index.find(name ? name : "");
  if (it != H(h)->index.end()) *order = it->second;
}
MUP_EXPORT void mupGetVarNameByOrder(void *h, int k, char *buf) {
  if (k >= 0 && k < static_cast<int>(H(h)->names.size())) std::strcpy(buf, H(h)->names[k].c_str());
  else if (buf) buf[0] = 0;
}
MUP_EXPORT void mupDefineVar(void *h, const char *name, double *slot) {
  try {
    H(h)->parser.DefineVar(name, slot);
  } catch (const mu::ParserError &e) {
    H(h)->fail(e.GetMsg(), e.GetToken(), static_cast<int>(e.GetPos()), e.GetCode(), 0);
  }
}
MUP_EXPORT void mupDefineConst(void *h, const char *name, double v) {
  try {
    H(h)->parser.DefineConst(name, v);
  } catch (const mu::ParserError &e) {
    H(h)->fail(e.GetMsg(), e.GetToken(), static_cast<int>(e.GetPos()), e.GetCode(), 0);
  }
}
MUP_EXPORT void mupRemoveVar(void *h, const char *name) { H(h)->parser.RemoveVar(name); }
MUP_EXPORT void mupClearVar(void *h) { H(h)->parser.ClearVar(); }
MUP_EXPORT void mupClearConst(void *h) { H(h)->parser.ClearConst(); }
MUP_EXPORT void mupClearOprt(void *h) { H(h)->parser.ClearOprt(); }
MUP_EXPORT void mupClearFun(void *h) { H(h)->parser.ClearFun(); }
MUP_EXPORT void mupDefineNameChars(void *h, const char *c) { H(h)->parser.DefineNameChars(c); }
MUP_EXPORT void mupDefineOprtChars(void *h, const char *c) { H(h)->parser.DefineOprtChars(c); }
MUP_EXPORT void mupDefineInfixOprtChars(void *h, const char *c) { H(h)->parser.DefineInfixOprtChars(c); }
MUP_EXPORT double *mupCreateVar() { return new (std::nothrow) double(0.0); }
MUP_EXPORT void mupReleaseVar(double *v) { delete v; }
MUP_EXPORT void mupEnableDebugDump(int, int) {}
MUP_EXPORT void mupDumpRPN(void *) {}

// The text as an instruction-list model: 18 outputs, every array from the
// allocator given to mupSetVarFactory. Error kinds: 1 a parse error, 2 no
// memory, 0 text the translator cannot express.
MUP_EXPORT void mupGetMPIData(void *hp, int *nObj, int *nCons, int *nVars, int **objSense, char **conType,
                              char **varType, int **objBeg, int **objLen, int **conBeg, int **conLen, int **code,
                              int *codeLen, double **nums, int *nNums, double **x0, double **lb, double **ub,
                              int *errKind) {
  Handle &h = *H(hp);
  *errKind = 0;
  if (h.error) {
    *errKind = 1;
    return;
  }
  try {
    MpiModel mm;
    if (!translate(h, mm)) {
      *errKind = h.kind;
      return;
    }
    const size_t n = h.names.size();
    *nObj = static_cast<int>(mm.objSense.size());
    *nCons = static_cast<int>(mm.conType.size());
    *nVars = static_cast<int>(n);
    *codeLen = static_cast<int>(mm.code.size());
    *nNums = static_cast<int>(mm.nums.size());
    *objSense = give(h, mm.objSense);
    *conType = give(h, mm.conType);
    *varType = give(h, std::vector<char>(n, 'C'));
    *objBeg = give(h, mm.objBeg);
    *objLen = give(h, mm.objLen);
    *conBeg = give(h, mm.conBeg);
    *conLen = give(h, mm.conLen);
    *code = give(h, mm.code);
    *nums = give(h, mm.nums);
    *x0 = give(h, std::vector<double>(n, 0.0));
    *lb = give(h, std::vector<double>(n, 0.0));
    *ub = give(h, std::vector<double>(n, 1e30));
    if (!*objSense || !*conType || !*varType || !*objBeg || !*objLen || !*conBeg || !*conLen || !*code || !*nums ||
        !*x0 || !*lb || !*ub)
      h.fail("out of memory", "", 0, 0, 2), *errKind = 2;
  } catch (const std::bad_alloc &) {
    h.fail("out of memory", "", 0, 0, 2);
    *errKind = 2;
  }
}

// Entry points of the muParser interface that this library does not offer:
// user-defined functions and operators, bulk evaluation and string
// constants. Each one records an error on its parser.
#define MUP_NOT_OFFERED(name)                                             \
  MUP_EXPORT void name(void *h, ...) {                                    \
    if (h) H(h)->fail("not offered by this library", #name, 0, 0, 0);    \
  }
MUP_NOT_OFFERED(mupEvalBulk)
MUP_NOT_OFFERED(mupDefineFun0)
MUP_NOT_OFFERED(mupDefineFun1)
MUP_NOT_OFFERED(mupDefineFun2)
MUP_NOT_OFFERED(mupDefineFun3)
MUP_NOT_OFFERED(mupDefineFun4)
MUP_NOT_OFFERED(mupDefineFun5)
MUP_NOT_OFFERED(mupDefineFun6)
MUP_NOT_OFFERED(mupDefineFun7)
MUP_NOT_OFFERED(mupDefineFun8)
MUP_NOT_OFFERED(mupDefineFun9)
MUP_NOT_OFFERED(mupDefineFun10)
MUP_NOT_OFFERED(mupDefineBulkFun0)
MUP_NOT_OFFERED(mupDefineBulkFun1)
MUP_NOT_OFFERED(mupDefineBulkFun2)
MUP_NOT_OFFERED(mupDefineBulkFun3)
MUP_NOT_OFFERED(mupDefineBulkFun4)
MUP_NOT_OFFERED(mupDefineBulkFun5)
MUP_NOT_OFFERED(mupDefineBulkFun6)
MUP_NOT_OFFERED(mupDefineBulkFun7)
MUP_NOT_OFFERED(mupDefineBulkFun8)
MUP_NOT_OFFERED(mupDefineBulkFun9)
MUP_NOT_OFFERED(mupDefineBulkFun10)
MUP_NOT_OFFERED(mupDefineStrFun1)
MUP_NOT_OFFERED(mupDefineStrFun2)
MUP_NOT_OFFERED(mupDefineStrFun3)
MUP_NOT_OFFERED(mupDefineMultFun)
MUP_NOT_OFFERED(mupDefineOprt)
MUP_NOT_OFFERED(mupDefineStrConst)
MUP_NOT_OFFERED(mupDefineBulkVar)
MUP_NOT_OFFERED(mupDefinePostfixOprt)
MUP_NOT_OFFERED(mupDefineInfixOprt)
MUP_NOT_OFFERED(mupGetConst)
MUP_NOT_OFFERED(mupAddValIdent)
MUP_NOT_OFFERED(mupSetExprSep)
