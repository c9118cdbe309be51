// Reader of the instruction-list text format: a whole model as variables,
// objectives and constraints written as postfix code, one instruction a
// line. The file (plain or gzip) is read whole and split into lines of any
// length; the sections are parsed into per-row words whose number and text
// operands are resolved against sorted tables once the whole model has been
// seen. Everything is checked before the model is touched, so a refused file
// leaves the model empty, with the failing line in VQgetFileError.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <new>
#include <unordered_map>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/model_builder.h"
#include "clib/base/model_objpool.h"
#include "clib/base/tavl.h"
#include "clib/base/vq_internal.h"
#include "clib/io/mpi_format.h"
#include "clib/io/text_model.h"
#include "clib/nlp/instruction_codes.h"
#include "spex/spdata.h"
#include "varko.h"

namespace {

constexpr int kBadFile = 2008;

struct Line {
  int no;                          // physical line number, from 1
  std::string text;                // as in the file, without the line end
  std::vector<std::string> words;  // every word of the line
};

// Significant lines of a text: a carriage return before the line feed is
// dropped, lines of white space only and lines whose first byte is `!`, `%`
// or `*` are skipped (they still count in the line numbers).
std::vector<Line> split_lines(const std::string &text) {
  std::vector<Line> out;
  size_t pos = 0;
  int no = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    ++no;
    std::string s = text.substr(pos, end - pos);
    pos = end + 1;
    if (!s.empty() && s.back() == '\r') s.pop_back();
    if (!s.empty() && (s[0] == '!' || s[0] == '%' || s[0] == '*')) continue;
    Line ln{no, std::move(s), {}};
    const std::string &t = ln.text;
    size_t i = 0;
    while (i < t.size()) {
      while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\r' || t[i] == '\v' || t[i] == '\f')) ++i;
      size_t j = i;
      while (j < t.size() && t[j] != ' ' && t[j] != '\t' && t[j] != '\r' && t[j] != '\v' && t[j] != '\f') ++j;
      if (j > i) ln.words.push_back(t.substr(i, j - i));
      i = j;
    }
    if (!ln.words.empty()) out.push_back(std::move(ln));
  }
  return out;
}

bool starts(const std::string &w, const char *prefix) { return w.compare(0, std::strlen(prefix), prefix) == 0; }

// A number: the whole word must convert, and a not-a-number is refused.
bool as_number(const std::string &w, double *v) {
  const char *s = w.c_str();
  char *end = nullptr;
  double d = std::strtod(s, &end);
  if (end == s || *end || std::isnan(d)) return false;
  *v = d;
  return true;
}

// An integer: a number equal to its leading integer part ("3" and "3.0",
// not "3.5" or "1e2"), within the range of int.
bool as_int(const std::string &w, int *v) {
  double d;
  if (!as_number(w, &d)) return false;
  long lead = std::strtol(w.c_str(), nullptr, 10);
  if (d != static_cast<double>(lead) || lead < -2147483647L - 1 || lead > 2147483647L) return false;
  *v = static_cast<int>(lead);
  return true;
}

// Property words, matched as prefixes in this order.
int property_code(const std::string &w) {
  static const char *const kWords[] = {"CONST", "LINEAR", "CONVEX", "CONCAVE", "QUASI_CONVEX", "QUASI_CONCAVE"};
  for (int k = 0; k < 6; ++k)
    if (starts(w, kWords[k])) return k + 1;
  return -1;
}

int sense_of(const std::string &w) {
  if (starts(w, "MIN") || starts(w, "VQ_MIN")) return 1;
  if (starts(w, "MAX") || starts(w, "VQ_MAX")) return -1;
  return 0;
}

// A code word as parsed: a literal, or a number or text whose table
// position is known only when the whole file has been read.
struct Word {
  enum Kind { LIT, NUM, STR } kind;
  int lit;
  double num;
  int str;  // index into the texts in order of appearance
};

