// MPS reader. The file is read in large chunks (plain files with stdio,
// compressed files through the stream layer); each line is cut into the
// field slots of the fixed form (by columns) or the free form (by
// separators, then moved into the fixed-form slots for its section), and a
// section state machine builds the model in a build record of its own. Only
// a file read without error is loaded into the model, through the model
// store's loaders, so a refused file leaves the model untouched apart from
// the recorded error line.
#include "clib/io/mps_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/model_builder.h"
#include "clib/base/model_objpool.h"
#include "clib/base/vq_internal.h"
#include "clib/common/num_text.h"
#include "clib/io/model_parts.h"
#include "clib/io/vqs_stream.h"
#include "varko.h"

namespace {

constexpr size_t kFirstChunk = 65536;
constexpr double kInf = 1e30;

enum State {
  S_START = 0,
  S_NAME = 1,
  S_OBJSENSE = 2,
  S_ROWS = 3,
  S_COLUMNS = 4,
  S_RHS = 5,
  S_RANGES = 6,
  S_BOUNDS = 7,
  S_END = 8,
  S_QUAD = 9,
  S_CONE = 11,
  S_SOS = 12,
};

struct SvHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using NameMap = std::unordered_map<std::string, int, SvHash, std::equal_to<>>;

int find(const NameMap &m, std::string_view key) {
  auto it = m.find(key);
  return it == m.end() ? -1 : it->second;
}

bool starts(std::string_view s, const char *p) {
  size_t n = std::strlen(p);
  return s.size() >= n && std::memcmp(s.data(), p, n) == 0;
}

// ---- Line reader -----------------------------------------------------------

// Reads lines from a plain file or a stream with its own carry-over: the
// unread tail of a chunk moves to the front before the next read, so no line
// is split and no seek is needed. Lines of any length are delivered whole.
class LineReader {
 public:
  // The buffer starts small (a resize zero-fills, and a small model must not
  // pay for a large buffer) and doubles whenever a line fills half of it.
  LineReader(Env *env, FILE *fp, VqsStream *vs) : env_(env), fp_(fp), vs_(vs) { buf_.resize(kFirstChunk + 1); }

  // Next line that is not blank and does not start with '*'. False at the end
  // of the file or on a read error (ioError() tells which).
  bool next() {
    while (true) {
      if (!raw_next()) return false;
      ++lineNo_;
      bool blank = true;
      for (char c : line_)
        if (!std::isspace(static_cast<unsigned char>(c))) {
          blank = false;
          break;
        }
      if (blank || line_[0] == '*') continue;
      return true;
    }
  }
  std::string_view line() const { return line_; }
  int lineNo() const { return lineNo_; }
  bool ioError() const { return ioerr_; }

 private:
  bool refill() {
    if (eof_) return false;
    if (beg_ > 0) {
      std::memmove(buf_.data(), buf_.data() + beg_, end_ - beg_);
      end_ -= beg_;
      beg_ = 0;
    }
    if (buf_.size() - 1 - end_ < (buf_.size() - 1) / 2) buf_.resize(2 * (buf_.size() - 1) + 1);
    size_t room = buf_.size() - 1 - end_;
    long got;
    if (vs_) {
      int want = static_cast<int>(std::min<size_t>(room, 1u << 30));
      got = vqs_fread(env_, vs_, buf_.data() + end_, want);
      if (got < 0) {
        ioerr_ = true;
        eof_ = true;
        return false;
      }
    } else {
      got = static_cast<long>(std::fread(buf_.data() + end_, 1, room, fp_));
      if (std::ferror(fp_)) {
        ioerr_ = true;
        eof_ = true;
        return false;
      }
    }
    if (got == 0) {
      eof_ = true;
      return false;
    }
    end_ += static_cast<size_t>(got);
    return true;
  }

  bool raw_next() {
    while (true) {
      const char *b = buf_.data() + beg_;
      const void *nl = std::memchr(b, '\n', end_ - beg_);
      if (nl) {
        size_t len = static_cast<const char *>(nl) - b;
        line_ = std::string_view(b, len);
        beg_ += len + 1;
        return true;
      }
      if (!refill()) {
        if (ioerr_) return false;
        if (end_ > beg_) {  // last line without a line feed
          line_ = std::string_view(buf_.data() + beg_, end_ - beg_);
          beg_ = end_;
          return true;
        }
        return false;
      }
    }
  }

  Env *env_;
  FILE *fp_;
  VqsStream *vs_;
  std::vector<char> buf_;
  size_t beg_ = 0, end_ = 0;
  bool eof_ = false, ioerr_ = false;
  int lineNo_ = 0;
  std::string_view line_;
};

// ---- Tokenizers --------------------------------------------------------------

struct Tokens {
  std::string copy;  // the line, a trailing carriage return made a blank
  std::string_view slot[7];
  bool has[7];
  int count;
  bool header;

  void clear() {
    for (int i = 0; i < 7; ++i) {
      slot[i] = {};
      has[i] = false;
    }
    count = 0;
  }
  void set(int i, std::string_view v) {
    slot[i] = v;
    has[i] = true;
  }
  void unset(int i) {
    slot[i] = {};
    has[i] = false;
  }
};

bool all_blank(std::string_view s) {
  for (char c : s)
    if (c != ' ') return false;
  return true;
}

void copy_line(Tokens &t, std::string_view line) {
  t.copy.assign(line.data(), line.size());
  if (!t.copy.empty() && t.copy.back() == '\r') t.copy.back() = ' ';
}

void tokenize_fixed(Tokens &t) {
  t.clear();
  if (t.copy.size() < 79) t.copy.resize(79, ' ');
  for (char &c : t.copy)
    if (c == '\t') c = ' ';
  std::string_view s(t.copy);
  t.header = s[0] != ' ';
  if (t.header) {
    t.set(0, s.substr(0, 22));
    t.count = 1;
    if (!all_blank(s.substr(14, 8))) {
      t.set(2, s.substr(14, 8));
      t.count = 2;
    }
    return;
  }
  static const int kPos[6][2] = {{1, 2}, {4, 8}, {14, 8}, {24, 12}, {39, 8}, {49, 12}};
  for (int f = 0; f < 6; ++f) {
    std::string_view v = s.substr(kPos[f][0], kPos[f][1]);
    if (!all_blank(v)) {
      t.set(f, v);
      ++t.count;
    }
  }
}

// Words of a header line split at blanks, for the fixed-form quadratic and
// cone headers whose names do not fit the fixed columns.
int header_words(std::string_view s, std::string_view *w, int max) {
  int n = 0;
  size_t i = 0;
  while (i < s.size() && n < max) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) break;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    w[n++] = s.substr(i, j - i);
    i = j;
  }
  return n;
}

