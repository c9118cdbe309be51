// Reader of AMPL NL models, text ("g") and binary ("b") form. The file is
// read whole; the ten header lines are text in both forms, the segments that
// follow are lines of numbers (text) or native 4-byte integers and 8-byte
// doubles (binary). Expressions arrive in prefix order and are translated
// into postfix instruction code with an explicit stack, so deep nesting
// cannot exhaust the call stack. The parsed model is turned into one
// instruction-code model (linear parts and right-hand sides folded into the
// code, two-sided ranges split into two rows, defined variables tied to extra
// variables by equality rows) and loaded with VQloadNLPCode. Every count,
// index and length from the file is checked before it is used; a refused
// file leaves the model as it was, with the failing line in VQgetFileError.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/model_builder.h"
#include "clib/base/model_services.h"
#include "clib/base/vq_internal.h"
#include "clib/io/nl_format.h"
#include "clib/nlp/instruction_codes.h"
#include "clib/simplex/model_stats.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

namespace {

constexpr int kBad = VQERR_ERROR_IN_INPUT;  // 2025
constexpr int kUnsupported = VQERR_NOT_SUPPORTED;  // 2029
constexpr double kInf = 1e30;
constexpr int kMaxBinaryName = 255;

// Operator table of the format: opcode and operand shape of each operator
// number 0..82. Shape 1..3 is a fixed operand count, 4 a counted list;
// opcode -1 is refused with 2025, -2 with 2029.
struct NlOp {
  int opcode;
  int shape;
};
constexpr int kCounted = 4;

// Built once, on first use, under the language's guarded initialisation, so
// readers on several threads never see it half filled.
struct NlOpTable {
  NlOp table[83];
  NlOpTable() {
    for (auto &t : table) t = {-2, 0};  // unsupported unless listed
    for (int k : {7, 8, 9, 10, 17, 18, 19, 25, 26, 27, 31, 32, 33, 36}) table[k] = {-1, 0};
    const struct {
      int k, op, shape;
    } known[] = {
        {0, EP_PLUS, 2},       {1, EP_MINUS, 2},    {2, EP_MULTIPLY, 2}, {3, EP_DIVIDE, 2},
        {5, EP_POWER, 2},      {11, EP_MIN, kCounted}, {12, EP_MAX, kCounted},
        // The format's floor is the largest integer not above x, which is EP_INT here
        // (EP_FLOOR rounds towards zero).
        {13, EP_INT, 1},       {15, EP_ABS, 1},     {16, EP_NEGATE, 1},  {20, EP_OR, 2},
        {21, EP_AND, 2},       {22, EP_LTHAN, 2},   {23, EP_LTOREQ, 2},  {24, EP_EQUAL, 2},
        {28, EP_GTOREQ, 2},    {29, EP_GTHAN, 2},   {30, EP_NOT_EQUAL, 2}, {34, EP_NOT, 1},
        {35, EP_IF, 3},        {37, EP_TANH, 1},    {38, EP_TAN, 1},     {39, EP_SQRT, 1},
        {40, EP_SINH, 1},      {41, EP_SIN, 1},     {42, EP_LOG, 1},     {43, EP_LN, 1},
        {44, EP_EXP, 1},       {45, EP_COSH, 1},    {46, EP_COS, 1},     {47, EP_ATANH, 1},
        {48, EP_ATAN2R, 2},    {49, EP_ATAN, 1},    {50, EP_ASINH, 1},   {51, EP_ASIN, 1},
        {52, EP_ACOSH, 1},     {53, EP_ACOS, 1},    {54, EP_SUM, kCounted}, {57, EP_ROUND, 2},
        {58, EP_TRUNC, 2},     {70, EP_VAND, kCounted}, {71, EP_VOR, kCounted},
    };
    for (const auto &e : known) table[e.k] = {e.op, e.shape};
  }
};

const NlOp *op_table() {
  static const NlOpTable ops;
  return ops.table;
}

// Constants of the model: 1, -1 and 0 are the built-in operands, every
// other value gets an entry of its own.
int add_number(std::vector<double> &nums, double v) {
  if (v == 1.0) return -6;
  if (v == -1.0) return -7;
  if (v == 0.0 && !std::signbit(v)) return -8;
  nums.push_back(v);
  return static_cast<int>(nums.size()) - 1;
}

// Opcodes whose code word is followed by an operand word.
bool has_operand(int op) {
  return op == EP_PUSH_NUM || op == EP_PUSH_VAR || op == EP_USER || op == EP_SUM || op == EP_MIN ||
         op == EP_MAX || op == EP_VAND || op == EP_VOR;
}

struct Parse {
  ASLData *a = nullptr;
  const std::string *data = nullptr;
  size_t pos = 0;
  int lineNo = 0;
  std::string_view line;  // text form: the line being scanned
  size_t col = 0;         // scan position within `line`
  std::string errText;
  int errLine = 0;