struct Row {
  std::string name;
  int sense = 1;  // objectives
  char type = 'L';
  int prop = 0;
  int rank = 0;
  double relTol = 0, absTol = 0, weight = 0;
  std::vector<Word> code;
};

// Texts and parameter names to their indices, through the weighted tree:
// an item is a name with the index it was given.
class NameTable {
 public:
  NameTable() : t_(tavl_init(compare, key, make, release_item, data, std::malloc, std::free)) {
    if (!t_) throw std::bad_alloc();
  }
  ~NameTable() { tavl_destroy(t_); }
  NameTable(const NameTable &) = delete;
  NameTable &operator=(const NameTable &) = delete;
  // The index of `name`; a new name gets `next` and sets *added.
  int index(const std::string &name, int next, bool *added) {
    *added = false;
    if (TavlNode *n = tavl_find(t_, &name)) return static_cast<Item *>(tavl_getdata(t_, n, nullptr))->index;
    TavlNode *n = tavl_insert(t_, &name, 0);
    if (!n) throw std::bad_alloc();
    static_cast<Item *>(tavl_getdata(t_, n, nullptr))->index = next;
    *added = true;
    return next;
  }
  long size() const { return tavl_get_weight(t_); }

 private:
  struct Item {
    std::string name;
    int index;
  };
  static int compare(const void *a, const void *b) {
    return static_cast<const std::string *>(a)->compare(*static_cast<const std::string *>(b));
  }
  static const void *key(const void *item) { return &static_cast<const Item *>(item)->name; }
  static void *make(const void *k) { return new (std::nothrow) Item{*static_cast<const std::string *>(k), -1}; }
  static void release_item(void *item) { delete static_cast<Item *>(item); }
  static void *data(void *, const void *item) { return const_cast<void *>(item); }
  TavlTree *t_;
};

struct Reader {
  std::vector<Line> lines;
  size_t cur = 0;  // index of the line being handled
  int errLine = -1;

  std::string title;
  int declObjs = 0, declVars = 0, declCons = 0;
  std::vector<std::string> varNames;
  std::vector<double> lb, x0, ub;
  std::vector<char> vtype;
  std::unordered_map<std::string, int> exactName;
  std::unordered_map<std::string, std::vector<int>> foldedName;
  std::vector<Row> objs, cons;
  std::vector<double> numbers;  // in order of appearance
  std::vector<std::string> texts;
  NameTable textIndex;
  NameTable sparIndex;
  std::vector<std::string> sparNames;
  bool sawConstraints = false;

  int fail() {
    errLine = static_cast<int>(std::min(cur, lines.size() - 1));
    return kBadFile;
  }

  static std::string fold(const std::string &s) {
    std::string f = s;
    for (char &c : f)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return f;
  }

  // A variable operand: the exact name, else the one name equal up to the
  // case of letters; several such names make the operand ambiguous.
  int variable(const std::string &w, int *j) {
    auto e = exactName.find(w);
    if (e != exactName.end()) {
      *j = e->second;
      return 0;
    }
    auto f = foldedName.find(fold(w));
    if (f == foldedName.end() || f->second.size() != 1) return fail();
    *j = f->second[0];
    return 0;
  }

  int text_word(const std::string &w) {
    bool added;
    const int k = textIndex.index(w, static_cast<int>(texts.size()), &added);
    if (added) texts.push_back(w);
    return k;
  }

  // The next significant line as an item line of a block or vector.
  const Line *item() {
    if (cur + 1 >= lines.size()) {
      cur = lines.size() - 1;
      return nullptr;
    }
    return &lines[++cur];
  }