// Returns 0 or 2003 (a data line the section does not allow).
int tokenize_free(Tokens &t, int state) {
  t.clear();
  std::string_view s(t.copy);
  std::string_view f[8];
  int nf = header_words(s, f, 7);
  int count = nf < 6 ? nf : 6;
  for (int i = 0; i < nf; ++i) t.set(i, f[i]);
  for (int i = 0; i < nf; ++i) {
    if (!f[i].empty() && (f[i][0] == '$' || f[i][0] == '!')) {
      count = i;
      for (int k = i; k < 7; ++k) t.unset(k);
      nf = i;
      break;
    }
  }
  t.count = count;
  t.header = !s.empty() && std::isalpha(static_cast<unsigned char>(s[0]));
  if (t.header) {
    if (state == S_START && t.has[1]) {
      t.set(2, t.slot[1]);
      t.unset(1);
    }
    return 0;
  }
  auto move = [&](std::initializer_list<int> dst) {
    std::string_view v[7];
    bool h[7];
    for (int i = 0; i < 7; ++i) {
      v[i] = t.slot[i];
      h[i] = t.has[i];
      t.unset(i);
    }
    int k = 0;
    for (int d : dst) {
      if (h[k]) t.set(d, v[k]);
      ++k;
    }
  };
  switch (state) {
    case S_OBJSENSE:
      move({1});
      return 0;
    case S_ROWS:
      return 0;
    case S_COLUMNS:
      if (nf == 5) {
        move({1, 2, 3, 4, 5});
        return 0;
      }
      if (nf == 3) {
        if (f[1] == "'MARKER'") {
          move({1, 2, 4});
        } else {
          move({1, 2, 3});
        }
        return 0;
      }
      if (nf == 4 && f[2] == "'MARKER'") {
        t.set(4, f[3]);
        t.unset(3);
        return 0;
      }
      return 2003;
    case S_RHS:
    case S_RANGES:
      if (nf == 2) {
        move({2, 3});
      } else if (nf == 3) {
        move({1, 2, 3});
      } else if (nf == 4) {
        move({2, 3, 4, 5});
      } else if (nf == 5) {
        move({1, 2, 3, 4, 5});
      } else {
        return 2003;
      }
      return 0;
    case S_BOUNDS: {
      std::string_view ty = nf > 0 ? f[0] : std::string_view();
      if (nf == 3 && (ty == "UP" || ty == "LO" || ty == "FX" || ty == "UI" || ty == "LI")) {
        move({0, 2, 3});
      } else if (nf == 2 && (ty == "BV" || ty == "PL" || ty == "MI" || ty == "FR")) {
        move({0, 2});
      }
      return 0;
    }
    case S_QUAD:
      if (nf == 3) {
        move({1, 2, 3});
        return 0;
      }
      return nf > 3 ? 2003 : 0;
    case S_CONE:
      return nf >= 2 ? 2003 : 0;
    case S_SOS:
      return nf > 3 ? 2003 : 0;
    default:
      return 2003;
  }
}

// ---- Numbers -------------------------------------------------------------------

// A number field may start with blanks; after them only digits, signs, the
// point and the exponent letters e, E, d, D may follow.
bool number_ok(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.') continue;
    char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (l == 'e' || l == 'd') continue;
    return false;
  }
  return true;
}

// Decimal conversion in the C locale up to the first character that cannot
// continue a number; a Fortran 'd' exponent reads as 'e'.
double to_number(std::string_view s) {
  char tmp[128];
  size_t n = 0;
  for (size_t i = 0; i < s.size() && n < sizeof(tmp); ++i) {
    char c = s[i];
    tmp[n++] = (c == 'd' || c == 'D') ? 'e' : c;
  }
  double v = 0.0;
  vqi_parse_double(std::string_view(tmp, n), &v);
  return v;
}

// ---- Build record ----------------------------------------------------------------

struct PoolRecord {
  std::string row;  // the N row that carries it
  int rank = 0;
  double weight = 0, absTol = 0, relTol = 0;
  int sense = 1;
  std::vector<double> coef;
};

struct Cone {
  char type;
  double param;
  std::vector<int> members;
};

struct Build {
  std::string title;
  bool hasTitle = false;
  std::string objName;
  bool hasObjName = false;
  std::string rhsName, rngName, bndName;
  bool hasRhsName = false, hasRngName = false, hasBndName = false;
  int sense = 1;
  double objConst = 0.0;

  std::vector<std::string> rowNames;
  std::vector<char> rowTypes;
  std::vector<double> rhs, ranges;
  std::vector<int> rangeCount;
  NameMap rowMap, freeRowMap;
  std::vector<std::string> freeRowNames;
  int nRowsN = 0;

  std::vector<std::string> colNames;
  NameMap colMap;
  std::vector<int> colStart;
  std::vector<int> aRow;
  std::vector<double> aVal;
  std::vector<double> obj, lb, ub;
  std::vector<char> colType;  // C, I, B, Z (binary-default integer)
  std::vector<char> isSC;
  std::vector<double> scLower;
  std::vector<int> scList;
  bool columnsClosed = false;

  int intMode = 0;
  int openSet = -1;
  std::vector<char> setTypes;
  std::vector<std::pair<int, int>> setPairs;  // (column, set)
  int sosSet = -1;                             // open set of the SOS section

  struct QTerm {
    int row, c1, c2;
    double v;
  };
  std::vector<QTerm> quad;
  int quadRow = -1;
  bool quadRead = false;

  std::vector<Cone> cones;
  std::vector<std::string> coneNames;
  NameMap coneMap;

  std::vector<PoolRecord> pool;
  NameMap poolMap;  // N row name -> its pool record
};

struct Reader {
  Model *model;
  Env *env;
  int format;
  bool fixed, binDefault;
  int objOrdinal;
  bool keepFree;
  int state = S_START;
  Tokens tok;
  Build b;
  std::string lastCol;
  bool haveLastCol = false;
  int warnObjConst = 0;

  int num(int slot, double *v) {
    if (!tok.has[slot]) {
      *v = 0.0;
      return 0;
    }
    if (!number_ok(tok.slot[slot])) return 2003;
    *v = to_number(tok.slot[slot]);
    return 0;
  }