  // Parsed model (released once the model is loaded).
  std::vector<std::vector<int>> con;  // constraint rows, then defined-variable rows
  std::vector<char> conSeen;
  std::vector<char> conType;          // types of the file's constraints
  std::vector<int> objCode;
  bool objSeen = false;
  int sense = 1;
  std::vector<double> nums;
  std::vector<double> vlo, vup, x0, clo, cup;
  std::vector<char> vtype;
  std::vector<std::vector<std::pair<int, double>>> jac;  // per constraint
  std::vector<char> jacSeen;
  std::vector<std::pair<int, double>> grad;
  bool gradSeen = false;
  size_t jacUsed = 0;
  bool boundsSeen = false, rangesSeen = false;
  int rangeRows = 0;

  bool bin() const { return a->binary != 0; }

  int fail(int rc, const char *what) {
    if (errText.empty()) {
      if (bin() && lineNo >= 10) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s at byte %zu", what, pos);
        errText = buf;
        errLine = 0;
      } else {
        errText = std::string(line);
        errLine = lineNo;
      }
    }
    return rc;
  }

  // ---- text form ----------------------------------------------------------
  bool next_line() {
    if (pos >= data->size()) return false;
    size_t end = data->find('\n', pos);
    if (end == std::string::npos) end = data->size();
    line = std::string_view(*data).substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = end + 1;
    ++lineNo;
    col = 0;
    return true;
  }
  // 0 a number was read, 1 none follows on this line, -1 a bad character.
  int scan_int(long long *v) {
    while (col < line.size() && (line[col] == ' ' || line[col] == '\t')) ++col;
    if (col >= line.size() || line[col] == '#') return 1;
    const char c = line[col];
    if (c != '-' && !(c >= '0' && c <= '9')) return -1;
    const char *b = line.data() + col, *e = line.data() + line.size();
    size_t i = (c == '-') ? 1 : 0;
    long long r = 0;
    bool any = false;
    for (; b + i < e && b[i] >= '0' && b[i] <= '9'; ++i) {
      if (r > (INT64_MAX - 9) / 10) return -1;
      r = r * 10 + (b[i] - '0');
      any = true;
    }
    if (!any) return -1;
    *v = c == '-' ? -r : r;
    col += i;
    return 0;
  }
  int scan_double(double *v) {
    while (col < line.size() && (line[col] == ' ' || line[col] == '\t')) ++col;
    if (col >= line.size() || line[col] == '#') return 1;
    const char c = line[col];
    if (c != '-' && c != '.' && !(c >= '0' && c <= '9')) return -1;
    // The number ends at the first blank, tab or comment of the line.
    size_t e = col;
    while (e < line.size() && line[e] != ' ' && line[e] != '\t' && line[e] != '#') ++e;
    std::string tok(line.substr(col, e - col));
    char *end = nullptr;
    const double d = std::strtod(tok.c_str(), &end);
    if (end == tok.c_str() || *end || std::isnan(d)) return -1;
    *v = d;
    col = e;
    return 0;
  }