  int header_objective(const Line &ln) {
    const auto &w = ln.words;
    if (w.size() < 2) return fail();
    Row r;
    r.name = w[0];
    r.sense = sense_of(w[1]);
    if (!r.sense) return fail();
    if (w.size() > 2 && (r.prop = property_code(w[2])) < 0) return fail();
    r.rank = static_cast<int>(objs.size());
    if (w.size() > 3 && !as_int(w[3], &r.rank)) return fail();
    if (w.size() > 4 && !as_number(w[4], &r.relTol)) return fail();
    if (w.size() > 5 && !as_number(w[5], &r.absTol)) return fail();
    if (w.size() > 6 && !as_number(w[6], &r.weight)) return fail();
    objs.push_back(std::move(r));
    return 0;
  }

  int header_constraint(const Line &ln) {
    const auto &w = ln.words;
    if (w.size() < 2) return fail();
    char t = w[1][0];
    if (t != 'L' && t != 'E' && t != 'G' && t != 'N') return fail();
    Row r;
    r.name = w[0];
    r.type = t;
    if (w.size() > 2 && (r.prop = property_code(w[2])) < 0) return fail();
    cons.push_back(std::move(r));
    return 0;
  }

  int variable_line(const Line &ln) {
    const auto &w = ln.words;
    if (w.size() != 5 || w[4].size() != 1) return fail();
    char t = w[4][0];
    if (t != 'B' && t != 'C' && t != 'I' && t != 'S') return fail();
    double l, x, u;
    if (!as_number(w[1], &l) || !as_number(w[2], &x) || !as_number(w[3], &u)) return fail();
    int j = static_cast<int>(varNames.size());
    varNames.push_back(w[0]);
    lb.push_back(l);
    x0.push_back(x);
    ub.push_back(u);
    vtype.push_back(t);
    exactName.emplace(w[0], j);
    foldedName[fold(w[0])].push_back(j);
    return 0;
  }

  // Item lines naming one variable each.
  int var_items(std::vector<Word> &code, int n) {
    for (int k = 0; k < n; ++k) {
      const Line *it = item();
      if (!it) return fail();
      int j;
      if (int rc = variable(it->words[0], &j)) return rc;
      code.push_back({Word::LIT, j, 0, 0});
    }
    return 0;
  }

  int num_item(std::vector<Word> &code) {
    const Line *it = item();
    double v;
    if (!it || !as_number(it->words[0], &v)) return fail();
    numbers.push_back(v);
    code.push_back({Word::NUM, 0, v, 0});
    return 0;
  }