  int add_column(std::string_view name, char type) {
    int j = static_cast<int>(b.colNames.size());
    auto ins = b.colMap.emplace(std::string(name), j);
    if (!ins.second) return -1;
    b.colNames.emplace_back(name);
    b.colStart.push_back(static_cast<int>(b.aRow.size()));
    b.obj.push_back(0.0);
    b.colType.push_back(type);
    for (auto &r : b.pool) r.coef.push_back(0.0);
    if (b.columnsClosed) {
      b.lb.push_back(0.0);
      b.ub.push_back(kInf);
      b.isSC.push_back(0);
      b.scLower.push_back(0.0);
    }
    return j;
  }

  // Looks a column up, creating a continuous column with bounds [0, 1e30]
  // when it is new.
  int column_or_new(std::string_view name) {
    int j = find(b.colMap, name);
    if (j >= 0) return j;
    return add_column(name, 'C');
  }

  void close_columns() {
    if (b.columnsClosed) return;
    b.columnsClosed = true;
    size_t n = b.colNames.size();
    b.lb.assign(n, 0.0);
    b.ub.resize(n);
    for (size_t j = 0; j < n; ++j) b.ub[j] = b.colType[j] == 'Z' ? 1.0 : env_infinity();
    b.isSC.assign(n, 0);
    b.scLower.assign(n, 0.0);
  }

  double env_infinity() const { return env && env->infinity > 0 ? env->infinity : kInf; }

  // Set-name rule shared by RHS, RANGES and BOUNDS: true when the line
  // belongs to the set in use.
  static bool use_set(const Tokens &t, std::string &name, bool &has) {
    if (t.has[1]) {
      if (!has) {
        name.assign(t.slot[1]);
        has = true;
        return true;
      }
      return name == t.slot[1] || all_blank(name);
    }
    if (!has) {
      name.assign(8, ' ');
      has = true;
      return true;
    }
    return all_blank(name);
  }

  // A name written as a word of a header or an SOS line. Fixed-form names
  // keep the blanks of their field, so there the word also stands for the
  // stored name that is the word padded to 8 characters on either side.
  // The spellings to try in `s`, their count.
  int spellings(std::string_view word, std::string (&s)[3]) const {
    s[0].assign(word);
    if (!fixed || word.size() >= 8) return 1;
    s[1].assign(8 - word.size(), ' ');
    s[1].append(word);
    s[2].assign(word);
    s[2].resize(8, ' ');
    return 3;
  }
  bool same_word(std::string_view stored, std::string_view word) const {
    std::string s[3];
    const int n = spellings(word, s);
    for (int i = 0; i < n; ++i)
      if (stored == s[i]) return true;
    return false;
  }
  int find_word(const NameMap &m, std::string_view word) const {
    std::string s[3];
    const int n = spellings(word, s);
    for (int i = 0; i < n; ++i)
      if (int k = find(m, s[i]); k >= 0) return k;
    return -1;
  }

  // Current quadratic block row for a header; 0 or 2003.
  int quad_header(std::string_view head) {
    b.quadRow = -1;
    std::string_view w[8];
    int nw;
    if (fixed) {
      nw = header_words(tok.copy, w, 8);
    } else {
      nw = 0;
      for (int i = 0; i < 7; ++i)
        if (tok.has[i]) w[nw++] = tok.slot[i];
    }
    if (starts(head, "QSECTION") || starts(head, "QCMATRIX")) {
      if (nw != 2) return 2003;
      int r = find_word(b.rowMap, w[1]);
      if (r >= 0) {
        b.quadRow = r;
      } else if (b.hasObjName && same_word(b.objName, w[1])) {
        b.quadRow = -1;
      } else if (find_word(b.freeRowMap, w[1]) >= 0) {
        b.quadRow = -2;
      } else {
        return 2003;
      }
    } else if (starts(head, "QMATRIX") && nw >= 2) {
      log_line(1, "\nWarning: ignoring QMATRIX row name '%.*s'", static_cast<int>(w[1].size()),
               w[1].data());
    }
    return 0;
  }

  static bool is_quad_header(std::string_view s) {
    return starts(s, "QMATRIX") || starts(s, "QUADOBJ") || starts(s, "QUADS") ||
           starts(s, "QSECTION") || starts(s, "QCMATRIX");
  }

  void log_line(int cond, const char *fmt, ...) __attribute__((format(printf, 3, 4))) {
    if (!cond || !model || !model->logFunc) return;
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    model->logFunc(model, buf, model->logData);
  }

  int check_last_cone() {
    if (b.cones.empty()) return 0;
    const Cone &c = b.cones.back();
    size_t k = c.members.size();
    bool ok = (c.type == 'Q' && k >= 1) || (c.type == 'R' && k >= 2) ||
              ((c.type == 'E' || c.type == 'P') && k == 3);
    return ok ? 0 : 2003;
  }

  // CSECTION header: opens a cone (or continues one of the same name).
  int open_cone() {
    std::string_view w[8];
    int nw;
    if (fixed) {
      nw = header_words(tok.copy, w, 8);
    } else {
      nw = 0;
      for (int i = 0; i < 7; ++i)
        if (tok.has[i]) w[nw++] = tok.slot[i];
      nw = tok.count < nw ? tok.count : nw;
    }
    if (nw != 4) return 2003;
    if (find(b.coneMap, w[1]) >= 0) return 0;
    int rc = check_last_cone();
    if (rc) return rc;
    Cone c{};
    c.param = 0.0;
    std::string_view ty = w[3];
    if (starts(ty, "QUAD")) {
      c.type = 'Q';
    } else if (starts(ty, "RQUAD")) {
      c.type = 'R';
    } else if (starts(ty, "PEXP")) {
      c.type = 'E';
    } else if (starts(ty, "PPOW")) {
      c.type = 'P';
      if (!number_ok(w[2])) return 2003;
      c.param = to_number(w[2]);
    } else {
      return 2003;
    }
    b.coneMap.emplace(std::string(w[1]), static_cast<int>(b.cones.size()));
    b.coneNames.emplace_back(w[1]);
    b.cones.push_back(std::move(c));
    return 0;
  }

  // ---- Section handlers ----