  // ---- both forms: one integer or double of a record ----------------------
  template <class T>
  bool raw(T *v) {
    if (data->size() - pos < sizeof(T) || pos > data->size()) return false;
    std::memcpy(v, data->data() + pos, sizeof(T));
    pos += sizeof(T);
    return true;
  }
  // Required integer: text from the current line, binary 4 bytes.
  int get_int(long long *v) {
    if (bin()) {
      int32_t i;
      if (!raw(&i)) return fail(kBad, "short read");
      *v = i;
      return 0;
    }
    return scan_int(v) == 0 ? 0 : fail(kBad, "number expected");
  }
  int get_int(int *v) {
    long long w;
    if (int rc = get_int(&w)) return rc;
    if (w < INT32_MIN || w > INT32_MAX) return fail(kBad, "number out of range");
    *v = static_cast<int>(w);
    return 0;
  }
  int get_double(double *v) {
    if (bin()) {
      if (!raw(v)) return fail(kBad, "short read");
      if (std::isnan(*v)) return fail(kBad, "not a number");
      return 0;
    }
    return scan_double(v) == 0 ? 0 : fail(kBad, "number expected");
  }
  // One entry of an index and a value (a line of its own in the text form).
  int pair(int *j, double *c) {
    if (int rc = entry_line()) return rc;
    if (int rc = get_int(j)) return rc;
    return get_double(c);
  }
  // Text form: each entry of a segment is a line of its own.
  int entry_line() {
    if (bin()) return 0;
    return next_line() ? 0 : fail(kBad, "entry line missing");
  }

  // ---- header ------------------------------------------------------------
  int header_line(bool first = false) {
    if (!next_line()) return fail(kBad, "header line missing");
    (void)first;
    return 0;
  }
  int req(int *v) {
    long long w;
    if (scan_int(&w) != 0 || w < INT32_MIN || w > INT32_MAX) return fail(kBad, "number expected");
    *v = static_cast<int>(w);
    return 0;
  }
  // Optional: 0 read, 1 absent (the line ends), a code on a bad character.
  int opt(int *v, bool *present) {
    long long w;
    const int r = scan_int(&w);
    if (r == 1) {
      *present = false;
      return 0;
    }
    if (r < 0 || w < INT32_MIN || w > INT32_MAX) return fail(kBad, "bad number");
    *v = static_cast<int>(w);
    *present = true;
    return 0;
  }

  int read_header() {
    if (int rc = header_line(true)) return rc;
    if (line.empty()) return fail(kBad, "header letter");
    const char k = line[0];
    if (k == 'b' || k == 'B') a->binary = 1;
    else if (k == 'g' || k == 'G') a->binary = 0;
    else return fail(kBad, "header letter");
    col = 1;
    int n = 0;
    if (int rc = req(&n)) return rc;
    if (n < 0 || n > 9) return fail(kBad, "option count");
    a->options[0] = n;
    for (int i = 1; i <= n; ++i)
      if (int rc = req(&a->options[i])) return rc;
    if (n >= 2 && a->options[2] == 3) {
      double t;
      if (scan_double(&t) != 0) return fail(kBad, "tolerance expected");
      a->tolerance = t;
    }
    // Line 2.
    if (int rc = header_line()) return rc;
    if (int rc = req(&a->nVars)) return rc;
    if (int rc = req(&a->nCons)) return rc;
    if (int rc = req(&a->nObjs)) return rc;
    bool p = false;
    if (int rc = opt(&a->nRanges, &p)) return rc;
    if (p)
      if (int rc = opt(&a->nEqns, &p)) return rc;
    if (p)
      if (int rc = opt(&a->nLogical, &p)) return rc;
    if (a->nVars < 0 || a->nCons < 0 || a->nObjs < 0 || a->nRanges < 0 || a->nEqns < 0 || a->nLogical < 0)
      return fail(kBad, "negative count");
    if (a->nLogical > 0 || a->nObjs > 1) return fail(kUnsupported, "logical constraints or several objectives");
    // Line 3.
    if (int rc = header_line()) return rc;
    if (int rc = req(&a->nNlCons)) return rc;
    if (int rc = req(&a->nNlObjs)) return rc;
    p = true;
    for (int i = 0; i < 4 && p; ++i)
      if (int rc = opt(&a->line3[i], &p)) return rc;
    // Line 4.
    if (int rc = header_line()) return rc;
    if (int rc = req(&a->nNetNl)) return rc;
    if (int rc = req(&a->nNetLin)) return rc;
    // Line 5.
    if (int rc = header_line()) return rc;
    if (int rc = req(&a->nlvc)) return rc;
    if (int rc = req(&a->nlvo)) return rc;
    if (int rc = opt(&a->nlvb, &p)) return rc;
    if (!p) a->nlvb = -1;
    // Line 6: the rest of the line after the function count is not read.
    if (int rc = header_line()) return rc;
    if (int rc = req(&a->nwv)) return rc;
    if (int rc = opt(&a->nFuncs, &p)) return rc;
    if (a->nFuncs > 1) return fail(kUnsupported, "imported functions");
    // Line 7.
    if (int rc = header_line()) return rc;
    for (int *v : {&a->nbv, &a->niv, &a->nlvbi, &a->nlvci, &a->nlvoi})
      if (int rc = req(v)) return rc;
    if (int rc = set_var_types()) return rc;
    // Line 8.
    if (int rc = header_line()) return rc;
    if (int rc = req(&a->nzc)) return rc;
    if (int rc = req(&a->nzo)) return rc;
    // Line 9.
    if (int rc = header_line()) return rc;
    if (int rc = req(&a->maxRowName)) return rc;
    if (int rc = req(&a->maxColName)) return rc;
    // Line 10.
    if (int rc = header_line()) return rc;
    for (int *v : {&a->comb, &a->comc, &a->como, &a->comc1, &a->como1})
      if (int rc = req(v)) return rc;
    for (int v : {a->nNlCons, a->nNlObjs, a->nlvc, a->nlvo, a->nwv, a->nFuncs, a->nbv, a->niv, a->nlvbi,
                  a->nlvci, a->nlvoi, a->nzc, a->nzo, a->comb, a->comc, a->como, a->comc1, a->como1})
      if (v < 0) return fail(kBad, "negative count");
    return 0;
  }