  // One instruction line (and its item lines) into the row's code.
  int instruction(const Line &ln, std::vector<Word> &code) {
    const auto &w = ln.words;
    const int op = str2code(w[0].c_str());
    if (w.size() > 5 && op != EP_PUSH_STR) return fail();
    if (op < 0) return w.size() > 1 ? fail() : 0;
    const EpCodeInfo *info = ep_info(op);
    auto lit = [&](int v) { code.push_back({Word::LIT, v, 0, 0}); };
    if (w.size() < 2) {
      if (mpi_needs_operand(op)) return fail();
      lit(op);
      return 0;
    }
    int a = 0, b = 0, c = 0;
    switch (info->layout) {
      case LY_SINGLE:
        return fail();
      case LY_NUM: {
        double v;
        if (!as_number(w[1], &v)) return fail();
        numbers.push_back(v);
        lit(op);
        code.push_back({Word::NUM, 0, v, 0});
        return 0;
      }
      case LY_VAR: {
        int j;
        if (int rc = variable(w[1], &j)) return rc;
        lit(op);
        lit(j);
        return 0;
      }
      case LY_STR:
        lit(op);
        code.push_back({Word::STR, 0, 0, text_word(w[1])});
        return 0;
      case LY_SPAR: {
        bool added;
        const int k = sparIndex.index(w[1], static_cast<int>(sparNames.size()), &added);
        if (added) sparNames.push_back(w[1]);
        lit(op);
        lit(k);
        return 0;
      }
      case LY_COUNT:
      case LY_MARK:
        if (!as_int(w[1], &a)) return fail();
        lit(op);
        lit(a);
        return 0;
      case LY_SUMPROD:
      case LY_VLOOKUP:
        if (w.size() < 3 || !as_int(w[1], &a) || !as_int(w[2], &b)) return fail();
        if (op == EP_VLOOKUP && b != 0 && b != 1) return fail();
        lit(op);
        lit(a);
        lit(b);
        return 0;
      case LY_VNUM:
      case LY_VVAR:
      case LY_VSTR: {
        if (!as_int(w[1], &a) || a < 1) return fail();
        lit(op);
        lit(a);
        if (info->layout == LY_VVAR) return var_items(code, a);
        for (int k = 0; k < a; ++k) {
          if (info->layout == LY_VNUM) {
            if (int rc = num_item(code)) return rc;
          } else {
            const Line *it = item();
            if (!it) return fail();
            code.push_back({Word::STR, 0, 0, text_word(it->words[0])});
          }
        }
        return 0;
      }
      case LY_LSQ: {
        if (w.size() < 3 || !as_int(w[1], &a) || !as_int(w[2], &b) || a < 0 || b < 0) return fail();
        const long long nNum = static_cast<long long>(b) + static_cast<long long>(a) * b;
        if (nNum > static_cast<long long>(lines.size())) return fail();
        lit(op);
        lit(a);
        lit(b);
        if (int rc = var_items(code, a)) return rc;
        for (long long k = 0; k < nNum; ++k)
          if (int rc = num_item(code)) return rc;
        return 0;
      }
      case LY_POSD: {
        if (w.size() < 3 || !as_int(w[1], &a) || !as_int(w[2], &b) || a < 1 || b < 0) return fail();
        lit(op);
        lit(a);
        lit(b);
        for (int k = 0; k < b; ++k) {
          const Line *it = item();
          int j, r, s;
          if (!it || it->words.size() < 3) return fail();
          if (int rc = variable(it->words[0], &j)) return rc;
          if (!as_int(it->words[1], &r) || !as_int(it->words[2], &s) || r < 0 || r >= a || s < 0 || s >= a)
            return fail();
          lit(j);
          lit(r);
          lit(s);
        }
        return 0;
      }
      case LY_ALLDIFF:
        if (w.size() < 4 || !as_int(w[1], &a) || !as_int(w[2], &b) || !as_int(w[3], &c) || a < 0) return fail();
        lit(op);
        lit(a);
        lit(b);
        lit(c);
        return var_items(code, a);
      case LY_SETS:
      case LY_CARD:
        if (w.size() < 3 || !as_int(w[1], &a) || !as_int(w[2], &b) || b < 0) return fail();
        if (op == EP_SETS && (a < 1 || a > 3)) return fail();
        if (op == EP_CARD && (a < 0 || b < a)) return fail();
        lit(op);
        lit(a);
        lit(b);
        return var_items(code, b);
    }
    return fail();
  }