  int do_rows() {
    if (tok.has[0] && starts(tok.slot[0], "COLUMNS") && (tok.header || !fixed)) {
      state = S_COLUMNS;
      size_t m = b.rowNames.size();
      b.rhs.assign(m, 0.0);
      b.ranges.assign(m, 0.0);
      b.rangeCount.assign(m, 0);
      return 0;
    }
    if (fixed && tok.header) return 2003;  // a row line must be indented
    if (tok.count < 2 || !tok.has[0] || !tok.has[1]) return 2003;
    std::string_view ts = tok.slot[0];
    char type = ts[0] == ' ' && ts.size() > 1 ? ts[1] : ts[0];
    type = static_cast<char>(std::toupper(static_cast<unsigned char>(type)));
    std::string_view name = tok.slot[1];
    if (type == 'E' || type == 'G' || type == 'L') {
      return add_row(name, type);
    }
    if (type == 'N') {
      int rc = 0;
      if (tok.has[2]) {  // objective-pool attributes
        PoolRecord r;
        r.row.assign(name);
        r.rank = std::atoi(std::string(tok.slot[2]).c_str());
        r.weight = tok.has[3] ? to_number(tok.slot[3]) : 0.0;
        r.absTol = tok.has[4] ? to_number(tok.slot[4]) : 0.0;
        r.relTol = tok.has[5] ? to_number(tok.slot[5]) : 0.0;
        r.sense = (!fixed && tok.has[6]) ? std::atoi(std::string(tok.slot[6]).c_str()) : 1;
        b.poolMap.emplace(r.row, static_cast<int>(b.pool.size()));
        b.pool.push_back(std::move(r));
      }
      if (!b.hasObjName && b.nRowsN == objOrdinal) {
        b.objName.assign(name);
        b.hasObjName = true;
      } else if (keepFree) {
        rc = add_row(name, 'N');
      } else {
        if (find(b.freeRowMap, name) >= 0 || find(b.rowMap, name) >= 0 ||
            (b.hasObjName && name == b.objName))
          return 2003;
        b.freeRowMap.emplace(std::string(name), static_cast<int>(b.freeRowNames.size()));
        b.freeRowNames.emplace_back(name);
      }
      ++b.nRowsN;
      return rc;
    }
    return 2003;
  }

  int add_row(std::string_view name, char type) {
    if (b.hasObjName && name == b.objName) return 2003;
    if (find(b.freeRowMap, name) >= 0) return 2003;
    auto ins = b.rowMap.emplace(std::string(name), static_cast<int>(b.rowNames.size()));
    if (!ins.second) return 2003;
    b.rowNames.emplace_back(name);
    b.rowTypes.push_back(type);
    return 0;
  }

  // An N row's coefficient feeds the pool record that row carries, if any.
  void pool_coef(int j, std::string_view row, double v) {
    int k = b.pool.empty() ? -1 : find(b.poolMap, row);
    if (k >= 0) b.pool[k].coef[j] = v;
  }

  int apply_coef(int j, std::string_view row, double v) {
    if (!std::isfinite(v)) return 2025;  // costs and coefficients must be finite
    int r = find(b.rowMap, row);
    if (r >= 0) {
      b.aRow.push_back(r);
      b.aVal.push_back(v);
      if (b.rowTypes[r] == 'N') pool_coef(j, row, v);
      return 0;
    }
    if (b.hasObjName && row == b.objName) {
      b.obj[j] = v;
      return 0;
    }
    if (find(b.freeRowMap, row) >= 0) {
      pool_coef(j, row, v);
      return 0;
    }
    return 2003;
  }

  int add_nonzeros() {
    if (!tok.has[1] || !tok.has[2] || !tok.has[3]) return 2003;
    double v1, v2;
    if (num(3, &v1)) return 2003;
    std::string_view cname = tok.slot[1];
    if (!haveLastCol || cname != lastCol) {
      char type = b.intMode == 1 ? 'I' : (b.intMode == 2 ? 'Z' : 'C');
      int j = add_column(cname, type);
      if (j < 0) return 2003;
      lastCol.assign(cname);
      haveLastCol = true;
      if (b.openSet >= 0) b.setPairs.emplace_back(j, b.openSet);
    }
    int j = static_cast<int>(b.colNames.size()) - 1;
    int rc = apply_coef(j, tok.slot[2], v1);
    if (rc) return rc;
    if (tok.has[5] && !number_ok(tok.slot[5])) return 2003;
    if (tok.has[4]) {
      if (!tok.has[5]) return 2003;
      v2 = to_number(tok.slot[5]);
      return apply_coef(j, tok.slot[4], v2);
    }
    if (tok.has[5]) return 2003;
    return 0;
  }

  int do_columns() {
    if (tok.header) {
      std::string_view h = tok.slot[0];
      close_columns();
      if (starts(h, "RHS")) {
        state = S_RHS;
        return 0;
      }
      if (starts(h, "CSECTION")) {
        int rc = open_cone();
        if (rc) return rc;
        state = S_CONE;
        return 0;
      }
      if (is_quad_header(h)) {
        int rc = quad_header(h);
        if (rc) return rc;
        state = S_QUAD;
        return 0;
      }
      return 2003;
    }
    if (tok.has[0]) {  // set kind of a marker line: S1 or S2
      std::string_view k = tok.slot[0];
      if (fixed && !k.empty() && k[0] == ' ') k.remove_prefix(1);
      if (!starts(k, "S1") && !starts(k, "S2")) return 2003;
      bool marker = tok.has[2] && tok.slot[2] == "'MARKER'";
      if (marker && tok.has[4] && tok.slot[4] == "'SOSEND'") {
        if (b.openSet < 0) return 2003;
        b.openSet = -1;
        return 0;
      }
      if (!(marker && tok.has[4] && tok.slot[4] == "'SOSORG'")) return 2003;
      if (b.openSet >= 0) return 0;
      b.setTypes.push_back(starts(k, "S1") ? 1 : 2);
      b.openSet = static_cast<int>(b.setTypes.size()) - 1;
      return 0;
    }
    if (!(tok.has[2] && tok.slot[2] == "'MARKER'")) return add_nonzeros();
    std::string_view mk = tok.has[4] ? tok.slot[4] : std::string_view();
    if (mk == "'SOSEND'") {
      if (b.openSet < 0) return 2003;
      b.openSet = -1;
    } else if (mk == "'SOSORG'") {
      if (b.openSet < 0) {
        b.setTypes.push_back(binDefault ? 1 : 3);
        b.openSet = static_cast<int>(b.setTypes.size()) - 1;
      }
    } else if (mk == "'INTORG'") {
      b.intMode = binDefault ? 2 : 1;
    } else {
      b.intMode = 0;
    }
    return 0;
  }