  int init() {
    const long long defined =
        static_cast<long long>(a->comb) + a->comc + a->como + a->comc1 + a->como1;
    const long long total = a->nVars + defined;
    const long long rows = defined + a->nCons + a->nRanges;
    if (total > INT32_MAX / 2 || rows > INT32_MAX / 2) return fail(kBad, "counts too large");
    // The arrays are sized by the header; a count beyond what the file can
    // hold is refused before anything is allocated for it.
    const long long budget = static_cast<long long>(data->size()) + 16;
    if (a->nVars > budget || a->nCons > budget || a->nzc > budget || a->nzo > budget)
      return fail(kBad, "count exceeds the file");
    a->nDefined = static_cast<int>(defined);
    a->nTotalVars = static_cast<int>(total);
    a->rowCap = static_cast<int>(rows);
    con.assign(a->nCons, {});
    conSeen.assign(a->nCons, 0);
    conType.assign(a->nCons, 'N');
    clo.assign(a->nCons, -kInf);
    cup.assign(a->nCons, kInf);
    jac.assign(a->nCons, {});
    jacSeen.assign(a->nCons, 0);
    vlo.assign(a->nTotalVars, -kInf);
    vup.assign(a->nTotalVars, kInf);
    x0.assign(a->nTotalVars, 0.0);
    return 0;
  }

  // ---- expressions ---------------------------------------------------------
  // One expression in prefix order, appended to `out` as postfix code.
  int read_expr(std::vector<int> &out) {
    struct Frame {
      int op, remaining, operand;
    };
    std::vector<Frame> st;
    const NlOp *ops = op_table();
    for (;;) {
      char node;
      if (bin()) {
        if (!raw(&node)) return fail(kBad, "short read");
      } else {
        if (!next_line()) return fail(kBad, "expression line missing");
        if (line.empty()) return fail(kBad, "expression node expected");
        node = line[0];
        col = 1;
      }
      bool complete = true;  // the node is a whole operand
      switch (node) {
        case 'o': {
          int k;
          if (int rc = get_int(&k)) return rc;
          if (k < 0 || k > 82 || ops[k].opcode == -1) return fail(kBad, "operator");
          if (ops[k].opcode == -2) return fail(kUnsupported, "operator");
          int count = ops[k].shape, operand = 0;
          if (count == kCounted) {
            if (int rc = entry_line()) return rc;
            if (int rc = get_int(&count)) return rc;
            if (count <= 0) return fail(kBad, "operand count");
            operand = count;
          }
          st.push_back({ops[k].opcode, count, operand});
          complete = false;
          break;
        }
        case 'v': {
          int i;
          if (int rc = get_int(&i)) return rc;
          if (i < 0 || i >= a->nTotalVars) return fail(kBad, "variable index");
          out.push_back(EP_PUSH_VAR);
          out.push_back(i);
          break;
        }
        case 'n':
        case 'l':
        case 's': {
          double v;
          if (!bin() || node == 'n') {
            if (int rc = get_double(&v)) return rc;
          } else if (node == 'l') {
            int64_t w;
            if (!raw(&w)) return fail(kBad, "short read");
            v = static_cast<double>(w);
          } else {
            int16_t w;
            if (!raw(&w)) return fail(kBad, "short read");
            v = w;
          }
          out.push_back(EP_PUSH_NUM);
          out.push_back(add_number(nums, v));
          break;
        }
        case 'f': {
          int fi, n;
          if (int rc = get_int(&fi)) return rc;
          if (int rc = get_int(&n)) return rc;
          if (n < 0) return fail(kBad, "argument count");
          if (n > 0) {
            st.push_back({EP_USER, n, n});
            complete = false;
          } else {
            out.push_back(EP_USER);
            out.push_back(0);
          }
          break;
        }
        case 'h':
          return fail(kUnsupported, "string node");
        default:
          return fail(kBad, "expression node");
      }
      if (!complete) continue;
      // A whole operand closes every frame that it completes.
      for (;;) {
        if (st.empty()) return 0;
        if (--st.back().remaining > 0) break;
        const Frame f = st.back();
        st.pop_back();
        out.push_back(f.op);
        if (has_operand(f.op)) out.push_back(f.operand);
      }
    }
  }