  // The sections of the file; 0 or 2008 with the failing line recorded.
  int parse() {
    if (lines.empty()) {
      errLine = -2;
      return kBadFile;
    }
    enum { START, HEADER, VARS, OBJ_HEAD, CODE, CON_HEAD, END } state = START;
    for (cur = 0; cur < lines.size() && state != END; ++cur) {
      const Line &ln = lines[cur];
      const std::string &w0 = ln.words[0];
      switch (state) {
        case START:
          if (!starts(w0, "BEGINMODEL")) return fail();
          if (ln.words.size() > 1) title = ln.words[1];
          state = HEADER;
          break;
        case HEADER: {
          int *decl = starts(w0, "NUMOBJS") ? &declObjs
                      : starts(w0, "NUMVARS") ? &declVars
                      : starts(w0, "NUMCONS") ? &declCons
                                              : nullptr;
          if (decl) {
            if (ln.words.size() < 2 || !as_int(ln.words[1], decl)) return fail();
          } else if (starts(w0, "VARIABLES")) {
            state = VARS;
          } else {
            return fail();
          }
          break;
        }
        case VARS:
          if (starts(w0, "OBJECTIVES")) {
            state = OBJ_HEAD;
          } else if (int rc = variable_line(ln)) {
            return rc;
          }
          break;
        case OBJ_HEAD:
          if (int rc = header_objective(ln)) return rc;
          state = CODE;
          break;
        case CON_HEAD:
          if (starts(w0, "ENDMODEL")) {
            state = END;
            break;
          }
          if (int rc = header_constraint(ln)) return rc;
          state = CODE;
          break;
        case CODE: {
          if (starts(w0, "CONSTRAINTS")) {
            if (sawConstraints) return fail();
            sawConstraints = true;
            state = CON_HEAD;
            break;
          }
          if (starts(w0, "ENDMODEL")) {
            state = END;
            break;
          }
          if (ln.words.size() > 1 && w0 != "EP_PUSH_VAR" && w0 != "EP_PUSH_STR") {
            const std::string &w1 = ln.words[1];
            if (sense_of(w1)) {
              if (sawConstraints) return fail();
              if (int rc = header_objective(ln)) return rc;
              break;
            }
            if (w1.size() == 1 && (w1[0] == 'L' || w1[0] == 'E' || w1[0] == 'G' || w1[0] == 'N')) {
              // A constraint header belongs after the CONSTRAINTS line.
              if (!sawConstraints) return fail();
              if (int rc = header_constraint(ln)) return rc;
              break;
            }
          }
          std::vector<Word> &code = sawConstraints ? cons.back().code : objs.back().code;
          if (int rc = instruction(ln, code)) return rc;
          break;
        }
        case END:
          break;
      }
    }
    // A file must close its model.
    if (state != END) {
      cur = lines.size() - 1;
      return fail();
    }
    cur--;  // the ENDMODEL line, for the count checks below
    const int nv = static_cast<int>(varNames.size()), no = static_cast<int>(objs.size()),
              nc = static_cast<int>(cons.size());
    if ((declVars > 0 && declVars != nv) || (declObjs > 0 && declObjs != no) || (declCons > 0 && declCons != nc))
      return fail();
    if (nv < 1) return fail();
    return 0;
  }
};

// Coefficients of a pool objective written as linear code: the code is
// evaluated over affine forms. 0, or 2008 for code that is not affine.
int affine_form(const std::vector<int> &code, const std::vector<double> &nums, const double *builtin, int nVars,
                std::vector<double> *coef, double *constant) {
  struct Form {
    double c = 0;
    std::vector<std::pair<int, double>> terms;
  };
  std::vector<Form> st;
  auto number = [&](int k, double *v) {
    if (k >= 0 && k < static_cast<int>(nums.size())) *v = nums[k];
    else if (k == -6) *v = 1;
    else if (k == -7) *v = -1;
    else if (k == -8) *v = 0;
    else if (k >= -5 && k <= -1 && k != -4) *v = builtin[-k - 1];
    else return false;
    return true;
  };
  for (size_t p = 0; p < code.size(); ++p) {
    const int op = code[p];
    if (op == EP_PUSH_NUM || op == EP_PUSH_VAR) {
      if (p + 1 >= code.size()) return kBadFile;
      Form f;
      int k = code[++p];
      if (op == EP_PUSH_VAR) {
        if (k < 0 || k >= nVars) return kBadFile;
        f.terms.push_back({k, 1.0});
      } else if (!number(k, &f.c)) {
        return kBadFile;
      }
      st.push_back(std::move(f));
    } else if (op == EP_NEGATE) {
      if (st.empty()) return kBadFile;
      st.back().c = -st.back().c;
      for (auto &t : st.back().terms) t.second = -t.second;
    } else if (op == EP_PLUS || op == EP_MINUS || op == EP_MULTIPLY) {
      if (st.size() < 2) return kBadFile;
      Form b = std::move(st.back());
      st.pop_back();
      Form &a = st.back();
      if (op == EP_MULTIPLY) {
        if (!a.terms.empty() && !b.terms.empty()) return kBadFile;
        if (a.terms.empty()) std::swap(a, b);
        a.c *= b.c;
        for (auto &t : a.terms) t.second *= b.c;
      } else {
        const double s = op == EP_PLUS ? 1.0 : -1.0;
        a.c += s * b.c;
        for (auto &t : b.terms) a.terms.push_back({t.first, s * t.second});
      }
    } else {
      return kBadFile;
    }
  }
  if (st.size() != 1) return kBadFile;
  coef->assign(nVars, 0.0);
  for (auto &t : st[0].terms) (*coef)[t.first] += t.second;
  *constant = st[0].c;
  return 0;
}