  // Headers of RHS, RANGES and BOUNDS: 0 with the new state, or 2003.
  int section_header(std::string_view h, bool skipUnknown) {
    if (starts(h, "RANGES") && state == S_RHS) {
      state = S_RANGES;
    } else if (starts(h, "BOUNDS") && (state == S_RHS || state == S_RANGES)) {
      state = S_BOUNDS;
    } else if (is_quad_header(h)) {
      int rc = quad_header(h);
      if (rc) return rc;
      state = S_QUAD;
    } else if (starts(h, "CSECTION")) {
      int rc = open_cone();
      if (rc) return rc;
      state = S_CONE;
    } else if (starts(h, "SOS") && (state == S_RHS || state == S_RANGES || state == S_BOUNDS)) {
      state = S_SOS;
    } else if (starts(h, "ENDATA")) {
      state = S_END;
    } else if (!skipUnknown) {
      return 2003;
    }
    return 0;
  }

  int do_rhs() {
    if (tok.has[0] || tok.header) {
      if (!tok.has[0]) return 2003;
      return section_header(tok.slot[0], false);
    }
    if (!tok.has[2] || !tok.has[3]) return 2003;
    if (!use_set(tok, b.rhsName, b.hasRhsName)) return 0;
    for (int p = 2; p <= 4; p += 2) {
      if (p == 4) {
        if (tok.has[4] != tok.has[5]) return 2003;
        if (!tok.has[4]) break;
      }
      std::string_view row = tok.slot[p];
      int r = find(b.rowMap, row);
      double v;
      if (r >= 0) {
        if (num(p + 1, &v)) return 2003;
        if (!std::isfinite(v)) return 2025;
        b.rhs[r] = v;
      } else if (find(b.freeRowMap, row) >= 0) {
        continue;
      } else if (b.hasObjName && row == b.objName) {
        if (num(p + 1, &v)) return 2003;
        if (!std::isfinite(v)) return 2025;
        b.objConst = -v;
        warnObjConst = 1;
      } else {
        return 2003;
      }
    }
    return 0;
  }

  int do_ranges() {
    bool letter = !tok.copy.empty() && std::isalpha(static_cast<unsigned char>(tok.copy[0]));
    if (!tok.has[2] || !tok.has[3] || (tok.has[0] && letter) || tok.header) {
      if (!tok.has[0]) return 0;
      return section_header(tok.slot[0], true);
    }
    if (!use_set(tok, b.rngName, b.hasRngName)) return 0;
    for (int p = 2; p <= 4; p += 2) {
      if (p == 4) {
        if (tok.has[4] != tok.has[5]) return 2003;
        if (!tok.has[4]) break;
      }
      int r = find(b.rowMap, tok.slot[p]);
      if (r < 0) return 2003;
      double v;
      if (num(p + 1, &v)) return 2003;
      if (!std::isfinite(v)) return 2025;
      b.ranges[r] = v;
      b.rangeCount[r]++;
    }
    return 0;
  }

  int do_bounds() {
    bool letter = !tok.copy.empty() && std::isalpha(static_cast<unsigned char>(tok.copy[0]));
    if (!tok.has[0] || !tok.has[2] || letter || tok.header) {
      if (!tok.has[0]) return 2003;
      return section_header(tok.slot[0], false);
    }
    if (!use_set(tok, b.bndName, b.hasBndName)) return 0;
    int j = column_or_new(tok.slot[2]);
    if (j < 0) return 2003;
    double v = 0.0;
    if (num(3, &v)) return 2003;
    std::string_view ty = tok.slot[0];
    if (fixed && !ty.empty() && ty[0] == ' ') ty.remove_prefix(1);
    std::string_view t2 = ty.substr(0, std::min<size_t>(2, ty.size()));
    const double inf = env_infinity();
    double &lo = b.lb[j], &up = b.ub[j];
    char &type = b.colType[j];
    const bool sc = b.isSC[j] != 0;
    auto plainInt = [&]() {
      if (type == 'Z') type = 'I';
    };
    if (t2 == "UP") {
      if (sc) return 2003;
      up = v > 1e28 ? 1e30 : v;
      plainInt();
    } else if (t2 == "LO") {
      if (sc) {
        if (v < 0) return 2003;
        b.scLower[j] = v;
      } else {
        lo = v;
      }
      plainInt();
    } else if (t2 == "FX") {
      if (sc) return 2003;
      lo = up = v;
      plainInt();
    } else if (t2 == "FR") {
      if (sc) return 2003;
      lo = -inf;
      up = inf;
      plainInt();
    } else if (t2 == "MI") {
      if (sc) return 2003;
      lo = -inf;
      plainInt();
    } else if (t2 == "PL") {
      if (sc) return 2003;
      up = inf;
      plainInt();
    } else if (t2 == "BV") {
      if (sc) return 2003;
      lo = 0.0;
      up = 1.0;
      type = 'B';
    } else if (t2 == "LI") {
      double f = std::floor(v);
      double r = (v - f <= 1e-15) ? v : f;
      if (sc) {
        if (v < 0) return 2003;
        b.scLower[j] = r;
      } else {
        lo = r;
      }
      type = 'I';
    } else if (t2 == "UI") {
      if (sc) return 2003;
      double f = std::floor(v);
      up = (v - f <= 1e-15) ? v : std::ceil(v);
      type = 'I';
    } else if (t2 == "SC") {
      if (v < 0) return 2003;
      if (v != 0.0) {
        b.isSC[j] = 1;
        // The level is the lower bound read so far (a later LO card sets it);
        // it cannot exceed the upper bound.
        b.scLower[j] = std::min(lo, v);
        up = v;
        lo = 0.0;
        b.scList.push_back(j);
      } else {
        lo = up = 0.0;
      }
    }
    return 0;
  }

  int do_quad() {
    if (tok.has[1] && (!tok.has[0] || !tok.header)) {
      if (!tok.has[2] || tok.slot[2].empty()) return 2003;
      int c1 = column_or_new(tok.slot[1]);
      int c2 = column_or_new(tok.slot[2]);
      if (c1 < 0 || c2 < 0) return 2003;
      double v;
      if (num(3, &v)) return 2003;
      if (!std::isfinite(v)) return 2025;
      b.quad.push_back({b.quadRow, std::max(c1, c2), std::min(c1, c2), v});
      return 0;
    }
    if (!tok.has[0]) return 0;
    std::string_view h = tok.slot[0];
    if (starts(h, "CSECTION")) {
      b.quadRead = true;
      int rc = open_cone();
      if (rc) return rc;
      state = S_CONE;
      return 0;
    }
    if (is_quad_header(h)) return quad_header(h);
    if (starts(h, "RHS")) {
      state = S_RHS;
    } else if (starts(h, "RANGES")) {
      state = S_RANGES;
    } else if (starts(h, "BOUNDS")) {
      state = S_BOUNDS;
    } else if (starts(h, "ENDATA")) {
      state = S_END;
    }
    if (state != S_QUAD) b.quadRead = true;
    return 0;
  }