  // ---- bound records ---------------------------------------------------------
  int read_bounds(bool vars) {
    const int n = vars ? a->nVars : a->nCons;
    for (int i = 0; i < n; ++i) {
      int type;
      if (bin()) {
        char c;
        if (!raw(&c)) return fail(kBad, "short read");
        type = c - '0';
      } else {
        if (!next_line()) return fail(kBad, "bound record missing");
        long long t;
        if (scan_int(&t) != 0) return fail(kBad, "bound type expected");
        type = t < 0 || t > 9 ? -1 : static_cast<int>(t);
      }
      double l = -kInf, u = kInf, c;
      char ch;
      switch (type) {
        case 0:
          if (int rc = get_double(&l)) return rc;
          if (int rc = get_double(&u)) return rc;
          ch = 'R';
          break;
        case 1:
          if (int rc = get_double(&u)) return rc;
          ch = 'L';
          break;
        case 2:
          if (int rc = get_double(&l)) return rc;
          ch = 'G';
          break;
        case 3:
          ch = 'N';
          break;
        case 4:
          if (int rc = get_double(&c)) return rc;
          l = u = c;
          ch = 'E';
          break;
        case 5:
          return fail(kUnsupported, "complementarity");
        default:
          return fail(kBad, "bound type");
      }
      if (!vars && type == 0 && ++rangeRows > a->nRanges) return fail(kBad, "more ranges than the header");
      if (vars) {
        vlo[i] = l;
        vup[i] = u;
      } else {
        clo[i] = l;
        cup[i] = u;
        conType[i] = ch;
      }
    }
    return 0;
  }

  // ---- segments -------------------------------------------------------------
  int read_segments() {
    for (;;) {
      char letter;
      if (bin()) {
        if (pos >= data->size()) return 0;
        letter = (*data)[pos++];
        if (static_cast<unsigned char>(letter) == 0xFF) return 0;
      } else {
        if (!next_line()) return 0;
        if (line.empty()) continue;
        letter = line[0];
        col = 1;
      }
      if (int rc = segment(letter)) return rc;
    }
  }