int read_mpi(Model *m, const char *path) {
  if (!m) return 2010;
  if (!path) return 2010;
  if (m->nVars > 0 || m->nCons > 0) return 2030;
  vqi_model_set_file_error(m, 0, nullptr);
  std::string text;
  if (int rc = vqi_file2str(m->env, path, &text)) return rc;
  Reader rd;
  rd.lines = split_lines(text);
  text.clear();
  text.shrink_to_fit();
  if (int rc = rd.parse()) {
    int lineNo = 0;
    const char *lineText = "";
    if (rd.errLine >= 0) {
      lineNo = rd.lines[rd.errLine].no;
      lineText = rd.lines[rd.errLine].text.c_str();
    }
    vqi_model_set_file_error(m, lineNo, lineText);
    // Errors travel by the code, VQgetFileError and the log callback, never to stdout.
    VQlogmod(m, 1, "\n\nError in line %d: %s\n", lineNo, lineText);
    return rc;
  }
  // Number and text tables, sorted; read mode 0 keeps equal numbers apart.
  int mode = 1;
  VQgetModelIntParameter(m, VQ_IPARAM_INSTRUCT_READMODE, &mode);
  std::vector<double> nums = rd.numbers;
  std::sort(nums.begin(), nums.end());
  if (mode != 0) nums.erase(std::unique(nums.begin(), nums.end()), nums.end());
  std::vector<int> textRank(rd.texts.size());
  std::vector<std::string> sortedTexts = rd.texts;
  std::sort(sortedTexts.begin(), sortedTexts.end());
  for (size_t k = 0; k < rd.texts.size(); ++k)
    textRank[k] = static_cast<int>(std::lower_bound(sortedTexts.begin(), sortedTexts.end(), rd.texts[k]) -
                                   sortedTexts.begin());
  auto resolve = [&](const std::vector<Word> &in, std::vector<int> &out) {
    for (const Word &w : in) {
      if (w.kind == Word::LIT) out.push_back(w.lit);
      else if (w.kind == Word::STR) out.push_back(textRank[w.str]);
      else
        out.push_back(static_cast<int>(std::lower_bound(nums.begin(), nums.end(), w.num) - nums.begin()));
    }
  };
  const int nv = static_cast<int>(rd.varNames.size()), nc = static_cast<int>(rd.cons.size());
  std::vector<int> code;
  std::vector<int> objBeg{0}, objLen(1), conBeg(nc + 1), conLen(nc + 1);
  resolve(rd.objs[0].code, code);
  objLen[0] = static_cast<int>(code.size());
  for (int i = 0; i < nc; ++i) {
    conBeg[i] = static_cast<int>(code.size());
    resolve(rd.cons[i].code, code);
    conLen[i] = static_cast<int>(code.size()) - conBeg[i];
  }
  if (code.empty()) code.push_back(0);
  // Pool objectives: their code must be affine over the variables.
  std::vector<std::vector<double>> poolCoef;
  std::vector<ObjPoolRecord> pool;
  if (rd.objs.size() > 1) {
    double builtin[5];
    for (int k = 0; k < 5; ++k) builtin[k] = 0;
    for (size_t l = 1; l < rd.objs.size(); ++l) {
      std::vector<int> oc;
      resolve(rd.objs[l].code, oc);
      std::vector<double> coef;
      double c0 = 0;
      if (affine_form(oc, nums, builtin, nv, &coef, &c0)) {
        vqi_model_set_file_error(m, 0, rd.objs[l].name.c_str());
        return kBadFile;
      }
      poolCoef.push_back(std::move(coef));
    }
    for (size_t l = 1; l < rd.objs.size(); ++l) {
      const Row &o = rd.objs[l];
      pool.push_back({o.sense, o.rank, o.weight, o.absTol, o.relTol, poolCoef[l - 1].data()});
    }
  }
  // The model.
  if (!sortedTexts.empty()) {
    std::vector<char *> tp;
    for (auto &s : sortedTexts) tp.push_back(s.data());
    if (int rc = VQloadStringData(m, static_cast<int>(tp.size()), tp.data())) return rc;
  }
  std::vector<char> conType(nc + 1, 0), varType(nv + 1, 0);
  for (int i = 0; i < nc; ++i) conType[i] = rd.cons[i].type;
  for (int j = 0; j < nv; ++j) varType[j] = rd.vtype[j];
  std::vector<double> numArr = nums;
  if (numArr.empty()) numArr.push_back(0);
  int objSense = rd.objs[0].sense;
  if (int rc = VQloadNLPCode(m, nc, 1, nv, static_cast<int>(nums.size()), &objSense, conType.data(),
                             varType.data(), code.data(), static_cast<int>(code.size()), nullptr, numArr.data(),
                             rd.x0.data(), objBeg.data(), objLen.data(), conBeg.data(), conLen.data(), rd.lb.data(),
                             rd.ub.data()))
    return rc;
  // Properties as the file gives them, also where the loader classified a
  // row itself: a row without a property word stays unknown, so the model
  // reads back as it was written.
  if (int rc = VQsetConstraintProperty(m, -1, rd.objs[0].prop)) return rc;
  for (int i = 0; i < nc; ++i)
    if (int rc = VQsetConstraintProperty(m, i, rd.cons[i].prop)) return rc;
  // Names, with generated ones for what the loader added.
  std::vector<std::string> cn, vn;
  for (int i = 0; i < m->nCons; ++i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "AUXR%04d", i);
    cn.push_back(i < nc ? rd.cons[i].name : std::string(buf));
  }
  for (int j = 0; j < m->nVars; ++j) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "AUXC%04d", j);
    vn.push_back(j < nv ? rd.varNames[j] : std::string(buf));
  }
  std::vector<char *> cp, vp;
  for (auto &s : cn) cp.push_back(s.data());
  for (auto &s : vn) vp.push_back(s.data());
  cp.push_back(nullptr);
  vp.push_back(nullptr);
  std::string objName = rd.objs[0].name;
  if (int rc = VQloadNameData(m, rd.title.empty() ? nullptr : rd.title.data(), objName.data(),
                              const_cast<char *>("RHS"), const_cast<char *>("RANGES"), const_cast<char *>("BOUNDS"),
                              m->nCons > 0 ? cp.data() : nullptr, vp.data(), nullptr))
    return rc;
  if (!pool.empty()) vqi_add_objpool(m, pool.data(), static_cast<int>(pool.size()), "MPI reader", 1);
  // The stochastic parameters keep the names the file gives them.
  if (!rd.sparNames.empty()) {
    std::vector<const char *> sp;
    for (const std::string &n : rd.sparNames) sp.push_back(n.c_str());
    if (int rc = vqi_set_stoc_par_names(m, static_cast<int>(sp.size()), sp.data())) return rc;
  }
  return 0;
}

}  // namespace

extern "C" VQ_API int VQreadMPIFile(pVQmodel model, const char *pszFname) {
  return vqi_api_guard([&] { return read_mpi(model, pszFname); });
}