  int do_cone() {
    std::string_view first = tok.has[0] ? tok.slot[0] : std::string_view();
    if (tok.header) {
      if (starts(first, "CSECTION")) return open_cone();
      int rc = 0;
      if (starts(first, "ENDATA")) {
        state = S_END;
      } else if (starts(first, "RHS")) {
        state = S_RHS;
      } else if (starts(first, "RANGES")) {
        state = S_RANGES;
      } else if (starts(first, "BOUNDS")) {
        state = S_BOUNDS;
      } else {
        return 2003;
      }
      rc = check_last_cone();
      return rc;
    }
    // A member: one field (free form), or the name in F2 (fixed form).
    std::string_view name;
    if (fixed) {
      if (tok.count != 1 || !tok.has[1]) return 2003;
      name = tok.slot[1];
    } else {
      if (tok.count != 1 || !tok.has[0]) return 2003;
      name = tok.slot[0];
    }
    if (b.cones.empty()) return 2003;
    int j = column_or_new(name);
    if (j < 0) return 2003;
    b.cones.back().members.push_back(j);
    return 0;
  }

  // SOS section: " S1 name" (S1, S2 or S3) opens a set, a member line holds a
  // column and an optional weight. The next section header ends it.
  int do_sos() {
    std::string_view w[4];
    int nw = header_words(tok.copy, w, 4);
    if (nw == 0) return 0;
    if (tok.header) {
      if (is_quad_header(w[0])) {
        int rc = quad_header(w[0]);
        if (rc) return rc;
        state = S_QUAD;
        return 0;
      }
      if (starts(w[0], "CSECTION")) {
        int rc = open_cone();
        if (rc) return rc;
        state = S_CONE;
        return 0;
      }
      if (starts(w[0], "ENDATA")) {
        state = S_END;
        return 0;
      }
      return 2003;
    }
    // Fixed form: the set kind in F1, a member in F2 (its name may hold
    // blanks) with an optional weight in F4.
    std::string_view kind = w[0], member = w[0], weight = nw >= 2 ? w[1] : std::string_view();
    if (fixed) {
      kind = tok.has[0] ? tok.slot[0] : std::string_view();
      while (!kind.empty() && kind[0] == ' ') kind.remove_prefix(1);
      member = tok.slot[1];
      weight = tok.slot[3];
    }
    if (kind == "S1" || kind == "S2" || kind == "S3") {
      b.setTypes.push_back(static_cast<char>(kind[1] - '0'));
      b.sosSet = static_cast<int>(b.setTypes.size()) - 1;
      return 0;
    }
    if (b.sosSet < 0 || (fixed && (tok.has[0] || !tok.has[1]))) return 2003;
    int j = find_word(b.colMap, member);
    if (j < 0) return 2003;
    if (!weight.empty() && !number_ok(weight)) return 2003;
    b.setPairs.emplace_back(j, b.sosSet);
    return 0;
  }

  int handle_line() {
    switch (state) {
      case S_START:
        if (!tok.has[0] || !starts(tok.slot[0], "NAME")) return 2003;
        if (tok.has[2]) {
          b.title.assign(tok.slot[2]);
          b.hasTitle = true;
        }
        state = S_NAME;
        return 0;
      case S_NAME:
        if (tok.has[0] && starts(tok.slot[0], "ROWS")) {
          state = S_ROWS;
          b.sense = 1;
          return 0;
        }
        if (tok.has[0] && starts(tok.slot[0], "OBJSENSE")) {
          state = S_OBJSENSE;
          // "OBJSENSE MAX" on the header line itself sets the sense.
          std::string_view w[4];
          int nw = header_words(tok.copy, w, 4);
          if (nw >= 2) {
            if (starts(w[1], "MAX")) b.sense = -1;
            else if (starts(w[1], "MIN")) b.sense = 1;
            else return 2003;
          }
          return 0;
        }
        return 2003;
      case S_OBJSENSE:
        if (tok.header && tok.has[0] && starts(tok.slot[0], "ROWS")) {
          state = S_ROWS;
          return 0;
        }
        {
          std::string_view w = tok.has[1] ? tok.slot[1] : std::string_view();
          while (!w.empty() && w[0] == ' ') w.remove_prefix(1);
          if (starts(w, "MAX")) b.sense = -1;
          else if (starts(w, "MIN")) b.sense = 1;
          else return 2003;
        }
        return 0;
      case S_ROWS:
        return do_rows();
      case S_COLUMNS:
        return do_columns();
      case S_RHS:
        return do_rhs();
      case S_RANGES:
        return do_ranges();
      case S_BOUNDS:
        return do_bounds();
      case S_QUAD: {
        int rc = do_quad();
        b.quadRead = true;
        return rc;
      }
      case S_CONE:
        return do_cone();
      case S_SOS:
        return do_sos();
      default:
        return 2003;
    }
  }
};

// Ranged rows become equalities with one bounded slack column each, named
// "slk%05d" in row order: b <= a.x <= b + R and the like (see the table of
// the RANGES section). A row with a RANGES entry of 0 that is not an equality
// gets a slack fixed at 0. Free rows are never ranged.
void add_range_slacks(Build &b, std::vector<int> &starts, std::vector<int> &lens,
                      std::vector<int> &rows, std::vector<double> &vals) {
  const int m = static_cast<int>(b.rowNames.size());
  int k = 0;
  for (int i = 0; i < m; ++i) {
    const double R = b.ranges[i];
    const char t = b.rowTypes[i];
    if (t == 'N') continue;
    if (!(R != 0.0 || (b.rangeCount[i] && t != 'E'))) continue;
    double coef, up;
    if (t == 'E') {
      coef = R > 0 ? -1.0 : 1.0;
      up = R > 0 ? R : -R;
    } else {
      coef = t == 'L' ? 1.0 : -1.0;
      up = std::fabs(R);
    }
    char name[32];
    std::snprintf(name, sizeof name, "slk%05d", k++);
    b.colNames.emplace_back(name);
    b.obj.push_back(0.0);
    b.lb.push_back(0.0);
    b.ub.push_back(up);
    b.colType.push_back('C');
    starts.back() = static_cast<int>(rows.size());
    rows.push_back(i);
    vals.push_back(coef);
    lens.push_back(1);
    starts.push_back(static_cast<int>(rows.size()));
    b.rowTypes[i] = 'E';
  }
}