  int segment(char letter) {
    switch (letter) {
      case 'C': {
        int i;
        if (int rc = get_int(&i)) return rc;
        if (i < 0 || i >= a->nCons || conSeen[i]) return fail(kBad, "constraint index");
        conSeen[i] = 1;
        return read_expr(con[i]);
      }
      case 'O': {
        int i, s;
        if (int rc = get_int(&i)) return rc;
        if (int rc = get_int(&s)) return rc;
        if (i < 0 || i >= a->nObjs || objSeen || (s != 0 && s != 1)) return fail(kBad, "objective");
        objSeen = true;
        sense = s == 0 ? 1 : -1;
        return read_expr(objCode);
      }
      case 'V': {
        int i, k, l;
        if (int rc = get_int(&i)) return rc;
        if (int rc = get_int(&k)) return rc;
        if (int rc = get_int(&l)) return rc;
        if (i < 0 || i >= a->nTotalVars || k < 0 || l < 0) return fail(kBad, "defined variable");
        if (static_cast<int>(con.size()) - a->nCons >= a->nDefined) return fail(kBad, "more defined variables than the header");
        std::vector<int> row{EP_PUSH_VAR, i};
        for (int e = 0; e < k; ++e) {
          int j;
          double c;
          if (int rc = pair(&j, &c)) return rc;
          if (j < 0 || j >= a->nTotalVars) return fail(kBad, "variable index");
          row.insert(row.end(), {EP_PUSH_VAR, j, EP_PUSH_NUM, add_number(nums, c), EP_MULTIPLY, EP_MINUS});
        }
        if (int rc = read_expr(row)) return rc;
        row.push_back(EP_MINUS);
        con.push_back(std::move(row));
        return 0;
      }
      case 'F': {
        int i, t, n;
        if (int rc = get_int(&i)) return rc;
        if (int rc = get_int(&t)) return rc;
        if (int rc = get_int(&n)) return rc;
        if (t != 0 && t != 1) return fail(kBad, "function type");
        if (t == 1 || n < 0) return fail(kUnsupported, "imported function");
        if (bin() && (data->size() < pos || data->size() - pos < 127)) return fail(kBad, "short read");
        if (bin()) pos += 127;
        return 0;
      }
      case 'S': {
        int k, n;
        if (int rc = get_int(&k)) return rc;
        if (int rc = get_int(&n)) return rc;
        if (k < 0 || k > 7 || n < 1) return fail(kBad, "suffix");
        if (bin()) {
          int len;
          if (int rc = get_int(&len)) return rc;
          if (len < 0 || len > kMaxBinaryName) return fail(kBad, "suffix name length");
          if (data->size() - pos < static_cast<size_t>(len)) return fail(kBad, "short read");
          pos += len;
          const size_t each = 4 + ((k & 4) ? 8 : 4);
          if ((data->size() - pos) / each < static_cast<size_t>(n)) return fail(kBad, "short read");
          pos += each * n;
        } else {
          for (int e = 0; e < n; ++e)
            if (int rc = entry_line()) return rc;
        }
        return 0;
      }
      case 'G': {
        int i, k;
        if (int rc = get_int(&i)) return rc;
        if (int rc = get_int(&k)) return rc;
        if (i < 0 || i >= a->nObjs || k < 0 || k > a->nTotalVars || k != a->nzo || gradSeen)
          return fail(kBad, "gradient segment");
        gradSeen = true;
        for (int e = 0; e < k; ++e) {
          int j;
          double c;
          if (int rc = pair(&j, &c)) return rc;
          if (j < 0 || j >= a->nTotalVars) return fail(kBad, "variable index");
          grad.push_back({j, c});
        }
        return 0;
      }
      case 'J': {
        int i, k;
        if (int rc = get_int(&i)) return rc;
        if (int rc = get_int(&k)) return rc;
        if (i < 0 || i >= a->nCons || k < 0 || k > a->nzc || jacSeen[i]) return fail(kBad, "Jacobian segment");
        if (jacUsed + k > static_cast<size_t>(a->nzc)) return fail(kBad, "more Jacobian entries than the header");
        jacSeen[i] = 1;
        jacUsed += k;
        for (int e = 0; e < k; ++e) {
          int j;
          double c;
          if (int rc = pair(&j, &c)) return rc;
          if (j < 0 || j >= a->nVars) return fail(kBad, "variable index");
          jac[i].push_back({j, c});
        }
        return 0;
      }
      case 'k': {
        int n;
        if (int rc = get_int(&n)) return rc;
        if (n != a->nVars - 1) return fail(kBad, "column count");
        long long prev = 0;
        for (int e = 0; e < n; ++e) {
          long long v = 0;
          if (int rc = entry_line()) return rc;
          if (int rc = get_int(&v)) return rc;
          if (v < prev || v > a->nzc) return fail(kBad, "column start");
          prev = v;
        }
        return 0;
      }
      case 'x': {
        int n;
        if (int rc = get_int(&n)) return rc;
        if (n < 0 || n > a->nVars) return fail(kBad, "initial value count");
        for (int e = 0; e < n; ++e) {
          int i;
          double v;
          if (int rc = pair(&i, &v)) return rc;
          if (i < 0 || i >= a->nVars) return fail(kBad, "variable index");
          x0[i] = v;
        }
        return 0;
      }
      case 'd': {
        int n;
        if (int rc = get_int(&n)) return rc;
        if (n < 0 || n > a->nCons) return fail(kBad, "dual count");
        for (int e = 0; e < n; ++e) {
          int i;
          double v;
          if (int rc = pair(&i, &v)) return rc;
        }
        return 0;
      }
      case 'r':
        if (rangesSeen) return fail(kBad, "second bound segment");
        rangesSeen = true;
        return read_bounds(false);
      case 'b':
        if (boundsSeen) return fail(kBad, "second bound segment");
        boundsSeen = true;
        return read_bounds(true);
      case 'L':
        return fail(kUnsupported, "logical constraint");
      default:
        if (bin()) return fail(kBad, "segment letter");
        return 0;  // the rest of the line is skipped
    }
  }

  // ---- variable types, in the variable order of the format ------------------------
  int set_var_types() {
    const ASLData &h = *a;
    const int nlvb = h.nlvb < 0 ? 0 : h.nlvb;
    const int nlMax = h.nlvc > h.nlvo ? h.nlvc : h.nlvo;
    const struct {
      long long n;
      char t;
    } runs[] = {
        {nlvb - static_cast<long long>(h.nlvbi), 'C'},
        {h.nlvbi, 'I'},
        {static_cast<long long>(h.nlvc) - nlvb - h.nlvci, 'C'},
        {h.nlvci, 'I'},
        {h.nlvo > h.nlvc ? static_cast<long long>(h.nlvo) - h.nlvc - h.nlvoi : 0, 'C'},
        {h.nlvo > h.nlvc ? h.nlvoi : 0, 'I'},
        {h.nwv, 'C'},
        {static_cast<long long>(h.nVars) - h.niv - nlMax - h.nwv - h.nbv, 'C'},
        {h.nbv, 'B'},
        {h.niv, 'I'},
    };
    vtype.clear();
    for (const auto &r : runs) {
      // Counts that do not add up to the variable count are refused.
      if (r.n < 0 || static_cast<long long>(vtype.size()) + r.n > h.nVars) return fail(kBad, "variable type counts");
      vtype.insert(vtype.end(), static_cast<size_t>(r.n), r.t);
    }
    if (static_cast<int>(vtype.size()) != h.nVars) return fail(kBad, "variable type counts");
    return 0;
  }
};

void append_linear(std::vector<int> &code, std::vector<double> &nums, const std::vector<std::pair<int, double>> &terms) {
  for (const auto &t : terms) {
    if (t.second == 0.0) continue;  // a NaN counts as non-zero
    code.insert(code.end(), {EP_PUSH_NUM, add_number(nums, t.second), EP_PUSH_VAR, t.first, EP_MULTIPLY, EP_PLUS});
  }
}

void append_rhs(std::vector<int> &code, std::vector<double> &nums, double v) {
  if (v == 0.0) return;
  code.insert(code.end(), {EP_PUSH_NUM, add_number(nums, v), EP_MINUS});
}