// Quadratic terms as read, the objective's as row -1; the terms of extra
// free rows (-2) are dropped. The model store merges a pair listed twice
// (both triangles of a QMATRIX section) into one term.
int load_quadratic(Build &b, Model *model) {
  std::vector<int> rows, c1, c2;
  std::vector<double> v;
  for (const Build::QTerm &q : b.quad) {
    if (q.row < -1) continue;
    rows.push_back(q.row);
    c1.push_back(q.c1);
    c2.push_back(q.c2);
    v.push_back(q.v);
  }
  if (rows.empty()) return 0;
  return VQloadQCData(model, static_cast<int>(rows.size()), rows.data(), c1.data(), c2.data(), v.data());
}

// Cones in file order; the member counts were checked while reading.
int load_cones(Build &b, Model *model) {
  const size_t k = b.cones.size();
  if (k == 0) return 0;
  std::vector<char> types(k + 1, '\0');
  std::vector<double> alpha(k);
  std::vector<int> beg(k + 1, 0), cols;
  for (size_t i = 0; i < k; ++i) {
    types[i] = b.cones[i].type;
    alpha[i] = b.cones[i].param;
    cols.insert(cols.end(), b.cones[i].members.begin(), b.cones[i].members.end());
    beg[i + 1] = static_cast<int>(cols.size());
  }
  if (cols.empty()) cols.push_back(0);
  return VQloadConeData(model, static_cast<int>(k), types.data(), alpha.data(), beg.data(), cols.data());
}

// Sets with their members in file order.
int load_sets(Build &b, Model *model) {
  if (b.setPairs.empty()) return 0;
  std::vector<std::vector<int>> members(b.setTypes.size());
  for (const auto &pr : b.setPairs) members[static_cast<size_t>(pr.second)].push_back(pr.first);
  return vqi_load_read_sets(model, b.setTypes, members);
}

// Loads the finished build record into the empty model.
int install(Reader &rd) {
  Build &b = rd.b;
  Model *model = rd.model;
  const int m = static_cast<int>(b.rowNames.size());
  if (!b.columnsClosed) rd.close_columns();
  const int n0 = static_cast<int>(b.colNames.size());

  // Column lengths with repeated rows of a column dropped (the first stays).
  std::vector<int> starts(n0 + 1), lens(n0);
  std::vector<int> mark(m, -1);
  std::vector<int> rows;
  std::vector<double> vals;
  rows.reserve(b.aRow.size() + m);
  vals.reserve(b.aRow.size() + m);
  for (int j = 0; j < n0; ++j) {
    int beg = b.colStart[j];
    int end = j + 1 < n0 ? b.colStart[j + 1] : static_cast<int>(b.aRow.size());
    starts[j] = static_cast<int>(rows.size());
    for (int p = beg; p < end; ++p) {
      int r = b.aRow[p];
      if (mark[r] == j) continue;
      mark[r] = j;
      rows.push_back(b.aRow[p]);
      vals.push_back(b.aVal[p]);
    }
    lens[j] = static_cast<int>(rows.size()) - starts[j];
    char &t = b.colType[j];
    if (t == 'Z') t = (b.lb[j] == 0.0 && b.ub[j] == 1.0) ? 'B' : 'I';
  }
  starts[n0] = static_cast<int>(rows.size());

  // Cones: a column may belong to one cone only.
  if (!b.cones.empty()) {
    std::vector<char> coneMark(n0, 0);
    for (auto &c : b.cones)
      for (int j : c.members) {
        if (coneMark[j]) return 2003;
        coneMark[j] = 1;
      }
  }

  add_range_slacks(b, starts, lens, rows, vals);
  const int n = static_cast<int>(b.colNames.size());

  std::vector<char> rowTypes(b.rowTypes.begin(), b.rowTypes.end());
  rowTypes.push_back('\0');
  std::vector<double> rhs = b.rhs;
  rhs.push_back(0.0);
  int rc = VQloadLPData(model, m, n, b.sense, b.objConst, b.obj.data(), rhs.data(),
                        rowTypes.data(), static_cast<int>(rows.size()), starts.data(), lens.data(),
                        vals.data(), rows.data(), b.lb.data(), b.ub.data());
  if (rc) return rc;

  bool anyInt = false;
  for (char t : b.colType)
    if (t != 'C') anyInt = true;
  if (anyInt) {
    std::vector<char> types(b.colType.begin(), b.colType.end());
    rc = VQloadVarType(model, types.data());
    if (rc) return rc;
  }
  if (!b.scList.empty()) {
    std::vector<double> scl, scu;
    for (int j : b.scList) {
      scl.push_back(b.scLower[j]);
      scu.push_back(b.ub[j]);
    }
    std::vector<int> scv(b.scList);
    rc = VQloadSemiContData(model, static_cast<int>(scv.size()), scv.data(), scl.data(), scu.data());
    if (rc) return rc;
  }

  rc = load_quadratic(b, model);
  if (!rc) rc = load_cones(b, model);
  if (!rc) rc = load_sets(b, model);
  if (rc) return rc;

  std::vector<char *> rn(m), cn(n), kn(b.coneNames.size());
  for (int i = 0; i < m; ++i) rn[i] = b.rowNames[i].data();
  for (int j = 0; j < n; ++j) cn[j] = b.colNames[j].data();
  for (size_t k = 0; k < b.coneNames.size(); ++k) kn[k] = b.coneNames[k].data();
  auto opt = [](bool has, std::string &s) { return has ? s.data() : nullptr; };
  rc = VQloadNameData(model, opt(b.hasTitle, b.title), opt(b.hasObjName, b.objName),
                      opt(b.hasRhsName, b.rhsName), opt(b.hasRngName, b.rngName),
                      opt(b.hasBndName, b.bndName), m ? rn.data() : nullptr,
                      n ? cn.data() : nullptr, kn.empty() ? nullptr : kn.data());
  if (rc) return rc;
  return vqi_model_set_ranges(model, b.ranges.data(), m);
}

// Hands the pool records to the model's objective pool. Each record goes
// with the N row that carries it: the objective row's record gives the
// attributes of the pool's objective 0 (the model's own objective), the
// others become the further objectives, their coefficients those of their
// rows. A failure to add is a warning only (logged by vqi_add_objpool).
int load_pool(Reader &rd) {
  Build &b = rd.b;
  Model *model = rd.model;
  if (b.pool.empty()) return 0;
  const PoolRecord *own = nullptr;
  std::vector<ObjPoolRecord> recs;
  for (PoolRecord &r : b.pool) {
    if (b.hasObjName && r.row == b.objName) {
      own = &r;
      continue;
    }
    r.coef.resize(static_cast<size_t>(model->nVars), 0.0);
    recs.push_back({r.sense, r.rank, r.weight, r.absTol, r.relTol, r.coef.data()});
  }
  int level = 0;
  VQgetModelIntParameter(model, VQ_IPARAM_LP_PRINTLEVEL, &level);
  vqi_add_objpool(model, recs.data(), static_cast<int>(recs.size()), "MPS reader", level);
  if (!own || !vqi_get_objpool_t(model)) return 0;
  int rc = VQsetObjPoolParam(model, 0, VQ_DINFO_OBJABSTOL, own->absTol);
  if (!rc) rc = VQsetObjPoolParam(model, 0, VQ_DINFO_OBJRELTOL, own->relTol);
  if (!rc) rc = VQsetObjPoolParam(model, 0, VQ_DINFO_OBJWEIGHT, own->weight);
  return rc;
}

}  // namespace

// ---- String helpers --------------------------------------------------------------

int VQstrcmp(const char *a, const char *b) {
  if (!a || !b) return -1;
  const unsigned char *x = reinterpret_cast<const unsigned char *>(a);
  const unsigned char *y = reinterpret_cast<const unsigned char *>(b);
  while (*x && *x == *y) {
    ++x;
    ++y;
  }
  if (*x == *y) return 0;
  return *x < *y ? -1 : 1;
}

int VQstrncmp(const char *a, const char *b, int n) {
  if (!a || !b) return -1;
  return std::strncmp(a, b, n < 0 ? 0 : static_cast<size_t>(n));
}

int VQI_IsNumber(const char *text) {
  if (!text) return 0;
  return number_ok(text) ? 0 : 2003;
}

char *VQI_strtrim(char *text) {
  if (!text) return text;
  size_t n = std::strlen(text);
  while (n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1]))) text[--n] = '\0';
  size_t i = 0;
  while (text[i] && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i) std::memmove(text, text + i, n - i + 1);
  return text;
}

char *VQI_strrep(char *text, const char *pattern, const char *rep) {
  if (!text || !pattern || !rep) return nullptr;
  size_t tl = std::strlen(text), pl = std::strlen(pattern), rl = std::strlen(rep);
  if (tl == 0 || pl == 0 || !std::strstr(text, pattern)) return text;
  size_t count = 0;
  for (const char *p = std::strstr(text, pattern); p; p = std::strstr(p + pl, pattern)) ++count;
  size_t newLen = tl - count * pl + count * rl;
  char *out = static_cast<char *>(std::malloc(newLen + 1));
  if (!out) return nullptr;
  char *w = out;
  const char *r = text;
  for (const char *p = std::strstr(r, pattern); p; p = std::strstr(r, pattern)) {
    std::memcpy(w, r, static_cast<size_t>(p - r));
    w += p - r;
    std::memcpy(w, rep, rl);
    w += rl;
    r = p + pl;
  }
  std::strcpy(w, r);
  return out;
}

int VQI_IsFileExist(const char *path) {
  struct stat st;
  return path && stat(path, &st) == 0 ? 1 : 0;
}

// ---- Driver ------------------------------------------------------------------------

int vqi_read_mps(Model *model, const char *path, int format, int objOrdinal, int keepFreeRows) {
  if (!model || !path) return 2010;
  if (model->nCons > 0 || model->nVars > 0) return 2030;
  Env *env = model->env;
  Reader rd;
  rd.model = model;
  rd.env = env;
  rd.format = format;
  rd.fixed = format != 0 && format != 2;
  rd.binDefault = format == 2 || format == 3;
  rd.objOrdinal = objOrdinal;
  rd.keepFree = keepFreeRows != 0;
  vqi_model_set_file_error(model, 0, nullptr);
  rd.log_line(1, "\nReading %s in MPS format (%s)", path, rd.fixed ? "formatted" : "unformatted");

  FILE *fp = nullptr;
  VqsStream *vs = nullptr;
  if (vqs_is_gzip_path(path)) {
    vs = vqs_fopen(env, path, "r");
    if (!vs) return 2002;
  } else {
    fp = std::fopen(path, "r");
    if (!fp) return 2002;
  }
  int rc = 0;
  int lastLine = 0;
  std::string lastText;
  {
    LineReader lr(env, fp, vs);
    while (true) {
      if (!lr.next()) {
        rc = lr.ioError() ? 2002 : 2003;
        if (rc == 2003 && rd.state == S_END) rc = 0;
        break;
      }
      lastLine = lr.lineNo();
      lastText.assign(lr.line());
      copy_line(rd.tok, lr.line());
      if (rd.fixed) {
        tokenize_fixed(rd.tok);
      } else {
        rc = tokenize_free(rd.tok, rd.state);
        if (rc) break;
      }
      int before = rd.state;
      rc = rd.handle_line();
      if (rc) break;
      if (before != S_QUAD && rd.state == S_QUAD && rd.b.quadRead) {
        rc = 2003;
        break;
      }
      if (rd.state == S_END) break;
    }
  }
  if (vs) vqs_fclose(env, vs);
  if (fp) std::fclose(fp);
  if (!rc) {
    rc = install(rd);
    if (rc == 2003 || rc == 2025) lastLine = 0;
    if (!rc) rc = load_pool(rd);
  }
  if ((rc == 2003 || rc == 2025) && lastLine > 0) vqi_model_set_file_error(model, lastLine, lastText.c_str());
  if (rc) {
    char msg[512];
    VQgetErrorMessage(env, rc, msg);
    rd.log_line(1, "\nMPS Reader: %s", msg);
    return rc;
  }
  int lpl = 0;
  if (rd.warnObjConst && VQgetModelIntParameter(model, VQ_IPARAM_LP_PRINTLEVEL, &lpl) == 0 && lpl > 0)
    rd.log_line(1,
                "\nMPS Warning: Objective function has a constant term of %g\n"
                "MPS Warning: VARKO API accounts for this term when reporting the objective value.\n"
                "MPS Warning: Third-party solvers may ignore such constant terms.\n",
                rd.b.objConst);
  rd.log_line(1, "\nProcessed %d lines in MPS format.", lastLine);
  return 0;
}

extern "C" {

VQ_API int VQreadMPSFile(pVQmodel model, const char *pszFname, int nFormat) {
  return vqi_api_guard([&] { return vqi_read_mps(model, pszFname, nFormat, 0, 0); });
}

VQ_API int VQreadMPSFileFR(pVQmodel model, const char *pszFname, int nFormat, int nObjOrdinal,
                           int nKeepFreeRows) {
  return vqi_api_guard(
      [&] { return vqi_read_mps(model, pszFname, nFormat, nObjOrdinal, nKeepFreeRows); });
}

}  // extern "C"