// The parsed file as one instruction-code model. Rows: the file's
// constraints, then one row per defined variable, then the upper sides of
// two-sided ranges; every row compares its code with 0.
int load_model(Model *m, Parse &p) {
  ASLData &a = *p.a;
  if (a.nCons > 0 && !p.rangesSeen) return p.fail(kBad, "constraint bounds missing");
  if (a.nVars > 0 && !p.boundsSeen) return p.fail(kBad, "variable bounds missing");
  p.vtype.resize(a.nTotalVars, 'C');  // defined variables
  std::vector<double> &nums = p.nums;
  std::vector<int> code;
  const std::vector<int> zero{EP_PUSH_NUM, -8};
  // Objective.
  int objBeg = 0, objLen = 0, sense = 1;
  if (a.nObjs == 0) {
    code = zero;
  } else {
    code = p.objSeen ? p.objCode : zero;
    append_linear(code, nums, p.grad);
    sense = p.sense;
  }
  objLen = static_cast<int>(code.size());
  // Constraints.
  const int nDef = static_cast<int>(p.con.size()) - a.nCons;
  std::vector<int> beg, len;
  std::vector<char> type;
  std::vector<std::vector<int>> upper;
  a.rangeUpperRow.assign(a.nCons, -1);
  for (int i = 0; i < a.nCons; ++i) {
    std::vector<int> body = p.conSeen[i] ? std::move(p.con[i]) : zero;
    append_linear(body, nums, p.jac[i]);
    beg.push_back(static_cast<int>(code.size()));
    code.insert(code.end(), body.begin(), body.end());
    char t = p.conType[i];
    if (t == 'L') {
      append_rhs(code, nums, p.cup[i]);
    } else if (t == 'G' || t == 'E') {
      append_rhs(code, nums, p.clo[i]);
    } else if (t == 'R') {
      if (static_cast<int>(upper.size()) >= a.nRanges) return p.fail(kBad, "more ranges than the header");
      append_rhs(code, nums, p.clo[i]);
      t = 'G';
      a.rangeUpperRow[i] = a.nCons + nDef + static_cast<int>(upper.size());
      append_rhs(body, nums, p.cup[i]);
      upper.push_back(std::move(body));
    }
    type.push_back(t);
    len.push_back(static_cast<int>(code.size()) - beg.back());
  }
  for (int r = a.nCons; r < a.nCons + nDef; ++r) {
    beg.push_back(static_cast<int>(code.size()));
    code.insert(code.end(), p.con[r].begin(), p.con[r].end());
    len.push_back(static_cast<int>(p.con[r].size()));
    type.push_back('E');
  }
  for (const auto &u : upper) {
    beg.push_back(static_cast<int>(code.size()));
    code.insert(code.end(), u.begin(), u.end());
    len.push_back(static_cast<int>(u.size()));
    type.push_back('L');
  }
  p.con.clear();
  p.jac.clear();
  if (type.empty()) {
    beg.push_back(static_cast<int>(code.size()));
    code.insert(code.end(), zero.begin(), zero.end());
    len.push_back(2);
    type.push_back('E');
  }
  const int nRows = static_cast<int>(type.size());
  beg.push_back(0);
  len.push_back(0);
  type.push_back(0);
  std::vector<char> vtype = p.vtype;
  vtype.push_back(0);
  std::vector<double> numArr = nums;
  if (numArr.empty()) numArr.push_back(0);
  std::vector<double> x0 = p.x0, lo = p.vlo, up = p.vup;
  if (a.nTotalVars == 0) return p.fail(kBad, "no variables");
  const int rc = VQloadNLPCode(m, nRows, 1, a.nTotalVars, static_cast<int>(nums.size()), &sense, type.data(),
                               vtype.data(), code.data(), static_cast<int>(code.size()), nullptr, numArr.data(),
                               x0.data(), &objBeg, &objLen, beg.data(), len.data(), lo.data(), up.data());
  if (rc) return rc;
  VQI_LoadAllStats(m);
  return 0;
}

int read_nl(Model *m, const char *path) {
  if (!m || !path) return VQERR_ILLEGAL_NULL_POINTER;
  int base = 0;
  VQI_get_base_printlevel(m, &base);
  if (base) VQlogmod(m, VQI_max_printlevel(m), "\nReading %s in NL format\n", path);
  if (m->nVars > 0 || m->nCons > 0) return 2030;
  std::FILE *f = std::fopen(path, "rb");
  if (!f) return 2002;
  std::string text;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  const bool ioError = std::ferror(f) != 0;
  std::fclose(f);
  if (ioError) return 2002;  // a failed read is not the end of the file
  vqi_model_set_file_error(m, 0, nullptr);
  auto rec = std::make_unique<ASLData>();
  Parse p;
  p.a = rec.get();
  p.data = &text;
  int rc = p.read_header();
  if (!rc) rc = p.init();
  if (!rc) rc = p.read_segments();
  if (!rc) rc = load_model(m, p);
  if (rc) {
    if (!p.errText.empty() || p.errLine) {
      vqi_model_set_file_error(m, p.errLine, p.errText.c_str());
      VQlogmod(m, VQI_max_printlevel(m), "\nError in line %d: %s\n", p.errLine, p.errText.c_str());
    }
    return rc;
  }
  VQdeleteASLData(m);
  m->pASLData = rec.release();
  return 0;
}

}  // namespace

int VQdeleteASLData(Model *model) {
  if (model && model->pASLData) {
    delete model->pASLData;
    model->pASLData = nullptr;
  }
  return 0;
}

extern "C" VQ_API int VQreadNLFile(pVQmodel model, const char *pszFname) {
  return vqi_api_guard([&] { return read_nl(model, pszFname); });
}
